#pragma once
// The system's pages and the sanitizer's marks, for the files of the load's memory only.
#include <cstddef>

#include "core/intake/memory/load_memory.h"
#include "core/intake/memory/load_memory_hooks.h"

#if defined(KORVANTA_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

namespace korvanta::intake::memory {

// A fresh mapping of `size` bytes (whole 2 MB steps) at a 2 MB boundary, huge pages asked
// for when wanted, every byte unaddressable to the sanitizer; throws std::bad_alloc.
void* mapArea(std::size_t size);
// Returns such an area (or whole steps of one) to the system.
void unmapArea(void* at, std::size_t size) noexcept;
// Whether `block` is a live pooled block (a block's start, as allocateBlock gave it).
bool isPooledBlock(const void* block) noexcept;
// Every whole page of [data, data + size) made ready for writing in one request.
void populatePages(void* data, std::size_t size) noexcept;

// How many bytes of the whole pages of [at, at + size) are resident.
std::size_t residentBytes(const void* at, std::size_t size) noexcept;

// Under the sanitizer, bytes no live block owns are unaddressable; owned ones are
// addressable. [at, at + size) with `at` 8-aligned: an end inside an 8-byte granule
// leaves the granule's bytes past it unaddressable, so a read one byte past is seen.
inline void markUnowned([[maybe_unused]] const void* at, [[maybe_unused]] std::size_t size) noexcept {
#if defined(KORVANTA_ADDRESS_SANITIZER)
  ASAN_POISON_MEMORY_REGION(at, size);
#endif
}
inline void markOwned([[maybe_unused]] const void* at, [[maybe_unused]] std::size_t size) noexcept {
#if defined(KORVANTA_ADDRESS_SANITIZER)
  ASAN_UNPOISON_MEMORY_REGION(at, size);
#endif
}

}  // namespace korvanta::intake::memory
