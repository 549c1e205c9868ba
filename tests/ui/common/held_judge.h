#pragma once
// A folder judge for the boxes that wait beside the window: judges as the store would, each
// judgement held back until let go, counting those begun and those done.
#include <atomic>
#include <condition_variable>
#include <mutex>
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

  void letGo() {
    {
      const std::lock_guard lock(mutex);
      open = true;
    }
    opened.notify_all();
  }
  // The judge; this must outlive every judgement begun (let go and wait for `done`).
  FolderJudge judge() {
    return [this](const std::string& folder) {
      ++begun;
      {
        std::unique_lock lock(mutex);
        opened.wait(lock, [this] { return open; });
      }
      auto judged = names::FolderNames::shared().of(folder, names::FolderNames::Wait::Yes);
      ++done;
      return judged;
    };
  }
};

}  // namespace korvanta::ui::testing
