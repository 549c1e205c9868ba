#pragma once
// The folder where running copies of the program meet to exchange the current
// frame. Each copy binds a socket there; whoever can write into the folder can
// talk to every copy, so the folder must belong to the user alone:
//
//   $XDG_RUNTIME_DIR/korvanta-sync     when XDG_RUNTIME_DIR is an absolute path,
//   $TMPDIR/korvanta-sync-<uid>        otherwise (TMPDIR absolute, else /tmp).
//
// Without XDG_RUNTIME_DIR the name in the temporary folder is predictable, and another
// user may have taken it first; the copies then meet in the user's own cache folder:
//
//   $XDG_CACHE_HOME/korvanta-sync      (XDG_CACHE_HOME absolute), else
//   $HOME/.cache/korvanta-sync.
//
// Every copy of the user walks the same list, so they meet in the first usable one.
//
// The folder is created with mode 0700 when missing. It is used only when
// lstat shows a real directory (not a symbolic link), owned by the user, that
// neither the group nor others may enter; anything else is refused, not
// repaired, since another user may have planted it.
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvanta::app {

enum class SyncFolderVerdict {
  Private,           // a real directory of the user's, mode 0700 or narrower
  Missing,           // does not exist (and could not be created)
  Link,              // a symbolic link, wherever it points
  NotADirectory,     // a file, socket or anything else
  ForeignOwner,      // owned by another user
  OpenToOthers,      // the group or others have some right on it
  OwnerLacksRights,  // the owner cannot list, enter or write it
};

// Judges what lstat() said about the folder, for the user `uid`.
SyncFolderVerdict judgeSyncFolder(const struct stat& st, uid_t uid);

// Why the folder is refused, in plain English; empty for Private.
std::string describeSyncFolderVerdict(SyncFolderVerdict verdict);

// The folder for the given environment (empty strings for unset variables).
std::filesystem::path syncFolderPath(std::string_view xdgRuntimeDir, std::string_view tmpDir, uid_t uid);
// The same from this process's environment and real user.
std::filesystem::path syncFolderPath();

struct SyncFolder {
  std::filesystem::path path;
  SyncFolderVerdict verdict = SyncFolderVerdict::Missing;
  std::string error;  // what went wrong, when verdict is not Private
  bool usable() const { return verdict == SyncFolderVerdict::Private; }
};

// The folders tried in turn: the one above, then (only without XDG_RUNTIME_DIR) the
// user's cache folder. Empty strings stand for unset variables.
std::vector<std::filesystem::path> syncFolderCandidates(std::string_view xdgRuntimeDir,
                                                        std::string_view tmpDir,
                                                        std::string_view xdgCacheHome, std::string_view home,
                                                        uid_t uid);

// The first candidate that is (or is made) the user's private folder; otherwise the
// first candidate's refusal. The cache folder's parents are created when missing.
SyncFolder chooseSyncFolder(const std::vector<std::filesystem::path>& candidates, uid_t uid);
// The same from this process's environment and real user.
SyncFolder chooseSyncFolder();

// Creates `folder` with mode 0700 when it is missing (its parent must exist)
// and judges it for `uid`. A folder this call creates is set to 0700 whatever
// the umask; an existing one is never changed.
SyncFolder openSyncFolder(const std::filesystem::path& folder, uid_t uid);

}  // namespace korvanta::app
