#pragma once
// The settings file: a plain INI file, read leniently and rewritten one key at a
// time, so a file carried over from another machine, or edited by hand, keeps
// working and keeps everything it holds.
//
// Section and key names, values and the file itself are Windows-1251 bytes.
// Names match case-insensitively (ASCII and Cyrillic); values come back
// trimmed of blanks and control characters. Only lines "[name]" (sections)
// and "key=value" inside a section count; comments (";..."), blank lines,
// garbage lines, lines before the first section and the order of everything
// are kept as they are. With a section or key given twice, the first counts.
//
// Every write locks the file's folder (flock on the folder itself, so no lock
// file stays beside the settings), re-reads the file, applies its one change
// and replaces the file atomically (temporary file in the same folder, fsync,
// rename), so two running copies interleave their writes without losing any,
// and a crash leaves either the old or the new file. Reads take no lock: a reader sees one whole file or the
// other.
//
// One object is meant for one thread (the user-interface thread).
#include <sys/types.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvanta::app {

class IniFile {
 public:
  explicit IniFile(std::filesystem::path path);

  const std::filesystem::path& path() const { return path_; }

  // The trimmed value, or nothing when the section or key does not exist.
  // A file that does not exist or cannot be read has no sections.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  std::string readString(std::string_view section, std::string_view key, std::string_view def) const;
  // The value read by text::parseInt ("0x" and "$" hexadecimal included);
  // def when the key is missing or its text is no 32-bit integer.
  int readInteger(std::string_view section, std::string_view key, int def) const;
  // readInteger(section, key, def ? 1 : 0) != 0.
  bool readBool(std::string_view section, std::string_view key, bool def) const;
  // A section exists when it holds at least one key; a lone "[name]" line is none.
  bool sectionExists(std::string_view section) const;
  bool valueExists(std::string_view section, std::string_view key) const;
  // Key names of the section in file order (first spelling of each).
  std::vector<std::string> sectionKeys(std::string_view section) const;

  // Each write returns false, leaving the file as it was, when the file or
  // its folder cannot be written, or when a name or value would break the
  // line structure (CR, LF or NUL anywhere; "=" in a key; "]" in a section
  // name; a key starting with "[" or ";"; an empty name).
  // A new key goes after the last non-blank line of its section, a new
  // section at the end of the file; an existing key keeps its place.
  bool writeString(std::string_view section, std::string_view key, std::string_view value);
  bool writeInteger(std::string_view section, std::string_view key, int value);
  bool writeBool(std::string_view section, std::string_view key, bool value);  // "1" / "0"
  // Removes the section's header and every line up to the next section
  // (each copy, if the section is given twice).
  bool eraseSection(std::string_view section);
  bool deleteKey(std::string_view section, std::string_view key);

  // For tests: runs after the new content is written and synced to the
  // temporary file, right before it replaces the file. Returning false
  // abandons the write at that point (the temporary file is removed).
  void setBeforeReplaceHook(std::function<bool()> hook) { beforeReplace_ = std::move(hook); }

  struct Line {
    std::string text;  // without its line end
    std::string eol;   // "\r\n", "\n", "\r" or "" (last line without one)
  };

 private:
  struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    long long mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
  };

  const std::vector<Line>& lines() const;
  bool modify(const std::function<bool(std::vector<Line>&)>& change);

  std::filesystem::path path_;
  mutable std::vector<Line> cache_;
  mutable std::optional<Stamp> cacheStamp_;
  std::function<bool()> beforeReplace_;
};

}  // namespace korvanta::app
