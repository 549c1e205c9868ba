#pragma once
// Reading a folder's names: opening it (a failure kept only where it is the folder's lasting
// state), placing its watch before or after, reading on within a budget, and bringing a kept
// judgement to the folder's new state by the names its notices carried. Every call here may
// block on the file system: none is made under the store's lock.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/intake/folder_names.h"
#include "core/intake/names/judgement.h"
#include "core/intake/names/notices.h"
#include "core/intake/names/stamps.h"

namespace korvanta::intake::names {

// A folder being read: the open folder, and the names read so far.
struct Reading {
  std::string key;
  DIR* dir = nullptr;
  std::unique_ptr<Judgement> judgement;
  Watch watch;
  FileSystemTrust trust;
  bool cut = false;     // the store stopped before the folder ended: what was read is partial
  bool large = false;   // read past the inline budget: its judging stops with the store
  bool failed = false;  // opening or reading failed for a passing cause: answered, never kept
};

// What brings a kept judgement to its folder's new state: the names the notices carried
// since it was made, and a use of its watch from now on.
struct Update {
  std::shared_ptr<const Judgement> base;
  std::vector<NameChange> changes;
  Watch watch;
};

class Reader {
 public:
  // How a watch is placed on an open folder (the store's notices; no watch where none).
  using Watcher = std::function<Watch(const std::string& key, int fd, bool trusted)>;
  // `trustNotices` false: no notice is trusted to come (the stamps alone decide).
  // `stopping`: set once the store stops, which cuts a stoppable reading short.
  Reader(std::shared_ptr<FolderSystem> system, bool trustNotices, Watcher watch, const std::atomic<bool>& stopping)
      : system_(std::move(system)), trustNotices_(trustNotices), watch_(std::move(watch)), stopping_(stopping) {}

  FolderSystem& system() const { return *system_; }

  // The kept judgement brought to the folder's new state (no lock held): its names but
  // those removed since, and those added, their keys worked out, the others' taken over;
  // stamped as the folder stands once the notices were taken in. No judgement where the
  // folder is no longer the one watched.
  Reading updated(const std::string& key, Update& u) {
    Reading r;
    r.key = key;
    r.watch = u.watch;
    r.trust = {true, u.base->changeTimeKept()};
    const FolderStamp stamp = system_->stamp(key);
    const Judgement& base = *u.base;
    if (!stamp.known || stamp.device != base.stamp().device || stamp.inode != base.stamp().inode) return r;
    // The last change of each name decides whether it is there.
    std::unordered_map<std::string_view, const NameChange*> last;
    for (const NameChange& c : u.changes) last[c.name] = &c;
    auto j = std::make_unique<Judgement>(FolderJudgement::Listing::Listed, stamp, changeClockNs(),
                                         base.changeTimeKept());
    const std::vector<NameKeys> keys = base.keys();
    std::unordered_set<std::string_view> had;
    for (std::size_t k = 0; k < base.size(); ++k) {
      const std::string_view name = base.name(k);
      had.insert(name);
      if (const auto it = last.find(name); it != last.end() && !it->second->added) continue;
      j->add(name, base.isFolder(k), keys[k]);
    }
    for (const NameChange& c : u.changes) {
      if (last[c.name] != &c || !c.added || had.contains(c.name)) continue;
      bool folder = c.folder;
      if (!folder) {
        // A link to a folder is a folder too.
        struct stat st {};
        folder = ::stat((key + "/" + c.name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
      }
      j->add(c.name, folder);
    }
    r.judgement = std::move(j);
    return r;
  }

  // Opens the folder and takes its stamp: a Reading with its folder open, or with its
  // judgement made where the folder cannot be listed. `watchFirst`: the watch is placed
  // before the reading begins (a worker, or a caller that waits); else the caller places it
  // once the reading has ended within its budget (watchAfter).
  Reading begin(const std::string& key, const FolderStamp& asked, bool watchFirst) {
    Reading r;
    r.key = key;
    const int fd = system_->open(key);
    if (fd < 0) {
      const int error = errno;
      const bool missing = error == ENOENT || error == ENOTDIR;
      // Gone, or no right to read it: the folder's lasting state, judged again once its
      // stamps change. Any other cause (too many open files, an I/O error) passes.
      r.failed = !missing && error != EACCES && error != EPERM;
      r.judgement = std::make_unique<Judgement>(
          missing ? FolderJudgement::Listing::Missing : FolderJudgement::Listing::Unlistable,
          missing || r.failed ? FolderStamp{} : asked, changeClockNs());
      return r;
    }
    r.trust = trustOf(system_->fileSystemType(key, fd));
    r.trust.notices = r.trust.notices && trustNotices_;
    if (watchFirst) r.watch = watch_(key, fd, r.trust.notices);
    r.dir = ::fdopendir(fd);
    if (!r.dir) {
      ::close(fd);
      r.failed = true;
      r.judgement =
          std::make_unique<Judgement>(FolderJudgement::Listing::Unlistable, FolderStamp{}, changeClockNs());
      return r;
    }
    r.judgement = judgementBegun(r);
    return r;
  }

  // Reads the open folder again from its start, with its watch placed first where it has
  // none.
  void restart(Reading& r) {
    if (r.watch.wd < 0) r.watch = watch_(r.key, ::dirfd(r.dir), r.trust.notices);
    ::rewinddir(r.dir);
    r.failed = false;
    r.judgement = judgementBegun(r);
  }

  // Places the watch of a folder read where it was asked for, once its reading ended within
  // the budget: true where the reading stands for the folder the watch now watches (it is
  // unchanged since the reading began, as its change time tells, or no watch could be
  // placed and the stamps decide as ever); false where it must be read again.
  bool watchAfter(Reading& r) {
    r.watch = watch_(r.key, ::dirfd(r.dir), r.trust.notices);
    // Where the change time is not the file system's own, the judgement never holds by its
    // stamps: the watch only tells of a change the kernel made.
    if (r.watch.wd < 0 || !r.trust.changeTime) return true;
    const Judgement& j = *r.judgement;
    return r.trust.changeTime &&
           judgementStillHolds(j.stamp(), j.beganNs(), system_->stamp(r.key, ::dirfd(r.dir)));
  }

  static void close(Reading& r) {
    if (r.dir) ::closedir(r.dir);
    r.dir = nullptr;
  }

  // Reads names on until the folder ends (true) or the budget is spent or the store stops
  // (false). A failure to read on ends it, `failed` set.
  // A read bounded by the inline budget is not `stoppable`: it ends soon anyway, and a
  // message at the program's end still names a small folder's names as ever.
  bool readOn(Reading& r, std::size_t names, std::size_t bytes, bool stoppable = true) {
    Judgement& j = *r.judgement;
    while (j.size() < names && j.bytesHeld() < bytes) {
      if (stoppable && stopping_.load(std::memory_order_relaxed)) {
        r.cut = true;
        return false;
      }
      errno = 0;
      const dirent* e = ::readdir(r.dir);
      if (!e) {
        r.failed = errno != 0;
        return true;
      }
      const std::string_view name = e->d_name;
      if (name == "." || name == "..") continue;
      bool folder = e->d_type == DT_DIR;
      if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
        struct stat st {};
        folder = ::fstatat(::dirfd(r.dir), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
      }
      j.add(name, folder);
    }
    return false;
  }

 private:
  // A judgement begun now of the open folder: the clock read before its stamp, so that a
  // change from then on carries a later change time.
  std::unique_ptr<Judgement> judgementBegun(Reading& r) {
    const std::int64_t began = changeClockNs();
    const FolderStamp stamp = system_->stamp(r.key, ::dirfd(r.dir));
    return std::make_unique<Judgement>(FolderJudgement::Listing::Listed, stamp, began, r.trust.changeTime);
  }

  std::shared_ptr<FolderSystem> system_;
  bool trustNotices_;
  Watcher watch_;
  const std::atomic<bool>& stopping_;
};

}  // namespace korvanta::intake::names
