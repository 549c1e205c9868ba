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
// (formulas.cpp), evaluated by one routine per family, in 80-bit long double.
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/intake/value_text.h"

namespace korvanta::intake {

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
}  // namespace detail

}  // namespace korvanta::intake
