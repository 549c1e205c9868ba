#include "core/intake/file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>

#include "core/text/cp1251.h"
#include "core/text/hidden_letters.h"

namespace korvanta::intake {

namespace fs = std::filesystem;

namespace {

fs::path rawPath(std::string_view bytes) { return fs::path(std::string(bytes)); }

bool namesSomething(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0;
}

// The one name in `folder` that is not UTF-8 and reads as `readable`.
std::optional<std::string> unreadableNameReadingAs(const fs::path& folder, const std::string& readable) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return std::nullopt;
  std::optional<std::string> found;
  bool several = false;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (isUtf8(name) || text::cp1251ToUtf8(name) != readable) continue;
    if (found) several = true;
    found = std::string(name);
  }
  ::closedir(dir);
  if (several) return std::nullopt;
  return found;
}

const icu::Normalizer2* nfkc() {
  static const icu::Normalizer2* const instance = [] {
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFKCInstance(error);
    return U_SUCCESS(error) ? n : nullptr;
  }();
  return instance;
}

// What the twin rule compares of a name: its reading (the name, or its Windows-1251
// reading where it is no UTF-8) after NFKC. Kept in `store` where it is not the name
// itself: a name of ASCII, or one already in NFKC, costs no copy.
std::string_view twinKey(std::string_view name, std::string& store) {
  if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return name;
  const bool utf8 = isUtf8(name);
  if (!utf8) store = text::cp1251ToUtf8(name);
  const std::string_view reading = utf8 ? name : std::string_view(store);
  if (const icu::Normalizer2* n = nfkc()) {
    const icu::StringPiece piece(reading.data(), static_cast<std::int32_t>(reading.size()));
    UErrorCode error = U_ZERO_ERROR;
    // The quick check answers for almost every name without a copy.
    if (n->isNormalizedUTF8(piece, error) || U_FAILURE(error)) return reading;
    std::string normal;
    icu::StringByteSink<std::string> sink(&normal, static_cast<std::int32_t>(reading.size()));
    error = U_ZERO_ERROR;
    n->normalizeUTF8(0, piece, sink, nullptr, error);
    if (U_SUCCESS(error)) {
      store = std::move(normal);
      return store;
    }
  }
  return reading;
}

// Which of the names (of one folder) have a twin among them: an equal key and other bytes.
std::vector<bool> twinsAmong(const std::vector<std::string_view>& names) {
  const std::size_t n = names.size();
  std::vector<std::string> stores(n);
  std::vector<std::string_view> keys(n);
  for (std::size_t k = 0; k < n; ++k) keys[k] = twinKey(names[k], stores[k]);
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<bool> twins(n, false);
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i + 1;
    while (j < n && keys[order[j]] == keys[order[i]]) ++j;
    bool different = false;
    for (std::size_t k = i + 1; k < j && !different; ++k) different = names[order[k]] != names[order[i]];
    if (different)
      for (std::size_t k = i; k < j; ++k) twins[order[k]] = true;
    i = j;
  }
  return twins;
}

std::string shownName(std::string_view name, bool twin) {
  if (twin) return text::pathBytesFromLetters(text::rawShownName(text::pathLettersFromBytes(name)));
  return text::shownNameUtf8(readableFileName(name));
}

// The names in a folder (its bytes; the current folder where empty), "." and ".." among
// them: they take part in the twin rule as every name does.
struct FolderEntry {
  std::string name;
  unsigned char type = DT_UNKNOWN;
};

std::vector<FolderEntry> entriesOf(std::string_view folderBytes) {
  std::vector<FolderEntry> out;
  const std::string folder = folderBytes.empty() ? std::string(".") : std::string(folderBytes);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return out;
  while (const dirent* e = ::readdir(dir)) out.push_back({e->d_name, e->d_type});
  ::closedir(dir);
  return out;
}

// Whether `name` has a twin among the names of the folder `folderBytes`.
bool hasTwinIn(std::string_view folderBytes, std::string_view name) {
  std::string store;
  const std::string key(twinKey(name, store));
  for (const FolderEntry& e : entriesOf(folderBytes)) {
    std::string other;
    if (e.name != name && twinKey(e.name, other) == key) return true;
  }
  return false;
}

// How a path is shown: in the window (a name that is no UTF-8 by its reading), or in a
// message, in UTF-8 or in Windows-1251 (such a name by its byte marks).
enum class Encoding { Utf8, Utf8Message, Cp1251Message };

// A part of a path as shown, in `encoding`.
std::string shownPart(std::string_view part, bool twin, Encoding encoding) {
  if (encoding == Encoding::Utf8 || twin) {
    // The raw form is printable ASCII and the angle marks, all Windows-1251 letters.
    std::string shown = shownName(part, twin);
    return encoding == Encoding::Cp1251Message ? text::utf8ToCp1251(shown) : shown;
  }
  if (encoding == Encoding::Utf8Message) return text::shownNameUtf8(part);
  return text::shownNameCp1251(text::pathLettersFromBytes(part));
}

std::string shownPathIn(std::string_view pathBytes, Encoding encoding) {
  std::string out;
  out.reserve(pathBytes.size());
  for (std::size_t i = 0; i < pathBytes.size();) {
    if (pathBytes[i] == '/') {
      out.push_back('/');
      ++i;
      continue;
    }
    const std::size_t end = std::min(pathBytes.find('/', i), pathBytes.size());
    const std::string_view part = pathBytes.substr(i, end - i);
    out += shownPart(part, hasTwinIn(pathBytes.substr(0, i), part), encoding);
    i = end;
  }
  return out;
}

}  // namespace

bool isUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode are no UTF-8.
    static constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

std::string readableFileName(std::string_view rawName) {
  return isUtf8(rawName) ? std::string(rawName) : text::cp1251ToUtf8(rawName);
}

std::vector<std::string> shownNamesOf(const std::vector<std::string>& namesOfOneFolder) {
  const std::vector<std::string_view> names(namesOfOneFolder.begin(), namesOfOneFolder.end());
  const std::vector<bool> twins = twinsAmong(names);
  std::vector<std::string> out;
  out.reserve(names.size());
  for (std::size_t k = 0; k < names.size(); ++k) out.push_back(shownName(names[k], twins[k]));
  return out;
}

std::vector<std::string> readableNamesIn(std::string_view folderBytes) {
  const std::vector<FolderEntry> entries = entriesOf(folderBytes);
  const std::vector<std::string_view> names = [&entries] {
    std::vector<std::string_view> v;
    v.reserve(entries.size());
    for (const FolderEntry& e : entries) v.emplace_back(e.name);
    return v;
  }();
  const std::vector<bool> twins = twinsAmong(names);
  const fs::path folder = folderBytes.empty() ? fs::path(".") : rawPath(folderBytes);
  std::vector<std::string> out;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const std::string& name = entries[k].name;
    if (name.empty() || name.front() == '.') continue;
    std::string shown = shownName(name, twins[k]);
    // A folder, or a link to one.
    bool isFolder = entries[k].type == DT_DIR;
    if (entries[k].type == DT_LNK || entries[k].type == DT_UNKNOWN) {
      struct stat st {};
      isFolder = ::stat((folder / name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    if (isFolder) shown += '/';
    out.push_back(std::move(shown));
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string shownPathOf(std::string_view pathBytes) { return shownPathIn(pathBytes, Encoding::Utf8); }

std::string messagePathOf(std::string_view pathBytes) {
  return shownPathIn(pathBytes, Encoding::Utf8Message);
}

std::string messagePathOfCp1251(std::string_view pathBytes) {
  return shownPathIn(pathBytes, Encoding::Cp1251Message);
}

fs::path pathFromReadable(std::string_view utf8Path) {
  const fs::path given = rawPath(utf8Path);
  if (utf8Path.empty() || namesSomething(given)) return given;
  fs::path out = given.has_root_path() ? given.root_path() : fs::path();
  for (const fs::path& part : given.relative_path()) {
    fs::path next = out / part;
    if (!namesSomething(next)) {
      if (const auto raw = unreadableNameReadingAs(out, part.string())) next = out / *raw;
    }
    out = std::move(next);
  }
  return out;
}

fs::path pathFromShown(std::string_view shown) {
  if (shown.empty()) return {};
  const std::string readBack =
      text::pathBytesFromLetters(text::nameFromShown(text::pathLettersFromBytes(shown)));
  if (namesSomething(rawPath(readBack))) return rawPath(readBack);
  if (readBack != shown && namesSomething(rawPath(shown))) return rawPath(shown);
  return pathFromReadable(readBack);
}

}  // namespace korvanta::intake
