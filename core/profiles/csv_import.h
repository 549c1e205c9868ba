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
#include "core/profiles/csv_import_options.h"
#include "core/profiles/csv_import_result.h"
#include "core/profiles/profile_application.h"

namespace korvanta::profiles {

// The import options of a load's options: its frame range, time source and window,
// and decimal separator (the bounds of the work stay the built-in ones).
CsvImportOptions csvImportOptionsFrom(const intake::LoadOptions& load);

// Imports CSV text already read into memory (Windows-1251 bytes, LF, CR LF or CR line
// ends). Empties `log` first; on failure leaves it empty.
CsvImportResult ImportCsvText(std::string_view bytes, const CsvImportOptions& options, intake::LoadedLog& log,
                              const intake::ProgressSink& progress = {});

// Reads the file and imports it. A file that cannot be read is a failed import with the
// log's read-error texts; a file of more than options.maxBytes is refused unread.
CsvImportResult ImportCsvFile(const std::filesystem::path& path, const CsvImportOptions& options,
                              intake::LoadedLog& log, const intake::ProgressSink& progress = {});
// The same from a file opened (or read ahead) before, from its first byte.
CsvImportResult ImportCsvFile(intake::RegularFile& file, const CsvImportOptions& options,
                              intake::LoadedLog& log, const intake::ProgressSink& progress = {});

}  // namespace korvanta::profiles
