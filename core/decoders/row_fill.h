#pragma once
// The cells a decoder puts into a row of a group's table without making their texts
// first: the two bit texts, a routine's short result packed in a cell, a cell that
// keeps a routine's input until it is read, a text that fits a cell. The decoding loop
// writes cells only through these, and the tests hold each against the plain text the
// routine gives.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/intake/formulas.h"
#include "core/intake/log_tables.h"

namespace korvanta::decoders::row_fill {

using Cell = intake::detail::Cell;

// The cells of the bit texts "0" and "1".
inline constexpr Cell kBitCells[2] = {intake::detail::inlineCell("0"), intake::detail::inlineCell("1")};

// Per byte value: the texts of its eight bits ('0' or '1'), bit k in byte k.
inline constexpr std::array<std::uint64_t, 256> kBitChars = [] {
  std::array<std::uint64_t, 256> t{};
  for (unsigned v = 0; v < 256; ++v)
    for (unsigned k = 0; k < 8; ++k) t[v] |= static_cast<std::uint64_t>('0' + ((v >> k) & 1)) << (8 * k);
  return t;
}();

// A packed result of at most 7 characters as a cell: the characters in its low bytes,
// the size in the top one.
inline Cell shortValueCell(const intake::ShortFormulaValue& v) {
  static_assert(sizeof(Cell) == 8 && offsetof(Cell, size) == 7);
  return intake::detail::cellOfWord(v.chars | static_cast<std::uint64_t>(v.size) << 56);
}

// A text of at most Cell::kInline bytes as a cell; false for a longer one.
inline bool textCell(std::string_view text, Cell& cell) {
  if (text.size() > Cell::kInline) return false;
  cell = intake::detail::inlineCell(text);
  return true;
}

// The cell of routine `formula`'s value for `raw` (its input bytes joined, 0..65535),
// made into its text when first read: inputCell(inputCellBase(formula, sep), raw). Only
// for a routine intake::formulaFollowsInput accepts.
inline std::uint64_t inputCellBase(intake::Formula formula, char sep) {
  return intake::detail::inputCellBase(formula, sep);
}
inline Cell inputCell(std::uint64_t base, std::uint32_t raw) {
  return intake::detail::cellOfWord(base | raw);
}

}  // namespace korvanta::decoders::row_fill
