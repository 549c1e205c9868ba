#include "core/intake/names/listeners.h"

#include <utility>
#include <vector>

namespace korvanta::intake::names {

namespace {
// The listener a thread is calling (of which listeners): a listener that removes itself
// while called does not wait for itself.
thread_local const Listeners* callingFrom = nullptr;
thread_local int calledHere = 0;
}  // namespace

int Listeners::add(FolderNames::Listener listener) {
  std::lock_guard lock(mutex_);
  const int id = next_++;
  listeners_.emplace(id, std::move(listener));
  return id;
}

void Listeners::remove(int id) {
  std::unique_lock lock(mutex_);
  listeners_.erase(id);
  // A listener that removes itself while called does not wait for its own call.
  const std::size_t own = callingFrom == this && calledHere == id ? 1 : 0;
  done_.wait(lock, [this, id, own] { return calling_.count(id) <= own; });
}

void Listeners::tell(const std::string& key) {
  std::unique_lock lock(mutex_);
  std::vector<int> ids;
  for (const auto& [id, listener] : listeners_) ids.push_back(id);
  for (const int id : ids) {
    const auto it = listeners_.find(id);
    if (it == listeners_.end()) continue;
    FolderNames::Listener listener = it->second;
    calling_.insert(id);
    callingFrom = this;
    calledHere = id;
    lock.unlock();
    listener(key);
    lock.lock();
    callingFrom = nullptr;
    calledHere = 0;
    calling_.erase(calling_.find(id));
    done_.notify_all();
  }
}

}  // namespace korvanta::intake::names
