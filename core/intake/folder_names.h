#pragma once
// A folder's names as the disk holds them, and which of them read alike as drawn
// ("twins"), worked out at most once for each change of the folder and shared by every
// road that shows or reads back a name: the title, the log field, the completion list,
// the file dialogs and the messages.
//
// Two names of one folder are twins when they read alike as drawn: equal after Unicode's
// confusable skeleton (UTS #39) of their compatibility normal form (NFKC), each read as the
// window draws it, its canonical form (NFC) first, for the text engine draws a base and the
// marks stored after it as the font's composed letter ("Отче" U+0308 "т" draws as "Отчёт"
// does, whether its "е" is Latin or Cyrillic); or equal after that skeleton once every
// combining mark the name stores as a code point of its own is taken out, so that such a
// name is also a twin of the name without the mark ("Отчет"). A chain of such pairs makes
// one set of twins. A name is read as its letters, or, where it is no UTF-8, as its
// Windows-1251 reading. A letter stored composed keeps its mark ("Отчёт" and "Отчет" draw
// apart). Letters that the window's fonts draw as another letter where Unicode's table maps
// them elsewhere, and marks that draw as another mark, are folded into those before the
// skeleton is taken as drawn (core/intake/drawn_alike.h); the skeleton without the stored
// marks folds none, so names that Unicode's table alone joins, or NFKC, stay twins.
// A set of twins shows raw, unless its names' readings differ only where each of them holds
// a printable ASCII letter (as many letters each, every two different): "Глава_II" and
// "Глава_11" show as themselves, as names wholly in ASCII do, for the raw form shows those
// letters as themselves and would tell them apart no better.
//
// A folder is judged again only when the kernel says it changed: its identity or its
// change time (set by the kernel on every change of the folder, never by a user, where the
// file system keeps it) differ, or a change notice came for it (inotify, for the kept
// judgements of a local file system, where a notice is sure to come; the stamps alone decide
// elsewhere, as on a network file system), or the judgement's reading began in the same tick
// of the kernel's clock as the folder's last change and no notice could be trusted (a later
// change in that tick may carry the same times: such an "unsure" judgement is made again
// beside the caller once the tick has passed). The modification time, which a user sets,
// plays no part beyond being one of the stamps: a folder whose time lies ahead of the clock
// is judged once per change. Where the file system lets a user set the change time (FUSE,
// SMB) and no notice is trusted, nothing says a judgement still holds: a caller that does not
// wait is told the folder is not judged, and one that waits has it read again. (The table of
// cases stands at names::holdsFor in core/intake/names/stamps.h.)
//
// A judgement answers only for the folder as the store knows it stands: where the folder
// changed since, is unsure, or is being read, a caller that does not wait is told it is not
// judged yet (a name with a letter outside printable ASCII shows raw), never answered by a
// judgement of a state the folder has left. A small folder is judged where it is asked for;
// a large one, or one of costly names, on a worker thread (a few, so one costly folder holds
// back no other). No call that may block on the file system (open, statfs, placing a watch,
// reading names) runs under the store's lock, which guards the kept judgements only, and a
// folder past the inline budget is watched by the worker, never by the caller. A folder on
// a file system whose every call may wait on a server or a daemon (a network share, FUSE but
// a local disk's, an automount point, an overlay on one: names::mayWait tells it from the
// kernel's mount table, with no call on that file system) is never read, nor asked for its
// times, by a caller that does not wait: such a folder is as this machine last read it (the
// kernel sees none of its server's changes), so it is read beside that caller, on threads of
// the store's own (never the workers', whose folders it would hold), when first asked for and
// again every 2 s while it is asked for or is of the path being shown, one reading of a
// folder at a time; the caller is answered with the last reading's judgement (not judged
// until the first comes), which answers until the next comes, and the listeners hear of each
// reading that differs from the one before. A twin planted on a share so shows raw within
// about 2 s of the next ask. A reading that hangs holds its own thread only, and its folder
// is not read again until it ends; at most Limits::shareThreads read at once. A caller that
// waits reads such a folder itself.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvanta::intake {

// One folder's names and their judgement. Immutable once made: shared between threads.
class FolderJudgement {
 public:
  enum class Listing {
    Listed,      // every name was read
    Unlistable,  // the folder is there but could not be listed (no read right, an error)
    Missing,     // nothing by that name, or no folder
  };
  virtual ~FolderJudgement() = default;

  virtual Listing listing() const = 0;
  // The names as the disk holds them, "." and ".." left out, in the order read.
  virtual std::size_t size() const = 0;
  virtual std::string_view name(std::size_t k) const = 0;
  // Whether the name is in a set of twins that shows raw.
  virtual bool isTwin(std::size_t k) const = 0;
  // A folder, or a link to one.
  virtual bool isFolder(std::size_t k) const = 0;
  // Whether `name` (one of the folder's names or not) must show raw in this folder: it
  // reads alike as another name of the folder, and the set of twins it is in (or would
  // join, with the name) shows raw; or the folder could not be listed and the name holds a
  // letter outside printable ASCII (nothing can say it has no twin there).
  virtual bool showsRaw(std::string_view name) const = 0;
  // The names of the folder that are `typed` (UTF-8) in Unicode's canonical sense: equal
  // after NFC, a name that is no UTF-8 by its Windows-1251 reading.
  virtual std::vector<std::string_view> sameTextAs(std::string_view typed) const = 0;
};

// What tells one state of a folder from another: its identity and its times, read where
// the folder is asked for (stat) and before its names are read (fstat of the opened folder).
struct FolderStamp {
  bool known = false;  // false where the folder's times could not be read
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t modifiedNs = 0;  // st_mtim, nanoseconds since the epoch
  std::int64_t changedNs = 0;   // st_ctim
  bool operator==(const FolderStamp&) const = default;
};

// The clock the kernel stamps a change time with (CLOCK_REALTIME_COARSE), in nanoseconds
// since the epoch: when a reading began.
std::int64_t changeClockNs();

// The grain of the file system's times, as far as a change time tells it: two seconds
// where its nanoseconds are 0 (FAT, ext2 with small inodes keep whole or two seconds);
// else the largest power of ten dividing its nanoseconds (a file system that keeps 10 ms
// or 1 ms), at least the grain of the kernel's clock (clock_getres).
std::int64_t changeGrainNs(const FolderStamp& stamp);

// Whether a judgement made of a folder stamped `kept`, whose reading began at `keptBeganNs`
// (changeClockNs), still holds for the folder stamped `now` where no change notice can be
// trusted: the same folder, unchanged, and read at least one grain (changeGrainNs) after
// its last change, so that a later change carries another change time. A folder whose
// times cannot be read is judged again.
bool judgementStillHolds(const FolderStamp& kept, std::int64_t keptBeganNs, const FolderStamp& now);

// The calls the store makes on the file system, each of which may block or fail: the
// system's own; a test derives from it to make one slow, failing or untruthful. `path` is
// the folder's bytes as the store keeps them, given beside a descriptor for the tests.
class FolderSystem {
 public:
  virtual ~FolderSystem() = default;
  // The folder opened for reading (O_DIRECTORY), or -1 with errno set.
  virtual int open(const std::string& path);
  // The folder's stamp where it is asked for (stat), and of the open folder (fstat).
  virtual FolderStamp stamp(const std::string& path);
  virtual FolderStamp stamp(const std::string& path, int fd);
  // The type of the open folder's file system (statfs's f_type; names::kLocalFuseDiskType for
  // a local disk driven through FUSE, as the mount table tells it), 0 where it is not known;
  // where the folder could not be opened (`fd` -1), that of the mount the path lies on.
  virtual std::uint64_t fileSystemType(const std::string& path, int fd);
  // Whether the link `name` in the folder `path` (open as `fd`, or -1) leads to a folder:
  // it is followed, a call on wherever it leads.
  virtual bool leadsToFolder(const std::string& path, int fd, const std::string& name);
  // A change notice watch on the open folder for the inotify descriptor `notices`, or -1.
  virtual int watch(int notices, const std::string& path, int fd, std::uint32_t changes);
  // Whether the path leads onto a file system whose calls may wait on a server or a daemon
  // (a network share, FUSE, an automount point), told with no call on that file system.
  virtual bool mayWait(const std::string& path);
};

// The parts of the twin rule, for file_names, tests and benches.
namespace name_rule {
// A name as the user reads it: the name when it is UTF-8, else its Windows-1251 reading.
std::string readingOf(std::string_view nameBytes);
// The confusable skeleton (UTS #39, ICU's spoof checker) of a UTF-8 text, and the same
// worked out for ASCII from a table of each letter's skeleton, made once from ICU.
std::string skeletonOf(std::string_view utf8);
std::string asciiSkeletonOf(std::string_view ascii);
// The text with every combining mark (Mn, Me, Mc) it stores as a code point of its own
// taken out: a letter stored composed keeps its mark.
std::string withoutStoredMarks(std::string_view utf8);
// A UTF-8 text in Unicode's canonical form (NFC).
std::string canonicalOf(std::string_view utf8);
// Which of the names (of one folder) show raw: those in a set of twins that shows raw.
std::vector<bool> twinsAmong(const std::vector<std::string_view>& names);
}  // namespace name_rule

// The store of judgements: one for the program, thread-safe.
class FolderNames {
 public:
  enum class Wait { No, Yes };

  // How much of a folder is read where it is asked for before a worker takes it on (for a
  // shown path or a read-back, how much of all its folders together), how many bytes the
  // kept judgements may hold (their names, 37 bytes a name for their index and sets, and
  // their folder's path twice: 256 MiB; the least recently used goes first, but never one a
  // caller still holds nor one of the path being shown, so that a path's folders never push
  // out each other: a folder larger than the bound is kept only while it is shown or held),
  // and how many workers judge beside the callers.
  struct Limits {
    std::size_t inlineNames = 2048;
    std::size_t inlineBytes = 64 * 1024;
    std::size_t keptBytes = std::size_t{256} << 20;
    std::size_t workers = 4;
    // How many threads read folders on shares at once, for the callers that do not wait.
    std::size_t shareThreads = 16;
    // Where false, no change notice is trusted to come: the stamps alone decide, as on a
    // network file system (tests).
    bool trustNotices = true;
    // The file system's calls: the system's own where null (tests give their own).
    std::shared_ptr<FolderSystem> system = nullptr;
    // The clock, in nanoseconds, that times a folder's reading on a worker (an unsure
    // folder's, once the grain of its change has passed): the system's steady clock where
    // null, which a clock stepped back or ahead does not move (tests give their own).
    std::function<std::int64_t()> clock = nullptr;
  };
  // What is left to read where it is asked for, shared by the asks of one call, and which
  // call it is (set by the store at its first ask): the folders asked with the latest
  // call's budget are the path being shown, which the byte limit never pushes out.
  struct Budget {
    std::size_t names = 0;
    std::size_t bytes = 0;
    std::uint64_t call = 0;
  };

  static FolderNames& shared();
  // A store of its own (tests, benches); shared() uses the default limits.
  explicit FolderNames(const Limits& limits);

  // The judgement of the folder whose bytes are `folderBytes` (the current folder where
  // empty; a "/" at its end makes no other folder): the one kept where it still holds; else
  // made now where the folder is small; else, with Wait::Yes, made now, and with Wait::No,
  // null while a worker makes it (the listeners hear when it is ready), never a kept
  // judgement that no longer holds. With Wait::No, null too where the folder is unsure or
  // its file system lets a user set its change time (nothing says a judgement holds there);
  // where it lies on a file system that may wait on a server or a daemon (mayWait), with no
  // call made on it, the judgement of its last reading beside the caller, null before the
  // first comes: a caller that must not wait is never held by a slow share.
  // Never null with Wait::Yes; a Wait::Yes caller takes a worker's judgement only where that
  // reading saw the folder as the caller found it, else it reads the folder itself. A
  // failure to open or read a folder is kept only where it is the folder's lasting state
  // (gone, no folder, no right to read it); any other (too many open files, an I/O error)
  // is answered as a folder that cannot be listed and tried again at the next use.
  std::shared_ptr<const FolderJudgement> of(std::string_view folderBytes, Wait wait);
  // The same with Wait::No, reading where it is asked for no more than `budget` holds, and
  // taking what it reads from it: the asks of one shown path share one budget, and its
  // folders are the path being shown until another call's budget asks.
  std::shared_ptr<const FolderJudgement> of(std::string_view folderBytes, Budget& budget);
  // Whether the path leads onto a file system whose calls may wait on a server or a daemon
  // (FolderSystem::mayWait), told with no call made on it: a caller that does not wait is
  // answered there only by a reading made beside it.
  bool mayWait(std::string_view pathBytes) const;
  // The limits' inline names and bytes: the budget of one call.
  Budget inlineBudget() const;
  // The budget of one call that shows a path through `folders` (their bytes, as `of` takes
  // them): from now on they are the path being shown, all of them at once, so that none is
  // pushed out for another of the same path before the call has come to it.
  Budget pathBudget(const std::vector<std::string>& folders);

  // Called on a worker thread with a folder's bytes each time a worker has judged it,
  // where a caller was answered null meanwhile or the judgement differs from the one kept;
  // on a caller's thread, before its answer and without the store's lock, each time the
  // judgement it made (waiting, or of a small folder where it asked) replaces a kept one
  // that differs (names, kinds or twins); and on a share reading's thread each time a
  // share's folder was read and its judgement differs from its last reading's: the bytes as
  // the store keeps them, with no "/" at the end ("/" for the root, "." for the current
  // folder). A change notice for a folder of the path being shown has a worker judge it
  // again at once, with no caller asking (a burst of notices makes one judgement while it
  // waits), so that the listeners hear of the change as it comes; a folder not shown is
  // judged again when next asked for.
  // unlisten returns only once no call of that listener is running (but one that calls
  // unlisten itself), and none follows.
  using Listener = std::function<void(const std::string& folderBytes)>;
  int listen(Listener listener);
  void unlisten(int id);

  // How many times a folder's names were begun to be read, on any thread (tests, benches).
  std::uint64_t readsBegun() const;
  // How many times a Wait::Yes caller waited for a worker's judgement (tests).
  std::uint64_t waitsForWorkers() const;
  // How many names' keys the judgements made worked out, or placed into or took out of a
  // key index (each of a name's two indexes counted), on any thread (tests, benches).
  std::uint64_t keysWorked() const;
  // The bytes the kept judgements hold, as the limit counts them (tests, benches).
  std::size_t bytesKept() const;
  // Returns once the workers have nothing left to judge (tests, benches), but a folder
  // read again and again unsure with the same stamps (its change time ahead of the clock),
  // whose next reading is not waited for before its time. The readings of shares are not
  // waited for: one may hang for good.
  void settle();
  // For the program's end: the workers stop reading and judging, every caller waiting for
  // them is answered at once, and from then on a folder is read only as far as the inline
  // budget: the program's end never waits on a large folder. A folder whose reading or
  // judging was cut short is answered as one that cannot be listed (no names, no twins
  // claimed, a name outside printable ASCII raw), and nothing of it is kept. No share's
  // reading begins from then on, and none under way is waited for.
  void stop();

  struct Impl;
  ~FolderNames();
  FolderNames(const FolderNames&) = delete;
  FolderNames& operator=(const FolderNames&) = delete;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace korvanta::intake
