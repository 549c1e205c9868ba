/*
 * Imports a CSV log into a LoadedLog. It reads the file up to a byte limit, refuses non-text,
 * reads the header line, finds the frames in range and checks the cell budget. It then shapes
 * group 0's tables, hands the lower-cased bytes to the log as its raw row text and runs the row,
 * time, two-state and tab steps before finishing the log. Each failure goes through Fail, which
 * clears the log and returns a result with a message, a status and no tabs.
 */
#include "core/profiles/csv_import.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "core/intake/out_of_memory.h"
#include "core/profiles/csv_import_steps.h"
#include "core/profiles/csv_row_scan.h"
#include "core/profiles/csv_text_check.h"
#include "core/text/cp1251.h"
#include "core/text/vector_routines.h"

namespace korvanta::profiles {
namespace {

// The import's messages and the selection window's captions after it (Windows-1251).
struct Texts {
  // Built once, on the first call to T().
  std::string emptyHeader = text::utf8ToCp1251(
      "В первой строке лога обязательно должны находиться\r\nнаименования параметров ЭБУ!");
  std::string fatal = text::utf8ToCp1251("Фатальная ошибка");
  std::string fatalLoad = text::utf8ToCp1251("Фатальная ошибка загрузки лога.");
  std::string tooMany = text::utf8ToCp1251(
      "В первой строке файла больше 999 наименований параметров.\r\nТакой файл не может быть загружен.");
  std::string noFrames = text::utf8ToCp1251(
      "В файле нет ни одной строки данных для загрузки.\r\nПроверьте файл и диапазон кадров.");
  // The fixed tabs' captions, then those of the two tabs a CSV file lists nothing in.
  std::array<std::string, kTabCount> captions = [] {
    std::array<std::string, kTabCount> c;
    std::copy(FixedTabCaptions().begin(), FixedTabCaptions().end(), c.begin());
    // Slots 4 and 5 take fixed captions in place of the fixed tabs' ones.
    c[4] = text::utf8ToCp1251("Доп. парам. 1");
    c[5] = text::utf8ToCp1251("Доп. парам. 2");
    return c;
  }();
};

const Texts& T() {
  static const Texts t;
  return t;
}

std::string TooManyCellsMessage() {
  return text::utf8ToCp1251(
      "В файле слишком много строк и столбцов для загрузки.\r\n"
      "Такой файл не может быть загружен.");
}

std::string TooManyBytesMessage(std::size_t bytes) {
  return text::utf8ToCp1251("Файл больше " + std::to_string(bytes) +
                            " байт.\r\nТакой файл не может быть загружен.");
}

void Fail(CsvImportResult& r, intake::LoadedLog& log, CsvImportOutcome outcome, std::string message,
          std::string status) {
  // No partly imported log is left behind after a failure.
  log.clear();
  r.outcome = outcome;
  r.message = std::move(message);
  r.MessageText = std::move(status);
  r.tabs = {};
  r.LogLoaded = false;
}

// The import of a file's bytes, which the loaded log keeps (lower-cased) as its rows'
// raw text.
CsvImportResult ImportKeptBytes(intake::LargeText bytes, const CsvImportOptions& options,
                                intake::LoadedLog& log, const intake::ProgressSink& progress) {
  CsvImportResult r;
  // Set first, so that every result, failed or not, carries the captions.
  r.tabCaptions = T().captions;
  log.clear();
  log.GroupColCount = {0, 0, 0, 0};
  // On refusal r is returned as RefuseNonText left it.
  if (RefuseNonText(bytes, r)) return r;

  try {
    csv::LineCursor lines(bytes);
    std::string_view firstLine;
    std::size_t offset = 0;
    lines.next(firstLine, offset);
    csv::CsvHeader header = csv::ReadHeader(firstLine);
    if (header.outcome == CsvImportOutcome::EmptyHeader) {
      Fail(r, log, CsvImportOutcome::EmptyHeader, T().emptyHeader, T().fatal);
      return r;
    }
    if (header.outcome == CsvImportOutcome::TooManyColumns) {
      Fail(r, log, CsvImportOutcome::TooManyColumns, T().tooMany, T().fatal);
      return r;
    }
    r.separator = header.separator;
    const int colCount = header.tableColumns();
    // Only request group 0 is filled; the other three keep a column count of 0.
    log.GroupColCount[0] = colCount;
    log.ParamMinTable[0].assign(static_cast<std::size_t>(colCount), intake::kMinUntouched);
    log.ParamMaxTable[0].assign(static_cast<std::size_t>(colCount), intake::kMaxUntouched);
    r.columns = static_cast<int>(header.columns.size());
    r.LogTimesPresent = header.timeIndex >= 0;
    // A time column at header index 0 gives a timeColumn of 2.
    r.timeColumn = r.LogTimesPresent ? header.timeIndex + 2 : -1;

    const csv::FrameRange range = csv::RangeOfFrames(lines.remaining(), options);
    if (range.count == 0) {
      Fail(r, log, CsvImportOutcome::NoFrames, T().noFrames, T().fatal);
      return r;
    }
    // The frame count is widened to 64 bits before multiplying: 100000 frames of 50 columns, with
    // overhead o, weigh 100000 × (50 + o) cells against maxCells.
    if (static_cast<std::int64_t>(range.count) * (colCount + kCsvRowOverheadCells) > options.maxCells) {
      Fail(r, log, CsvImportOutcome::TooLarge, TooManyCellsMessage(), T().fatal);
      return r;
    }

    intake::FrameValueTable& table = log.FrameValueTable[0];
    table.setShape(range.count, colCount);
    table.setShortRows();
    table.reserveBlocks(range.count);
    log.FlagTextTable[0].rows[0].assign(static_cast<std::size_t>(colCount), std::string());
    log.FlagTextTable[0].rows[1].assign(static_cast<std::size_t>(colCount), std::string());
    log.ensureAgeRows(range.count);
    // Bytes are lower-cased before the log takes them; from here on the rows are read from the
    // log's kept copy only.
    text::lowerCase1251InPlace(bytes);
    log.rowHeads.keepRawText(std::move(bytes), header.separator);

    // The header's columns themselves: their names are not copied.
    std::vector<csv::CsvColumn> columns = std::move(header.columns);
    csv::ReadRows(log.rowHeads.keptRawText(), header, columns, range, options, log, progress);
    csv::WriteFrameTimes(header, options, log);
    r.twoStateColumns = csv::MapTwoStateColumns(header, columns, options.decimalSeparator, log);
    csv::MakeTabsAndColumns(columns, r.twoStateColumns > 0, r, log);

    // Untouched extremes, last frame number and duration, as after a log's load.
    intake::finishLoadedLog(log, options.decimalSeparator);
    // Two steps beyond the data lines, so the last report reads complete.
    const std::int64_t progressTotal = static_cast<std::int64_t>(range.dataLines) + 2;
    if (progress) progress(progressTotal, progressTotal);

    // With no two-state columns, tab 0 takes tab 2's caption.
    if (r.twoStateColumns == 0) r.tabCaptions[0] = T().captions[2];
    r.outcome = CsvImportOutcome::Imported;
    r.LogLoaded = true;
    return r;
  } catch (const std::bad_alloc&) {
    Fail(r, log, CsvImportOutcome::OutOfMemory, intake::OutOfMemoryMessage(), T().fatal);
    return r;
  } catch (const std::exception&) {
    Fail(r, log, CsvImportOutcome::Failed, T().fatalLoad, T().fatalLoad);
    return r;
  }
}

}  // namespace

CsvImportResult ImportCsvText(std::string_view bytes, const CsvImportOptions& options, intake::LoadedLog& log,
                              const intake::ProgressSink& progress) {
  return ImportKeptBytes(intake::LargeText(bytes), options, log, progress);
}

CsvImportOptions csvImportOptionsFrom(const intake::LoadOptions& load) {
  CsvImportOptions options;
  // Only these load options carry over; the rest keep their defaults.
  options.LoadFromFrame = load.LoadFromFrame;
  options.LoadToFrame = load.LoadToFrame;
  options.TimeFromLog = load.TimeFromLog;
  options.DiagStartMs = load.DiagStartMs;
  options.DiagEndMs = load.DiagEndMs;
  options.decimalSeparator = load.decimalSeparator;
  return options;
}

CsvImportResult ImportCsvFile(const std::filesystem::path& path, const CsvImportOptions& options,
                              intake::LoadedLog& log, const intake::ProgressSink& progress) {
  intake::RegularFile file(path);
  return ImportCsvFile(file, options, log, progress);
}

CsvImportResult ImportCsvFile(intake::RegularFile& file, const CsvImportOptions& options,
                              intake::LoadedLog& log, const intake::ProgressSink& progress) {
  // Read as a log is read, one byte past the limit to tell a file that is too large.
  const std::size_t limit = std::min(options.maxBytes, std::numeric_limits<std::size_t>::max() - 1);
  intake::LargeFileRead read;
  try {
    read = intake::readFileHeadInBlocks(file, limit + 1);
  } catch (const std::bad_alloc&) {
    // Failures before the import proper still carry the captions.
    CsvImportResult r;
    r.tabCaptions = T().captions;
    Fail(r, log, CsvImportOutcome::OutOfMemory, intake::OutOfMemoryMessage(), T().fatal);
    return r;
  }
  if (!read.ok || read.bytes.size() > limit) {
    CsvImportResult r;
    r.tabCaptions = T().captions;
    if (!read.ok)
      Fail(r, log, CsvImportOutcome::Failed, read.errorText, T().fatal);
    else
      Fail(r, log, CsvImportOutcome::TooLarge, TooManyBytesMessage(limit), T().fatal);
    return r;
  }
  // The bytes read are moved on, not copied.
  return ImportKeptBytes(std::move(read.bytes), options, log, progress);
}

}  // namespace korvanta::profiles
