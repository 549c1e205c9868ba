// The threads that wait on the file system beside the window: each kind has room for
// kFileSystemThreadsEach jobs held at once, and that many held of one kind (lookups or
// listings on a mount that never answers) leave the other kind and the application's
// global pool, which the toolkit paints with, their threads.
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "tests/ui/common/hung_share.h"
#include "ui/common/file_system_threads.h"

using korvanta::ui::FileSystemWait;
using korvanta::ui::kFileSystemThreadsEach;
using korvanta::ui::runBesideWindow;
using korvanta::ui::waitForFileSystemThreads;
using korvanta::ui::testing::HungShare;

namespace {

// Holds every job that waits on it until it is opened, counting them.
struct Gate {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  std::atomic<int> entered{0};

  void pass() {
    ++entered;
    std::unique_lock<std::mutex> lock(mutex);
    opened.wait(lock, [this] { return open; });
  }
  void release() {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      open = true;
    }
    opened.notify_all();
  }
};

}  // namespace

class FileSystemThreadsTest : public QObject {
  Q_OBJECT

 private slots:
  void jobsHeldOfOneKindLeaveTheOthersTheirThreads_data() {
    QTest::addColumn<FileSystemWait>("held");
    QTest::addColumn<FileSystemWait>("other");
    QTest::newRow("lookups held") << FileSystemWait::Lookup << FileSystemWait::Listing;
    QTest::newRow("listings held") << FileSystemWait::Listing << FileSystemWait::Lookup;
  }
  void jobsHeldOfOneKindLeaveTheOthersTheirThreads() {
    QFETCH(FileSystemWait, held);
    QFETCH(FileSystemWait, other);
    // Made before the guard, which waits for every job that may still set them.
    std::atomic<bool> ran{false};
    std::atomic<bool> painted{false};
    Gate gate;
    const auto opened = qScopeGuard([&gate] {
      gate.release();
      waitForFileSystemThreads();
      QThreadPool::globalInstance()->waitForDone();
    });
    for (int k = 0; k < kFileSystemThreadsEach; ++k) runBesideWindow(held, [&gate] { gate.pass(); });
    // All of them held at once.
    QTRY_COMPARE(gate.entered.load(), kFileSystemThreadsEach);
    runBesideWindow(other, [&ran] { ran = true; });
    QTRY_VERIFY(ran.load());
    QThreadPool::globalInstance()->start([&painted] { painted = true; });
    QTRY_VERIFY(painted.load());
  }

  // Lookups on a share that has stopped, more than a pool has room for (presses each left
  // by Esc), never hold a lookup on a local path: that one still answers at once. Presses
  // on the same path take one thread between them, each waiting on the one before it, and
  // all run once the share answers.
  void lookupsHeldOnAShareLeaveLocalLookupsTheirThreads_data() {
    QTest::addColumn<bool>("samePath");
    QTest::newRow("the same path") << true;
    QTest::newRow("a path each") << false;
  }
  void lookupsHeldOnAShareLeaveLocalLookupsTheirThreads() {
    QFETCH(bool, samePath);
    constexpr int kPresses = kFileSystemThreadsEach + 6;
    std::atomic<int> ran{0};
    std::atomic<bool> localRan{false};
    HungShare share("/hung-share");
    const auto opened = qScopeGuard([&share] {
      share.open();
      waitForFileSystemThreads();
    });
    for (int k = 0; k < kPresses; ++k) {
      const std::string path = "/hung-share/logs/" + std::string(samePath ? "a" : std::to_string(k)) + ".log";
      runBesideWindow(FileSystemWait::Lookup, path, [&share, &ran, path] {
        (void)share.kindOf(path);
        ++ran;
      });
    }
    // Held at once: one for the one path, or as many as the room holds.
    QTRY_COMPARE(share.entered.load(), samePath ? 1 : kFileSystemThreadsEach);
    runBesideWindow(FileSystemWait::Lookup, "/tmp/local.log", [&localRan] { localRan = true; });
    QTRY_VERIFY(localRan.load());
    QCOMPARE(ran.load(), 0);
    share.open();
    QTRY_COMPARE(ran.load(), kPresses);
    waitForFileSystemThreads();
    QCOMPARE(share.beside.load(), kPresses);
    QCOMPARE(share.onWindowThread.load(), 0);
  }
};

QTEST_GUILESS_MAIN(FileSystemThreadsTest)
#include "test_file_system_threads.moc"
