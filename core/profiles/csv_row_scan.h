#pragma once
// The row scan of a CSV import (ReadRows) and the reading of one value of a data line
// (csv_value_rules.h holds the rules it reads by, which the later steps read the kept
// rows by again).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/profiles/csv_import_steps.h"
#include "core/profiles/csv_value_rules.h"

namespace korvanta::profiles::csv {

// A value of a data line as the table keeps it: its text (a number's "." and ","
// made the decimal separator), and the number it reads as, if any.
struct CsvValue {
  bool numeric = false;    // digits, signs, points, commas and slashes only
  bool rewritten = false;  // the text differs from the file's (a separator replaced)
  std::optional<double> number;
};
// `field` trimmed and not empty; `rewritten` receives the text when it differs.
CsvValue ReadValue(std::string_view field, char decimalSeparator, std::string& rewrittenText);

// Fills rows 0 .. range.count - 1 of group 2101 from the data lines of `text` (the kept,
// lower-cased file, its header line included) and the extremes of numeric columns; the
// columns learn their kind and two-state texts. Throws when a time value is no number.
void ReadRows(std::string_view text, const CsvHeader& header, std::vector<CsvColumn>& columns,
              const FrameRange& range, const CsvImportOptions& options, intake::LoadedLog& log,
              const intake::ProgressSink& progress);

}  // namespace korvanta::profiles::csv
