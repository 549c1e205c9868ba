#include <algorithm>
#include <mutex>
#include <new>

#include "core/intake/memory/load_memory.h"
#include "core/intake/memory/load_memory_hooks.h"
#include "core/intake/memory/pages.h"

namespace korvanta::intake {

namespace {

// The memory keepLineMemory was given, for the next read; unaddressable to the
// sanitizer while it is kept.
struct KeptLineMemory {
  std::mutex lock;
  LineMemory memory;
};

KeptLineMemory& keptLineMemory() {
  static KeptLineMemory* kept = new KeptLineMemory;  // never destroyed: kept at exit
  return *kept;
}

// The allocated bytes of line memory marked for the sanitizer with `mark`. A text that
// holds no block of its own (one short enough to lie inside the string) is left alone.
void markLineMemory(LineMemory& memory, void (*mark)(const void*, std::size_t) noexcept) {
  if (memory.text.capacity() >= kSharedBlockBytes) mark(memory.text.data(), memory.text.capacity() + 1);
  if (memory.index.bytes() > 0) mark(memory.index.data(), memory.index.bytes());
}
// Memory put by: no read may touch it until it is taken back.
void markKept(LineMemory& memory) { markLineMemory(memory, memory::markUnowned); }
// Memory taken back for use, or given back to the allocator.
void markInUse(LineMemory& memory) { markLineMemory(memory, memory::markOwned); }

// Held while memory is made ready ahead: a read that starts meanwhile waits for it
// rather than making its own beside it, which would hold both.
std::mutex& aheadLock() {
  static std::mutex* lock = new std::mutex;  // never destroyed: a thread may hold it at exit
  return *lock;
}

}  // namespace

void keepLineMemory(LineMemory&& memory) {
  if (!largeBlocksWanted()) return;
  KeptLineMemory& kept = keptLineMemory();
  LineMemory dropped;
  const std::lock_guard<std::mutex> hold(kept.lock);
  if (memory.text.capacity() <= kept.memory.text.capacity()) return;
  markInUse(kept.memory);
  dropped = std::move(kept.memory);
  kept.memory = std::move(memory);
  markKept(kept.memory);
}

LineMemory takeKeptLineMemory() {
  { const std::lock_guard<std::mutex> wait(aheadLock()); }
  KeptLineMemory& kept = keptLineMemory();
  LineMemory taken;
  {
    const std::lock_guard<std::mutex> hold(kept.lock);
    markInUse(kept.memory);
    taken = std::move(kept.memory);
    kept.memory = LineMemory();
  }
  // Memory kept before the plain way was chosen goes back.
  if (!largeBlocksWanted() || taken.text.capacity() == 0) return {};
  taken.text.clear();
  return taken;
}

void releaseKeptLineMemory() {
  LineMemory dropped;
  KeptLineMemory& kept = keptLineMemory();
  const std::lock_guard<std::mutex> hold(kept.lock);
  markInUse(kept.memory);
  dropped = std::move(kept.memory);
  kept.memory = LineMemory();
}

void prepareLineMemoryAhead(std::size_t logBytes) {
  if (!largeBlocksWanted()) return;
  logBytes = std::min(logBytes, kMaxLogBytes);
  {
    KeptLineMemory& kept = keptLineMemory();
    const std::lock_guard<std::mutex> hold(kept.lock);
    if (kept.memory.text.capacity() >= lineTextRoomFor(logBytes)) return;
  }
  LineMemory memory;
  try {
    memory.text.reserve(lineTextRoomFor(logBytes));
    prepareWholePages(memory.text.data(), memory.text.capacity());
    memory.index = BlockBuffer(lineIndexBytesFor(logBytes));
    prepareWholePages(memory.index.data(), memory.index.bytes());
  } catch (const std::bad_alloc&) {
    return;  // under a memory cap: the load takes its memory itself, and says when there is none
  }
  keepLineMemory(std::move(memory));
}

void prepareLoadMemoryAhead() {
  const std::lock_guard<std::mutex> hold(aheadLock());
  // Runs on a pool thread: memory that cannot be had is left to the load, which says so.
  try {
    prepareLineMemoryAhead(kMaxLogBytes);
    prepareBlocksAhead(kBlocksOfALargeLog);
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace korvanta::intake
