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
// skeleton is taken as drawn (core/names/drawn_alike.h); the skeleton without the stored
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
// cases stands at store::holdsFor in core/names/store/stamps.h.)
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
// a local disk's, an automount point, an overlay on one: store::mayWait tells it from the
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

#include "core/names/folder_judgement.h"

namespace korvanta::names {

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
  using Listener = FolderListener;
  int listen(Listener listener);
  void unlisten(int id);

  // How many times a folder's names were begun to be read, on any thread (tests, benches).
  std::uint64_t readsBegun() const;
  // From now on, how many times the names of the one folder `folderBytes` (a local folder,
  // as the store keeps it) were begun to be read, apart from every other folder's (tests:
  // another folder of a path shown, such as a busy /tmp, is read again as it changes).
  void countReadsOf(const std::string& folderBytes);
  std::uint64_t countedReads() const;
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

}  // namespace korvanta::names
