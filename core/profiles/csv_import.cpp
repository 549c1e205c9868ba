#include "core/profiles/csv_import.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <vector>

#include "core/profiles/text_util.h"
#include "core/text/cp1251.h"
#include "core/text/numbers.h"

namespace korvanta::profiles {
namespace {

struct Texts {
  std::string emptyHeader = text::utf8ToCp1251(
      "В первой строке лога обязательно должны находиться\r\nнаименования параметров ЭБУ!");
  std::string fatal = text::utf8ToCp1251("Фатальная ошибка");
  std::string fatalLoad = text::utf8ToCp1251("Фатальная ошибка загрузки лога.");
  std::string tooMany = text::utf8ToCp1251(
      "В первой строке файла больше 999 наименований параметров.\r\nТакой файл не может быть загружен.");
  std::string noFrames = text::utf8ToCp1251(
      "В файле нет ни одной строки данных для загрузки.\r\nПроверьте файл и диапазон кадров.");
  std::string unknownParam = text::utf8ToCp1251("Неизвестный параметр");
  std::string time = text::utf8ToCp1251("время");
  std::string hexCyrillic = text::utf8ToCp1251("(hех)");  // Cyrillic е and х: the export's marker
  std::array<std::string, kTabCount> captions{
      text::utf8ToCp1251("Осн. парам. ЭБУ"),         text::utf8ToCp1251("Флаги ЭБУ"),
      text::utf8ToCp1251("Осн. парам. и Флаги ЭБУ"), text::utf8ToCp1251("Коды АЦП"),
      text::utf8ToCp1251("Доп. парам. 1"),           text::utf8ToCp1251("Доп. парам. 2")};
  std::array<std::string, 5> offWords{text::utf8ToCp1251("нет"), text::utf8ToCp1251("вык"),
                                      text::utf8ToCp1251("отк"), "no", "off"};
  std::array<std::string, 5> onWords{text::utf8ToCp1251("да"), text::utf8ToCp1251("вкл"),
                                     text::utf8ToCp1251("есть"), "yes", "on"};
};

const Texts& T() {
  static const Texts t;
  return t;
}

// A failure that ends the import with the fatal-load message.
struct ImportFailure : std::runtime_error {
  ImportFailure() : std::runtime_error("csv import failed") {}
};

// Lines ended by LF, CR LF or a lone CR; a terminator at the very end opens no line.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  // Sized once: a file of empty lines makes ten million of them.
  std::size_t ends = 1;
  for (char c : bytes) ends += c == '\n' || c == '\r';
  lines.reserve(ends);
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c != '\n' && c != '\r') continue;
    lines.push_back(bytes.substr(start, i - start));
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) {
    s.replace(p, from.size(), to);
  }
}

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Trims bytes up to 0x20 from both ends but keeps the separator: a tab-separated row
// that begins with an empty cell (as the export writes it) keeps its first field.
std::string_view TrimKeeping(std::string_view s, char separator) {
  auto blank = [separator](char c) { return static_cast<unsigned char>(c) <= 0x20 && c != separator; };
  std::size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

struct Column {
  std::string name;  // as written in the header, "$" and "~" made "_"
  char kind = '0';
  std::string zeroText, oneText;
};

// The word rules that give a two-state column its display texts.
void LearnFlagTexts(Column& col, const std::string& value, bool lastField) {
  auto any = [&value](const auto& words) {
    for (const std::string& w : words)
      if (Contains(value, w)) return true;
    return false;
  };
  if (any(T().offWords)) {
    if (col.zeroText.empty()) {
      col.zeroText = value;
    } else if (detail::Trim(col.zeroText) != value) {
      col.oneText = std::string(detail::Trim(col.zeroText));
      col.zeroText = value;
    }
  } else if (any(T().onWords)) {
    if (col.oneText.empty()) {
      col.oneText = value;
    } else if (detail::Trim(col.oneText) != value) {
      col.zeroText = std::string(detail::Trim(col.oneText));
      col.oneText = value;
    }
  } else if (!lastField) {
    (col.oneText.empty() ? col.oneText : col.zeroText) = value;
  } else {
    (col.zeroText.empty() ? col.zeroText : col.oneText) = value;
  }
}

std::string Entry(std::size_t n, const Column& col) {
  std::string e(1, col.kind);
  std::string number = detail::IntToText(static_cast<long long>(n));
  e += std::string(number.size() < 3 ? 3 - number.size() : 0, '0') + number;
  e += col.name;
  e += '$';
  e += detail::IntToText(static_cast<long long>(n + 1));
  e += '~';
  return e;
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
  log.clear();
  r.outcome = outcome;
  r.message = std::move(message);
  r.MessageText = std::move(status);
  r.tabs = {};
  r.LogLoaded = false;
}

}  // namespace

bool HasNonNumericChar(std::string_view text) {
  const std::string_view t = detail::Trim(text);
  if (t.empty()) return false;
  for (char c : t)
    if (c < ',' || c > '9') return true;
  return false;
}

std::string ToDecimalSeparator(std::string_view text, char decimalSeparator) {
  std::string out(text);
  for (char& c : out)
    if (c == '.' || c == ',') c = decimalSeparator;
  return std::string(detail::Trim(out));
}

CsvImportResult ImportCsvText(std::string_view bytes, const CsvImportOptions& options, intake::LoadedLog& log,
                              const intake::ProgressSink& progress) {
  CsvImportResult r;
  r.tabCaptions = T().captions;
  log.clear();
  log.GroupColCount = {0, 0, 0, 0};

  try {
    const std::vector<std::string_view> lines = SplitLines(bytes);

    // Header: a user's "(hex)" is no hexadecimal marker, the export's Cyrillic one is.
    std::string header(detail::Trim(lines.empty() ? std::string_view{} : lines[0]));
    ReplaceAll(header, "(hex)", "(h)");
    header = std::string(detail::Trim(header));
    ReplaceAll(header, T().hexCyrillic, "(hex)");
    header = std::string(detail::Trim(header));
    if (header.empty()) {
      Fail(r, log, CsvImportOutcome::EmptyHeader, T().emptyHeader, T().fatal);
      return r;
    }

    // Separator vote: a tie goes to tab, then comma, then semicolon.
    int tabs = 0, commas = 0, semicolons = 0;
    for (char c : header) {
      tabs += c == '\t';
      commas += c == ',';
      semicolons += c == ';';
    }
    int best = 0;
    char sep = '\t';
    if (semicolons > best) best = semicolons, sep = ';';
    if (commas >= best) best = commas, sep = ',';
    if (tabs >= best) best = tabs, sep = '\t';
    r.separator = sep;
    if (best + 1 > kMaxCsvColumns) {
      Fail(r, log, CsvImportOutcome::TooManyColumns, T().tooMany, T().fatal);
      return r;
    }

    const int colCount = best + 3;  // raw line, time, one per column
    log.GroupColCount[0] = colCount;
    log.ParamMinTable[0].assign(static_cast<std::size_t>(colCount), intake::kMinUntouched);
    log.ParamMaxTable[0].assign(static_cast<std::size_t>(colCount), intake::kMaxUntouched);

    std::vector<Column> columns;
    columns.reserve(static_cast<std::size_t>(best + 1));
    {
      std::string name;
      auto close = [&] {
        Column col;
        col.name = detail::Trim(name).empty() ? T().unknownParam : name;
        columns.push_back(std::move(col));
        name.clear();
      };
      for (char c : header) {
        if (c == sep) {
          close();
        } else {
          name += (c == '$' || c == '~') ? '_' : c;
        }
      }
      close();
    }
    r.columns = static_cast<int>(columns.size());

    // The time column: the last column, else the one before it.
    auto isTimeName = [](const std::string& name) {
      const std::string_view trimmed = detail::Trim(name);
      return Contains(text::lowerCase1251(trimmed), T().time) && trimmed.size() <= 12;
    };
    std::size_t timeIndex = columns.size();
    if (isTimeName(columns.back().name)) {
      timeIndex = columns.size() - 1;
    } else if (columns.size() >= 2 && isTimeName(columns[columns.size() - 2].name)) {
      timeIndex = columns.size() - 2;
    }
    r.LogTimesPresent = timeIndex < columns.size();
    r.timeColumn = r.LogTimesPresent ? static_cast<int>(timeIndex) + 2 : -1;

    // First pass: the frames of the range.
    const std::size_t dataLines = lines.size() > 1 ? lines.size() - 1 : 0;
    std::int32_t frameCount = 0;
    for (std::size_t i = 0; i < dataLines; ++i) {
      const auto lineNo = static_cast<std::int64_t>(i);
      if (lineNo > options.LoadToFrame) break;
      if (lineNo < options.LoadFromFrame) continue;
      ++frameCount;
    }

    if (frameCount == 0) {
      Fail(r, log, CsvImportOutcome::NoFrames, T().noFrames, T().fatal);
      return r;
    }
    if (static_cast<std::int64_t>(frameCount) * (colCount + kCsvRowOverheadCells) > options.maxCells) {
      Fail(r, log, CsvImportOutcome::TooLarge, TooManyCellsMessage(), T().fatal);
      return r;
    }

    intake::FrameValueTable& table = log.FrameValueTable[0];
    table.setShape(frameCount, colCount);
    log.FlagTextTable[0].rows[0].assign(static_cast<std::size_t>(colCount), std::string());
    log.FlagTextTable[0].rows[1].assign(static_cast<std::size_t>(colCount), std::string());
    log.ensureAgeRows(frameCount);

    // Second pass: one row per data line of the range.
    const std::int64_t progressTotal = static_cast<std::int64_t>(dataLines) + 2;
    const std::int64_t progressStep = progressTotal / 200 + 1;
    std::vector<double> logTimeMs;  // per row: the file's time, or 250 ms steps
    logTimeMs.reserve(static_cast<std::size_t>(frameCount));
    std::string value;
    double frameTime = 0;
    int row = 0;
    for (std::size_t i = 0; i < dataLines; ++i) {
      if (progress && static_cast<std::int64_t>(i) % progressStep == 0)
        progress(static_cast<std::int64_t>(i), progressTotal);
      const auto lineNo = static_cast<std::int64_t>(i);
      if (lineNo > options.LoadToFrame) break;
      if (lineNo < options.LoadFromFrame) continue;

      const std::string lowered = text::lowerCase1251(lines[i + 1]);
      const std::string_view line = sep == '\t' ? TrimKeeping(lowered, sep) : detail::Trim(lowered);
      table.ensureRows(row + 1);

      // Fields: at each separator and after the last character; an empty line has one.
      std::size_t fieldStart = 0;
      for (int c = 2;; ++c) {
        const std::size_t end = std::min(line.find(sep, fieldStart), line.size());
        const bool lastField = end == line.size();
        if (c < colCount) {
          Column& col = columns[static_cast<std::size_t>(c - 2)];
          value.assign(detail::Trim(line.substr(fieldStart, end - fieldStart)));
          if (value.empty()) value = "---";
          if (value == "---") {
            table.setCell(row, c, value);
          } else if (!HasNonNumericChar(value)) {
            const std::string cell = ToDecimalSeparator(value, options.decimalSeparator);
            table.setCell(row, c, cell);
            if (const auto x = text::parseReal(cell, options.decimalSeparator)) {
              auto& mn = log.ParamMinTable[0][static_cast<std::size_t>(c)];
              auto& mx = log.ParamMaxTable[0][static_cast<std::size_t>(c)];
              if (static_cast<double>(*x) < mn) mn = static_cast<double>(*x);
              if (static_cast<double>(*x) > mx) mx = static_cast<double>(*x);
            }
          } else {
            table.setCell(row, c, value);
            col.kind = '1';
            LearnFlagTexts(col, value, lastField);
          }
        }
        if (lastField) break;
        fieldStart = end + 1;
      }

      if (r.LogTimesPresent) {
        const auto seconds =
            text::parseReal(table.cell(row, static_cast<int>(timeIndex) + 2), options.decimalSeparator);
        if (!seconds) throw ImportFailure();
        frameTime = static_cast<double>(*seconds * 1000);
      } else {
        frameTime += 250;
      }
      logTimeMs.push_back(frameTime);
      table.setCell(row, 0, line);
      ++row;
    }

    // Frame times. With user-given times the rows spread over the user's window by the
    // rule of a log: row k (from 1) at start + D(k) + k * P, D measured from the first
    // row, P = ((end - start) - D(N)) / N, so the last row lands on the end time.
    double pause = 0;
    if (!options.TimeFromLog && row > 0) {
      const double span = logTimeMs.back() - logTimeMs.front();
      pause = ((static_cast<double>(options.DiagEndMs) - options.DiagStartMs) - span) / row;
    }
    auto& minTable = log.ParamMinTable[0];
    auto& maxTable = log.ParamMaxTable[0];
    for (int k = 0; k < row; ++k) {
      const double ms = options.TimeFromLog
                            ? logTimeMs[static_cast<std::size_t>(k)]
                            : options.DiagStartMs +
                                  (logTimeMs[static_cast<std::size_t>(k)] - logTimeMs.front()) +
                                  (k + 1) * pause;
      const std::string timeText =
          text::formatFixed(static_cast<long double>(ms) / 1000, 1, options.decimalSeparator);
      table.setCell(k, 1, timeText);
      if (const auto t = text::parseReal(timeText, options.decimalSeparator)) {
        if (static_cast<double>(*t) < minTable[1]) minTable[1] = static_cast<double>(*t);
        maxTable[1] = static_cast<double>(*t);
      }
    }

    // Two-state columns: extremes 0 and 1, cells mapped onto their two texts. An empty
    // cell (a short row) stays empty: it holds no state.
    for (std::size_t n = 0; n < columns.size(); ++n) {
      Column& col = columns[n];
      if (col.kind != '1') continue;
      ++r.twoStateColumns;
      const int c = static_cast<int>(n) + 2;
      minTable[static_cast<std::size_t>(c)] = 0;
      maxTable[static_cast<std::size_t>(c)] = 1;
      const std::string_view zero = detail::Trim(col.zeroText);
      const std::string_view one = detail::Trim(col.oneText);
      for (int k = 0; k < row; ++k) {
        const std::string_view cell = detail::Trim(table.cell(k, c));
        if (cell.empty()) continue;
        if (cell == zero) {
          table.setCell(k, c, "0");
        } else if (cell == one) {
          table.setCell(k, c, "1");
        }
      }
      log.FlagTextTable[0].rows[0][static_cast<std::size_t>(c)] = col.zeroText;
      log.FlagTextTable[0].rows[1][static_cast<std::size_t>(c)] = col.oneText;
    }

    // Tab lists and the general table's columns.
    intake::GeneralTableColumns& grid = log.generalColumns;
    grid.clear();
    for (std::size_t n = 0; n < columns.size(); ++n) {
      const Column& col = columns[n];
      TabRow tabRow{Entry(n + 1, col), std::string(detail::Trim(col.name))};
      r.tabs[col.kind == '0' ? 0 : 1].push_back(tabRow);
      if (r.twoStateColumns > 0) r.tabs[2].push_back(tabRow);
      grid.GridColKind.push_back(col.kind == '1' ? 1 : 0);
      grid.GridColGroup.push_back(0);
      grid.GridColHeaders.emplace_back(detail::Trim(col.name));
      grid.GridColColumn.push_back(static_cast<std::uint16_t>(n + 2));
    }
    grid.GridColKind.push_back(0);  // the spacer column
    grid.GridColGroup.push_back(0);
    grid.GridColHeaders.emplace_back();
    grid.GridColColumn.push_back(0);

    // Load stage three: untouched extremes, last frame number and duration.
    const intake::NormalisedLog noLines;
    intake::LoadOptions stageOptions;
    stageOptions.decimalSeparator = options.decimalSeparator;
    intake::LoadContext stage(log, noLines, stageOptions);
    stage.finishLoad();
    if (progress) progress(progressTotal, progressTotal);

    if (r.twoStateColumns == 0) r.tabCaptions[0] = T().captions[2];
    r.outcome = CsvImportOutcome::Imported;
    r.LogLoaded = true;
    return r;
  } catch (const std::exception&) {
    Fail(r, log, CsvImportOutcome::Failed, T().fatalLoad, T().fatalLoad);
    return r;
  }
}

CsvImportResult ImportCsvFile(const std::filesystem::path& path, const CsvImportOptions& options,
                              intake::LoadedLog& log, const intake::ProgressSink& progress) {
  // Read as a log is read, one byte past the limit to tell a file that is too large.
  const std::size_t limit = std::min(options.maxBytes, std::numeric_limits<std::size_t>::max() - 1);
  intake::LogFileRead read = intake::readFileHead(path, limit + 1);
  if (!read.ok || read.bytes.size() > limit) {
    CsvImportResult r;
    r.tabCaptions = T().captions;
    if (!read.ok)
      Fail(r, log, CsvImportOutcome::Failed, read.errorText, T().fatal);
    else
      Fail(r, log, CsvImportOutcome::TooLarge, TooManyBytesMessage(limit), T().fatal);
    return r;
  }
  return ImportCsvText(read.bytes, options, log, progress);
}

}  // namespace korvanta::profiles
