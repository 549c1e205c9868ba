#include <algorithm>
#include <mutex>
#include <new>

#include "core/intake/memory/load_memory.h"
#include "core/intake/memory/pages.h"
#include "core/intake/normalised_log.h"

namespace korvanta::intake {

namespace {

// The memory keepLineMemory was given, for the next read; unaddressable to the
// sanitizer while it is kept.
struct KeptLineMemory {
  std::mutex lock;
  LineText text;
  LineIndex index;
};

KeptLineMemory& keptLineMemory() {
  static KeptLineMemory* kept = new KeptLineMemory;  // never destroyed: kept at exit
  return *kept;
}

// The allocated bytes of a text and an index, for the sanitizer's marks. A text that
// holds no block of its own (one short enough to lie inside the string) is left alone.
void markKept(LineText& text, LineIndex& index, bool kept) {
  const auto mark = kept ? memory::markUnowned : memory::markOwned;
  if (text.capacity() >= kSharedBlockBytes) mark(text.data(), text.capacity() + 1);
  if (index.capacity() > 0) mark(index.data(), index.capacity() * sizeof(LineEntry));
}

// Held while memory is made ready ahead: a read that starts meanwhile waits for it
// rather than making its own beside it, which would hold both.
std::mutex& aheadLock() {
  static std::mutex* lock = new std::mutex;  // never destroyed: a thread may hold it at exit
  return *lock;
}

}  // namespace

void keepLineMemory(NormalisedLog&& lines) {
  if (!largeBlocksWanted()) return;
  KeptLineMemory& kept = keptLineMemory();
  NormalisedLog dropped;
  const std::lock_guard<std::mutex> hold(kept.lock);
  if (lines.text.capacity() <= kept.text.capacity()) return;
  markKept(kept.text, kept.index, false);
  dropped.text.swap(kept.text);
  dropped.lineIndex.swap(kept.index);
  kept.text.swap(lines.text);
  kept.index.swap(lines.lineIndex);
  markKept(kept.text, kept.index, true);
}

void takeKeptLineMemory(NormalisedLog& into) {
  { const std::lock_guard<std::mutex> wait(aheadLock()); }
  KeptLineMemory& kept = keptLineMemory();
  NormalisedLog taken;
  {
    const std::lock_guard<std::mutex> hold(kept.lock);
    markKept(kept.text, kept.index, false);
    taken.text.swap(kept.text);
    taken.lineIndex.swap(kept.index);
  }
  // Memory kept before the plain way was chosen goes back.
  if (!largeBlocksWanted() || taken.text.capacity() == 0) return;
  taken.text.clear();
  taken.lineIndex.clear();
  into.text.swap(taken.text);
  into.lineIndex.swap(taken.lineIndex);
}

void releaseKeptLineMemory() {
  NormalisedLog dropped;
  KeptLineMemory& kept = keptLineMemory();
  const std::lock_guard<std::mutex> hold(kept.lock);
  markKept(kept.text, kept.index, false);
  dropped.text.swap(kept.text);
  dropped.lineIndex.swap(kept.index);
}

void prepareLineMemoryAhead(std::size_t logBytes) {
  if (!largeBlocksWanted()) return;
  logBytes = std::min(logBytes, kMaxLogBytes);
  {
    KeptLineMemory& kept = keptLineMemory();
    const std::lock_guard<std::mutex> hold(kept.lock);
    if (kept.text.capacity() >= lineTextRoomFor(logBytes)) return;
  }
  NormalisedLog lines;
  try {
    lines.text.reserve(lineTextRoomFor(logBytes));
    prepareWholePages(lines.text.data(), lines.text.capacity());
    lines.lineIndex.reserve(lineIndexRoomFor(logBytes));
    prepareWholePages(lines.lineIndex.data(), lines.lineIndex.capacity() * sizeof(LineEntry));
  } catch (const std::bad_alloc&) {
    return;  // under a memory cap: the load takes its memory itself, and says when there is none
  }
  keepLineMemory(std::move(lines));
}

void prepareLoadMemoryAhead() {
  const std::lock_guard<std::mutex> hold(aheadLock());
  // Runs on a pool thread: memory that cannot be had is left to the load, which says so.
  try {
    prepareLineMemoryAhead(kMaxLogBytes);
    memory::prepareBlocksAhead(kBlocksOfALargeLog, memory::kBlocksWrittenAhead);
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace korvanta::intake
