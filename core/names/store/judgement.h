#pragma once
// One folder's names and their judgement: the names as read, their keys sorted to find
// those that share one, and the sets of twins they make (core/names/folder_names.h states
// the rule). Made once, then shared between threads.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <numeric>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/names/folder_judgement.h"
#include "core/names/store/name_keys.h"

namespace korvanta::names::store {

// Names sorted by one of their keys, to find those that share it.
class KeyIndex {
 public:
  void build(const std::vector<std::uint64_t>& keys) {
    std::vector<std::uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::sort(order.begin(), order.end(),
              [&keys](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    hashes_.resize(keys.size());
    for (std::size_t k = 0; k < order.size(); ++k) hashes_[k] = keys[order[k]];
    names_ = std::move(order);
  }
  // The index of `base` with the names at `gone` (its indexes, ascending) taken out, those
  // after them numbered down, and the names added joined (`added`: their keys, the names
  // numbered from `first` on): the keys already placed keep their order and are only moved,
  // never sorted again.
  void update(const KeyIndex& base, const std::vector<std::uint32_t>& gone,
              const std::vector<std::uint64_t>& added, std::uint32_t first) {
    std::vector<std::uint32_t> order(added.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::sort(order.begin(), order.end(),
              [&added](std::uint32_t a, std::uint32_t b) { return added[a] < added[b]; });
    hashes_.clear();
    names_.clear();
    hashes_.reserve(base.hashes_.size() - gone.size() + added.size());
    names_.reserve(hashes_.capacity());
    std::size_t next = 0;
    const auto placeAdded = [&](bool all, std::uint64_t below) {
      for (; next < order.size() && (all || added[order[next]] < below); ++next) {
        hashes_.push_back(added[order[next]]);
        names_.push_back(first + order[next]);
      }
    };
    for (std::size_t i = 0; i < base.names_.size(); ++i) {
      const std::uint32_t name = base.names_[i];
      const auto before = std::lower_bound(gone.begin(), gone.end(), name);
      if (before != gone.end() && *before == name) continue;
      placeAdded(false, base.hashes_[i]);
      hashes_.push_back(base.hashes_[i]);
      names_.push_back(name - static_cast<std::uint32_t>(before - gone.begin()));
    }
    placeAdded(true, 0);
  }
  // The names whose key is `key`, as indexes into the folder's names.
  template <class Each>
  void forEachWith(std::uint64_t key, const Each& each) const {
    const auto range = std::equal_range(hashes_.begin(), hashes_.end(), key);
    for (auto it = range.first; it != range.second; ++it)
      each(names_[static_cast<std::size_t>(it - hashes_.begin())]);
  }
  // Each run of two or more names sharing a key.
  template <class Each>
  void forEachShared(const Each& each) const {
    for (std::size_t i = 0; i < hashes_.size();) {
      std::size_t j = i + 1;
      while (j < hashes_.size() && hashes_[j] == hashes_[i]) ++j;
      if (j - i > 1) each(std::span<const std::uint32_t>(names_.data() + i, j - i));
      i = j;
    }
  }

 private:
  std::vector<std::uint64_t> hashes_;
  std::vector<std::uint32_t> names_;
};

// The code points of a name's reading.
std::u32string lettersOfReading(std::string_view name);

// Whether a set of twins shows as itself (judgement.cpp states when).
bool showsAsItself(const std::vector<std::string_view>& names);

// The sets of twins among names: names joined by sharing a key, chained; each set of two or
// more different names, and whether it shows raw.
class TwinSets {
 public:
  // Only a name that shares a key with another is in a set: the sets are found among those
  // names alone, so that a folder of few twins costs a walk of its key indexes and little
  // more, however many names it holds.
  template <class NameOf>
  void build(std::size_t count, const KeyIndex& drawn, const KeyIndex& compatible, const NameOf& nameOf) {
    std::vector<std::uint32_t> sharing;
    const auto gather = [&sharing](std::span<const std::uint32_t> run) {
      sharing.insert(sharing.end(), run.begin(), run.end());
    };
    drawn.forEachShared(gather);
    compatible.forEachShared(gather);
    std::sort(sharing.begin(), sharing.end());
    sharing.erase(std::unique(sharing.begin(), sharing.end()), sharing.end());
    const auto local = [&sharing](std::uint32_t k) {
      return static_cast<std::uint32_t>(std::lower_bound(sharing.begin(), sharing.end(), k) -
                                        sharing.begin());
    };
    std::vector<std::uint32_t> parent(sharing.size());
    std::iota(parent.begin(), parent.end(), std::uint32_t{0});
    const auto root = [&parent](std::uint32_t k) {
      while (parent[k] != k) k = parent[k] = parent[parent[k]];
      return k;
    };
    const auto join = [&root, &parent, &local](std::span<const std::uint32_t> run) {
      for (const std::uint32_t k : run) parent[root(local(k))] = root(local(run[0]));
    };
    drawn.forEachShared(join);
    compatible.forEachShared(join);
    const std::size_t shared = sharing.size();
    std::vector<std::uint32_t> order(shared);
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::vector<std::uint32_t> roots(shared);
    for (std::uint32_t k = 0; k < shared; ++k) roots[k] = root(k);
    std::stable_sort(order.begin(), order.end(),
                     [&roots](std::uint32_t a, std::uint32_t b) { return roots[a] < roots[b]; });
    setOf_.assign(count, kNone);
    for (std::size_t i = 0; i < shared;) {
      std::size_t j = i + 1;
      while (j < shared && roots[order[j]] == roots[order[i]]) ++j;
      std::vector<std::string_view> names;
      for (std::size_t m = i; m < j; ++m) names.push_back(nameOf(sharing[order[m]]));
      std::sort(names.begin(), names.end());
      names.erase(std::unique(names.begin(), names.end()), names.end());
      if (names.size() > 1) {
        const auto set = static_cast<std::uint32_t>(ranges_.size());
        ranges_.push_back({static_cast<std::uint32_t>(members_.size()), static_cast<std::uint32_t>(j - i)});
        raw_.push_back(!showsAsItself(names));
        for (std::size_t m = i; m < j; ++m) {
          members_.push_back(sharing[order[m]]);
          setOf_[sharing[order[m]]] = set;
        }
      }
      i = j;
    }
  }
  // Whether the name is in a set of twins that shows raw (none before build).
  bool raw(std::size_t k) const { return setOf(k) != kNone && raw_[setOf_[k]]; }
  bool setRaw(std::uint32_t set) const { return raw_[set]; }
  // The set the name is in, or kNone, and the names of a set.
  std::uint32_t setOf(std::size_t k) const { return k < setOf_.size() ? setOf_[k] : kNone; }
  template <class Each>
  void forEachIn(std::uint32_t set, const Each& each) const {
    const auto [begin, size] = ranges_[set];
    for (std::uint32_t m = begin; m < begin + size; ++m) each(members_[m]);
  }
  static constexpr std::uint32_t kNone = UINT32_MAX;
  // The bytes the sets hold.
  std::size_t weight() const {
    return (setOf_.capacity() + members_.capacity()) * sizeof(std::uint32_t) +
           ranges_.capacity() * sizeof(ranges_[0]) + raw_.capacity() / 8;
  }

 private:
  std::vector<std::uint32_t> setOf_;
  std::vector<std::uint32_t> members_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges_;  // first member, how many
  std::vector<bool> raw_;
};

inline constexpr std::uint8_t kTwin = 1;
inline constexpr std::uint8_t kFolder = 2;

class Judgement final : public FolderJudgement {
 public:
  // `changeTimeKept`: whether the folder's file system keeps its change time, so that an
  // unchanged one says the folder did not change (FolderNames::Impl::holds). Always given:
  // a judgement trusts its folder's stamps only where its file system was asked.
  Judgement(Listing listing, const FolderStamp& stamp, std::int64_t beganNs, bool changeTimeKept)
      : listing_(listing), stamp_(stamp), beganNs_(beganNs), changeTimeKept_(changeTimeKept) {}

  void add(std::string_view name, bool folder) {
    bytes_.append(name);
    ends_.push_back(bytes_.size());
    flags_.push_back(folder ? kFolder : 0);
  }
  // The names of `base` but those at `gone` (its indexes, ascending), in their order and
  // with their kinds: copied a run of names at a time, with room for `moreNames` names of
  // `moreBytes` bytes added after them (so that nothing of 10^6 names is copied twice).
  void addNamesOf(const Judgement& base, const std::vector<std::uint32_t>& gone, std::size_t moreNames,
                  std::size_t moreBytes) {
    bytes_.reserve(base.bytes_.size() + moreBytes);
    ends_.reserve(base.size() - gone.size() + moreNames);
    flags_.reserve(base.size() - gone.size() + moreNames);
    std::size_t from = 0;
    for (std::size_t g = 0; g <= gone.size(); ++g) {
      const std::size_t to = g < gone.size() ? gone[g] : base.size();
      if (to > from) {
        const std::size_t begin = from == 0 ? 0 : base.ends_[from - 1];
        const std::size_t at = bytes_.size();
        bytes_.append(base.bytes_, begin, base.ends_[to - 1] - begin);
        for (std::size_t k = from; k < to; ++k) {
          ends_.push_back(at + (base.ends_[k] - begin));
          flags_.push_back(static_cast<std::uint8_t>(base.flags_[k] & kFolder));
        }
      }
      from = to + 1;
    }
  }
  // The name's kind, as the folder holds it now.
  void setFolder(std::size_t k, bool folder) {
    flags_[k] = static_cast<std::uint8_t>(folder ? flags_[k] | kFolder : flags_[k] & ~kFolder);
  }
  // The index of the name, found by its keys; size() where it is none of the folder's.
  std::size_t indexOf(std::string_view n, const NameKeys& keys) const {
    std::size_t found = size();
    compatible_.forEachWith(keys.compatible, [this, n, &found](std::uint32_t k) {
      if (name(k) == n) found = k;
    });
    return found;
  }
  std::size_t bytesHeld() const { return bytes_.size(); }

  // Works out the names' keys and their twins, once every name is read: false, nothing
  // worked out, once `stopping` is set before the last key is made (the program ends).
  // A judgement judged already (judgeAsUpdateOf) stays as it is.
  bool judge(const std::atomic<bool>& stopping) {
    if (judged_) return true;
    std::vector<std::uint64_t> drawn(size()), compatible(size());
    for (std::size_t k = 0; k < size(); ++k) {
      if (stopping.load(std::memory_order_relaxed)) return false;
      const NameKeys keys = keysOf(name(k));
      drawn[k] = keys.drawn;
      compatible[k] = keys.compatible;
    }
    drawn_.build(drawn);
    compatible_.build(compatible);
    keyWork_ += 3 * size();
    findTwins();
    return true;
  }
  // Judges the names as `base`'s judgement brought to them: they are `base`'s but those at
  // `gone` (ascending), in their order (addNamesOf), then the names added, whose keys
  // (`added`, worked out by the caller, `keysWorkedOut` in all) are the only ones made.
  // The key indexes are `base`'s with the names gone taken out and the added ones joined,
  // so that one name changed among 10^6 costs one name's keys, not 10^6 sorted again.
  void judgeAsUpdateOf(const Judgement& base, const std::vector<std::uint32_t>& gone,
                       const std::vector<NameKeys>& added, std::size_t keysWorkedOut) {
    std::vector<std::uint64_t> drawn(added.size()), compatible(added.size());
    for (std::size_t k = 0; k < added.size(); ++k) {
      drawn[k] = added[k].drawn;
      compatible[k] = added[k].compatible;
    }
    const auto first = static_cast<std::uint32_t>(size() - added.size());
    drawn_.update(base.drawn_, gone, drawn, first);
    compatible_.update(base.compatible_, gone, compatible, first);
    keyWork_ += keysWorkedOut + 2 * (gone.size() + added.size());
    findTwins();
  }
  // How many names' keys this judgement worked out, or placed into or took out of its key
  // indexes (each index counted), when it was judged.
  std::uint64_t keyWork() const { return keyWork_; }
  // What the judgement holds, as the store's byte limit counts it: the names, and for each
  // its end, its flags, its two keys with their index and its set.
  std::size_t weight() const {
    return sizeof(*this) + bytes_.capacity() + ends_.capacity() * sizeof(std::size_t) + flags_.capacity() +
           2 * size() * (sizeof(std::uint64_t) + sizeof(std::uint32_t)) + sets_.weight();
  }

  const FolderStamp& stamp() const { return stamp_; }
  // The same names, in the same order, with the same flags.
  bool sameAs(const Judgement& other) const {
    return listing_ == other.listing_ && bytes_ == other.bytes_ && ends_ == other.ends_ &&
           flags_ == other.flags_;
  }
  std::int64_t beganNs() const { return beganNs_; }
  bool changeTimeKept() const { return changeTimeKept_; }

  Listing listing() const override { return listing_; }
  std::size_t size() const override { return ends_.size(); }
  std::string_view name(std::size_t k) const override {
    const std::size_t begin = k == 0 ? 0 : ends_[k - 1];
    return std::string_view(bytes_).substr(begin, ends_[k] - begin);
  }
  bool isTwin(std::size_t k) const override { return (flags_[k] & kTwin) != 0; }
  bool isFolder(std::size_t k) const override { return (flags_[k] & kFolder) != 0; }

  bool showsRaw(std::string_view n) const override {
    if (listing_ == Listing::Unlistable) return !printableAscii(n);
    if (listing_ == Listing::Missing || size() == 0) return false;
    const NameKeys keys = keysOf(n);
    // The set the name is in, or would join: every set holding a name that shares a key
    // with it, and the name. The names sharing a key are of one set at most (they are
    // joined), so there are two sets at most.
    std::vector<std::uint32_t> sets;
    bool other = false;
    const auto joined = [this, n, &sets, &other](std::uint32_t k) {
      other = other || name(k) != n;
      const std::uint32_t set = sets_.setOf(k);
      if (set != TwinSets::kNone && std::find(sets.begin(), sets.end(), set) == sets.end())
        sets.push_back(set);
    };
    drawn_.forEachWith(keys.drawn, joined);
    compatible_.forEachWith(keys.compatible, joined);
    if (!other) return false;
    // The name is one of a set already judged.
    if (sets.size() == 1) {
      bool in = false;
      sets_.forEachIn(sets[0], [this, n, &in](std::uint32_t k) { in = in || name(k) == n; });
      if (in) return sets_.setRaw(sets[0]);
    }
    // Each name once, found in a hash set: linear in the set, however large it grew.
    std::vector<std::string_view> names{n};
    std::unordered_set<std::string_view> seen{n};
    const auto add = [this, &names, &seen](std::uint32_t k) {
      if (seen.insert(name(k)).second) names.push_back(name(k));
    };
    for (const std::uint32_t set : sets) sets_.forEachIn(set, add);
    drawn_.forEachWith(keys.drawn, add);
    compatible_.forEachWith(keys.compatible, add);
    return names.size() > 1 && !showsAsItself(names);
  }

  std::vector<std::string_view> sameTextAs(std::string_view typed) const override {
    std::vector<std::string_view> out;
    if (!isUtf8(typed)) return out;
    const std::string text = normalised(typed, Form::Nfc);
    drawn_.forEachWith(keysOf(text).drawn, [this, &text, &out](std::uint32_t k) {
      if (normalised(name_rule::readingOf(name(k)), Form::Nfc) == text) out.push_back(name(k));
    });
    return out;
  }

 private:
  Listing listing_;
  FolderStamp stamp_;
  std::int64_t beganNs_;
  bool changeTimeKept_;
  std::string bytes_;
  std::vector<std::size_t> ends_;
  std::vector<std::uint8_t> flags_;
  bool judged_ = false;
  std::uint64_t keyWork_ = 0;
  KeyIndex drawn_, compatible_;
  TwinSets sets_;

  // The sets of twins among the names, once their key indexes are made. The names of a
  // folder differ in their bytes: two sharing a key are twins, shown raw unless their set
  // shows as itself.
  void findTwins() {
    bytes_.shrink_to_fit();
    ends_.shrink_to_fit();
    flags_.shrink_to_fit();
    sets_.build(size(), drawn_, compatible_, [this](std::uint32_t k) { return name(k); });
    for (std::size_t k = 0; k < size(); ++k)
      if (sets_.raw(k)) flags_[k] |= kTwin;
    judged_ = true;
  }
};

}  // namespace korvanta::names::store
