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

TEST(CellNumber, ReadsValuesAndTellsMissingFromNotNumber) {
  struct Case {
    const char* text;
    char sep;
    float want;  // NaN: missing; -inf: not a number
  } cases[] = {
      {"12,5", ',', 12.5f},     {" -3 ", ',', -3.0f},
      {"0", ',', 0.0f},         {"12.5", '.', 12.5f},
      {"1e3", ',', 1000.0f},    {"---", ',', NAN},
      {" --- ", ',', NAN},                                // missing, also with blanks
      {"12.5", ',', -INFINITY}, {"abc", ',', -INFINITY},  // foreign separator, text
      {"", ',', -INFINITY},     {"1e300", ',', std::numeric_limits<float>::max()},
  };
  for (const auto& c : cases) {
    const float v = CellNumber(c.text, c.sep);
    if (std::isnan(c.want)) {
      EXPECT_TRUE(CellIsMissing(v)) << c.text;
      EXPECT_FALSE(CellIsNotNumber(v)) << c.text;
    } else if (std::isinf(c.want)) {
      EXPECT_TRUE(CellIsNotNumber(v)) << c.text;
      EXPECT_FALSE(CellIsMissing(v)) << c.text;
    } else {
      EXPECT_FLOAT_EQ(v, c.want) << c.text;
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
        const float want = CellNumber(text.view(), sep);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(InputCellNumber(f, raw, sep, sep)),
                  std::bit_cast<std::uint32_t>(want))
            << intake::formulaName(f) << " " << raw << " " << text.view();
      }
    }
    // A cell written with the other separator reads as its text does: a whole number
    // alike, a fraction not at all.
    for (const std::uint32_t raw : {0u, 1u, 7u, count / 2 + 3, count - 1}) {
      const intake::ValueText text = intake::formulaValue(f, raw, '.').text;
      ASSERT_EQ(std::bit_cast<std::uint32_t>(InputCellNumber(f, raw, '.', ',')),
                std::bit_cast<std::uint32_t>(CellNumber(text.view(), ',')))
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
    const std::vector<float> got(cols.column(g, c).begin(), cols.column(g, c).end());
    ASSERT_EQ(got.size(), 8u);
    for (int r = 0; r < 8; ++r)
      EXPECT_EQ(std::bit_cast<std::uint32_t>(got[static_cast<std::size_t>(r)]),
                std::bit_cast<std::uint32_t>(CellNumber(table.cell(r, c), ',')))
          << "group " << g << " row " << r << " column " << c << " " << table.cell(r, c);
  }
}

// Every number a chart reads from an imported CSV file is the number of the text the
// table shows in that cell: a row shorter than the header (an empty line too, the last
// line of the file too) shows empty cells past its last field, and the charts read no
// value there, never a cell of another row.
TEST(NumericColumns, CsvCellsChartAsTheTableShowsThem) {
  constexpr float kNot = -std::numeric_limits<float>::infinity();  // an empty cell
  constexpr float kMissing = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::string csv;
    int column;  // a column whose numbers are given, -1 for none
    std::vector<float> want;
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
       std::vector<float>(303, kNot)},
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
      const std::span<const float> got = cols.column(0, col);
      ASSERT_EQ(static_cast<int>(got.size()), table.rowCount());
      for (int row = 0; row < table.rowCount(); ++row)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got[static_cast<std::size_t>(row)]),
                  std::bit_cast<std::uint32_t>(CellNumber(table.cell(row, col), o.decimalSeparator)))
            << "row " << row << " column " << col << " shows \"" << table.cell(row, col) << '"';
    }
    if (c.column < 0) continue;
    const std::span<const float> got = cols.column(0, c.column);
    ASSERT_EQ(got.size(), c.want.size());
    for (std::size_t row = 0; row < got.size(); ++row)
      EXPECT_EQ(std::bit_cast<std::uint32_t>(got[row]), std::bit_cast<std::uint32_t>(c.want[row]))
          << "row " << row;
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
  const std::span<const float> got = cols.twoStateColumn(0, 3);
  ASSERT_EQ(static_cast<int>(got.size()), 12);
  int words = 0;
  for (std::size_t row = 0; row < got.size(); ++row) {
    const std::string_view shown = text::trim1251(log.FrameValueTable[0].cell(int(row), 3));
    const auto known = levelOfShown.find(shown);
    words += known == levelOfShown.end();
    // A word that stays a word is no number: off.
    EXPECT_EQ(got[row], known == levelOfShown.end() ? 0.0f : known->second)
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
  constexpr float kMax = std::numeric_limits<float>::max();
  struct Case {
    std::vector<const char*> cells;  // nullptr: the cell of the row before (the last row repeats it whole)
    bool numbers, missing, notNumber, zero;
    float lowest, highest;
  };
  const std::vector<Case> cases{
      {{"1,5", "---", "7", nullptr}, true, true, false, false, 1.5f, 7},
      {{"x", "-2", "0", nullptr}, true, false, true, true, -2, 0},
      {{"---", nullptr, "---", nullptr}, false, true, false, false, INFINITY, -INFINITY},
      {{"-0", "3", nullptr, nullptr}, true, false, false, true, -0.0f, 3},  // -0 is a 0
      {{"1e300", "-1e300", "", nullptr}, true, false, true, false, -kMax, kMax},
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
      const std::span<const float> got = kept.column(0, c), wantNumbers = fresh.column(0, c);
      ASSERT_EQ(got.size(), wantNumbers.size());
      for (std::size_t r = 0; r < got.size(); ++r)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(got[r]), std::bit_cast<std::uint32_t>(wantNumbers[r])) << r;
      const ColumnExtent& e = kept.extent(0, c);
      EXPECT_EQ(e, ColumnExtent::of(got));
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
  const auto a = cols.column(0, 2);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_FLOAT_EQ(a[0], 1.5f);
  EXPECT_TRUE(CellIsMissing(a[1]));
  EXPECT_FLOAT_EQ(a[2], 7.0f);
  // A second chart of the same parameter gets the same numbers, not a copy.
  EXPECT_EQ(cols.column(0, 2).data(), a.data());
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
  EXPECT_FLOAT_EQ(cols.column(0, 2)[0], 2.5f);
  EXPECT_FLOAT_EQ(cols.column(0, 2)[2], 7.0f);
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
  const auto a = cols.column(0, 2);
  EXPECT_FLOAT_EQ(a[0], 1.5f);
  EXPECT_TRUE(CellIsMissing(a[1]));
  EXPECT_TRUE(CellIsMissing(a[2]));
  const auto f = cols.column(0, 3);
  EXPECT_EQ(std::vector<float>(f.begin(), f.end()), (std::vector<float>{0, 1, 0}));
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
