#pragma once
// The workers that read and judge a folder beside the callers: the queue of folders to
// read, the readings under way (pending), and a few threads that take them on, so that
// one costly folder holds back no other.
//
// Every member is called under the store's lock (`mutex`, FolderNames::Impl), which the
// workers wait on with `changed` and let go of while they read; a worker removes the
// watches given up (a call that walks a folder's cached names) without it.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/intake/folder_names.h"
#include "core/intake/names/notices.h"

namespace korvanta::intake::names {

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

// A folder queued for a worker or being read by one.
struct Pending {
  bool answeredNull = false;  // a caller was answered null meanwhile: the listeners hear of it
  bool begun = false;         // its reading has begun: `stamp` is what that reading found
  FolderStamp stamp;
};

class Workers {
 public:
  using Run = std::function<void(Job&)>;
  using Clock = std::function<std::int64_t()>;
  // At most `most` workers (one at least), each running `run` for a job without the lock;
  // `clock` is what a job's time is set and kept by.
  Workers(std::mutex& mutex, std::condition_variable& changed, const std::atomic<bool>& stopping,
          Notices& notices, std::size_t most, Clock clock, Run run)
      : mutex_(mutex),
        changed_(changed),
        stopping_(stopping),
        notices_(notices),
        most_(most),
        clock_(std::move(clock)),
        run_(std::move(run)) {}
  // Once the store stops: waits for every worker to end.
  void join();

  // The store's clock now.
  std::int64_t now() const { return clock_(); }
  // Hands a job to the workers, starting one where none is free.
  void enqueue(Job job);
  // Starts a worker where none is free.
  void startIfNone();
  // Makes the folder's job that waits for its time due now.
  void bringForward(const std::string& key);
  // Whether the workers have nothing left to judge, but a job backed off whose time has
  // not come, and no watch to remove.
  bool settled() const;
  // Whether the calling thread is one of these workers.
  bool onWorker() const;

  // The folders queued or being read, by their key.
  std::unordered_map<std::string, Pending> pending;

 private:
  // Whether the job's time has come, by the store's clock `now` and the change clock's
  // `changeNow`.
  static bool due(const Job& job, std::int64_t now, std::int64_t changeNow);
  // The next job whose time has come; false where there is none yet, with `wakeInNs` how
  // long until the nearest comes.
  bool takeJob(Job& job, std::int64_t& wakeInNs);
  void work();

  std::mutex& mutex_;
  std::condition_variable& changed_;
  const std::atomic<bool>& stopping_;
  Notices& notices_;
  const std::size_t most_;
  const Clock clock_;
  const Run run_;
  std::deque<Job> queue_;
  std::size_t busy_ = 0;  // workers reading or judging
  std::size_t idle_ = 0;  // workers waiting for a job
  std::vector<std::thread> threads_;
};

}  // namespace korvanta::intake::names
