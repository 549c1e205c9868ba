// The cells the decoding loop writes without making texts, read back through a table,
// against the texts the routines give the plain way: every routine, every input of one
// byte and a spread of inputs of two bytes, with both decimal separators.
#include "core/decoders/row_fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace korvanta::decoders {
namespace {

// The text a table shows for `cell` written into column 2.
std::string Shown(row_fill::Cell cell) {
  intake::FrameValueTable t;
  t.setShape(1, 3);
  t.writeRow(0).put(2, cell);
  return std::string(t.cell(0, 2));
}

TEST(RowFill, CellsReadAsThePlainTexts) {
  for (char sep : {',', '.'}) {
    for (int id = 0; id < intake::kFormulaCount; ++id) {
      const auto f = static_cast<intake::Formula>(id);
      const intake::QuickFormula quick = intake::quickFormula(f);
      for (std::uint32_t raw = 0; raw < 65536; raw += raw < 256 ? 1 : 251) {
        SCOPED_TRACE(testing::Message() << "routine " << id << " input " << raw << " separator " << sep);
        const std::string plain(intake::formulaValue(f, raw, sep).text.view());
        if (intake::formulaFollowsInput(f)) {
          ASSERT_EQ(Shown(intake::inputCellOfBase(intake::inputCellBase(f, sep), raw)), plain);
        }
        intake::ShortFormulaValue v;
        if (intake::quickValue(quick, raw, sep, v)) {
          ASSERT_EQ(Shown(row_fill::shortValueCell(v)), plain);
        }
        row_fill::Cell cell;
        if (row_fill::textCell(plain, cell)) {
          ASSERT_EQ(Shown(cell), plain);
        }
      }
    }
  }
}

TEST(RowFill, BitTexts) {
  EXPECT_EQ(Shown(row_fill::kBitCells[0]), "0");
  EXPECT_EQ(Shown(row_fill::kBitCells[1]), "1");
  for (unsigned v = 0; v < 256; ++v)
    for (unsigned k = 0; k < 8; ++k)
      ASSERT_EQ(static_cast<char>(row_fill::kBitChars[v] >> (8 * k)), '0' + static_cast<char>((v >> k) & 1));
}

// The first routine with `pick`'s property.
template <typename Pick>
intake::Formula FirstFormula(Pick pick) {
  for (int id = 0; id < intake::kFormulaCount; ++id)
    if (pick(static_cast<intake::Formula>(id))) return static_cast<intake::Formula>(id);
  ADD_FAILURE() << "no such routine";
  return {};
}

// The plain way for the fields GroupFill leaves over: the routine's text of the window.
struct PlainFields {
  const std::vector<row_fill::Field>& fields;
  const char* lineStart;
  const char* lineEnd;
  char sep;
  std::vector<int> numbersFor;  // columns handed over for the extremes
  bool general(intake::FrameValueTable::RowWriter& row, std::size_t i) {
    const row_fill::Field& f = fields[i];
    const char* w = lineStart + f.charOffset;
    const std::string_view window(w, std::min<std::size_t>(11, static_cast<std::size_t>(lineEnd - w)));
    row.set(f.column, intake::applyFormula(f.formula, window, f.littleEndian, sep));
    return true;
  }
  void number(int column, const intake::FormulaValue&) { numbersFor.push_back(column); }
};

// A group of every kind the fast fill tells apart (bits side by side and apart, inputs of
// one byte and of two in both orders, a two-state routine, a four-byte scale, a routine
// of its own way) over rows of random bytes, some no hex pairs: every cell reads as the
// plain text of its field, and each input's range is the least and greatest input of the
// rows whose bytes were hex pairs.
TEST(RowFill, GroupFillWritesThePlainTexts) {
  using intake::Formula;
  const Formula oneByteInput = FirstFormula(
      [](Formula f) { return intake::formulaFollowsInput(f) && intake::formulaInputBytes(f) == 1; });
  const Formula twoByteInput = FirstFormula(
      [](Formula f) { return intake::formulaFollowsInput(f) && intake::formulaInputBytes(f) == 2; });
  const Formula twoState = FirstFormula(
      [](Formula f) { return intake::isTwoStateFormula(f) && intake::formulaInputBytes(f) == 1; });
  const Formula wide =
      FirstFormula([](Formula f) { return intake::formulaFamily(f) == intake::FormulaFamily::Scale32; });
  const Formula ownWay = FirstFormula([](Formula f) {
    return !intake::formulaFollowsInput(f) && !intake::isTwoStateFormula(f) &&
           intake::formulaInputBytes(f) == 2 && intake::formulaFamily(f) != intake::FormulaFamily::Scale32;
  });
  constexpr int kBytes = 16;
  std::vector<row_fill::Field> fields;
  auto add = [&](int byte, Formula f, bool littleEndian) {
    row_fill::Field field;
    field.column = static_cast<std::uint16_t>(2 + fields.size());
    field.charOffset = 3 * byte;
    field.formula = f;
    field.littleEndian = littleEndian;
    field.inputBytes = static_cast<std::uint8_t>(intake::formulaInputBytes(f));
    field.quick = intake::quickFormula(f);
    fields.push_back(field);
  };
  // Flag bytes 0 and 1: bits 0..5 of byte 0 side by side, then bits 7 and 2 of byte 1.
  const std::vector<std::pair<int, int>> bitFields = {{0, 0}, {0, 1}, {0, 2}, {0, 3},
                                                      {0, 4}, {0, 5}, {1, 7}, {1, 2}};
  for (const auto& [slot, bit] : bitFields) {
    add(slot, oneByteInput, false);
    fields.back().isBit = true;
    fields.back().bitSlot = static_cast<std::uint16_t>(slot);
    fields.back().bit = static_cast<std::uint8_t>(bit);
  }
  add(2, oneByteInput, false);
  add(3, twoByteInput, false);
  add(5, twoByteInput, true);
  add(7, twoState, false);
  add(8, wide, false);
  add(12, ownWay, true);
  add(14, oneByteInput, false);
  const int columns = 2 + static_cast<int>(fields.size());
  std::vector<int> oneByteColumns;
  std::vector<bool> twoStateColumns(static_cast<std::size_t>(columns), false);
  std::vector<double> least(static_cast<std::size_t>(columns), 1e7),
      greatest(static_cast<std::size_t>(columns), -1e7);
  for (const row_fill::Field& f : fields) {
    if (!f.isBit && f.formula != twoState) continue;
    oneByteColumns.push_back(f.column);
    if (f.isBit) continue;
    twoStateColumns[f.column] = true;
    least[f.column] = 0;
    greatest[f.column] = 1;
  }
  for (const char sep : {',', '.'}) {
    SCOPED_TRACE(testing::Message() << "separator " << sep);
    constexpr int kRows = 300;
    intake::FrameValueTable table;
    table.setShape(kRows, columns);
    table.setOneByteColumns(oneByteColumns);
    row_fill::GroupFill fill;
    fill.prepare(fields, columns, twoStateColumns, sep, true);
    ASSERT_TRUE(fill.distinctColumns());
    ASSERT_TRUE(fill.writesWholeRow());
    std::vector<row_fill::InputRange> expected(fields.size());
    std::mt19937 random(7);
    for (int r = 0; r < kRows; ++r) {
      std::vector<int> bytes(kBytes);
      std::string line;
      for (int b = 0; b < kBytes; ++b) {
        bytes[b] = static_cast<int>(random() % 256);
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X ", bytes[b]);
        // Now and then a byte past the flag bytes that is no hex pair.
        if (b >= 2 && random() % 23 == 0) {
          pair[1] = 'G';
          bytes[b] = -1;
        }
        line += std::string(pair, 3);
      }
      const std::int16_t bits[2] = {static_cast<std::int16_t>(bytes[0]), static_cast<std::int16_t>(bytes[1])};
      PlainFields plain{fields, line.data(), line.data() + line.size(), sep, {}};
      if (!fill.placedFor(table)) fill.place(fields, 2, table, least, greatest, sep, false);
      {
        auto row = table.writeWholeRow(r);
        ASSERT_TRUE(fill.fill(row, bits, line.data(), line.data() + line.size(), sep, plain));
      }
      for (std::size_t i = 0; i < fields.size(); ++i) {
        const row_fill::Field& f = fields[i];
        SCOPED_TRACE(testing::Message() << "row " << r << " field " << i << " line " << line);
        std::string want;
        if (f.isBit) {
          want = std::string(1, static_cast<char>('0' + ((bits[f.bitSlot] >> f.bit) & 1)));
        } else {
          const char* w = line.data() + f.charOffset;
          const std::string_view window(w, std::min<std::size_t>(11, line.data() + line.size() - w));
          want = std::string(intake::applyFormula(f.formula, window, f.littleEndian, sep).view());
        }
        ASSERT_EQ(table.cell(r, f.column), want);
        const int b0 = f.charOffset / 3;
        if (fill.inputCells(i).base == 0 || bytes[b0] < 0 || (f.inputBytes == 2 && bytes[b0 + 1] < 0))
          continue;
        std::uint32_t raw = static_cast<std::uint32_t>(bytes[b0]);
        if (f.inputBytes == 2)
          raw = f.littleEndian ? static_cast<std::uint32_t>(bytes[b0 + 1]) << 8 | raw
                               : raw << 8 | static_cast<std::uint32_t>(bytes[b0 + 1]);
        const int x = f.quick.signBits == 8    ? static_cast<std::int8_t>(raw)
                      : f.quick.signBits == 16 ? static_cast<std::int16_t>(raw)
                                               : static_cast<int>(raw);
        expected[i].widen(x);
      }
    }
    fill.foldKeyRanges(false);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "field " << i);
      if (fill.inputCells(i).base == 0) continue;
      EXPECT_EQ(fill.inputRange(i).least, expected[i].least);
      EXPECT_EQ(fill.inputRange(i).greatest, expected[i].greatest);
    }
  }
}

}  // namespace
}  // namespace korvanta::decoders
