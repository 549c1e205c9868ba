// Chart numbers read once per parameter column, the read-out texts and the frame
// under a chart position.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "core/intake/formulas.h"
#include "core/intake/log_tables.h"
#include "core/profiles/csv_import.h"
#include "core/tables/chart_readout.h"
#include "core/tables/numeric_columns.h"
#include "core/text/cp1251.h"

namespace korvanta::tables {
namespace {

std::string cp(std::string_view utf8) { return text::utf8ToCp1251(utf8); }

// Two chart numbers alike: equal, or both missing.
bool sameNumber(long double a, long double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The numbers of a column, as a chart reads them.
std::vector<long double> numbersOf(const ChartNumbers& c) {
  std::vector<long double> out;
  for (std::size_t i = 0; i < c.size(); ++i) out.push_back(c[i]);
  return out;
}

// Whether a column read back holds `want` at row `row`: a missing value and a text that
// was no number as they are, a number within 24 bits of the column's spread (and its own
// last bits), which is what a column promises.
::testing::AssertionResult holds(const ChartNumbers& c, std::size_t row, long double want,
                                 const ColumnExtent& e) {
  const long double got = c[row];
  if (sameNumber(got, want)) return ::testing::AssertionSuccess();
  const long double slack =
      e.numbers ? std::ldexp(e.highest - e.lowest, -24) + std::ldexp(std::fabs(want), -62) : 0.0L;
  if (std::isfinite(want) && std::isfinite(got) && std::fabs(got - want) <= slack)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "row " << row << " reads " << static_cast<double>(got) << ", not " << static_cast<double>(want);
}

TEST(CellNumber, ReadsValuesAndTellsMissingFromNotNumber) {
  constexpr long double kLargest = std::numeric_limits<double>::max();
  struct Case {
    const char* text;
    char sep;
    long double want;  // NaN: missing; -inf: not a number
  } cases[] = {
      {"12,5", ',', 12.5L},
      {" -3 ", ',', -3.0L},
      {"0", ',', 0.0L},
      {"12.5", '.', 12.5L},
      {"1e3", ',', 1000.0L},
      {"---", ',', NAN},
      {" --- ", ',', NAN},  // missing, also with blanks
      {"12.5", ',', -INFINITY},
      {"abc", ',', -INFINITY},  // foreign separator, text
      {"", ',', -INFINITY},
      {"1e300", ',', 1e300L},                          // beyond the floats, whole
      {"9007199254740993", ',', 9007199254740993.0L},  // beyond the doubles' integers
      {"1e-320", ',', 1e-320L},                        // below the doubles' normals
      {"1e400", ',', kLargest},
      {"-1e400", ',', -kLargest},  // beyond the doubles: clamped
  };
  for (const auto& c : cases) {
    const long double v = CellNumber(c.text, c.sep);
    if (std::isnan(c.want)) {
      EXPECT_TRUE(CellIsMissing(v)) << c.text;
      EXPECT_FALSE(CellIsNotNumber(v)) << c.text;
    } else if (std::isinf(c.want)) {
      EXPECT_TRUE(CellIsNotNumber(v)) << c.text;
      EXPECT_FALSE(CellIsMissing(v)) << c.text;
    } else {
      EXPECT_EQ(v, c.want) << c.text;
    }
  }
}

// A cell that keeps its routine's input gives the very number its text reads as, for
// every routine that keeps inputs, every input and both separators; made from the input
// itself, the text is needed only when the cell's separator is not the log's.
TEST(InputCellNumber, IsTheNumberOfTheTextForEveryRoutineAndInput) {
  int routines = 0;
  for (int i = 0; i < intake::kFormulaCount; ++i) {
    const auto f = static_cast<intake::Formula>(i);
    if (!intake::formulaFollowsInput(f)) continue;
    ++routines;
    const std::uint32_t count = intake::formulaInputBytes(f) == 1 ? 256u : 65536u;
    for (std::uint32_t raw = 0; raw < count; ++raw) {
      long double direct = 0;
      ASSERT_TRUE(intake::formulaInputNumber(f, raw, direct)) << intake::formulaName(f) << " " << raw;
      float rounded = 0;
      ASSERT_TRUE(intake::formulaInputFloat(f, raw, rounded));
      ASSERT_EQ(std::bit_cast<std::uint32_t>(rounded),
                std::bit_cast<std::uint32_t>(static_cast<float>(direct)))
          << intake::formulaName(f) << " " << raw;
      for (const char sep : {',', '.'}) {
        const intake::ValueText text = intake::formulaValue(f, raw, sep).text;
        const long double want = CellNumber(text.view(), sep);
        ASSERT_TRUE(sameNumber(InputCellNumber(f, raw, sep, sep), want))
            << intake::formulaName(f) << " " << raw << " " << text.view();
      }
    }
    // A cell written with the other separator reads as its text does: a whole number
    // alike, a fraction not at all.
    for (const std::uint32_t raw : {0u, 1u, 7u, count / 2 + 3, count - 1}) {
      const intake::ValueText text = intake::formulaValue(f, raw, '.').text;
      ASSERT_TRUE(sameNumber(InputCellNumber(f, raw, '.', ','), CellNumber(text.view(), ',')))
          << intake::formulaName(f) << " " << raw;
    }
  }
  EXPECT_GT(routines, 100);
  // Not a routine that keeps inputs: no number without the text.
  long double v = 0;
  EXPECT_FALSE(intake::formulaInputNumber(intake::Formula::PidFlag01, 1, v));
  float rounded = 0;
  EXPECT_FALSE(intake::formulaInputFloat(intake::Formula::PidFlag01, 1, rounded));
}

// A column of input cells, texts, repeated rows and cells already read as texts gives
// per row what its text reads as.
TEST(NumericColumns, InputCellsReadAsTheirTexts) {
  using intake::Formula;
  intake::LoadedLog log;
  log.GroupColCount = {4, 2, 2, 2};
  intake::FrameValueTable& t = log.FrameValueTable[0];
  t.setShape(8, 4);
  const Formula scale = Formula::PidU16Scale31, integer = Formula::PidInt01;
  ASSERT_TRUE(intake::formulaFollowsInput(scale));
  ASSERT_TRUE(intake::formulaFollowsInput(integer));
  t.writeRow(0).put(2, intake::inputCell(scale, 1234, ','));
  t.writeRow(0).put(3, intake::inputCell(integer, 200, ','));
  t.copyValues(1, 0);                                          // a repeated row
  t.writeRow(2).put(2, intake::inputCell(scale, 65535, ','));  // the next input
  t.setCell(2, 3, "---");
  t.setCell(3, 2, "12,5");
  t.writeRow(3).put(3, intake::inputCell(integer, 200, ','));  // back to an input
  t.writeRow(4).put(2, intake::inputCell(scale, 1234, '.'));   // another separator
  t.setCell(4, 3, "7");
  t.writeRow(5).put(2, intake::inputCell(scale, 40000, ','));
  t.setCell(5, 3, "x");
  t.copyValues(6, 5);
  t.copyValues(7, 0);
  // Row 5's cells read as texts before the chart reads them; the rows that share them too.
  (void)t.cell(5, 2);
  // Group 2102: a two-state column kept in one byte per row.
  log.GroupColCount[1] = 3;
  intake::FrameValueTable& flags = log.FrameValueTable[1];
  flags.setShape(8, 3);
  flags.setOneByteColumns({2});
  const char* codes[] = {"1", "0", "---", "", "7", "1"};
  for (int r = 0; r < 6; ++r) flags.setCell(r, 2, codes[r]);
  flags.copyValues(6, 0);
  flags.copyValues(7, 2);
  ASSERT_TRUE(flags.isOneByteColumn(2));
  NumericColumns cols;
  cols.reset(&log, ',');
  for (const auto& [g, c] : {std::pair{0, 2}, std::pair{0, 3}, std::pair{1, 2}}) {
    const intake::FrameValueTable& table = log.FrameValueTable[static_cast<std::size_t>(g)];
    const ChartNumbers got = cols.column(g, c);
    ASSERT_EQ(got.size(), 8u);
    for (int r = 0; r < 8; ++r)
      EXPECT_TRUE(
          holds(got, static_cast<std::size_t>(r), CellNumber(table.cell(r, c), ','), cols.extent(g, c)))
          << "group " << g << " row " << r << " column " << c << " " << table.cell(r, c);
  }
}

// Every number a chart reads from an imported CSV file is the number of the text the
// table shows in that cell: a row shorter than the header (an empty line too, the last
// line of the file too) shows empty cells past its last field, and the charts read no
// value there, never a cell of another row.
TEST(NumericColumns, CsvCellsChartAsTheTableShowsThem) {
  constexpr long double kNot = -std::numeric_limits<long double>::infinity();  // an empty cell
  constexpr long double kMissing = std::numeric_limits<long double>::quiet_NaN();
  struct Case {
    const char* name;
    std::string csv;
    int column;  // a column whose numbers are given, -1 for none
    std::vector<long double> want;
  };
  const std::vector<Case> cases{
      {"short rows and an empty line", "a;b\n1;100\n2\n3;300\n\n5;500", 3, {100, kNot, 300, kNot, 500}},
      {"the same, first column", "a;b\n1;100\n2\n3;300\n\n5;500", 2, {1, 2, 3, kMissing, 5}},
      {"a trailing empty line", "a;b\n1;100\n\n", 3, {100, kNot}},
      {"trailing empty lines, CR LF", "a;b;c\r\n1;2;3\r\n\r\n\r\n", 4, {3, kNot, kNot}},
      {"only short rows", "a;b;c\n1\n1\n2;5\n2;5\n7", 4, {kNot, kNot, kNot, kNot, kNot}},
      {"rows alike after a short one", "a\tb\tc\n1\t2\t3\n1\n1\t2\t3\n1\t2\t3\n1\t2", 3, {2, kNot, 2, 2, 2}},
      {"two-state words", cp("a;флаг;b\n1;да;4\n2\n3;нет\n\n5;да;6\n"), 4, {4, kNot, kNot, kNot, 6}},
      {"hexadecimal and empty fields", cp("a;b (hех);c\n1;0A;\n;;\n1\n"), -1, {}},
      {"a wide header over narrow rows",
       "p1;p2;p3;p4;p5;p6;p7;p8;p9;p10\n1\n\n2;3\n" + std::string(300, '\n'), 11,
       std::vector<long double>(303, kNot)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    intake::LoadedLog log;
    profiles::CsvImportOptions o;
    const profiles::CsvImportResult r = profiles::ImportCsvText(c.csv, o, log);
    ASSERT_EQ(r.outcome, profiles::CsvImportOutcome::Imported);
    const intake::FrameValueTable& table = log.FrameValueTable[0];
    NumericColumns cols;
    cols.reset(&log, o.decimalSeparator);
    for (int col = 2; col < table.columnCount(); ++col) {
      const ChartNumbers got = cols.column(0, col);
      ASSERT_EQ(static_cast<int>(got.size()), table.rowCount());
      for (int row = 0; row < table.rowCount(); ++row)
        EXPECT_TRUE(holds(got, static_cast<std::size_t>(row),
                          CellNumber(table.cell(row, col), o.decimalSeparator), cols.extent(0, col)))
            << "column " << col << " shows \"" << table.cell(row, col) << '"';
    }
    if (c.column < 0) continue;
    const ChartNumbers got = cols.column(0, c.column);
    ASSERT_EQ(got.size(), c.want.size());
    for (std::size_t row = 0; row < got.size(); ++row)
      EXPECT_TRUE(sameNumber(got[row], c.want[row])) << "row " << row;
  }
}

// A two-state cell is off only as the text "0", as "---" or as a text that is no
// number; any other number is on, another spelling of zero included.
TEST(NumericColumns, TwoStateCellsAreOffOnlyForZeroMissingAndNoNumber) {
  // The import writes a word of the column as "0" or "1", or leaves it as it is.
  const std::string csv =
      cp("a;флаг\n1;нет\n2;да\n3;0,0\n4;00\n5;-0\n6;---\n7;0\n8;\n9;1\n10;0,5\n11; 0 \n12;авто\n");
  const std::map<std::string, float, std::less<>> levelOfShown{{"0", 0},  {"1", 1},   {"0,0", 1}, {"00", 1},
                                                               {"-0", 1}, {"---", 0}, {"", 0},    {"0,5", 1}};
  intake::LoadedLog log;
  profiles::CsvImportOptions o;
  ASSERT_EQ(profiles::ImportCsvText(csv, o, log).outcome, profiles::CsvImportOutcome::Imported);
  NumericColumns cols;
  cols.reset(&log, o.decimalSeparator);
  const ChartNumbers got = cols.twoStateColumn(0, 3);
  ASSERT_EQ(static_cast<int>(got.size()), 12);
  int words = 0;
  for (std::size_t row = 0; row < got.size(); ++row) {
    const std::string_view shown = text::trim1251(log.FrameValueTable[0].cell(int(row), 3));
    const auto known = levelOfShown.find(shown);
    words += known == levelOfShown.end();
    // A word that stays a word is no number: off.
    EXPECT_EQ(got[row], known == levelOfShown.end() ? 0.0L : known->second)
        << "row " << row << " shows \"" << shown << '"';
  }
  EXPECT_GT(words, 0);
  const ColumnExtent& e = cols.twoStateExtent(0, 3);
  EXPECT_TRUE(e.zero && e.numbers && !e.missing && !e.notNumber);
  EXPECT_EQ(e.highest, 1.0f);
  // The rule on its own: trimmed, and with the separator of the numbers.
  EXPECT_FALSE(TwoStateCellIsOn(" 0\t", ','));
  EXPECT_TRUE(TwoStateCellIsOn("0.0", '.'));
  EXPECT_FALSE(TwoStateCellIsOn("0.0", ','));
  EXPECT_TRUE(cols.twoStateColumn(0, 9).empty());  // no such column
}

// A column's extent, taken as it is read, is what a scan of its numbers finds; columns
// read again into the memory of a log before give the numbers of a fresh read.
TEST(NumericColumns, ExtentMatchesTheNumbersAlsoInKeptMemory) {
  struct Case {
    std::vector<const char*> cells;  // nullptr: the cell of the row before (the last row repeats it whole)
    bool numbers, missing, notNumber, zero;
    long double lowest, highest;
  };
  const std::vector<Case> cases{
      {{"1,5", "---", "7", nullptr}, true, true, false, false, 1.5L, 7},
      {{"x", "-2", "0", nullptr}, true, false, true, true, -2, 0},
      {{"---", nullptr, "---", nullptr}, false, true, false, false, INFINITY, -INFINITY},
      {{"-0", "3", nullptr, nullptr}, true, false, false, true, -0.0L, 3},  // -0 is a 0
      {{"1e300", "-1e300", "", nullptr}, true, false, true, false, -1e300L, 1e300L},
      {{"1", "0", nullptr, nullptr}, true, false, false, true, 0, 1},  // a two-state column
  };
  const int columns = 2 + static_cast<int>(cases.size());
  auto makeLog = [&](intake::LoadedLog& log, int rows) {
    log.GroupColCount = {columns, 2, 2, 2};
    intake::FrameValueTable& t = log.FrameValueTable[0];
    t.setShape(rows, columns);
    for (int r = 0; r < rows; ++r) {
      const std::size_t k = static_cast<std::size_t>(r % 4);
      if (r > 0) t.copyValues(r, r - 1);
      for (int c = 2; c < columns; ++c)
        if (const char* cell = cases[static_cast<std::size_t>(c - 2)].cells[k]) t.setCell(r, c, cell);
    }
  };
  intake::LoadedLog small, large;
  makeLog(small, 4);
  makeLog(large, 4000);
  NumericColumns kept;
  kept.reset(&large, ',');
  for (int c = 2; c < columns; ++c) (void)kept.column(0, c);
  for (int pass = 0; pass < 2; ++pass) {
    intake::LoadedLog& log = pass == 0 ? small : large;
    kept.reset(&log, ',');
    NumericColumns fresh;
    fresh.reset(&log, ',');
    for (int c = 2; c < columns; ++c) {
      const Case& want = cases[static_cast<std::size_t>(c - 2)];
      SCOPED_TRACE(testing::Message() << "pass " << pass << " column " << c);
      const ChartNumbers got = kept.column(0, c), wantNumbers = fresh.column(0, c);
      ASSERT_EQ(got.size(), wantNumbers.size());
      EXPECT_EQ(got.base, wantNumbers.base);
      EXPECT_EQ(got.unit, wantNumbers.unit);
      for (std::size_t r = 0; r < got.size(); ++r)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(got.residuals[r]),
                  std::bit_cast<std::uint32_t>(wantNumbers.residuals[r]))
            << r;
      const ColumnExtent& e = kept.extent(0, c);
      const ColumnExtent scanned = ColumnExtent::of(got);
      EXPECT_EQ(std::tuple(e.numbers, e.missing, e.notNumber, e.zero),
                std::tuple(scanned.numbers, scanned.missing, scanned.notNumber, scanned.zero));
      if (e.numbers) {
        // The numbers held read back within the spread's 24 bits of those put.
        const long double slack = std::ldexp(e.highest - e.lowest, -24);
        EXPECT_LE(std::fabs(scanned.lowest - e.lowest), slack);
        EXPECT_LE(std::fabs(scanned.highest - e.highest), slack);
      }
      EXPECT_EQ(e, fresh.extent(0, c));
      EXPECT_EQ(std::tuple(e.numbers, e.missing, e.notNumber, e.zero),
                std::tuple(want.numbers, want.missing, want.notNumber, want.zero));
      EXPECT_EQ(e.lowest, want.lowest);
      EXPECT_EQ(e.highest, want.highest);
    }
  }
  // Outside the table: an empty extent.
  EXPECT_EQ(kept.extent(0, columns), ColumnExtent{});
  EXPECT_EQ(kept.extent(3, 2), ColumnExtent{});
  // The memory kept is told; no log in between frees nothing, and spares a whole log
  // leaves unused are given back when the log after it is bound.
  const std::size_t held = kept.memoryBytes();
  EXPECT_GE(held, std::size_t{4000} * cases.size() * sizeof(float));
  kept.reset(nullptr, ',');
  EXPECT_EQ(kept.memoryBytes(), held);
  kept.reset(&small, ',');
  EXPECT_EQ(kept.memoryBytes(), held);
  kept.reset(&small, ',');
  EXPECT_EQ(kept.memoryBytes(), 0u);
}

// Columns of numbers the floats cannot hold apart, or at all, read back as the table
// shows them: counters past 2^53 and Unix times exactly, the rest within 24 bits of the
// column's spread; numbers that differ by more than that keep their order, and the extent
// holds the cells' own extremes. A float of each number would draw 2^53 + 1 at 2^53,
// Unix times in steps of 128 s, 1e-300 at 0 and 1e300 at the largest float.
TEST(NumericColumns, KeepEveryNumberAtAnyMagnitude) {
  // CSV cells read no exponent: the numbers are written out digit by digit.
  auto large = [](std::string lead, int zeros) {
    return lead + std::string(static_cast<std::size_t>(zeros), '0');
  };
  auto small = [](std::string digit, int place) {
    return "0," + std::string(static_cast<std::size_t>(place - 1), '0') + digit;
  };
  const std::string e300 = large("1", 300), tiny = small("1", 300);
  struct Case {
    const char* name;
    std::vector<std::string> cells;
    bool exact;  // every number read back as it is
  };
  const std::vector<Case> cases{
      {"2^53 rising by one",
       {"9007199254740992", "9007199254740993", "9007199254740994", "9007199254740995", "9007199254740996",
        "9007199254740997", "9007199254740998"},
       true},
      {"2^53 falling by one through a repeat",
       {"9007199254740998", "9007199254740997", "9007199254740997", "9007199254740996", "9007199254740990"},
       true},
      {"Unix times, second by second and in halves",
       {"1700000000", "1700000001", "1700000002", "1700000002,5", "1700000003", "1700086400"},
       true},
      {"0 and 1e-300 in turn", {"0", tiny, "0", tiny, "---", tiny}, false},
      {"-1e300 and 1e300 in turn", {"-" + e300, e300, "0", "-" + e300, "", e300}, false},
      {"the largest doubles",
       {large("17", 307), "-" + large("17", 307), large("17", 307), "1", "-" + large("17", 307)},
       false},
      {"beyond the floats",
       {large("1", 39), "-" + large("1", 39), large("35", 37), "-" + large("34", 37)},
       false},
      {"a spread that keeps growing",
       {"0", tiny, small("2", 300), small("1", 200), small("1", 100), "1", large("1", 100), large("1", 200),
        e300, "-" + e300, tiny},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string csv = "n\n";
    for (const std::string& cell : c.cells) csv += cell + "\n";
    intake::LoadedLog log;
    profiles::CsvImportOptions o;
    ASSERT_EQ(profiles::ImportCsvText(csv, o, log).outcome, profiles::CsvImportOutcome::Imported);
    NumericColumns cols;
    cols.reset(&log, o.decimalSeparator);
    const ChartNumbers got = cols.column(0, 2);
    const ColumnExtent& e = cols.extent(0, 2);
    ASSERT_EQ(got.size(), c.cells.size());
    std::vector<long double> want;
    for (int r = 0; r < log.FrameValueTable[0].rowCount(); ++r)
      want.push_back(CellNumber(log.FrameValueTable[0].cell(r, 2), o.decimalSeparator));
    ColumnExtent wantExtent;
    for (const long double w : want) wantExtent.add(w);
    EXPECT_EQ(e, wantExtent);
    const long double slack = std::ldexp(e.highest - e.lowest, -24);
    for (std::size_t i = 0; i < want.size(); ++i) {
      if (c.exact) {
        EXPECT_TRUE(sameNumber(got[i], want[i])) << "row " << i << ": " << c.cells[i];
      }
      EXPECT_TRUE(holds(got, i, want[i], e)) << c.cells[i];
      for (std::size_t j = 0; j < i; ++j) {
        if (std::isfinite(want[i]) && std::isfinite(want[j]) && std::fabs(want[i] - want[j]) > 2 * slack) {
          EXPECT_EQ(got[i] > got[j], want[i] > want[j]) << "rows " << j << " and " << i;
        }
      }
    }
  }
}

// Three rows of group 2101 (values, a two-state column) and group 2107 off.
struct ChartLog : ::testing::Test {
  intake::LoadedLog log;
  void SetUp() override {
    log.GroupColCount = {4, 2, 2, 2};
    auto& t = log.FrameValueTable[0];
    t.setShape(3, 4);
    const char* values[] = {"1,5", "---", "7"};
    for (int r = 0; r < 3; ++r) {
      t.setCell(r, 1, "0,1");
      t.setCell(r, 2, values[r]);
      t.setCell(r, 3, r == 1 ? "1" : "0");
    }
    log.FlagTextTable[0].rows[0] = {"", "", "", cp(" нет ")};
    log.FlagTextTable[0].rows[1] = {"", "", "", cp("да")};
  }
};

TEST_F(ChartLog, ColumnIsReadOnceAndSharedUntilReset) {
  NumericColumns cols;
  cols.reset(&log, ',');
  const ChartNumbers a = cols.column(0, 2);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0], 1.5L);
  EXPECT_TRUE(CellIsMissing(a[1]));
  EXPECT_EQ(a[2], 7.0L);
  // A second chart of the same parameter gets the same numbers, not a copy.
  EXPECT_EQ(cols.column(0, 2).residuals.data(), a.residuals.data());
  EXPECT_EQ(cols.readCount(), 1);
  // Raw text and time columns, inactive groups and columns outside give nothing.
  EXPECT_TRUE(cols.column(0, 1).empty());
  EXPECT_TRUE(cols.column(0, 4).empty());
  EXPECT_TRUE(cols.column(3, 2).empty());
  EXPECT_TRUE(cols.column(-1, 2).empty());
  // A new log (here: a changed cell and a new separator) is read afresh.
  log.FrameValueTable[0].setCell(0, 2, "2.5");
  cols.reset(&log, '.');
  EXPECT_EQ(cols.readCount(), 0);
  EXPECT_EQ(cols.column(0, 2)[0], 2.5L);
  EXPECT_EQ(cols.column(0, 2)[2], 7.0L);
  cols.reset(nullptr, ',');
  EXPECT_TRUE(cols.column(0, 2).empty());
}

TEST_F(ChartLog, RepeatedRowsKeepTheirOwnValues) {
  // Rows that repeat the row before share its texts until one is written.
  auto& t = log.FrameValueTable[0];
  t.copyValues(2, 1);
  t.setCell(2, 3, "0");
  NumericColumns cols;
  cols.reset(&log, ',');
  const ChartNumbers a = cols.column(0, 2);
  EXPECT_EQ(a[0], 1.5L);
  EXPECT_TRUE(CellIsMissing(a[1]));
  EXPECT_TRUE(CellIsMissing(a[2]));
  EXPECT_EQ(numbersOf(cols.column(0, 3)), (std::vector<long double>{0, 1, 0}));
}

TEST_F(ChartLog, ValueTextsFollowKindHexAndClockRules) {
  auto& t = log.FrameValueTable[0];
  struct Case {
    const char* cell;
    ValueShape shape;
    std::string want;
  } cases[] = {
      {"---", {true, false, false}, "---"},    {"---", {false, true, false}, "---"},
      {"1", {true, false, false}, cp("да")},   {"0", {true, false, false}, cp("нет")},
      {"7", {true, false, false}, cp("нет")},  // anything but "1" is the "0" text
      {"255", {false, true, false}, "00FF"},   {"70000", {false, true, false}, "11170"},
      {"12,5", {false, true, false}, "error"}, {"3725", {false, false, true}, "1:02:05"},
      {"1,5", {false, false, true}, "error"},  {"3725", {false, false, false}, "3725"},
      {"4096", {false, true, true}, "1000"},  // hex wins over the clock
  };
  for (const auto& c : cases) {
    t.setCell(0, 3, c.cell);
    EXPECT_EQ(ParameterValueText(log, 0, 0, 3, c.shape), c.want) << c.cell;
  }
  EXPECT_EQ(ParameterValueText(log, 0, 3, 3, {}), "");  // row outside
  EXPECT_EQ(ParameterValueText(log, 4, 0, 3, {}), "");  // group outside
}

TEST_F(ChartLog, MultiChartLineCutsTheNameAndMarksAHighlight) {
  const std::string name = cp("Обороты двигателя (об/мин)");
  EXPECT_EQ(MultiChartReadoutText(name, false, log, 0, 2, 2, {}), cp("Обороты двиг..7"));
  EXPECT_EQ(MultiChartReadoutText(name, true, log, 0, 1, 2, {}), cp(">> Обороты двиг..---"));
  EXPECT_EQ(MultiChartReadoutText("RPM", false, log, -1, 0, 2, {}), "RPM..");
}

TEST(FrameAtChartX, MapsPixelsToLoadedFrames) {
  struct Case {
    double lo, hi;
    int x, width, strip, frames, want;
  } cases[] = {
      {0, 100, 0, 101, 0, 1000, 0},
      {0, 100, 100, 101, 0, 1000, 100},
      {0, 100, 50, 101, 0, 1000, 50},
      {-100, 100, 0, 201, 0, 1000, 0},      // before the log: frame 0
      {900, 1100, 200, 201, 0, 1000, 999},  // past the end: last frame
      {0, 100, 27, 129, 28, 1000, 0},
      {40, 140, 10, 129, 28, 1000, 40},  // inside the label strip
      {0, 100, 128, 129, 28, 1000, 100},
      {0, 3, 1, 5, 0, 1000, 1},  // 0.75 rounds to 1
      {0, 1, 2, 5, 0, 1000, 0},  // 0.5 rounds to even
      {10, 20, 5, 1, 0, 1000, 10},
      {10, 20, 5, 0, 0, 1000, 10},    // no width: first frame
      {10, 20, 5, 20, 28, 1000, 10},  // narrower than its label strip
      {0, 100, 50, 101, 0, 0, -1},    // no frames
      {0, 100, 50, 101, 0, 1, 0},     // one frame
  };
  for (const auto& c : cases)
    EXPECT_EQ(FrameAtChartX(c.lo, c.hi, c.x, c.width, c.strip, c.frames), c.want)
        << c.lo << ".." << c.hi << " x=" << c.x << " w=" << c.width;
}

TEST(ReadoutLeft, MovesRightOnlyWhenTheCursorIsTwoFramesBeforeTheCurrent) {
  EXPECT_EQ(ReadoutLeft(49, 50, 160, 2), 2);
  EXPECT_EQ(ReadoutLeft(48, 50, 160, 32), 115);
  EXPECT_EQ(ReadoutLeft(60, 50, 160, 32), 32);
}

}  // namespace
}  // namespace korvanta::tables
