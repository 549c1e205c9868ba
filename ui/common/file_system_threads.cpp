#include "ui/common/file_system_threads.h"

#include <QThreadPool>

#include <utility>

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
  QThreadPool& pool(FileSystemWait kind) { return kind == FileSystemWait::Lookup ? lookups_ : listings_; }

 private:
  FileSystemThreads() {
    lookups_.setMaxThreadCount(kFileSystemThreadsEach);
    listings_.setMaxThreadCount(kFileSystemThreadsEach);
  }
  QThreadPool lookups_;
  QThreadPool listings_;
};

}  // namespace

void runBesideWindow(FileSystemWait kind, std::function<void()> job) {
  FileSystemThreads::instance()->pool(kind).start(std::move(job));
}

void waitForFileSystemThreads() {
  FileSystemThreads* threads = FileSystemThreads::instance();
  threads->pool(FileSystemWait::Lookup).waitForDone();
  threads->pool(FileSystemWait::Listing).waitForDone();
}

}  // namespace korvanta::ui
