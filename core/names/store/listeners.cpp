#include "core/names/store/listeners.h"

#include <utility>
#include <vector>

namespace korvanta::names::store {

namespace {
// The listeners a thread is calling now: a listener's call that removes a listener waits for
// no call of it.
thread_local const Listeners* callingFrom = nullptr;
}  // namespace

int Listeners::add(FolderListener listener) {
  std::lock_guard lock(mutex_);
  const int id = next_++;
  listeners_.emplace(id, std::move(listener));
  return id;
}

void Listeners::remove(int id) {
  std::unique_lock lock(mutex_);
  listeners_.erase(id);
  if (callingFrom == this) return;
  done_.wait(lock, [this, id] { return !calling_.contains(id); });
}

void Listeners::tell(const std::string& key) {
  std::unique_lock lock(mutex_);
  std::vector<int> ids;
  for (const auto& [id, listener] : listeners_) ids.push_back(id);
  for (const int id : ids) {
    const auto it = listeners_.find(id);
    if (it == listeners_.end()) continue;
    FolderListener listener = it->second;
    ++calling_[id];
    const Listeners* outer = std::exchange(callingFrom, this);
    lock.unlock();
    listener(key);
    lock.lock();
    callingFrom = outer;
    if (--calling_[id] == 0) calling_.erase(id);
    done_.notify_all();
  }
}

}  // namespace korvanta::names::store
