#pragma once
// A load that runs out of memory (a memory cap of the process, a full machine) ends
// as a failed load with its own message: the window stays, the tables are emptied.
//
// Under a cap of the address space (ulimit -v) a load that fits with nothing to spare
// would leave the window unable to draw it (a new drawing thread or a table's row
// header finds no room, and the toolkit waits for ever or fails): such a load is told
// as out of memory too.
#include <cstddef>
#include <cstdint>
#include <string>

namespace korvanta::intake {

// "Недостаточно памяти для загрузки лога. ..." (Windows-1251).
const std::string& OutOfMemoryMessage();

// Whether the address space cap of the process (ulimit -v) leaves room for `bytes`
// more; always true without a cap.
bool addressRoomFor(std::size_t bytes);
// The room the window needs to show a load of `rows` frames: its tables' row headers
// and drawing (the toolkit cannot recover when that memory is missing).
inline std::size_t addressRoomToShow(std::int64_t rows) {
  return (std::size_t{32} << 20) + static_cast<std::size_t>(rows > 0 ? rows : 0) * 96;
}

// Under an address space cap, gives the memory kept for the next load (the blocks and
// lines kept for reuse, the allocator's free pages) back to the system, so that a
// window left after a load that ran out has room again; nothing without a cap.
void giveBackSpareMemoryUnderCap();

}  // namespace korvanta::intake
