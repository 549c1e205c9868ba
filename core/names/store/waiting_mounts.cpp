#include "core/names/store/waiting_mounts.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <thread>

namespace korvanta::names::store {

namespace {

// How long a path may grow as its links are expanded before nothing tells where it leads
// (the kernel's own bound on a path).
constexpr std::size_t kLongestExpansion = 4096;
// As the kernel does, a chain of more than 40 links names nothing.
constexpr int kMostLinks = 40;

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

// The pieces of `text` between the separators `sep` (empty ones kept); a separator after a
// backslash is part of its piece (an overlay's layer names a ":" in its path so).
std::vector<std::string_view> split(std::string_view text, char sep, bool escapes = false) {
  std::vector<std::string_view> out;
  std::size_t begin = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && escapes && text[i] == '\\') {
      ++i;
      continue;
    }
    if (i == text.size() || text[i] == sep) {
      out.push_back(text.substr(begin, i - begin));
      begin = i + 1;
    }
  }
  return out;
}

// A mount of mountinfo's text: its device ("major:minor"), its point, its type and its super
// options.
struct Mount {
  std::string_view device;
  std::string point;
  std::string_view type;
  std::string_view options;
};

// The device number of mountinfo's "major:minor", 0 where it is none.
std::uint64_t deviceOf(std::string_view field) {
  unsigned major = 0;
  unsigned minor = 0;
  const std::string text(field);
  if (std::sscanf(text.c_str(), "%u:%u", &major, &minor) != 2) return 0;
  return makedev(major, minor);
}

std::vector<Mount> mountsOf(std::string_view mountinfo) {
  std::vector<Mount> mounts;
  for (const std::string_view line : split(mountinfo, '\n')) {
    // id parent major:minor root point options [optional fields...] - type source options
    std::vector<std::string_view> fields;
    for (const std::string_view f : split(line, ' '))
      if (!f.empty()) fields.push_back(f);
    const auto dash = std::find(fields.begin(), fields.end(), std::string_view("-"));
    if (fields.size() < 5 || dash == fields.end() || dash + 1 == fields.end() || dash - fields.begin() < 6)
      continue;
    mounts.push_back({fields[2], decoded(fields[4]), *(dash + 1),
                      dash + 3 < fields.end() ? *(dash + 3) : std::string_view()});
  }
  return mounts;
}

// The layers an overlay's super options name (decoded), each lower layer apart.
std::vector<std::string> layersOf(std::string_view options) {
  std::vector<std::string> layers;
  for (const std::string_view option : split(options, ',')) {
    const std::size_t eq = option.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = option.substr(0, eq);
    const std::string_view value = option.substr(eq + 1);
    if (key != "lowerdir" && key != "upperdir" && key != "workdir" && key != "lowerdir+" && key != "datadir+")
      continue;
    for (const std::string_view layer : split(value, ':', true)) {
      std::string unescaped;
      for (std::size_t i = 0; i < layer.size(); ++i) {
        if (layer[i] == '\\' && i + 1 < layer.size() && layer[i + 1] == ':') continue;
        unescaped.push_back(layer[i]);
      }
      if (!unescaped.empty()) layers.push_back(decoded(unescaped));
    }
  }
  return layers;
}

// Whether `path` (absolute) is one of `table`'s waiting points or lies beneath one, by its text.
bool beneathWaitingPoint(std::string_view path, const MountTable& table) {
  if (table.waiting.contains("/")) return true;
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    if (table.waiting.contains(std::string(path.substr(0, end)))) return true;
    if (end == std::string_view::npos) return false;
  }
}

// Whether `resolved` (absolute, no link in it) is an entry of /proc that is a link only the
// kernel can follow (a root, a working folder, a descriptor, a mapped file, a namespace) and
// lies in another process, or in this one where nothing but the kernel tells where it leads.
// `ownCwd` is set where it is this process's working folder.
bool procLinkBeyondTelling(const std::string& resolved, const MountTable& table, pid_t self, bool& ownCwd) {
  ownCwd = false;
  for (const std::string& proc : table.procs) {
    const std::string_view base = proc == "/" ? std::string_view() : std::string_view(proc);
    if (resolved.size() <= base.size() + 1 || resolved.compare(0, base.size(), base) != 0 ||
        resolved[base.size()] != '/')
      continue;
    std::vector<std::string_view> parts = split(std::string_view(resolved).substr(base.size() + 1), '/');
    if (parts.size() >= 3 && parts[1] == "task") parts.erase(parts.begin() + 1, parts.begin() + 3);
    if (parts.size() < 2) return false;
    const std::string_view leaf = parts[1];
    const bool magic = (parts.size() == 2 && (leaf == "root" || leaf == "cwd" || leaf == "exe")) ||
                       (parts.size() == 3 && (leaf == "fd" || leaf == "map_files" || leaf == "ns"));
    if (!magic) return false;
    const bool own = parts[0] == std::to_string(self);
    if (own && parts.size() == 2 && leaf == "root") return false;
    ownCwd = own && parts.size() == 2 && leaf == "cwd";
    return !ownCwd;
  }
  return false;
}

// An open place (O_PATH), closed when it goes.
class Place {
 public:
  Place() = default;
  explicit Place(int fd) : fd_(fd) {}
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;
  Place& operator=(Place&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Place() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

PathCalls& systemCalls() {
  static auto* calls = new PathCalls();
  return *calls;
}

// This process's mount table as last read, and the thread that reads it again once per
// change of the mounts: poll() on the open mountinfo answers POLLPRI once for each change.
// Immortal, as is its thread: the program's end waits for neither.
class MountWatch {
 public:
  static MountWatch& process() {
    static auto* watch = new MountWatch();
    return *watch;
  }
  std::shared_ptr<const MountTable> table() const { return table_.load(); }

 private:
  MountWatch() : fd_(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC)) {
    // The first table is read where it is first asked for: until then nothing is known.
    if (!readAgain()) {
      MountTable unknown;
      unknown.known = false;
      table_.store(std::make_shared<const MountTable>(std::move(unknown)));
    }
    if (fd_ >= 0) std::thread([this] { watch(); }).detach();
  }

  // Reads the table again: a table read only in part is no table, and the one before stays.
  bool readAgain() {
    if (fd_ < 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return false;
    std::string text;
    std::array<char, 16384> chunk{};
    ssize_t n = 0;
    while ((n = ::read(fd_, chunk.data(), chunk.size())) > 0)
      text.append(chunk.data(), static_cast<std::size_t>(n));
    if (n != 0) return false;
    table_.store(std::make_shared<const MountTable>(mountTableOf(text)));
    return true;
  }

  void watch() {
    for (;;) {
      pollfd p{fd_, POLLPRI, 0};
      if (::poll(&p, 1, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if ((p.revents & (POLLPRI | POLLERR)) != 0) readAgain();
    }
  }

  const int fd_;
  std::atomic<std::shared_ptr<const MountTable>> table_;
};

}  // namespace

bool typeMayWait(std::string_view type) {
  // fuse, fuse.sshfs, fuse.bindfs ...; fuseblk is a local disk's own driver.
  if (type == "fuseblk" || type.substr(0, 8) == "fuseblk.") return false;
  if (type.substr(0, 4) == "fuse") return true;
  static constexpr std::array<std::string_view, 24> kWaiting{
      "nfs",       "nfs4",   "cifs",     "smb3", "smbfs", "ncpfs",  "9p",     "ceph",
      "afs",       "coda",   "lustre",   "gfs2", "ocfs2", "autofs", "davfs",  "sshfs",
      "glusterfs", "beegfs", "orangefs", "gpfs", "pvfs2", "vboxsf", "vmhgfs", "virtiofs"};
  return std::find(kWaiting.begin(), kWaiting.end(), type) != kWaiting.end();
}

MountTable mountTableOf(std::string_view mountinfo) {
  MountTable table;
  std::vector<const Mount*> overlays;
  const std::vector<Mount> mounts = mountsOf(mountinfo);
  for (const Mount& m : mounts) {
    if (typeMayWait(m.type)) table.waiting.insert(m.point);
    if (m.type == "proc") table.procs.push_back(m.point);
    if (m.type == "overlay") overlays.push_back(&m);
    if (m.type == "fuseblk" || m.type.substr(0, 8) == "fuseblk.")
      table.localFuseDisks.insert(deviceOf(m.device));
  }
  // An overlay on an overlay on a share waits too: the overlays are looked at again until
  // none more is found waiting.
  for (bool found = true; found;) {
    found = false;
    for (auto it = overlays.begin(); it != overlays.end();) {
      const std::vector<std::string> layers = layersOf((*it)->options);
      const bool waits = std::any_of(layers.begin(), layers.end(), [&table](const std::string& layer) {
        return layer.front() != '/' || beneathWaitingPoint(layer, table) ||
               leadsOnto(layer, table, systemCalls());
      });
      if (!waits) {
        ++it;
        continue;
      }
      table.waiting.insert((*it)->point);
      it = overlays.erase(it);
      found = true;
    }
  }
  return table;
}

std::vector<std::string> waitingMountPointsOf(std::string_view mountinfo) {
  const MountTable table = mountTableOf(mountinfo);
  std::vector<std::string> points;
  for (const Mount& m : mountsOf(mountinfo))
    if (table.waiting.contains(m.point) && std::find(points.begin(), points.end(), m.point) == points.end())
      points.push_back(m.point);
  return points;
}

int PathCalls::openWithoutLinks(const char* path) {
  open_how how{};
  how.flags = O_PATH | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS;
  return static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, path, &how, sizeof how));
}

int PathCalls::openFolder(int at, const char* name) {
  return ::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int PathCalls::statusOf(int at, const char* name, struct stat& st) {
  return ::fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW);
}

ssize_t PathCalls::linkTextOf(int at, const char* name, char* buffer, std::size_t size) {
  return ::readlinkat(at, name, buffer, size);
}

std::string PathCalls::currentFolder() {
  std::string out(PATH_MAX, '\0');
  while (::getcwd(out.data(), out.size()) == nullptr) {
    if (errno != ERANGE || out.size() > (std::size_t{1} << 20)) return {};
    out.resize(out.size() * 2);
  }
  out.resize(std::char_traits<char>::length(out.c_str()));
  // The kernel writes a working folder outside the tree as "(unreachable)/...".
  return out.empty() || out.front() != '/' ? std::string() : out;
}

pid_t PathCalls::self() { return ::getpid(); }

namespace {

// Whether the path passes no waiting point as its text walks (every part it enters, ".."
// taken from the text): where it holds no link, the kernel's walk enters the same folders.
// `absolute` is the path from the root (the working folder's text before a relative one).
bool passesNoWaitingPoint(std::string_view absolute, const MountTable& table) {
  std::string walked;
  for (const std::string_view part : split(absolute, '/')) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      walked.erase(std::min(walked.rfind('/'), walked.size()));
      continue;
    }
    walked.push_back('/');
    walked.append(part);
    if (table.waiting.contains(walked)) return false;
  }
  return true;
}

// Whether `path` leads onto a waiting point, resolved one part at a time.
bool leadsOntoByParts(std::string_view path, const MountTable& table, PathCalls& calls);

}  // namespace

bool leadsOnto(std::string_view path, const MountTable& table, PathCalls& calls) {
  if (!table.known) return true;
  if (table.waiting.contains("/")) return true;
  if (path.size() <= kLongestExpansion) {
    std::string absolute;
    if (path.empty() || path.front() != '/') {
      absolute = calls.currentFolder();
      if (absolute.empty()) return true;  // a working folder outside the tree
      absolute.push_back('/');
    }
    absolute.append(path);
    if (passesNoWaitingPoint(absolute, table)) {
      const Place whole(calls.openWithoutLinks(absolute.c_str()));
      if (whole.fd() >= 0) return false;
      // Names nothing from some part on, before any link.
      if (errno == ENOENT || errno == ENOTDIR || errno == EACCES) return false;
    }
  }
  return leadsOntoByParts(path, table, calls);
}

namespace {

bool leadsOntoByParts(std::string_view path, const MountTable& table, PathCalls& calls) {
  // `resolved`: absolute, no link in it, no "/" at its end ("" for the root); `here` is it open.
  std::string resolved;
  Place here;
  // What is left of the path to resolve, from `next` on.
  std::string rest(path);
  std::size_t next = 0;
  const auto fromCurrentFolder = [&]() {
    resolved = calls.currentFolder();
    if (resolved.empty() || beneathWaitingPoint(resolved, table)) return false;
    if (resolved == "/") resolved.clear();
    here = Place(calls.openFolder(AT_FDCWD, "."));
    return true;
  };
  if (rest.empty() || rest.front() != '/') {
    if (!fromCurrentFolder()) return true;
  } else {
    here = Place(calls.openFolder(AT_FDCWD, "/"));
  }
  int links = 0;
  while (next < rest.size()) {
    if (here.fd() < 0) return false;
    const std::size_t end = std::min(rest.find('/', next), rest.size());
    const std::string part = rest.substr(next, end - next);
    next = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (resolved.empty()) continue;
      resolved.erase(resolved.rfind('/'));
      here = Place(calls.openFolder(here.fd(), ".."));
      continue;
    }
    std::string candidate = resolved + "/" + part;
    if (table.waiting.contains(candidate)) return true;
    // A link of /proc that only the kernel can follow is told by its place, not opened.
    bool ownCwd = false;
    if (procLinkBeyondTelling(candidate, table, calls.self(), ownCwd)) return true;
    std::string target;
    if (ownCwd) {
      if (++links > kMostLinks) return false;
      if (!fromCurrentFolder()) return true;
    } else {
      // A folder (the most of a path's parts) in one call; a link or a file told apart after.
      Place found(calls.openFolder(here.fd(), part.c_str()));
      if (found.fd() >= 0) {
        resolved = std::move(candidate);
        here = std::move(found);
        continue;
      }
      struct stat st {};
      if (errno != ENOTDIR || calls.statusOf(here.fd(), part.c_str(), st) != 0 || !S_ISLNK(st.st_mode))
        return false;  // names nothing, or a file with a part after it
      if (++links > kMostLinks) return false;
      target.resize(kLongestExpansion + 1);
      const ssize_t n = calls.linkTextOf(here.fd(), part.c_str(), target.data(), target.size());
      if (n < 0) return false;
      if (static_cast<std::size_t>(n) > kLongestExpansion) return true;
      target.resize(static_cast<std::size_t>(n));
      if (!target.empty() && target.front() == '/') {
        resolved.clear();
        here = Place(calls.openFolder(AT_FDCWD, "/"));
      }
    }
    const std::string_view left =
        next < rest.size() ? std::string_view(rest).substr(next) : std::string_view();
    if (resolved.size() + 1 + target.size() + 1 + left.size() > kLongestExpansion) return true;
    rest = target + "/" + std::string(left);
    next = 0;
  }
  return false;
}

}  // namespace

bool leadsOnto(std::string_view path, const std::vector<std::string>& points) {
  MountTable table;
  table.waiting.insert(points.begin(), points.end());
  return leadsOnto(path, table, systemCalls());
}

bool isLocalFuseDisk(std::uint64_t device) {
  return MountWatch::process().table()->localFuseDisks.contains(device);
}

bool mayWait(std::string_view path) { return leadsOnto(path, *MountWatch::process().table(), systemCalls()); }

}  // namespace korvanta::names::store
