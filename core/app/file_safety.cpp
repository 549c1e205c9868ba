#include "core/app/file_safety.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>

namespace korvanta::app {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kRandomLetters = 6;

std::vector<gid_t> processGroups() {
  std::vector<gid_t> groups(1, ::getegid());
  const int n = ::getgroups(0, nullptr);
  if (n > 0) {
    std::vector<gid_t> more(static_cast<std::size_t>(n));
    const int got = ::getgroups(n, more.data());
    if (got > 0) groups.insert(groups.end(), more.begin(), more.begin() + got);
  }
  return groups;
}

}  // namespace

bool modeGrantsWrite(mode_t mode, uid_t owner, gid_t group, uid_t uid, const std::vector<gid_t>& groups) {
  if (uid == owner) return (mode & S_IWUSR) != 0;
  if (std::find(groups.begin(), groups.end(), group) != groups.end()) return (mode & S_IWGRP) != 0;
  return (mode & S_IWOTH) != 0;
}

bool modeGrantsWrite(const struct stat& st) {
  return modeGrantsWrite(st.st_mode, st.st_uid, st.st_gid, ::geteuid(), processGroups());
}

FileIdentity identityOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }

std::optional<FileIdentity> fileIdentity(const fs::path& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  return identityOf(st);
}

int createLockedTemporary(const fs::path& folder, std::string_view prefix, std::string_view suffix,
                          mode_t mode, fs::path& path) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device rd;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  const fs::path base = folder.empty() ? fs::path(".") : folder;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name(prefix);
    for (std::size_t i = 0; i < kRandomLetters; ++i) name.push_back(kLetters[pick(rd)]);
    name += suffix;
    const fs::path candidate = base / name;
    // The mode goes through the umask here, as for any new file: no process-wide umask change.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // The lock tells a cleaner that a writer is alive.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    // A cleaner may have judged the file in the moment before the lock and removed it:
    // the name must still lead to the file locked.
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::lstat(candidate.c_str(), &named) == 0 &&
        named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
      path = candidate;
      return fd;
    }
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

bool folderClosedToOthers(const struct stat& folder) {
  return S_ISDIR(folder.st_mode) && (folder.st_uid == ::geteuid() || folder.st_uid == 0) &&
         (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

LinkTarget followOwnLinks(const fs::path& path) {
  LinkTarget out;
  out.target = path;
  fs::path at = path;
  // As many links in a row as the system itself follows.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat lst {};
    if (::lstat(at.c_str(), &lst) != 0 || !S_ISLNK(lst.st_mode)) {
      out.target = at;
      return out;
    }
    if (lst.st_uid != ::geteuid()) {
      out.verdict = LinkVerdict::ForeignLink;
      out.refusedLink = at;
      return out;
    }
    const fs::path folder = at.has_parent_path() ? at.parent_path() : fs::path(".");
    struct stat fst {};
    if (::stat(folder.c_str(), &fst) != 0 || !folderClosedToOthers(fst)) {
      out.verdict = LinkVerdict::SharedFolder;
      out.refusedLink = at;
      return out;
    }
    std::error_code ec;
    const fs::path next = fs::read_symlink(at, ec);
    if (ec) {
      out.target = at;
      return out;
    }
    at = next.is_absolute() ? next : (folder / next).lexically_normal();
    out.verdict = LinkVerdict::OwnLink;
  }
  out.verdict = LinkVerdict::Loop;
  out.refusedLink = path;
  return out;
}

bool isTemporaryName(std::string_view name, std::string_view prefix, std::string_view suffix) {
  if (name.size() != prefix.size() + kRandomLetters + suffix.size()) return false;
  return name.substr(0, prefix.size()) == prefix && name.substr(name.size() - suffix.size()) == suffix;
}

int removeAbandonedTemporaries(const fs::path& folder, std::string_view prefix, std::string_view suffix) {
  const int dirFd =
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd < 0) return 0;
  DIR* dir = ::fdopendir(dirFd);
  if (!dir) {
    ::close(dirFd);
    return 0;
  }
  int removed = 0;
  while (const dirent* e = ::readdir(dir)) {
    if (!isTemporaryName(e->d_name, prefix, suffix)) continue;
    const int fd = ::openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // Only a plain file of this user's which no writer holds. A writer that made the file
    // but has not locked it yet waits for this lock, then finds its name gone and makes
    // another.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      struct stat again {};
      // Still the file just judged under that name.
      if (::fstatat(dirFd, e->d_name, &again, AT_SYMLINK_NOFOLLOW) == 0 && again.st_dev == st.st_dev &&
          again.st_ino == st.st_ino && ::unlinkat(dirFd, e->d_name, 0) == 0)
        ++removed;
    }
    ::close(fd);
  }
  ::closedir(dir);
  return removed;
}

void ignoreFileSizeSignal() { ::signal(SIGXFSZ, SIG_IGN); }

}  // namespace korvanta::app
