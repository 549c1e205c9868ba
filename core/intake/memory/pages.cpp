#include "core/intake/memory/pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace korvanta::intake {

namespace {

std::uintptr_t pageBytes() {
  static const auto kPage = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  return kPage;
}

}  // namespace

namespace memory {

void* mapArea(std::size_t size) {
  // Mapped with one 2 MB step more than needed, then trimmed to a 2 MB boundary at
  // both ends, so that every 2 MB of the area can be one huge page.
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
  markUnowned(reinterpret_cast<void*>(aligned), size);
  return reinterpret_cast<void*>(aligned);
}

void unmapArea(void* at, std::size_t size) noexcept {
  // The address range may be mapped again by anyone: it leaves with no marks.
  markOwned(at, size);
  munmap(at, size);
}

void populatePages(void* data, std::size_t size) noexcept {
#if defined(MADV_POPULATE_WRITE)
  const std::uintptr_t page = pageBytes();
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(page - 1);
  // A system without the request leaves the pages to their first writes.
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)size;
#endif
}

std::size_t residentBytes(const void* at, std::size_t size) noexcept {
  const std::uintptr_t page = pageBytes();
  const auto begin = (reinterpret_cast<std::uintptr_t>(at) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(at) + size) & ~(page - 1);
  if (end <= begin) return 0;
  // The system answers a byte a page; asked for kPagesAtOnce pages at a time, so that the
  // answer fits a buffer on the stack.
  constexpr std::size_t kPagesAtOnce = 4096;
  unsigned char pages[kPagesAtOnce];
  std::size_t resident = 0;
  for (std::uintptr_t from = begin; from < end; from += kPagesAtOnce * page) {
    const std::size_t count = std::min<std::size_t>(kPagesAtOnce, (end - from) / page);
    if (mincore(reinterpret_cast<void*>(from), count * page, pages) != 0) return resident;
    for (std::size_t i = 0; i < count; ++i) resident += (pages[i] & 1) * page;
  }
  return resident;
}

}  // namespace memory

void prepareWholePages(void* data, std::size_t size) {
  if (!largeBlocksWanted()) return;
  adviseHugePages(data, size);
  memory::populatePages(data, size);
}

void adviseHugePages(void* data, std::size_t size) noexcept {
  if (size < kLargeBlockBytes || !largeBlocksWanted() || !hugePagesWanted()) return;
  constexpr std::uintptr_t kStep = kLargeBlockBytes;
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kStep - 1) & ~(kStep - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kStep - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

const char* giveBackDecodedLines(const char* text, const char* givenTo, const char* before) noexcept {
  // From the first whole page at or after givenTo (the head of the text below its first
  // step boundary goes page by page) up to the step boundary at or before `before`.
  const std::uintptr_t page = pageBytes();
  const auto from = (reinterpret_cast<std::uintptr_t>(givenTo) + page - 1) & ~(page - 1);
  const auto to = reinterpret_cast<std::uintptr_t>(before) & ~(std::uintptr_t{kGiveBackStepBytes} - 1);
  if (to <= from) return givenTo;
  // Pages go back only from a pooled block: a block of the allocator keeps its pages.
  if (memory::isPooledBlock(text)) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
  memory::markUnowned(reinterpret_cast<const void*>(from), to - from);
  return reinterpret_cast<const char*>(to);
}

}  // namespace korvanta::intake
