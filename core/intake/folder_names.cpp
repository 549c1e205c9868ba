#include "core/intake/folder_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/intake/file_names.h"
#include "core/intake/names/judgement.h"
#include "core/intake/names/name_keys.h"
#include "core/intake/names/notices.h"
#include "core/intake/names/reading.h"
#include "core/intake/names/stamps.h"

namespace korvanta::intake {

namespace {

using namespace names;

// The store's key of a folder: its bytes with no "/" at the end, "." for the current one.
std::string folderKey(std::string_view bytes) {
  while (bytes.size() > 1 && bytes.back() == '/') bytes.remove_suffix(1);
  return bytes.empty() ? std::string(".") : std::string(bytes);
}

// A folder for a worker to read afresh: one found past the inline budget where it was
// asked for (`continued`: the same reading, counted once), or an unsure one, made again
// once the grain of its last change has passed (`dueNs`, on the clock change times are
// kept by, changeClockNs) or its wait has (`notBeforeNs`, on the store's steady clock),
// whichever comes first.
struct Job {
  std::string key;
  std::int64_t notBeforeNs = INT64_MIN;
  bool continued = false;
  bool update = false;  // a large folder's kept judgement to bring to its new state by name
  std::int64_t dueNs = INT64_MAX;
  // An unsure folder read again and again with the same stamps, waiting longer than the
  // shortest wait: settle() does not wait for it before its time.
  bool backedOff = false;
};

// Never set: what a judgement made where it is asked for (bounded by the inline budget)
// is told to stop by, so that it is whole even once the store stops.
const std::atomic<bool> kNeverStops{false};

// An unsure judgement is made again once the grain of its change has passed, but at most
// this long after it is found unsure, where the folder's change time lies ahead of the
// clock (a server's clock ahead, this machine's set back): a change time tells nothing of
// when this machine's clock will pass it, so no job waits on it for long. Where the
// judgement made again is unsure with the same stamps, the next waits twice as long, up to
// the longest wait: a folder whose change time lies an hour ahead is read again at most
// once a minute while it is shown, not every two seconds (none of these readings answers a
// caller that does not wait: each is unsure in turn). A change of its stamps starts again
// from the shortest wait.
constexpr std::int64_t kShortestUnsureWaitNs = 2'000'000'000;
constexpr std::int64_t kLongestUnsureWaitNs = 64'000'000'000;
// What a kept judgement holds beside its own bytes, as the byte limit counts it: its key
// twice (the map's and the list's) and their nodes.
constexpr std::size_t kKeptNodeBytes = 128;

std::int64_t steadyClockNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The worker thread a call runs on (the store it works for): a worker never waits for
// another, and a listener that unlistens itself while called does not wait for itself.
thread_local const FolderNames::Impl* workingFor = nullptr;
thread_local int listenerCalledHere = 0;

}  // namespace

// The store. Its one lock (`mutex`) guards what the store keeps: the kept judgements, the
// queue and the readings under way, the watches' bookkeeping and the notices taken in; no
// call that may block on a file system (open, statfs, placing a watch, reading names,
// removing a watch) is made under it, so that a kept folder answers at once while another
// folder's server sleeps. Reading the notices that came is a read that never blocks.
struct FolderNames::Impl {
  explicit Impl(const Limits& l)
      : limits(l),
        system(l.system ? l.system : std::make_shared<FolderSystem>()),
        clock(l.clock ? l.clock : steadyClockNs) {}

  struct Kept {
    std::shared_ptr<const Judgement> judgement;
    std::list<std::string>::iterator recent;
    std::size_t weight = 0;
    Watch watch;
    // How long the next reading of the folder found unsure waits at most: carried to the
    // judgement that replaces this one while the folder's stamps stay the same.
    std::int64_t unsureWaitNs = kShortestUnsureWaitNs;
  };
  // A folder queued for a worker or being read by one.
  struct Pending {
    bool answeredNull = false;  // a caller was answered null meanwhile: the listeners hear of it
    bool begun = false;         // its reading has begun: `stamp` is what that reading found
    FolderStamp stamp;
  };
  const Limits limits;
  const std::shared_ptr<FolderSystem> system;
  // What a job's time is set and kept by: steady, so that a clock stepped back holds no job.
  const std::function<std::int64_t()> clock;
  std::atomic<std::uint64_t> reads{0};
  std::atomic<std::uint64_t> waits{0};
  std::atomic<bool> stopping{false};

  std::mutex mutex;
  std::condition_variable changed;
  std::list<std::string> recent;  // most recently used first
  std::unordered_map<std::string, Kept> kept;
  std::size_t keptBytes = 0;
  std::deque<Job> queue;
  std::unordered_map<std::string, Pending> pending;
  std::size_t busy = 0;  // workers reading or judging
  std::size_t idle = 0;  // workers waiting for a job
  std::vector<std::thread> workers;
  Notices notices;
  Reader reader{system, limits.trustNotices,
                [this](const std::string& key, int fd, bool trusted) { return watch(key, fd, trusted); },
                stopping};
  // The folders of the path being shown: those asked with the latest call's budget.
  std::uint64_t lastCall = 0;
  std::uint64_t shownCall = 0;
  std::unordered_set<std::string> shownFolders;

  std::mutex listenerMutex;
  std::condition_variable listenerDone;
  std::map<int, Listener> listeners;
  int nextListener = 1;
  std::multiset<int> calling;

  // Takes in the change notices that came (under `mutex`; the read never blocks).
  void takeNotices() { notices.take(); }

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
    return notices.placed(wd, token, trusted);
  }

  // Gives up a reading's or a kept judgement's use of its watch (under `mutex`); the last
  // use gone, a worker removes the watch.
  void unwatch(Watch& w) {
    if (!notices.release(w)) return;
    startWorkerIfNone();
    changed.notify_all();
  }

  bool noticed(const Watch& w) const { return notices.noticed(w); }

  // Whether the kept judgement still holds for the folder stamped `now` (under `mutex`,
  // the notices taken in): names::holdsFor states the rule.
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

  // Opens the folder and takes its stamp (names::Reader::begin). `continued`: a reading a
  // caller began and a worker takes on, counted once.
  Reading begin(const std::string& key, const FolderStamp& asked, bool watchFirst, bool continued = false) {
    if (!continued) ++reads;
    return reader.begin(key, asked, watchFirst);
  }

  void drop(Reading& r) {
    Reader::close(r);
    std::lock_guard lock(mutex);
    unwatch(r.watch);
  }

  // Pushes the least recently used judgements out until the kept ones hold no more than the
  // limit's bytes (under `mutex`). One a caller holds stays (it would free nothing), and so
  // do the folders of the path being shown, so that none of them pushes out another: a
  // folder larger than the bound is held only while it is shown or held.
  void trim() {
    for (auto it = recent.end(); keptBytes > limits.keptBytes && it != recent.begin();) {
      --it;
      const auto k = kept.find(*it);
      if (k->second.judgement.use_count() > 1 || shownFolders.contains(*it)) continue;
      keptBytes -= k->second.weight;
      unwatch(k->second.watch);
      kept.erase(k);
      it = recent.erase(it);
    }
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
                                                r.judgement->beganNs());
    std::shared_ptr<const Judgement> j(std::move(r.judgement));
    std::lock_guard lock(mutex);
    if (queued) {
      if (const auto it = pending.find(r.key); it != pending.end()) {
        if (news) *news = it->second.answeredNull;
        pending.erase(it);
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
    std::int64_t unsureWaitNs = kShortestUnsureWaitNs;
    if (const auto it = kept.find(r.key); it != kept.end()) {
      if (news && !*news) *news = !it->second.judgement->sameAs(*j);
      if (it->second.judgement->stamp() == j->stamp()) unsureWaitNs = it->second.unsureWaitNs;
      keptBytes -= it->second.weight;
      unwatch(it->second.watch);
      recent.erase(it->second.recent);
      kept.erase(it);
    } else if (news) {
      *news = true;
    }
    if (j->stamp().known) {
      recent.push_front(r.key);
      const std::size_t weight = j->weight() + 2 * r.key.capacity() + kKeptNodeBytes;
      kept.emplace(r.key, Kept{j, recent.begin(), weight, r.watch, unsureWaitNs});
      r.watch = Watch{};
      keptBytes += weight;
      trim();
    } else {
      unwatch(r.watch);
    }
    changed.notify_all();
    return j;
  }

  void tell(const std::string& key) {
    std::unique_lock lock(listenerMutex);
    std::vector<int> ids;
    for (const auto& [id, listener] : listeners) ids.push_back(id);
    for (const int id : ids) {
      const auto it = listeners.find(id);
      if (it == listeners.end()) continue;
      Listener listener = it->second;
      calling.insert(id);
      listenerCalledHere = id;
      lock.unlock();
      listener(key);
      lock.lock();
      listenerCalledHere = 0;
      calling.erase(calling.find(id));
      listenerDone.notify_all();
    }
  }

  // Starts a worker where none is free (under `mutex`).
  void startWorkerIfNone() {
    if (idle == 0 && workers.size() < std::max<std::size_t>(limits.workers, 1) && !stopping.load())
      workers.emplace_back([this] { work(); });
  }

  // Hands a job to the workers (under `mutex`), starting one where none is free.
  void enqueue(Job job) {
    queue.push_back(std::move(job));
    startWorkerIfNone();
    changed.notify_all();
  }

  // Whether the job's time has come, by the store's clock `now` and the change clock's
  // `changeNow`.
  static bool due(const Job& job, std::int64_t now, std::int64_t changeNow) {
    return job.notBeforeNs <= now || job.dueNs <= changeNow;
  }

  // Makes the folder's job that waits for its time due now (under `mutex`).
  void bringForward(const std::string& key) {
    const std::int64_t now = clock();
    for (Job& job : queue)
      if (job.key == key && !due(job, now, changeClockNs())) {
        job.notBeforeNs = now;
        job.backedOff = false;
        changed.notify_all();
      }
  }

  // The next job whose time has come (under `mutex`); false where there is none yet, with
  // `wakeInNs` how long until the nearest comes.
  bool takeJob(Job& job, std::int64_t& wakeInNs) {
    const std::int64_t now = clock();
    const std::int64_t changeNow = changeClockNs();
    wakeInNs = INT64_MAX;
    for (auto it = queue.begin(); it != queue.end(); ++it) {
      if (due(*it, now, changeNow)) {
        job = std::move(*it);
        queue.erase(it);
        return true;
      }
      wakeInNs =
          std::min({wakeInNs, saturatingSub(it->notBeforeNs, now), saturatingSub(it->dueNs, changeNow)});
    }
    return false;
  }

  void work() {
    workingFor = this;
    for (;;) {
      Job job;
      bool hasJob = false;
      std::vector<int> removing;
      {
        std::unique_lock lock(mutex);
        for (;;) {
          if (stopping.load()) return;
          if (notices.removalsWaiting()) {
            removing = notices.takeRemovals();
            break;
          }
          std::int64_t wakeInNs = 0;
          if (takeJob(job, wakeInNs)) {
            hasJob = true;
            break;
          }
          ++idle;
          if (wakeInNs == INT64_MAX)
            changed.wait(lock);
          else
            changed.wait_for(
                lock, std::chrono::nanoseconds(std::clamp<std::int64_t>(wakeInNs, 0, kLongestUnsureWaitNs) +
                                               1'000'000));
          --idle;
        }
        ++busy;
      }
      for (const int wd : removing) ::inotify_rm_watch(notices.descriptor(), wd);
      if (hasJob) run(job);
      std::lock_guard lock(mutex);
      --busy;
      changed.notify_all();
    }
  }

  void run(Job& job) {
    // Unless another caller made it again meanwhile.
    const FolderStamp now = system->stamp(job.key);
    Update update;
    {
      std::lock_guard lock(mutex);
      takeNotices();
      if (const auto it = kept.find(job.key); it != kept.end()) {
        if (holds(it->second, now)) {
          pending.erase(job.key);
          changed.notify_all();
          return;
        }
        if (job.update) updateOf(it->second, now, update);
      }
    }
    if (update.base) {
      Reading r = reader.updated(job.key, update);
      if (r.judgement) {
        bool news = true;
        keep(r, true, &news);
        if (news) tell(r.key);
        return;
      }
      drop(r);
    }
    Reading r = begin(job.key, now, true, job.continued);
    {
      std::lock_guard lock(mutex);
      if (const auto it = pending.find(r.key); it != pending.end()) {
        it->second.begun = true;
        it->second.stamp = r.judgement->stamp();
      }
    }
    if (r.dir && !reader.readOn(r, SIZE_MAX, SIZE_MAX)) {
      drop(r);
      std::lock_guard lock(mutex);
      pending.erase(r.key);
      changed.notify_all();
      return;
    }
    bool news = true;
    keep(r, true, &news);
    if (news) tell(r.key);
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
  impl_->changed.notify_all();
}

FolderNames::~FolderNames() {
  stop();
  for (std::thread& t : impl_->workers) t.join();
}

FolderNames& FolderNames::shared() {
  static FolderNames store{Limits{}};
  return store;
}

FolderNames::Budget FolderNames::inlineBudget() const {
  return {impl_->limits.inlineNames, impl_->limits.inlineBytes};
}

FolderNames::Budget FolderNames::pathBudget(const std::vector<std::string>& folders) {
  Budget budget = inlineBudget();
  Impl& d = *impl_;
  std::lock_guard lock(d.mutex);
  budget.call = ++d.lastCall;
  d.shownCall = budget.call;
  d.shownFolders.clear();
  for (const std::string& folder : folders) d.shownFolders.insert(folderKey(folder));
  // A folder no longer shown may be pushed out now.
  d.trim();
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
  const FolderStamp now = system->stamp(key);
  Update update;
  {
    std::unique_lock lock(mutex);
    if (shown) {
      if (budget.call == 0) budget.call = ++lastCall;
      if (budget.call > shownCall) {
        shownCall = budget.call;
        shownFolders.clear();
      }
      if (budget.call == shownCall) shownFolders.insert(key);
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
      Kept* unsureKept = nullptr;
      if (const auto it = kept.find(key); it != kept.end()) {
        Kept& k = it->second;
        sameStamps = now.known && k.judgement->stamp() == now;
        if (holds(k, now)) {
          recent.splice(recent.begin(), recent, k.recent);
          return k.judgement;
        }
        const bool unchanged = now.known && k.judgement->stamp() == now && !noticed(k.watch);
        neverHolds = unchanged && !k.judgement->changeTimeKept();
        unsure = unchanged && !neverHolds;
        if (unsure) unsureKept = &k;
      }
      const auto queued = pending.find(key);
      if (wait == Wait::No && queued != pending.end()) {
        // An unsure folder's reading that waits for its time (the only one not begun where
        // it was asked for), whose stamps changed since: it waited for the grain of a
        // change the folder has left, and is made at once.
        if (!queued->second.begun && !sameStamps) bringForward(key);
        queued->second.answeredNull = true;
        return nullptr;
      }
      // Changed by names its notices carried: the kept judgement is brought to the new
      // state by them, here for a small folder, beside the caller that does not wait for a
      // large one.
      if (const auto it = kept.find(key);
          it != kept.end() && queued == pending.end() && updateOf(it->second, now, update)) {
        const Judgement& base = *update.base;
        if (wait == Wait::Yes || workingFor == this ||
            (base.size() <= limits.inlineNames && base.bytesHeld() <= limits.inlineBytes))
          break;
        unwatch(update.watch);
        if (!stopping.load()) {
          // A caller that waits meanwhile, finding the folder as this caller did, waits for
          // the worker's update (and reads it itself where that does not hold for it).
          pending.emplace(key, Pending{true, true, now});
          enqueue(Job{.key = key, .update = true});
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
          enqueue(Job{.key = key,
                      .notBeforeNs = saturatingAdd(clock(), waitNs),
                      .dueNs = saturatingAdd(now.changedNs, changeGrainNs(now)),
                      .backedOff = waitNs > kShortestUnsureWaitNs});
        }
        return nullptr;
      }
      if (queued == pending.end() || waited || stopping.load() || workingFor == this) break;
      // A worker's reading is taken only where it saw the folder as this caller finds it
      // (and the judgement it makes holds once it is ready): a reading begun before the
      // folder changed is stale.
      if (!queued->second.begun || !now.known || queued->second.stamp != now) break;
      ++waits;
      changed.wait(lock, [this, &key] { return !pending.contains(key) || stopping.load(); });
      waited = true;
    }
  }
  if (update.base) {
    Reading r = reader.updated(key, update);
    if (r.judgement) return keep(r);
    drop(r);
  }
  // A caller that does not wait reads no further than its budget before it knows the
  // folder is small, and so places no watch before: placing one walks the folder's cached
  // names (10^6 of them cost tens of milliseconds), which a large folder's worker pays.
  Reading r = begin(key, now, wait == Wait::Yes);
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
  if (const auto queued = pending.find(key); queued != pending.end() || stopping.load()) {
    if (queued != pending.end()) queued->second.answeredNull = true;
    return nullptr;
  }
  // A caller that waits meanwhile, finding the folder as this reading did, waits for the
  // worker's judgement (and reads again where that no longer holds for it).
  pending.emplace(key, Pending{true, true, r.judgement->stamp()});
  enqueue(Job{.key = key, .continued = true});
  return nullptr;
}

int FolderNames::listen(Listener listener) {
  std::lock_guard lock(impl_->listenerMutex);
  const int id = impl_->nextListener++;
  impl_->listeners.emplace(id, std::move(listener));
  return id;
}

void FolderNames::unlisten(int id) {
  Impl& d = *impl_;
  std::unique_lock lock(d.listenerMutex);
  d.listeners.erase(id);
  // A listener that removes itself while called does not wait for its own call.
  const std::size_t own = workingFor == &d && listenerCalledHere == id ? 1 : 0;
  d.listenerDone.wait(lock, [&d, id, own] { return d.calling.count(id) <= own; });
}

std::uint64_t FolderNames::readsBegun() const { return impl_->reads.load(); }

std::uint64_t FolderNames::waitsForWorkers() const { return impl_->waits.load(); }

std::size_t FolderNames::bytesKept() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->keptBytes;
}

void FolderNames::settle() {
  Impl& d = *impl_;
  std::unique_lock lock(d.mutex);
  // The workers look at the clock again: a test's clock may have been moved on.
  d.changed.notify_all();
  d.changed.wait(lock, [&d] {
    const std::int64_t now = d.clock();
    const std::int64_t changeNow = changeClockNs();
    const bool waiting = std::any_of(d.queue.begin(), d.queue.end(), [now, changeNow](const Job& job) {
      return !job.backedOff || Impl::due(job, now, changeNow);
    });
    return (!waiting && !d.notices.removalsWaiting() && d.busy == 0) || d.stopping.load();
  });
}

}  // namespace korvanta::intake
