#pragma once
// Reading a folder's names: opening it (a failure kept only where it is the folder's lasting
// state), placing its watch before or after, reading on within a budget, and bringing a kept
// judgement to the folder's new state by the names its notices carried. Every call here may
// block on the file system: none is made under the store's lock.
#include <dirent.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/names/folder_judgement.h"
#include "core/names/store/judgement.h"
#include "core/names/store/notices.h"
#include "core/names/store/stamps.h"

namespace korvanta::names::store {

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
  // Whether a link is followed wherever it leads (a worker's reading, or a caller's that
  // waits); else only where it leads onto no file system that may wait (FolderSystem::mayWait).
  bool followsEveryLink = false;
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
  Reader(std::shared_ptr<FolderSystem> system, bool trustNotices, Watcher watch,
         const std::atomic<bool>& stopping)
      : system_(std::move(system)),
        trustNotices_(trustNotices),
        watch_(std::move(watch)),
        stopping_(stopping) {}

  // The kept judgement brought to the folder's new state (no lock held): its names but
  // those removed since, and those added, their keys worked out, the others' taken over;
  // stamped as the folder stands once the notices were taken in. A name whose last notice
  // added it takes its kind from that notice or from its own look now, never from what the
  // name was before. No judgement where the folder is no longer the one watched, and none
  // where an added link leads onto a file system that may wait and `followsEveryLink` is not
  // set (the folder is then for a worker to read).
  Reading updated(const std::string& key, Update& u, bool followsEveryLink);

  // Opens the folder and takes its stamp: a Reading with its folder open, or with its
  // judgement made where the folder cannot be listed. `watchFirst`: the watch is placed
  // before the reading begins (a worker, or a caller that waits); else the caller places it
  // once the reading has ended within its budget (watchAfter).
  Reading begin(const std::string& key, const FolderStamp& asked, bool watchFirst);

  // Reads the open folder again from its start, with its watch placed first where it has
  // none.
  void restart(Reading& r);

  // Places the watch of a folder read where it was asked for, once its reading ended within
  // the budget: true where the reading stands for the folder the watch now watches (it is
  // unchanged since the reading began, as its change time tells, or no watch could be
  // placed and the stamps decide as ever); false where it must be read again.
  bool watchAfter(Reading& r);

  // Closes the folder where it is open.
  static void close(Reading& r);

  // Reads names on until the folder ends (true) or the budget is spent, the store stops, or
  // a link is met that leads onto a file system that may wait where the reading may not
  // follow it (false: the folder is for a worker to read). A failure to read on ends it,
  // `failed` set.
  // A read bounded by the inline budget is not `stoppable`: it ends soon anyway, and a
  // message at the program's end still names a small folder's names as ever.
  bool readOn(Reading& r, std::size_t names, std::size_t bytes, bool stoppable = true);

 private:
  // Whether the name `name` of the folder `key` (open as `fd`, or -1) is a folder or a link
  // to one, told by `type` (the entry's d_type; DT_UNKNOWN where not told) or the name's own
  // look (no link followed). A link is followed only where `followsEveryLink` is set or it
  // leads onto no file system that may wait: false, nothing followed, where it does.
  bool lookAt(const std::string& key, int fd, const std::string& name, unsigned char type,
              bool followsEveryLink, bool& folder);

  // A judgement begun now of the open folder: the clock read before its stamp, so that a
  // change from then on carries a later change time.
  std::unique_ptr<Judgement> judgementBegun(Reading& r);

  std::shared_ptr<FolderSystem> system_;
  bool trustNotices_;
  Watcher watch_;
  const std::atomic<bool>& stopping_;
};

}  // namespace korvanta::names::store
