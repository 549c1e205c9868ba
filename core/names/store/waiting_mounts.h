#pragma once
// Which paths lie on a file system whose every call may wait on a server or a daemon: a
// network share (NFS, SMB, 9p, Ceph and the like), a FUSE mount (sshfs, a phone, bindfs),
// an automount point, or an overlay whose layers lie on one of those. A caller that must not
// wait (the window's thread) asks this before any call on a path, and is answered with no
// call on such a file system.
//
// The mount table is the kernel's own (/proc/self/mountinfo, which never waits on a mount),
// read by a thread of its own once per change of the mounts: a caller takes the table last
// read, never waiting for a reading. A path is resolved once per ask: where no part it passes
// (as its text walks, ".." included) is a waiting point, it is opened whole in one call that
// refuses any link (a place only: no file system's open is called); where a part is a link,
// one part at a time from the folder the part before opened. Either way a path 100 folders
// deep costs about 100 lookups, never one per folder of each prefix; no call is made on a
// waiting mount's point or beneath it, and no link there is followed.
//
// What cannot be told with no call that may wait is taken as what may wait: every path
// where no mount table could ever be read; a relative path where the working folder lies
// outside the tree (a lazily unmounted share, a removed folder); a path through another
// process's root, working folder or descriptors under /proc (they may lie in another mount
// namespace); a path whose links, expanded, pass 4,096 bytes. `fuseblk` (NTFS or exFAT on a
// local disk, driven through FUSE) is a local disk: the kernel makes each change there.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace korvanta::names::store {

// Whether a file system of mountinfo's type `type` may wait on a server or a daemon (an
// overlay is told by its layers, mountTableOf).
bool typeMayWait(std::string_view type);

// What the mount table tells a path's resolution.
struct MountTable {
  // Where false, no table could be read: every path may wait.
  bool known = true;
  // The points (decoded: "\040" is a blank) of the mounts whose file system may wait.
  std::unordered_set<std::string> waiting;
  // The points of the proc file system.
  std::vector<std::string> procs;
  // The devices (st_dev) of the local disks driven through FUSE (fuseblk).
  std::unordered_set<std::uint64_t> localFuseDisks;
};

// The table of mountinfo's text. An overlay waits where one of its layers (lowerdir, upperdir,
// workdir in its super options) lies on a waiting mount, by the layer's text or its links, or
// is given relative (nothing tells relative to what).
MountTable mountTableOf(std::string_view mountinfo);

// The points of the mounts in mountinfo's text whose file system may wait, in the table's order.
std::vector<std::string> waitingMountPointsOf(std::string_view mountinfo);

// The calls a path's resolution makes, each on one part of the path from the open folder of
// the part before: the system's own; a test derives from it to count them.
class PathCalls {
 public:
  virtual ~PathCalls() = default;
  // The whole path opened as a place only (O_PATH) where none of its parts is a link
  // (openat2 with RESOLVE_NO_SYMLINKS: one call whose walk is linear), or -1 with errno set
  // (ELOOP where a part is a link, ENOSYS where the kernel has no openat2).
  virtual int openWithoutLinks(const char* path);
  // The part `name` (one name, or "..") of the open folder `at` opened as a place only
  // (O_PATH) where it is a folder and no link, or the root where `name` is "/", the working
  // folder where it is "." and `at` is AT_FDCWD; -1 with errno set where it is none (ENOTDIR
  // for a link or a file).
  virtual int openFolder(int at, const char* name);
  // The part's own status, a link's not followed (fstatat with AT_SYMLINK_NOFOLLOW).
  virtual int statusOf(int at, const char* name, struct stat& st);
  // The text of the link `name` of the open folder `at` (readlinkat), as readlink answers.
  virtual ssize_t linkTextOf(int at, const char* name, char* buffer, std::size_t size);
  // The working folder (getcwd, which asks no file system), "" where it lies outside the
  // tree or cannot be read.
  virtual std::string currentFolder();
  // This process's id, which tells its own entries of /proc from another's.
  virtual pid_t self();
};

// Whether `path` (bytes, from the current folder where it is not absolute) leads onto a
// waiting mount of `table`: each part resolved as the kernel resolves it (links followed,
// ".." from the folder a link led to), no call made on a point or beneath one, and what
// cannot be told taken as leading onto one. A path that names nothing from some part on
// leads onto no point from there.
bool leadsOnto(std::string_view path, const MountTable& table, PathCalls& calls);
// The same with the system's calls, against `points` (absolute) alone.
bool leadsOnto(std::string_view path, const std::vector<std::string>& points);

// The same against this process's mount table as last read.
bool mayWait(std::string_view path);

// Whether the device (st_dev) is a local disk driven through FUSE (fuseblk) in this process's
// mount table as last read: statfs tells it from no other FUSE mount.
bool isLocalFuseDisk(std::uint64_t device);

}  // namespace korvanta::names::store
