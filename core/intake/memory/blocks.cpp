#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

#include "core/intake/memory/load_memory.h"
#include "core/intake/memory/load_memory_hooks.h"
#include "core/intake/memory/pages.h"

namespace korvanta::intake {

namespace {

// -1: not yet read from the environment.
std::atomic<int> g_largeBlocks{-1};
std::atomic<int> g_hugePages{-1};

bool switchOn(std::atomic<int>& state, const char* name) {
  int on = state.load();
  if (on < 0) {
    const char* env = std::getenv(name);
    on = env != nullptr && std::strcmp(env, "0") == 0 ? 0 : 1;
    int unset = -1;
    if (!state.compare_exchange_strong(unset, on)) on = state.load();
  }
  return on == 1;
}

std::size_t wholeSteps(std::size_t bytes) { return (bytes + kLargeBlockBytes - 1) & ~(kLargeBlockBytes - 1); }

// The live pooled blocks, so that a block is given back the way it was taken whatever
// the switch says by then, and the mapped bytes they hold.
struct PooledBlocks {
  std::mutex lock;
  std::unordered_set<const void*> live;
  std::size_t mappedAreas = 0;
  std::size_t bytesInUse = 0;
  std::size_t peakBytesInUse = 0;
};

PooledBlocks& pooledBlocks() {
  static PooledBlocks* pooled = new PooledBlocks;  // never destroyed: blocks may be freed at exit
  return *pooled;
}

void countInUse(std::ptrdiff_t change) {
  PooledBlocks& p = pooledBlocks();
  const std::lock_guard<std::mutex> hold(p.lock);
  p.bytesInUse = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(p.bytesInUse) + change);
  p.peakBytesInUse = std::max(p.peakBytesInUse, p.bytesInUse);
}

void* mapCounted(std::size_t size) {
  void* const at = memory::mapArea(size);
  PooledBlocks& p = pooledBlocks();
  const std::lock_guard<std::mutex> hold(p.lock);
  ++p.mappedAreas;
  return at;
}

// Blocks given back, kept for the next load: a reload of a similar size finds its pages
// already there instead of faulting (and zeroing) them in again. At most
// kKeptBlockBytes are kept; the oldest go back to the system first. Every kept byte is
// unaddressable to the sanitizer.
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

// Keeps whole steps whose bytes are all unaddressable already.
void keepSteps(void* at, std::size_t size) {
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
  for (const KeptBlock& b : dropped) memory::unmapArea(b.at, b.bytes);
}

// Whether a pooled block of `bytes` is mapped on its own (with its gap, a whole step at
// least) or cut from a shared area.
bool largeBlock(std::size_t bytes) { return bytes >= kLargeBlockBytes - kBlockGapBytes; }

// Whole steps for a large block of `bytes`, its gap included.
std::size_t largeBlockSteps(std::size_t bytes) {
  const std::size_t size = wholeSteps(bytes + kBlockGapBytes);
  if (size < bytes) throw std::bad_alloc();
  return size;
}

void* takeLargeBlock(std::size_t bytes) {
  const std::size_t size = largeBlockSteps(bytes);
  void* at = takeKeptBlock(size);
  if (at == nullptr) at = mapCounted(size);
  countInUse(static_cast<std::ptrdiff_t>(size));
  memory::markOwned(at, bytes);
  return at;
}

void giveLargeBlock(void* block, std::size_t bytes) {
  const std::size_t size = largeBlockSteps(bytes);
  memory::markUnowned(block, size);
  countInUse(-static_cast<std::ptrdiff_t>(size));
  keepSteps(block, size);
}

// Blocks of kSharedBlockBytes up to a 2 MB step are cut one after another from shared
// areas of kSharedAreaBytes mapped the way large blocks are: a load's row tables and
// indexes of a few hundred kilobytes each then fault in a huge page at a time too,
// instead of a 4 KB page at a time, and only the 2 MB steps written to are resident (a
// step of its own for each would hold the rest of its step as well). An area goes back
// to the kept blocks when the last block cut from it is given back. What no live block
// of an area owns is unaddressable to the sanitizer.
constexpr std::size_t kSharedAlign = 64;
constexpr std::size_t kSharedAreaBytes = 4 * kLargeBlockBytes;

std::size_t sharedStride(std::size_t bytes) {
  return (bytes + kBlockGapBytes + kSharedAlign - 1) & ~(kSharedAlign - 1);
}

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
  const std::size_t stride = sharedStride(bytes);
  SharedAreas& shared = sharedAreas();
  void* at = nullptr;
  bool newArea = false;
  {
    const std::lock_guard<std::mutex> hold(shared.lock);
    if (shared.areas.empty() || shared.used + stride > kSharedAreaBytes) {
      void* area = takeKeptBlock(kSharedAreaBytes);
      if (area == nullptr) area = mapCounted(kSharedAreaBytes);
      shared.areas.push_back({static_cast<char*>(area), 0});
      shared.used = 0;
      newArea = true;
    }
    SharedArea& area = shared.areas.back();
    at = area.at + shared.used;
    shared.used += stride;
    ++area.live;
  }
  if (newArea) countInUse(static_cast<std::ptrdiff_t>(kSharedAreaBytes));
  memory::markOwned(at, bytes);
  return at;
}

void giveSharedBlock(void* block, std::size_t bytes) {
  memory::markUnowned(block, sharedStride(bytes));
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
  if (emptied != nullptr) {
    countInUse(-static_cast<std::ptrdiff_t>(kSharedAreaBytes));
    keepSteps(emptied, kSharedAreaBytes);
  }
}

}  // namespace

std::size_t usableBlockBytes(std::size_t bytes) {
  if (!largeBlock(bytes)) return bytes;
  return largeBlockSteps(bytes) - kBlockGapBytes;
}

void setLargeBlocksWanted(bool wanted) { g_largeBlocks.store(wanted ? 1 : 0); }
bool largeBlocksWanted() { return switchOn(g_largeBlocks, "KORVANTA_LARGE_BLOCKS"); }
void setHugePagesWanted(bool wanted) { g_hugePages.store(wanted ? 1 : 0); }
bool hugePagesWanted() { return switchOn(g_hugePages, "KORVANTA_HUGE_PAGES"); }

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
  if (bytes < kSharedBlockBytes || !largeBlocksWanted()) return ::operator new(bytes == 0 ? 1 : bytes);
  void* const at = largeBlock(bytes) ? takeLargeBlock(bytes) : takeSharedBlock(bytes);
  PooledBlocks& p = pooledBlocks();
  const std::lock_guard<std::mutex> hold(p.lock);
  p.live.insert(at);
  return at;
}

void freeBlock(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
  bool pooled = false;
  if (bytes >= kSharedBlockBytes) {
    PooledBlocks& p = pooledBlocks();
    const std::lock_guard<std::mutex> hold(p.lock);
    pooled = p.live.erase(block) > 0;
  }
  if (!pooled) {
    ::operator delete(block);
  } else if (largeBlock(bytes)) {
    giveLargeBlock(block, bytes);
  } else {
    giveSharedBlock(block, bytes);
  }
}

void markBlockPartUnused(const void* at, std::size_t size) noexcept { memory::markUnowned(at, size); }
void markBlockPartInUse(const void* at, std::size_t size) noexcept { memory::markOwned(at, size); }

namespace memory {

bool isPooledBlock(const void* block) noexcept {
  PooledBlocks& p = pooledBlocks();
  const std::lock_guard<std::mutex> hold(p.lock);
  return p.live.count(block) > 0;
}

}  // namespace memory

void prepareBlocksAhead(std::size_t bytes) {
  if (!largeBlocksWanted()) return;
  std::size_t size = wholeSteps(std::min(bytes, kKeptBlockBytes));
  {
    KeptBlocks& kept = keptBlocks();
    const std::lock_guard<std::mutex> hold(kept.lock);
    if (kept.bytes >= size) return;
    size -= kept.bytes;  // whole steps
  }
  void* block = nullptr;
  try {
    block = mapCounted(size);
  } catch (const std::bad_alloc&) {
    return;  // the load maps its blocks itself
  }
  // Every page made ready (and cleared) now, in huge pages where they are wanted: the
  // next blocks are cut from it and write into pages that are there already. The bytes
  // stay unaddressable until a block is cut from them.
  memory::populatePages(block, size);
  keepSteps(block, size);
}

void releaseKeptBlocks() {
  {
    // The area blocks are cut from, when none is cut from it now, is let go of as well.
    SharedAreas& shared = sharedAreas();
    bool letGo = false;
    {
      const std::lock_guard<std::mutex> hold(shared.lock);
      if (!shared.areas.empty() && shared.areas.back().live == 0) {
        memory::unmapArea(shared.areas.back().at, kSharedAreaBytes);
        shared.areas.pop_back();
        shared.used = kSharedAreaBytes;  // the next block starts a new area
        letGo = true;
      }
    }
    if (letGo) countInUse(-static_cast<std::ptrdiff_t>(kSharedAreaBytes));
  }
  KeptBlocks& kept = keptBlocks();
  std::vector<KeptBlock> dropped;
  {
    const std::lock_guard<std::mutex> hold(kept.lock);
    dropped.swap(kept.blocks);
    kept.bytes = 0;
  }
  for (const KeptBlock& b : dropped) memory::unmapArea(b.at, b.bytes);
}

std::size_t keptBlockBytes() {
  KeptBlocks& kept = keptBlocks();
  const std::lock_guard<std::mutex> hold(kept.lock);
  return kept.bytes;
}

std::size_t keptBlockResidentBytes() {
  KeptBlocks& kept = keptBlocks();
  const std::lock_guard<std::mutex> hold(kept.lock);
  std::size_t resident = 0;
  for (const KeptBlock& b : kept.blocks) resident += memory::residentBytes(b.at, b.bytes);
  return resident;
}

BlockFigures blockFigures() {
  PooledBlocks& p = pooledBlocks();
  const std::lock_guard<std::mutex> hold(p.lock);
  return {p.mappedAreas, p.bytesInUse, p.peakBytesInUse};
}

void resetBlockPeak() {
  PooledBlocks& p = pooledBlocks();
  const std::lock_guard<std::mutex> hold(p.lock);
  p.peakBytesInUse = p.bytesInUse;
}

}  // namespace korvanta::intake
