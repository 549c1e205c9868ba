#pragma once
// A value cell of the loaded-log tables: 8 bytes that hold a short text, or say where a
// longer one lives, or what the text is made from when it is first read. This header is
// the one place that knows how a cell is laid out: every code that makes a cell or reads
// one as a 64-bit word goes through the makers and readers below. Where the machine's
// byte order lets a word be made in one step (little-endian), the maker does so; the
// tests hold each such way against the byte-by-byte one.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/intake/formulas.h"

namespace korvanta::intake {

// One text of at most 7 bytes inline; longer texts live in the owner's arena. A cell
// may also hold what its text is made from, turned into the text when it is first read
// (and written back in place, so rows that share the cell share the text).
struct Cell {
  static constexpr std::uint8_t kInline = 7;
  // bytes hold a 32-bit offset + 24-bit length into the row heads' raw text, which a
  // CSV import keeps whole: a cell that is a piece of the file's text is not copied.
  static constexpr std::uint8_t kInRawText = 0xFB;
  // bytes: the tenths of a second as a 32-bit integer, then the decimal separator;
  // the text is text::tenthsText's (only for tenths whose text fits inline).
  static constexpr std::uint8_t kFromTenths = 0xFC;
  // bytes: the input of a routine of one value (low byte, high byte, as joined in the
  // byte order), the routine (Formula), the decimal separator; the text is the routine's.
  static constexpr std::uint8_t kFromInput = 0xFD;
  // bytes hold a 32-bit offset + 24-bit length into the owner's store of texts made
  // on reading, whose bytes never move.
  static constexpr std::uint8_t kInStore = 0xFE;
  static constexpr std::uint8_t kInArena = 0xFF;
  // The longest piece a span cell (kInArena, kInStore, kInRawText) can name.
  static constexpr std::uint32_t kMaxSpanSize = 0xFFFFFF;
  char bytes[kInline]{};
  std::uint8_t size = 0;  // 0..7 inline, else one of the kinds above
};
static_assert(sizeof(Cell) == 8 && offsetof(Cell, size) == 7);

// A cell as one 64-bit word, and back. Two cells are the same exactly when their words
// are; the word of an inline text holds its bytes and size, nothing else.
constexpr std::uint64_t cellWord(const Cell& c) { return std::bit_cast<std::uint64_t>(c); }
constexpr Cell cellOfWord(std::uint64_t w) { return std::bit_cast<Cell>(w); }
// The size byte of a cell's word: its inline length or its kind.
inline std::uint8_t kindOfWord(std::uint64_t w) {
  if constexpr (std::endian::native == std::endian::little) return static_cast<std::uint8_t>(w >> 56);
  return cellOfWord(w).size;
}

// --- Inline texts ---

// The cell of a text that fits inline (at most Cell::kInline bytes; longer ones are cut).
constexpr Cell inlineCell(std::string_view text) {
  Cell c;
  for (std::size_t i = 0; i < text.size() && i < Cell::kInline; ++i) c.bytes[i] = text[i];
  c.size = static_cast<std::uint8_t>(text.size() < Cell::kInline ? text.size() : Cell::kInline);
  return c;
}

// The cell of a text of `size` (<= Cell::kInline) characters packed into `chars` in text
// order from its lowest byte (a ShortFormulaValue's form).
inline Cell packedTextCell(std::uint64_t chars, std::uint8_t size) {
  if constexpr (std::endian::native == std::endian::little)
    return cellOfWord(chars | static_cast<std::uint64_t>(size) << 56);
  Cell c;
  for (std::size_t i = 0; i < Cell::kInline; ++i) c.bytes[i] = static_cast<char>(chars >> (8 * i) & 0xFF);
  c.size = size;
  return c;
}

// --- Routine inputs, made into their texts when read ---

// The cell of routine `formula`'s value for `raw` (its input bytes joined, 0..65535)
// with decimal separator `sep`, less the input: or it with the input to get the cell's
// word (inputCellOfBase). The routine must be one formulaFollowsInput accepts.
constexpr std::uint64_t inputCellBase(Formula formula, char sep) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::uint64_t>(static_cast<std::uint8_t>(formula)) << 16 |
           static_cast<std::uint64_t>(static_cast<unsigned char>(sep)) << 24 |
           static_cast<std::uint64_t>(Cell::kFromInput) << 56;
  } else {
    return static_cast<std::uint64_t>(static_cast<std::uint8_t>(formula)) << 40 |
           static_cast<std::uint64_t>(static_cast<unsigned char>(sep)) << 32 | Cell::kFromInput;
  }
}
// The cell of the routine of `base` (inputCellBase) for input `raw` (0..65535).
inline Cell inputCellOfBase(std::uint64_t base, std::uint32_t raw) {
  if constexpr (std::endian::native == std::endian::little) return cellOfWord(base | raw);
  Cell c = cellOfWord(base);
  c.bytes[0] = static_cast<char>(raw & 0xFF);
  c.bytes[1] = static_cast<char>(raw >> 8 & 0xFF);
  return c;
}
inline Cell inputCell(Formula formula, std::uint32_t raw, char sep) {
  return inputCellOfBase(inputCellBase(formula, sep), raw & 0xFFFF);
}
// Whether a cell's word holds a routine's input, and what inputCell put there.
inline bool isInputCell(std::uint64_t word) { return kindOfWord(word) == Cell::kFromInput; }
inline std::uint32_t inputOfCell(std::uint64_t word) {
  const Cell c = cellOfWord(word);
  return static_cast<unsigned char>(c.bytes[0]) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(c.bytes[1])) << 8;
}
inline Formula formulaOfCell(std::uint64_t word) {
  return static_cast<Formula>(static_cast<unsigned char>(cellOfWord(word).bytes[2]));
}
inline char separatorOfCell(std::uint64_t word) { return cellOfWord(word).bytes[3]; }

// --- Spans: texts in an arena, a store or the kept raw text ---

// A cell of `size` bytes at `offset` of a store of kind `kind` (kInArena, kInStore,
// kInRawText); offsets below 2^32, sizes at most Cell::kMaxSpanSize.
inline Cell spanCell(std::uint32_t offset, std::uint32_t size, std::uint8_t kind) {
  Cell c;
  std::memcpy(c.bytes, &offset, 4);
  c.bytes[4] = static_cast<char>(size & 0xFF);
  c.bytes[5] = static_cast<char>((size >> 8) & 0xFF);
  c.bytes[6] = static_cast<char>((size >> 16) & 0xFF);
  c.size = kind;
  return c;
}
// The offset and length a cell of an arena, a store or a raw text holds.
struct CellSpan {
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
};
inline CellSpan cellSpan(const Cell& c) {
  CellSpan s;
  std::memcpy(&s.offset, c.bytes, 4);
  s.size = static_cast<std::uint8_t>(c.bytes[4]) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(c.bytes[5])) << 8) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(c.bytes[6])) << 16);
  return s;
}
// The cell of a piece of the kept raw text (RowHeadTexts::keepRawText).
inline Cell rawTextCell(std::uint32_t offset, std::uint32_t size) {
  return spanCell(offset, size, Cell::kInRawText);
}
inline bool isRawTextCell(std::uint64_t word) { return kindOfWord(word) == Cell::kInRawText; }

// The word of the cell of `piece`, a piece of the kept raw text `offset` bytes from its
// start: the text inline when it fits, else a raw-text span (rawTextCell); false when it
// is neither (a piece longer than a span names, or ending beyond 2^32 bytes), to be kept
// elsewhere. The bytes from `piece` up to `textEnd` may be read: with eight of them
// there, an inline piece is one load with the bytes beyond it cleared. The words are
// made whole, never byte by byte: a cell read back right after its bytes were written
// one by one waits for them.
inline bool rawPieceWord(std::string_view piece, std::size_t offset, const char* textEnd,
                         std::uint64_t& word) {
  const bool spans = piece.size() <= Cell::kMaxSpanSize && offset + piece.size() <= UINT32_MAX;
  if constexpr (std::endian::native == std::endian::little) {
    if (piece.size() <= Cell::kInline && piece.data() + sizeof(std::uint64_t) <= textEnd) {
      std::uint64_t w;
      std::memcpy(&w, piece.data(), sizeof w);
      w &= (std::uint64_t{1} << (8 * piece.size())) - 1;
      word = w | static_cast<std::uint64_t>(piece.size()) << 56;
      return true;
    }
    if (piece.size() > Cell::kInline && spans) {
      // The offset in the low four bytes, the length in the next three.
      word = offset | static_cast<std::uint64_t>(piece.size()) << 32 | std::uint64_t{Cell::kInRawText} << 56;
      return true;
    }
  }
  if (piece.size() <= Cell::kInline) {
    word = cellWord(inlineCell(piece));
    return true;
  }
  if (!spans) return false;
  word = cellWord(rawTextCell(static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(piece.size())));
  return true;
}

}  // namespace korvanta::intake
