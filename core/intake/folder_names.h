#pragma once
// A folder's names as the disk holds them, and which of them read alike as drawn
// ("twins"), worked out at most once for each change of the folder and shared by every
// road that shows or reads back a name: the title, the log field, the completion list,
// the file dialogs and the messages.
//
// Two names of one folder are twins when they read alike as drawn: equal after Unicode's
// confusable skeleton (UTS #39) of their compatibility normal form (NFKC), once every
// combining mark the name stores as a code point of its own is taken out; or equal after
// NFKC alone. A chain of such pairs makes one set of twins. A name is read as its letters,
// or, where it is no UTF-8, as its Windows-1251 reading. A letter stored composed keeps its
// mark ("Отчёт" and "Отчет" draw apart; "Отче" U+0308 "т" draws as "Отчет" does). Letters
// that the window's fonts draw as another letter where Unicode's table maps them elsewhere
// are folded into that letter before the skeleton is taken (core/intake/drawn_alike.h).
// A set of twins shows raw, unless its names' readings differ only where each of them holds
// a printable ASCII letter (as many letters each, every two different): "Глава_II" and
// "Глава_11" show as themselves, as names wholly in ASCII do, for the raw form shows those
// letters as themselves and would tell them apart no better.
//
// A folder is judged again only when it has changed (its identity, change time or
// modification time differ), or when the judgement was made so soon after the folder's
// last change that a later change could carry the same time (a file system's time has a
// grain), or when the folder's times cannot be read. A small folder is judged where it is
// asked for; a large one, or one of costly names, on a worker thread, and meanwhile the
// caller that does not wait is told it is not judged yet.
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

// Whether a judgement made of a folder stamped `kept`, whose reading began at the wall time
// `keptBeganNs`, still holds for the folder stamped `now`: the same folder, unchanged, and
// read at least two seconds after its last modification. A change within the grain of the
// file system's times (two seconds on FAT, finer elsewhere) could leave the times as they
// were, so a judgement begun sooner, or a folder whose time lies ahead of the clock, is
// made again; so is one of a folder whose times cannot be read.
bool judgementStillHolds(const FolderStamp& kept, std::int64_t keptBeganNs, const FolderStamp& now);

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

  // How much of a folder is read where it is asked for before the worker takes it on, and
  // how many judgements are kept (the least recently used goes first).
  struct Limits {
    std::size_t inlineNames = 2048;
    std::size_t inlineBytes = 64 * 1024;
    std::size_t kept = 64;
  };

  static FolderNames& shared();
  // A store of its own (tests, benches); shared() uses the default limits.
  explicit FolderNames(const Limits& limits);

  // The judgement of the folder whose bytes are `folderBytes` (the current folder where
  // empty; a "/" at its end makes no other folder): the one kept where it still holds; else
  // made now where the folder is small; else, with Wait::Yes, made now, and with Wait::No,
  // while the worker makes it, null (the listeners hear when it is ready) or, where the
  // folder has not changed since a judgement made too soon after its change to be sure of,
  // that judgement. Never null with Wait::Yes.
  std::shared_ptr<const FolderJudgement> of(std::string_view folderBytes, Wait wait);

  // Called on the worker thread with a folder's bytes each time the worker has judged it,
  // where a caller was answered null meanwhile or the judgement differs from the one kept:
  // the bytes as the store keeps them, with no "/" at the end ("/" for the root, "." for
  // the current folder).
  // unlisten returns only once no call of that listener is running, and none follows.
  using Listener = std::function<void(const std::string& folderBytes)>;
  int listen(Listener listener);
  void unlisten(int id);

  // How many times a folder's names were begun to be read, on any thread (tests, benches).
  std::uint64_t readsBegun() const;
  // Returns once the worker has nothing left to judge (tests, benches).
  void settle();
  // For the program's end: the worker stops reading and judging, every caller waiting for
  // it is answered at once, and from then on a folder is answered with what is read of it
  // before the first name (nothing is read or kept any more): the program's end never waits
  // on a large folder.
  void stop();

  struct Impl;
  ~FolderNames();
  FolderNames(const FolderNames&) = delete;
  FolderNames& operator=(const FolderNames&) = delete;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace korvanta::intake
