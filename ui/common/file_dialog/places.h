#pragma once
// The places a file dialog offers beside its list: the home folder, the file system's
// root, the folder the dialog opened at, and the mounts a user keeps files on (disks,
// cards, shares). The mounts come from the kernel's mount table, read beside the window:
// nothing of a mount is asked, so a share that stopped answering lists as any other.
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QObject;

namespace korvanta::ui {

// The mount points (bytes, decoded: "\040" is a blank) of mountinfo's text that hold a
// user's files: a disk or a card (a block device's whole file system), a network share or
// a FUSE mount, in the table's order, each once. The root, the system's own file systems
// (proc, tmpfs, cgroup, a snap's image and the like, and whatever lies under /proc, /sys,
// /dev, /run but /run/media, and /boot) and a folder bound elsewhere are left out.
std::vector<std::string> userMountPointsOf(std::string_view mountinfo);

// Reads this process's mount table beside the window and hands its user mounts (letters)
// to `take` on the window's thread, unless `receiver` has gone by then.
void readUserMounts(QObject* receiver, std::function<void(const QStringList& points)> take);

}  // namespace korvanta::ui
