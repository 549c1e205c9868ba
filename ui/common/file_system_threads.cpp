#include "ui/common/file_system_threads.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <utility>

namespace korvanta::ui {

namespace {

// The two pools, for as long as the application lives.
class FileSystemThreads : public QObject {
 public:
  static FileSystemThreads* instance() {
    static QPointer<FileSystemThreads> threads;
    if (!threads) threads = new FileSystemThreads(QCoreApplication::instance());
    return threads;
  }
  QThreadPool& pool(FileSystemWait kind) { return kind == FileSystemWait::Lookup ? lookups_ : listings_; }

 private:
  explicit FileSystemThreads(QObject* parent) : QObject(parent) {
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
