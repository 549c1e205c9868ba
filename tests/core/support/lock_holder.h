#pragma once
// Another process of the same user that holds the exclusive lock (flock) of a file or
// folder until the test lets it go: what another running copy, or a user's `flock`,
// does to the settings folder. The lock is held once the object is made.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <utility>

// Whether somebody holds the exclusive lock of `locked` now: this process cannot take it.
inline bool LockHeldByAnother(const std::filesystem::path& locked) {
  const int fd = ::open(locked.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return taken;
}

class LockHolder {
 public:
  // With `asUser`, the holder becomes that user (and group) before it takes the lock:
  // root's tests act as another user so.
  explicit LockHolder(const std::filesystem::path& locked, int asUser = -1) : locked_(locked) {
    start(asUser, {});
  }
  // The holder runs `whileHeld` once it holds the lock and has said so, then holds it until
  // the test lets it go: another running copy that writes while it has its turn.
  LockHolder(const std::filesystem::path& locked, std::function<void()> whileHeld) : locked_(locked) {
    start(-1, std::move(whileHeld));
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  ~LockHolder() { release(); }

  // Lets the lock go, and waits until the holder has ended (and the lock with it).
  void release() {
    if (release_ >= 0) ::close(release_);
    release_ = -1;
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
    child_ = -1;
  }

  // Whether somebody holds the lock now: this process cannot take it.
  bool held() const { return LockHeldByAnother(locked_); }

 private:
  void start(int asUser, const std::function<void()>& whileHeld) {
    int ready[2];
    int release[2];
    // Closed on exec: a program the test starts meanwhile must not keep the holder alive.
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      if (asUser >= 0 &&
          (::setgid(static_cast<gid_t>(asUser)) != 0 || ::setuid(static_cast<uid_t>(asUser)) != 0))
        ::_exit(1);
      const int fd = ::open(locked_.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      char one = 1;
      if (::write(ready[1], &one, 1) != 1) ::_exit(1);
      if (whileHeld) whileHeld();
      // Holds the lock until the test lets it go (closes its end) or ends.
      while (::read(release[0], &one, 1) < 0 && errno == EINTR) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char one = 0;
    while (::read(ready[0], &one, 1) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
  }

  std::filesystem::path locked_;
  pid_t child_ = -1;
  int release_ = -1;
};
