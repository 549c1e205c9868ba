#pragma once
// The cells a decoder puts into a row of a group's table without making their texts
// first: the two bit texts, a routine's short result packed in a cell, a cell that
// keeps a routine's input until it is read, a text that fits a cell. The decoding loop
// writes cells only through these, and the tests hold each against the plain text the
// routine gives.
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/intake/formulas.h"
#include "core/intake/log_tables.h"
#include "core/text/vector_routines.h"

namespace korvanta::decoders::row_fill {

using Cell = intake::Cell;

// The cells of the bit texts "0" and "1".
inline constexpr Cell kBitCells[2] = {intake::inlineCell("0"), intake::inlineCell("1")};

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
  return intake::packedTextCell(v.chars, v.size);
}

// A text of at most Cell::kInline bytes as a cell; false for a longer one.
inline bool textCell(std::string_view text, Cell& cell) {
  if (text.size() > Cell::kInline) return false;
  cell = intake::inlineCell(text);
  return true;
}

// Value of a byte text of two hex digits, by the two characters as they lie in memory
// (the first in the low byte); -1 when either is no hex digit.
extern const std::array<std::int16_t, 65536> kHexByte;

inline int hexByte(const char* p) {
  std::uint16_t pair;
  std::memcpy(&pair, p, 2);
  return kHexByte[pair];
}

// A field of a group as the decoding loop reads it: profile codes read once, routine
// resolved.
struct Field {
  std::uint16_t column = 2;
  std::int32_t charOffset = 0;  // 3 * byte offset + 6: added to the header position
  std::uint8_t bit = 0;         // bit number 0..7 of a bit field
  bool isBit = false;
  bool littleEndian = false;
  intake::Formula formula{};
  std::uint16_t bitSlot = 0;    // index of the field's byte in the group's flag bytes
  std::int16_t cache = -1;      // one-byte routine: index of its result cache
  std::uint8_t inputBytes = 0;  // formulaInputBytes: 1 or 2 for a routine of one value
  intake::QuickFormula quick;   // the routine's quick way, for two-byte inputs
};

// Per field of a routine that follows its input (intake::formulaFollowsInput): the
// cell without its input, and how the routine reads the input's sign.
struct InputCells {
  std::uint64_t base = 0;  // 0: the field's cells hold texts
  std::uint32_t signBit = 0;
};

// The least and greatest input (signed as the routine reads it) of the rows kept.
struct InputRange {
  std::int32_t least = INT32_MAX;
  std::int32_t greatest = INT32_MIN;
  void widen(std::int32_t x) {
    least = x < least ? x : least;
    greatest = x > greatest ? x : greatest;
  }
};

// The fast fill of one group's rows, for a line that holds every field's bytes and a
// group whose fields name distinct columns, so that the order of the writes does not
// matter: the bit fields, then the fields whose cells keep their input, then the rest,
// each through the cells' places in the row found once per table layout. It keeps the
// least and greatest input of every field whose cells keep their input.
class GroupFill {
 public:
  // Which fields' cells keep their input: those of a routine that follows it, unless
  // the separator could be read as part of a number (`plainNumbers` false) or the
  // column is a two-state column (one byte per row, never a cell of an input).
  void prepare(const std::vector<Field>& fields, int columns, const std::vector<bool>& twoStateColumns,
               char sep, bool plainNumbers);

  // Every field writes a column of its own: fill() may be used.
  bool distinctColumns() const { return distinctColumns_; }
  // The fields write every value column of a row: its cells need not be copied first.
  bool writesWholeRow() const { return wholeRow_; }

  const InputCells& inputCells(std::size_t field) const { return inputCells_[field]; }
  // The range of a field's inputs the row fill found outside fill() (foldKeyRanges
  // first adds those of fill()).
  InputRange& inputRange(std::size_t field) { return ranges_[field]; }

  // The places of the cells fill() writes are those of the table's present layout.
  bool placedFor(const intake::FrameValueTable& table) const { return layout_ == table.layoutChanges(); }
  // Finds the places of the cells fill() writes in the table's rows. `least` and
  // `greatest` are the columns' extremes (a two-state column preset to 0 and 1 takes
  // the codes of its texts); `kept` as for foldKeyRanges.
  void place(const std::vector<Field>& fields, std::size_t flagBytes, const intake::FrameValueTable& table,
             const std::vector<double>& least, const std::vector<double>& greatest, char sep, bool kept);

  // The cells of the row `row` writes, from the line whose header position less one is
  // at `lineStart`; `bits` are the group's flag bytes (none bad). A field whose bytes are
  // no hex pairs, or whose routine has no way here, goes to
  // `other.general(row, field)` (false: the row is to be held); a four-byte scale's value
  // is handed to `other.number(column, value)` for the extremes. False when the row is
  // to be held.
  template <typename Other>
  bool fill(intake::FrameValueTable::RowWriter& row, const std::int16_t* bits, const char* lineStart,
            const char* lineEnd, char sep, Other& other);

  // The inputs' ranges fill() found into the fields' ranges; with `kept` the same for
  // the ranges kept by keepRanges.
  void foldKeyRanges(bool kept);
  // Keeps the ranges before a row that may be held; restoreRanges takes them back.
  void keepRanges();
  void restoreRanges();

 private:
  // The steps of fill(), in order: the bit fields, the fields whose cells keep their
  // input, the two-state bytes, the four-byte scales. Each step but the first is false
  // when the row is to be held.
  [[gnu::always_inline]] void fillBits(intake::FrameValueTable::RowWriter& row, const std::int16_t* bits);
  template <typename Other>
  [[gnu::always_inline]] bool fillInputs(intake::FrameValueTable::RowWriter& row, const char* lineStart,
                                         Other& other);
  template <typename Other>
  [[gnu::always_inline]] bool fillFlags(intake::FrameValueTable::RowWriter& row, const char* lineStart,
                                        Other& other);
  template <typename Other>
  [[gnu::always_inline]] bool fillWideScales(intake::FrameValueTable::RowWriter& row, const char* lineStart,
                                             const char* lineEnd, char sep, Other& other);

  struct BitWrite {
    std::int32_t slot;   // FrameValueTable::columnSlot
    std::uint32_t code;  // the field's flag byte * 8 + its bit
  };
  struct InputWrite {
    std::int32_t charOffset;
    std::int32_t slot;  // FrameValueTable::columnSlot, a full cell
    std::uint64_t base;
    std::uint32_t signBit;
    std::uint32_t flip;  // the input's key: raw ^ flip as a 16-bit signed number
    std::uint16_t field;
  };
  struct FlagWrite {
    std::int32_t charOffset;
    std::int32_t slot;    // FrameValueTable::columnSlot, a one-byte column
    std::uint32_t codes;  // the field's 256 codes in flagCodes_
    std::uint16_t field;
  };
  struct WideWrite {
    std::int32_t charOffset;
    int column;
    intake::Formula formula;
    std::uint16_t field;
  };
  struct BitRun {
    std::int32_t slot;   // the first column's, a one-byte column
    std::uint32_t code;  // the first field's flag byte * 8 + its bit
    std::uint64_t mask;  // one 0xFF byte per column of the run
  };

  // The least and greatest input of each input of fill(), as 16-bit keys that order as
  // the inputs do: a row stores its keys (the least, left out, as the greatest key, and
  // the greatest as the least), and a row that is kept merges them eight at a time.
  struct KeyRanges {
    std::vector<std::int16_t> least, greatest;  // per input, eight to a step
    std::vector<std::int16_t> rowLow, rowHigh;  // the keys of the row in the making
    void reset(std::size_t inputs) {
      const std::size_t lanes = (inputs + 7) / 8 * 8;
      least.assign(lanes, INT16_MAX);
      greatest.assign(lanes, INT16_MIN);
      rowLow.assign(lanes, INT16_MAX);
      rowHigh.assign(lanes, INT16_MIN);
    }
    void merge() {
      text::mergeLeastAndGreatest(least.data(), greatest.data(), rowLow.data(), rowHigh.data(), least.size());
    }
  };

  bool distinctColumns_ = false;
  bool wholeRow_ = false;
  std::vector<InputCells> inputCells_;  // per field
  std::vector<InputRange> ranges_;      // per field
  std::vector<InputRange> keptRanges_;  // the ranges before a row that may be held
  KeyRanges keys_;
  std::pair<std::vector<std::int16_t>, std::vector<std::int16_t>> keptKeys_;

  std::uint32_t layout_ = ~0u;  // FrameValueTable::layoutChanges the places are for
  bool bitsInOneByte_ = true;   // every bit field's column is a one-byte column
  std::size_t flagBytes_ = 0;
  std::vector<BitRun> bitRuns_;  // bitsInOneByte_: runs of bit writes, the rest in bitWrites_
  std::vector<BitWrite> bitWrites_;
  // Inputs of one byte, then of two bytes first byte high, then first byte low.
  std::vector<InputWrite> inputWrites_;
  std::size_t oneByteInputs_ = 0, highFirstInputs_ = 0;
  std::vector<FlagWrite> flagWrites_;
  std::vector<WideWrite> wideWrites_;
  std::vector<std::uint16_t> otherFields_;
  std::vector<std::uint64_t> bitChars_;   // the bit texts per flag byte
  std::vector<unsigned char> flagCodes_;  // per FlagWrite: the codes of its 256 bytes
};

template <typename Other>
bool GroupFill::fill(intake::FrameValueTable::RowWriter& row, const std::int16_t* bits, const char* lineStart,
                     const char* lineEnd, char sep, Other& other) {
  fillBits(row, bits);
  if (!fillInputs(row, lineStart, other) || !fillFlags(row, lineStart, other) ||
      !fillWideScales(row, lineStart, lineEnd, sep, other))
    return false;
  for (const std::uint16_t i : otherFields_)
    if (!other.general(row, i)) return false;
  keys_.merge();
  return true;
}

inline void GroupFill::fillBits(intake::FrameValueTable::RowWriter& row, const std::int16_t* bits) {
  if (bitsInOneByte_) {
    // The eight bit texts of each flag byte at once, then one byte per bit field.
    std::uint64_t* const chars = bitChars_.data();
    for (std::size_t k = 0; k < flagBytes_; ++k) chars[k] = kBitChars[static_cast<std::uint8_t>(bits[k])];
    const auto* const codes = reinterpret_cast<const unsigned char*>(chars);
    // Runs of bits in order into columns side by side, eight bytes at a time.
    for (const BitRun& run : bitRuns_) {
      std::uint64_t word;
      std::memcpy(&word, codes + run.code, sizeof word);
      row.putCodesAt(run.slot, word, run.mask);
    }
    for (const BitWrite& b : bitWrites_) row.putCodeAt(b.slot, codes[b.code]);
  } else {
    for (const BitWrite& b : bitWrites_) {
      const auto code = static_cast<unsigned char>('0' + ((bits[b.code >> 3] >> (b.code & 7)) & 1));
      if (b.slot < 0)
        row.putCodeAt(b.slot, code);
      else
        row.putAt(b.slot, kBitCells[code - '0']);
    }
  }
}

template <typename Other>
inline bool GroupFill::fillInputs(intake::FrameValueTable::RowWriter& row, const char* lineStart,
                                  Other& other) {
  // Inputs of one byte, then of two bytes first byte high, then first byte low; each
  // input's key into the row's keys (see KeyRanges), an input that is no pair of hex
  // digits the general way, its keys left out.
  std::int16_t* const lowKeys = keys_.rowLow.data();
  std::int16_t* const highKeys = keys_.rowHigh.data();
  const InputWrite* const writes = inputWrites_.data();
  const std::size_t oneByte = oneByteInputs_, highFirst = oneByte + highFirstInputs_;
  const std::size_t inputs = inputWrites_.size();
  auto store = [&](std::size_t k, std::uint32_t raw) {
    const InputWrite& in = writes[k];
    const auto key = static_cast<std::int16_t>(static_cast<std::uint16_t>(raw ^ in.flip));
    lowKeys[k] = key;
    highKeys[k] = key;
    row.putAt(in.slot, intake::inputCellOfBase(in.base, raw));
  };
  auto general = [&](std::size_t k) {
    lowKeys[k] = INT16_MAX;
    highKeys[k] = INT16_MIN;
    return other.general(row, writes[k].field);
  };
  for (std::size_t k = 0; k < oneByte; ++k) {
    const int b0 = hexByte(lineStart + writes[k].charOffset);
    if (b0 < 0) {
      if (!general(k)) return false;
      continue;
    }
    store(k, static_cast<std::uint32_t>(b0));
  }
  // Two-byte inputs, one loop per byte order so that neither tests the order per field.
  const auto twoBytes = [&](std::size_t from, std::size_t to, auto firstIsHigh) {
    for (std::size_t k = from; k < to; ++k) {
      const char* const w = lineStart + writes[k].charOffset;
      const int b0 = hexByte(w), b1 = hexByte(w + 3);
      if ((b0 | b1) < 0) {
        if (!general(k)) return false;
        continue;
      }
      store(k, static_cast<std::uint32_t>(firstIsHigh ? b0 << 8 | b1 : b1 << 8 | b0));
    }
    return true;
  };
  return twoBytes(oneByte, highFirst, std::true_type{}) && twoBytes(highFirst, inputs, std::false_type{});
}

template <typename Other>
inline bool GroupFill::fillFlags(intake::FrameValueTable::RowWriter& row, const char* lineStart,
                                 Other& other) {
  // Two-state routines of one byte into two-state columns: the code of the byte's text.
  // Their numbers, 0 and 1, are the column's preset extremes already.
  for (const FlagWrite& fw : flagWrites_) {
    const int b = hexByte(lineStart + fw.charOffset);
    if (b < 0) {
      if (!other.general(row, fw.field)) return false;
      continue;
    }
    row.putCodeAt(fw.slot, flagCodes_[fw.codes + static_cast<std::uint32_t>(b)]);
  }
  return true;
}

template <typename Other>
inline bool GroupFill::fillWideScales(intake::FrameValueTable::RowWriter& row, const char* lineStart,
                                      const char* lineEnd, char sep, Other& other) {
  // Four-byte scales whose window holds four hex pairs: their quick way, as a rule.
  for (const WideWrite& ww : wideWrites_) {
    const char* const w = lineStart + ww.charOffset;
    intake::FormulaValue v;
    bool quick = lineEnd - w >= 11;
    if (quick) {
      const int b0 = hexByte(w), b1 = hexByte(w + 3), b2 = hexByte(w + 6), b3 = hexByte(w + 9);
      quick = (b0 | b1 | b2 | b3) >= 0 && intake::quickScale32Value(ww.formula,
                                                                    static_cast<std::uint32_t>(b0) << 24 |
                                                                        static_cast<std::uint32_t>(b1) << 16 |
                                                                        static_cast<std::uint32_t>(b2) << 8 |
                                                                        static_cast<std::uint32_t>(b3),
                                                                    sep, v);
    }
    if (!quick) {
      if (!other.general(row, ww.field)) return false;
      continue;
    }
    row.set(ww.column, v.text);
    other.number(ww.column, v);
  }
  return true;
}

}  // namespace korvanta::decoders::row_fill
