#include "core/intake/log_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(FrameValueTable, OneByteColumnsReadAsFullCells) {
  // The same writes into a table with one-byte columns and into a plain one: every cell
  // reads the same, also after a text that needs a full cell turns the table back.
  struct Write {
    enum Kind { Set, Fill, Copy, Writer, Put } kind;
    int row, column;
    std::string text;
  };
  const std::string longText = "4294967,295";
  const std::vector<Write> firstWrites = {
      {Write::Fill, 0, 0, "---"},   {Write::Set, 0, 3, "1"},         {Write::Writer, 1, 4, "0"},
      {Write::Put, 1, 2, "12,5"},   {Write::Put, 1, 5, "---"},       {Write::Copy, 2, 1, ""},
      {Write::Set, 2, 6, "123456"}, {Write::Writer, 3, 3, ""},       {Write::Fill, 4, 0, "1"},
      {Write::Put, 5, 3, "1"},      {Write::Writer, 5, 6, longText}, {Write::Copy, 6, 5, ""},
  };
  // What turns the table back: a longer text or a one-character text of a byte below 2.
  const std::vector<Write> widening = {{Write::Set, 6, 3, "12"},
                                       {Write::Writer, 6, 4, std::string(1, '\x01')},
                                       {Write::Put, 6, 5, "yes"},
                                       {Write::Fill, 6, 0, "-"},
                                       {Write::Fill, 6, 0, "--"}};
  for (const Write& last : widening) {
    FrameValueTable narrow, plain;
    narrow.setShape(8, 8);
    plain.setShape(8, 8);
    narrow.setOneByteColumns({3, 4, 5, 7});
    std::vector<Write> writes = firstWrites;
    writes.push_back(last);
    writes.push_back({Write::Copy, 7, 6, ""});
    writes.push_back({Write::Put, 7, 4, "1"});
    for (FrameValueTable* t : {&narrow, &plain}) {
      for (const Write& w : writes) {
        switch (w.kind) {
          case Write::Set:
            t->setCell(w.row, w.column, w.text);
            break;
          case Write::Fill:
            t->fillValues(w.row, w.text);
            break;
          case Write::Copy:
            t->copyValues(w.row, w.column);
            break;
          case Write::Writer:
            t->writeRow(w.row).set(w.column, w.text);
            break;
          case Write::Put: {
            const detail::Cell c = t->writeRow(0).set(2, w.text);  // a cell stored by row 0
            t->writeRow(w.row).put(w.column, c);
            break;
          }
        }
      }
    }
    for (int r = 0; r < 8; ++r)
      for (int c = 2; c < 8; ++c)
        ASSERT_EQ(narrow.cell(r, c), plain.cell(r, c))
            << "row " << r << " column " << c << " after " << last.text;
  }
  // Without any other text the two-state columns cost a byte per row.
  FrameValueTable narrow, plain;
  narrow.setShape(4096, 66);
  plain.setShape(4096, 66);
  std::vector<int> flags;
  for (int c = 16; c < 66; ++c) flags.push_back(c);
  narrow.setOneByteColumns(flags);
  for (FrameValueTable* t : {&narrow, &plain}) {
    for (int r = 0; r < 4096; ++r) {
      auto w = t->writeRow(r);
      for (int c = 2; c < 66; ++c) w.set(c, c < 16 ? std::string_view("12,5") : (r + c) % 3 ? "1" : "0");
    }
  }
  for (int r = 0; r < 4096; r += 97)
    for (int c = 2; c < 66; ++c) ASSERT_EQ(narrow.cell(r, c), plain.cell(r, c));
  EXPECT_LT(narrow.memoryBytes() * 2, plain.memoryBytes());
}

}  // namespace
}  // namespace korvanta::intake
