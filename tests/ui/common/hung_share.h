#pragma once
// A share that has stopped answering, stood in the window's file calls' place: every path
// under `root` may wait, and each call on one waits until the share answers (its lookups
// and its reads of files each from their own moment, or both at once); calls
// on other paths are the file system's own. Every call is counted by the thread that
// made it (the window's, or one beside it) and by whether it fell on the share. Installed
// for as long as it lives.
#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>

#include "core/intake/regular_file.h"
#include "ui/common/window_file_calls.h"

namespace korvanta::ui::testing {

struct HungShare final : FileCalls {
  explicit HungShare(std::string rootBytes) : root(std::move(rootBytes)) { setFileCallsForTests(this); }
  ~HungShare() override {
    open();
    setFileCallsForTests(nullptr);
  }
  HungShare(const HungShare&) = delete;
  HungShare& operator=(const HungShare&) = delete;

  const std::string root;
  // Calls on the share made on the window's thread, and made beside it.
  std::atomic<int> onWindowThread{0};
  std::atomic<int> beside{0};
  std::atomic<int> entered{0};     // calls on the share that were held
  std::atomic<int> readsAhead{0};  // files on the share read ahead (beside the window)

  // The share answers lookups (what a path names, its identity) from now on.
  void openLookups() { answer(lookupsOpen_); }
  // The share answers every call from now on.
  void open() {
    answer(lookupsOpen_);
    answer(readsOpen_);
  }

  bool onShare(std::string_view path) const {
    return path.substr(0, root.size()) == root && (path.size() == root.size() || path[root.size()] == '/');
  }
  bool mayWait(std::string_view path) override { return onShare(path); }
  intake::PathKind kindOf(std::string_view path) override {
    call(path, Call::Lookup);
    return real().kindOf(path);
  }
  std::optional<app::FileIdentity> identityOf(std::string_view path) override {
    call(path, Call::Lookup);
    return real().identityOf(path);
  }
  bool isFolder(std::string_view path) override {
    call(path, Call::Lookup);
    return real().isFolder(path);
  }
  intake::RegularFile open(std::string_view path) override {
    call(path, Call::Read);
    return real().open(path);
  }
  intake::RegularFile readAhead(std::string_view path, std::size_t maxBytes) override {
    if (onShare(path)) ++readsAhead;
    call(path, Call::Read);
    return real().readAhead(path, maxBytes);
  }
  int removeAbandonedExports(std::string_view folder) override {
    call(folder, Call::Lookup);
    return real().removeAbandonedExports(folder);
  }

 private:
  enum class Call { Lookup, Read };
  static FileCalls& real() { return fileSystemCalls(); }
  void call(std::string_view path, Call kind) {
    if (!onShare(path)) return;
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
      ++onWindowThread;
    } else {
      ++beside;
    }
    const bool& open = kind == Call::Lookup ? lookupsOpen_ : readsOpen_;
    std::unique_lock<std::mutex> lock(mutex_);
    if (open) return;
    ++entered;
    opened_.wait(lock, [&open] { return open; });
  }
  void answer(bool& open) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      open = true;
    }
    opened_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable opened_;
  bool lookupsOpen_ = false;
  bool readsOpen_ = false;
};

}  // namespace korvanta::ui::testing
