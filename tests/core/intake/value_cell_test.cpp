// The cell vocabulary: each maker that builds a word in one step held against the plain
// byte-by-byte cell, at the bounds of what an inline text and a span can hold.
#include "core/intake/value_cell.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace korvanta::intake {
namespace {

// What rawPieceWord must give: the plain makers' cells.
bool PlainPieceWord(std::string_view piece, std::size_t offset, std::uint64_t& word) {
  if (piece.size() <= Cell::kInline) {
    word = cellWord(inlineCell(piece));
    return true;
  }
  if (piece.size() > Cell::kMaxSpanSize || offset + piece.size() > UINT32_MAX) return false;
  word = cellWord(rawTextCell(static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(piece.size())));
  return true;
}

TEST(ValueCell, RawPiecesAsThePlainCellsAtEverySizeAndEveryRoomAfterThem) {
  // Every piece of sizes 0..12 at every place of a text, the text's end anywhere after
  // the piece (so that fewer than eight bytes may follow it).
  std::mt19937 rng(7);
  std::string text(40, '\0');
  for (char& c : text) c = static_cast<char>(rng());
  for (std::size_t at = 0; at < 24; ++at)
    for (std::size_t size = 0; size <= 12; ++size)
      for (std::size_t end = at + size; end <= text.size(); ++end) {
        const std::string_view piece(text.data() + at, size);
        std::uint64_t quick = 0, plain = 0;
        const bool made = rawPieceWord(piece, at, text.data() + end, quick);
        ASSERT_EQ(made, PlainPieceWord(piece, at, plain)) << at << " " << size << " " << end;
        ASSERT_EQ(quick, plain) << at << " " << size << " " << end;
        if (size <= Cell::kInline) {
          ASSERT_EQ(std::string_view(cellOfWord(quick).bytes, size), piece);
        }
      }
}

TEST(ValueCell, RawPieceSpansEndAtTheirBounds) {
  // The longest span, one byte more; a piece ending at the last offset a span names, one
  // byte beyond it.
  const std::string big(Cell::kMaxSpanSize + 1, 'x');
  struct Case {
    std::size_t size, offset;
    bool spans;
  };
  const Case cases[] = {
      {Cell::kMaxSpanSize, 0, true},
      {Cell::kMaxSpanSize + 1, 0, false},
      {8, UINT32_MAX - 8, true},
      {8, UINT32_MAX - 7, false},
      {Cell::kMaxSpanSize, UINT32_MAX - Cell::kMaxSpanSize, true},
      {Cell::kInline, UINT32_MAX, true},  // inline: the offset plays no part
  };
  for (const Case& c : cases) {
    const std::string_view piece(big.data(), c.size);
    std::uint64_t quick = 0, plain = 0;
    ASSERT_EQ(rawPieceWord(piece, c.offset, big.data() + big.size(), quick), c.spans)
        << c.size << " " << c.offset;
    ASSERT_EQ(PlainPieceWord(piece, c.offset, plain), c.spans);
    if (!c.spans) continue;
    ASSERT_EQ(quick, plain);
    if (c.size > Cell::kInline) {
      ASSERT_TRUE(isRawTextCell(quick));
      const CellSpan s = cellSpan(cellOfWord(quick));
      ASSERT_EQ(s.offset, c.offset);
      ASSERT_EQ(s.size, c.size);
    }
  }
}

TEST(ValueCell, PackedTextsAndKindsAsThePlainCells) {
  const std::string chars = "1234567";
  for (std::size_t size = 0; size <= Cell::kInline; ++size) {
    std::uint64_t packed = 0;
    for (std::size_t i = 0; i < size; ++i) packed |= static_cast<std::uint64_t>(chars[i]) << (8 * i);
    const Cell c = packedTextCell(packed, static_cast<std::uint8_t>(size));
    ASSERT_EQ(cellWord(c), cellWord(inlineCell(std::string_view(chars).substr(0, size))));
    ASSERT_EQ(kindOfWord(cellWord(c)), size);
  }
  for (std::uint8_t kind :
       {Cell::kInRawText, Cell::kFromTenths, Cell::kFromInput, Cell::kInStore, Cell::kInArena})
    ASSERT_EQ(kindOfWord(cellWord(spanCell(0x01020304, 0x0A0B0C, kind))), kind);
}

TEST(ValueCell, InputCellsGiveBackWhatTheyWereMadeOf) {
  for (int f = 0; f < kFormulaCount; ++f)
    for (char sep : {',', '.'})
      for (std::uint32_t raw : {0u, 1u, 0xFFu, 0x100u, 0x1234u, 0xFFFFu}) {
        const auto formula = static_cast<Formula>(f);
        const std::uint64_t word = cellWord(inputCell(formula, raw, sep));
        ASSERT_EQ(word, cellWord(inputCellOfBase(inputCellBase(formula, sep), raw)));
        ASSERT_TRUE(isInputCell(word));
        ASSERT_FALSE(isRawTextCell(word));
        ASSERT_EQ(inputOfCell(word), raw);
        ASSERT_EQ(formulaOfCell(word), formula);
        ASSERT_EQ(separatorOfCell(word), sep);
        // The plain layout: input low byte, high byte, routine, separator, kind.
        const Cell c = cellOfWord(word);
        ASSERT_EQ(static_cast<unsigned char>(c.bytes[0]), raw & 0xFF);
        ASSERT_EQ(static_cast<unsigned char>(c.bytes[1]), raw >> 8);
        ASSERT_EQ(static_cast<unsigned char>(c.bytes[2]), f);
        ASSERT_EQ(c.bytes[3], sep);
        ASSERT_EQ(c.size, Cell::kFromInput);
      }
  ASSERT_FALSE(isInputCell(cellWord(inlineCell("12"))));
}

}  // namespace
}  // namespace korvanta::intake
