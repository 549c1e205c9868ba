#include "core/intake/large_blocks.h"

#include "core/intake/memory_ahead.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace korvanta::intake {

namespace {

std::atomic<int>& wantedState() {
  // -1: not yet read from the environment.
  static std::atomic<int> state{-1};
  return state;
}

std::size_t mappedBytes(std::size_t bytes) {
  return (bytes + kLargeBlockBytes - 1) & ~(kLargeBlockBytes - 1);
}

// Blocks given back, kept for the next load: a reload of a similar size finds its pages
// already there instead of faulting (and zeroing) them in again. At most
// kKeptBlockBytes are kept; the oldest go back to the system first.
constexpr std::size_t kKeptBlockBytes = std::size_t{64} << 20;

struct KeptBlock {
  void* at;
  std::size_t bytes;  // whole 2 MB steps
};

struct KeptBlocks {
  std::mutex lock;
  std::vector<KeptBlock> blocks;  // oldest first
  std::size_t bytes = 0;
};

KeptBlocks& keptBlocks() {
  static KeptBlocks* kept = new KeptBlocks;  // never destroyed: blocks may be freed at exit
  return *kept;
}

// A kept block of exactly `size` bytes, or else the front of the smallest larger one,
// whose rest stays kept; nullptr when none is large enough.
void* takeKeptBlock(std::size_t size) {
  KeptBlocks& kept = keptBlocks();
  const std::lock_guard<std::mutex> hold(kept.lock);
  auto best = kept.blocks.end();
  for (auto it = kept.blocks.begin(); it != kept.blocks.end(); ++it)
    if (it->bytes >= size && (best == kept.blocks.end() || it->bytes < best->bytes)) best = it;
  if (best == kept.blocks.end()) return nullptr;
  void* const at = best->at;
  kept.bytes -= size;
  if (best->bytes > size) {
    // Both parts are whole 2 MB steps: the rest is still a block that can be huge pages.
    best->at = static_cast<char*>(at) + size;
    best->bytes -= size;
  } else {
    kept.blocks.erase(best);
  }
  return at;
}

void keepBlock(void* at, std::size_t size) {
  KeptBlocks& kept = keptBlocks();
  std::vector<KeptBlock> dropped;
  {
    const std::lock_guard<std::mutex> hold(kept.lock);
    kept.blocks.push_back({at, size});
    kept.bytes += size;
    while (kept.bytes > kKeptBlockBytes) {
      dropped.push_back(kept.blocks.front());
      kept.bytes -= kept.blocks.front().bytes;
      kept.blocks.erase(kept.blocks.begin());
    }
  }
  for (const KeptBlock& b : dropped) munmap(b.at, b.bytes);
}

}  // namespace

void setHugePagesWanted(bool wanted) { wantedState().store(wanted ? 1 : 0); }

bool hugePagesWanted() {
  int state = wantedState().load();
  if (state < 0) {
    const char* env = std::getenv("KORVANTA_HUGE_PAGES");
    state = env != nullptr && std::strcmp(env, "0") == 0 ? 0 : 1;
    int unset = -1;
    if (!wantedState().compare_exchange_strong(unset, state)) state = wantedState().load();
  }
  return state == 1;
}

namespace {

// A fresh mapping of `size` bytes (whole 2 MB steps) at a 2 MB boundary, with huge
// pages asked for when wanted.
void* mapBlock(std::size_t size) {
  // Mapped with one 2 MB step more than needed, then trimmed to a 2 MB boundary at
  // both ends, so that every 2 MB of the block can be one huge page.
  const std::size_t span = size + kLargeBlockBytes;
  void* const mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto at = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (at + kLargeBlockBytes - 1) & ~(std::uintptr_t{kLargeBlockBytes} - 1);
  if (aligned > at) munmap(mapped, aligned - at);
  const std::uintptr_t tail = aligned + size;
  if (at + span > tail) munmap(reinterpret_cast<void*>(tail), at + span - tail);
  // A system that does not allow the request gives ordinary pages.
  if (hugePagesWanted()) madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

}  // namespace

namespace {

// Blocks of kSharedBlockBytes up to a 2 MB step are cut one after another from shared
// areas of kSharedAreaBytes mapped the way large blocks are: a load's row tables and
// indexes of a few hundred kilobytes each then fault in a huge page at a time too,
// instead of a 4 KB page at a time, and only the 2 MB steps written to are resident (a
// step of its own for each would hold the rest of its step as well). An area goes back
// to the kept blocks when the last block cut from it is given back.
constexpr std::size_t kSharedAlign = 64;
constexpr std::size_t kSharedAreaBytes = 4 * kLargeBlockBytes;

struct SharedArea {
  char* at;
  std::size_t live;  // blocks cut from it not yet given back
};

struct SharedAreas {
  std::mutex lock;
  std::vector<SharedArea> areas;  // the last one is the one cut from
  std::size_t used = 0;           // bytes cut from the last area
};

SharedAreas& sharedAreas() {
  static SharedAreas* shared = new SharedAreas;  // never destroyed: blocks may be freed at exit
  return *shared;
}

void* takeSharedBlock(std::size_t bytes) {
  const std::size_t size = (bytes + kSharedAlign - 1) & ~(kSharedAlign - 1);
  SharedAreas& shared = sharedAreas();
  const std::lock_guard<std::mutex> hold(shared.lock);
  if (shared.areas.empty() || shared.used + size > kSharedAreaBytes) {
    void* area = takeKeptBlock(kSharedAreaBytes);
    if (area == nullptr) area = mapBlock(kSharedAreaBytes);
    shared.areas.push_back({static_cast<char*>(area), 0});
    shared.used = 0;
  }
  SharedArea& area = shared.areas.back();
  void* const at = area.at + shared.used;
  shared.used += size;
  ++area.live;
  return at;
}

void giveSharedBlock(void* block) {
  const auto* const at = static_cast<const char*>(block);
  SharedAreas& shared = sharedAreas();
  char* emptied = nullptr;
  {
    const std::lock_guard<std::mutex> hold(shared.lock);
    for (std::size_t i = shared.areas.size(); i-- > 0;) {
      SharedArea& area = shared.areas[i];
      if (at < area.at || at >= area.at + kSharedAreaBytes) continue;
      if (--area.live > 0) break;
      if (i + 1 == shared.areas.size()) {
        shared.used = 0;  // the current area is cut from its start again
      } else {
        emptied = area.at;
        shared.areas.erase(shared.areas.begin() + static_cast<std::ptrdiff_t>(i));
      }
      break;
    }
  }
  if (emptied != nullptr) keepBlock(emptied, kSharedAreaBytes);
}

}  // namespace

namespace {
// Calls of allocateBlock left before they fail; negative: none fails.
std::atomic<long> blockSuccessesLeft{-1};
}  // namespace

void failAllocateBlockAfter(long successes) { blockSuccessesLeft.store(successes); }

void* allocateBlock(std::size_t bytes) {
  if (blockSuccessesLeft.load(std::memory_order_relaxed) >= 0 && blockSuccessesLeft.fetch_sub(1) <= 0) {
    blockSuccessesLeft.store(0);
    throw std::bad_alloc();
  }
  if (bytes < kSharedBlockBytes) return ::operator new(bytes == 0 ? 1 : bytes);
  if (bytes < kLargeBlockBytes) return takeSharedBlock(bytes);
  const std::size_t size = mappedBytes(bytes);
  if (size < bytes) throw std::bad_alloc();
  if (void* kept = takeKeptBlock(size)) return kept;
  return mapBlock(size);
}

void prepareBlocksAhead(std::size_t bytes) {
  std::size_t size = mappedBytes(std::min(bytes, kKeptBlockBytes));
  {
    KeptBlocks& kept = keptBlocks();
    const std::lock_guard<std::mutex> hold(kept.lock);
    if (kept.bytes >= size) return;
    size -= kept.bytes;  // whole steps
  }
  void* block = nullptr;
  try {
    block = mapBlock(size);
  } catch (const std::bad_alloc&) {
    return;  // the load maps its blocks itself
  }
#if defined(MADV_POPULATE_WRITE)
  // Every page made ready (and cleared) now; a system without the request leaves them
  // to their first writes.
  madvise(block, size, MADV_POPULATE_WRITE);
#endif
  keepBlock(block, size);
}

void adviseHugePages(void* data, std::size_t size) noexcept {
  if (size < kLargeBlockBytes || !hugePagesWanted()) return;
  constexpr std::uintptr_t kStep = kLargeBlockBytes;
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kStep - 1) & ~(kStep - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kStep - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void freeBlock(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
  if (bytes < kSharedBlockBytes) {
    ::operator delete(block);
    return;
  }
  if (bytes < kLargeBlockBytes) {
    giveSharedBlock(block);
    return;
  }
  keepBlock(block, mappedBytes(bytes));
}

void releaseKeptBlocks() {
  {
    // The area blocks are cut from, when none is cut from it now, is let go of as well.
    SharedAreas& shared = sharedAreas();
    const std::lock_guard<std::mutex> hold(shared.lock);
    if (!shared.areas.empty() && shared.areas.back().live == 0) {
      munmap(shared.areas.back().at, kSharedAreaBytes);
      shared.areas.pop_back();
      shared.used = kSharedAreaBytes;  // the next block starts a new area
    }
  }
  KeptBlocks& kept = keptBlocks();
  std::vector<KeptBlock> dropped;
  {
    const std::lock_guard<std::mutex> hold(kept.lock);
    dropped.swap(kept.blocks);
    kept.bytes = 0;
  }
  for (const KeptBlock& b : dropped) munmap(b.at, b.bytes);
}

std::size_t keptBlockBytes() {
  KeptBlocks& kept = keptBlocks();
  const std::lock_guard<std::mutex> hold(kept.lock);
  return kept.bytes;
}

}  // namespace korvanta::intake
