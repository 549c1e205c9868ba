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
// The folder that holds the file is walked once, when the object is made or by the
// caller that hands it over (every symbolic link on the way judged as the CSV export
// judges one, app::holdFolderOf), and held open for the object's life: every read and
// write goes through that folder, never through its path again, so a folder of the
// path renamed or swapped for a link afterwards never takes a setting elsewhere, nor
// gives one.
//
// Every write locks the file's folder (flock on the folder itself, so no lock
// file stays beside the settings), re-reads the file, applies its one change
// and replaces the file atomically (temporary file in the same folder, fsync,
// rename), so two running copies interleave their writes without losing any,
// and a crash leaves either the old or the new file. Anyone who may read the folder
// can take that lock too, so a write waits for it at most kIniLockWait and is refused
// (IniWriteRefusal::Busy) when it cannot take its turn by then: nobody else can stall
// the program. Once a write has found the lock held, the writes that follow only look
// whether it is free, without waiting, until one finds it free: a run of writes under
// another's lock costs one wait in all.
//
// A change that could not be written is kept, in order, with the changes refused before
// it, and every read sees it over the file as the file stands: it is in force for the
// run. The next write that gets its turn (or writePending(), at the close) applies the
// kept changes and its own to the file as it stands then, one key at a time, so the keys
// another running copy wrote in between stay as that copy wrote them.
//
// Of two running copies that both changed a key, the one that writes first wins. A kept
// change remembers what the file held for each key it touches as this copy read the file
// right before the write was tried (a key the file did not hold included): a write that
// another copy lands while this one waits for the lock, or after the refusal, comes after
// that read. When the write that gets its turn finds the file holding something else for
// such a key, another copy wrote the key first (whether it made its change before this
// copy's or after), and that copy's value stays: this copy's change of the key yields,
// while its kept changes of keys nobody else wrote are still written. A key changed and
// changed back meanwhile holds what was remembered: the kept change is written. When the
// file could not be read then (no right to read it, over kMaxIniFileBytes, not a regular
// file, a place refused), the change remembers nothing and never yields: the next write
// that gets its turn writes it as the user's latest change. Until that write decides,
// this copy's reads give its own kept values. The write tells the yield handler once
// which keys yielded: those whose last change of this copy's gave way and whose value in
// the file is now not what that change asked (another copy's equal value loses nothing).
// Keys written together (writeStrings) yield together: a parameter set's name never pairs
// with another copy's numbers. A section erased yields key by key: the keys another copy
// changed or added since stay, with the section's header; the other keys go.
//
// A write that would change nothing (the value a read gives already, with the kept
// changes over the file; a key or section that is not there to remove) succeeds at once:
// it takes no lock, waits for nothing, keeps nothing and tells nothing.
//
// Reads take no lock: a reader sees one whole file or the
// other. Each read of a changed file indexes its sections and keys once, so a look-up
// does not walk the file. The new file keeps the permission bits of the file it replaces
// when that file is the user's own (never a set-id or sticky bit), and otherwise takes
// the rights the program gives its settings file (kSettingsFileMode less the umask):
// never those of another user's file (modeForReplacing).
//
// A write never reaches a file its mode makes read-only for the user (the superuser
// included), a file with other hard links (replacing it would break them), anything
// but a regular file, or a file larger than kMaxIniFileBytes. A symbolic link stays a
// link and its target is written (and read), but only a link of the user's own in a
// folder nobody else may write, leading into a folder of the user's own nobody else may
// write: one planted by another user may point at any of the user's files, and a target
// in a folder others may write may be replaced by another user's file; either reads as
// no file. A UTF-8 byte order mark that an editor put at the
// start of the file is read past and kept. Reads open the file without waiting (a FIFO
// gives nothing) and read at most kMaxIniFileBytes.
//
// One object is meant for one thread (the user-interface thread).
#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/app/file_safety.h"

namespace korvanta::app {

inline constexpr std::size_t kMaxIniFileBytes = 64u << 20;
// The rights the program gives its settings file, less the umask: the user reads and
// writes it, the others may read it.
inline constexpr mode_t kSettingsFileMode = 0644;
// How long a write waits for another writer's turn: a write of another running copy
// takes milliseconds.
inline constexpr std::chrono::milliseconds kIniLockWait{1000};

// Why a write did not reach the file.
enum class IniWriteRefusal {
  None,
  ReadOnlyFile,    // the file's mode lets the user read it only
  ReadOnlyFolder,  // the folder that holds the file (the link's target) cannot be written
  HardLinked,      // the file has other hard links
  NotAFile,        // not a regular file, or a link to nothing
  TooLarge,        // larger than kMaxIniFileBytes
  ForeignLink,     // a symbolic link of another user, one in a folder others may write, or
                   // one leading into a folder that is not the user's own private folder
  Busy,            // another process held the folder's lock longer than kIniLockWait (or,
                   // once a write has found it held, when a later write looked)
  Failed,          // any other error of the system
};

// Whether the settings file `leaf` in the open folder `folder` (whose path is
// `folderPath`) may be read and written as the user's own: no symbolic link, or links of
// the user's own that the walk follows into a folder of the user's own that nobody else
// may write.
bool settingsNameIsSafe(int folder, const std::filesystem::path& folderPath, const std::string& leaf);

class IniFile {
 public:
  // The file `path` names; its folder is walked and held now. A folder that cannot be
  // held (a link refused on the way, a folder missing) leaves a file with no sections
  // whose every write is refused.
  explicit IniFile(std::filesystem::path path);
  // The file `path` names in `folder`, the open folder of `path` that the caller judged
  // and hands over (an invalid one is a folder that could not be held).
  IniFile(UniqueFd folder, std::filesystem::path path);

  const std::filesystem::path& path() const { return path_; }
  // The folder holding the file, held open since the object was made; -1 when none is.
  int heldFolder() const { return folder_.get(); }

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
  // its names); the refusal handler hears the file or folder concerned, which
  // lastRefusalPlace() gives too.
  IniWriteRefusal lastRefusal() const { return refusal_; }
  const std::filesystem::path& lastRefusalPlace() const { return refusalPlace_; }
  // Called at the first refused write of each cause in each spell of refusals (a spell
  // begins with the first refusal, or the first after a write that reached the file):
  // the user hears once a spell that settings are not saved and why, again when the
  // cause changes (a lock that was held let go, the file then made read-only), and again
  // when a refusal follows a successful write. A refused change that is dropped
  // (RefusedChange::Dropped) is never told.
  using RefusalHandler = std::function<void(IniWriteRefusal, const std::filesystem::path& place)>;
  void setRefusalHandler(RefusalHandler handler) { refusalHandler_ = std::move(handler); }
  // Whether the refusal handler heard `why` in the spell going on: since the kept changes
  // were last written, or since the run began.
  bool refusalTold(IniWriteRefusal why) const { return (toldRefusals_ & refusalBit(why)) != 0; }

  // What becomes of a change the file refuses.
  enum class RefusedChange {
    // In force for the run and kept for a later write; the first refusal of a spell is
    // told. Every change of the user's is.
    Kept,
    // Forgotten at once and told to nobody, leaving the spell of refusals as it was: what
    // the program notes of its own accord (the window's place at the close) is nothing
    // the user waits for. Changes kept before stay kept; a write that gets its turn
    // writes them with its own.
    Dropped,
  };
  void setRefusedChanges(RefusedChange what) { refusedChanges_ = what; }

  // A key whose kept change yielded at a write: it keeps the value another running copy
  // wrote first, where this copy's last change of it asked `asked` (nothing: that it go).
  struct Yield {
    std::string section;
    std::string key;
    std::optional<std::string> asked;
    friend bool operator==(const Yield&, const Yield&) = default;
  };
  // Called once by each write (writePending() included) whose kept changes yielded, after
  // the file is written, with each key that yielded once, in the order of the changes: a
  // read from here on gives the value the file keeps.
  using YieldHandler = std::function<void(const std::vector<Yield>&)>;
  void setYieldHandler(YieldHandler handler) { yieldHandler_ = std::move(handler); }

  // Whether changes that could not be written are kept, waiting for a write's turn.
  bool hasPendingChanges() const { return !pending_.empty(); }
  // Whether the last look at the lock found another process holding it: the writes
  // that follow do not wait for it until one finds it free.
  bool lockFoundHeld() const { return lockFoundHeld_; }
  // Writes the kept changes into the file as it stands, waiting for the lock at most
  // `lockWait` whatever the writes before found (the last chance, at the close). True
  // when nothing is left kept; the refusal handler is not called.
  bool writePending(std::chrono::milliseconds lockWait = kIniLockWait);

  struct Line {
    std::string text;  // without its line end
    std::string eol;   // "\r\n", "\n", "\r" or "" (last line without one)
  };
  using Lines = std::vector<Line>;

  // What tells one state of the file from another: its identity, size and times. The
  // times are kept as the kernel gives them (seconds and nanoseconds apart), never turned
  // into one number, so that any time a file system accepts compares without overflow. The
  // change time, which the kernel sets on every write (a program restoring the file's
  // modification time cannot restore it), is part of the stamp.
  struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    long long modifiedSec = 0;
    long modifiedNsec = 0;
    long long changedSec = 0;
    long changedNsec = 0;
    bool operator==(const Stamp&) const = default;
  };

 private:
  // Lowered names ("section" and "section\nkey") of the first copy of each section
  // and of each key in it, to their line.
  struct Index {
    std::unordered_map<std::string, std::size_t> sections;
    std::unordered_map<std::string, std::size_t> keys;
  };

  // Where the file is now: the held folder and the name, or, for a name that is the
  // user's own link, the folder and name it leads to, held for the one read or write.
  struct Place {
    int folder = -1;
    UniqueFd linkFolder;         // the folder a link leads to, while the place is used
    std::string leaf;            // the file's name in `folder`
    std::filesystem::path path;  // the file, as the user knows it
    bool found = false;          // the file exists: `st` is its lstat
    bool missing = false;        // no file has the name (as against one that cannot be looked at)
    struct stat st {};
    IniWriteRefusal refusal = IniWriteRefusal::None;  // why the file cannot be reached
    std::filesystem::path refusedPlace;
  };
  // One change asked of the file: keys of one section set together, a key removed, or a
  // section erased.
  struct Change {
    enum class Kind { SetKeys, DeleteKey, EraseSection };
    Kind kind = Kind::SetKeys;
    std::string section;
    // SetKeys: each key with its value; DeleteKey: the key (the value is unused).
    std::vector<std::pair<std::string, std::string>> keys;
    // Once the change is kept: what the file held for each key the change touches (for a
    // section erased, each key of the section), nothing for a key the file did not hold,
    // as read right before the change's write was tried. None while the change is being
    // written, and for a change kept while the file could not be read: it never yields.
    using Found = std::vector<std::pair<std::string, std::optional<std::string>>>;
    std::optional<Found> found;
  };

  Place place() const;
  const std::vector<Line>& lines() const;
  const Index& index() const;
  void setCache(std::vector<Line> lines) const;
  // Applies `change` to `ls`. With `file`, the file as it stood before any kept change was
  // applied, a kept change yields against it, and the keys it gave up go to `yielded`.
  // False when the lines stay as they were.
  static bool apply(const Change& change, Lines& ls, const Lines* file, std::vector<std::string>* yielded);
  // Applies the kept changes to `ls`, the file as it stands; false when they leave it as it
  // was. For a read (`yields` null) every kept change is applied; for a write they yield
  // to another copy's values, and the keys that yielded for the user go to `yields`.
  bool applyKept(Lines& ls, std::vector<Yield>* yields) const;
  void tellYields(const std::vector<Yield>& yields);
  // Whether a read gives what `change` asks already, the kept changes over the file.
  bool asksNothing(const Change& change) const;
  // What the file's bytes `content` hold for each key `change` touches.
  static Change::Found foundIn(const Change& change, std::string_view content);
  // The file's bytes as it stands now, the kept changes left out (none for a missing
  // file); nothing when it cannot be read: a place refused, no right to read it, not a
  // regular file, over kMaxIniFileBytes, an error of the system.
  std::optional<std::string> fileAsItStands() const;
  // Writes `change`, with the changes kept before it; when the file refuses it, keeps or
  // drops it as setRefusedChanges() says. Nothing happens for a change that changes nothing.
  bool modify(Change change);
  // Writes the kept changes; a lock held longer than `lockWait` refuses the write.
  bool writeKept(std::chrono::milliseconds lockWait, bool tell);
  bool refuse(IniWriteRefusal why, const std::filesystem::path& place, bool tell);

  std::filesystem::path path_;
  UniqueFd folder_;                   // the folder holding the file, held since the object was made
  std::string leaf_;                  // the file's name in it
  std::filesystem::path folderPath_;  // the folder's path, for the names a link gives back
  IniWriteRefusal unheld_ = IniWriteRefusal::None;  // why no folder is held
  std::filesystem::path unheldPlace_;
  mutable std::vector<Line> cache_;  // the file as last read, the kept changes applied
  mutable std::optional<Stamp> cacheStamp_;
  std::vector<Change> pending_;               // changes not written yet, in order
  std::size_t keptVersion_ = 0;               // counts every change of pending_
  mutable std::size_t cacheKeptVersion_ = 0;  // the keptVersion_ the cache was made with
  bool lockFoundHeld_ = false;                // the last look at the lock found it held
  mutable std::optional<Index> index_;
  std::function<bool()> beforeReplace_;
  IniWriteRefusal refusal_ = IniWriteRefusal::None;
  std::filesystem::path refusalPlace_;
  RefusedChange refusedChanges_ = RefusedChange::Kept;
  RefusalHandler refusalHandler_;
  YieldHandler yieldHandler_;
  static constexpr unsigned refusalBit(IniWriteRefusal why) { return 1u << static_cast<unsigned>(why); }
  unsigned toldRefusals_ = 0;  // the causes the refusal handler heard in this spell
};

}  // namespace korvanta::app
