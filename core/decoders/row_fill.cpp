/*
 * Builds the two-character hex table at start-up and sets up GroupFill's fast row fill. prepare
 * runs per field set: it decides which fields' cells keep their input, and whether the fields
 * cover every value column and write distinct columns. place runs whenever placedFor fails. It
 * sorts the fields into bit runs or single bit writes, input writes grouped by byte kind,
 * two-state flag writes with 256 precomputed codes each, four-byte scales, and the rest, all at
 * the slots of the table's present layout. foldKeyRanges, keepRanges and restoreRanges move input
 * extremes between the rows' 16-bit keys, the per-field ranges and a kept copy.
 */
#include "core/decoders/row_fill.h"

#include <algorithm>

#include "core/text/numbers.h"

namespace korvanta::decoders::row_fill {

// Made at start-up: too many steps for some compilers to make it while compiling.
const std::array<std::int16_t, 65536> kHexByte = [] {
  // Index i is the two characters as memcpy reads them, the first in the low byte: "A5" is 0x3541,
  // giving hi 10, lo 5 and value 165.
  std::array<std::int16_t, 65536> t{};
  for (int i = 0; i < 65536; ++i) {
    const int hi = text::kHexDigitValues[static_cast<std::size_t>(i & 255)],
              lo = text::kHexDigitValues[static_cast<std::size_t>(i >> 8)];
    // A non-hex character on either side gives -1, which callers test by sign, as in (b0 | b1) <
    // 0.
    t[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(hi < 0 || lo < 0 ? -1 : hi * 16 + lo);
  }
  return t;
}();

void GroupFill::prepare(const std::vector<Field>& fields, int columns,
                        const std::vector<bool>& twoStateColumns, char sep, bool plainNumbers) {
  // Every field starts with base 0, meaning its cells hold texts.
  inputCells_.assign(fields.size(), InputCells{});
  ranges_.assign(fields.size(), InputRange{});
  std::vector<bool> written(static_cast<std::size_t>(columns), false);
  std::vector<int> writes(static_cast<std::size_t>(columns), 0);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Field& f = fields[i];
    written[f.column] = true;
    ++writes[f.column];
    // Bit fields, loads whose separator may read as part of a number, and routines that do not
    // follow their input keep base 0.
    if (f.isBit || !plainNumbers || !intake::formulaFollowsInput(f.formula)) continue;
    if (f.column < twoStateColumns.size() && twoStateColumns[f.column]) continue;
    InputCells& in = inputCells_[i];
    in.base = intake::inputCellBase(f.formula, sep);
    // Only a sign width of 8 or 16 bits gives a sign bit; any other value leaves 0, read as
    // unsigned.
    in.signBit = f.quick.signBits == 8 ? 0x80u : f.quick.signBits == 16 ? 0x8000u : 0;
  }
  // Columns 0 and 1 are not required; every column from 2 on must be written by some field.
  wholeRow_ = std::all_of(written.begin() + 2, written.end(), [](bool b) { return b; });
  // Any column written by two fields turns distinctColumns off.
  distinctColumns_ = std::all_of(writes.begin(), writes.end(), [](int n) { return n <= 1; });
}

void GroupFill::place(const std::vector<Field>& fields, std::size_t flagBytes,
                      const intake::FrameValueTable& table, const std::vector<double>& least,
                      const std::vector<double>& greatest, char sep, bool kept) {
  layout_ = table.layoutChanges();
  bitWrites_.clear();
  bitRuns_.clear();
  // Must run before inputWrites_ is cleared: it maps each key lane to its field through the old
  // writes, so rebuilding them first would fold keys into the wrong fields.
  foldKeyRanges(kept);
  inputWrites_.clear();
  otherFields_.clear();
  wideWrites_.clear();
  flagWrites_.clear();
  flagCodes_.clear();
  bitsInOneByte_ = true;
  flagBytes_ = flagBytes;
  std::vector<std::size_t> inputs;
  // One more word: a run reads eight bytes from its first bit's.
  if (bitChars_.size() < flagBytes_ + 1) bitChars_.resize(flagBytes_ + 1);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Field& f = fields[i];
    const std::int32_t slot = table.columnSlot(f.column);
    const InputCells& in = inputCells_[i];
    if (f.isBit) {
      bitWrites_.push_back({slot, static_cast<std::uint32_t>(f.bitSlot) * 8 + f.bit});
      // A negative slot is a one-byte column; a single bit field in a full cell turns the
      // word-wide bit path off.
      bitsInOneByte_ &= slot < 0;
    } else if (in.base != 0 && slot >= 0) {
      inputs.push_back(i);
    } else if (slot < 0 && f.inputBytes == 1 && intake::isTwoStateFormula(f.formula) &&
               least[f.column] == 0 && greatest[f.column] == 1) {
      const auto codes = static_cast<std::uint32_t>(flagCodes_.size());
      // Precomputes, for all 256 byte values, the first character of the routine's text, so
      // fillFlags needs one lookup.
      for (std::uint32_t byte = 0; byte < 256; ++byte) {
        // A two-state routine's text is one character, "0" or "1".
        const intake::ValueText text = intake::formulaValue(f.formula, byte, sep).text;
        flagCodes_.push_back(static_cast<unsigned char>(text.view()[0]));
      }
      flagWrites_.push_back({f.charOffset, slot, codes, static_cast<std::uint16_t>(i)});
    } else if (slot >= 0 && intake::formulaFamily(f.formula) == intake::FormulaFamily::Scale32) {
      wideWrites_.push_back({f.charOffset, f.column, f.formula, static_cast<std::uint16_t>(i)});
    } else {
      otherFields_.push_back(static_cast<std::uint16_t>(i));
    }
  }
  // Bits in order whose columns lie side by side (in the row's bytes) form runs of up
  // to eight, each written as one word where its eight bytes lie in the row.
  if (bitsInOneByte_ && !bitWrites_.empty()) {
    std::vector<BitWrite> bits = bitWrites_;
    // Sorting by slot descending orders one-byte columns by ascending byte (~slot). Slots -3, -4,
    // -5 with codes 10, 11, 12 form one run at byte 2, code 10, n = 3, mask 0xFFFFFF.
    std::sort(bits.begin(), bits.end(), [](const BitWrite& a, const BitWrite& b) { return a.slot > b.slot; });
    bitWrites_.clear();
    const int rowBytes = table.rowBytes();
    for (std::size_t i = 0; i < bits.size();) {
      std::size_t n = 1;
      while (i + n < bits.size() && n < 8 &&
             bits[i + n].slot == bits[i].slot - static_cast<std::int32_t>(n) &&
             bits[i + n].code == bits[i].code + n)
        ++n;
      // Single bits, and runs whose eight-byte word would pass the row's end, are written one by
      // one.
      if (n >= 2 && ~bits[i].slot + 8 <= rowBytes) {
        // n == 8 takes the full mask directly, because shifting a 64-bit value by 64 is undefined.
        bitRuns_.push_back({bits[i].slot, bits[i].code, n == 8 ? ~0ull : (1ull << (8 * n)) - 1});
      } else {
        for (std::size_t k = 0; k < n; ++k) bitWrites_.push_back(bits[i + k]);
      }
      i += n;
    }
  }
  // The inputs by their kind, one loop each.
  for (const int kind : {0, 1, 2}) {
    for (const std::size_t i : inputs) {
      const Field& f = fields[i];
      const int fieldKind = f.inputBytes == 1 ? 0 : f.littleEndian ? 2 : 1;
      if (fieldKind != kind) continue;
      const InputCells& in = inputCells_[i];
      // The key orders as the signed input does: a one-byte input as it is (unsigned)
      // or with its top bit flipped (signed); a two-byte one with its top bit flipped
      // (unsigned) or as it is (signed, read as 16-bit two's complement).
      const std::uint32_t flip =
          kind == 0 ? (in.signBit != 0 ? 0x80u : 0u) : (in.signBit != 0 ? 0u : 0x8000u);
      inputWrites_.push_back({f.charOffset, table.columnSlot(f.column), in.base, in.signBit, flip,
                              static_cast<std::uint16_t>(i)});
    }
    if (kind == 0) oneByteInputs_ = inputWrites_.size();
    if (kind == 1) highFirstInputs_ = inputWrites_.size() - oneByteInputs_;
  }
  // Lanes are rounded up to a multiple of eight, all empty (least INT16_MAX, greatest INT16_MIN).
  keys_.reset(inputWrites_.size());
  if (kept) keptKeys_ = {keys_.least, keys_.greatest};
}

void GroupFill::foldKeyRanges(bool kept) {
  auto fold = [&](const std::vector<std::int16_t>& least, const std::vector<std::int16_t>& greatest,
                  std::vector<InputRange>& ranges) {
    for (std::size_t k = 0; k < inputWrites_.size() && k < least.size(); ++k) {
      if (least[k] > greatest[k]) continue;
      const InputWrite& in = inputWrites_[k];
      InputRange& range = ranges[in.field];
      for (const std::int16_t key : {least[k], greatest[k]}) {
        // Undoes the key: key ^ flip gives the raw input, then (raw ^ s) - s sign-extends it. With
        // signBit 0x80, raw 0xFF gives -1 and raw 0x05 gives 5.
        const std::uint32_t raw =
            (static_cast<std::uint32_t>(static_cast<std::uint16_t>(key)) ^ in.flip) & 0xFFFFu;
        range.widen(static_cast<std::int32_t>(raw ^ in.signBit) - static_cast<std::int32_t>(in.signBit));
      }
    }
  };
  fold(keys_.least, keys_.greatest, ranges_);
  // Reset after folding, so the same keys are never counted twice.
  keys_.reset(inputWrites_.size());
  if (kept) {
    fold(keptKeys_.first, keptKeys_.second, keptRanges_);
    keptKeys_ = {keys_.least, keys_.greatest};
  }
}

void GroupFill::keepRanges() {
  // Takes both the folded ranges and the not yet folded keys, so restoreRanges removes every trace
  // of a held row.
  keptRanges_ = ranges_;
  keptKeys_ = {keys_.least, keys_.greatest};
}

void GroupFill::restoreRanges() {
  ranges_ = keptRanges_;
  keys_.least = keptKeys_.first;
  keys_.greatest = keptKeys_.second;
}

}  // namespace korvanta::decoders::row_fill
