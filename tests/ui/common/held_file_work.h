#pragma once
// The export's work on the file system run beside the window on threads of the test's own,
// each job held back until let go (in the order begun), counting the jobs begun and done.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "ui/common/beside_window.h"

namespace korvanta::ui::testing {

struct HeldFileWork {
  std::mutex mutex;
  std::condition_variable opened;
  int allowed = 0;  // jobs let go so far
  std::atomic<int> begun{0};
  std::atomic<int> done{0};

  HeldFileWork() = default;
  HeldFileWork(const HeldFileWork&) = delete;
  HeldFileWork& operator=(const HeldFileWork&) = delete;
  // Every job is let go and ended before this goes.
  ~HeldFileWork() {
    letGo(1 << 20);
    while (done < begun) std::this_thread::yield();
  }

  // Lets the next `jobs` jobs run.
  void letGo(int jobs = 1) {
    {
      const std::lock_guard lock(mutex);
      allowed += jobs;
    }
    opened.notify_all();
  }
  BesideRunner runner() {
    return [this](std::function<void()> job) {
      const int index = begun++;
      std::thread([this, index, job = std::move(job)] {
        {
          std::unique_lock lock(mutex);
          opened.wait(lock, [this, index] { return index < allowed; });
        }
        job();
        ++done;
      }).detach();
    };
  }
};

}  // namespace korvanta::ui::testing
