#include "core/intake/names/waiting_mounts.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <deque>
#include <memory>
#include <mutex>

namespace korvanta::intake::names {

namespace {

// mountinfo writes a blank, a tab, a line end and a backslash of a path as "\ooo".
std::string decoded(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  const auto octal = [field](std::size_t k) { return field[k] >= '0' && field[k] <= '7'; };
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      out.push_back(static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                                      (field[i + 3] - '0')));
      i += 3;
      continue;
    }
    out.push_back(field[i]);
  }
  return out;
}

// Whether `path` (absolute, no "/" at its end but the root's) is `point` or lies beneath it.
bool onPoint(std::string_view path, const std::vector<std::string>& points) {
  return std::any_of(points.begin(), points.end(), [path](const std::string& point) {
    if (point == "/") return true;
    return path.size() >= point.size() && path.compare(0, point.size(), point) == 0 &&
           (path.size() == point.size() || path[point.size()] == '/');
  });
}

// The parts of a path, in order ("" and "." left out).
void pushParts(std::string_view path, std::deque<std::string>& parts, bool front) {
  std::vector<std::string> found;
  for (std::size_t i = 0; i < path.size();) {
    const std::size_t end = std::min(path.find('/', i), path.size());
    const std::string_view part = path.substr(i, end - i);
    if (!part.empty() && part != ".") found.emplace_back(part);
    i = end + 1;
  }
  if (front)
    parts.insert(parts.begin(), found.begin(), found.end());
  else
    parts.insert(parts.end(), found.begin(), found.end());
}

std::string currentFolder() {
  std::string out(PATH_MAX, '\0');
  while (::getcwd(out.data(), out.size()) == nullptr) {
    if (errno != ERANGE || out.size() > (std::size_t{1} << 20)) return {};
    out.resize(out.size() * 2);
  }
  out.resize(std::char_traits<char>::length(out.c_str()));
  return out;
}

}  // namespace

bool typeMayWait(std::string_view type) {
  if (type.substr(0, 4) == "fuse") return true;  // fuse, fuseblk, fuse.sshfs, fuse.bindfs ...
  static constexpr std::array<std::string_view, 24> kWaiting{
      "nfs",       "nfs4",   "cifs",     "smb3", "smbfs", "ncpfs",  "9p",     "ceph",
      "afs",       "coda",   "lustre",   "gfs2", "ocfs2", "autofs", "davfs",  "sshfs",
      "glusterfs", "beegfs", "orangefs", "gpfs", "pvfs2", "vboxsf", "vmhgfs", "virtiofs"};
  return std::find(kWaiting.begin(), kWaiting.end(), type) != kWaiting.end();
}

std::vector<std::string> waitingMountPointsOf(std::string_view mountinfo) {
  std::vector<std::string> points;
  for (std::size_t i = 0; i < mountinfo.size();) {
    const std::size_t end = std::min(mountinfo.find('\n', i), mountinfo.size());
    const std::string_view line = mountinfo.substr(i, end - i);
    i = end + 1;
    // id parent major:minor root point options [optional fields...] - type source options
    std::vector<std::string_view> fields;
    for (std::size_t k = 0; k < line.size();) {
      const std::size_t e = std::min(line.find(' ', k), line.size());
      if (e > k) fields.push_back(line.substr(k, e - k));
      k = e + 1;
    }
    const auto dash = std::find(fields.begin(), fields.end(), std::string_view("-"));
    if (fields.size() < 5 || dash == fields.end() || dash + 1 == fields.end() || dash - fields.begin() < 6)
      continue;
    if (typeMayWait(*(dash + 1))) points.push_back(decoded(fields[4]));
  }
  return points;
}

bool leadsOnto(std::string_view path, const std::vector<std::string>& points) {
  if (points.empty()) return false;
  std::string resolved;  // absolute, no link in it, no "/" at its end ("" for the root)
  if (path.empty() || path.front() != '/') {
    resolved = currentFolder();
    if (resolved.empty()) return false;
    if (resolved == "/") resolved.clear();
  }
  if (onPoint(resolved.empty() ? std::string_view("/") : std::string_view(resolved), points)) return true;
  std::deque<std::string> parts;
  pushParts(path, parts, false);
  int links = 0;
  while (!parts.empty()) {
    const std::string part = std::move(parts.front());
    parts.pop_front();
    if (part == "..") {
      resolved.erase(std::min(resolved.rfind('/'), resolved.size()));
      continue;
    }
    const std::string candidate = resolved + "/" + part;
    if (onPoint(candidate, points)) return true;
    struct stat st {};
    if (::lstat(candidate.c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) {
      // As the kernel does, a chain of more than 40 links names nothing.
      if (++links > 40) return false;
      std::string target(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)) + 1, '\0');
      ssize_t n = 0;
      for (;;) {
        n = ::readlink(candidate.c_str(), target.data(), target.size());
        if (n < 0) return false;
        if (static_cast<std::size_t>(n) < target.size()) break;
        if (target.size() > (std::size_t{1} << 20)) return false;
        target.resize(target.size() * 2);
      }
      target.resize(static_cast<std::size_t>(n));
      if (!target.empty() && target.front() == '/') {
        resolved.clear();
        if (onPoint("/", points)) return true;
      }
      pushParts(target, parts, true);
      continue;
    }
    resolved = candidate;
  }
  return false;
}

bool mayWait(std::string_view path) {
  // The table is read again only when the kernel says it changed: poll() on the open
  // mountinfo answers POLLPRI once for each change of the mounts.
  // Never destroyed: a thread the program's end does not wait for may still ask.
  static std::mutex& mutex = *new std::mutex;
  static int table = -2;
  static std::shared_ptr<const std::vector<std::string>>& points =
      *new std::shared_ptr<const std::vector<std::string>>;
  std::shared_ptr<const std::vector<std::string>> now;
  {
    std::lock_guard lock(mutex);
    if (table == -2) table = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (table >= 0) {
      pollfd p{table, POLLPRI, 0};
      const bool changed = ::poll(&p, 1, 0) > 0 && (p.revents & (POLLPRI | POLLERR)) != 0;
      if (!points || changed) {
        // A table read only in part is no table: the one before stays.
        std::string text;
        std::array<char, 16384> chunk{};
        ssize_t n = -1;
        if (::lseek(table, 0, SEEK_SET) == 0) {
          while ((n = ::read(table, chunk.data(), chunk.size())) > 0)
            text.append(chunk.data(), static_cast<std::size_t>(n));
        }
        if (n == 0) points = std::make_shared<const std::vector<std::string>>(waitingMountPointsOf(text));
      }
    }
    now = points;
  }
  return now && leadsOnto(path, *now);
}

}  // namespace korvanta::intake::names
