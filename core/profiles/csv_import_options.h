#pragma once
// What a CSV import may take and what it is told: the bounds of its work and the options
// of one import. Its own header, so that the import's steps read them without the
// import's entry points, which take the steps.

#include <cstddef>
#include <cstdint>

#include "core/intake/load_context.h"
#include "core/intake/normalised_log.h"

namespace korvanta::profiles {

// A CSV file is read whole, and one larger than this is refused: the limit a log is
// read to.
inline constexpr std::size_t kMaxCsvBytes = intake::kMaxLogBytes;
// An import makes at most this many cells, counting a cell per column of every row (a
// short row under a wide header counts them all, though it keeps only the cells up to
// its last field) and kCsvRowOverheadCells per row for what every row keeps besides
// its cells; a 10 MB file of full rows stays below the cap (each cell takes at least two
// bytes of the file). The tables keep the file's text once and a cell of 8 bytes per
// field at most, so an import holds at most about 10 x the file + 15 MB (bench_load and
// bench_hostile measure it).
inline constexpr std::int64_t kMaxCsvCells = 45'000'000;
inline constexpr std::int64_t kCsvRowOverheadCells = 14;

struct CsvImportOptions {
  // Range of data lines to load (the first data line is 0).
  std::int32_t LoadFromFrame = 0;
  std::int32_t LoadToFrame = intake::kOpenEndFrame;
  bool TimeFromLog = true;
  std::int32_t DiagStartMs = 0;
  std::int32_t DiagEndMs = 0;
  char decimalSeparator = ',';
  // Bounds of the work an import may do (smaller ones in tests).
  std::size_t maxBytes = kMaxCsvBytes;
  std::int64_t maxCells = kMaxCsvCells;
};

// A CSV file never has more columns than this: a column's parameter number has
// three digits.
inline constexpr int kMaxCsvColumns = 999;

}  // namespace korvanta::profiles
