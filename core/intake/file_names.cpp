#include "core/intake/file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "core/text/cp1251.h"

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

std::vector<std::string> readableNamesIn(std::string_view utf8Folder) {
  std::vector<std::string> out;
  const fs::path folder = pathFromReadable(utf8Folder);
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return out;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name.empty() || name.front() == '.') continue;
    std::string shown = readableFileName(name);
    struct stat st {};
    if (::stat((folder / std::string(name)).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) shown += '/';
    out.push_back(std::move(shown));
  }
  ::closedir(dir);
  std::sort(out.begin(), out.end());
  return out;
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

}  // namespace korvanta::intake
