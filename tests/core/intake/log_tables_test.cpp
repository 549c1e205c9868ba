#include "core/intake/log_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace korvanta::intake {
namespace {

TEST(FrameValueTable, RepeatedRowsShareUntilOneIsWritten) {
  FrameValueTable t;
  t.setShape(4, 5);
  EXPECT_EQ(t.cell(3, 4), "");
  t.fillValues(0, "---");
  t.setCell(0, 2, "12,5");
  t.copyValues(1, 0);
  t.copyValues(2, 1);
  t.setCell(1, 3, "7");  // row 1 gets its own copy
  EXPECT_EQ(t.cell(0, 3), "---");
  EXPECT_EQ(t.cell(1, 3), "7");
  EXPECT_EQ(t.cell(1, 2), "12,5");
  EXPECT_EQ(t.cell(2, 3), "---");
  t.setCell(0, 2, "1");  // rows that shared with row 0 keep their texts
  EXPECT_EQ(t.cell(2, 2), "12,5");
  EXPECT_EQ(t.cell(0, 2), "1");
  t.fillValues(2, "---");
  EXPECT_EQ(t.cell(2, 2), "---");
  EXPECT_EQ(t.cell(1, 2), "12,5");
  EXPECT_EQ(t.cell(3, 2), "");
}

TEST(FrameValueTable, LongTextsAndRowHeadsRoundTrip) {
  LoadedLog log;
  log.FrameValueTable[0].setShape(2, 4);
  log.FrameValueTable[2].setShape(2, 3);
  const std::string longText = "42949672,95";
  const std::string raw(300, 'F');
  log.FrameValueTable[0].setCell(1, 3, longText);
  log.FrameValueTable[0].setCell(1, 2, "1234567");
  log.FrameValueTable[0].setCell(1, 0, raw);
  log.FrameValueTable[0].setCell(1, 1, "12345,6");
  // Columns 0 and 1 are one per row for every group.
  EXPECT_EQ(log.FrameValueTable[2].cell(1, 0), raw);
  EXPECT_EQ(log.FrameValueTable[2].cell(1, 1), "12345,6");
  log.FrameValueTable[2].setCell(1, 0, raw);
  EXPECT_EQ(log.FrameValueTable[0].cell(1, 0), raw);
  EXPECT_EQ(log.FrameValueTable[0].cell(1, 3), longText);
  EXPECT_EQ(log.FrameValueTable[0].cell(1, 2), "1234567");
  log.FrameValueTable[0].setCell(1, 0, "61 01");
  EXPECT_EQ(log.FrameValueTable[2].cell(1, 0), "61 01");
  log.FrameValueTable[0].ensureRows(5);
  EXPECT_EQ(log.FrameValueTable[0].rowCount(), 5);
  EXPECT_EQ(log.FrameValueTable[0].cell(4, 3), "");
  log.FrameValueTable[0].truncateRows(1);
  EXPECT_EQ(log.FrameValueTable[0].rowCount(), 1);
  log.clear();
  EXPECT_EQ(log.rowCount(), 0);
  EXPECT_EQ(log.FrameValueTable[0].columnCount(), 0);
}

TEST(FrameValueTable, StaleRowsCostNoCells) {
  // 50,000 rows of 100 columns where each fresh row is followed by three repeated rows.
  FrameValueTable t;
  t.setShape(50000, 102);
  for (int r = 0; r < 50000; ++r) {
    if (r % 4 == 0) {
      for (int c = 2; c < 102; ++c) t.setCell(r, c, "123,456");
    } else {
      t.copyValues(r, r - 1);
    }
  }
  EXPECT_EQ(t.cell(49999, 101), "123,456");
  // A table that stored every row's cells would need 50,000 * 100 * 8 bytes.
  EXPECT_LT(t.memoryBytes(), 50'000u * 100 * 8 / 2);
}

}  // namespace
}  // namespace korvanta::intake
