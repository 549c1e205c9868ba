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
#include <functional>

namespace korvanta::ui {

enum class FileSystemWait { Lookup, Listing };

inline constexpr int kFileSystemThreadsEach = 64;

// Runs `job` on a thread of the kind's pool. The pools are made on first use and last
// the program's run: its end waits for no thread of theirs (the store answers every wait
// at once then, and a thread a hung mount holds is left to the end of the process).
void runBesideWindow(FileSystemWait kind, std::function<void()> job);

// Returns once no thread of either kind runs (tests, benches).
void waitForFileSystemThreads();

}  // namespace korvanta::ui
