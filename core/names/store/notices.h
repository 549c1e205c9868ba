#pragma once
// The kernel's change notices (inotify) for the folders the store keeps judgements of: which
// folders are watched and by how many uses, the count of the last notice each had, and the
// names the notices carried, which bring a kept judgement to its folder's new state.
//
// Every member is called under the store's lock; none blocks. Placing and removing a watch
// walk the folder's cached names, so the store makes those calls without the lock, between
// beginPlacing and placed, and after takeRemovals.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace korvanta::names::store {

// A change notice's watch a reading or a kept judgement uses: the watch's descriptor, and
// the notice count when the reading began (a notice counted since says the folder changed).
// `trusted` where every change of the folder is sure to send a notice (a local file
// system): no notice then says no change, even within the grain of the folder's times.
struct Watch {
  int wd = -1;
  std::uint64_t since = 0;
  bool trusted = false;
};

// A name a change notice carries: created or moved in (`added`), deleted or moved out, and
// the count of its notice.
struct NameChange {
  std::uint64_t count = 0;
  std::string name;
  bool added = false;
  bool folder = false;
};

class Notices {
 public:
  // The changes a watch is placed for.
  static const std::uint32_t kChanges;
  // At most this many folders are watched; the rest are judged by their stamps.
  static constexpr std::size_t kMostWatches = 4096;
  // At most this many names a watch's notices carried are kept for the judgements they
  // bring up to date; past it the folder is read again.
  static constexpr std::size_t kMostNameChanges = 256;

  Notices();
  ~Notices();
  Notices(const Notices&) = delete;
  Notices& operator=(const Notices&) = delete;

  // The inotify descriptor, -1 where there is none.
  int descriptor() const { return fd_; }

  // Takes in the notices that came (the read never blocks).
  void take();
  // Grows with every notice taken in and every watch placed: a scan of the kept watches for
  // notices is due only once it has grown.
  std::uint64_t counted() const { return count_; }

  // Whether another watch may be placed, and if so the token its placing is begun with
  // (beginPlacing); once the kernel gave `wd` (or -1), the watch as a use of it from now
  // on, or none where it cannot be used (placed).
  bool mayPlace() const;
  std::uint64_t beginPlacing();
  Watch placed(int wd, std::uint64_t token, bool trusted);

  // Gives up a use of the watch: true where it was the last, and the watch is to be
  // removed (takeRemovals hands it over).
  bool release(Watch& w);
  std::vector<int> takeRemovals();
  bool removalsWaiting() const { return !unwatched_.empty(); }

  // Whether a notice came for the watch since its use began (or it no longer stands).
  bool noticed(const Watch& w) const;
  // The same, where that notice came after the count `count` (counted): news since a look.
  bool noticedAfter(const Watch& w, std::uint64_t count) const;

  // The names the notices carried since the use `w` began, in their order, and a new use of
  // the same watch from now on: false (nothing taken) where only a reading can tell the
  // folder's new state (the watch fell, the queue overflowed, a notice told of the folder
  // itself or too many names came), or no name came.
  bool namesSince(const Watch& w, std::vector<NameChange>& changes, Watch& from);

 private:
  // A watched folder: how many readings and kept judgements use its watch, the count of the
  // last notice that came for it, whether the watch still stands, and the names its notices
  // carried since the count `wholeNotice`.
  struct Watched {
    std::size_t uses = 0;
    std::uint64_t lastNotice = 0;
    bool standing = true;
    std::deque<NameChange> names;
    std::uint64_t wholeNotice = 0;
  };

  int fd_;
  std::unordered_map<int, Watched> watched_;
  std::uint64_t count_ = 0;
  std::uint64_t overflow_ = 0;  // the kernel dropped notices: every watch may have missed one
  // Watches given up, for a worker to remove beside every caller.
  std::vector<int> unwatched_;
  // Watches being placed without the lock, and the watches given up meanwhile (by the count
  // of removals): a watch placed then may be one on its way out.
  std::size_t placing_ = 0;
  std::uint64_t removals_ = 0;
  std::unordered_map<int, std::uint64_t> removedWhilePlacing_;
};

}  // namespace korvanta::names::store
