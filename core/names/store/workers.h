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
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/names/folder_judgement.h"
#include "core/names/store/judgement.h"
#include "core/names/store/notices.h"
#include "core/names/store/reading.h"

namespace korvanta::names::store {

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
  // Queued for a change notice of a folder of the path being shown, no caller asking: a
  // caller of a small folder brings it up to date itself rather than be told it is not judged.
  bool byNotice = false;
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

// The readings of folders on a file system whose calls may wait on a server or a daemon (a
// share: FolderSystem::mayWait), for the callers that do not wait. The kernel does not see
// such a file system's changes, so a folder there is as this machine last read it: each is
// read when first asked for, and again every 2 s (a reading that takes longer is followed by
// the next as it ends) while it is still asked for, or is of the path being shown. A caller
// is answered with the last reading's judgement (null before the first comes), which answers
// until the next comes.
//
// The readings run on threads of their own, never the workers' (a hung share holds none of
// them), a folder read by one reading at a time: a folder whose reading hangs holds its own
// thread only, and is not read again until that reading ends. At most `most` threads read at
// once, so that hung shares make no threads without end: past them, the readings wait. The
// threads last as long as a reading of theirs does, beyond the store: each holds this room
// (shared), never the store; its own lock guards it, never the store's.
class ShareReadings : public std::enable_shared_from_this<ShareReadings> {
 public:
  using Tell = std::function<void(const std::string& key)>;
  using Clock = std::function<std::int64_t()>;
  // How long after a reading began the next may begin.
  static constexpr std::int64_t kAgainNs = 2'000'000'000;
  // At most this many folders' readings are kept, and the bytes `keptBytes` (as the store
  // counts a judgement's): the least recently asked goes first.
  static constexpr std::size_t kMostFolders = 256;

  // `tell` hears each reading that differs from the one before (on a reading's thread);
  // `clock` is the store's steady clock.
  ShareReadings(std::shared_ptr<FolderSystem> system, std::size_t most, std::size_t keptBytes, Clock clock,
                Tell tell);

  // The folder's last reading's judgement, or null; a reading due where none runs. `call`:
  // the call of the shown path's budget that asks (0 for none).
  std::shared_ptr<const FolderJudgement> ask(const std::string& key, std::uint64_t call);
  // The shown path is that of `call` from now on.
  void show(std::uint64_t call);
  // No reading begins from now on, and every reading under way is cut short where it can
  // be; returns once no listener is being told (but on the thread telling), never waiting
  // for a reading.
  void stop();
  // How many readings were begun.
  std::uint64_t readsBegun() const { return begun_.load(); }

 private:
  struct Folder {
    std::shared_ptr<const Judgement> last;
    std::int64_t lastAskedNs = 0;
    std::int64_t beganNs = 0;
    std::int64_t dueNs = 0;
    std::uint64_t call = 0;
    bool read = false;     // a reading has begun
    bool reading = false;  // one is under way
    bool queued = false;   // one is due at `dueNs`
    bool asked = false;    // asked for since the last reading began
  };

  // Queues the folder's next reading (under the lock), a thread started where none is free.
  void queue(Folder& f, std::int64_t dueNs);
  // Starts a thread where none is free and the bound allows (under the lock).
  void startIfNone();
  // Pushes out the least recently asked readings past the bounds, but `keep`'s (under the lock).
  void trim(const std::string& keep);
  // The folder read and judged (no lock held).
  std::shared_ptr<const Judgement> read(const std::string& key);
  void work();

  const std::size_t most_;
  const std::size_t keptBytes_;
  const Clock clock_;
  const Tell tell_;
  std::atomic<bool> stopping_{false};
  std::atomic<std::uint64_t> begun_{0};
  Reader reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::unordered_map<std::string, Folder> folders_;
  std::size_t bytes_ = 0;
  std::uint64_t shownCall_ = 0;
  std::size_t threads_ = 0;
  std::size_t idle_ = 0;
  std::size_t telling_ = 0;
};

}  // namespace korvanta::names::store
