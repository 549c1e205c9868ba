#pragma once
// What the store of folder judgements and its rooms share: one folder's names and their
// judgement, the stamps that tell one state of a folder from another, the calls the store
// makes on the file system, and the parts of the twin rule (core/names/folder_names.h
// states the rule). The rooms of the store (core/names/store/) include this, never the
// store's own header.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvanta::names {

// Whether `bytes` are valid UTF-8.
bool isUtf8(std::string_view bytes);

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
  // The type of the open folder's file system (statfs's f_type; store::kLocalFuseDiskType for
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

// Called on a worker thread with a folder's bytes each time a worker has judged it.
using FolderListener = std::function<void(const std::string& folderBytes)>;

}  // namespace korvanta::names
