#include "core/app/file_safety.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <random>
#include <thread>
#include <utility>

#include "core/app/private_group.h"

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

void UniqueFd::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

int createLockedTemporary(int folderFd, std::string_view prefix, std::string_view suffix, mode_t mode,
                          std::string& name) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device rd;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate(prefix);
    for (std::size_t i = 0; i < kRandomLetters; ++i) candidate.push_back(kLetters[pick(rd)]);
    candidate += suffix;
    // The mode goes through the umask here, as for any new file: no process-wide umask change.
    const int fd =
        ::openat(folderFd, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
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
    if (::fstat(fd, &held) == 0 && held.st_nlink > 0 &&
        ::fstatat(folderFd, candidate.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
      name = candidate;
      return fd;
    }
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

namespace {

// The attribute the kernel keeps a file's access ACL in, and the parts of its form: a
// version word, then entries of a tag, a permission (16 bits each) and an id (32 bits),
// all little-endian.
constexpr char kAccessAclAttribute[] = "system.posix_acl_access";
constexpr std::uint32_t kAclVersion = 2;
constexpr std::size_t kAclHeaderBytes = 4, kAclEntryBytes = 8;
constexpr std::uint16_t kAclUserObject = 0x01, kAclUser = 0x02, kAclGroupObject = 0x04, kAclGroup = 0x08,
                        kAclMask = 0x10, kAclOther = 0x20;

// The attribute's bytes into `bytes`; -1 with errno when it cannot be read.
ssize_t readAccessAcl(int fd, std::vector<unsigned char>& bytes) {
  // An O_PATH descriptor takes no attribute calls: its file is reached through /proc.
  const std::string viaProc = "/proc/self/fd/" + std::to_string(fd);
  const auto readInto = [&](void* into, std::size_t size) {
    ssize_t n = ::fgetxattr(fd, kAccessAclAttribute, into, size);
    if (n < 0 && errno == EBADF && fd >= 0) n = ::getxattr(viaProc.c_str(), kAccessAclAttribute, into, size);
    return n;
  };
  for (int attempt = 0; attempt < 4; ++attempt) {
    bytes.resize(kAclHeaderBytes + 32 * kAclEntryBytes);
    ssize_t n = readInto(bytes.data(), bytes.size());
    if (n < 0 && errno == ERANGE) {
      // A long ACL: asked for its size, then read whole, unless it grew meanwhile.
      n = readInto(nullptr, 0);
      if (n < 0) return n;
      bytes.resize(static_cast<std::size_t>(n));
      n = readInto(bytes.data(), bytes.size());
      if (n < 0 && errno == ERANGE) continue;
    }
    if (n >= 0) bytes.resize(static_cast<std::size_t>(n));
    return n;
  }
  errno = ERANGE;
  return -1;
}

std::uint32_t littleEndian(const unsigned char* at, std::size_t bytes) {
  std::uint32_t v = 0;
  for (std::size_t i = bytes; i-- > 0;) v = (v << 8) | at[i];
  return v;
}

}  // namespace

AccessAcl accessAclOf(int fd) {
  std::vector<unsigned char> bytes;
  if (readAccessAcl(fd, bytes) < 0)
    return errno == ENODATA || errno == ENOTSUP || errno == EOPNOTSUPP ? AccessAcl::ModeOnly
                                                                       : AccessAcl::Unknown;
  if (bytes.size() < kAclHeaderBytes || (bytes.size() - kAclHeaderBytes) % kAclEntryBytes != 0 ||
      littleEndian(bytes.data(), 4) != kAclVersion)
    return AccessAcl::Unknown;
  bool extended = false;
  for (std::size_t at = kAclHeaderBytes; at < bytes.size(); at += kAclEntryBytes) {
    switch (littleEndian(bytes.data() + at, 2)) {
      case kAclUser:
      case kAclGroup:
      case kAclMask:
        extended = true;
        break;
      case kAclUserObject:
      case kAclGroupObject:
      case kAclOther:
        break;
      default:
        return AccessAcl::Unknown;
    }
  }
  return extended ? AccessAcl::Extended : AccessAcl::ModeOnly;
}

bool othersMayWrite(const struct stat& st, const std::function<AccessAcl()>& acl) {
  if ((st.st_mode & S_IWOTH) != 0) return true;
  if ((st.st_mode & S_IWGRP) == 0) return false;
  // The group is looked up only when it may write: most folders never ask. With an ACL
  // beyond the mode the group's bit is the mask, which any named entry may have: whoever
  // the entries name, such an ACL counts as others'.
  return !isPrivateGroupOf(st.st_gid, st.st_uid) || acl() != AccessAcl::ModeOnly;
}

bool othersMayWrite(int fd, const struct stat& st) {
  return othersMayWrite(st, [fd] { return accessAclOf(fd); });
}

bool folderClosedToOthers(int fd, const struct stat& folder) {
  return S_ISDIR(folder.st_mode) && (folder.st_uid == ::geteuid() || folder.st_uid == 0) &&
         !othersMayWrite(fd, folder);
}

bool ownPrivateFolder(const struct stat& st, uid_t uid, const std::function<AccessAcl()>& acl) {
  return S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & S_IWUSR) != 0 && !othersMayWrite(st, acl);
}

bool ownPrivateFolder(int folder) {
  struct stat st {};
  return folder >= 0 && ::fstat(folder, &st) == 0 &&
         ownPrivateFolder(st, ::geteuid(), [folder] { return accessAclOf(folder); });
}

namespace {

constexpr int kMaxLinks = 40;  // as many links in a row as the system itself follows

// Whether a link found in `folder` counts as the user's: the user's own, or the
// superuser's in a folder of the superuser's (nobody else can have made it there).
bool linkCountsAsOwn(const struct stat& link, const struct stat& folder) {
  return link.st_uid == ::geteuid() || (link.st_uid == 0 && folder.st_uid == 0);
}

UniqueFd openFolderAt(int at, const char* name) {
  return UniqueFd(::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The parts of a path in order, without empty ones and "." (a last "." is kept: it
// names the folder itself).
void prependParts(std::deque<std::string>& pending, const std::string& text) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t slash = std::min(text.find('/', at), text.size());
    std::string part = text.substr(at, slash - at);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    at = slash + 1;
  }
  if (parts.empty() && !text.empty() && text.back() == '.') parts.emplace_back(".");
  pending.insert(pending.begin(), parts.begin(), parts.end());
}

// The walk of holdFolderOf, a relative path starting in `from` (`fromPath`), or in the
// working folder when `from` is AT_FDCWD.
HeldName walkToFolderOf(int from, const fs::path& fromPath, const fs::path& path) {
  HeldName out;
  const std::string text = path.string();
  // `shown` is the held folder's path with every link replaced by what it leads to, so
  // ".." in it is the parent of a real folder, as the system takes it.
  fs::path shown;
  UniqueFd at;
  // Moves `at` to the folder `next` names its parts from: the root for an absolute
  // text, the starting folder for a relative path given, the link's own folder for a
  // relative link.
  const auto startFrom = [&](const std::string& next) {
    if (!next.empty() && next.front() == '/') {
      at = openFolderAt(AT_FDCWD, "/");
      shown = "/";
    } else if (!at.valid()) {
      at = openFolderAt(from, ".");
      if (from == AT_FDCWD) {
        std::error_code ec;
        shown = fs::current_path(ec);
      } else {
        shown = fromPath;
      }
    }
    return at.valid();
  };
  const auto fail = [&](int error) {
    out.error = error;
    return std::move(out);
  };
  if (text.empty()) return fail(ENOENT);
  if (!startFrom(text)) return fail(errno);
  std::deque<std::string> pending;
  prependParts(pending, text);
  if (pending.empty()) pending.emplace_back(".");
  int links = 0;
  while (true) {
    const std::string& name = pending.front();
    const bool last = pending.size() == 1;
    if (name == ".." && !last) {
      at = openFolderAt(at.get(), "..");
      if (!at.valid()) return fail(errno);
      if (shown.has_relative_path()) shown = shown.parent_path();
      pending.pop_front();
      continue;
    }
    struct stat st {};
    if (::fstatat(at.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && last) break;  // a new name in a folder that is there
      return fail(errno);
    }
    if (S_ISLNK(st.st_mode)) {
      struct stat folder {};
      if (::fstat(at.get(), &folder) != 0) return fail(errno);
      const bool own = linkCountsAsOwn(st, folder);
      if (!own || !folderClosedToOthers(at.get(), folder)) {
        out.verdict = own ? LinkVerdict::SharedFolder : LinkVerdict::ForeignLink;
        out.refusedLink = shown / name;
        return out;
      }
      if (++links > kMaxLinks) {
        out.verdict = LinkVerdict::Loop;
        out.refusedLink = path;
        return out;
      }
      std::string next(PATH_MAX, '\0');
      const ssize_t n = ::readlinkat(at.get(), name.c_str(), next.data(), next.size());
      if (n <= 0) return fail(n == 0 ? ENOENT : errno);
      next.resize(static_cast<std::size_t>(n));
      out.verdict = LinkVerdict::OwnLink;
      if (last) out.leafWasLink = true;
      pending.pop_front();
      if (!startFrom(next)) return fail(errno);
      prependParts(pending, next);
      if (pending.empty()) pending.emplace_back(".");
      continue;
    }
    if (last) break;
    if (!S_ISDIR(st.st_mode)) return fail(ENOTDIR);
    // Not followed if it became a link since: the walk judges links, the system does not.
    at = openFolderAt(at.get(), name.c_str());
    if (!at.valid()) return fail(errno);
    shown /= name;
    pending.pop_front();
  }
  out.leaf = pending.front();
  out.target = out.leaf == "." ? shown : shown / out.leaf;
  out.folder = std::move(at);
  return out;
}

}  // namespace

HeldName holdFolderOf(const fs::path& path) { return walkToFolderOf(AT_FDCWD, {}, path); }

HeldName holdFolderOf(int from, const fs::path& fromPath, const fs::path& path) {
  return walkToFolderOf(from, fromPath, path);
}

namespace {

HeldName openHeldFolder(HeldName out) {
  if (!out.held()) return out;
  // The last part is no link (the walk followed or refused it): one that took its place
  // since is not followed.
  UniqueFd self = openFolderAt(out.folder.get(), out.leaf.c_str());
  if (!self.valid()) {
    out.error = errno;
    out.folder.reset();
    return out;
  }
  out.folder = std::move(self);
  out.leaf.clear();
  return out;
}

}  // namespace

HeldName holdFolder(const fs::path& folder) { return openHeldFolder(holdFolderOf(folder)); }

HeldName holdFolder(int from, const fs::path& fromPath, const fs::path& folder) {
  return openHeldFolder(walkToFolderOf(from, fromPath, folder));
}

namespace {
std::atomic<std::uint64_t> lockWaits{0};
}  // namespace

std::uint64_t lockWaitsBegun() { return lockWaits.load(); }

bool lockExclusiveWithin(int fd, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  auto pause = std::chrono::milliseconds(1);
  bool waiting = false;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      errno = EWOULDBLOCK;
      return false;
    }
    if (!std::exchange(waiting, true)) ++lockWaits;
    // Another copy's write takes a few milliseconds: look again soon, then less often.
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

bool ReplacementWriter::open(int folder, std::string_view prefix, std::string_view suffix) {
  abandon();
  folder_ = folder;
  replaced_ = false;
  // Private from the start: it may hold the new content of a private file.
  file_ = UniqueFd(createLockedTemporary(folder, prefix, suffix, 0600, name_));
  return file_.valid();
}

bool ReplacementWriter::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(file_.get(), bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool ReplacementWriter::finish(mode_t mode) {
  return ::fchmod(file_.get(), mode) == 0 && ::fsync(file_.get()) == 0;
}

bool ReplacementWriter::replace(const std::string& leaf) {
  if (::renameat(folder_, name_.c_str(), folder_, leaf.c_str()) != 0) return false;
  replaced_ = true;
  if (::close(file_.release()) != 0) return false;
  // The new name on the disk too; a folder that cannot be opened for it keeps the
  // system's own pace.
  const UniqueFd folder(::openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.valid()) ::fsync(folder.get());
  return true;
}

void ReplacementWriter::abandon() {
  // Removed while still locked: a cleaner never finds it unlocked under its name.
  if (file_.valid() && !replaced_) ::unlinkat(folder_, name_.c_str(), 0);
  file_.reset();
}

mode_t currentUmask() {
  // Read from /proc, which leaves it untouched and races with nothing. Where /proc does
  // not tell, it is set and set back at once, one caller at a time (two interleaved
  // would leave the stand-in value for good), to 077: a file another thread makes in
  // that moment gives nobody but the user any right.
  if (FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned value = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f)) found = std::sscanf(line, "Umask: %o", &value) == 1;
    std::fclose(f);
    if (found) return static_cast<mode_t>(value & 0777);
  }
  static std::mutex oneAtATime;
  const std::lock_guard<std::mutex> lock(oneAtATime);
  const mode_t m = ::umask(077);
  ::umask(m);
  return m & 0777;
}

mode_t modeForNewFile(mode_t newFileMode) { return newFileMode & ~currentUmask() & 0777; }

mode_t modeForReplacing(const struct stat& old, mode_t newFileMode) {
  return old.st_uid == ::geteuid() ? (old.st_mode & 0777) : modeForNewFile(newFileMode);
}

bool isTemporaryName(std::string_view name, std::string_view prefix, std::string_view suffix) {
  if (name.size() != prefix.size() + kRandomLetters + suffix.size()) return false;
  return name.substr(0, prefix.size()) == prefix && name.substr(name.size() - suffix.size()) == suffix;
}

int removeAbandonedTemporaries(const fs::path& folder, std::string_view prefix, std::string_view suffix) {
  const HeldName held = holdFolder(folder.empty() ? fs::path(".") : folder);
  if (!held.held()) return 0;
  return removeAbandonedTemporaries(held.folder.get(), prefix, suffix);
}

int removeAbandonedTemporaries(int folderFd, std::string_view prefix, std::string_view suffix) {
  const int dirFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
