/*
 * Picks the mount points that hold a user's files out of the kernel's mount table text, and reads
 * that table off the window's thread. userMountPointsOf splits the text into lines and
 * blank-separated fields. It finds each line's type and source after the "-" field, drops
 * subfolder binds, system points and system types, and keeps block devices and served types. Where
 * one point is mounted again, only its last mount's place is kept. readUserMounts reads
 * /proc/self/mountinfo on a listing thread and posts the points, as letters, back to the
 * application's thread.
 */
#include "ui/common/file_dialog/places.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

#include <algorithm>
#include <array>

#include "ui/common/file_system_threads.h"
#include "ui/common/folder_news.h"
#include "ui/common/shown_path.h"

namespace korvanta::ui {

namespace {

// mountinfo writes a blank, a tab, a line break and a backslash of a field as "\" and
// three octal digits.
std::string decoded(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t k = 0; k < field.size(); ++k) {
    const auto octal = [&](std::size_t i) { return field[i] >= '0' && field[i] <= '7'; };
    // k + 3 < size makes sure all three digits exist; "\040" gives 4 * 8 = 32, a blank.
    if (field[k] == '\\' && k + 3 < field.size() && octal(k + 1) && octal(k + 2) && octal(k + 3)) {
      out += static_cast<char>((field[k + 1] - '0') * 64 + (field[k + 2] - '0') * 8 + (field[k + 3] - '0'));
      // Skips the three digits; the loop's ++k then moves past the last one.
      k += 3;
    } else {
      out += field[k];
    }
  }
  return out;
}

std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while (at < line.size()) {
    // find answers npos on the last field, so min ends it at the line's end; runs of blanks give
    // empty stretches that end > at skips.
    const std::size_t end = std::min(line.find(' ', at), line.size());
    if (end > at) fields.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return fields;
}

// The system's own file systems: none holds a user's files.
bool systemType(std::string_view type) {
  static constexpr std::array<std::string_view, 25> kTypes = {
      "proc",    "sysfs",      "devtmpfs",  "devpts", "tmpfs",       "ramfs",    "cgroup",
      "cgroup2", "securityfs", "pstore",    "bpf",    "debugfs",     "tracefs",  "configfs",
      "fusectl", "hugetlbfs",  "mqueue",    "autofs", "binfmt_misc", "efivarfs", "squashfs",
      "nsfs",    "rpc_pipefs", "selinuxfs", "overlay"};
  return std::find(kTypes.begin(), kTypes.end(), type) != kTypes.end();
}

// A share or a mount a daemon serves.
bool servedType(std::string_view type) {
  static constexpr std::array<std::string_view, 9> kTypes = {"nfs", "nfs4", "cifs",  "smb3",   "smbfs",
                                                             "9p",  "ceph", "davfs", "fuseblk"};
  return type.starts_with("fuse.") || std::find(kTypes.begin(), kTypes.end(), type) != kTypes.end();
}

bool systemPoint(std::string_view point) {
  if (point == "/") return true;
  // Checked before "/run" below, so removable media mounted under /run/media stay offered.
  if (point.starts_with("/run/media/")) return false;
  for (const std::string_view under : {"/proc", "/sys", "/dev", "/run", "/boot", "/snap"})
    if (point == under || (point.starts_with(under) && point[under.size()] == '/')) return true;
  return false;
}

}  // namespace

std::vector<std::string> userMountPointsOf(std::string_view mountinfo) {
  std::vector<std::string> points;
  std::size_t at = 0;
  while (at < mountinfo.size()) {
    // A last line with no line break ends at the text's end.
    const std::size_t end = std::min(mountinfo.find('\n', at), mountinfo.size());
    const std::vector<std::string_view> fields = fieldsOf(mountinfo.substr(at, end - at));
    at = end + 1;
    // id, parent, device, root, point, options, optional fields, "-", type, source, ...
    const auto dash = std::find(fields.begin() + std::min<std::ptrdiff_t>(6, std::ssize(fields)),
                                fields.end(), std::string_view("-"));
    // Skips lines with no "-" (dash == end) or with no type and source after it.
    if (fields.size() < 6 || fields.end() - dash < 3) continue;
    const std::string_view type = dash[1];
    const std::string_view source = dash[2];
    // A folder bound elsewhere shows the files of the mount it lies on.
    if (fields[3] != "/") continue;
    std::string point = decoded(fields[4]);
    if (systemPoint(point) || systemType(type)) continue;
    // A source under /dev/ is a block device.
    if (!source.starts_with("/dev/") && !servedType(type)) continue;
    // A later mount on the same point hides the earlier one.
    std::erase(points, point);
    points.push_back(std::move(point));
  }
  return points;
}

void readUserMounts(QObject* receiver, std::function<void(const QStringList& points)> take) {
  runBesideWindow(FileSystemWait::Listing, [receiver = QPointer<QObject>(receiver), take = std::move(take)] {
    if (FolderNews::programEnding()) return;
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    // Where the table cannot be opened, `take` is never called.
    if (!table.open(QIODevice::ReadOnly)) return;
    const QByteArray text = table.readAll();
    QStringList points;
    for (const std::string& point : userMountPointsOf(std::string_view(text.constData(), text.size())))
      points << pathLetters(point);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [receiver, take, points] {
          // The receiver is checked here, on the window's thread, because the QPointer turns null
          // once it is destroyed.
          if (receiver && !FolderNews::programEnding()) take(points);
        },
        Qt::QueuedConnection);
  });
}

}  // namespace korvanta::ui
