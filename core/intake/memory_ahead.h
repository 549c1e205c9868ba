#pragma once
// Memory for a load made ready before the load needs it.
//
// A first load into fresh memory spends much of its time in the kernel, which clears
// every page at its first write. A program that expects a load can have that done
// beforehand, away from the thread that waits for the load: the memory made ready here
// is kept as the memory of an earlier load is kept for a reload, and the load writes
// into it.
#include <cstddef>

namespace korvanta::intake {

// What the large blocks of a 10 MB log take in all (cell chunks and row tables).
inline constexpr std::size_t kBlocksOfALargeLog = std::size_t{24} << 20;

// Maps, asks for huge pages on (when wanted) and writes once the room that the kept
// large blocks (large_blocks.h) lack to hold `bytes` in all (whole 2 MB steps), and keeps
// it for the next large blocks; nothing when they hold that much already.
void prepareBlocksAhead(std::size_t bytes);

// Reserves and writes once the text and index memory for the lines of a log of
// `logBytes` bytes, and keeps it for the next readNormalisedLog (keepLineMemory);
// nothing when the memory kept is that large already.
void prepareLineMemoryAhead(std::size_t logBytes);

}  // namespace korvanta::intake
