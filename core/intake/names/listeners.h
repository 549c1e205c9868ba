#pragma once
// Whom the store tells that a folder has been judged: the listeners, called on a worker
// thread with the folder's key, each under a lock of its own (never the store's), so that
// a listener may ask the store again.
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "core/intake/folder_names.h"

namespace korvanta::intake::names {

class Listeners {
 public:
  int add(FolderNames::Listener listener);
  // Returns only once no call of that listener is running (but one that removes itself,
  // on the thread calling it), and none follows.
  void remove(int id);
  // Calls every listener with the folder's key, one after the other.
  void tell(const std::string& key);

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  std::map<int, FolderNames::Listener> listeners_;
  int next_ = 1;
  std::multiset<int> calling_;
};

}  // namespace korvanta::intake::names
