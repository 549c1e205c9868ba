#include "core/intake/folder_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/uspoof.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <numeric>
#include <set>
#include <span>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/intake/drawn_alike.h"
#include "core/intake/file_names.h"
#include "core/text/cp1251.h"

namespace korvanta::intake {

namespace {

bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::uint64_t hashOf(std::string_view s) { return std::hash<std::string_view>{}(s); }

enum class Form { Nfc, Nfkc };

const icu::Normalizer2* normalizer(Form form) {
  static const icu::Normalizer2* const nfc = [] {
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(error);
    return U_SUCCESS(error) ? n : nullptr;
  }();
  static const icu::Normalizer2* const nfkc = [] {
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFKCInstance(error);
    return U_SUCCESS(error) ? n : nullptr;
  }();
  return form == Form::Nfc ? nfc : nfkc;
}

// `utf8` in the normal form; the text itself where it is so already (the quick check
// answers for almost every name without a copy) or where ICU fails.
std::string normalised(std::string_view utf8, Form form) {
  const icu::Normalizer2* n = normalizer(form);
  if (!n || isAscii(utf8)) return std::string(utf8);
  const icu::StringPiece piece(utf8.data(), static_cast<std::int32_t>(utf8.size()));
  UErrorCode error = U_ZERO_ERROR;
  if (n->isNormalizedUTF8(piece, error) || U_FAILURE(error)) return std::string(utf8);
  std::string out;
  icu::StringByteSink<std::string> sink(&out, static_cast<std::int32_t>(utf8.size()));
  error = U_ZERO_ERROR;
  n->normalizeUTF8(0, piece, sink, nullptr, error);
  return U_SUCCESS(error) ? out : std::string(utf8);
}

// The spoof checker, opened once and never configured again: a function taking a const
// checker is thread safe (ICU's uspoof.h), so the skeleton is taken from any thread at once.
const USpoofChecker* spoofChecker() {
  static const USpoofChecker* const checker = [] {
    UErrorCode error = U_ZERO_ERROR;
    USpoofChecker* c = uspoof_open(&error);
    return U_SUCCESS(error) ? c : nullptr;
  }();
  return checker;
}

}  // namespace

// The reading with every combining mark (Mn, Me, Mc) it stores as a code point of its own
// taken out: a letter stored composed keeps its mark.
std::string name_rule::withoutStoredMarks(std::string_view utf8) {
  return rewrittenByLetter(utf8, [](UChar32 c, std::string_view bytes, std::string& out) {
    const std::int8_t type = c < 0 ? std::int8_t{U_UNASSIGNED} : u_charType(c);
    if (type != U_NON_SPACING_MARK && type != U_ENCLOSING_MARK && type != U_COMBINING_SPACING_MARK)
      out.append(bytes);
  });
}

namespace {

using name_rule::withoutStoredMarks;

// The skeleton of each ASCII letter, from ICU, once.
const std::array<std::string, 128>& asciiSkeletons() {
  static const std::array<std::string, 128> table = [] {
    std::array<std::string, 128> t;
    for (int c = 0; c < 128; ++c) {
      const char letter = static_cast<char>(c);
      t[static_cast<std::size_t>(c)] = name_rule::skeletonOf(std::string_view(&letter, 1));
    }
    return t;
  }();
  return table;
}

// The two things a name is compared by, as hashes: a collision only shows a name raw. Names
// equal after NFC are equal after NFKC: a typed text is looked up by the second.
struct NameKeys {
  std::uint64_t drawn = 0;
  std::uint64_t compatible = 0;
};

// A name's keys: its reading's NFKC, and the skeleton of the NFKC of its reading with the
// combining marks it stores taken out and the letters the fonts draw as others folded into
// those (drawn_alike.h); the same NFKC where it holds neither. An ASCII name is its own
// NFKC, holds no folded letter, and its skeleton comes from the table.
NameKeys keysOf(std::string_view name) {
  if (isAscii(name)) return {hashOf(name_rule::asciiSkeletonOf(name)), hashOf(name)};
  const std::string reading = name_rule::readingOf(name);
  const std::string compatible = normalised(reading, Form::Nfkc);
  // Folded before NFKC, which maps some of those letters on to others ("ϲ" to "ς").
  const std::string bare = name_rule::drawnAlikeFolded(withoutStoredMarks(reading));
  const std::string drawn =
      name_rule::skeletonOf(bare == reading ? compatible : normalised(bare, Form::Nfkc));
  return {hashOf(drawn), hashOf(compatible)};
}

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

bool printableAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// The code points of a name's reading.
std::u32string lettersOfReading(std::string_view name) {
  const std::string reading = name_rule::readingOf(name);
  std::u32string out;
  out.reserve(reading.size());
  const auto* s = reinterpret_cast<const std::uint8_t*>(reading.data());
  const auto length = static_cast<std::int32_t>(reading.size());
  for (std::int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
  }
  return out;
}

// Whether a set of twins (two or more different names) shows as itself: its names' readings
// hold as many letters each, every two differ in a letter, and wherever any two differ each
// of them holds a printable ASCII letter there (the blank among them: between letters it
// shows as the gap it is, and where it ends a name it is marked either way). The raw form
// shows printable ASCII as itself, so it would tell such names apart no better; where a
// letter outside printable ASCII makes a difference, or the readings are alike, the set
// shows raw.
bool showsAsItself(const std::vector<std::string_view>& names) {
  std::vector<std::u32string> readings;
  readings.reserve(names.size());
  for (const std::string_view n : names) {
    readings.push_back(lettersOfReading(n));
    if (readings.back().size() != readings.front().size()) return false;
  }
  for (std::size_t at = 0; at < readings.front().size(); ++at) {
    const char32_t first = readings.front()[at];
    const bool differs = std::any_of(readings.begin(), readings.end(),
                                     [at, first](const std::u32string& r) { return r[at] != first; });
    if (differs && !std::all_of(readings.begin(), readings.end(),
                                [at](const std::u32string& r) { return r[at] >= 0x20 && r[at] <= 0x7E; }))
      return false;
  }
  std::sort(readings.begin(), readings.end());
  return std::adjacent_find(readings.begin(), readings.end()) == readings.end();
}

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

constexpr std::uint8_t kTwin = 1;
constexpr std::uint8_t kFolder = 2;

class Judgement final : public FolderJudgement {
 public:
  Judgement(Listing listing, const FolderStamp& stamp, std::int64_t beganNs)
      : listing_(listing), stamp_(stamp), beganNs_(beganNs) {}

  void add(std::string_view name, bool folder) {
    bytes_.append(name);
    ends_.push_back(bytes_.size());
    flags_.push_back(folder ? kFolder : 0);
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
      if (stopping.load(std::memory_order_relaxed)) return false;
      const NameKeys keys = keysOf(name(k));
      drawn[k] = keys.drawn;
      compatible[k] = keys.compatible;
    }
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
    compatible_.forEachWith(hashOf(normalised(text, Form::Nfkc)), [this, &text, &out](std::uint32_t k) {
      if (normalised(name_rule::readingOf(name(k)), Form::Nfc) == text) out.push_back(name(k));
    });
    return out;
  }

 private:
  Listing listing_;
  FolderStamp stamp_;
  std::int64_t beganNs_;
  std::string bytes_;
  std::vector<std::size_t> ends_;
  std::vector<std::uint8_t> flags_;
  KeyIndex drawn_, compatible_;
  TwinSets sets_;
};

// A time as one number of nanoseconds since the epoch, saturating: a time past 2262 (or
// before 1677), which a user may give a folder (`touch -d 2400-01-01`), is the largest (or
// least) number, never an overflow.
std::int64_t nanosecondsOf(const timespec& t) {
  std::int64_t out = 0;
  if (__builtin_mul_overflow(static_cast<std::int64_t>(t.tv_sec), std::int64_t{1'000'000'000}, &out))
    return t.tv_sec < 0 ? INT64_MIN : INT64_MAX;
  if (__builtin_add_overflow(out, static_cast<std::int64_t>(t.tv_nsec), &out))
    return t.tv_nsec < 0 ? INT64_MIN : INT64_MAX;
  return out;
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  return __builtin_add_overflow(a, b, &out) ? (b < 0 ? INT64_MIN : INT64_MAX) : out;
}

std::int64_t saturatingSub(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  return __builtin_sub_overflow(a, b, &out) ? (b > 0 ? INT64_MIN : INT64_MAX) : out;
}

FolderStamp stampOf(const struct stat& st) {
  return {true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          nanosecondsOf(st.st_mtim), nanosecondsOf(st.st_ctim)};
}

// The folder as it stands where it is asked for.
FolderStamp stampOfPath(const std::string& key) {
  struct stat st {};
  return ::stat(key.c_str(), &st) == 0 ? stampOf(st) : FolderStamp{};
}

// The store's key of a folder: its bytes with no "/" at the end, "." for the current one.
std::string folderKey(std::string_view bytes) {
  while (bytes.size() > 1 && bytes.back() == '/') bytes.remove_suffix(1);
  return bytes.empty() ? std::string(".") : std::string(bytes);
}

// A change notice's watch a reading was begun under: the watch's descriptor, and the
// notice count when the reading began (a notice counted since says the folder changed).
// `trusted` where every change of the folder is sure to send a notice (a local file
// system): no notice then says no change, even within the grain of the folder's times.
struct Watch {
  int wd = -1;
  std::uint64_t since = 0;
  bool trusted = false;
};

// A folder being read: the open folder, and the names read so far.
struct Reading {
  std::string key;
  DIR* dir = nullptr;
  std::unique_ptr<Judgement> judgement;
  Watch watch;
  bool cut = false;    // the store stopped before the folder ended: what was read is partial
  bool large = false;  // read past the inline budget: its judging stops with the store
};

// A folder for a worker: a reading begun where it was asked for, or (no judgement yet) a
// folder to read afresh, not before `notBeforeNs` (changeClockNs): an unsure judgement is
// made again once the grain of the folder's last change has passed.
struct Job {
  Reading reading;
  std::int64_t notBeforeNs = 0;
};

// Never set: what a judgement made where it is asked for (bounded by the inline budget)
// is told to stop by, so that it is whole even once the store stops.
const std::atomic<bool> kNeverStops{false};

// File systems on which every change of a folder sends its change notice: the kernel
// itself makes each change there. A network or user-space file system (NFS, SMB, FUSE) or
// an overlay can be changed beneath the kernel's notices.
bool noticesEveryChange(int fd) {
  struct statfs fs {};
  if (::fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<std::uint64_t>(static_cast<std::uint32_t>(fs.f_type))) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // XFS
    case 0x9123683E:  // Btrfs
    case 0x01021994:  // tmpfs
    case 0xF2F52010:  // F2FS
    case 0x4D44:      // FAT
    case 0x2011BAB0:  // exFAT
    case 0x5346544E:  // NTFS (the kernel's)
    case 0x3153464A:  // JFS
    case 0x52654973:  // ReiserFS
    case 0x9660:      // ISO 9660
    case 0x15013346:  // UDF
    case 0x73717368:  // SquashFS
    case 0xE0F5E1E2:  // EROFS
      return true;
    default:
      return false;
  }
}

constexpr std::uint32_t kWatchedChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                          IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// At most this many folders are watched by one store; the rest are judged by their stamps.
constexpr std::size_t kMostWatches = 4096;
// An unsure judgement is made again at most this long after it is found unsure, where the
// folder's change time lies ahead of the clock.
constexpr std::int64_t kLongestGrainWaitNs = 2'000'000'000;

// The worker thread a call runs on (the store it works for): a worker never waits for
// another, and a listener that unlistens itself while called does not wait for itself.
thread_local const FolderNames::Impl* workingFor = nullptr;
thread_local int listenerCalledHere = 0;

}  // namespace

std::int64_t changeClockNs() {
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &t);
  return nanosecondsOf(t);
}

std::int64_t changeGrainNs(const FolderStamp& stamp) {
  static const std::int64_t clockGrain = [] {
    timespec t{};
    if (::clock_getres(CLOCK_REALTIME_COARSE, &t) != 0) return std::int64_t{10'000'000};
    return std::max<std::int64_t>(nanosecondsOf(t), 1);
  }();
  constexpr std::int64_t kSecond = 1'000'000'000;
  const std::int64_t nanoseconds = ((stamp.changedNs % kSecond) + kSecond) % kSecond;
  if (nanoseconds == 0) return 2 * kSecond;
  std::int64_t grain = 1;
  while (nanoseconds % (grain * 10) == 0) grain *= 10;
  return std::max(grain, clockGrain);
}

bool judgementStillHolds(const FolderStamp& kept, std::int64_t keptBeganNs, const FolderStamp& now) {
  return kept.known && now.known && kept == now &&
         saturatingSub(keptBeganNs, now.changedNs) >= changeGrainNs(now);
}

namespace name_rule {

std::string readingOf(std::string_view nameBytes) {
  return isUtf8(nameBytes) ? std::string(nameBytes) : text::cp1251ToUtf8(nameBytes);
}

std::string skeletonOf(std::string_view utf8) {
  const USpoofChecker* checker = spoofChecker();
  if (!checker || utf8.size() > static_cast<std::size_t>(INT32_MAX / 4)) return std::string(utf8);
  std::string out(utf8.size() * 2 + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode error = U_ZERO_ERROR;
    const std::int32_t length =
        uspoof_getSkeletonUTF8(checker, 0, utf8.data(), static_cast<std::int32_t>(utf8.size()), out.data(),
                               static_cast<std::int32_t>(out.size()), &error);
    if (error == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<std::size_t>(length) + 1, '\0');
      continue;
    }
    if (U_FAILURE(error)) break;
    out.resize(static_cast<std::size_t>(length));
    return out;
  }
  return std::string(utf8);
}

std::string asciiSkeletonOf(std::string_view ascii) {
  const std::array<std::string, 128>& table = asciiSkeletons();
  std::string out;
  out.reserve(ascii.size());
  for (const char c : ascii) out += table[static_cast<unsigned char>(c) & 0x7F];
  return out;
}

std::string canonicalOf(std::string_view utf8) { return normalised(utf8, Form::Nfc); }

std::vector<bool> twinsAmong(const std::vector<std::string_view>& names) {
  std::vector<std::uint64_t> drawn(names.size()), compatible(names.size());
  for (std::size_t k = 0; k < names.size(); ++k) {
    const NameKeys keys = keysOf(names[k]);
    drawn[k] = keys.drawn;
    compatible[k] = keys.compatible;
  }
  KeyIndex drawnIndex, compatibleIndex;
  drawnIndex.build(drawn);
  compatibleIndex.build(compatible);
  TwinSets sets;
  sets.build(names.size(), drawnIndex, compatibleIndex, [&names](std::uint32_t k) { return names[k]; });
  std::vector<bool> twins(names.size(), false);
  for (std::size_t k = 0; k < names.size(); ++k) twins[k] = sets.raw(k);
  return twins;
}

}  // namespace name_rule

struct FolderNames::Impl {
  explicit Impl(const Limits& l) : limits(l), notices(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~Impl() {
    if (notices >= 0) ::close(notices);
  }

  struct Kept {
    std::shared_ptr<const Judgement> judgement;
    std::list<std::string>::iterator recent;
    std::size_t weight = 0;
    Watch watch;
  };
  // A folder queued for a worker or being read by one.
  struct Pending {
    bool answeredNull = false;  // a caller was answered null meanwhile: the listeners hear of it
    bool begun = false;         // its reading has begun: `stamp` is what that reading found
    FolderStamp stamp;
  };
  // A watched folder: how many readings and kept judgements use its watch, the count of
  // the last notice that came for it, and whether the watch still stands.
  struct Watched {
    std::size_t uses = 0;
    std::uint64_t lastNotice = 0;
    bool standing = true;
  };

  const Limits limits;
  const int notices;  // the store's inotify descriptor, -1 where there is none
  std::atomic<std::uint64_t> reads{0};
  std::atomic<std::uint64_t> waits{0};
  std::atomic<bool> stopping{false};

  std::mutex mutex;
  std::condition_variable changed;
  std::list<std::string> recent;  // most recently used first
  std::unordered_map<std::string, Kept> kept;
  std::size_t keptBytes = 0;
  std::deque<Job> queue;
  std::unordered_map<std::string, Pending> pending;
  std::size_t busy = 0;  // workers reading or judging
  std::size_t idle = 0;  // workers waiting for a job
  std::vector<std::thread> workers;
  std::unordered_map<int, Watched> watched;
  std::uint64_t noticeCount = 0;
  std::uint64_t overflowNotice = 0;  // the kernel dropped notices: every watch may have missed one
  // The folders of the path being shown: those asked with the latest call's budget.
  std::uint64_t lastCall = 0;
  std::uint64_t shownCall = 0;
  std::unordered_set<std::string> shownFolders;

  std::mutex listenerMutex;
  std::condition_variable listenerDone;
  std::map<int, Listener> listeners;
  int nextListener = 1;
  std::multiset<int> calling;

  // Takes in the change notices that came (under `mutex`).
  void takeNotices() {
    if (notices < 0) return;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(notices, buffer, sizeof buffer);
      if (n <= 0) return;
      for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
        inotify_event e{};
        std::memcpy(&e, buffer + at, sizeof e);
        at += static_cast<ssize_t>(sizeof e + e.len);
        if (e.mask & IN_Q_OVERFLOW) {
          overflowNotice = ++noticeCount;
          continue;
        }
        // A file's own attributes change nothing of its folder's names.
        if (e.len > 0 && (e.mask & ~(IN_ATTRIB | IN_ISDIR)) == 0) continue;
        const auto it = watched.find(e.wd);
        if (it == watched.end()) continue;
        it->second.lastNotice = ++noticeCount;
        if (e.mask & IN_IGNORED) it->second.standing = false;
      }
    }
  }

  // Watches the open folder `fd` for change notices (under `mutex`), before its reading
  // begins: a change from then on sends one.
  Watch watch(int fd) {
    Watch w;
    if (notices < 0 || stopping.load() || watched.size() >= kMostWatches) return w;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const int wd = ::inotify_add_watch(notices, self.c_str(), kWatchedChanges);
    if (wd < 0) return w;  // the user's limit of watches reached, or no /proc: the stamps decide
    takeNotices();
    const auto [it, added] = watched.try_emplace(wd);
    // A descriptor the kernel gave again while a notice of its end is still awaited: unused.
    if (!it->second.standing) return w;
    if (added) it->second.lastNotice = ++noticeCount;
    ++it->second.uses;
    w.wd = wd;
    w.since = ++noticeCount;
    w.trusted = limits.trustNotices && noticesEveryChange(fd);
    return w;
  }

  void unwatch(Watch& w) {
    if (w.wd < 0) return;
    const auto it = watched.find(w.wd);
    w.wd = -1;
    if (it == watched.end() || --it->second.uses > 0) return;
    if (it->second.standing) ::inotify_rm_watch(notices, it->first);
    watched.erase(it);
  }

  bool noticed(const Watch& w) const {
    if (w.wd < 0) return false;
    const auto it = watched.find(w.wd);
    return it == watched.end() || it->second.lastNotice > w.since || overflowNotice > w.since;
  }

  // Whether the kept judgement still holds for the folder stamped `now` (under `mutex`,
  // the notices taken in).
  bool holds(const Kept& k, const FolderStamp& now) const {
    const Judgement& j = *k.judgement;
    if (!j.stamp().known || !now.known || j.stamp() != now || noticed(k.watch)) return false;
    return (k.watch.wd >= 0 && k.watch.trusted) || judgementStillHolds(j.stamp(), j.beganNs(), now);
  }

  // Opens the folder, watches it and takes its stamp: a Reading with its folder open, or
  // with its judgement made where the folder cannot be listed.
  Reading begin(const std::string& key, const FolderStamp& asked) {
    ++reads;
    Reading r;
    r.key = key;
    const int fd = ::open(key.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      const bool missing = errno == ENOENT || errno == ENOTDIR;
      r.judgement = std::make_unique<Judgement>(
          missing ? FolderJudgement::Listing::Missing : FolderJudgement::Listing::Unlistable,
          missing ? FolderStamp{} : asked, changeClockNs());
      return r;
    }
    {
      std::lock_guard lock(mutex);
      r.watch = watch(fd);
    }
    const std::int64_t began = changeClockNs();
    struct stat st {};
    const FolderStamp stamp = ::fstat(fd, &st) == 0 ? stampOf(st) : FolderStamp{};
    r.dir = ::fdopendir(fd);
    if (!r.dir) {
      ::close(fd);
      r.judgement = std::make_unique<Judgement>(FolderJudgement::Listing::Unlistable, stamp, began);
      return r;
    }
    r.judgement = std::make_unique<Judgement>(FolderJudgement::Listing::Listed, stamp, began);
    return r;
  }

  void drop(Reading& r) {
    if (r.dir) ::closedir(r.dir);
    r.dir = nullptr;
    std::lock_guard lock(mutex);
    unwatch(r.watch);
  }

  // Reads names on until the folder ends (true, the folder closed) or the budget is spent
  // or the store stops (false).
  // A read bounded by the inline budget is not `stoppable`: it ends soon anyway, and a
  // message at the program's end still names a small folder's names as ever.
  bool readOn(Reading& r, std::size_t names, std::size_t bytes, bool stoppable = true) {
    Judgement& j = *r.judgement;
    while (j.size() < names && j.bytesHeld() < bytes) {
      if (stoppable && stopping.load(std::memory_order_relaxed)) {
        r.cut = true;
        return false;
      }
      const dirent* e = ::readdir(r.dir);
      if (!e) {
        ::closedir(r.dir);
        r.dir = nullptr;
        return true;
      }
      const std::string_view name = e->d_name;
      if (name == "." || name == "..") continue;
      bool folder = e->d_type == DT_DIR;
      if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
        struct stat st {};
        folder = ::fstatat(::dirfd(r.dir), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
      }
      j.add(name, folder);
    }
    return false;
  }

  // Pushes the least recently used judgements out until the kept ones hold no more than the
  // limit's bytes (under `mutex`). One a caller holds stays (it would free nothing), and so
  // do the folders of the path being shown, so that none of them pushes out another.
  void trim() {
    for (auto it = recent.end(); keptBytes > limits.keptBytes && it != recent.begin();) {
      --it;
      const auto k = kept.find(*it);
      if (k->second.judgement.use_count() > 1 || shownFolders.contains(*it)) continue;
      keptBytes -= k->second.weight;
      unwatch(k->second.watch);
      kept.erase(k);
      it = recent.erase(it);
    }
  }

  // Judges what was read and keeps it; `queued` where a worker read it. `news` tells
  // whether the listeners must hear of it: a caller was answered null while it was made, or
  // it differs from the judgement it replaces (a folder judged again only because it was
  // unsure is heard of only where the names or their twins changed, else every judgement's
  // news would have the window ask, and judge, again).
  std::shared_ptr<const Judgement> keep(Reading& r, bool queued = false, bool* news = nullptr) {
    // A worker's judgement of a large folder stops with the store; one made where it was
    // asked for is whole. One cut short claims nothing: it answers as a folder that cannot
    // be listed.
    if (!r.cut && !r.judgement->judge(queued || r.large ? stopping : kNeverStops)) r.cut = true;
    if (r.cut)
      r.judgement = std::make_unique<Judgement>(FolderJudgement::Listing::Unlistable, r.judgement->stamp(),
                                                r.judgement->beganNs());
    std::shared_ptr<const Judgement> j(std::move(r.judgement));
    std::lock_guard lock(mutex);
    // What a stopped store read or judged only in part is answered, never kept.
    if (r.cut || (queued && stopping.load())) {
      if (queued) pending.erase(r.key);
      unwatch(r.watch);
      if (news) *news = false;
      changed.notify_all();
      return j;
    }
    if (news) *news = true;
    if (queued) {
      if (const auto it = pending.find(r.key); it != pending.end()) {
        if (news) *news = it->second.answeredNull;
        pending.erase(it);
      }
    }
    if (const auto it = kept.find(r.key); it != kept.end()) {
      if (news && !*news) *news = !it->second.judgement->sameAs(*j);
      keptBytes -= it->second.weight;
      unwatch(it->second.watch);
      recent.erase(it->second.recent);
      kept.erase(it);
    } else if (news) {
      *news = true;
    }
    if (j->stamp().known) {
      recent.push_front(r.key);
      const std::size_t weight = j->weight();
      kept.emplace(r.key, Kept{j, recent.begin(), weight, r.watch});
      r.watch = Watch{};
      keptBytes += weight;
      trim();
    } else {
      unwatch(r.watch);
    }
    changed.notify_all();
    return j;
  }

  void tell(const std::string& key) {
    std::unique_lock lock(listenerMutex);
    std::vector<int> ids;
    for (const auto& [id, listener] : listeners) ids.push_back(id);
    for (const int id : ids) {
      const auto it = listeners.find(id);
      if (it == listeners.end()) continue;
      Listener listener = it->second;
      calling.insert(id);
      listenerCalledHere = id;
      lock.unlock();
      listener(key);
      lock.lock();
      listenerCalledHere = 0;
      calling.erase(calling.find(id));
      listenerDone.notify_all();
    }
  }

  // Hands a job to the workers (under `mutex`), starting one where none is free.
  void enqueue(Job job) {
    queue.push_back(std::move(job));
    if (idle == 0 && workers.size() < std::max<std::size_t>(limits.workers, 1))
      workers.emplace_back([this] { work(); });
    changed.notify_all();
  }

  // The next job whose time has come (under `mutex`); false where there is none yet, with
  // `wakeNs` the time of the nearest.
  bool takeJob(Job& job, std::int64_t& wakeNs) {
    const std::int64_t now = changeClockNs();
    wakeNs = INT64_MAX;
    for (auto it = queue.begin(); it != queue.end(); ++it) {
      if (it->notBeforeNs <= now) {
        job = std::move(*it);
        queue.erase(it);
        return true;
      }
      wakeNs = std::min(wakeNs, it->notBeforeNs);
    }
    return false;
  }

  void work() {
    workingFor = this;
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        for (;;) {
          if (stopping.load()) return;
          std::int64_t wakeNs = 0;
          if (takeJob(job, wakeNs)) break;
          ++idle;
          if (wakeNs == INT64_MAX)
            changed.wait(lock);
          else
            changed.wait_for(lock, std::chrono::nanoseconds(
                                       std::max<std::int64_t>(wakeNs - changeClockNs(), 0) + 1'000'000));
          --idle;
        }
        ++busy;
      }
      run(job);
      std::lock_guard lock(mutex);
      --busy;
      changed.notify_all();
    }
  }

  void run(Job& job) {
    Reading& r = job.reading;
    if (!r.judgement) {
      // An unsure judgement made again: unless another caller made it again meanwhile.
      const FolderStamp now = stampOfPath(r.key);
      {
        std::lock_guard lock(mutex);
        takeNotices();
        if (const auto it = kept.find(r.key); it != kept.end() && holds(it->second, now)) {
          pending.erase(r.key);
          changed.notify_all();
          return;
        }
      }
      r = begin(r.key, now);
      std::lock_guard lock(mutex);
      if (const auto it = pending.find(r.key); it != pending.end()) {
        it->second.begun = true;
        it->second.stamp = r.judgement->stamp();
      }
    }
    if (r.dir && !readOn(r, SIZE_MAX, SIZE_MAX)) {
      drop(r);
      std::lock_guard lock(mutex);
      pending.erase(r.key);
      changed.notify_all();
      return;
    }
    bool news = true;
    keep(r, true, &news);
    if (news) tell(r.key);
  }

  std::shared_ptr<const FolderJudgement> of(std::string_view folderBytes, Wait wait, Budget& budget,
                                            bool shown = false);
};

FolderNames::FolderNames(const Limits& limits) : impl_(std::make_unique<Impl>(limits)) {}

void FolderNames::stop() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->changed.notify_all();
}

FolderNames::~FolderNames() {
  stop();
  for (std::thread& t : impl_->workers) t.join();
  for (Job& job : impl_->queue) impl_->drop(job.reading);
}

FolderNames& FolderNames::shared() {
  static FolderNames store{Limits{}};
  return store;
}

FolderNames::Budget FolderNames::inlineBudget() const {
  return {impl_->limits.inlineNames, impl_->limits.inlineBytes};
}

FolderNames::Budget FolderNames::pathBudget(const std::vector<std::string>& folders) {
  Budget budget = inlineBudget();
  Impl& d = *impl_;
  std::lock_guard lock(d.mutex);
  budget.call = ++d.lastCall;
  d.shownCall = budget.call;
  d.shownFolders.clear();
  for (const std::string& folder : folders) d.shownFolders.insert(folderKey(folder));
  return budget;
}

std::shared_ptr<const FolderJudgement> FolderNames::of(std::string_view folderBytes, Wait wait) {
  Budget budget = inlineBudget();
  return impl_->of(folderBytes, wait, budget);
}

std::shared_ptr<const FolderJudgement> FolderNames::of(std::string_view folderBytes, Budget& budget) {
  return impl_->of(folderBytes, Wait::No, budget, true);
}

std::shared_ptr<const FolderJudgement> FolderNames::Impl::of(std::string_view folderBytes, Wait wait,
                                                             Budget& budget, bool shown) {
  const std::string key = folderKey(folderBytes);
  const FolderStamp now = stampOfPath(key);
  // The kept judgement of the same folder that no longer holds: the answer of a caller that
  // does not wait while a worker judges it again.
  std::shared_ptr<const FolderJudgement> meanwhile;
  {
    std::unique_lock lock(mutex);
    if (shown) {
      if (budget.call == 0) budget.call = ++lastCall;
      if (budget.call > shownCall) {
        shownCall = budget.call;
        shownFolders.clear();
      }
      if (budget.call == shownCall) shownFolders.insert(key);
    }
    bool waited = false;
    for (;;) {
      takeNotices();
      bool unsure = false;
      meanwhile = nullptr;
      if (const auto it = kept.find(key); it != kept.end()) {
        const Kept& k = it->second;
        if (holds(k, now)) {
          recent.splice(recent.begin(), recent, k.recent);
          return k.judgement;
        }
        const FolderStamp& was = k.judgement->stamp();
        if (now.known && was.device == now.device && was.inode == now.inode) meanwhile = k.judgement;
        unsure = now.known && was == now && !noticed(k.watch);
        if (!budget.keptMeanwhile) meanwhile = nullptr;
      }
      const auto queued = pending.find(key);
      if (wait == Wait::No && queued != pending.end()) {
        if (!meanwhile) queued->second.answeredNull = true;
        return meanwhile;
      }
      // Unsure: made again beside the caller once its grain has passed, the kept judgement
      // answering meanwhile; a caller that waits reads the folder itself at once.
      if (wait == Wait::No && unsure) {
        if (!stopping.load()) {
          const std::int64_t clock = changeClockNs();
          const std::int64_t due = saturatingAdd(now.changedNs, changeGrainNs(now));
          pending.emplace(key, Pending{!meanwhile, false, {}});
          Job job;
          job.reading.key = key;
          job.notBeforeNs = std::min(due, clock + kLongestGrainWaitNs);
          enqueue(std::move(job));
        }
        return meanwhile;
      }
      if (queued == pending.end() || waited || stopping.load() || workingFor == this) break;
      // A worker's reading is taken only where it saw the folder as this caller finds it
      // (and the judgement it makes holds once it is ready): a reading begun before the
      // folder changed is stale.
      if (!queued->second.begun || !now.known || queued->second.stamp != now) break;
      ++waits;
      changed.wait(lock, [this, &key] { return !pending.contains(key) || stopping.load(); });
      waited = true;
    }
  }
  Reading r = begin(key, now);
  if (!r.dir) return keep(r);
  const bool ended = readOn(r, budget.names, budget.bytes, false);
  budget.names -= std::min(budget.names, r.judgement->size());
  budget.bytes -= std::min(budget.bytes, r.judgement->bytesHeld());
  if (ended) return keep(r);
  if (wait == Wait::Yes) {
    // Read to its end here, past the budget; where the store stops meanwhile, the reading
    // and its judging are cut short and answered as a folder that cannot be listed.
    r.large = true;
    readOn(r, SIZE_MAX, SIZE_MAX);
    if (r.dir) {
      ::closedir(r.dir);
      r.dir = nullptr;
    }
    return keep(r);
  }
  std::lock_guard lock(mutex);
  if (const auto queued = pending.find(key); queued != pending.end() || stopping.load()) {
    if (r.dir) ::closedir(r.dir);
    r.dir = nullptr;
    unwatch(r.watch);
    if (queued != pending.end() && !meanwhile) queued->second.answeredNull = true;
    return meanwhile;
  }
  pending.emplace(key, Pending{!meanwhile, true, r.judgement->stamp()});
  enqueue(Job{std::move(r), 0});
  return meanwhile;
}

int FolderNames::listen(Listener listener) {
  std::lock_guard lock(impl_->listenerMutex);
  const int id = impl_->nextListener++;
  impl_->listeners.emplace(id, std::move(listener));
  return id;
}

void FolderNames::unlisten(int id) {
  Impl& d = *impl_;
  std::unique_lock lock(d.listenerMutex);
  d.listeners.erase(id);
  // A listener that removes itself while called does not wait for its own call.
  const std::size_t own = workingFor == &d && listenerCalledHere == id ? 1 : 0;
  d.listenerDone.wait(lock, [&d, id, own] { return d.calling.count(id) <= own; });
}

std::uint64_t FolderNames::readsBegun() const { return impl_->reads.load(); }

std::uint64_t FolderNames::waitsForWorkers() const { return impl_->waits.load(); }

std::size_t FolderNames::bytesKept() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->keptBytes;
}

void FolderNames::settle() {
  Impl& d = *impl_;
  std::unique_lock lock(d.mutex);
  d.changed.wait(lock, [&d] { return (d.queue.empty() && d.busy == 0) || d.stopping.load(); });
}

}  // namespace korvanta::intake
