#include "ui/common/file_system_threads.h"

#include <QThreadPool>

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "ui/common/window_file_calls.h"

namespace korvanta::ui {

namespace {

// The two pools, for as long as the program runs. They are never destroyed, so that the
// program's end waits for none of their threads: one held for good by a mount that never
// answers would hold the program after its window has gone.
class FileSystemThreads {
 public:
  static FileSystemThreads* instance() {
    static FileSystemThreads* const threads = new FileSystemThreads;
    return threads;
  }
  enum class Paths { Local, MayWait };
  QThreadPool& pool(FileSystemWait kind, Paths paths = Paths::Local) {
    return pools_[(kind == FileSystemWait::Lookup ? 0 : 2) + (paths == Paths::Local ? 0 : 1)];
  }
  // A job on a path that may wait: queued behind the one for the same path under way, or
  // started with a runner that takes the queued ones after it.
  void runWaiting(FileSystemWait kind, std::string path, std::function<void()> job) {
    Key key{kind, std::move(path)};
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      const auto [queue, first] = queued_.try_emplace(key);
      if (!first) {
        queue->second.push_back(std::move(job));
        return;
      }
    }
    pool(kind, Paths::MayWait).start([this, key = std::move(key), job = std::move(job)]() mutable {
      for (;;) {
        job();
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto queue = queued_.find(key);
        if (queue->second.empty()) {
          queued_.erase(queue);
          return;
        }
        job = std::move(queue->second.front());
        queue->second.pop_front();
      }
    });
  }
  void waitForDone() {
    for (QThreadPool& pool : pools_) pool.waitForDone();
  }

 private:
  FileSystemThreads() {
    for (QThreadPool& pool : pools_) pool.setMaxThreadCount(kFileSystemThreadsEach);
  }
  using Key = std::pair<FileSystemWait, std::string>;
  // Lookups and listings, each for local paths and for paths that may wait.
  QThreadPool pools_[4];
  std::mutex mutex_;
  std::map<Key, std::deque<std::function<void()>>> queued_;
};

}  // namespace

void runBesideWindow(FileSystemWait kind, std::function<void()> job) {
  FileSystemThreads::instance()->pool(kind).start(std::move(job));
}

void runBesideWindow(FileSystemWait kind, std::string_view path, std::function<void()> job) {
  if (!onWindowMayWait(path)) {
    runBesideWindow(kind, std::move(job));
    return;
  }
  FileSystemThreads::instance()->runWaiting(kind, std::string(path), std::move(job));
}

void waitForFileSystemThreads() { FileSystemThreads::instance()->waitForDone(); }

}  // namespace korvanta::ui
