#pragma once
// Whom the store tells that a folder has been judged: the listeners, called on a worker
// thread (or the thread of the caller whose judgement it is) with the folder's key, each
// under a lock of its own (never the store's), so that a listener may ask the store again.
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

#include "core/names/folder_judgement.h"

namespace korvanta::names::store {

class Listeners {
 public:
  int add(FolderListener listener);
  // No call of that listener follows. Returns only once no call of it is running, but when
  // called from within a listener's call: then it waits for no call, the calls running on
  // other threads ending on their own. Two threads calling one listener that removes itself
  // would otherwise each wait for the other's call, for good.
  void remove(int id);
  // Calls every listener with the folder's key, one after the other.
  void tell(const std::string& key);

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  std::map<int, FolderListener> listeners_;
  int next_ = 1;
  std::map<int, int> calling_;  // the calls of each listener running now
};

}  // namespace korvanta::names::store
