#include "core/app/sync_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/app/paths.h"
#include "core/text/hidden_letters.h"

namespace korvanta::app {

namespace fs = std::filesystem;

namespace {
// The folder, shown as every message shows a path, and the system's word for `error`.
std::string shownFolderError(const fs::path& folder, int error) {
  return text::shownNameUtf8(folder.string()) + ": " + std::strerror(error);
}
}  // namespace

SyncFolderVerdict judgeSyncFolder(const struct stat& st, uid_t uid) {
  if (S_ISLNK(st.st_mode)) return SyncFolderVerdict::Link;
  if (!S_ISDIR(st.st_mode)) return SyncFolderVerdict::NotADirectory;
  if (st.st_uid != uid) return SyncFolderVerdict::ForeignOwner;
  if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) return SyncFolderVerdict::OpenToOthers;
  if ((st.st_mode & S_IRWXU) != S_IRWXU) return SyncFolderVerdict::OwnerLacksRights;
  return SyncFolderVerdict::Private;
}

std::string describeSyncFolderVerdict(SyncFolderVerdict verdict) {
  switch (verdict) {
    case SyncFolderVerdict::Private:
      return {};
    case SyncFolderVerdict::Missing:
      return "the folder does not exist and cannot be created";
    case SyncFolderVerdict::Link:
      return "the folder is a symbolic link";
    case SyncFolderVerdict::NotADirectory:
      return "the path is not a folder";
    case SyncFolderVerdict::ForeignOwner:
      return "the folder belongs to another user";
    case SyncFolderVerdict::OpenToOthers:
      return "other users have rights on the folder";
    case SyncFolderVerdict::OwnerLacksRights:
      return "the folder is not readable, writable and searchable by its owner";
  }
  return {};
}

fs::path syncFolderPath(std::string_view xdgRuntimeDir, std::string_view tmpDir, uid_t uid) {
  if (!xdgRuntimeDir.empty() && xdgRuntimeDir.front() == '/')
    return fs::path(std::string(xdgRuntimeDir)) / "korvanta-sync";
  const fs::path base =
      (!tmpDir.empty() && tmpDir.front() == '/') ? fs::path(std::string(tmpDir)) : fs::path("/tmp");
  return base / ("korvanta-sync-" + std::to_string(uid));
}

fs::path syncFolderPath() {
  return syncFolderPath(environmentText("XDG_RUNTIME_DIR"), environmentText("TMPDIR"), ::getuid());
}

std::vector<fs::path> syncFolderCandidates(std::string_view xdgRuntimeDir, std::string_view tmpDir,
                                           std::string_view xdgCacheHome, std::string_view home, uid_t uid) {
  std::vector<fs::path> out{syncFolderPath(xdgRuntimeDir, tmpDir, uid)};
  if (!xdgRuntimeDir.empty() && xdgRuntimeDir.front() == '/') return out;
  // The temporary folder's name can be taken by anyone first; the user's own cache
  // folder cannot.
  if (!xdgCacheHome.empty() && xdgCacheHome.front() == '/')
    out.push_back(fs::path(std::string(xdgCacheHome)) / "korvanta-sync");
  else if (!home.empty() && home.front() == '/')
    out.push_back(fs::path(std::string(home)) / ".cache" / "korvanta-sync");
  return out;
}

SyncFolder chooseSyncFolder(const std::vector<fs::path>& candidates, uid_t uid) {
  SyncFolder first;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (i > 0) {
      // The parent of a folder under the home folder may not exist yet.
      std::error_code ec;
      fs::create_directories(candidates[i].parent_path(), ec);
    }
    SyncFolder f = openSyncFolder(candidates[i], uid);
    if (f.usable()) return f;
    if (i == 0) first = std::move(f);
  }
  return first;
}

SyncFolder chooseSyncFolder() {
  return chooseSyncFolder(
      syncFolderCandidates(environmentText("XDG_RUNTIME_DIR"), environmentText("TMPDIR"),
                           environmentText("XDG_CACHE_HOME"), homeFolder().string(), ::getuid()),
      ::getuid());
}

SyncFolder openSyncFolder(const fs::path& folder, uid_t uid) {
  SyncFolder out;
  out.path = folder;
  bool created = false;
  if (::mkdir(folder.c_str(), S_IRWXU) == 0) {
    created = true;
  } else if (errno != EEXIST) {
    out.error = shownFolderError(folder, errno);
    return out;
  }
  // Judge the path itself: a link is refused, not followed.
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) {
    out.error = shownFolderError(folder, errno);
    return out;
  }
  if (created && S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & 07777) != S_IRWXU) {
    // The umask may have taken rights away; open without following links so the
    // mode is set on the folder just made and nothing else.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      if (::fchmod(fd, S_IRWXU) == 0) ::fstat(fd, &st);
      ::close(fd);
    } else if (::chmod(folder.c_str(), S_IRWXU) == 0) {
      // A umask that leaves the owner no read right: the folder was just made
      // by this user inside a parent others cannot rename in, so the path
      // still names it.
      ::lstat(folder.c_str(), &st);
    }
  }
  out.verdict = judgeSyncFolder(st, uid);
  if (!out.usable())
    out.error = text::shownNameUtf8(folder.string()) + ": " + describeSyncFolderVerdict(out.verdict);
  return out;
}

}  // namespace korvanta::app
