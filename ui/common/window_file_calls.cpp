/*
 * Sends every file-system question through one FileCalls object. That is a single FileSystemCalls,
 * built on first use, which passes each call on to the store, intake and tables functions, unless
 * a test has put its own object in an atomic pointer. Each onWindow* function asks mayWait first.
 * Where the path may wait, it returns an empty optional without touching the path; otherwise it
 * passes the call to fileCalls(). entryOfPath, makeFolder and folderOfPath call POSIX directly, so
 * a test object does not stand in for them.
 */
#include "ui/common/window_file_calls.h"

#include <sys/stat.h>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "core/names/store/waiting_mounts.h"
#include "core/tables/csv_export.h"

namespace korvanta::ui {

namespace {

std::filesystem::path pathOf(std::string_view bytes) { return std::filesystem::path(std::string(bytes)); }

class FileSystemCalls final : public FileCalls {
 public:
  bool mayWait(std::string_view path) override { return names::store::mayWait(path); }
  intake::PathKind kindOf(std::string_view path) override { return intake::pathKindOf(pathOf(path)); }
  std::optional<app::FileIdentity> identityOf(std::string_view path) override {
    return app::fileIdentity(pathOf(path));
  }
  bool isFolder(std::string_view path) override {
    std::error_code error;
    // The error_code overload turns a failure into false instead of an exception.
    return std::filesystem::is_directory(pathOf(path), error);
  }
  intake::RegularFile open(std::string_view path) override { return intake::RegularFile(pathOf(path)); }
  intake::RegularFile readAhead(std::string_view path, std::size_t maxBytes) override {
    return intake::RegularFile::readAhead(pathOf(path), maxBytes);
  }
  int removeAbandonedExports(std::string_view folder) override {
    return tables::removeAbandonedCsvExports(pathOf(folder));
  }
};

// Null means no test object is set; the pointer is atomic because threads beside the window read
// it too.
std::atomic<FileCalls*> forTests{nullptr};

}  // namespace

FileCalls& fileSystemCalls() {
  // A function-local static, so its construction is thread-safe and happens once.
  static FileSystemCalls fileSystem;
  return fileSystem;
}

FileCalls& fileCalls() {
  FileCalls* calls = forTests.load();
  return calls ? *calls : fileSystemCalls();
}

void setFileCallsForTests(FileCalls* calls) { forTests.store(calls); }

bool onWindowMayWait(std::string_view path) { return fileCalls().mayWait(path); }

std::optional<intake::PathKind> onWindowKindOf(std::string_view path) {
  if (onWindowMayWait(path)) return std::nullopt;
  return fileCalls().kindOf(path);
}

std::optional<bool> onWindowIsFolder(std::string_view path) {
  if (onWindowMayWait(path)) return std::nullopt;
  return fileCalls().isFolder(path);
}

std::optional<intake::RegularFile> onWindowOpen(std::string_view path) {
  if (onWindowMayWait(path)) return std::nullopt;
  return fileCalls().open(path);
}

PathEntry entryOfPath(std::string_view path) {
  const std::string bytes(path);
  PathEntry entry;
  struct stat info {};
  // lstat does not follow a link, so a link to nothing still counts as existing.
  entry.exists = ::lstat(bytes.c_str(), &info) == 0;
  struct stat target {};
  // stat follows the link: a dangling link gives exists true, leads false.
  entry.leads = entry.exists && ::stat(bytes.c_str(), &target) == 0;
  entry.folder = entry.leads && S_ISDIR(target.st_mode);
  return entry;
}

std::optional<PathEntry> onWindowEntryOf(std::string_view path) {
  if (onWindowMayWait(path)) return std::nullopt;
  return entryOfPath(path);
}

// Returns 0 on success, otherwise the errno of the failed mkdir.
int makeFolder(std::string_view path) { return ::mkdir(std::string(path).c_str(), 0777) == 0 ? 0 : errno; }

std::string folderOfPath(std::string_view path) {
  std::string absolute;
  if (path.empty() || path.front() != '/') {
    // The kernel names the current folder from its own table of names: no call on a mount.
    std::vector<char> here(4096);
    // getcwd fails with ERANGE while the buffer is too short; the buffer doubles each time (4096,
    // 8192, …).
    while (::getcwd(here.data(), here.size()) == nullptr) {
      if (errno != ERANGE) {
        here.assign(1, '\0');  // a current folder that has gone: the path as it stands
        break;
      }
      here.resize(here.size() * 2);
    }
    absolute = here.data();
    // The current folder "/" already ends in a slash, so none is added.
    if (absolute.empty() || absolute.back() != '/') absolute += '/';
  }
  absolute.append(path);
  const std::size_t slash = absolute.rfind('/');
  // With the current folder "/home/u", "a" becomes "/home/u/a" and gives "/home/u"; "/a" has its
  // last slash at 0 and gives "/".
  if (slash == std::string::npos || slash == 0) return "/";
  return absolute.substr(0, slash);
}

}  // namespace korvanta::ui
