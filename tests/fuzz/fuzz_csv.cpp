// Fuzz target: a CSV file of any bytes imported with options from the first byte, under a
// small cell cap so that inputs stay quick. An import either loads rows or leaves the
// tables empty with a message; after an import every number a chart reads for a cell is
// the number of the text the table shows there (within 24 bits of its column's spread,
// as a column holds its numbers), and the column's extent holds every such number. A flag of the input takes
// the import's blocks the plain way, so that both ways run under the sanitizer.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/intake/memory/load_memory_hooks.h"
#include "core/profiles/csv_import.h"
#include "core/tables/numeric_columns.h"

using namespace korvanta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  profiles::CsvImportOptions o;
  o.decimalSeparator = data[0] & 1 ? '.' : ',';
  intake::setLargeBlocksWanted((data[0] & 8) == 0);
  if (data[0] & 2) {
    o.TimeFromLog = false;
    o.DiagStartMs = 1000;
    o.DiagEndMs = 61000;
  }
  if (data[0] & 4) {
    o.LoadFromFrame = (data[0] >> 4) & 3;
    o.LoadToFrame = o.LoadFromFrame + ((data[0] >> 6) & 3);
  }
  o.maxCells = 200'000;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  intake::LoadedLog log;
  const profiles::CsvImportResult r = profiles::ImportCsvText(text, o, log);
  const bool imported = r.outcome == profiles::CsvImportOutcome::Imported;
  const bool consistent = imported ? r.LogLoaded && log.rowCount() > 0 && r.message.empty()
                                   : !r.LogLoaded && log.rowCount() == 0 && !r.message.empty();
  if (!consistent) std::abort();
  if (!imported) return 0;
  const intake::FrameValueTable& table = log.FrameValueTable[0];
  tables::NumericColumns charts;
  charts.reset(&log, o.decimalSeparator);
  for (int c = 2; c < table.columnCount(); ++c) {
    const tables::ChartNumbers numbers = charts.column(0, c);
    const tables::ColumnExtent& e = charts.extent(0, c);
    if (static_cast<int>(numbers.size()) != table.rowCount()) std::abort();
    const long double spread = e.numbers ? std::ldexp(e.highest - e.lowest, -24) : 0.0L;
    for (int r = 0; r < table.rowCount(); ++r) {
      const long double got = numbers[static_cast<std::size_t>(r)];
      const long double want = tables::CellNumber(table.cell(r, c), o.decimalSeparator);
      if (std::isnan(want) || std::isinf(want)) {
        if (std::isnan(want) != std::isnan(got) || (!std::isnan(want) && got != want)) std::abort();
        continue;
      }
      if (!(std::fabs(got - want) <= spread + std::ldexp(std::fabs(want), -62))) std::abort();
      if (want < e.lowest || want > e.highest) std::abort();
    }
  }
  return 0;
}
