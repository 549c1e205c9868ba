#pragma once
// The steps of a CSV import, in the order ImportCsvText takes them: the header, the
// range of data lines, the rows, the frame times, the two-state columns and the tab
// lists. The file's text is kept once, lower-cased, as the rows' raw text; a value cell
// is a piece of it, or a short text held in the cell itself. The row scan (ReadRows and
// the reading of a value) is declared in csv_row_scan.h, the value rules both read
// values by in csv_value_rules.h, and csv_import.cpp holds the entry points that take
// the steps. They depend one way: the entry points on the row scan and the steps, the
// row scan on the steps, and both on the value rules.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/intake/log_tables.h"
#include "core/profiles/csv_import_options.h"
#include "core/profiles/csv_import_result.h"

namespace korvanta::profiles::csv {

// A failure that ends the import with the fatal-load message (a time that reads as no
// number).
struct ImportFailure : std::runtime_error {
  ImportFailure() : std::runtime_error("csv import failed") {}
};

// Lines ended by LF, CR LF or a lone CR; a terminator at the very end opens no line.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : text_(text) {}
  // The next line and its offset in the text; false after the last one.
  bool next(std::string_view& line, std::size_t& offset);
  // Lines from the cursor to the end.
  std::size_t remaining() const;

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

struct CsvColumn {
  // The column's entry for the tab lists, made once from the header: its kind, its
  // three-digit number, its name as written in the header ("$" and "~" made "_"), "$",
  // its table column and "~". The kind is written into it when the lists are made.
  std::string entry;
  std::size_t nameSize = 0;
  std::string_view name() const { return std::string_view(entry).substr(4, nameSize); }
  char kind = '0';  // '1' once a value that is no number is seen
  std::string zeroText, oneText;
  // ReadRows makes a two-state column's texts "0" and "1" by the texts it knows at each
  // row; rows before this one may have met texts that read otherwise since.
  int remapRowsBefore = 0;
};

struct CsvHeader {
  // Imported for a usable header, else EmptyHeader or TooManyColumns.
  CsvImportOutcome outcome = CsvImportOutcome::Imported;
  char separator = '\t';
  std::vector<CsvColumn> columns;
  // Index into columns of the time column (the last, else the one before it); -1 none.
  int timeIndex = -1;
  // Columns of each row of the table: raw line, time, one per column.
  int tableColumns() const { return static_cast<int>(columns.size()) + 2; }
};
// Reads the first line of the file.
CsvHeader ReadHeader(std::string_view firstLine);

// Data lines (the first is 0) the options' range takes from `dataLines` lines.
struct FrameRange {
  std::size_t dataLines = 0;  // data lines of the file
  std::int64_t first = 0;
  std::int32_t count = 0;
};
FrameRange RangeOfFrames(std::size_t dataLines, const CsvImportOptions& options);

// Column 1 of every row: the file's time (or 250 ms steps) in seconds with one decimal,
// or with the user's times the rows spread over the user's window.
void WriteFrameTimes(const CsvHeader& header, const CsvImportOptions& options, intake::LoadedLog& log);

// Two-state columns: extremes 0 and 1, the texts kept for display, and the cells of
// their two texts "0" and "1" in the rows ReadRows could not map for good (those before
// a column's remapRowsBefore, every row of a two-state time column), found again in
// the rows' raw text. Returns how many there are.
int MapTwoStateColumns(const CsvHeader& header, const std::vector<CsvColumn>& columns, char decimalSeparator,
                       intake::LoadedLog& log);

// The selection window's tab lists and the general table's columns. The columns' entries
// are moved into the lists: the name is not copied.
void MakeTabsAndColumns(std::vector<CsvColumn>& columns, bool anyTwoState, CsvImportResult& result,
                        intake::LoadedLog& log);

}  // namespace korvanta::profiles::csv
