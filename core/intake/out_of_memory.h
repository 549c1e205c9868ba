#pragma once
// A load that runs out of memory (a memory cap of the process, a full machine) ends
// as a failed load with its own message: the window stays, the tables are emptied.
#include <string>

namespace korvanta::intake {

// "Недостаточно памяти для загрузки лога. ..." (Windows-1251).
const std::string& OutOfMemoryMessage();

}  // namespace korvanta::intake
