#pragma once
// The file-system calls of the window's thread, all in one place. Before any call on a
// path it asks whether the path may wait (a share, a FUSE mount, an automount point:
// names::store::mayWait, which reads the mount table and resolves the path's links only
// up to such a mount, never on it); where it may, no call is made and the answer is "not
// known", and the caller takes its road beside the window. The window's thread calls only
// the onWindow* functions; the threads beside the window call the same file system
// through fileCalls(), so that a test can stand a file system that hangs in its place and
// count the calls by thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/app/file_safety.h"
#include "core/intake/regular_file.h"

namespace korvanta::ui {

// The calls themselves, on paths in the file system's own bytes.
class FileCalls {
 public:
  virtual ~FileCalls() = default;
  // Whether a call on `path` may wait on a server or a daemon; asks no call that may wait.
  virtual bool mayWait(std::string_view path) = 0;
  virtual intake::PathKind kindOf(std::string_view path) = 0;
  virtual std::optional<app::FileIdentity> identityOf(std::string_view path) = 0;
  virtual bool isFolder(std::string_view path) = 0;
  // The file opened once, to be read through its descriptor.
  virtual intake::RegularFile open(std::string_view path) = 0;
  // The file opened once and its first `maxBytes` bytes read (intake::RegularFile::readAhead).
  virtual intake::RegularFile readAhead(std::string_view path, std::size_t maxBytes) = 0;
  // Removes from the folder the temporary files that exports killed on the way left there
  // (tables::removeAbandonedCsvExports); how many were removed.
  virtual int removeAbandonedExports(std::string_view folder) = 0;
};

// The calls in use: the file system's own, or the one a test set.
FileCalls& fileCalls();
// The file system's own calls, whatever a test set.
FileCalls& fileSystemCalls();
// Stands `calls` in the file system's place (null: the file system again). For tests.
void setFileCallsForTests(FileCalls* calls);

// The window's thread's calls. Each answers nothing ("not known") where the path may
// wait, with no call made on it.
bool onWindowMayWait(std::string_view path);
std::optional<intake::PathKind> onWindowKindOf(std::string_view path);
// Whether the path names a folder; not known where it may wait.
std::optional<bool> onWindowIsFolder(std::string_view path);
// The file opened to be read on the window's thread; not opened where it may wait (its
// bytes are then read ahead beside the window).
std::optional<intake::RegularFile> onWindowOpen(std::string_view path);

// What a path names: anything at all (a link to nothing too), something its link leads to,
// and whether that is a folder.
struct PathEntry {
  bool exists = false;
  bool leads = false;
  bool folder = false;
};
// The path's entry, asked on a thread beside the window.
PathEntry entryOfPath(std::string_view path);
// The same on the window's thread; not known where the path may wait.
std::optional<PathEntry> onWindowEntryOf(std::string_view path);
// Makes the folder `path`, on a thread beside the window: 0, or the error (errno).
int makeFolder(std::string_view path);

// The folder a path's last part lies in, made absolute against the current folder, with
// no call on the path (the current folder is the kernel's answer and never waits): "/"
// for a part at the root.
std::string folderOfPath(std::string_view path);

}  // namespace korvanta::ui
