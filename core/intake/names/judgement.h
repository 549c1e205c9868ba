#pragma once
// One folder's names and their judgement: the names as read, their keys sorted to find
// those that share one, and the sets of twins they make (core/intake/folder_names.h states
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

#include "core/intake/file_names.h"
#include "core/intake/folder_names.h"
#include "core/intake/names/name_keys.h"

namespace korvanta::intake::names {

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
  // The names whose key is `key`, as indexes into the folder's names.
  template <class Each>
  void forEachWith(std::uint64_t key, const Each& each) const {
    const auto range = std::equal_range(hashes_.begin(), hashes_.end(), key);
    for (auto it = range.first; it != range.second; ++it)
      each(names_[static_cast<std::size_t>(it - hashes_.begin())]);
  }
  // The key of each name, by its index into the folder's names.
  std::vector<std::uint64_t> keysByName() const {
    std::vector<std::uint64_t> keys(names_.size());
    for (std::size_t i = 0; i < names_.size(); ++i) keys[names_[i]] = hashes_[i];
    return keys;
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
  template <class NameOf>
  void build(std::size_t count, const KeyIndex& drawn, const KeyIndex& compatible, const NameOf& nameOf) {
    std::vector<std::uint32_t> parent(count);
    std::iota(parent.begin(), parent.end(), std::uint32_t{0});
    const auto root = [&parent](std::uint32_t k) {
      while (parent[k] != k) k = parent[k] = parent[parent[k]];
      return k;
    };
    const auto join = [&root, &parent](std::span<const std::uint32_t> run) {
      for (const std::uint32_t k : run) parent[root(k)] = root(run[0]);
    };
    drawn.forEachShared(join);
    compatible.forEachShared(join);
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::vector<std::uint32_t> roots(count);
    for (std::uint32_t k = 0; k < count; ++k) roots[k] = root(k);
    std::stable_sort(order.begin(), order.end(),
                     [&roots](std::uint32_t a, std::uint32_t b) { return roots[a] < roots[b]; });
    setOf_.assign(count, kNone);
    for (std::size_t i = 0; i < count;) {
      std::size_t j = i + 1;
      while (j < count && roots[order[j]] == roots[order[i]]) ++j;
      std::vector<std::string_view> names;
      for (std::size_t m = i; m < j; ++m) names.push_back(nameOf(order[m]));
      std::sort(names.begin(), names.end());
      names.erase(std::unique(names.begin(), names.end()), names.end());
      if (names.size() > 1) {
        const auto set = static_cast<std::uint32_t>(ranges_.size());
        ranges_.push_back({static_cast<std::uint32_t>(members_.size()), static_cast<std::uint32_t>(j - i)});
        raw_.push_back(!showsAsItself(names));
        for (std::size_t m = i; m < j; ++m) {
          members_.push_back(order[m]);
          setOf_[order[m]] = set;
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
  // unchanged one says the folder did not change (FolderNames::Impl::holds).
  Judgement(Listing listing, const FolderStamp& stamp, std::int64_t beganNs, bool changeTimeKept = true)
      : listing_(listing), stamp_(stamp), beganNs_(beganNs), changeTimeKept_(changeTimeKept) {}

  void add(std::string_view name, bool folder) {
    bytes_.append(name);
    ends_.push_back(bytes_.size());
    flags_.push_back(folder ? kFolder : 0);
  }
  // The same with the name's keys, already worked out (a judgement brought to a folder's
  // new state keeps the keys of the names it had): judge takes them as they are.
  void add(std::string_view name, bool folder, const NameKeys& keys) {
    add(name, folder);
    known_.resize(size() - 1);
    known_.push_back(keys);
  }
  // The keys of the names, by their index.
  std::vector<NameKeys> keys() const {
    const std::vector<std::uint64_t> drawn = drawn_.keysByName(), compatible = compatible_.keysByName();
    std::vector<NameKeys> out(size());
    for (std::size_t k = 0; k < out.size() && k < drawn.size(); ++k) out[k] = {drawn[k], compatible[k]};
    return out;
  }
  std::size_t bytesHeld() const { return bytes_.size(); }

  // Works out the names' keys and their twins, once every name is read: false, nothing
  // worked out, once `stopping` is set before the last key is made (the program ends).
  bool judge(const std::atomic<bool>& stopping) {
    bytes_.shrink_to_fit();
    ends_.shrink_to_fit();
    flags_.shrink_to_fit();
    std::vector<std::uint64_t> drawn(size()), compatible(size());
    for (std::size_t k = 0; k < size(); ++k) {
      if (k < known_.size() && known_[k].drawn != 0) {
        drawn[k] = known_[k].drawn;
        compatible[k] = known_[k].compatible;
        continue;
      }
      if (stopping.load(std::memory_order_relaxed)) return false;
      const NameKeys keys = keysOf(name(k));
      drawn[k] = keys.drawn;
      compatible[k] = keys.compatible;
    }
    known_ = {};
    drawn_.build(drawn);
    compatible_.build(compatible);
    // The names of a folder differ in their bytes: two sharing a key are twins, shown raw
    // unless their set shows as itself.
    sets_.build(size(), drawn_, compatible_, [this](std::uint32_t k) { return name(k); });
    for (std::size_t k = 0; k < size(); ++k)
      if (sets_.raw(k)) flags_[k] |= kTwin;
    return true;
  }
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
  std::vector<NameKeys> known_;  // keys given with the names, until judged
  KeyIndex drawn_, compatible_;
  TwinSets sets_;
};

}  // namespace korvanta::intake::names
