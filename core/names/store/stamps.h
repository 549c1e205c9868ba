#pragma once
// What tells one state of a folder from another (its stamp: identity and times), what its
// file system lets the store trust of it, and the rule of when a judgement of a folder still
// holds, stated once (holdsFor).
#include <sys/stat.h>

#include <cstdint>
#include <ctime>

#include "core/names/folder_judgement.h"

namespace korvanta::names::store {

// A time as one number of nanoseconds since the epoch, saturating (stamps.cpp).
std::int64_t nanosecondsOf(const timespec& t);
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b);
std::int64_t saturatingSub(std::int64_t a, std::int64_t b);

FolderStamp stampOf(const struct stat& st);

// What a folder's file system lets the store trust: that every change of the folder sends
// its change notice (the kernel itself makes each change there), and that the change time
// is the kernel's, set on every change and by no user. A network file system keeps the
// change time on its server, beyond the kernel's notices; FUSE and SMB report what their
// server says, which whoever writes there may set (an sftp mount's is its modification
// time). An overlay keeps the change time of the layer a folder's own changes go to; a
// change made beneath it in its lower layer is a limit the README states.
struct FileSystemTrust {
  bool notices = false;
  bool changeTime = false;
};

// What FolderSystem::fileSystemType answers for a local disk driven through FUSE (fuseblk:
// NTFS, exFAT), which statfs calls FUSE: no statfs type, told from the mount table.
inline constexpr std::uint64_t kLocalFuseDiskType = 0x1'6573'5546;

// What the file system of type `type` (statfs's f_type; 0 where not known) lets the store trust.
FileSystemTrust trustOf(std::uint64_t type);

// Whether a judgement of a folder stamped `kept`, whose reading began at `keptBeganNs`
// (changeClockNs), holds for the folder stamped `now`. The rule, stated once:
//
//   stamps (identity, times)  notice since  watch trusted  change time kept  holds
//   ------------------------  ------------  -------------  ----------------  -----------------
//   unknown, or differ        any           any            any               no: judged again
//   equal                     yes           any            any               no: judged again
//   equal                     none          yes            any               yes
//   equal                     none          no (or none)   yes               yes, if read a
//                                                                            grain after the
//                                                                            change; else
//                                                                            unsure
//   equal                     none          no (or none)   no (FUSE, SMB)    never
//
// A notice is trusted on a local file system, where the kernel makes every change (a notice
// that names the names it changed brings the judgement up to date by them, where the store
// holds them). The change time is the kernel's wherever the file system keeps it (not FUSE,
// not SMB, whose servers report what a user may set). An unsure judgement is made again
// beside the caller once the grain has passed, but at most 2 s after it was found unsure
// (a change time ahead of the clock); made again unsure with the same stamps, the next
// waits 4, 8 ... up to 64 s, and 2 s again once the stamps change. One that never holds is
// answered to no caller that does not wait, and made again for each one that waits.
bool holdsFor(const FolderStamp& kept, std::int64_t keptBeganNs, bool changeTimeKept, bool noticed,
              bool trustedWatch, const FolderStamp& now);

}  // namespace korvanta::names::store
