// The general table's cell texts, frame column and header colours.
#include <gtest/gtest.h>

#include "core/tables/general_table.h"
#include "core/text/cp1251.h"
#include "two_frame_log.h"

namespace korvanta::tables {
namespace {

// Two rows: group 2101 with a value, a two-state and a hex column; group 2103 with one
// value; group 2102 off. Columns ordered 2101, 2103 as the load makes them, then spacer.
struct SmallLog : ::testing::Test {
  intake::LoadedLog log;
  void SetUp() override {
    fillTwoFrameLog(log, 2);
    const char* times[] = {"0,1", "3661,5"};
    for (int r = 0; r < 2; ++r) {
      log.FrameValueTable[0].setCell(r, 0, "61 01 41 42");
      log.FrameValueTable[0].setCell(r, 1, times[r]);
    }
    log.FrameValueTable[0].setCell(0, 4, "171");
    log.FrameValueTable[0].setCell(1, 4, "70000");
    log.FrameValueTable[2].setCell(0, 2, "7");
    log.FrameValueTable[2].setCell(1, 2, "---");
    log.generalColumns.GridColHeaders = {cp("Тв, °C"), cp("Флаг"), "Code (hex)", "ADC", ""};
    log.GroupAgeTable = {{0, 0, 0, 0}, {0, 0, 21, 0}};
  }
};

TEST_F(SmallLog, CellTextsFollowKindHexAndMissingRules) {
  struct Case {
    int row, column;
    std::string want;
  } cases[] = {
      {0, 0, "12,5"},   {1, 0, "---"},      // value unchanged, missing stays
      {0, 1, cp("да")}, {1, 1, cp("нет")},  // two-state shows its texts, never 0/1
      {0, 2, "00AB"},   {1, 2, "11170"},    // hex: at least four upper-case digits
      {0, 3, "7"},      {1, 3, "---"},      // a 2103 column after the 2101 ones
      {0, 4, ""},                           // the spacer stays empty
      {5, 0, ""},       {0, 9, ""},         // outside the table
  };
  for (const auto& c : cases)
    EXPECT_EQ(GeneralCellText(log, c.row, c.column), c.want) << c.row << "," << c.column;
}

TEST_F(SmallLog, TwoStateColumnWithOtherTextShowsItWithoutReadingOutside) {
  log.FrameValueTable[0].setCell(0, 3, "5");
  EXPECT_EQ(GeneralCellText(log, 0, 1), "5");
  log.FlagTextTable[0].rows[1].clear();  // no texts at all for the column
  log.FrameValueTable[0].setCell(0, 3, "1");
  EXPECT_EQ(GeneralCellText(log, 0, 1), "1");
}

TEST(HexCellText, Cases) {
  EXPECT_EQ(HexCellText("255"), "00FF");
  EXPECT_EQ(HexCellText("0"), "0000");
  EXPECT_EQ(HexCellText(" 171 "), "00AB");
  EXPECT_EQ(HexCellText("-1"), "FFFFFFFF");
  EXPECT_EQ(HexCellText("12,5"), "---");
  EXPECT_EQ(HexCellText(""), "---");
  EXPECT_EQ(HexCellText("99999999999"), "---");
}

TEST_F(SmallLog, FrameColumnByFrameOrClockTime) {
  EXPECT_EQ(FrameColumnText(log, 1, true, ','), "1");
  EXPECT_EQ(FrameColumnText(log, 1, false, ','), "1:01:01,5");
  log.FrameValueTable[0].setCell(0, 1, "abc");
  EXPECT_EQ(FrameColumnText(log, 0, false, ','), "---");
}

TEST(HeaderColours, ByAgeAgainstStaleCount) {
  // Fresh: aqua font on gray; older than N: purple; otherwise gray with white.
  EXPECT_EQ(HeaderColoursByAge(0, 20, false), (HeaderColours{kHeaderGray, kFontAqua}));
  EXPECT_EQ(HeaderColoursByAge(20, 20, false), (HeaderColours{kHeaderGray, kFontWhite}));
  EXPECT_EQ(HeaderColoursByAge(21, 20, false), (HeaderColours{kHeaderPurple, kFontWhite}));
  // A highlighted header stays black; only its font follows.
  EXPECT_EQ(HeaderColoursByAge(0, 20, true), (HeaderColours{kHeaderBlack, kFontAqua}));
  EXPECT_EQ(HeaderColoursByAge(30, 20, true), (HeaderColours{kHeaderBlack, kFontWhite}));
}

TEST(HeaderColours, ClickTogglesBlackAndBackByAge) {
  const HeaderColours plain{kHeaderGray, kFontAqua};
  const auto on = ToggleHeaderHighlight(plain, 0, 20);
  EXPECT_EQ(on, (HeaderColours{kHeaderBlack, kFontAqua}));
  EXPECT_EQ(ToggleHeaderHighlight(on, 21, 20), (HeaderColours{kHeaderPurple, kFontAqua}));
  EXPECT_EQ(ToggleHeaderHighlight(on, 20, 20), (HeaderColours{kHeaderGray, kFontAqua}));
}

TEST_F(SmallLog, GroupAgeOutsideTableIsFresh) {
  EXPECT_EQ(GroupAgeAt(log, 1, 2), 21);
  EXPECT_EQ(GroupAgeAt(log, 7, 2), 0);
  EXPECT_EQ(GroupAgeAt(log, 0, 4), 0);
}

}  // namespace
}  // namespace korvanta::tables
