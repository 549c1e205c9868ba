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
// other. Each read of a changed file indexes its sections and keys once, so a look-up
// does not walk the file.
//
// A write never reaches a file its mode makes read-only for the user (the superuser
// included), a file with other hard links (replacing it would break them), anything
// but a regular file, or a file larger than kMaxIniFileBytes. A symbolic link stays a
// link and its target is written, but only a link of the user's own in a folder nobody
// else may write: one planted by another user may point at any of the user's files.
// A UTF-8 byte order mark that an editor put at the start of the file is read past and kept. Reads open the
// file without waiting (a FIFO gives nothing) and read at most kMaxIniFileBytes.
//
// One object is meant for one thread (the user-interface thread).
#include <sys/types.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korvanta::app {

inline constexpr std::size_t kMaxIniFileBytes = 64u << 20;

// Why a write did not reach the file.
enum class IniWriteRefusal {
  None,
  ReadOnlyFile,    // the file's mode lets the user read it only
  ReadOnlyFolder,  // the folder that holds the file (the link's target) cannot be written
  HardLinked,      // the file has other hard links
  NotAFile,        // not a regular file, or a link to nothing
  TooLarge,        // larger than kMaxIniFileBytes
  ForeignLink,     // a symbolic link of another user, or one in a folder others may write
  Failed,          // any other error of the system
};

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
  // Several keys of one section in one replace of the file: a kill leaves all of them
  // old or all new. Nothing is written when any name or value is refused.
  bool writeStrings(std::string_view section,
                    const std::vector<std::pair<std::string, std::string>>& entries);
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

  // Why the last write failed (None after a write that succeeded or was refused for
  // its names); the refusal handler hears the file or folder concerned.
  IniWriteRefusal lastRefusal() const { return refusal_; }
  // Called at the first write of this object that fails for a reason above, and only
  // then: the user hears once that settings are not saved.
  using RefusalHandler = std::function<void(IniWriteRefusal, const std::filesystem::path& place)>;
  void setRefusalHandler(RefusalHandler handler) { refusalHandler_ = std::move(handler); }

  struct Line {
    std::string text;  // without its line end
    std::string eol;   // "\r\n", "\n", "\r" or "" (last line without one)
  };
  using Lines = std::vector<Line>;

 private:
  struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    long long mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
  };

  // Lowered names ("section" and "section\nkey") of the first copy of each section
  // and of each key in it, to their line.
  struct Index {
    std::unordered_map<std::string, std::size_t> sections;
    std::unordered_map<std::string, std::size_t> keys;
  };

  const std::vector<Line>& lines() const;
  const Index& index() const;
  void setCache(std::vector<Line> lines) const;
  bool modify(const std::function<bool(std::vector<Line>&)>& change);
  bool refuse(IniWriteRefusal why, const std::filesystem::path& place);

  std::filesystem::path path_;
  mutable std::vector<Line> cache_;
  mutable std::optional<Stamp> cacheStamp_;
  mutable std::optional<Index> index_;
  std::function<bool()> beforeReplace_;
  IniWriteRefusal refusal_ = IniWriteRefusal::None;
  RefusalHandler refusalHandler_;
  bool refusalReported_ = false;
};

}  // namespace korvanta::app
