// The steps of the CSV import on their own: lines, the frame range, the quick reading
// of values against text::parseReal, times kept as tenths against formatFixed, and the
// compact storage (cells that are pieces of the kept file, rows that share cells).
#include "core/profiles/csv_import_steps.h"
#include "core/profiles/csv_row_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/intake/log_tables.h"
#include "core/profiles/csv_import.h"
#include "core/text/cp1251.h"
#include "core/text/numbers.h"

namespace korvanta::profiles::csv {
namespace {

std::vector<std::string> AllLines(std::string_view text) {
  std::vector<std::string> out;
  LineCursor c(text);
  std::string_view line;
  std::size_t offset = 0;
  while (c.next(line, offset)) {
    EXPECT_EQ(text.substr(offset, line.size()), line);
    out.emplace_back(line);
  }
  return out;
}

TEST(CsvSteps, LinesAndTheirCount) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\nb\rc\n\nd", {"a", "b", "c", "", "d"}},
      {"\r\r\n", {"", ""}},
      {"a\n\r", {"a", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AllLines(c.text), c.lines);
    EXPECT_EQ(LineCursor(c.text).remaining(), c.lines.size());
  }
}

TEST(CsvSteps, RangeOfFrames) {
  struct Case {
    std::size_t dataLines;
    std::int32_t from, to;
    std::int64_t first;
    std::int32_t count;
  } cases[] = {
      {5, 0, intake::kOpenEndFrame, 0, 5},
      {5, 1, 2, 1, 2},
      {5, 4, 9, 4, 1},
      {5, 5, 9, 5, 0},
      {5, -3, 1, 0, 2},
      {5, 3, 2, 3, 0},
      {0, 0, 9, 0, 0},
      {5, 0, -1, 0, 0},
  };
  for (const Case& c : cases) {
    CsvImportOptions o;
    o.LoadFromFrame = c.from;
    o.LoadToFrame = c.to;
    const FrameRange r = RangeOfFrames(c.dataLines, o);
    EXPECT_EQ(r.count, c.count) << c.from << ".." << c.to;
    if (c.count > 0) {
      EXPECT_EQ(r.first, c.first);
    }
  }
}

// The quick number of every value equals parseReal's of the text as the table keeps it.
TEST(CsvSteps, ValuesReadAsParseRealReadsThem) {
  std::mt19937 rng(679102);
  std::vector<std::string> texts = {"0",
                                    "-0",
                                    "5,",
                                    ",5",
                                    "-,5",
                                    "1,2,3",
                                    "1-2",
                                    "1/2",
                                    "-",
                                    ",",
                                    ".",
                                    "007",
                                    "1.5",
                                    "-1.5",
                                    "1e5",
                                    "+1",
                                    "да",
                                    "12 3",
                                    "9999999999999999999",
                                    "99999999999999999999",
                                    "0,1000000000000000000001"};
  for (int i = 0; i < 20000; ++i) {
    std::string t;
    if (rng() % 4 == 0) t += '-';
    const int digits = 1 + static_cast<int>(rng() % 21);
    const int point = static_cast<int>(rng() % (digits + 2));
    for (int d = 0; d < digits; ++d) {
      if (d == point) t += rng() % 2 ? ',' : '.';
      t += static_cast<char>('0' + rng() % 10);
    }
    texts.push_back(t);
  }
  for (char sep : {',', '.'}) {
    for (const std::string& t : texts) {
      std::string rewritten;
      const CsvValue v = ReadValue(t, sep, rewritten);
      const std::string kept = v.rewritten ? rewritten : t;
      const auto expected = text::parseReal(kept, sep);
      if (!v.numeric) {
        EXPECT_FALSE(v.number) << t;
        continue;
      }
      ASSERT_EQ(v.number.has_value(), expected.has_value()) << t << " " << sep;
      if (expected) {
        EXPECT_EQ(*v.number, static_cast<double>(*expected)) << t << " " << sep;
      }
    }
  }
}

// The extremes of a column of plain numbers, some with more digits or decimals than a
// double divides exactly, are those of the numbers parseReal reads, a number that
// repeats the line before (read once for both) among them.
TEST(CsvSteps, ExtremesOfPlainNumbersAsParseRealReadsThem) {
  std::mt19937 rng(5);
  for (int round = 0; round < 200; ++round) {
    std::string csv = "v\n";
    std::vector<double> numbers;
    std::string t;
    for (int k = 0; k < 50; ++k) {
      if (k > 0 && rng() % 4 == 0) {
        csv += t + "\n";
        numbers.push_back(static_cast<double>(*text::parseReal(t, ',')));
        continue;
      }
      t = rng() % 3 == 0 ? "-" : "";
      const int digits = 1 + static_cast<int>(rng() % 17);
      const int decimals = static_cast<int>(rng() % 6);
      for (int d = 0; d < digits; ++d) {
        if (d == digits - decimals && d > 0) t += ',';
        t += static_cast<char>('0' + rng() % 10);
      }
      csv += t + "\n";
      numbers.push_back(static_cast<double>(*text::parseReal(t, ',')));
    }
    intake::LoadedLog log;
    CsvImportOptions options;
    options.decimalSeparator = ',';
    ASSERT_EQ(ImportCsvText(csv, options, log).outcome, CsvImportOutcome::Imported);
    EXPECT_EQ(log.ParamMinTable[0][2], *std::min_element(numbers.begin(), numbers.end())) << csv;
    EXPECT_EQ(log.ParamMaxTable[0][2], *std::max_element(numbers.begin(), numbers.end())) << csv;
  }
}

// A number past the doubles (400 digits) is the largest double of its sign, in the
// column's extremes as everywhere a number is drawn or placed: never an infinity the
// text does not say.
TEST(CsvSteps, NumbersPastTheDoublesStandAtTheLargestOnes) {
  const std::string big = "1" + std::string(400, '0');
  for (const char* tail : {"", ",5"}) {
    const std::string csv = "v\n" + big + tail + "\n-" + big + tail + "\n5\n";
    intake::LoadedLog log;
    CsvImportOptions options;
    options.decimalSeparator = ',';
    ASSERT_EQ(ImportCsvText(csv, options, log).outcome, CsvImportOutcome::Imported);
    EXPECT_EQ(log.ParamMinTable[0][2], -std::numeric_limits<double>::max()) << tail;
    EXPECT_EQ(log.ParamMaxTable[0][2], std::numeric_limits<double>::max()) << tail;
  }
}

// Times of whole milliseconds are kept as tenths: the same texts as formatFixed gives.
TEST(CsvSteps, FrameTimesMatchTheirFixedText) {
  std::string csv = text::utf8ToCp1251("a;Время\n");
  std::vector<std::string> times = {"0,05",   "0,15",   "1,25",    "1,25",     "-0,05",       "-0,04",
                                    "12,345", "0,0049", "0,00051", "99999,95", "123456789,25"};
  for (const std::string& t : times) csv += "1;" + t + "\n";
  intake::LoadedLog log;
  const CsvImportResult r = ImportCsvText(csv, {}, log);
  ASSERT_EQ(r.outcome, CsvImportOutcome::Imported);
  for (std::size_t k = 0; k < times.size(); ++k) {
    const long double ms = *text::parseReal(times[k], ',') * 1000;
    EXPECT_EQ(log.FrameValueTable[0].cell(static_cast<int>(k), 1),
              text::formatFixed(static_cast<long double>(static_cast<double>(ms)) / 1000, 1, ','))
        << times[k];
  }
}

// Values longer than a cell are pieces of the kept file; a row like the one before it
// shares its cells, two-state texts mapped once for both; no row keeps ages of its own.
TEST(CsvSteps, CellsArePiecesOfTheKeptFile) {
  const std::string csv = text::utf8ToCp1251(
      "long;flag;n\n"
      "12345678,25;да;1.5\n"
      "12345678,25;да;1.5\n"
      "-1234567,5;нет;2\n");
  intake::LoadedLog log;
  const CsvImportResult r = ImportCsvText(csv, {}, log);
  ASSERT_EQ(r.outcome, CsvImportOutcome::Imported);
  const intake::FrameValueTable& t = log.FrameValueTable[0];
  const std::string_view kept = log.rowHeads.keptRawText();
  const std::string_view value = t.cell(0, 2);
  EXPECT_EQ(value, "12345678,25");
  EXPECT_TRUE(value.data() >= kept.data() && value.data() < kept.data() + kept.size());
  EXPECT_EQ(t.rowCells(0), t.rowCells(1));
  EXPECT_NE(t.rowCells(1), t.rowCells(2));
  EXPECT_EQ(t.cell(1, 3), "1");
  EXPECT_EQ(t.cell(2, 3), "0");
  EXPECT_EQ(t.cell(1, 4), "1,5");  // rewritten for the decimal separator
  EXPECT_EQ(log.GroupAgeTable.size(), 3u);
  EXPECT_EQ(log.GroupAgeTable.capacity(), 0u);
  EXPECT_EQ(log.GroupAgeTable[2], (std::array<std::int32_t, 4>{0, 0, 0, 0}));
}

// Lines far longer than a block of separators, fields of every length from none to
// forty digits, the last line without its end (its blocks reach the end of the text):
// each field is the cell of its column, an empty one "---".
TEST(CsvSteps, FieldsOfLongLinesAsWritten) {
  std::mt19937 rng(11);
  for (const char sep : {';', '\t'}) {
    constexpr int kColumns = 70, kRows = 40;
    std::string csv;
    for (int c = 0; c < kColumns; ++c) csv += (c ? std::string(1, sep) : "") + "p" + std::to_string(c);
    std::vector<std::vector<std::string>> fields(kRows);
    for (int r = 0; r < kRows; ++r) {
      csv += "\n";
      for (int c = 0; c < kColumns; ++c) {
        std::string f;
        const int length = static_cast<int>(rng() % 41);
        for (int k = 0; k < length; ++k) f += static_cast<char>('1' + rng() % 9);
        if (c) csv += sep;
        csv += f;
        fields[r].push_back(f.empty() ? "---" : f);
      }
    }
    intake::LoadedLog log;
    ASSERT_EQ(ImportCsvText(csv, {}, log).outcome, CsvImportOutcome::Imported);
    const intake::FrameValueTable& t = log.FrameValueTable[0];
    ASSERT_EQ(t.rowCount(), kRows);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c)
        ASSERT_EQ(t.cell(r, c + 2), fields[r][c]) << "row " << r << " column " << c;
  }
}

// A wide header over many short rows, each unlike the one before: the tables hold what
// the rows hold, not a cell for every column of every row.
TEST(CsvSteps, ShortRowsUnderAWideHeaderStaySmall) {
  std::string csv = "c0";
  for (int i = 1; i < 999; ++i) csv += ";c" + std::to_string(i);
  csv += "\n";
  for (int r = 0; r < 20000; ++r) csv += std::to_string(r) + "\n";
  intake::LoadedLog log;
  const CsvImportResult r = ImportCsvText(csv, {}, log);
  ASSERT_EQ(r.outcome, CsvImportOutcome::Imported);
  EXPECT_EQ(log.FrameValueTable[0].cell(19999, 2), "19999");
  EXPECT_EQ(log.FrameValueTable[0].cell(19999, 3), "");
  EXPECT_LT(log.memoryBytes(), 10 * csv.size() + (1u << 20));
}

}  // namespace
}  // namespace korvanta::profiles::csv
