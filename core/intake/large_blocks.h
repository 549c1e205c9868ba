#pragma once
// Memory for the large blocks of a load (cell chunks, row heads, the per-frame rows).
//
// A 10 MB log leaves tens of megabytes of tables, written once right after they are
// allocated. Taken from the allocator's fresh pages, each 4 KB page costs a fault of
// its own at its first write, which makes a first load several times slower than a
// reload into memory used before. Blocks of at least kLargeBlockBytes are therefore
// mapped on their own, aligned to 2 MB and sized in whole 2 MB steps, and the system
// is asked to back them with huge pages (one fault per 2 MB) where it allows that for
// memory that asks for it. Where it does not (huge pages off, or "never"), the request
// fails quietly and the same blocks fault in page by page: the tables are the same,
// only the first load is slower.
//
// A block given back is kept (up to 64 MB in all) for the next large block of its size
// or smaller, so that a reload of a similar log writes into pages it already has.
//
// Whether huge pages are asked for is one switch for the process (on unless the
// environment sets KORVANTA_HUGE_PAGES=0 before the first large block), so that a test
// or a benchmark can load the same log both ways.
#include <cstddef>
#include <new>
#include <string>

namespace korvanta::intake {

// Blocks from this size are mapped on their own.
inline constexpr std::size_t kLargeBlockBytes = std::size_t{1} << 21;
// Blocks from this size up to kLargeBlockBytes are cut one after another from shared
// areas of 8 MB mapped the same way (an area is kept when its last block is given
// back); smaller ones come from the allocator.
inline constexpr std::size_t kSharedBlockBytes = std::size_t{1} << 16;

// Whether large blocks ask for huge pages; a change applies to blocks mapped after it
// (a kept block keeps what it was mapped with: releaseKeptBlocks() first for a clean
// comparison).
void setHugePagesWanted(bool wanted);
bool hugePagesWanted();

// At least `bytes` bytes (uninitialised); throws std::bad_alloc when there is no memory.
void* allocateBlock(std::size_t bytes);
// For tests of a load that runs out of memory: after `successes` more calls of
// allocateBlock, every call throws std::bad_alloc; a negative count ends the failures.
void failAllocateBlockAfter(long successes);
// Gives back a block of allocateBlock with the same `bytes`.
void freeBlock(void* block, std::size_t bytes) noexcept;
// Returns the kept blocks to the system, and what they hold in all.
void releaseKeptBlocks();
std::size_t keptBlockBytes();

// Asks for huge pages on the whole 2 MB steps inside [data, data + size) of memory from
// elsewhere (a large string's buffer), before it is first written; nothing when the
// switch is off, the range holds no whole step, or the system refuses.
void adviseHugePages(void* data, std::size_t size) noexcept;

// allocateBlock for standard containers.
template <typename T>
struct LargeBlockAllocator {
  using value_type = T;
  LargeBlockAllocator() = default;
  template <typename U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(allocateBlock(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { freeBlock(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const LargeBlockAllocator<U>&) const noexcept {
    return true;
  }
};

// A text of large blocks (the lines of a log, a kept raw text).
using LargeText = std::basic_string<char, std::char_traits<char>, LargeBlockAllocator<char>>;

}  // namespace korvanta::intake
