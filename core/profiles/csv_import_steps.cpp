#include "core/profiles/csv_import_steps.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/profiles/csv_value_rules.h"
#include "core/profiles/text_util.h"
#include "core/text/cp1251.h"
#include "core/text/numbers.h"
#include "core/text/vector_routines.h"

namespace korvanta::profiles::csv {
namespace {

// The header's texts (Windows-1251).
struct HeaderTexts {
  std::string unknownParam = text::utf8ToCp1251("Неизвестный параметр");
  std::string time = text::utf8ToCp1251("время");
  std::string hexCyrillic = text::utf8ToCp1251("(hех)");  // Cyrillic е and х: the export's marker
};

const HeaderTexts& T() {
  static const HeaderTexts t;
  return t;
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) {
    s.replace(p, from.size(), to);
  }
}

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// The entry of column n (from 1) named `name` (see CsvColumn), in a text of its own size:
// the one copy of the name the lists and tables keep.
std::string Entry(std::size_t n, std::string_view name) {
  const std::string number = detail::IntToText(static_cast<long long>(n));
  const std::string column = detail::IntToText(static_cast<long long>(n + 1));
  std::string e;
  e.reserve(4 + name.size() + 1 + column.size() + 1);
  e += '0';
  e.append(3 - std::min<std::size_t>(number.size(), 3), '0');
  e += number;
  e += name;
  e += '$';
  e += column;
  e += '~';
  return e;
}

// `s` less its leading and trailing blanks, in place.
void TrimInPlace(std::string& s) {
  const std::string_view t = detail::Trim(s);
  const auto from = static_cast<std::size_t>(t.data() - s.data());
  s.erase(from + t.size());
  s.erase(0, from);
}

}  // namespace

bool LineCursor::next(std::string_view& line, std::size_t& offset) {
  if (at_ >= text_.size()) return false;
  const std::size_t e = text::findLineEnd(text_, at_);
  offset = at_;
  line = text_.substr(at_, e - at_);
  at_ = e;
  if (e < text_.size()) at_ += (text_[e] == '\r' && e + 1 < text_.size() && text_[e + 1] == '\n') ? 2 : 1;
  return true;
}

std::size_t LineCursor::remaining() const {
  std::size_t lines = 0;
  const std::string_view rest = text_.substr(std::min(at_, text_.size()));
  const std::size_t breaks = text::countLineBreaks(rest);
  lines = breaks;
  // A last line without a terminator counts too.
  if (!rest.empty() && rest.back() != '\n' && rest.back() != '\r') ++lines;
  return lines;
}

CsvHeader ReadHeader(std::string_view firstLine) {
  CsvHeader h;
  // A user's "(hex)" is no hexadecimal marker, the export's Cyrillic one is. The line is
  // read where it stands unless a marker is to be rewritten: a header may be megabytes.
  std::string_view header = detail::Trim(firstLine);
  std::string rewritten;
  if (Contains(header, "(hex)") || Contains(header, T().hexCyrillic)) {
    rewritten = header;
    ReplaceAll(rewritten, "(hex)", "(h)");
    TrimInPlace(rewritten);
    ReplaceAll(rewritten, T().hexCyrillic, "(hex)");
    TrimInPlace(rewritten);
    header = rewritten;
  }
  if (header.empty()) {
    h.outcome = CsvImportOutcome::EmptyHeader;
    return h;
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
  h.separator = sep;
  if (best + 1 > kMaxCsvColumns) {
    h.outcome = CsvImportOutcome::TooManyColumns;
    return h;
  }

  h.columns.reserve(static_cast<std::size_t>(best + 1));
  // Each name copied once, into its column's entry.
  for (std::size_t from = 0;;) {
    const std::size_t at = std::min(header.find(sep, from), header.size());
    const std::string_view piece = header.substr(from, at - from);
    const std::string_view name = detail::Trim(piece).empty() ? std::string_view(T().unknownParam) : piece;
    CsvColumn col;
    col.entry = Entry(h.columns.size() + 1, name);
    col.nameSize = name.size();
    const auto letters = col.entry.begin() + 4;
    std::replace_if(
        letters, letters + static_cast<std::ptrdiff_t>(name.size()),
        [](char c) { return c == '$' || c == '~'; }, '_');
    h.columns.push_back(std::move(col));
    if (at == header.size()) break;
    from = at + 1;
  }

  auto isTimeName = [](std::string_view n) {
    const std::string_view trimmed = detail::Trim(n);
    return trimmed.size() <= 12 && Contains(text::lowerCase1251(trimmed), T().time);
  };
  const int count = static_cast<int>(h.columns.size());
  if (isTimeName(h.columns.back().name())) {
    h.timeIndex = count - 1;
  } else if (count >= 2 && isTimeName(h.columns[static_cast<std::size_t>(count - 2)].name())) {
    h.timeIndex = count - 2;
  }
  return h;
}

FrameRange RangeOfFrames(std::size_t dataLines, const CsvImportOptions& options) {
  FrameRange r;
  r.dataLines = dataLines;
  const std::int64_t first = std::max<std::int64_t>(options.LoadFromFrame, 0);
  const std::int64_t last =
      std::min<std::int64_t>(options.LoadToFrame, static_cast<std::int64_t>(dataLines) - 1);
  r.first = first;
  r.count = last >= first ? static_cast<std::int32_t>(last - first + 1) : 0;
  return r;
}

void WriteFrameTimes(const CsvHeader& header, const CsvImportOptions& options, intake::LoadedLog& log) {
  intake::FrameValueTable& table = log.FrameValueTable[0];
  const char decimal = options.decimalSeparator;
  const int rows = table.rowCount();
  // Per row: the file's time, or 250 ms steps.
  auto logTimeMs = [&](int k) {
    if (header.timeIndex < 0) return 250.0 * (k + 1);
    const auto seconds = ReadNumber(table.cell(k, header.timeIndex + 2), decimal);
    if (!seconds) throw ImportFailure();
    return static_cast<double>(*seconds * 1000);
  };

  // With user-given times the rows spread over the user's window by the rule of a log:
  // row k (from 1) at start + D(k) + k * P, D measured from the first row,
  // P = ((end - start) - D(N)) / N, so the last row lands on the end time.
  double pause = 0, firstMs = 0;
  if (!options.TimeFromLog && rows > 0) {
    firstMs = logTimeMs(0);
    const double span = logTimeMs(rows - 1) - firstMs;
    pause = ((static_cast<double>(options.DiagEndMs) - options.DiagStartMs) - span) / rows;
  }
  auto& minTable = log.ParamMinTable[0];
  auto& maxTable = log.ParamMaxTable[0];
  for (int k = 0; k < rows; ++k) {
    const double ms =
        options.TimeFromLog ? logTimeMs(k) : options.DiagStartMs + (logTimeMs(k) - firstMs) + (k + 1) * pause;
    std::optional<long double> seconds;
    if (ms == std::floor(ms) && std::fabs(ms) < 1e15) {
      // Whole milliseconds: the text with one decimal is the tenths rounded a half away
      // from zero, kept as a number until read.
      const text::DecimalUnits tenths =
          ms >= 0 ? text::divideRoundingHalfAwayBy<100>(static_cast<std::int64_t>(ms))
                  : text::divideRoundingHalfAway(static_cast<std::int64_t>(ms), 100);
      table.setTimeTenths(k, tenths, decimal);
      seconds = static_cast<long double>(tenths) / 10;
    } else {
      const std::string timeText = text::formatFixed(static_cast<long double>(ms) / 1000, 1, decimal);
      table.setCell(k, 1, timeText);
      seconds = text::parseReal(timeText, decimal);
    }
    if (seconds) {
      if (static_cast<double>(*seconds) < minTable[1]) minTable[1] = static_cast<double>(*seconds);
      maxTable[1] = static_cast<double>(*seconds);
    }
  }
}

int MapTwoStateColumns(const CsvHeader& header, const std::vector<CsvColumn>& columns, char decimalSeparator,
                       intake::LoadedLog& log) {
  intake::FrameValueTable& table = log.FrameValueTable[0];
  auto& minTable = log.ParamMinTable[0];
  auto& maxTable = log.ParamMaxTable[0];
  const int rows = table.rowCount();
  const char sep = header.separator;
  for (std::size_t n = 0; n < columns.size(); ++n) {
    const CsvColumn& col = columns[n];
    if (col.kind != '1') continue;
    const int remapBefore =
        static_cast<int>(n) == header.timeIndex ? rows : std::min(col.remapRowsBefore, rows);
    const std::string_view zero = detail::Trim(col.zeroText), one = detail::Trim(col.oneText);
    const int c = static_cast<int>(n) + 2;
    for (int k = 0; k < remapBefore; ++k) {
      // The row's field of the column, cut as ReadRows cuts it; a short row may lack it.
      std::string_view rest = log.rowHeads.raw(k);
      bool present = true;
      for (std::size_t skip = 0; skip < n && present; ++skip) {
        const std::size_t at = rest.find(sep);
        if (at == std::string_view::npos)
          present = false;
        else
          rest.remove_prefix(at + 1);
      }
      if (!present) continue;
      const std::string_view field = text::trim1251(rest.substr(0, rest.find(sep)));
      // Empty cells, "---" and numbers are never one of the two texts.
      if (field.empty() || IsDashes(field) || ScanValue(field, decimalSeparator).numeric) continue;
      const int state = StateOf(field, zero, one);
      const std::string_view wanted = state == 0 ? "0" : state == 1 ? "1" : field;
      if (table.cell(k, c) != wanted) table.setCell(k, c, wanted);
    }
  }

  int twoState = 0;
  for (std::size_t n = 0; n < columns.size(); ++n) {
    const CsvColumn& col = columns[n];
    if (col.kind != '1') continue;
    ++twoState;
    const int c = static_cast<int>(n) + 2;
    minTable[static_cast<std::size_t>(c)] = 0;
    maxTable[static_cast<std::size_t>(c)] = 1;
    log.FlagTextTable[0].rows[0][static_cast<std::size_t>(c)] = col.zeroText;
    log.FlagTextTable[0].rows[1][static_cast<std::size_t>(c)] = col.oneText;
  }
  return twoState;
}

void MakeTabsAndColumns(std::vector<CsvColumn>& columns, bool anyTwoState, CsvImportResult& result,
                        intake::LoadedLog& log) {
  intake::GeneralTableColumns& grid = log.generalColumns;
  grid.clear();
  for (std::size_t n = 0; n < columns.size(); ++n) {
    CsvColumn& col = columns[n];
    // The entry, its kind written, is moved into the lists; the full name and the general
    // table's header are the piece of it that holds the name, trimmed, and the lists
    // share the row.
    col.entry[0] = col.kind;
    const std::size_t nameSize = col.nameSize;
    const text::SharedText entry(std::move(col.entry));
    const text::SharedText fullName = entry.piece(detail::Trim(entry.substr(4, nameSize)));
    const TabRow tabRow{entry, fullName};
    result.tabs[col.kind == '0' ? 0 : 1].push_back(tabRow);
    if (anyTwoState) result.tabs[2].push_back(tabRow);
    grid.GridColKind.push_back(col.kind == '1' ? 1 : 0);
    grid.GridColGroup.push_back(0);
    grid.GridColHeaders.push_back(fullName);
    grid.GridColColumn.push_back(static_cast<std::uint16_t>(n + 2));
  }
  grid.GridColKind.push_back(0);  // the spacer column
  grid.GridColGroup.push_back(0);
  grid.GridColHeaders.emplace_back();
  grid.GridColColumn.push_back(0);
}

}  // namespace korvanta::profiles::csv
