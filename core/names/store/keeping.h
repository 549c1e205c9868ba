#pragma once
// The kept judgements: the latest judgement of each folder judged, with the use of its
// watch, found by the folder's key; the least recently used pushed out once they hold more
// than the limit's bytes, but never one a caller still holds nor one of the path being
// shown, so that a path's folders never push out each other.
//
// Every member is called under the store's lock (FolderNames::Impl); none blocks. A watch
// given up goes to `unwatch`, which leaves its removal to a worker.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/names/store/judgement.h"
#include "core/names/store/notices.h"

namespace korvanta::names::store {

// An unsure judgement is made again once the grain of its change has passed, but at most
// this long after it is found unsure, where the folder's change time lies ahead of the
// clock (a server's clock ahead, this machine's set back): a change time tells nothing of
// when this machine's clock will pass it, so no job waits on it for long. Where the
// judgement made again is unsure with the same stamps, the next waits twice as long, up to
// the longest wait: a folder whose change time lies an hour ahead is read again at most
// once a minute while it is shown, not every two seconds (none of these readings answers a
// caller that does not wait: each is unsure in turn). A change of its stamps starts again
// from the shortest wait.
inline constexpr std::int64_t kShortestUnsureWaitNs = 2'000'000'000;
inline constexpr std::int64_t kLongestUnsureWaitNs = 64'000'000'000;

struct Kept {
  std::shared_ptr<const Judgement> judgement;
  std::list<std::string>::iterator recent;
  std::size_t weight = 0;
  Watch watch;
  // How long the next reading of the folder found unsure waits at most: carried to the
  // judgement that replaces this one while the folder's stamps stay the same.
  std::int64_t unsureWaitNs = kShortestUnsureWaitNs;
};

class Keeping {
 public:
  using Unwatch = std::function<void(Watch&)>;
  Keeping(std::size_t limitBytes, Unwatch unwatch) : limitBytes_(limitBytes), unwatch_(std::move(unwatch)) {}

  // The folder's kept judgement, or null.
  Kept* find(const std::string& key);
  // The kept judgement is the most recently used.
  void used(Kept& k);
  // Keeps `j` as the folder's judgement, with the use of `watch` (taken over, where kept),
  // in place of the one kept. `news`, where given and false, is set where the judgement
  // differs from the one it replaces, or replaces none.
  void keep(const std::string& key, std::shared_ptr<const Judgement> j, Watch& watch, bool* news);
  // The bytes the kept judgements hold, as the limit counts them.
  std::size_t bytes() const { return bytes_; }

  // The call a budget is of, for a budget not yet given one.
  std::uint64_t nextCall() { return ++lastCall_; }
  // The folders of the path being shown from now on: `folders`, all of them at once.
  void showPath(std::uint64_t call, const std::unordered_set<std::string>& folders);
  // A folder asked with the budget of `call`: one of the path being shown where that call
  // is the latest.
  void shownBy(std::uint64_t call, const std::string& key);
  // The folders of the path being shown.
  const std::unordered_set<std::string>& shown() const { return shownFolders_; }

 private:
  // Pushes the least recently used judgements out until the kept ones hold no more than the
  // limit's bytes.
  void trim();

  const std::size_t limitBytes_;
  const Unwatch unwatch_;
  std::list<std::string> recent_;  // most recently used first
  std::unordered_map<std::string, Kept> kept_;
  std::size_t bytes_ = 0;
  // The folders of the path being shown: those asked with the latest call's budget.
  std::uint64_t lastCall_ = 0;
  std::uint64_t shownCall_ = 0;
  std::unordered_set<std::string> shownFolders_;
};

}  // namespace korvanta::names::store
