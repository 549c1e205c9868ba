#pragma once
// Loading a delimited text file (CSV) in place of an exchange log. The file fills the
// same loaded-log tables a decoder fills, group 2101 only, so every view shows it as
// it shows a log; it is read back exactly as the program's own CSV export writes it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/intake/load_context.h"
#include "core/intake/log_tables.h"
#include "core/intake/normalised_log.h"
#include "core/profiles/csv_import_result.h"
#include "core/profiles/profile_application.h"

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

// The import options of a load's options: its frame range, time source and window,
// and decimal separator (the bounds of the work stay the built-in ones).
CsvImportOptions csvImportOptionsFrom(const intake::LoadOptions& load);

// A CSV file never has more columns than this: a column's parameter number has
// three digits.
inline constexpr int kMaxCsvColumns = 999;

// Imports CSV text already read into memory (Windows-1251 bytes, LF, CR LF or CR line
// ends). Empties `log` first; on failure leaves it empty.
CsvImportResult ImportCsvText(std::string_view bytes, const CsvImportOptions& options, intake::LoadedLog& log,
                              const intake::ProgressSink& progress = {});

// Reads the file and imports it. A file that cannot be read is a failed import with the
// log's read-error texts; a file of more than options.maxBytes is refused unread.
CsvImportResult ImportCsvFile(const std::filesystem::path& path, const CsvImportOptions& options,
                              intake::LoadedLog& log, const intake::ProgressSink& progress = {});

}  // namespace korvanta::profiles
