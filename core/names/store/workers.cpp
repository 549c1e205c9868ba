/*
 * Runs two pools of background threads that share no state. Workers keeps a job queue under the
 * store's mutex: enqueue adds a job and starts a thread when none waits idle, and each worker
 * takes pending watch removals first, then the first due job, otherwise waits on `changed_` until
 * the nearest job's time or a notify, running `run_` with the lock let go. ShareReadings guards a
 * map of folders with its own mutex: ask marks a folder asked and queues a reading, and detached
 * threads read due folders without the lock. They then store each judgement, queue the folder
 * again while it is asked for or shown, trim the map and tell listeners of changed readings.
 */
#include "core/names/store/workers.h"

#include <sys/inotify.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/names/store/keeping.h"
#include "core/names/store/stamps.h"

namespace korvanta::names::store {

namespace {
// The workers the calling thread is one of: a worker never waits for another.
thread_local const Workers* workingFor = nullptr;
// The share readings whose listeners the calling thread is telling.
thread_local const ShareReadings* tellingFor = nullptr;
}  // namespace

// Returns only once each worker has seen `stopping_` true, which it checks each time it wakes
// under the lock.
void Workers::join() {
  for (std::thread& t : threads_) t.join();
}

bool Workers::onWorker() const { return workingFor == this; }

void Workers::startIfNone() {
  // A `most_` of 0 still allows one worker; threads are only ever added to `threads_`, so this
  // counts every thread started.
  if (idle_ == 0 && threads_.size() < std::max<std::size_t>(most_, 1) && !stopping_.load())
    threads_.emplace_back([this] { work(); });
}

void Workers::enqueue(Job job) {
  // Jobs keep their order: takeJob takes the first due one, so of several due jobs the oldest runs
  // first.
  queue_.push_back(std::move(job));
  startIfNone();
  changed_.notify_all();
}

bool Workers::due(const Job& job, std::int64_t now, std::int64_t changeNow) {
  // Either clock suffices; the defaults INT64_MIN and INT64_MAX make a job due at once by its wait
  // and never by the change clock. Example: notBeforeNs 5000 with now 4000 is not yet due, but
  // dueNs 3000 with changeNow 3500 is.
  return job.notBeforeNs <= now || job.dueNs <= changeNow;
}

void Workers::bringForward(const std::string& key) {
  const std::int64_t now = clock_();
  for (Job& job : queue_)
    if (job.key == key && !due(job, now, changeClockNs())) {
      // Clearing `backedOff` as well makes settled() wait for this job again.
      job.notBeforeNs = now;
      job.backedOff = false;
      changed_.notify_all();
    }
}

bool Workers::settled() const {
  const std::int64_t now = clock_();
  const std::int64_t changeNow = changeClockNs();
  const bool waiting = std::any_of(queue_.begin(), queue_.end(), [now, changeNow](const Job& job) {
    // A job holds settled() back unless it is backed off and its time has not come.
    return !job.backedOff || due(job, now, changeNow);
  });
  return !waiting && !notices_.removalsWaiting() && busy_ == 0;
}

bool Workers::takeJob(Job& job, std::int64_t& wakeInNs) {
  const std::int64_t now = clock_();
  const std::int64_t changeNow = changeClockNs();
  // INT64_MAX left here tells work() no job is waiting, so it waits without a timeout.
  wakeInNs = INT64_MAX;
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (due(*it, now, changeNow)) {
      job = std::move(*it);
      queue_.erase(it);
      return true;
    }
    // Each of the two times is measured on its own clock; the nearer wins, so 10 ms left on the
    // store clock and 4 ms on the change clock give 4 ms.
    wakeInNs = std::min({wakeInNs, saturatingSub(it->notBeforeNs, now), saturatingSub(it->dueNs, changeNow)});
  }
  return false;
}

void Workers::work() {
  // Lets onWorker() answer true on this thread.
  workingFor = this;
  for (;;) {
    Job job;
    bool hasJob = false;
    std::vector<int> removing;
    {
      std::unique_lock lock(mutex_);
      for (;;) {
        // Checked first on every wake, so a stopping store ends its workers even with jobs still
        // queued.
        if (stopping_.load()) return;
        if (notices_.removalsWaiting()) {
          removing = notices_.takeRemovals();
          break;
        }
        std::int64_t wakeInNs = 0;
        if (takeJob(job, wakeInNs)) {
          hasJob = true;
          break;
        }
        // `idle_` keeps startIfNone from adding a thread while this one can be woken. The wait is
        // clamped to at most kLongestUnsureWaitNs, because dueNs is on the change clock rather
        // than the clock wait_for measures. The added millisecond wakes the worker just after the
        // nearest time, not just before it.
        ++idle_;
        if (wakeInNs == INT64_MAX)
          changed_.wait(lock);
        else
          changed_.wait_for(
              lock, std::chrono::nanoseconds(std::clamp<std::int64_t>(wakeInNs, 0, kLongestUnsureWaitNs) +
                                             1'000'000));
        --idle_;
      }
      // Raised before the lock is let go, so settled() still counts the job or removals now out of
      // the queue.
      ++busy_;
    }
    // Removals run without the store's lock.
    for (const int wd : removing) ::inotify_rm_watch(notices_.descriptor(), wd);
    // A pass that only removed watches has no job and skips `run_`.
    if (hasJob) run_(job);
    std::lock_guard lock(mutex_);
    --busy_;
    // Wakes idle workers and any thread waiting for settled().
    changed_.notify_all();
  }
}

// At least one reading thread is allowed even for a `most` of 0.
ShareReadings::ShareReadings(std::shared_ptr<FolderSystem> system, std::size_t most, std::size_t keptBytes,
                             Clock clock, Tell tell)
    : most_(std::max<std::size_t>(most, 1)),
      keptBytes_(keptBytes),
      clock_(std::move(clock)),
      tell_(std::move(tell)),
      // No watch: the kernel sees no change a share's server makes.
      reader_(
          std::move(system), false, [](const std::string&, int, bool) { return Watch{}; }, stopping_) {}

// The first ask creates the folder's entry. Its first reading is due at once; a later one is due
// kAgainNs after the last began, so a reading begun at 10 s and asked for at 11 s is next due at
// 12 s. While a reading is under way nothing is queued here; `asked` makes work() queue the next
// when it ends.
std::shared_ptr<const FolderJudgement> ShareReadings::ask(const std::string& key, std::uint64_t call) {
  std::lock_guard lock(mutex_);
  Folder& f = folders_[key];
  f.lastAskedNs = clock_();
  f.asked = true;
  if (call != 0) {
    f.call = call;
    shownCall_ = std::max(shownCall_, call);
  }
  if (!f.reading && !f.queued && !stopping_.load())
    queue(f, f.read ? saturatingAdd(f.beganNs, kAgainNs) : f.lastAskedNs);
  else if (f.queued) {
    // Its time may have come by the store's clock, which a thread waiting for it does not see.
    startIfNone();
    changed_.notify_all();
  }
  // The judgement is taken before trim, although trim spares `key` anyway.
  std::shared_ptr<const FolderJudgement> last = f.last;
  trim(key);
  return last;
}

void ShareReadings::show(std::uint64_t call) {
  std::lock_guard lock(mutex_);
  shownCall_ = std::max(shownCall_, call);
}

void ShareReadings::stop() {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  changed_.notify_all();
  // A listener calling stop() from inside tell_ is itself counted in `telling_`, so the wait
  // leaves it out rather than wait on itself. Readings under way are never waited for.
  const std::size_t own = tellingFor == this ? 1 : 0;
  changed_.wait(lock, [this, own] { return telling_ == own; });
}

void ShareReadings::queue(Folder& f, std::int64_t dueNs) {
  f.queued = true;
  f.dueNs = dueNs;
  startIfNone();
  changed_.notify_all();
}

void ShareReadings::startIfNone() {
  // `threads_` counts live threads only; work() lowers it as it ends.
  if (idle_ > 0 || threads_ >= most_ || stopping_.load()) return;
  ++threads_;
  // The thread holds a shared_ptr to this object, so the object outlives every reading; this
  // object must be owned by a shared_ptr.
  std::thread([self = shared_from_this()] { self->work(); }).detach();
}

void ShareReadings::trim(const std::string& keep) {
  // Each pass drops the least recently asked folder that is neither `keep`, being read nor queued.
  // Once none is left the bounds may stay exceeded.
  while (folders_.size() > kMostFolders || bytes_ > keptBytes_) {
    auto oldest = folders_.end();
    for (auto it = folders_.begin(); it != folders_.end(); ++it)
      if (it->first != keep && !it->second.reading && !it->second.queued &&
          (oldest == folders_.end() || it->second.lastAskedNs < oldest->second.lastAskedNs))
        oldest = it;
    if (oldest == folders_.end()) return;
    // `bytes_` is kept as the sum of the weights of the kept judgements.
    if (oldest->second.last) bytes_ -= oldest->second.last->weight();
    folders_.erase(oldest);
  }
}

std::shared_ptr<const Judgement> ShareReadings::read(const std::string& key) {
  Reading r = reader_.begin(key, FolderStamp{}, false);
  // The folder is read on only where begin opened a directory.
  if (r.dir) reader_.readOn(r, SIZE_MAX, SIZE_MAX);
  Reader::close(r);
  // A reading cut short, or failed on its way, claims nothing: its names show raw.
  if (!r.cut && !r.failed && !r.judgement->judge(stopping_)) r.cut = true;
  // A cut reading, or a failed one that still claims a listing, is replaced by an Unlistable
  // judgement that keeps its stamp, start time and change-time flag.
  if (r.cut || (r.failed && r.judgement->listing() == FolderJudgement::Listing::Listed))
    r.judgement = std::make_unique<Judgement>(FolderJudgement::Listing::Unlistable, r.judgement->stamp(),
                                              r.judgement->beganNs(), r.judgement->changeTimeKept());
  return std::shared_ptr<const Judgement>(std::move(r.judgement));
}

void ShareReadings::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopping_.load()) break;
    const std::int64_t now = clock_();
    auto due = folders_.end();
    std::int64_t wakeInNs = INT64_MAX;
    for (auto it = folders_.begin(); it != folders_.end(); ++it) {
      if (!it->second.queued) continue;
      // The first due folder in map order is taken; others wait for the next pass.
      if (it->second.dueNs <= now) {
        due = it;
        break;
      }
      wakeInNs = std::min(wakeInNs, saturatingSub(it->second.dueNs, now));
    }
    if (due == folders_.end()) {
      ++idle_;
      if (wakeInNs == INT64_MAX)
        changed_.wait(lock);
      else
        changed_.wait_for(lock, std::chrono::nanoseconds(std::min(wakeInNs, kAgainNs) + 1'000'000));
      --idle_;
      continue;
    }
    const std::string key = due->first;
    Folder& f = due->second;
    // Clearing `asked` here means only asks made during this reading bring about the next one.
    f.queued = false;
    f.reading = true;
    f.read = true;
    f.asked = false;
    f.beganNs = now;
    ++begun_;
    // Another folder's reading waits for no thread this one may hold.
    if (std::any_of(folders_.begin(), folders_.end(), [](const auto& e) { return e.second.queued; }))
      startIfNone();
    lock.unlock();
    std::shared_ptr<const Judgement> j = read(key);
    lock.lock();
    // A folder being read is never pushed out.
    Folder& done = folders_.at(key);
    done.reading = false;
    // On stop the new judgement is dropped and no listener is told.
    if (stopping_.load()) break;
    const bool news = !done.last || !done.last->sameAs(*j);
    if (done.last) bytes_ -= done.last->weight();
    bytes_ += j->weight();
    done.last = std::move(j);
    // The next reading is due kAgainNs after this one began: one begun at 10 s that took 3 s is
    // due at 12 s, already past, so it starts at once.
    if (done.asked || (done.call != 0 && done.call == shownCall_))
      queue(done, saturatingAdd(done.beganNs, kAgainNs));
    trim(key);
    if (!news) continue;
    // `telling_` and `tellingFor` let stop() wait for listeners, leaving out a listener that calls
    // it.
    ++telling_;
    lock.unlock();
    tellingFor = this;
    tell_(key);
    tellingFor = nullptr;
    lock.lock();
    --telling_;
    changed_.notify_all();
  }
  // Reached with the lock held from either break.
  --threads_;
  changed_.notify_all();
}

}  // namespace korvanta::names::store
