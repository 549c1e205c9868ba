#include "core/names/folder_names.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>

#include "core/names/file_names.h"
#include "core/names/store/judgement.h"
#include "core/names/store/keeping.h"
#include "core/names/store/listeners.h"
#include "core/names/store/name_keys.h"
#include "core/names/store/notices.h"
#include "core/names/store/reading.h"
#include "core/names/store/stamps.h"
#include "core/names/store/workers.h"

namespace korvanta::names {

namespace {

using namespace store;

// The store's key of a folder: its bytes with no "/" at the end, "." for the current one.
std::string folderKey(std::string_view bytes) {
  while (bytes.size() > 1 && bytes.back() == '/') bytes.remove_suffix(1);
  return bytes.empty() ? std::string(".") : std::string(bytes);
}

// Never set: what a judgement made where it is asked for (bounded by the inline budget)
// is told to stop by, so that it is whole even once the store stops.
const std::atomic<bool> kNeverStops{false};

std::int64_t steadyClockNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// The store: the kept judgements (names/keeping.h), the workers (names/workers.h), the
// readings (names/reading.h), the watches (names/notices.h), the listeners
// (names/listeners.h), and the rule of when a kept judgement answers a caller (`of`).
//
// Its one lock (`mutex`) guards what the store keeps: the kept judgements, the queue and
// the readings under way, the watches' bookkeeping and the notices taken in; every member
// of those rooms is called under it, and `changed` tells whoever waits on it that any of
// them changed. No call that may block on a file system (open, statfs, placing a watch,
// reading names, removing a watch) is made under it, so that a kept folder answers at once
// while another folder's server sleeps. Reading the notices that came is a read that never
// blocks. The listeners are called without it.
//
// Once a path is shown, a thread of its own waits for the change notices and takes them in
// as they come, so that a folder of the path being shown is judged again beside the callers
// with no caller asking, and the listeners hear of it at once (refresh).
struct FolderNames::Impl {
  explicit Impl(const Limits& l)
      : limits(l), system(l.system ? l.system : std::make_shared<FolderSystem>()) {}
  ~Impl() {
    if (wake >= 0) ::close(wake);
  }

  const Limits limits;
  const std::shared_ptr<FolderSystem> system;
  std::atomic<std::uint64_t> reads{0};
  // The one folder whose readings are counted apart (tests), and their count.
  std::atomic<bool> countingOne{false};
  std::mutex countedMutex;
  std::string countedFolder;
  std::atomic<std::uint64_t> countedReads{0};
  std::atomic<std::uint64_t> waits{0};
  std::atomic<std::uint64_t> keyWork{0};
  std::atomic<bool> stopping{false};

  std::mutex mutex;
  std::condition_variable changed;
  Notices notices;
  Keeping keeping{limits.keptBytes, [this](Watch& w) { unwatch(w); }};
  // A job's time is set and kept by a steady clock, so that a clock stepped back holds none.
  Workers workers{mutex,
                  changed,
                  stopping,
                  notices,
                  limits.workers,
                  limits.clock ? limits.clock : steadyClockNs,
                  [this](Job& job) { runAndFollow(job); }};
  Reader reader{system, limits.trustNotices,
                [this](const std::string& key, int fd, bool trusted) { return watch(key, fd, trusted); },
                stopping};
  Listeners listeners;
  // The readings of folders on a share, for the callers that do not wait; the listeners hear
  // of each that differs from the one before.
  const std::shared_ptr<ShareReadings> shares = std::make_shared<ShareReadings>(
      system, limits.shareThreads, limits.keptBytes, limits.clock ? limits.clock : steadyClockNs,
      [this](const std::string& key) { listeners.tell(key); });
  // Written once the store stops: the thread that waits for the notices ends.
  const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  std::thread noticeWaiter;
  // The notices' count (Notices::counted) when the shown folders were last looked at.
  std::uint64_t lookedAt = 0;

  // A new call's number for a budget (under `mutex`): from now on the path being shown is its.
  std::uint64_t nextCall() {
    const std::uint64_t call = keeping.nextCall();
    shares->show(call);
    return call;
  }

  // Takes in the change notices that came (under `mutex`; the read never blocks).
  void takeNotices() {
    notices.take();
    followNotices();
  }

  // Where notices came since the last look (under `mutex`): every folder of the path being
  // shown that they say changed is judged again beside the callers. A folder shown since
  // its notice came is left to the caller that shows it, which asks for it anyway.
  void followNotices() {
    if (notices.counted() == lookedAt) return;
    const std::uint64_t since = std::exchange(lookedAt, notices.counted());
    for (const std::string& key : keeping.shown()) refresh(key, since);
  }

  // Has a worker bring the kept judgement of a folder of the path being shown up to date
  // where a notice says it changed (under `mutex`): one job a folder at a time, which takes
  // up every notice come before its reading begins, so that a burst of changes costs one
  // judgement; a notice that comes later has the next job made once this one ends. A folder
  // not shown waits for its next ask. Only a notice that came after the count `since`.
  void refresh(const std::string& key, std::uint64_t since) {
    const Kept* k = keeping.find(key);
    if (stopping.load() || !k || !notices.noticedAfter(k->watch, since) || workers.pending.contains(key) ||
        !keeping.shown().contains(key))
      return;
    Pending p;
    p.byNotice = true;
    workers.pending.emplace(key, p);
    workers.enqueue(Job{.key = key, .update = true});
  }

  // Starts the thread that waits for the notices, once a path is shown (under `mutex`).
  void waitForNotices() {
    if (noticeWaiter.joinable() || stopping.load() || notices.descriptor() < 0 || wake < 0) return;
    noticeWaiter = std::thread([this] {
      pollfd ends[2] = {{notices.descriptor(), POLLIN, 0}, {wake, POLLIN, 0}};
      for (;;) {
        if (::poll(ends, 2, -1) < 0 && errno != EINTR) return;
        std::lock_guard lock(mutex);
        if (stopping.load()) return;
        takeNotices();
      }
    });
  }

  // A worker's job, and the next job for the folder where notices came while it was read
  // (the judgement just kept does not hold): not where the job kept nothing new (a failure
  // that passes), which would have the folder read again and again.
  void runAndFollow(Job& job) {
    const Judgement* before = nullptr;
    {
      std::lock_guard lock(mutex);
      if (const Kept* k = keeping.find(job.key)) before = k->judgement.get();
    }
    run(job);
    std::lock_guard lock(mutex);
    if (const Kept* k = keeping.find(job.key); k && k->judgement.get() != before) refresh(job.key, 0);
  }

  // Watches the open folder `fd` for change notices, before the reading it serves begins:
  // a change from then on sends one. Called without the lock: placing a watch walks the
  // folder's cached names.
  Watch watch(const std::string& key, int fd, bool trusted) {
    std::uint64_t token = 0;
    {
      std::lock_guard lock(mutex);
      if (stopping.load() || !notices.mayPlace()) return {};
      token = notices.beginPlacing();
    }
    // The user's limit of watches reached, or no /proc: the stamps decide.
    const int wd = system->watch(notices.descriptor(), key, fd, Notices::kChanges);
    std::lock_guard lock(mutex);
    const Watch placed = notices.placed(wd, token, trusted);
    // Placing it took in the notices that had come.
    followNotices();
    return placed;
  }

  // Gives up a reading's or a kept judgement's use of its watch (under `mutex`); the last
  // use gone, a worker removes the watch.
  void unwatch(Watch& w) {
    if (!notices.release(w)) return;
    workers.startIfNone();
    changed.notify_all();
  }

  bool noticed(const Watch& w) const { return notices.noticed(w); }

  // Whether the kept judgement still holds for the folder stamped `now` (under `mutex`,
  // the notices taken in): store::holdsFor states the rule.
  bool holds(const Kept& k, const FolderStamp& now) const {
    const Judgement& j = *k.judgement;
    return holdsFor(j.stamp(), j.beganNs(), j.changeTimeKept(), noticed(k.watch),
                    k.watch.wd >= 0 && k.watch.trusted, now);
  }

  // What brings the kept judgement to the folder stamped `now` (under `mutex`, the notices
  // taken in): false where only a reading can (no trusted watch standing, notices lost or
  // of the folder itself, another folder by that name, no name carried).
  bool updateOf(const Kept& k, const FolderStamp& now, Update& u) {
    const Judgement& j = *k.judgement;
    if (!k.watch.trusted || j.listing() != FolderJudgement::Listing::Listed || !now.known ||
        now.device != j.stamp().device || now.inode != j.stamp().inode ||
        !notices.namesSince(k.watch, u.changes, u.watch))
      return false;
    u.base = k.judgement;
    return true;
  }

  // Opens the folder and takes its stamp (store::Reader::begin). `continued`: a reading a
  // caller began and a worker takes on, counted once.
  Reading begin(const std::string& key, const FolderStamp& asked, bool watchFirst, bool continued = false) {
    if (!continued) {
      ++reads;
      if (countingOne.load(std::memory_order_relaxed)) {
        const std::lock_guard lock(countedMutex);
        if (key == countedFolder) ++countedReads;
      }
    }
    return reader.begin(key, asked, watchFirst);
  }

  void drop(Reading& r) {
    Reader::close(r);
    std::lock_guard lock(mutex);
    unwatch(r.watch);
  }

  // Judges what was read and keeps it; `queued` where a worker read it. `news` tells
  // whether the listeners must hear of it: a caller was answered null while it was made, or
  // it differs from the judgement it replaces (a folder judged again only because it was
  // unsure is heard of only where the names or their twins changed, else every judgement's
  // news would have the window ask, and judge, again).
  std::shared_ptr<const Judgement> keep(Reading& r, bool queued = false, bool* news = nullptr) {
    Reader::close(r);
    // A worker's judgement of a large folder stops with the store; one made where it was
    // asked for is whole. One cut short claims nothing: it answers as a folder that cannot
    // be listed, and so does one whose reading failed.
    if (!r.cut && !r.failed && !r.judgement->judge(queued || r.large ? stopping : kNeverStops)) r.cut = true;
    if (r.cut || (r.failed && r.judgement->listing() == FolderJudgement::Listing::Listed))
      r.judgement = std::make_unique<Judgement>(FolderJudgement::Listing::Unlistable, r.judgement->stamp(),
                                                r.judgement->beganNs(), r.judgement->changeTimeKept());
    keyWork += r.judgement->keyWork();
    std::shared_ptr<const Judgement> j(std::move(r.judgement));
    std::unique_lock lock(mutex);
    if (queued) {
      if (const auto it = workers.pending.find(r.key); it != workers.pending.end()) {
        if (news) *news = it->second.answeredNull;
        workers.pending.erase(it);
      }
    }
    // What a stopped store read or judged only in part is answered, never kept; nor is a
    // failure that passes (tried again at the next use, of which no listener hears: the
    // window would ask, and fail, again at once).
    if (r.cut || r.failed || (queued && stopping.load())) {
      unwatch(r.watch);
      if (news) *news = false;
      changed.notify_all();
      return j;
    }
    if (news && !queued) *news = true;
    // A caller's judgement that replaces a kept one it differs from is heard of as a
    // worker's is: every view of the folder follows it, not only the caller's. Told on the
    // caller's thread, without the lock.
    bool replaced = false;
    bool* heard = news;
    if (!news && !queued && keeping.find(r.key)) heard = &replaced;
    keeping.keep(r.key, j, r.watch, heard);
    changed.notify_all();
    lock.unlock();
    if (replaced) listeners.tell(r.key);
    return j;
  }

  // What a worker does with a job (names/workers.h), without the lock but where it takes
  // it: the folder read afresh, or its kept judgement brought to its new state by name.
  void run(Job& job) {
    // Unless another caller made it again meanwhile.
    const FolderStamp now = system->stamp(job.key);
    Update update;
    {
      std::unique_lock lock(mutex);
      takeNotices();
      if (const Kept* k = keeping.find(job.key)) {
        if (holds(*k, now)) {
          // A caller told the folder was not judged hears that it is: its kept judgement holds.
          const auto it = workers.pending.find(job.key);
          const bool answeredNull = it != workers.pending.end() && it->second.answeredNull;
          if (it != workers.pending.end()) workers.pending.erase(it);
          changed.notify_all();
          lock.unlock();
          if (answeredNull) listeners.tell(job.key);
          return;
        }
        if (job.update) updateOf(*k, now, update);
      }
    }
    if (update.base) {
      Reading r = reader.updated(job.key, update, true);
      if (r.judgement) {
        bool news = true;
        keep(r, true, &news);
        if (news) listeners.tell(r.key);
        return;
      }
      drop(r);
    }
    Reading r = begin(job.key, now, true, job.continued);
    r.followsEveryLink = true;
    {
      std::lock_guard lock(mutex);
      if (const auto it = workers.pending.find(r.key); it != workers.pending.end()) {
        it->second.begun = true;
        it->second.stamp = r.judgement->stamp();
      }
    }
    if (r.dir && !reader.readOn(r, SIZE_MAX, SIZE_MAX)) {
      drop(r);
      std::lock_guard lock(mutex);
      workers.pending.erase(r.key);
      changed.notify_all();
      return;
    }
    bool news = true;
    keep(r, true, &news);
    if (news) listeners.tell(r.key);
  }

  std::shared_ptr<const FolderJudgement> of(std::string_view folderBytes, Wait wait, Budget& budget,
                                            bool shown = false);
};

FolderNames::FolderNames(const Limits& limits) : impl_(std::make_unique<Impl>(limits)) {}

void FolderNames::stop() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  // The thread that waits for the notices ends.
  if (impl_->wake >= 0) ::eventfd_write(impl_->wake, 1);
  impl_->changed.notify_all();
  impl_->shares->stop();
}

FolderNames::~FolderNames() {
  stop();
  impl_->workers.join();
  if (impl_->noticeWaiter.joinable()) impl_->noticeWaiter.join();
}

// Made once, and never destroyed: the pools beside the window are never waited for at the
// program's end, and one of them may still ask the store while exit() runs.
FolderNames& FolderNames::shared() {
  static FolderNames* const store = new FolderNames{Limits{}};
  return *store;
}

bool FolderNames::mayWait(std::string_view pathBytes) const {
  return impl_->system->mayWait(folderKey(pathBytes));
}

FolderNames::Budget FolderNames::inlineBudget() const {
  return {impl_->limits.inlineNames, impl_->limits.inlineBytes};
}

FolderNames::Budget FolderNames::pathBudget(const std::vector<std::string>& folders) {
  Budget budget = inlineBudget();
  Impl& d = *impl_;
  std::lock_guard lock(d.mutex);
  budget.call = d.nextCall();
  std::unordered_set<std::string> keys;
  for (const std::string& folder : folders) keys.insert(folderKey(folder));
  d.keeping.showPath(budget.call, keys);
  d.waitForNotices();
  return budget;
}

std::shared_ptr<const FolderJudgement> FolderNames::of(std::string_view folderBytes, Wait wait) {
  Budget budget = inlineBudget();
  return impl_->of(folderBytes, wait, budget);
}

std::shared_ptr<const FolderJudgement> FolderNames::of(std::string_view folderBytes, Budget& budget) {
  return impl_->of(folderBytes, Wait::No, budget, true);
}

std::shared_ptr<const FolderJudgement> FolderNames::Impl::of(std::string_view folderBytes, Wait wait,
                                                             Budget& budget, bool shown) {
  const std::string key = folderKey(folderBytes);
  // A caller that does not wait makes no call on a folder whose file system may wait on a
  // server or a daemon: it is answered by the folder's last reading beside it (a caller that
  // waits reads it itself).
  if (wait == Wait::No && !workers.onWorker() && system->mayWait(key)) {
    if (shown && budget.call == 0) {
      std::lock_guard lock(mutex);
      budget.call = nextCall();
    }
    return shares->ask(key, shown ? budget.call : 0);
  }
  const FolderStamp now = system->stamp(key);
  Update update;
  {
    std::unique_lock lock(mutex);
    if (shown) {
      if (budget.call == 0) budget.call = nextCall();
      keeping.shownBy(budget.call, key);
      waitForNotices();
    }
    bool waited = false;
    for (;;) {
      takeNotices();
      update = {};
      // The kept judgement of the folder unchanged as far as the stamps and notices tell,
      // that does not hold: unsure (read in the tick of its change), or never holding (a
      // change time a user sets).
      bool unsure = false;
      bool neverHolds = false;
      bool sameStamps = false;
      bool small = false;
      Kept* unsureKept = nullptr;
      if (Kept* found = keeping.find(key)) {
        Kept& k = *found;
        sameStamps = now.known && k.judgement->stamp() == now;
        small = k.judgement->size() <= limits.inlineNames && k.judgement->bytesHeld() <= limits.inlineBytes;
        if (holds(k, now)) {
          keeping.used(k);
          return k.judgement;
        }
        const bool unchanged = now.known && k.judgement->stamp() == now && !noticed(k.watch);
        neverHolds = unchanged && !k.judgement->changeTimeKept();
        unsure = unchanged && !neverHolds;
        if (unsure) unsureKept = &k;
      }
      auto& pending = workers.pending;
      auto queued = pending.find(key);
      // A small folder queued only for a notice is brought up to date here, as though
      // nothing were queued: its caller is never told it is not judged for a change that it
      // can judge at once.
      if (queued != pending.end() && queued->second.byNotice && small) queued = pending.end();
      if (wait == Wait::No && queued != pending.end()) {
        // An unsure folder's reading that waits for its time (the only one not begun where
        // it was asked for), whose stamps changed since: it waited for the grain of a
        // change the folder has left, and is made at once.
        if (!queued->second.begun && !sameStamps) workers.bringForward(key);
        queued->second.answeredNull = true;
        return nullptr;
      }
      // Changed by names its notices carried: the kept judgement is brought to the new
      // state by them, here for a small folder, beside the caller that does not wait for a
      // large one.
      if (const Kept* k = keeping.find(key); k && queued == pending.end() && updateOf(*k, now, update)) {
        const Judgement& base = *update.base;
        if (wait == Wait::Yes || workers.onWorker() ||
            (base.size() <= limits.inlineNames && base.bytesHeld() <= limits.inlineBytes))
          break;
        unwatch(update.watch);
        if (!stopping.load()) {
          // A caller that waits meanwhile, finding the folder as this caller did, waits for
          // the worker's update (and reads it itself where that does not hold for it).
          pending.emplace(key, Pending{true, true, now});
          workers.enqueue(Job{.key = key, .update = true});
        }
        return nullptr;
      }
      // Nothing tells whether the folder is as it was read: not judged, for a caller that
      // does not wait (read again for each caller that waits).
      if (wait == Wait::No && neverHolds) return nullptr;
      // Unsure: made again beside the caller once its grain has passed, the caller told the
      // folder is not judged meanwhile; a caller that waits reads the folder itself at once.
      if (wait == Wait::No && unsure) {
        if (!stopping.load()) {
          const std::int64_t waitNs = unsureKept->unsureWaitNs;
          unsureKept->unsureWaitNs = std::min(2 * waitNs, kLongestUnsureWaitNs);
          pending.emplace(key, Pending{true, false, {}});
          workers.enqueue(Job{.key = key,
                              .notBeforeNs = saturatingAdd(workers.now(), waitNs),
                              .dueNs = saturatingAdd(now.changedNs, changeGrainNs(now)),
                              .backedOff = waitNs > kShortestUnsureWaitNs});
        }
        return nullptr;
      }
      if (queued == pending.end() || waited || stopping.load() || workers.onWorker()) break;
      // A worker's reading is taken only where it saw the folder as this caller finds it
      // (and the judgement it makes holds once it is ready): a reading begun before the
      // folder changed is stale.
      if (!queued->second.begun || !now.known || queued->second.stamp != now) break;
      ++waits;
      changed.wait(lock, [this, &key] { return !workers.pending.contains(key) || stopping.load(); });
      waited = true;
    }
  }
  // A link is followed on the caller's thread only where it leads onto no file system that
  // may wait: a folder holding one that does is read by a worker.
  const bool followsEveryLink = wait == Wait::Yes || workers.onWorker();
  if (update.base) {
    Reading r = reader.updated(key, update, followsEveryLink);
    if (r.judgement) return keep(r);
    drop(r);
  }
  // A caller that does not wait reads no further than its budget before it knows the
  // folder is small, and so places no watch before: placing one walks the folder's cached
  // names (10^6 of them cost tens of milliseconds), which a large folder's worker pays.
  Reading r = begin(key, now, wait == Wait::Yes);
  r.followsEveryLink = followsEveryLink;
  if (!r.dir) return keep(r);
  bool ended = reader.readOn(r, budget.names, budget.bytes, false);
  if (ended && !r.failed && r.watch.wd < 0 && !reader.watchAfter(r)) {
    // Changed, or unsure, since its reading began: read again, watched from the start.
    reader.restart(r);
    ended = reader.readOn(r, budget.names, budget.bytes, false);
  }
  budget.names -= std::min(budget.names, r.judgement->size());
  budget.bytes -= std::min(budget.bytes, r.judgement->bytesHeld());
  if (ended) {
    std::shared_ptr<const Judgement> j = keep(r);
    // A change time a user sets tells nothing of the next ask: even the judgement just made
    // answers only a caller that waits, so that the folder's names show alike at every ask.
    if (wait == Wait::No && j->listing() == FolderJudgement::Listing::Listed && !j->changeTimeKept() &&
        !r.trust.notices)
      return nullptr;
    return j;
  }
  if (wait == Wait::Yes) {
    // Read to its end here, past the budget; where the store stops meanwhile, the reading
    // and its judging are cut short and answered as a folder that cannot be listed.
    r.large = true;
    reader.readOn(r, SIZE_MAX, SIZE_MAX);
    return keep(r);
  }
  // A worker opens it again, watches it and reads it from its start: the caller's thread
  // places no watch on a large folder, and the queue holds no open folder.
  Reader::close(r);
  std::lock_guard lock(mutex);
  unwatch(r.watch);
  auto& pending = workers.pending;
  if (const auto queued = pending.find(key); queued != pending.end() || stopping.load()) {
    if (queued != pending.end()) queued->second.answeredNull = true;
    return nullptr;
  }
  // A caller that waits meanwhile, finding the folder as this reading did, waits for the
  // worker's judgement (and reads again where that no longer holds for it).
  pending.emplace(key, Pending{true, true, r.judgement->stamp()});
  workers.enqueue(Job{.key = key, .continued = true});
  return nullptr;
}

int FolderNames::listen(Listener listener) { return impl_->listeners.add(std::move(listener)); }

void FolderNames::unlisten(int id) { impl_->listeners.remove(id); }

std::uint64_t FolderNames::readsBegun() const { return impl_->reads.load() + impl_->shares->readsBegun(); }

void FolderNames::countReadsOf(const std::string& folderBytes) {
  const std::lock_guard lock(impl_->countedMutex);
  impl_->countedFolder = folderBytes;
  impl_->countedReads = 0;
  impl_->countingOne = true;
}

std::uint64_t FolderNames::countedReads() const { return impl_->countedReads.load(); }

std::uint64_t FolderNames::waitsForWorkers() const { return impl_->waits.load(); }

std::uint64_t FolderNames::keysWorked() const { return impl_->keyWork.load(); }

std::size_t FolderNames::bytesKept() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->keeping.bytes();
}

void FolderNames::settle() {
  Impl& d = *impl_;
  std::unique_lock lock(d.mutex);
  // The workers look at the clock again: a test's clock may have been moved on.
  d.changed.notify_all();
  d.changed.wait(lock, [&d] { return d.workers.settled() || d.stopping.load(); });
}

}  // namespace korvanta::names
