// Columns of the sector and chart-tab tables, their cells, bounded rows and the sector
// title at a row.
#include <gtest/gtest.h>

#include "core/tables/table_columns.h"
#include "core/text/cp1251.h"
#include "two_frame_log.h"

namespace korvanta::tables {
namespace {

// Two frames; group 2101: a value, a two-state and a hex column; group 2107: one value.
struct TwoGroups : ::testing::Test {
  intake::LoadedLog log;
  // Tab lists 2 and 5 hold descriptors whose first four letters come before the header, which runs
  // up to "$"; as the tests below show, tab 2's three entries read the same cells as sector
  // columns 2, 3 and 4 of table 0, and tab 5's first entry reads column 2 of table 3.
  profiles::TabDescriptors tabs;
  void SetUp() override {
    fillTwoFrameLog(log, 3);
    log.FrameValueTable[0].setCell(0, 4, "255");
    log.FrameValueTable[0].setCell(1, 4, "x");
    log.FrameValueTable[3].setCell(0, 2, "40");
    log.generalColumns.GridColHeaders = {"T (C)", "F", "K (hex)", "D", ""};
    // One row per frame, one entry per group: frame 1 has age 3 for the first group and 25 for the
    // fourth, which the sector title test compares with a stale count of 20.
    log.GroupAgeTable = {{0, 0, 0, 0}, {3, 0, 0, 25}};
    // 61.5 seconds at frame 1 is what the sector title shows as "0:01:01,5" with a comma
    // separator.
    log.GroupTimeTable = {{0, 0, 0, 0}, {0.3, 0, 0, 61.5}};
    tabs[2] = {{"0001T (C)$2~2101", "Temp"}, {"1002F$3~2101", "Flag"}, {"0003K (hex)$4~2101", "K"}};
    tabs[5] = {{"0004D$2~2107", "Det"}, {"0005broken", "no column"}};
  }
  // Gives one row's texts across the columns in their order, so that the different column lists
  // can be compared as plain vectors.
  std::vector<std::string> cells(const std::vector<TableColumn>& cols, int row) {
    std::vector<std::string> out;
    for (const auto& c : cols) out.push_back(TableCellText(log, c, row));
    return out;
  }
};

TEST_F(TwoGroups, EveryKindOfTableReadsTheSameCells) {
  const std::vector<std::string> row0 = {"12,5", cp("да"), "00FF"};
  const std::vector<std::string> row1 = {"---", cp("нет"), "---"};
  const auto general = GeneralTableColumnList(log);
  ASSERT_EQ(general.size(), 4u);
  // Each pair names a value table and a column in it, so these three columns read table 0's
  // columns 2, 3 and 4.
  const auto sector = SectorTableColumns(log, {{0, 2}, {0, 3}, {0, 4}});
  // Picks entries 0, 1 and 2 of tab 2's list, in that order.
  const auto chart = ChartTabColumns(tabs, 2, {0, 1, 2});
  for (const auto* cols : {&sector, &chart}) {
    EXPECT_EQ(cells(*cols, 0), row0);
    EXPECT_EQ(cells(*cols, 1), row1);
    EXPECT_EQ((*cols)[2].header, "K (hex)");
    EXPECT_TRUE((*cols)[1].twoState);
  }
  EXPECT_EQ(TableCellText(log, general[3], 0), "40");
  // The titles are the letters the log's and the lists' texts hold, not copies of them.
  EXPECT_EQ(general[2].header.data(), log.generalColumns.GridColHeaders[2].data());
  EXPECT_EQ(sector[2].header.data(), log.generalColumns.GridColHeaders[2].data());
  // The offset of 4 skips the leading "0003" of the descriptor "0003K (hex)$4~2101".
  EXPECT_EQ(chart[2].header.data(), tabs[2][2].descriptor.data() + 4);
  // Rows outside the table and columns that read nothing are empty, never row 0.
  EXPECT_EQ(TableCellText(log, general[0], 2), "");
  EXPECT_EQ(TableCellText(log, general[0], -1), "");
}

// Sector tables read "(hex)" values as 64-bit integers; the chart-tab tables keep 32.
TEST_F(TwoGroups, SectorTablesShowHexValuesBeyondThirtyTwoBits) {
  // Both lists read the same "(hex)" cell, table 0 column 4, so only the width of the integer
  // differs.
  const auto sector = SectorTableColumns(log, {{0, 4}});
  const auto chart = ChartTabColumns(tabs, 2, {2});
  struct Case {
    const char* value;
    const char* sectorCell;
    const char* chartCell;
  } cases[] = {
      {"65536", "10000", "10000"},
      {"2147483647", "7FFFFFFF", "7FFFFFFF"},
      {"2147483648", "80000000", "---"},
      {"4294967296", "100000000", "---"},
      {"9223372036854775807", "7FFFFFFFFFFFFFFF", "---"},
      {"9223372036854775808", "---", "---"},
      {"-1", "FFFFFFFFFFFFFFFF", "FFFFFFFF"},
      {"-9223372036854775808", "8000000000000000", "---"},
      {"$FFFFFFFFFF", "FFFFFFFFFF", "---"},
      {"12.5", "---", "---"},
  };
  // Each case overwrites the one cell before reading it; for example "-1" becomes sixteen F digits
  // in the sector table but eight in the chart tab.
  for (const auto& c : cases) {
    log.FrameValueTable[0].setCell(0, 4, c.value);
    EXPECT_EQ(TableCellText(log, sector[0], 0), c.sectorCell) << c.value;
    EXPECT_EQ(TableCellText(log, chart[0], 0), c.chartCell) << c.value;
  }
}

TEST_F(TwoGroups, UnreadableColumnsKeepTheirPlaceAndTheOthersFill) {
  // The order {1, 0, 9} puts "broken" first and "D" second; index 9 is outside the list of two yet
  // still keeps its place as an empty column.
  const auto chart = ChartTabColumns(tabs, 5, {1, 0, 9});
  ASSERT_EQ(chart.size(), 3u);
  EXPECT_EQ(chart[0].header, "broken");  // no "$": reads nothing
  EXPECT_EQ(TableCellText(log, chart[0], 0), "");
  EXPECT_EQ(TableCellText(log, chart[1], 0), "40");
  EXPECT_EQ(chart[2], TableColumn{});  // index outside the list
  // Table 1 belongs to group 2102, which is off, so its column keeps a place but has no header and
  // no cells.
  const auto sector = SectorTableColumns(log, {{1, 2}, {3, 2}});
  EXPECT_EQ(sector[0].header, "");  // group 2102 is off
  EXPECT_EQ(TableCellText(log, sector[0], 0), "");
  EXPECT_EQ(sector[1].header, "D");
}

// A row is clamped to the range 0 to rows − 1, and with no rows the result is −1.
TEST(TableRows, BoundedAndCentred) {
  struct Case {
    int frame, rows, want;
  } bounded[] = {{5, 0, -1}, {-3, 10, 0}, {500, 10, 9}, {70000, 70001, 70000}};
  for (const auto& c : bounded) EXPECT_EQ(BoundedRow(c.frame, c.rows), c.want) << c.frame;
  struct Centre {
    int row, visible, rows, want;
  } centred[] = {
      {0, 20, 100, 0}, {50, 20, 100, 40}, {99, 20, 100, 89}, {3, 20, 5, 0}, {65600, 10, 70000, 65595}};
  // Each case equals the row minus half the visible count, floored at 0: 50 − 10 = 40 and 99 − 10
  // = 89.
  for (const auto& c : centred) EXPECT_EQ(CentredTopRow(c.row, c.visible, c.rows), c.want) << c.row;
}

// The arguments are the row, the group's index in the age and time tables, the stale count and the
// decimal separator; an age of 25 is above 20, so the title turns purple.
TEST_F(TwoGroups, SectorTitleFollowsTheGroupAge) {
  const auto fresh = SectorTitleAt(log, 0, 3, 20, ',');
  EXPECT_EQ(fresh.ageText, cp("0 кадр"));
  EXPECT_EQ(fresh.font, kFontAqua);
  EXPECT_EQ(fresh.panel, kHeaderGray);
  const auto stale = SectorTitleAt(log, 1, 3, 20, ',');
  EXPECT_EQ(stale.ageText, cp("25 кадр"));
  EXPECT_EQ(stale.timeText, "0:01:01,5");
  EXPECT_EQ(stale.font, kFontWhite);
  EXPECT_EQ(stale.panel, kHeaderPurple);
  EXPECT_EQ(SectorTitleAt(log, 1, 0, 20, ',').panel, kHeaderGray);
  EXPECT_EQ(SectorTitleAt(log, 7, 0, 20, ',').ageText, cp("0 кадр"));  // outside: no read
}

TEST(SectorTableCaption, SevenBlanksBeforeTheTabOrTheEmptySectorText) {
  EXPECT_EQ(SectorTableCaption(cp("Осн. парам. ЭБУ")), cp("       Осн. парам. ЭБУ"));
  EXPECT_EQ(SectorTableCaption(cp("  АЦП  ")), cp("       АЦП"));
  EXPECT_EQ(SectorTableCaption(""), cp("       Выбор набора отображаемых параметров"));
  EXPECT_EQ(SectorTableWaitingCaption(), cp("       Ожидание выбора пользователя"));
}

}  // namespace
}  // namespace korvanta::tables
