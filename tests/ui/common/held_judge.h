#pragma once
// A folder judge for the boxes that wait beside the window: judges as the store would, each
// judgement held back until let go, counting those begun and those done, and noting each
// folder asked for and whether any was judged on the window's thread.
#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>

#include "core/names/folder_names.h"
#include "ui/common/judged_paths.h"

namespace korvanta::ui::testing {

struct HeldJudge {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  std::atomic<int> begun{0};
  std::atomic<int> done{0};
  std::atomic<bool> judgedOnWindowThread{false};
  std::multiset<std::string> folders;  // guarded by `mutex`

  void letGo() {
    {
      const std::lock_guard lock(mutex);
      open = true;
    }
    opened.notify_all();
  }
  // How many judgements of the folder (its bytes) were begun.
  int begunOf(const std::string& folder) {
    const std::lock_guard lock(mutex);
    return static_cast<int>(folders.count(folder));
  }
  // The judge; this must outlive every judgement begun (let go and wait for `done`).
  FolderJudge judge() {
    return [this](const std::string& folder) {
      if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        judgedOnWindowThread = true;
      ++begun;
      {
        std::unique_lock lock(mutex);
        folders.insert(folder);
        opened.wait(lock, [this] { return open; });
      }
      auto judged = names::FolderNames::shared().of(folder, names::FolderNames::Wait::Yes);
      ++done;
      return judged;
    };
  }
};

}  // namespace korvanta::ui::testing
