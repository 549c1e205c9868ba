#include "core/intake/log_tables.h"

#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/text/numbers.h"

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

// A row's separator is decided from the whole row as it is written, whatever a view
// later reads of it: a tab, else a semicolon, else a comma, else the blank between bytes.
TEST(RowHeadTexts, ARowsSeparatorIsDecidedFromTheWholeRow) {
  LoadedLog log;
  log.FrameValueTable[0].setShape(5, 3);
  const struct {
    std::string raw;
    char separator;
  } rows[] = {
      {"61 01 0a 1b", ' '},
      {"a;b;c;" + std::string(300, 'x') + "\tz", '\t'},
      {"0:00:02,5 " + std::string(300, 'x') + ";1", ';'},
      {"\xCE\xE1\xF9\xE5\xE5 \xE2\xF0\xE5\xEC\xFF: 0:00:02,5", ','},
      {"", ' '},
  };
  for (int r = 0; r < 5; ++r) log.FrameValueTable[0].setCell(r, 0, rows[r].raw);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(log.FrameValueTable[0].rawSeparator(r), rows[r].separator) << r;
  log.FrameValueTable[0].setCell(1, 0, "61 02");  // a rewritten row is decided again
  EXPECT_EQ(log.FrameValueTable[0].rawSeparator(1), ' ');
  EXPECT_EQ(log.FrameValueTable[0].rawSeparator(5), ' ');  // outside the table
  log.clear();
  log.rowHeads.keepRawText(LargeText("1\t2;3\n"), ';');  // a CSV file's rows: its own
  log.FrameValueTable[0].setShape(1, 3);
  log.rowHeads.setRawAt(0, 0, 5);
  EXPECT_EQ(log.FrameValueTable[0].rawSeparator(0), ';');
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
  // Whole: a writer of the whole row (no copy of the row it shares) writes the text into
  // every value column; Place: a one-character text by the column's place in the row.
  struct Write {
    enum Kind { Set, Fill, Copy, Writer, Put, Whole, Place } kind;
    int row, column;
    std::string text;
  };
  const std::string longText = "4294967,295";
  const std::vector<Write> firstWrites = {
      {Write::Fill, 0, 0, "---"},   {Write::Set, 0, 3, "1"},         {Write::Writer, 1, 4, "0"},
      {Write::Put, 1, 2, "12,5"},   {Write::Put, 1, 5, "---"},       {Write::Copy, 2, 1, ""},
      {Write::Set, 2, 6, "123456"}, {Write::Writer, 3, 3, ""},       {Write::Fill, 4, 0, "1"},
      {Write::Put, 5, 3, "1"},      {Write::Writer, 5, 6, longText}, {Write::Copy, 6, 5, ""},
      {Write::Copy, 7, 6, ""},      {Write::Whole, 7, 0, "0"},       {Write::Place, 7, 5, "1"},
      {Write::Place, 7, 6, "1"},    {Write::Copy, 3, 2, ""},         {Write::Whole, 3, 0, "1"},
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
    writes.push_back({Write::Place, 7, 3, "0"});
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
            const Cell c = t->writeRow(0).set(2, w.text);  // a cell stored by row 0
            t->writeRow(w.row).put(w.column, c);
            break;
          }
          case Write::Whole: {
            auto row = t->writeWholeRow(w.row);
            for (int c = 2; c < 8; ++c) row.set(c, w.text);
            break;
          }
          case Write::Place: {
            const std::int32_t slot = t->columnSlot(w.column);
            ASSERT_EQ(slot < 0, t->isOneByteColumn(w.column));
            if (slot < 0)
              t->writeRow(w.row).putCodeAt(slot, static_cast<unsigned char>(w.text[0]));
            else
              t->writeRow(w.row).putAt(slot, inlineCell(w.text));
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

TEST(FrameValueTable, CellsOfInputsBecomeTextsThatStayWhereTheyAre) {
  // Cells that keep a routine's input read as the routine's text; rows that share the
  // cell share the text; texts longer than a cell made by later reads never move the
  // bytes of views handed out before (thousands of them, more than one chunk).
  std::vector<std::pair<Formula, std::uint32_t>> longInputs;
  for (int i = 0; i < kFormulaCount && longInputs.size() < 4000; ++i) {
    const auto f = static_cast<Formula>(i);
    if (!formulaFollowsInput(f)) continue;
    for (std::uint32_t raw = 0; raw < 65536 && longInputs.size() < 4000; raw += 7)
      if (formulaValue(f, raw, ',').text.size() > Cell::kInline) longInputs.emplace_back(f, raw);
  }
  ASSERT_EQ(longInputs.size(), 4000u);
  const int rows = static_cast<int>(longInputs.size()) + 1;
  FrameValueTable t;
  t.setShape(rows, 4);
  for (int r = 0; r + 1 < rows; ++r) {
    auto w = t.writeRow(r);
    w.put(2, inputCell(longInputs[static_cast<std::size_t>(r)].first,
                       longInputs[static_cast<std::size_t>(r)].second, ','));
    w.put(3, inputCell(Formula::PidU8Scale01, static_cast<std::uint32_t>(r % 256), '.'));
  }
  t.copyValues(rows - 1, 0);
  const std::size_t bytesBefore = t.memoryBytes();
  const std::string_view first = t.cell(0, 2);
  const std::string firstText(first);
  EXPECT_EQ(first, formulaValue(longInputs[0].first, longInputs[0].second, ',').text.view());
  EXPECT_EQ(t.cell(rows - 1, 2).data(), first.data());
  // The same input read next in another row takes the text made for it.
  t.writeRow(1).put(2, inputCell(longInputs[0].first, longInputs[0].second, ','));
  EXPECT_EQ(t.cell(1, 2).data(), first.data());
  t.writeRow(1).put(2, inputCell(longInputs[1].first, longInputs[1].second, ','));
  std::vector<std::string_view> views;
  for (int r = 0; r + 1 < rows; ++r) {
    const auto& [f, raw] = longInputs[static_cast<std::size_t>(r)];
    ASSERT_EQ(t.cell(r, 2), formulaValue(f, raw, ',').text.view()) << formulaName(f) << " " << raw;
    ASSERT_EQ(t.cell(r, 3),
              formulaValue(Formula::PidU8Scale01, static_cast<std::uint32_t>(r % 256), '.').text.view());
    views.push_back(t.cell(r, 2));
  }
  EXPECT_EQ(first, firstText);
  for (int r = 0; r + 1 < rows; ++r) ASSERT_EQ(views[static_cast<std::size_t>(r)], t.cell(r, 2));
  EXPECT_GT(t.memoryBytes(), bytesBefore);
  t.clear();
  EXPECT_EQ(t.cell(0, 2), "");
}

TEST(RowHeadTexts, TimesFromTenthsReadAsTheirTexts) {
  // Both sides of every limit where a time text stops fitting a cell.
  const text::DecimalUnits cases[] = {
      0,       1,      -1,      9,        -9,     99999,   -99999,   100000,
      -100000, 999999, 1000000, -1000000, 123456, 4000000, -4000000, 1'000'000'000'000'000'000};
  LoadedLog log;
  log.FrameValueTable[0].setShape(static_cast<int>(std::size(cases)), 3);
  log.FrameValueTable[1].setShape(static_cast<int>(std::size(cases)), 3);
  for (const char sep : {',', '.', '5'}) {
    for (std::size_t i = 0; i < std::size(cases); ++i)
      log.FrameValueTable[0].setTimeTenths(static_cast<int>(i), cases[i], sep);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const std::string expected = text::tenthsText(cases[i], sep);
      EXPECT_EQ(log.FrameValueTable[1].cell(static_cast<int>(i), 1), expected);
      EXPECT_EQ(log.FrameValueTable[0].cell(static_cast<int>(i), 1), expected);
    }
  }
  EXPECT_THROW(log.FrameValueTable[0].setTimeTenths(static_cast<int>(std::size(cases)), 1, ','),
               std::out_of_range);
}

// Short rows keep only their written cells: the rest read empty, any later write gives
// the row all its cells (the written ones kept), and rows alike still share.
TEST(FrameValueTable, ShortRowsKeepOnlyTheirCells) {
  FrameValueTable t;
  t.setShape(3, 1002);
  t.setShortRows();
  auto w = t.writeShortRow(0, 1);
  w.putAt(0, inlineCell("7"));
  t.writeShortRow(1, 2).putAt(1, inlineCell("8"));
  EXPECT_EQ(t.rowCellCount(0), 1);
  EXPECT_EQ(t.cell(0, 2), "7");
  EXPECT_EQ(t.cell(0, 3), "");
  EXPECT_EQ(t.cell(0, 1001), "");
  EXPECT_EQ(t.cell(1, 2), "");
  EXPECT_EQ(t.cell(1, 3), "8");
  EXPECT_EQ(t.rowCellCount(1), 2);

  t.setCell(0, 1001, "a longer text");
  EXPECT_EQ(t.rowCellCount(0), 1000);
  EXPECT_EQ(t.cell(0, 2), "7");
  EXPECT_EQ(t.cell(0, 3), "");
  EXPECT_EQ(t.cell(0, 1001), "a longer text");
  t.copyValues(2, 1);
  EXPECT_EQ(t.cell(2, 3), "8");
  t.fillValues(1, "---");
  EXPECT_EQ(t.cell(1, 1001), "---");
  EXPECT_EQ(t.cell(2, 3), "8");
  EXPECT_EQ(t.cell(2, 4), "");
}

// A reader of stored values gets what the table shows: past a short row's last field,
// and in a row no field was written to, the empty text, never a cell of another row.
TEST(FrameValueTable, StoredValuesOfShortRowsAreTheirCells) {
  struct Row {
    int width;  // -1: the row is never written
    std::vector<std::string> texts;
  };
  const std::vector<Row> rows{{2, {"1", "100"}},      {1, {"2"}}, {2, {"3", "300"}}, {-1, {}}, {0, {}},
                              {3, {"5", "500", "x"}}, {-1, {}}};
  FrameValueTable t;
  t.setShape(static_cast<int>(rows.size()), 5);
  t.setShortRows();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].width < 0) continue;
    auto w = t.writeShortRow(static_cast<int>(r), rows[r].width);
    for (std::size_t k = 0; k < rows[r].texts.size(); ++k)
      w.putAt(static_cast<std::int32_t>(k), t.keepText(rows[r].texts[k]));
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (int c = 2; c < 5; ++c) {
      SCOPED_TRACE("row " + std::to_string(r) + ", column " + std::to_string(c));
      const auto k = static_cast<std::size_t>(c - 2);
      const std::string shown = k < rows[r].texts.size() ? rows[r].texts[k] : std::string();
      EXPECT_EQ(t.cell(static_cast<int>(r), c), shown);
      const FrameValueTable::StoredValue v = t.storedValue(static_cast<int>(r), c);
      EXPECT_EQ(v.inputWord, 0u);
      EXPECT_EQ(v.code, -1);
      EXPECT_EQ(v.text, shown);
    }
  }
}

}  // namespace
}  // namespace korvanta::intake
