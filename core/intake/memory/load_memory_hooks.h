#pragma once
// The load's memory as the tests and the benchmarks reach it: the switches set by hand,
// a hook that makes blocks fail, the figures of the pooled way, and the steps of making
// memory ready ahead one at a time. The program itself uses load_memory.h only.
#include <cstddef>

#include "core/intake/memory/load_memory.h"

namespace korvanta::intake {

// --- the switches ---------------------------------------------------------------------

// Pooled (true) or plain blocks for the blocks taken from now on; a block is given back
// the way it was taken.
void setLargeBlocksWanted(bool wanted);
// Huge pages asked for (or not) for blocks mapped from now on (a kept block keeps what it
// was mapped with: releaseKeptBlocks() first for a clean comparison).
void setHugePagesWanted(bool wanted);

// --- failures and figures -------------------------------------------------------------

// For tests of a load that runs out of memory: after `successes` more calls of
// allocateBlock, every call throws std::bad_alloc; a negative count ends the failures.
void failAllocateBlockAfter(long successes);

// What the kept blocks hold in all, and how much of it is resident (pages made ready or
// written, not only mapped).
std::size_t keptBlockBytes();
std::size_t keptBlockResidentBytes();

// What the pooled way holds.
struct BlockFigures {
  std::size_t mappedAreas = 0;  // areas mapped since the program started
  std::size_t bytesInUse = 0;   // mapped bytes of live large blocks and shared areas
  std::size_t peakBytesInUse = 0;
};
BlockFigures blockFigures();
// The peak starts again from what is in use now.
void resetBlockPeak();

// --- memory made ready ahead, step by step --------------------------------------------

// What the large blocks of a load of a 10 MB log take at most (cell chunks, row tables,
// the read step's shared area), the lines aside, as measured for the benchmark log of
// every decoder family (contract 6 of load_memory.h): 36 MB for the VAZ ME17.9.7 log, 28
// to 30 MB for the others. Under the sanitizer the gaps after the blocks make some a
// step larger.
inline constexpr std::size_t kBlocksOfALargeLog = std::size_t{kAddressSanitizer ? 40 : 36} << 20;

// Maps, asks for huge pages on (when wanted) and writes once the room that the kept
// blocks lack to hold `bytes` in all (whole 2 MB steps), and keeps it for the next
// blocks; nothing when they hold that much already, or in the plain way.
void prepareBlocksAhead(std::size_t bytes);
// Reserves and writes once the line memory for a log of `logBytes` bytes, and keeps it
// for the next read; nothing when the memory kept is that large already, or in the plain
// way.
void prepareLineMemoryAhead(std::size_t logBytes);

}  // namespace korvanta::intake
