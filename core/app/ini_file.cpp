#include "core/app/ini_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "core/text/cp1251.h"
#include "core/text/numbers.h"

namespace korvanta::app {

namespace fs = std::filesystem;
using text::trim1251;

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

enum class Kind { Other, Section, Key };

struct Parsed {
  Kind kind = Kind::Other;
  std::string_view name;
  std::string_view value;
};

Parsed parseLine(std::string_view line) {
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

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (text::lower1251(a[i]) != text::lower1251(b[i])) return false;
  return true;
}

using Lines = std::vector<IniFile::Line>;

struct Range {
  std::size_t header;
  std::size_t end;  // next section header or the end of the file
};

std::optional<Range> findSection(const Lines& lines, std::string_view name, std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i) {
    const Parsed p = parseLine(lines[i].text);
    if (p.kind != Kind::Section || !sameName(p.name, name)) continue;
    std::size_t end = i + 1;
    while (end < lines.size() && parseLine(lines[end].text).kind != Kind::Section) ++end;
    return Range{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> findKey(const Lines& lines, const Range& r, std::string_view key) {
  for (std::size_t i = r.header + 1; i < r.end; ++i) {
    const Parsed p = parseLine(lines[i].text);
    if (p.kind == Kind::Key && sameName(p.name, key)) return i;
  }
  return std::nullopt;
}

Lines splitLines(const std::string& content) {
  Lines lines;
  std::size_t i = 0;
  while (i < content.size()) {
    std::size_t j = i;
    while (j < content.size() && content[j] != '\r' && content[j] != '\n') ++j;
    IniFile::Line line{content.substr(i, j - i), {}};
    if (j < content.size()) {
      const std::size_t eolLen =
          (content[j] == '\r' && j + 1 < content.size() && content[j + 1] == '\n') ? 2 : 1;
      line.eol = content.substr(j, eolLen);
      j += eolLen;
    }
    lines.push_back(std::move(line));
    i = j;
  }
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

long long mtimeNs(const struct stat& st) {
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// Reads the whole file. A missing file is empty; any other failure is false.
bool readWhole(const fs::path& path, std::string& content, struct stat& st, bool& existed) {
  content.clear();
  existed = false;
  const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return errno == ENOENT;
  if (::fstat(fd.get(), &st) != 0) return false;
  existed = true;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.append(buf, static_cast<std::size_t>(n));
  }
}

bool writeAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void syncFolder(const fs::path& folder) {
  const Fd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

// Temporary files are only ever made under the lock, so any found while
// holding it were left by a copy that died mid-write.
void removeStaleTemporaries(const fs::path& target) {
  const std::string prefix = target.filename().string() + ".tmp";
  std::error_code ec;
  fs::directory_iterator it(target.parent_path().empty() ? fs::path(".") : target.parent_path(), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
      std::error_code rec;
      fs::remove(it->path(), rec);
    }
  }
}

}  // namespace

IniFile::IniFile(fs::path path) : path_(std::move(path)) {}

const std::vector<IniFile::Line>& IniFile::lines() const {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) {
    cache_.clear();
    cacheStamp_.reset();
    return cache_;
  }
  const Stamp now{st.st_dev, st.st_ino, st.st_size, mtimeNs(st)};
  if (cacheStamp_ && *cacheStamp_ == now) return cache_;
  std::string content;
  bool existed = false;
  struct stat rst {};
  if (!readWhole(path_, content, rst, existed) || !existed) {
    cache_.clear();
    cacheStamp_.reset();
    return cache_;
  }
  cache_ = splitLines(content);
  cacheStamp_ = Stamp{rst.st_dev, rst.st_ino, rst.st_size, mtimeNs(rst)};
  return cache_;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
  const Lines& ls = lines();
  const auto r = findSection(ls, trim1251(section));
  if (!r) return std::nullopt;
  const auto k = findKey(ls, *r, trim1251(key));
  if (!k) return std::nullopt;
  return std::string(parseLine(ls[*k].text).value);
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
  const auto r = findSection(ls, trim1251(section));
  if (!r) return keys;
  for (std::size_t i = r->header + 1; i < r->end; ++i) {
    const Parsed p = parseLine(ls[i].text);
    if (p.kind != Kind::Key) continue;
    bool seen = false;
    for (const auto& k : keys) seen = seen || sameName(k, p.name);
    if (!seen) keys.emplace_back(p.name);
  }
  return keys;
}

bool IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
  if (!validSection(section) || !validKey(key) || hasBreak(value)) return false;
  const std::string_view sec = trim1251(section);
  const std::string_view k = trim1251(key);
  return modify([&](Lines& ls) {
    const std::string eol = lineEnd(ls);
    const auto r = findSection(ls, sec);
    if (!r) {
      endLineBefore(ls, ls.size(), eol);
      ls.push_back({"[" + std::string(sec) + "]", eol});
      ls.push_back({std::string(k) + "=" + std::string(value), eol});
      return true;
    }
    if (const auto at = findKey(ls, *r, k)) {
      const Parsed p = parseLine(ls[*at].text);
      if (p.value == value) return false;  // already stored: leave the line as it is
      ls[*at].text = std::string(p.name) + "=" + std::string(value);
      return true;
    }
    std::size_t at = r->header + 1;
    for (std::size_t i = r->header + 1; i < r->end; ++i)
      if (!trim1251(ls[i].text).empty()) at = i + 1;
    endLineBefore(ls, at, eol);
    ls.insert(ls.begin() + static_cast<std::ptrdiff_t>(at),
              Line{std::string(k) + "=" + std::string(value), eol});
    return true;
  });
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
  const std::string_view sec = trim1251(section);
  return modify([&](Lines& ls) {
    bool changed = false;
    while (const auto r = findSection(ls, sec)) {
      ls.erase(ls.begin() + static_cast<std::ptrdiff_t>(r->header),
               ls.begin() + static_cast<std::ptrdiff_t>(r->end));
      changed = true;
    }
    return changed;
  });
}

bool IniFile::deleteKey(std::string_view section, std::string_view key) {
  if (hasBreak(section) || hasBreak(key)) return false;
  const std::string_view sec = trim1251(section);
  const std::string_view k = trim1251(key);
  return modify([&](Lines& ls) {
    const auto r = findSection(ls, sec);
    if (!r) return false;
    bool changed = false;
    for (std::size_t i = r->end; i-- > r->header + 1;) {
      const Parsed p = parseLine(ls[i].text);
      if (p.kind == Kind::Key && sameName(p.name, k)) {
        ls.erase(ls.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
      }
    }
    return changed;
  });
}

bool IniFile::modify(const std::function<bool(std::vector<Line>&)>& change) {
  // A symbolic link (a settings file kept elsewhere) stays a link: write its target.
  fs::path target = path_;
  std::error_code ec;
  if (fs::is_symlink(path_, ec)) {
    target = fs::weakly_canonical(path_, ec);
    if (ec) return false;
  }

  // Writers take turns on a lock of the target's folder itself: the file's inode is
  // replaced by every write, and a lock file of its own would stay beside it.
  const fs::path folder = target.parent_path();
  const Fd lock(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (lock.get() < 0) return false;
  while (::flock(lock.get(), LOCK_EX) != 0)
    if (errno != EINTR) return false;

  removeStaleTemporaries(target);

  std::string content;
  struct stat st {};
  bool existed = false;
  // A file that exists but cannot be read is never overwritten with a guess.
  if (!readWhole(target, content, st, existed)) return false;
  Lines ls = splitLines(content);
  if (!change(ls)) {
    cache_ = std::move(ls);
    cacheStamp_.reset();
    return true;
  }
  const std::string out = joinLines(ls);

  std::string tmp = target.string() + ".tmpXXXXXX";
  Fd fd(::mkostemp(tmp.data(), O_CLOEXEC));
  if (fd.get() < 0) return false;
  const auto discard = [&] {
    ::unlink(tmp.c_str());
    return false;
  };
  ::fchmod(fd.get(), existed ? (st.st_mode & 07777) : 0644);
  if (!writeAll(fd.get(), out) || ::fsync(fd.get()) != 0 || ::close(fd.release()) != 0) return discard();
  if (beforeReplace_ && !beforeReplace_()) return discard();
  if (::rename(tmp.c_str(), target.c_str()) != 0) return discard();
  syncFolder(target.parent_path());

  cache_ = std::move(ls);
  cacheStamp_.reset();
  struct stat nst {};
  if (::stat(path_.c_str(), &nst) == 0)
    cacheStamp_ = Stamp{nst.st_dev, nst.st_ino, nst.st_size, mtimeNs(nst)};
  return true;
}

}  // namespace korvanta::app
