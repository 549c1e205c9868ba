/*
 * A pool of worker threads shares one job queue with the store, guarded by the store's mutex and
 * woken through its condition variable. Each worker marks itself in a thread-local, then loops
 * under the lock: it returns once stopping is set, takes any waiting watch removals first, else
 * takes the first due job, else sleeps until the nearest job's time. Watch removal and the job
 * itself run without the lock while busy_ counts the worker.
 */
#include "core/intake/names/workers.h"

#include <sys/inotify.h>

#include <algorithm>
#include <chrono>

#include "core/intake/names/keeping.h"
#include "core/intake/names/stamps.h"

namespace korvanta::intake::names {

namespace {
// The workers the calling thread is one of: a worker never waits for another.
thread_local const Workers* workingFor = nullptr;
}  // namespace

void Workers::join() {
  for (std::thread& t : threads_) t.join();
}

bool Workers::onWorker() const { return workingFor == this; }

// A thread starts only when no worker sits idle, and the cap is at least one: with most_ 0, one
// worker still starts.
void Workers::startIfNone() {
  if (idle_ == 0 && threads_.size() < std::max<std::size_t>(most_, 1) && !stopping_.load())
    threads_.emplace_back([this] { work(); });
}

void Workers::enqueue(Job job) {
  queue_.push_back(std::move(job));
  startIfNone();
  changed_.notify_all();
}

// Either clock can make a job due; a plain job's notBeforeNs of INT64_MIN makes it due at once.
bool Workers::due(const Job& job, std::int64_t now, std::int64_t changeNow) {
  return job.notBeforeNs <= now || job.dueNs <= changeNow;
}

void Workers::bringForward(const std::string& key) {
  const std::int64_t now = clock_();
  for (Job& job : queue_)
    if (job.key == key && !due(job, now, changeClockNs())) {
      job.notBeforeNs = now;
      // Clearing backedOff makes settled() wait for this job again.
      job.backedOff = false;
      changed_.notify_all();
    }
}

bool Workers::settled() const {
  const std::int64_t now = clock_();
  const std::int64_t changeNow = changeClockNs();
  const bool waiting = std::any_of(queue_.begin(), queue_.end(), [now, changeNow](const Job& job) {
    // A job not backed off keeps the workers unsettled even before its time comes.
    return !job.backedOff || due(job, now, changeNow);
  });
  return !waiting && !notices_.removalsWaiting() && busy_ == 0;
}

bool Workers::takeJob(Job& job, std::int64_t& wakeInNs) {
  const std::int64_t now = clock_();
  const std::int64_t changeNow = changeClockNs();
  wakeInNs = INT64_MAX;
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (due(*it, now, changeNow)) {
      job = std::move(*it);
      queue_.erase(it);
      return true;
    }
    wakeInNs = std::min({wakeInNs, saturatingSub(it->notBeforeNs, now), saturatingSub(it->dueNs, changeNow)});
  }
  return false;
}

void Workers::work() {
  workingFor = this;
  for (;;) {
    Job job;
    bool hasJob = false;
    std::vector<int> removing;
    {
      std::unique_lock lock(mutex_);
      for (;;) {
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
        ++idle_;
        if (wakeInNs == INT64_MAX)
          changed_.wait(lock);
        else
          changed_.wait_for(
              lock, std::chrono::nanoseconds(std::clamp<std::int64_t>(wakeInNs, 0, kLongestUnsureWaitNs) +
                                             1'000'000));
        --idle_;
      }
      // busy_ keeps settled() false while the lock is dropped for the removals and the job.
      ++busy_;
    }
    for (const int wd : removing) ::inotify_rm_watch(notices_.descriptor(), wd);
    if (hasJob) run_(job);
    std::lock_guard lock(mutex_);
    --busy_;
    changed_.notify_all();
  }
}

}  // namespace korvanta::intake::names
