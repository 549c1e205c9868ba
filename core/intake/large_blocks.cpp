#include "core/intake/large_blocks.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace korvanta::intake {

namespace {

std::atomic<int>& wantedState() {
  // -1: not yet read from the environment.
  static std::atomic<int> state{-1};
  return state;
}

std::size_t mappedBytes(std::size_t bytes) { return (bytes + kLargeBlockBytes - 1) & ~(kLargeBlockBytes - 1); }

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

void* allocateBlock(std::size_t bytes) {
  if (bytes < kLargeBlockBytes) return ::operator new(bytes == 0 ? 1 : bytes);
  const std::size_t size = mappedBytes(bytes);
  if (size < bytes) throw std::bad_alloc();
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

void adviseHugePages(void* data, std::size_t size) noexcept {
  if (size < kLargeBlockBytes || !hugePagesWanted()) return;
  constexpr std::uintptr_t kStep = kLargeBlockBytes;
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kStep - 1) & ~(kStep - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kStep - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void freeBlock(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
  if (bytes < kLargeBlockBytes) {
    ::operator delete(block);
    return;
  }
  munmap(block, mappedBytes(bytes));
}

}  // namespace korvanta::intake
