#include "core/names/store/stamps.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "core/names/store/waiting_mounts.h"

namespace korvanta::names {

namespace store {

// A time as one number of nanoseconds since the epoch, saturating: a time past 2262 (or
// before 1677), which a user may give a folder (`touch -d 2400-01-01`), is the largest (or
// least) number, never an overflow.
std::int64_t nanosecondsOf(const timespec& t) {
  std::int64_t out = 0;
  if (__builtin_mul_overflow(static_cast<std::int64_t>(t.tv_sec), std::int64_t{1'000'000'000}, &out))
    return t.tv_sec < 0 ? INT64_MIN : INT64_MAX;
  if (__builtin_add_overflow(out, static_cast<std::int64_t>(t.tv_nsec), &out))
    return t.tv_nsec < 0 ? INT64_MIN : INT64_MAX;
  return out;
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  return __builtin_add_overflow(a, b, &out) ? (b < 0 ? INT64_MIN : INT64_MAX) : out;
}

std::int64_t saturatingSub(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  return __builtin_sub_overflow(a, b, &out) ? (b > 0 ? INT64_MIN : INT64_MAX) : out;
}

FolderStamp stampOf(const struct stat& st) {
  return {true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          nanosecondsOf(st.st_mtim), nanosecondsOf(st.st_ctim)};
}

FileSystemTrust trustOf(std::uint64_t type) {
  switch (type) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // XFS
    case 0x9123683E:  // Btrfs
    case 0x01021994:  // tmpfs
    case 0xF2F52010:  // F2FS
    case 0x4D44:      // FAT
    case 0x2011BAB0:  // exFAT
    case 0x5346544E:  // NTFS (the kernel's)
    case 0x3153464A:  // JFS
    case 0x52654973:  // ReiserFS
    case 0x9660:      // ISO 9660
    case 0x15013346:  // UDF
    case 0x73717368:  // SquashFS
    case 0xE0F5E1E2:  // EROFS
      return {true, true};
    // The kernel makes every change of a local disk, so its notices come; its driver reports
    // a change time a user may set (ntfs-3g's times attribute).
    case kLocalFuseDiskType:
      return {true, false};
    case 0x65735546:  // FUSE
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x517B:      // SMB
    case 0:           // not known: the file system could not be asked
      return {false, false};
    default:  // NFS, an overlay, and the rest: the change time is a kernel's
      return {false, true};
  }
}

bool holdsFor(const FolderStamp& kept, std::int64_t keptBeganNs, bool changeTimeKept, bool noticed,
              bool trustedWatch, const FolderStamp& now) {
  if (!kept.known || !now.known || kept != now || noticed) return false;
  if (trustedWatch) return true;
  return changeTimeKept && judgementStillHolds(kept, keptBeganNs, now);
}

}  // namespace store

using namespace store;

int FolderSystem::open(const std::string& path) {
  return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

FolderStamp FolderSystem::stamp(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? stampOf(st) : FolderStamp{};
}

FolderStamp FolderSystem::stamp(const std::string&, int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? stampOf(st) : FolderStamp{};
}

std::uint64_t FolderSystem::fileSystemType(const std::string& path, int fd) {
  struct statfs fs {};
  if ((fd >= 0 ? ::fstatfs(fd, &fs) : ::statfs(path.c_str(), &fs)) != 0) return 0;
  const auto type = static_cast<std::uint64_t>(static_cast<std::uint32_t>(fs.f_type));
  struct stat st {};
  const int at = fd >= 0 ? ::fstat(fd, &st) : ::stat(path.c_str(), &st);
  if (type == 0x65735546 && at == 0 && store::isLocalFuseDisk(st.st_dev)) return store::kLocalFuseDiskType;
  return type;
}

bool FolderSystem::leadsToFolder(const std::string& path, int fd, const std::string& name) {
  struct stat st {};
  const int at = fd >= 0 ? ::fstatat(fd, name.c_str(), &st, 0) : ::stat((path + "/" + name).c_str(), &st);
  return at == 0 && S_ISDIR(st.st_mode);
}

int FolderSystem::watch(int notices, const std::string&, int fd, std::uint32_t changes) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::inotify_add_watch(notices, self.c_str(), changes);
}

bool FolderSystem::mayWait(const std::string& path) { return store::mayWait(path); }

std::int64_t changeClockNs() {
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &t);
  return nanosecondsOf(t);
}

std::int64_t changeGrainNs(const FolderStamp& stamp) {
  static const std::int64_t clockGrain = [] {
    timespec t{};
    if (::clock_getres(CLOCK_REALTIME_COARSE, &t) != 0) return std::int64_t{10'000'000};
    return std::max<std::int64_t>(nanosecondsOf(t), 1);
  }();
  constexpr std::int64_t kSecond = 1'000'000'000;
  const std::int64_t nanoseconds = ((stamp.changedNs % kSecond) + kSecond) % kSecond;
  if (nanoseconds == 0) return 2 * kSecond;
  std::int64_t grain = 1;
  while (nanoseconds % (grain * 10) == 0) grain *= 10;
  return std::max(grain, clockGrain);
}

bool judgementStillHolds(const FolderStamp& kept, std::int64_t keptBeganNs, const FolderStamp& now) {
  return kept.known && now.known && kept == now &&
         saturatingSub(keptBeganNs, now.changedNs) >= changeGrainNs(now);
}

}  // namespace korvanta::names
