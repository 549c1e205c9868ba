#include "core/app/ini_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>

#include "core/app/file_safety.h"
#include "core/text/cp1251.h"
#include "core/text/numbers.h"

namespace korvanta::app {

namespace fs = std::filesystem;
using text::trim1251;

namespace {

enum class Kind { Other, Section, Key };

struct Parsed {
  Kind kind = Kind::Other;
  std::string_view name;
  std::string_view value;
};

// The UTF-8 byte order mark some editors put at the start of a file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A line of a file, without its line end. Only the first line can carry the mark:
// elsewhere those bytes are the start of a name written with them.
Parsed parseText(std::string_view line, bool firstLine) {
  if (firstLine && line.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    line.remove_prefix(kByteOrderMark.size());
  const std::string_view t = trim1251(line);
  if (t.empty() || t.front() == ';') return {};
  if (t.front() == '[') {
    const auto close = t.rfind(']');
    if (close == std::string_view::npos) return {};
    return {Kind::Section, trim1251(t.substr(1, close - 1)), {}};
  }
  const auto eq = t.find('=');
  if (eq == std::string_view::npos) return {};
  const std::string_view key = trim1251(t.substr(0, eq));
  if (key.empty()) return {};
  return {Kind::Key, key, trim1251(t.substr(eq + 1))};
}

// Line `at` of a file.
Parsed parseLine(const IniFile::Lines& lines, std::size_t at) { return parseText(lines[at].text, at == 0); }

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (text::lower1251(a[i]) != text::lower1251(b[i])) return false;
  return true;
}

using Lines = IniFile::Lines;

struct Range {
  std::size_t header;
  std::size_t end;  // next section header or the end of the file
};

std::optional<Range> findSection(const Lines& lines, std::string_view name, std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i) {
    const Parsed p = parseLine(lines, i);
    if (p.kind != Kind::Section || !sameName(p.name, name)) continue;
    std::size_t end = i + 1;
    while (end < lines.size() && parseLine(lines, end).kind != Kind::Section) ++end;
    return Range{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> findKey(const Lines& lines, const Range& r, std::string_view key) {
  for (std::size_t i = r.header + 1; i < r.end; ++i) {
    const Parsed p = parseLine(lines, i);
    if (p.kind == Kind::Key && sameName(p.name, key)) return i;
  }
  return std::nullopt;
}

// Calls `each(text, eol)` for every line of `content` in order (CR LF, LF or CR ends a
// line; the last may have no end) until it returns false.
template <typename Each>
void forEachLine(std::string_view content, Each each) {
  std::size_t i = 0;
  while (i < content.size()) {
    std::size_t j = i;
    while (j < content.size() && content[j] != '\r' && content[j] != '\n') ++j;
    std::size_t eolLen = 0;
    if (j < content.size())
      eolLen = (content[j] == '\r' && j + 1 < content.size() && content[j + 1] == '\n') ? 2 : 1;
    if (!each(content.substr(i, j - i), content.substr(j, eolLen))) return;
    i = j + eolLen;
  }
}

Lines splitLines(const std::string& content) {
  Lines lines;
  forEachLine(content, [&lines](std::string_view text, std::string_view eol) {
    lines.push_back({std::string(text), std::string(eol)});
    return true;
  });
  return lines;
}

std::string joinLines(const Lines& lines) {
  std::string out;
  for (const auto& l : lines) {
    out += l.text;
    out += l.eol;
  }
  return out;
}

std::string lineEnd(const Lines& lines) {
  for (const auto& l : lines)
    if (!l.eol.empty()) return l.eol;
  return "\r\n";
}

// Makes sure the line before position `at` is ended, so a line can follow it.
void endLineBefore(Lines& lines, std::size_t at, const std::string& eol) {
  if (at > 0 && lines[at - 1].eol.empty()) lines[at - 1].eol = eol;
}

bool hasBreak(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// A section name with "]" would be written as "[a]b]", which readers cut at the first "]".
bool validSection(std::string_view s) {
  return !trim1251(s).empty() && !hasBreak(s) && s.find(']') == std::string_view::npos;
}

bool validKey(std::string_view k) {
  const std::string_view t = trim1251(k);
  return !t.empty() && !hasBreak(k) && t.find('=') == std::string_view::npos && t.front() != '[' &&
         t.front() != ';';
}

IniFile::Stamp stampOf(const struct stat& st) {
  return {st.st_dev,
          st.st_ino,
          st.st_size,
          static_cast<long long>(st.st_mtim.tv_sec),
          static_cast<long>(st.st_mtim.tv_nsec),
          static_cast<long long>(st.st_ctim.tv_sec),
          static_cast<long>(st.st_ctim.tv_nsec)};
}

// Whether a reading that began at `began` (the clock the kernel stamps change times with)
// came at least one grain of the file's times after its last change, so that a later write
// carries another change time: two seconds where the change time holds whole seconds (FAT,
// ext2 with small inodes), else ten milliseconds. A file read within that grain is read
// again at its next use: another program's write of the same size in the same tick would
// carry the same stamp.
bool readAfterItsChange(const timespec& began, const IniFile::Stamp& stamp) {
  const long long grainNs = stamp.changedNsec == 0 ? 2'000'000'000LL : 10'000'000LL;
  long long seconds = 0;
  if (__builtin_sub_overflow(static_cast<long long>(began.tv_sec), stamp.changedSec, &seconds))
    return seconds < 0;  // wrapped: the change lies past the clock's end or before its start
  if (seconds > grainNs / 1'000'000'000LL + 1) return true;
  if (seconds < -1) return false;
  return seconds * 1'000'000'000LL + (static_cast<long long>(began.tv_nsec) - stamp.changedNsec) >= grainNs;
}

timespec changeClock() {
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &t);
  return t;
}

enum class ReadResult { Read, Missing, NotAFile, TooLarge, Failed };

// Reads the whole file `leaf` of `folder` without waiting on it, never through a link
// (one that took the name's place since it was looked at reads as no file). A missing
// file is empty.
ReadResult readWhole(int folder, const std::string& leaf, std::string& content, struct stat& st) {
  content.clear();
  const UniqueFd fd(::openat(folder, leaf.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
  if (!fd.valid()) {
    if (errno == ENOENT) return ReadResult::Missing;
    return errno == ELOOP || errno == ENXIO ? ReadResult::NotAFile : ReadResult::Failed;
  }
  if (::fstat(fd.get(), &st) != 0) return ReadResult::Failed;
  // A FIFO, a device or a folder is no settings file.
  if (!S_ISREG(st.st_mode)) return ReadResult::NotAFile;
  if (static_cast<std::uint64_t>(st.st_size) > kMaxIniFileBytes) return ReadResult::TooLarge;
  content.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n == 0) return ReadResult::Read;
    if (n < 0) {
      if (errno == EINTR) continue;
      return ReadResult::Failed;
    }
    content.append(buf, static_cast<std::size_t>(n));
    if (content.size() > kMaxIniFileBytes) return ReadResult::TooLarge;
  }
}

std::string lowered(std::string_view s) { return text::lowerCase1251(trim1251(s)); }

}  // namespace

namespace {

// Whether the folder a followed link leads into is the user's own and nobody else may
// write it: in a folder others may write, another user could put a file of theirs in the
// target's place. One the user made read-only passes: writes then say the folder is
// read-only.
bool leadsIntoOwnPrivateFolder(const HeldName& link) {
  struct stat into {};
  return link.held() && ::fstat(link.folder.get(), &into) == 0 && into.st_uid == ::geteuid() &&
         folderClosedToOthers(link.folder.get(), into);
}

}  // namespace

bool settingsNameIsSafe(int folder, const fs::path& folderPath, const std::string& leaf) {
  struct stat st {};
  if (::fstatat(folder, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode)) return true;
  const HeldName link = holdFolderOf(folder, folderPath, leaf);
  return link.followable() && leadsIntoOwnPrivateFolder(link);
}

IniFile::IniFile(fs::path path) : path_(std::move(path)) {
  leaf_ = path_.filename().string();
  folderPath_ = path_.parent_path();
  HeldName held = holdFolder(folderPath_.empty() ? fs::path(".") : folderPath_);
  if (held.held()) {
    folder_ = std::move(held.folder);
    folderPath_ = held.target;
  } else if (!held.followable()) {
    unheld_ = held.verdict == LinkVerdict::Loop ? IniWriteRefusal::NotAFile : IniWriteRefusal::ForeignLink;
    unheldPlace_ = held.refusedLink;
  } else {
    unheld_ = IniWriteRefusal::Failed;
    unheldPlace_ = folderPath_;
  }
}

IniFile::IniFile(UniqueFd folder, fs::path path) : path_(std::move(path)), folder_(std::move(folder)) {
  leaf_ = path_.filename().string();
  folderPath_ = path_.parent_path();
  if (!folder_.valid()) {
    unheld_ = IniWriteRefusal::Failed;
    unheldPlace_ = folderPath_;
  }
}

IniFile::Place IniFile::place() const {
  Place p;
  if (!folder_.valid()) {
    p.refusal = unheld_;
    p.refusedPlace = unheldPlace_;
    return p;
  }
  p.folder = folder_.get();
  p.leaf = leaf_;
  p.path = path_;
  if (::fstatat(p.folder, p.leaf.c_str(), &p.st, AT_SYMLINK_NOFOLLOW) != 0) {
    p.missing = errno == ENOENT;
    return p;
  }
  if (!S_ISLNK(p.st.st_mode)) {
    p.found = true;
    return p;
  }
  // A settings file kept elsewhere through a link: the link is judged in the held
  // folder, and every link after it, as the walk judges them.
  HeldName link = holdFolderOf(p.folder, folderPath_, leaf_);
  if (!link.followable()) {
    p.refusal = link.verdict == LinkVerdict::Loop ? IniWriteRefusal::NotAFile : IniWriteRefusal::ForeignLink;
    p.refusedPlace = link.refusedLink;
    return p;
  }
  p.path = link.target;
  // The folder the link leads into is judged as the program folder is.
  if (link.held() && !leadsIntoOwnPrivateFolder(link)) {
    p.refusal = IniWriteRefusal::ForeignLink;
    p.refusedPlace = path_;
    return p;
  }
  // A link to nothing, or one whose way cannot be walked, names no file: none is made at its end.
  if (!link.held() || ::fstatat(link.folder.get(), link.leaf.c_str(), &p.st, AT_SYMLINK_NOFOLLOW) != 0) {
    p.refusal = IniWriteRefusal::NotAFile;
    p.refusedPlace = path_;
    return p;
  }
  p.found = true;
  p.linkFolder = std::move(link.folder);
  p.folder = p.linkFolder.get();
  p.leaf = std::move(link.leaf);
  return p;
}

void IniFile::setCache(std::vector<Line> lines) const {
  cache_ = std::move(lines);
  index_.reset();
}

const std::vector<IniFile::Line>& IniFile::lines() const {
  // The changes not written yet are read over the file as it stands.
  const auto withKept = [this](Lines ls) {
    applyKept(ls, nullptr);
    setCache(std::move(ls));
    cacheKeptVersion_ = keptVersion_;
  };
  const Place p = place();
  if (!p.found) {
    withKept({});
    cacheStamp_.reset();
    return cache_;
  }
  const Stamp now = stampOf(p.st);
  if (cacheStamp_ && *cacheStamp_ == now && cacheKeptVersion_ == keptVersion_) return cache_;
  std::string content;
  struct stat rst {};
  const timespec began = changeClock();
  if (readWhole(p.folder, p.leaf, content, rst) != ReadResult::Read) {
    withKept({});
    cacheStamp_.reset();
    return cache_;
  }
  withKept(splitLines(content));
  cacheStamp_.reset();
  if (const Stamp read = stampOf(rst); readAfterItsChange(began, read)) cacheStamp_ = read;
  return cache_;
}

const IniFile::Index& IniFile::index() const {
  if (index_) return *index_;
  Index ix;
  ix.keys.reserve(cache_.size());
  std::string section;     // lowered name of the section the lines belong to
  bool firstCopy = false;  // whether that section is the first of its name
  for (std::size_t i = 0; i < cache_.size(); ++i) {
    const Parsed p = parseLine(cache_, i);
    if (p.kind == Kind::Section) {
      section = lowered(p.name);
      firstCopy = ix.sections.emplace(section, i).second;
    } else if (p.kind == Kind::Key && firstCopy) {
      ix.keys.emplace(section + '\n' + lowered(p.name), i);
    }
  }
  index_ = std::move(ix);
  return *index_;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
  const Lines& ls = lines();
  const Index& ix = index();
  const auto at = ix.keys.find(lowered(section) + '\n' + lowered(key));
  if (at == ix.keys.end()) return std::nullopt;
  return std::string(parseLine(ls, at->second).value);
}

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view def) const {
  auto v = value(section, key);
  return v ? std::move(*v) : std::string(def);
}

int IniFile::readInteger(std::string_view section, std::string_view key, int def) const {
  const auto v = value(section, key);
  if (!v) return def;
  const auto n = text::parseInt(*v);
  return n ? static_cast<int>(*n) : def;
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool def) const {
  return readInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::sectionExists(std::string_view section) const { return !sectionKeys(section).empty(); }

bool IniFile::valueExists(std::string_view section, std::string_view key) const {
  return value(section, key).has_value();
}

std::vector<std::string> IniFile::sectionKeys(std::string_view section) const {
  std::vector<std::string> keys;
  const Lines& ls = lines();
  const Index& ix = index();
  const std::string sec = lowered(section);
  const auto header = ix.sections.find(sec);
  if (header == ix.sections.end()) return keys;
  for (std::size_t i = header->second + 1; i < ls.size(); ++i) {
    const Parsed p = parseLine(ls, i);
    if (p.kind == Kind::Section) break;
    if (p.kind != Kind::Key) continue;
    // The first spelling of each key: the one the index points at.
    const auto first = ix.keys.find(sec + '\n' + lowered(p.name));
    if (first != ix.keys.end() && first->second == i) keys.emplace_back(p.name);
  }
  return keys;
}

namespace {

// Sets one key in `ls`; false when it already holds that value.
bool setKey(IniFile::Lines& ls, std::string_view sec, std::string_view k, std::string_view value) {
  const std::string eol = lineEnd(ls);
  const auto r = findSection(ls, sec);
  if (!r) {
    endLineBefore(ls, ls.size(), eol);
    ls.push_back({"[" + std::string(sec) + "]", eol});
    ls.push_back({std::string(k) + "=" + std::string(value), eol});
    return true;
  }
  if (const auto at = findKey(ls, *r, k)) {
    const Parsed p = parseLine(ls, *at);
    if (p.value == value) return false;  // already stored: leave the line as it is
    ls[*at].text = std::string(p.name) + "=" + std::string(value);
    return true;
  }
  std::size_t at = r->header + 1;
  for (std::size_t i = r->header + 1; i < r->end; ++i)
    if (!trim1251(ls[i].text).empty()) at = i + 1;
  endLineBefore(ls, at, eol);
  ls.insert(ls.begin() + static_cast<std::ptrdiff_t>(at),
            IniFile::Line{std::string(k) + "=" + std::string(value), eol});
  return true;
}

// Removes every line of key `k` in the first copy of section `sec`; false when it has none.
bool removeKey(IniFile::Lines& ls, std::string_view sec, std::string_view k) {
  const auto r = findSection(ls, sec);
  if (!r) return false;
  bool changed = false;
  for (std::size_t i = r->end; i-- > r->header + 1;) {
    const Parsed p = parseLine(ls, i);
    if (p.kind == Kind::Key && sameName(p.name, k)) {
      ls.erase(ls.begin() + static_cast<std::ptrdiff_t>(i));
      changed = true;
    }
  }
  return changed;
}

// Removes every copy of section `sec`, its header and every line up to the next section.
bool removeSection(IniFile::Lines& ls, std::string_view sec) {
  bool changed = false;
  while (const auto r = findSection(ls, sec)) {
    ls.erase(ls.begin() + static_cast<std::ptrdiff_t>(r->header),
             ls.begin() + static_cast<std::ptrdiff_t>(r->end));
    changed = true;
  }
  return changed;
}

// What a read gives for `key` of `sec`: the first copy of the section, the first line of
// the key. One pass, which stops at the key.
std::optional<std::string> valueIn(const IniFile::Lines& ls, std::string_view sec, std::string_view key) {
  bool inSection = false;
  for (std::size_t i = 0; i < ls.size(); ++i) {
    const Parsed p = parseLine(ls, i);
    if (p.kind == Kind::Section) {
      if (inSection) return std::nullopt;  // the first copy ended without the key
      inSection = sameName(p.name, sec);
    } else if (inSection && p.kind == Kind::Key && sameName(p.name, key)) {
      return std::string(p.value);
    }
  }
  return std::nullopt;
}

// Every key of the first copy of `sec` (its first line each) with its value, in file order.
std::vector<std::pair<std::string, std::string>> sectionValues(const IniFile::Lines& ls,
                                                               std::string_view sec) {
  std::vector<std::pair<std::string, std::string>> out;
  const auto r = findSection(ls, sec);
  if (!r) return out;
  for (std::size_t i = r->header + 1; i < r->end; ++i) {
    const Parsed p = parseLine(ls, i);
    if (p.kind != Kind::Key) continue;
    const bool first =
        std::none_of(out.begin(), out.end(), [&](const auto& kv) { return sameName(kv.first, p.name); });
    if (first) out.emplace_back(std::string(p.name), std::string(p.value));
  }
  return out;
}

}  // namespace

bool IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
  if (!validSection(section) || !validKey(key) || hasBreak(value)) return false;
  Change change;
  change.section = std::string(trim1251(section));
  change.keys.emplace_back(std::string(trim1251(key)), std::string(value));
  return modify(std::move(change));
}

bool IniFile::writeStrings(std::string_view section,
                           const std::vector<std::pair<std::string, std::string>>& entries) {
  if (!validSection(section)) return false;
  for (const auto& [k, v] : entries)
    if (!validKey(k) || hasBreak(v)) return false;
  Change change;
  change.section = std::string(trim1251(section));
  for (const auto& [k, v] : entries) change.keys.emplace_back(std::string(trim1251(k)), v);
  return modify(std::move(change));
}

bool IniFile::writeInteger(std::string_view section, std::string_view key, int value) {
  std::string digits;
  long long v = value;
  const bool negative = v < 0;
  if (negative) v = -v;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + v % 10));
    v /= 10;
  } while (v != 0);
  if (negative) digits.insert(digits.begin(), '-');
  return writeString(section, key, digits);
}

bool IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
  return writeString(section, key, value ? "1" : "0");
}

bool IniFile::eraseSection(std::string_view section) {
  if (hasBreak(section)) return false;
  Change change;
  change.kind = Change::Kind::EraseSection;
  change.section = std::string(trim1251(section));
  return modify(std::move(change));
}

bool IniFile::deleteKey(std::string_view section, std::string_view key) {
  if (hasBreak(section) || hasBreak(key)) return false;
  Change change;
  change.kind = Change::Kind::DeleteKey;
  change.section = std::string(trim1251(section));
  change.keys.emplace_back(std::string(trim1251(key)), std::string());
  return modify(std::move(change));
}

bool IniFile::apply(const Change& change, Lines& ls, const Lines* file, std::vector<std::string>* yielded) {
  const std::string& sec = change.section;
  // Whether the file holds for `key` what it held when this copy read it before trying the
  // change: when it does not, another running copy wrote the key first, and its value stays.
  const auto unchanged = [&](const std::string& key, const std::optional<std::string>& was) {
    return valueIn(*file, sec, key) == was;
  };
  const bool yields = file != nullptr && change.found.has_value();
  const auto gaveUp = [&](const std::string& key) {
    if (yielded) yielded->push_back(key);
  };
  switch (change.kind) {
    case Change::Kind::SetKeys: {
      // Keys written together belong together (a set's name and its numbers): they yield
      // together.
      if (yields && !std::all_of(change.found->begin(), change.found->end(),
                                 [&](const auto& kv) { return unchanged(kv.first, kv.second); })) {
        for (const auto& entry : change.keys) gaveUp(entry.first);
        return false;
      }
      bool changed = false;
      for (const auto& [k, v] : change.keys) changed = setKey(ls, sec, k, v) || changed;
      return changed;
    }
    case Change::Kind::DeleteKey:
      if (yields && !unchanged(change.found->front().first, change.found->front().second)) {
        gaveUp(change.keys.front().first);
        return false;
      }
      return removeKey(ls, sec, change.keys.front().first);
    case Change::Kind::EraseSection: {
      const auto asFound = [&](const std::string& key, const std::string& value) {
        return std::any_of(change.found->begin(), change.found->end(), [&](const auto& kv) {
          return sameName(kv.first, key) && kv.second == std::optional<std::string>(value);
        });
      };
      const std::vector<std::pair<std::string, std::string>> now =
          yields ? sectionValues(*file, sec) : std::vector<std::pair<std::string, std::string>>{};
      const bool sectionAsFound =
          !yields ||
          (now.size() == change.found->size() &&
           std::all_of(now.begin(), now.end(), [&](const auto& kv) { return asFound(kv.first, kv.second); }));
      if (sectionAsFound) return removeSection(ls, sec);
      // Another copy changed the section since: the keys it changed or added stay, and the
      // section with them; the others go.
      bool changed = false;
      for (const auto& [key, value] : now) {
        if (asFound(key, value))
          changed = removeKey(ls, sec, key) || changed;
        else
          gaveUp(key);
      }
      return changed;
    }
  }
  return false;
}

bool IniFile::applyKept(Lines& ls, std::vector<Yield>* yields) const {
  // A read gives this copy's kept changes whatever the file holds: they are in force for
  // the run until a write decides. Only a write compares a refused change with the file as
  // it stood before the kept changes: the copy of a large file is made for it alone.
  const bool compares = yields && std::any_of(pending_.begin(), pending_.end(),
                                              [](const Change& c) { return c.found.has_value(); });
  std::optional<Lines> before;
  if (compares) before = ls;
  // Each key a change gave up, with the change.
  std::vector<std::pair<std::size_t, std::string>> gaveUp;
  bool changed = false;
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    std::vector<std::string> keys;
    changed = apply(pending_[i], ls, before ? &*before : nullptr, &keys) || changed;
    for (std::string& key : keys) gaveUp.emplace_back(i, std::move(key));
  }
  if (!yields) return changed;
  // A key yields for the user when the last of this copy's changes of it gave it up and
  // the file keeps something else than that change asked: a later change of this copy
  // decides it, and another copy's value equal to this copy's is nothing lost.
  const auto touches = [](const Change& c, std::string_view sec, std::string_view key) {
    if (!sameName(c.section, sec)) return false;
    return c.kind == Change::Kind::EraseSection ||
           std::any_of(c.keys.begin(), c.keys.end(), [&](const auto& kv) { return sameName(kv.first, key); });
  };
  for (const auto& gave : gaveUp) {
    const std::size_t at = gave.first;
    const auto& key = gave.second;
    const Change& change = pending_[at];
    const bool decidedLater =
        std::any_of(pending_.begin() + static_cast<std::ptrdiff_t>(at) + 1, pending_.end(),
                    [&](const Change& c) { return touches(c, change.section, key); });
    if (decidedLater) continue;
    std::optional<std::string> asked;
    if (change.kind == Change::Kind::SetKeys)
      for (const auto& [k, v] : change.keys)
        if (sameName(k, key)) asked = v;
    if (valueIn(ls, change.section, key) == asked) continue;
    const bool toldAlready = std::any_of(yields->begin(), yields->end(), [&](const Yield& y) {
      return sameName(y.section, change.section) && sameName(y.key, key);
    });
    if (!toldAlready) yields->push_back({change.section, key, std::move(asked)});
  }
  return changed;
}

// Looked up in the lines a read gives, without copying them: a file of any size is
// walked once at most, and its index is left for the reads.
bool IniFile::asksNothing(const Change& change) const {
  const Lines& ls = lines();
  switch (change.kind) {
    case Change::Kind::SetKeys:
      return std::all_of(change.keys.begin(), change.keys.end(), [&](const auto& kv) {
        return valueIn(ls, change.section, kv.first) == std::optional<std::string>(kv.second);
      });
    case Change::Kind::DeleteKey:
      return !valueIn(ls, change.section, change.keys.front().first).has_value();
    case Change::Kind::EraseSection:
      return !findSection(ls, change.section).has_value();
  }
  return false;
}

// Read as valueIn and sectionValues read: the first copy of the section, the first line of
// each key. One pass over the bytes, which stops where that copy ends, without making a
// line of them: a file of any size is walked once.
IniFile::Change::Found IniFile::foundIn(const Change& change, std::string_view content) {
  Change::Found found;
  const bool wholeSection = change.kind == Change::Kind::EraseSection;
  if (!wholeSection)
    for (const auto& entry : change.keys) found.emplace_back(entry.first, std::nullopt);
  std::vector<bool> read(found.size(), false);
  bool first = true, inSection = false;
  forEachLine(content, [&](std::string_view text, std::string_view) {
    const Parsed p = parseText(text, first);
    first = false;
    if (p.kind == Kind::Section) {
      if (inSection) return false;  // the first copy ended
      inSection = sameName(p.name, change.section);
    } else if (inSection && p.kind == Kind::Key) {
      if (wholeSection) {
        if (std::none_of(found.begin(), found.end(),
                         [&](const auto& kv) { return sameName(kv.first, p.name); }))
          found.emplace_back(std::string(p.name), std::string(p.value));
      } else {
        for (std::size_t i = 0; i < found.size(); ++i)
          if (!read[i] && sameName(found[i].first, p.name)) {
            found[i].second = std::string(p.value);
            read[i] = true;
          }
      }
    }
    return true;
  });
  return found;
}

std::optional<std::string> IniFile::fileAsItStands() const {
  const Place p = place();
  if (p.refusal != IniWriteRefusal::None) return std::nullopt;
  if (!p.found) return p.missing ? std::optional<std::string>(std::string()) : std::nullopt;
  std::string content;
  struct stat st {};
  switch (readWhole(p.folder, p.leaf, content, st)) {
    case ReadResult::Read:
      return content;
    case ReadResult::Missing:
      return std::string();
    case ReadResult::NotAFile:
    case ReadResult::TooLarge:
    case ReadResult::Failed:
      break;
  }
  return std::nullopt;
}

bool IniFile::refuse(IniWriteRefusal why, const fs::path& place, bool tell) {
  refusal_ = why;
  refusalPlace_ = place;
  if (tell && !refusalTold(why) && refusalHandler_) {
    toldRefusals_ |= refusalBit(why);
    refusalHandler_(why, place);
  }
  return false;
}

bool IniFile::modify(Change change) {
  // A read gives what the change asks already: there is nothing to write, and nothing to
  // wait for.
  if (asksNothing(change)) {
    refusal_ = IniWriteRefusal::None;
    return true;
  }
  const bool keep = refusedChanges_ == RefusedChange::Kept;
  // What the file holds for the change's keys, read before the write is tried: a write
  // another copy makes while this one waits for its turn, or between a refusal and a
  // look at the file, comes after it, and is that copy's first write. A file that cannot
  // be read now gives nothing to remember: the change then never yields.
  std::optional<Change::Found> found;
  if (keep) {
    if (const std::optional<std::string> file = fileAsItStands()) found = foundIn(change, *file);
  }
  pending_.push_back(std::move(change));
  ++keptVersion_;
  // Under a lock found held, a write only looks whether it is free now: the window
  // waited for it once already.
  if (writeKept(lockFoundHeld_ ? std::chrono::milliseconds(0) : kIniLockWait, keep)) return true;
  if (keep)
    pending_.back().found = std::move(found);
  else
    pending_.pop_back();
  ++keptVersion_;
  return false;
}

bool IniFile::writePending(std::chrono::milliseconds lockWait) {
  if (pending_.empty()) return true;
  return writeKept(lockWait, false);
}

bool IniFile::writeKept(std::chrono::milliseconds lockWait, bool tell) {
  refusal_ = IniWriteRefusal::None;
  // A symbolic link (a settings file kept elsewhere) stays a link: write its target,
  // when the link is the user's own in a folder nobody else may write, and points at a file.
  const Place p = place();
  if (p.refusal != IniWriteRefusal::None) return refuse(p.refusal, p.refusedPlace, tell);
  const fs::path& target = p.path;
  const fs::path folder = target.parent_path();

  // Writers take turns on a lock of the target's folder itself: the file's inode is
  // replaced by every write, and a lock file of its own would stay beside it. Whoever
  // may read the folder can hold that lock, so the wait for it is bounded.
  const UniqueFd lock(::openat(p.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!lock.valid()) return refuse(IniWriteRefusal::Failed, folder, tell);
  if (!lockExclusiveWithin(lock.get(), lockWait)) {
    const bool held = errno == EWOULDBLOCK;
    lockFoundHeld_ = held;
    return refuse(held ? IniWriteRefusal::Busy : IniWriteRefusal::Failed, folder, tell);
  }
  lockFoundHeld_ = false;

  // Temporary files of writers that were killed: nobody holds them any more.
  const std::string temporaryPrefix = p.leaf + ".tmp";
  removeAbandonedTemporaries(p.folder, temporaryPrefix, "");

  std::string content;
  struct stat st {};
  // A file that exists but cannot be read is never overwritten with a guess.
  const ReadResult read = readWhole(p.folder, p.leaf, content, st);
  if (read == ReadResult::NotAFile) return refuse(IniWriteRefusal::NotAFile, target, tell);
  if (read == ReadResult::TooLarge) return refuse(IniWriteRefusal::TooLarge, target, tell);
  if (read == ReadResult::Failed) return refuse(IniWriteRefusal::Failed, target, tell);
  const bool existed = read == ReadResult::Read;
  if (existed) {
    // The user made it read-only: nothing reaches the next run.
    if (!modeGrantsWrite(st)) return refuse(IniWriteRefusal::ReadOnlyFile, target, tell);
    // Replacing the file would leave its other names with the old content.
    if (st.st_nlink > 1) return refuse(IniWriteRefusal::HardLinked, target, tell);
  }
  // Every kept change, one key at a time, over the file as it stands: what another
  // copy wrote meanwhile stays, and so does a key it wrote before this copy could write
  // its kept change of it; the keys that gave way are told once the file is written.
  Lines ls = splitLines(content);
  std::vector<Yield> yields;
  const bool changed = applyKept(ls, &yields);
  if (!changed) {
    pending_.clear();
    ++keptVersion_;
    toldRefusals_ = 0;
    setCache(std::move(ls));
    cacheKeptVersion_ = keptVersion_;
    cacheStamp_.reset();
    tellYields(yields);
    return true;
  }

  // The user's own file keeps its rights, never a set-id bit; any other (another user's,
  // the superuser's for a user) gives none of them to the user's settings.
  const mode_t mode = existed ? modeForReplacing(st, kSettingsFileMode) : modeForNewFile(kSettingsFileMode);
  ReplacementWriter out;
  if (!out.open(p.folder, temporaryPrefix, "")) {
    const bool denied = errno == EACCES || errno == EPERM || errno == EROFS;
    return refuse(denied ? IniWriteRefusal::ReadOnlyFolder : IniWriteRefusal::Failed, folder, tell);
  }
  if (!out.write(joinLines(ls)) || !out.finish(mode)) return refuse(IniWriteRefusal::Failed, target, tell);
  if (beforeReplace_ && !beforeReplace_()) return refuse(IniWriteRefusal::Failed, target, tell);
  // Once renamed, every byte is on the disk already: a close that fails after it
  // leaves the new file in place.
  if (!out.replace(p.leaf) && !out.replaced()) return refuse(IniWriteRefusal::Failed, target, tell);

  // Written: a refusal from now on starts a new spell, and is told again.
  pending_.clear();
  ++keptVersion_;
  toldRefusals_ = 0;
  setCache(std::move(ls));
  cacheKeptVersion_ = keptVersion_;
  cacheStamp_.reset();
  struct stat nst {};
  const timespec written = changeClock();
  if (::fstatat(p.folder, p.leaf.c_str(), &nst, AT_SYMLINK_NOFOLLOW) == 0 &&
      readAfterItsChange(written, stampOf(nst)))
    cacheStamp_ = stampOf(nst);
  tellYields(yields);
  return true;
}

void IniFile::tellYields(const std::vector<Yield>& yields) {
  if (!yields.empty() && yieldHandler_) yieldHandler_(yields);
}

}  // namespace korvanta::app
