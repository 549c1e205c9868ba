#pragma once
// Which paths lie on a file system whose every call may wait on a server or a daemon: a
// network share (NFS, SMB, 9p, Ceph and the like), a FUSE mount (sshfs, a phone, bindfs) or
// an automount point. A caller that must not wait (the window's thread) asks this before
// any call on a path, and is answered with no call on such a file system: the mount table
// is the kernel's own (/proc/self/mountinfo, which never waits on a mount), and the path's
// parts are resolved by lstat and readlink only up to such a mount's point, never on it.
#include <string>
#include <string_view>
#include <vector>

namespace korvanta::intake::names {

// Whether a file system of mountinfo's type `type` may wait on a server or a daemon.
bool typeMayWait(std::string_view type);

// The points (decoded: "\040" is a blank) of the mounts in mountinfo's text whose file
// system may wait.
std::vector<std::string> waitingMountPointsOf(std::string_view mountinfo);

// Whether `path` (bytes, from the current folder where it is not absolute) leads onto one
// of `points` (absolute): each part resolved as the kernel resolves it (links followed, ".."
// from the folder a link led to), and no call made on a point or beneath one. A path that
// names nothing from some part on leads onto no point from there.
bool leadsOnto(std::string_view path, const std::vector<std::string>& points);

// The same against this process's mount table, read again whenever it changed. Where the
// table cannot be read, no path is taken to lead onto such a mount.
bool mayWait(std::string_view path);

}  // namespace korvanta::intake::names
