#include "core/names/store/keeping.h"

#include <utility>

namespace korvanta::names::store {

namespace {
// What a kept judgement holds beside its own bytes, as the byte limit counts it: its key
// twice (the map's and the list's) and their nodes.
constexpr std::size_t kKeptNodeBytes = 128;
}  // namespace

Kept* Keeping::find(const std::string& key) {
  const auto it = kept_.find(key);
  return it == kept_.end() ? nullptr : &it->second;
}

void Keeping::used(Kept& k) { recent_.splice(recent_.begin(), recent_, k.recent); }

void Keeping::keep(const std::string& key, std::shared_ptr<const Judgement> j, Watch& watch, bool* news) {
  std::int64_t unsureWaitNs = kShortestUnsureWaitNs;
  if (const auto it = kept_.find(key); it != kept_.end()) {
    if (news && !*news) *news = !it->second.judgement->sameAs(*j);
    if (it->second.judgement->stamp() == j->stamp()) unsureWaitNs = it->second.unsureWaitNs;
    bytes_ -= it->second.weight;
    unwatch_(it->second.watch);
    recent_.erase(it->second.recent);
    kept_.erase(it);
  } else if (news) {
    *news = true;
  }
  if (j->stamp().known) {
    recent_.push_front(key);
    const std::size_t weight = j->weight() + 2 * key.capacity() + kKeptNodeBytes;
    kept_.emplace(key, Kept{std::move(j), recent_.begin(), weight, watch, unsureWaitNs});
    watch = Watch{};
    bytes_ += weight;
    trim();
  } else {
    unwatch_(watch);
  }
}

void Keeping::showPath(std::uint64_t call, const std::unordered_set<std::string>& folders) {
  shownCall_ = call;
  shownFolders_ = folders;
  // A folder no longer shown may be pushed out now.
  trim();
}

void Keeping::shownBy(std::uint64_t call, const std::string& key) {
  if (call > shownCall_) {
    shownCall_ = call;
    shownFolders_.clear();
  }
  if (call == shownCall_) shownFolders_.insert(key);
}

// One a caller holds stays (it would free nothing), and so do the folders of the path being
// shown, so that none of them pushes out another: a folder larger than the bound is held
// only while it is shown or held.
void Keeping::trim() {
  for (auto it = recent_.end(); bytes_ > limitBytes_ && it != recent_.begin();) {
    --it;
    const auto k = kept_.find(*it);
    if (k->second.judgement.use_count() > 1 || shownFolders_.contains(*it)) continue;
    bytes_ -= k->second.weight;
    unwatch_(k->second.watch);
    kept_.erase(k);
    it = recent_.erase(it);
  }
}

}  // namespace korvanta::names::store
