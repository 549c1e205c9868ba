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
// mark ("Отчёт" and "Отчет" draw apart; "Отче" U+0308 "т" draws as "Отчет" does).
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
  virtual bool isTwin(std::size_t k) const = 0;
  // A folder, or a link to one.
  virtual bool isFolder(std::size_t k) const = 0;
  // Whether `name` (one of the folder's names or not) must show raw in this folder: it
  // reads alike as another name of the folder; or the folder could not be listed and the
  // name holds a letter outside printable ASCII (nothing can say it has no twin there).
  virtual bool showsRaw(std::string_view name) const = 0;
  // The names of the folder that are `typed` (UTF-8) in Unicode's canonical sense: equal
  // after NFC, a name that is no UTF-8 by its Windows-1251 reading.
  virtual std::vector<std::string_view> sameTextAs(std::string_view typed) const = 0;
};

// The store of judgements: one for the program, thread-safe.
class FolderNames {
 public:
  enum class Wait { No, Yes };

  static FolderNames& shared();

  // The judgement of the folder whose bytes are `folderBytes` (the current folder where
  // empty): the one kept where it still holds; else made now where the folder is small;
  // else, with Wait::Yes, made now, and with Wait::No null while the worker makes it (the
  // listeners hear when it is ready). Never null with Wait::Yes.
  std::shared_ptr<const FolderJudgement> of(std::string_view folderBytes, Wait wait);

  // Called on the worker thread with a folder's bytes each time the worker has judged it.
  // unlisten returns only once no call of that listener is running, and none follows.
  using Listener = std::function<void(const std::string& folderBytes)>;
  int listen(Listener listener);
  void unlisten(int id);

  // How many times a folder's names were begun to be read, on any thread (tests, benches).
  std::uint64_t readsBegun() const;
  // Returns once the worker has nothing left to judge (tests, benches).
  void settle();

  struct Impl;
  ~FolderNames();

 private:
  FolderNames();
  std::unique_ptr<Impl> impl_;
};

}  // namespace korvanta::intake
