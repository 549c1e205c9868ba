#pragma once
// The threads that wait on the file system beside the window, apart from the application's
// global pool (which the toolkit and the window's other work beside it share) and apart
// from each other by what waits there: a lookup the user started (a typed name read back
// before a load or a dialog's accept, a completion text picked with no row behind it), or
// a listing a completion list waits for. A folder on a mount that never answers holds the
// thread that asked it for good: lookups so held, however many presses left them waiting,
// leave the listings and the global pool their threads, and listings so held leave the
// lookups theirs. Each kind has room for kFileSystemThreadsEach threads at once; past that
// a new one waits for a thread of its kind to come free. A thread left idle ends after the
// pool's expiry (30 s), so that the room costs nothing while nothing waits.
//
// A job on a path that may wait (a share, a FUSE mount: onWindowMayWait) runs on pools of
// its own, one a kind, so that however many of them a share that stopped holds, a job on
// a local path finds a thread; and of those, at most one for the same path runs at once:
// a press whose lookup of the same path is still held queues behind that one and takes no
// thread of its own.
#include <functional>
#include <string_view>

namespace korvanta::ui {

enum class FileSystemWait { Lookup, Listing };

inline constexpr int kFileSystemThreadsEach = 64;

// Runs `job` on a thread of the kind's pool. The pools are made on first use and last
// the program's run: its end waits for no thread of theirs (the store answers every wait
// at once then, and a thread a hung mount holds is left to the end of the process).
void runBesideWindow(FileSystemWait kind, std::function<void()> job);
// Runs `job`, which waits on `path` (bytes), on the kind's pool for local paths, or where
// the path may wait on the kind's pool for such paths, after any job for the same path
// still under way there.
void runBesideWindow(FileSystemWait kind, std::string_view path, std::function<void()> job);

// Returns once no thread of any kind runs, and no job is queued (tests, benches).
void waitForFileSystemThreads();

}  // namespace korvanta::ui
