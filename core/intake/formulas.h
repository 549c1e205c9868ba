#pragma once
// The value formula library: the window reader PidHexValue and the 160 formula
// routines that turn one field of an answer line into its value text.
//
// How a decoder uses it: its table names the routine (Formula::PidU16Scale31); per field
// it calls
//   ValueText v = applyFormula(f, window, byteOrder != 0, decimalSeparator);
// where `window` is the 11 characters of the answer line that start at the field's first
// byte (fewer near the end of the line, empty beyond it). The result is "---" when the
// field cannot be converted, "0"/"1" for a two-state routine, otherwise an integer or a
// fixed-point text with the given decimal separator. The routines are rows of one table
// (formulas.cpp), evaluated by one routine per family, in 80-bit long double; the scales,
// integers, bit fields and two-state routines of one value also have a quick way
// (QuickFormula, quickValue) in exact integers that gives the same texts.
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/intake/value_text.h"

namespace korvanta::intake {

// clang-format off
#define KORVANTA_FORMULAS(X) \
  X(PidU8Scale01) X(PidU8Scale02) X(PidU8Scale03) X(PidU8Scale04) \
  X(PidU8Scale05) X(PidU8Scale06) X(PidU8Scale07) X(PidU8Scale08) \
  X(PidU8Scale09) X(PidU8Scale10) X(PidU8Scale11) X(PidU8Scale12) \
  X(PidU8Scale13) X(PidU8Scale14) X(PidU8Scale15) X(PidU8Scale16) \
  X(PidU8Scale17) X(PidU8Scale18) X(PidU8Scale19) X(PidU8Scale20) \
  X(PidU8Scale21) X(PidU8Scale22) X(PidU8Scale23) X(PidU8Scale24) \
  X(PidU8Scale25) X(PidU8Scale26) X(PidU8Scale27) X(PidU8Scale28) \
  X(PidU8Scale29) X(PidU8Scale30) X(PidU8Scale31) X(PidU8Scale32) \
  X(PidU8Scale33) X(PidU8Scale34) X(PidU8Scale35) X(PidU8Scale36) \
  X(PidU8Scale37) X(PidU8Scale38) X(PidU8Scale39) X(PidU8Scale40) \
  X(PidU8Scale41) X(PidU8Scale42) X(PidU8Scale43) X(PidU8Scale44) \
  X(PidU8Scale45) X(PidU8Scale46) X(PidU8Scale47) X(PidU8Scale48) \
  X(PidU8Scale49) X(PidS8Scale01) X(PidS8Scale02) X(PidS8Scale03) \
  X(PidS8Scale04) X(PidS8Scale05) X(PidS8Scale06) X(PidS8Scale07) \
  X(PidU16Scale01) X(PidU16Scale02) X(PidU16Scale03) X(PidU16Scale04) \
  X(PidU16Scale05) X(PidU16Scale06) X(PidU16Scale07) X(PidU16Scale08) \
  X(PidU16Scale09) X(PidU16Scale10) X(PidU16Scale11) X(PidU16Scale12) \
  X(PidU16Scale13) X(PidU16Scale14) X(PidU16Scale15) X(PidU16Scale16) \
  X(PidU16Scale17) X(PidU16Scale18) X(PidU16Scale19) X(PidU16Scale20) \
  X(PidU16Scale21) X(PidU16Scale22) X(PidU16Scale23) X(PidU16Scale24) \
  X(PidU16Scale25) X(PidU16Scale26) X(PidU16Scale27) X(PidU16Scale28) \
  X(PidU16Scale29) X(PidU16Scale30) X(PidU16Scale31) X(PidU16Scale32) \
  X(PidU16Scale33) X(PidU16Scale34) X(PidU16Scale35) X(PidU16Scale36) \
  X(PidU16Scale37) X(PidU16Scale38) X(PidU16Scale39) X(PidU16Scale40) \
  X(PidU16Scale41) X(PidU16Scale42) X(PidU16Scale43) X(PidU16Scale44) \
  X(PidU16Scale45) X(PidU16Scale46) X(PidU16Scale47) X(PidU16Scale48) \
  X(PidU16Scale49) X(PidU16Scale50) X(PidU16Scale51) X(PidU16Scale52) \
  X(PidU16Scale53) X(PidU16Scale54) X(PidU16Scale55) X(PidU16Scale56) \
  X(PidS16Scale01) X(PidS16Scale02) X(PidS16Scale03) X(PidS16Scale04) \
  X(PidS16Scale05) X(PidS16Scale06) X(PidS16Scale07) X(PidS16Scale08) \
  X(PidS16Scale09) X(PidS16Scale10) X(PidS16Scale11) X(PidS16Scale12) \
  X(PidS16Scale13) X(PidS16Scale14) X(PidInt01) X(PidInt02) \
  X(PidInt03) X(PidInt04) X(PidInt05) X(PidInt06) \
  X(PidInt07) X(PidInt08) X(PidInt09) X(PidInt10) \
  X(PidInt11) X(PidInt12) X(PidInt13) X(PidInt14) \
  X(PidInt15) X(PidInt16) X(PidBits01) X(PidBits02) \
  X(PidBits03) X(PidU14Int01) X(PidU14Int02) X(PidRecip01) \
  X(PidRecip02) X(PidU32Scale01) X(PidU32Scale02) X(PidU32Scale03) \
  X(PidFlag01) X(PidFlag02) X(PidFlag03) X(PidFlag04) \
  X(PidFlag05) X(PidFlag06) X(PidFlag07) X(PidFlag08)
// clang-format on

enum class Formula : std::uint8_t {
#define KORVANTA_FORMULA_ENUM(name) name,
  KORVANTA_FORMULAS(KORVANTA_FORMULA_ENUM)
#undef KORVANTA_FORMULA_ENUM
};
inline constexpr int kFormulaCount = 160;

// Families of identical steps; every routine belongs to one.
enum class FormulaFamily : std::uint8_t {
  Scale,       // a scale of a 1- or 2-byte value, fixed-point text
  Integer,     // x, x * k or x - k, integer text
  BitField,    // (x SHR s) AND m, integer text
  Int14,       // two 7-bit parts from the bytes at columns 1 and 4, integer text
  Reciprocal,  // K / (x + 1), integer text
  Scale32,     // four bytes, the first most significant, fixed-point text
  Flag,        // (x AND m) = v -> "1" / "0"
};

std::string_view formulaName(Formula f);
std::optional<Formula> formulaByName(std::string_view name);
FormulaFamily formulaFamily(Formula f);
// True for the two-state routines (PidFlag..), whose column is a two-state column.
bool isTwoStateFormula(Formula f);

// The window reader: the byte texts at columns 1, 4, 7, 10 of `window` (two characters
// each, trimmed), `width` of them (1, 2 or 4) joined in the byte order (littleEndian
// false: the first byte most significant), read as one hexadecimal number of 32 bits.
// No value (std::nullopt, the conversion error) when a selected byte text is not
// hexadecimal or all of them are empty; a width other than 1, 2, 4 gives 0.
std::optional<std::int32_t> PidHexValue(std::string_view window, int width, bool littleEndian);

// Value text of routine `f` for `window`; never fails ("---" instead).
ValueText applyFormula(Formula f, std::string_view window, bool littleEndian, char sep);

// The decoders' quick way in, for a routine that reads one value of one or two bytes
// (scales, integers, bit fields, two-state and reciprocal routines): its byte count, 1 or
// 2; 0 for a routine that reads its bytes otherwise.
int formulaInputBytes(Formula f);

// Such a routine's result for its input bytes joined in the byte order (0..255 or
// 0..65535): the text applyFormula gives for a window of those bytes, each written as two
// hexadecimal digits, and the number that text spells when it is a plain decimal of at
// most 15 digits ([-]digits[sep digits]): digits / 10^places, with the sign.
struct FormulaValue {
  ValueText text;
  double number = 0;
  bool hasNumber = false;  // false: the text is to be read when its number is needed
};
FormulaValue formulaValue(Formula f, std::uint32_t raw, char sep);

namespace detail {
// A fixed-point result as text::formatFixed rounds it: the magnitude times 10^decimals
// and the sign of the text (never on zero).
struct FixedPoint {
  std::uint64_t scaled = 0;
  bool negative = false;
  ValueText text(int decimals, char sep) const;
};
// False outside the magnitudes of formula results (formatFixed's exact way is needed there).
bool fixedPoint(long double value, int decimals, FixedPoint& out);
// The fixed-point text of text::formatFixed, fast for the magnitudes of formula results
// (it falls back to formatFixed elsewhere).
ValueText fixedText(long double value, int decimals, char sep);
// The value a scale routine of one or two input bytes writes for its joined bytes, and
// its places; false for any other routine. (Tests check the writing with formatFixed.)
bool scaleValue(Formula f, std::uint32_t raw, long double& value, int& decimals);
// formulaValue evaluated step by step in long double, as applyFormula's routines are
// written; the quick ways are checked against it.
FormulaValue plainFormulaValue(Formula f, std::uint32_t raw, char sep);
// True for a scale routine of one value whose results come from exact integers.
bool exactScaleCovers(Formula f);
}  // namespace detail

// A result of at most 7 characters, ready for a table cell: the characters packed into
// `chars` in text order from its lowest byte, and the number the text spells with a
// separator that is no digit and no '-'.
struct ShortFormulaValue {
  std::uint64_t chars = 0;
  std::uint8_t size = 0;
  double number = 0;
  std::string_view view() const { return {reinterpret_cast<const char*>(&chars), size}; }
};

// A routine of one value in the form its quick way needs, resolved once per field.
// A scale is exact integers: its value times 10^decimals is (p * x + q) / den, the
// constants of its steps read as the decimals they were written as. The long double
// evaluation lands within a few units of the 64th bit of every step, so its text is the
// exact value's rounded text except next to half a unit of the last place; there, and
// for exact zeros reached by a subtraction and values that round to zero, the quick way
// declines and the routine's own way decides.
struct QuickFormula {
  enum class Kind : std::uint8_t { None, Fixed, Integer, BitField, Flag };
  Kind kind = Kind::None;
  std::uint8_t decimals = 0;
  std::uint8_t signBits = 0;  // 8 or 16: the joined bytes are two's complement
  // An exact half of the last place rounds the magnitude up in the long double way too:
  // either every step is exact there (dyadic constants, divisions by powers of two), or
  // the steps only multiply and divide by integers, whose few roundings (each under
  // 2^-64 of the value) stay below half a unit of the 18th significant digit, to which
  // the text rounds first.
  bool halvesUp = false;
  std::int64_t p = 0, q = 0, den = 1;
  double inverseDen = 1;
  // Twice the distance from half a unit of the last place, in units of 1 / den, up to
  // which the long double way decides: 2e-15 of the largest term any 16-bit input gives.
  std::uint64_t halfMargin = 0;
  // Integer: x * mul - sub; bit field: (x >> shift) & mask; flag: (x & mask) == value.
  std::int32_t mul = 1, sub = 0, shift = 0, mask = 0, value = 0;
};
QuickFormula quickFormula(Formula f);

namespace detail {
// The rounded value times 10^decimals of an exact scale; false where the long double
// way must decide.
inline bool exactFixedPoint(const QuickFormula& e, std::int32_t x, FixedPoint& out) {
  const std::int64_t num = e.p * x + e.q;
  const auto a = static_cast<std::uint64_t>(num < 0 ? -num : num);
  const auto den = static_cast<std::uint64_t>(e.den);
  // The quotient through the reciprocal in double, put right by the remainder: a
  // hardware division costs more than the whole rest.
  std::uint64_t s;
  if (a < (std::uint64_t{1} << 52)) {
    // Below 2^52 the estimate is off by at most one either way; no branches, as the
    // inputs of a log make them unpredictable.
    s = static_cast<std::uint64_t>(static_cast<double>(a) * e.inverseDen);
    const auto rest = static_cast<std::int64_t>(a - s * den);
    s -= static_cast<std::uint64_t>(rest < 0);
    s += static_cast<std::uint64_t>(rest >= e.den);
  } else {
    s = a / den;
  }
  const std::uint64_t twice = 2 * (a - s * den);
  const std::uint64_t fromHalf = twice > den ? twice - den : den - twice;
  // The steps' rounding moves the long double value by far less than 1e-15 of the
  // largest term (a subtraction keeps the error of its operands): halfMargin bounds
  // that for every input.
  if (fromHalf <= e.halfMargin && !(e.halvesUp && fromHalf == 0)) return false;
  if (num == 0 && e.q != 0) return false;
  if (s == 0 && num != 0) return false;
  s += static_cast<std::uint64_t>(twice >= den);  // a dropped half rounds the magnitude up
  out.scaled = s;
  out.negative = num < 0 && s != 0;
  return true;
}

// The characters of v < 1000, three of them with leading zeros, from the lowest byte.
inline constexpr auto kThreeDigits = [] {
  std::array<std::uint32_t, 1000> t{};
  for (std::uint32_t v = 0; v < 1000; ++v)
    t[v] = ('0' + v / 100) | ('0' + v / 10 % 10) << 8 | ('0' + v % 10) << 16;
  return t;
}();

// s / 10^decimals for s < 10^7 and decimals 0..3, by a multiplication: the divisor
// varies per field, and a hardware division costs more than the rest of the text. The
// reciprocal is rounded up at 2^-38, an error below s * 2^-38 < 2^-14, less than the
// 10^-3 by which a quotient that is not whole stays below the next integer.
inline std::uint64_t dividePowerOfTen(std::uint64_t s, int decimals) {
  static constexpr std::uint64_t kReciprocal[4] = {
      std::uint64_t{1} << 38, ((std::uint64_t{1} << 38) + 9) / 10, ((std::uint64_t{1} << 38) + 99) / 100,
      ((std::uint64_t{1} << 38) + 999) / 1000};
  return s * kReciprocal[decimals] >> 38;
}

// The text of s / 10^decimals (decimals 0..3) with its sign; false beyond 7 characters.
// Made without branches on the digits, which vary from one answer to the next.
inline bool packFixed(std::uint64_t s, bool negative, int decimals, char sep, ShortFormulaValue& out) {
  if (s >= 10000000 || decimals < 0 || decimals > 3) return false;
  const std::uint64_t whole = dividePowerOfTen(s, decimals);
  static constexpr std::uint32_t kScale[4] = {1, 10, 100, 1000};
  const auto fraction = static_cast<std::uint32_t>(s - whole * kScale[decimals]);
  // The whole part as seven digits with leading zeros, its first one in the lowest
  // byte; the leading zeros are shifted out, all but the last.
  const std::uint64_t high = whole / 1000, low = whole - high * 1000;
  const std::uint64_t top = high / 1000, middle = high - top * 1000;
  const std::uint64_t padded = ('0' + top) | static_cast<std::uint64_t>(kThreeDigits[middle]) << 8 |
                               static_cast<std::uint64_t>(kThreeDigits[low]) << 32;
  const int digits = 1 + (whole >= 10) + (whole >= 100) + (whole >= 1000) + (whole >= 10000) +
                     (whole >= 100000) + (whole >= 1000000);
  std::uint64_t chars = padded >> (8 * (7 - digits));
  int size = digits;
  const std::uint64_t signed_ = chars << 8 | '-';
  chars = negative ? signed_ : chars;
  size += negative;
  if (decimals > 0) {
    if (size + 1 + decimals > 7) return false;
    const std::uint64_t tail = static_cast<unsigned char>(sep) |
                               static_cast<std::uint64_t>(kThreeDigits[fraction] >> (8 * (3 - decimals)))
                                   << 8;
    chars |= tail << (8 * size);
    size += 1 + decimals;
  }
  if (size > 7) return false;
  out.chars = chars;
  out.size = static_cast<std::uint8_t>(size);
  return true;
}
}  // namespace detail

// formulaValue's text and number (see ShortFormulaValue) when the text has at most 7
// characters and the quick way decides it; false otherwise (formulaValue gives it then).
inline bool quickValue(const QuickFormula& f, std::uint32_t raw, char sep, ShortFormulaValue& out) {
  static_assert(std::endian::native == std::endian::little, "packed texts read low byte first");
  auto x = static_cast<std::int32_t>(raw);
  if (f.signBits == 8 && x >= 128) x -= 256;
  if (f.signBits == 16 && x >= 32768) x -= 65536;
  switch (f.kind) {
    case QuickFormula::Kind::Fixed: {
      static constexpr double kScale[4] = {1, 10, 100, 1000};
      detail::FixedPoint fp;
      if (f.decimals > 3 || !detail::exactFixedPoint(f, x, fp)) return false;
      if (!detail::packFixed(fp.scaled, fp.negative, f.decimals, sep, out)) return false;
      const double magnitude = static_cast<double>(fp.scaled) / kScale[f.decimals];
      out.number = fp.negative ? -magnitude : magnitude;
      return true;
    }
    case QuickFormula::Kind::Integer:
    case QuickFormula::Kind::BitField: {
      const std::int64_t v = f.kind == QuickFormula::Kind::Integer
                                 ? static_cast<std::int64_t>(x) * f.mul - f.sub
                                 : (x >> f.shift) & f.mask;
      const bool negative = v < 0;
      const std::uint64_t magnitude =
          negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
      if (!detail::packFixed(magnitude, negative, 0, '.', out)) return false;
      out.number = negative ? -static_cast<double>(magnitude) : static_cast<double>(magnitude);
      return true;
    }
    case QuickFormula::Kind::Flag: {
      const bool on = (x & f.mask) == f.value;
      out.chars = on ? '1' : '0';
      out.size = 1;
      out.number = on ? 1.0 : 0.0;
      return true;
    }
    case QuickFormula::Kind::None:
      break;
  }
  return false;
}

// quickValue for routine `f`.
bool formulaShortValue(Formula f, std::uint32_t raw, char sep, ShortFormulaValue& out);

// A four-byte scale (FormulaFamily::Scale32) for its four bytes joined, the first most
// significant: the text and number applyFormula's way gives for a window of those bytes
// (each two hexadecimal digits), from exact integers: the value times 10^decimals is
// (x * factor * 10^decimals - offset * 10^decimals * divisor) / divisor, the constants
// read as the decimals they are written as. The long double sum of the four terms lands
// within 1e-11 of a unit of the last place, so the text is the exact value's rounded
// text except next to half a unit: there (within 2^-20 of it), for results that round
// to zero, and for any other routine, false.
bool quickScale32Value(Formula f, std::uint32_t raw, char sep, FormulaValue& out);

// True for a scale or an integer routine of one value of one or two bytes (QuickFormula
// Fixed or Integer). Each step of such a routine multiplies, adds or divides by a
// constant and the rounding to its places is monotone, so the number its text spells
// never decreases as the input (signed as the routine reads it) grows when p or mul is
// positive and never increases when it is negative; that number exists for every input
// with a separator that is no digit and no '-'. The least and the greatest input seen
// thus give a column's extremes, and a table cell may keep the input instead of the
// text (inputCell, value_cell.h).
bool formulaFollowsInput(Formula f);

// The number formulaValue(f, raw, sep)'s text spells, as text::parseReal reads that text
// (the long double nearest to the decimal, whatever the separator), made from the input
// without writing the text: a fixed-point result is its rounded digits over a power of
// ten, one correctly rounded division. For a routine formulaFollowsInput accepts; false
// for any other, and for results only text::formatFixed's exact way writes (the text
// must be read then).
bool formulaInputNumber(Formula f, std::uint32_t raw, long double& number);
// formulaInputNumber's number rounded to a float (the same float, bit for bit), mostly
// without long double arithmetic; false where formulaInputNumber is.
bool formulaInputFloat(Formula f, std::uint32_t raw, float& number);

#define KORVANTA_FORMULA_FN(name)                                               \
  inline ValueText name(std::string_view window, bool littleEndian, char sep) { \
    return applyFormula(Formula::name, window, littleEndian, sep);              \
  }
KORVANTA_FORMULAS(KORVANTA_FORMULA_FN)
#undef KORVANTA_FORMULA_FN

}  // namespace korvanta::intake
