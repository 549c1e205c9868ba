/*
 * Turns a window of hexadecimal byte texts into display text, and where possible a number, through
 * a table of formula routines with one Row per Formula value. applyFormula trims the window and
 * dispatches on the row's family. The one-value families read x with readInput and go through
 * valueOfInput. Int14 and Scale32 read each byte text on their own. Scale results are rounded to
 * the row's decimals by fixedPoint, which falls back to text::formatFixed when it cannot decide.
 * kQuickFormulas and kScale32Integers are built from kRows at initialization and give exact
 * integer forms that the number and quick paths try before long double evaluation.
 */
#include "core/intake/formulas.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/text/cp1251.h"
#include "core/text/numbers.h"

namespace korvanta::intake {

namespace {

using F = Formula;

// How x (or b1..b4) is read from the window.
enum class In : std::uint8_t {
  U8,        // 1 byte, 0..255
  S8,        // 1 byte, two's complement
  U16,       // 2 bytes in the byte order
  S16,       // 2 bytes, two's complement
  S32,       // 4 bytes in the byte order, two's complement
  U32Bytes,  // 4 bytes each read alone, the first most significant
  Bytes14,   // the bytes at columns 1 and 4, each read alone
};

// One step of a scale expression, applied to the running value in order.
enum class OpKind : std::uint8_t { Mul, Div, Add, Sub, RSub, Neg };
// One step of a scale expression: the kind and its constant k, which Neg ignores.
struct Op {
  OpKind kind = OpKind::Mul;
  long double k = 0;
};
// Builders for the op lists in kRows, usable in constant expressions.
constexpr Op Mul(long double k) { return {OpKind::Mul, k}; }
constexpr Op Div(long double k) { return {OpKind::Div, k}; }
constexpr Op Add(long double k) { return {OpKind::Add, k}; }
constexpr Op Sub(long double k) { return {OpKind::Sub, k}; }
constexpr Op RSub(long double k) { return {OpKind::RSub, k}; }  // k - value
constexpr Op Neg() { return {OpKind::Neg, 0}; }

// Used only by reciprocal rows: Truncate drops the fraction toward zero, HalfEven goes through
// text::roundHalfEven.
enum class Rounding : std::uint8_t { Truncate, HalfEven };

// One formula routine; only the fields its family reads matter, and the rest keep their defaults.
struct Row {
  Formula id{};
  FormulaFamily family{};
  In input = In::U8;
  // Places after the separator, also an index into the kPow10 tables below, so it must stay within
  // their sizes; fixedPoint accepts only 0..9.
  std::uint8_t decimals = 0;
  // How many entries of ops are used; the array holds four, so longer lists do not fit.
  std::uint8_t opCount = 0;
  std::array<Op, 4> ops{};
  // Integer: x * mul - sub; bit field: (x >> shift) & mask; flag: (x & mask) == value;
  // 7-bit parts: ... - sub.
  std::int32_t mul = 1, sub = 0, shift = 0, mask = 0, value = 0;
  // Reciprocal: k / (x + 1); four bytes: sum of b / divisor * factor * weight - offset.
  long double k = 0, divisor = 1, factor = 1, offset = 0;
  Rounding rounding = Rounding::Truncate;
};

// The first four fields are set positionally (id, family, input, decimals), and the ops are stored
// in list order, which is the order evalOps applies them.
constexpr Row Scale(Formula id, In in, int decimals, std::initializer_list<Op> ops) {
  Row r{id, FormulaFamily::Scale, in, static_cast<std::uint8_t>(decimals)};
  for (const Op& op : ops) r.ops[r.opCount++] = op;
  return r;
}
// value = x * mul - sub, with x already read as signed for the signed inputs.
constexpr Row Int(Formula id, In in, std::int32_t mul, std::int32_t sub) {
  Row r{id, FormulaFamily::Integer, in};
  r.mul = mul;
  r.sub = sub;
  return r;
}
// Always reads one byte; e.g. shift 4 and mask 15 on 0xA7 give 10.
constexpr Row Bits(Formula id, std::int32_t shift, std::int32_t mask) {
  Row r{id, FormulaFamily::BitField, In::U8};
  r.shift = shift;
  r.mask = mask;
  return r;
}
// Reads the first two byte texts separately; the low 7 bits of each form a 14-bit number with the
// second text high, minus sub.
constexpr Row Int14(Formula id, std::int32_t sub) {
  Row r{id, FormulaFamily::Int14, In::Bytes14};
  r.sub = sub;
  return r;
}
// Reads two bytes and gives k / (x + 1) as an integer by the chosen rounding; x is at most 0xFFFF,
// so x + 1 is never zero.
constexpr Row Recip(Formula id, long double k, Rounding rounding) {
  Row r{id, FormulaFamily::Reciprocal, In::U16};
  r.k = k;
  r.rounding = rounding;
  return r;
}
// Each of four byte texts is divided by divisor, multiplied by factor and weighted 2^24, 2^16, 2^8
// or 1; the offset is subtracted once at the end.
constexpr Row Scale32(Formula id, int decimals, long double divisor, long double factor, long double offset) {
  Row r{id, FormulaFamily::Scale32, In::U32Bytes, static_cast<std::uint8_t>(decimals)};
  r.divisor = divisor;
  r.factor = factor;
  r.offset = offset;
  return r;
}
// Gives 1 when x & mask equals value: mask 7 and value 3 give 1 on 0x0B and 0 on 0x0C.
constexpr Row Flag(Formula id, std::int32_t mask, std::int32_t value) {
  Row r{id, FormulaFamily::Flag, In::U8};
  r.mask = mask;
  r.value = value;
  return r;
}

// The formula table: one row per routine, in the order of Formula.
constexpr Row kRows[] = {
    Scale(F::PidU8Scale01, In::U8, 3, {Mul(100.0L), Div(1356.0L)}),
    Scale(F::PidU8Scale02, In::U8, 2, {Mul(125.0L), Div(100.0L)}),
    Scale(F::PidU8Scale03, In::U8, 2, {Mul(75.0L), Div(100.0L)}),
    Scale(F::PidU8Scale04, In::U8, 3, {Div(64.0L)}),
    Scale(F::PidU8Scale05, In::U8, 3, {Div(100000.0L), Mul(521.0L), Sub(0.2L)}),
    Scale(F::PidU8Scale06, In::U8, 3, {Mul(100.0L), Div(2048.0L), Sub(6.25L)}),
    Scale(F::PidU8Scale07, In::U8, 3, {Mul(100.0L), Div(256.0L)}),
    Scale(F::PidU8Scale08, In::U8, 3, {Mul(192.0L), Div(256.0L), Sub(48.0L)}),
    Scale(F::PidU8Scale09, In::U8, 2, {Div(100.0L)}),
    Scale(F::PidU8Scale10, In::U8, 1, {Div(10.0L)}),
    Scale(F::PidU8Scale11, In::U8, 3, {Mul(100.0L), Div(255.0L)}),
    Scale(F::PidU8Scale12, In::U8, 3, {Div(200.0L)}),
    Scale(F::PidU8Scale13, In::U8, 3, {Mul(100.0L), Div(255.0L)}),
    Scale(F::PidU8Scale14, In::U8, 1, {Div(2.0L)}),
    Scale(F::PidU8Scale15, In::U8, 2, {Div(25.0L)}),
    Scale(F::PidU8Scale16, In::U8, 3, {Mul(10.0L), Div(512.0L)}),
    Scale(F::PidU8Scale17, In::U8, 2, {Div(20.0L)}),
    Scale(F::PidU8Scale18, In::U8, 3, {Div(256.0L), Add(0.5L)}),
    Scale(F::PidU8Scale19, In::U8, 3, {Div(10604.0L), Mul(1000.0L)}),
    Scale(F::PidU8Scale20, In::U8, 2, {Div(20.0L), Add(5.2L)}),
    Scale(F::PidU8Scale21, In::U8, 2, {Mul(75.0L), Div(100.0L), RSub(108.0L)}),
    Scale(F::PidU8Scale22, In::U8, 2, {Div(4.0L)}),
    Scale(F::PidU8Scale23, In::U8, 3, {Mul(44.0L), Div(10000.0L)}),
    Scale(F::PidU8Scale24, In::U8, 3, {Mul(10.0L), Div(625.0L), Sub(4.096L)}),
    Scale(F::PidU8Scale25, In::U8, 3, {Mul(10.0L), Div(204.0L), Sub(6.2745L)}),
    Scale(F::PidU8Scale26, In::U8, 3, {Mul(10.0L), Div(512.0L)}),
    Scale(F::PidU8Scale27, In::U8, 3, {Div(128.0L)}),
    Scale(F::PidU8Scale28, In::U8, 3, {Mul(10000.0L), Div(20791.0L)}),
    Scale(F::PidU8Scale29, In::U8, 3, {Div(1000000000.0L), Mul(57421875.0L), Add(7.35L)}),
    Scale(F::PidU8Scale30, In::U8, 3, {Div(4096.0L), Mul(10000.0L)}),
    Scale(F::PidU8Scale31, In::U8, 3, {Mul(10.0L), Div(2048.0L)}),
    Scale(F::PidU8Scale32, In::U8, 3, {Div(1000000.0L), Mul(611621.0L)}),
    Scale(F::PidU8Scale33, In::U8, 3, {Div(256.0L), Add(0.5L)}),
    Scale(F::PidU8Scale34, In::U8, 3, {Div(200.0L)}),
    Scale(F::PidU8Scale35, In::U8, 2, {Div(100.0L), Sub(1.28L)}),
    Scale(F::PidU8Scale36, In::U8, 2, {Neg(), Div(100.0L)}),
    Scale(F::PidU8Scale37, In::U8, 3, {Div(256.0L)}),
    Scale(F::PidU8Scale38, In::U8, 3, {Mul(10.0L), Div(1274.0L)}),
    Scale(F::PidU8Scale39, In::U8, 3, {Div(106161.0L), Mul(10000.0L)}),
    Scale(F::PidU8Scale40, In::U8, 3, {Div(40.0L)}),
    Scale(F::PidU8Scale41, In::U8, 3, {Div(256000000.0L), Mul(23272830.0L)}),
    Scale(F::PidU8Scale42, In::U8, 3, {Div(1000000000.0L), Mul(118038669.0L)}),
    Scale(F::PidU8Scale43, In::U8, 3, {Div(10000.0L), Mul(2795.0L), Sub(35.776L)}),
    Scale(F::PidU8Scale44, In::U8, 1, {Mul(3.0L), Div(10.0L)}),
    Scale(F::PidU8Scale45, In::U8, 3, {Div(1056.0L), Mul(100.0L)}),
    Scale(F::PidU8Scale46, In::U8, 3, {Div(10000.0L), Mul(5687.0L), RSub(105.0L)}),
    Scale(F::PidU8Scale47, In::U8, 3, {Mul(100.0L), Div(265.0L)}),
    Scale(F::PidU8Scale48, In::U8, 3, {Mul(10000.0L), Div(104895.0L)}),
    Scale(F::PidU8Scale49, In::U8, 3, {Mul(451.0L), Div(100000.0L)}),
    Scale(F::PidS8Scale01, In::S8, 2, {Mul(75.0L), Div(100.0L)}),
    Scale(F::PidS8Scale02, In::S8, 2, {Neg(), Mul(75.0L), Div(100.0L)}),
    Scale(F::PidS8Scale03, In::S8, 2, {Div(100.0L)}),
    Scale(F::PidS8Scale04, In::S8, 1, {Div(10.0L)}),
    Scale(F::PidS8Scale05, In::S8, 3, {Div(256.0L)}),
    Scale(F::PidS8Scale06, In::S8, 3, {Div(4096.0L)}),
    Scale(F::PidS8Scale07, In::S8, 1, {Div(2.0L)}),
    Scale(F::PidU16Scale01, In::U16, 3, {Div(10000000.0L), Mul(234375.0L)}),
    Scale(F::PidU16Scale02, In::U16, 3, {Mul(176.0L), Div(10000.0L)}),
    Scale(F::PidU16Scale03, In::U16, 3, {Div(640.0L)}),
    Scale(F::PidU16Scale04, In::U16, 3, {Div(32768.0L)}),
    Scale(F::PidU16Scale05, In::U16, 3, {Mul(10.0L), Div(512.0L)}),
    Scale(F::PidU16Scale06, In::U16, 3, {Div(100000.0L), Mul(57554.0L)}),
    Scale(F::PidU16Scale07, In::U16, 3, {Div(100000.0L), Mul(215.0L)}),
    Scale(F::PidU16Scale08, In::U16, 3, {Div(1000000000.0L), Mul(190744.0L), Sub(6.250362L)}),
    Scale(F::PidU16Scale09, In::U16, 3, {Div(75.0L)}),
    Scale(F::PidU16Scale10, In::U16, 3, {Mul(10.0L), Div(2048.0L)}),
    Scale(F::PidU16Scale11, In::U16, 3, {Div(41.0L)}),
    Scale(F::PidU16Scale12, In::U16, 3, {Mul(100.0L), Div(15625.0L)}),
    Scale(F::PidU16Scale13, In::U16, 3, {Div(10000000.0L), Mul(234375.0L)}),
    Scale(F::PidU16Scale14, In::U16, 3, {Div(1000000.0L), Mul(3227.0L)}),
    Scale(F::PidU16Scale15, In::U16, 3, {Mul(5.0L), Div(65536.0L)}),
    Scale(F::PidU16Scale16, In::U16, 3, {Mul(215.0L), Div(100000.0L)}),
    Scale(F::PidU16Scale17, In::U16, 3, {Div(1000.0L)}),
    Scale(F::PidU16Scale18, In::U16, 2, {Div(100.0L)}),
    Scale(F::PidU16Scale19, In::U16, 2, {Div(4.0L)}),
    Scale(F::PidU16Scale20, In::U16, 3, {Div(1024.0L)}),
    Scale(F::PidU16Scale21, In::U16, 3, {Div(16.0L)}),
    Scale(F::PidU16Scale22, In::U16, 3, {Div(256.0L)}),
    Scale(F::PidU16Scale23, In::U16, 3, {Mul(10.0L), Div(2048.0L)}),
    Scale(F::PidU16Scale24, In::U16, 3, {Div(64.0L)}),
    Scale(F::PidU16Scale25, In::U16, 1, {Div(2.0L)}),
    Scale(F::PidU16Scale26, In::U16, 3, {Div(10000.0L)}),
    Scale(F::PidU16Scale27, In::U16, 3, {Div(100000.0L)}),
    Scale(F::PidU16Scale28, In::U16, 3, {Div(10000.0L), Mul(1333.0L)}),
    Scale(F::PidU16Scale29, In::U16, 3, {Div(200.0L)}),
    Scale(F::PidU16Scale30, In::U16, 2, {Div(100.0L)}),
    Scale(F::PidU16Scale31, In::U16, 3, {Div(125.0L)}),
    Scale(F::PidU16Scale32, In::U16, 3, {Mul(24.0L), Div(1000.0L)}),
    Scale(F::PidU16Scale33, In::U16, 1, {Div(10.0L)}),
    Scale(F::PidU16Scale34, In::U16, 2, {Div(6.0L)}),
    Scale(F::PidU16Scale35, In::U16, 2, {Div(50.0L)}),
    Scale(F::PidU16Scale36, In::U16, 3, {Div(128.0L)}),
    Scale(F::PidU16Scale37, In::U16, 2, {Mul(75.0L), Div(100.0L)}),
    Scale(F::PidU16Scale38, In::U16, 3, {Div(256.0L), Sub(128.0L)}),
    Scale(F::PidU16Scale39, In::U16, 3, {Div(100000.0L), Mul(634.0L)}),
    Scale(F::PidU16Scale40, In::U16, 3, {Div(1000.0L), Sub(65.535L)}),
    Scale(F::PidU16Scale41, In::U16, 3, {Mul(100.0L), Div(4096.0L)}),
    Scale(F::PidU16Scale42, In::U16, 3, {Div(16000.0L)}),
    Scale(F::PidU16Scale43, In::U16, 3, {Mul(215.0L), Div(100000.0L)}),
    Scale(F::PidU16Scale44, In::U16, 3, {Mul(5.0L), Div(65536.0L)}),
    Scale(F::PidU16Scale45, In::U16, 3, {Div(8191875.0L), Mul(10000.0L)}),
    Scale(F::PidU16Scale46, In::U16, 3, {Div(3102983.0L), Mul(10000.0L)}),
    Scale(F::PidU16Scale47, In::U16, 2, {Mul(75.0L), Div(100.0L), Sub(48.0L)}),
    Scale(F::PidU16Scale48, In::U16, 3, {Mul(50.0L), Div(32768.0L)}),
    Scale(F::PidU16Scale49, In::U16, 3, {Div(4096.0L)}),
    Scale(F::PidU16Scale50, In::U16, 3, {Mul(46.0L), Div(2048.0L)}),
    Scale(F::PidU16Scale51, In::U16, 3, {Div(4065.0L), Mul(100.0L)}),
    Scale(F::PidU16Scale52, In::U16, 3, {Div(1047.0L), Mul(100.0L)}),
    Scale(F::PidU16Scale53, In::U16, 3, {Div(10000.0L), Mul(44.0L), RSub(9.0L)}),
    Scale(F::PidU16Scale54, In::U16, 3, {Mul(100.0L), Div(256.0L)}),
    Scale(F::PidU16Scale55, In::U16, 3, {Div(8192.0L)}),
    Scale(F::PidU16Scale56, In::U16, 2, {Neg(), Div(100.0L)}),
    Scale(F::PidS16Scale01, In::S16, 3, {Mul(100.0L), Div(32768.0L)}),
    Scale(F::PidS16Scale02, In::S16, 3, {Div(1000000.0L), Mul(46875.0L)}),
    Scale(F::PidS16Scale03, In::S16, 3, {Div(10000000.0L), Mul(234375.0L)}),
    Scale(F::PidS16Scale04, In::S16, 3, {Mul(100.0L), Div(256.0L)}),
    Scale(F::PidS16Scale05, In::S16, 3, {Div(8192.0L)}),
    Scale(F::PidS16Scale06, In::S16, 2, {Mul(75.0L), Div(100.0L)}),
    Scale(F::PidS16Scale07, In::S16, 3, {Div(128.0L)}),
    Scale(F::PidS16Scale08, In::S16, 1, {Div(10.0L)}),
    Scale(F::PidS16Scale09, In::S16, 2, {Div(100.0L)}),
    Scale(F::PidS16Scale10, In::S16, 3, {Div(2500.0L)}),
    Scale(F::PidS16Scale11, In::S16, 3, {Div(16384.0L)}),
    Scale(F::PidS16Scale12, In::S16, 3, {Div(256.0L)}),
    Scale(F::PidS16Scale13, In::S16, 3, {Div(16.0L)}),
    Scale(F::PidS16Scale14, In::S16, 3, {Div(1024.0L)}),
    Int(F::PidInt01, In::U16, 2, 0),
    Int(F::PidInt02, In::U8, 20, 0),
    Int(F::PidInt03, In::U16, 10, 0),
    Int(F::PidInt04, In::U16, 1, 0),
    Int(F::PidInt05, In::U8, 1, 0),
    Int(F::PidInt06, In::U16, 1, 0),
    Int(F::PidInt07, In::U8, 3, 0),
    Int(F::PidInt08, In::U8, 1, 40),
    Int(F::PidInt09, In::U16, 4, 0),
    Int(F::PidInt10, In::U8, 1, 128),
    Int(F::PidInt11, In::U8, 10, 0),
    Int(F::PidInt12, In::U8, 40, 0),
    Int(F::PidInt13, In::S32, 1, 0),
    Int(F::PidInt14, In::S16, 1, 0),
    Int(F::PidInt15, In::U16, 140, 0),
    Int(F::PidInt16, In::U16, 20, 0),
    Bits(F::PidBits01, 0, 7),
    Bits(F::PidBits02, 4, 15),
    Bits(F::PidBits03, 5, 7),
    Int14(F::PidU14Int01, 50),
    Int14(F::PidU14Int02, 0),
    Recip(F::PidRecip01, 47200.0L, Rounding::Truncate),
    Recip(F::PidRecip02, 2400000.0L, Rounding::HalfEven),
    Scale32(F::PidU32Scale01, 3, 298266154.0L, 100.0L, 2.81L),
    Scale32(F::PidU32Scale02, 3, 100000000.0L, 103125.0L, 0.0L),
    Scale32(F::PidU32Scale03, 2, 100.0L, 1.0L, 0.0L),
    Flag(F::PidFlag01, 7, 0),
    Flag(F::PidFlag02, 7, 1),
    Flag(F::PidFlag03, 7, 2),
    Flag(F::PidFlag04, 7, 3),
    Flag(F::PidFlag05, 7, 4),
    Flag(F::PidFlag06, 3, 0),
    Flag(F::PidFlag07, 3, 1),
    Flag(F::PidFlag08, 3, 2),
};
// One row per Formula value; together with rowsInOrder this lets every lookup index kRows directly
// by the enum value.
static_assert(std::size(kRows) == kFormulaCount);
constexpr bool rowsInOrder() {
  for (std::size_t i = 0; i < std::size(kRows); ++i)
    if (static_cast<std::size_t>(kRows[i].id) != i) return false;
  return true;
}
static_assert(rowsInOrder(), "formula rows must follow the order of Formula");

// The stringized names passed through KORVANTA_FORMULAS, in list order; formulaName and
// formulaByName index this by the enum value.
constexpr std::string_view kNames[] = {
#define KORVANTA_FORMULA_NAME(name) #name,
    KORVANTA_FORMULAS(KORVANTA_FORMULA_NAME)
#undef KORVANTA_FORMULA_NAME
};

// The text for a missing or unreadable value: blank input, input already showing "---", or a
// failed read.
const ValueText kDash{"---"};

// Byte text k (0..3): the two characters from index 3k, trimmed; may be empty.
inline std::string_view byteText(std::string_view window, int k) {
  const std::size_t at = static_cast<std::size_t>(3 * k);
  if (at >= window.size()) return {};
  return text::trim1251(window.substr(at, 2));
}

// Appends the digits of `s` to `v`; false on a character that is not hexadecimal.
inline bool addDigits(std::string_view s, std::uint32_t& v, int& digits) {
  for (char c : s) {
    const int d = text::hexDigitValue(c);
    if (d < 0) return false;
    v = (v << 4) | static_cast<std::uint32_t>(d);
    ++digits;
  }
  return true;
}

// One byte text read alone: present and hexadecimal.
inline bool singleByte(std::string_view window, int k, std::int32_t& out) {
  std::uint32_t v = 0;
  int digits = 0;
  if (!addDigits(byteText(window, k), v, digits) || digits == 0) return false;
  out = static_cast<std::int32_t>(v);
  return true;
}

// 24 characters hold any int64 with its sign (at most 20), so to_chars always fits.
ValueText integerText(std::int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return ValueText(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

}  // namespace

// The fixed-point value of text::formatFixed (18 significant digits to nearest, ties to
// even, then `decimals` places with a dropped 5 rounding up), computed with 128-bit
// integers for the magnitudes a formula can give; formatFixed's exact big-number way
// costs more than the whole rest of a formula call.
bool detail::fixedPoint(long double v, int decimals, FixedPoint& out) {
  using u128 = unsigned __int128;
  // The byte reading below assumes the x87 layout: significand in bytes 0..7, exponent and sign in
  // bytes 8..9.
  static_assert(std::numeric_limits<long double>::digits == 64, "80-bit long double expected");
  // 5^k for k = 0..27; multiplying by 5^k and shifting by k together scale by 10^k, and 5^27 still
  // fits 64 bits.
  static constexpr std::uint64_t kPow5[28] = {1ull,
                                              5ull,
                                              25ull,
                                              125ull,
                                              625ull,
                                              3125ull,
                                              15625ull,
                                              78125ull,
                                              390625ull,
                                              1953125ull,
                                              9765625ull,
                                              48828125ull,
                                              244140625ull,
                                              1220703125ull,
                                              6103515625ull,
                                              30517578125ull,
                                              152587890625ull,
                                              762939453125ull,
                                              3814697265625ull,
                                              19073486328125ull,
                                              95367431640625ull,
                                              476837158203125ull,
                                              2384185791015625ull,
                                              11920928955078125ull,
                                              59604644775390625ull,
                                              298023223876953125ull,
                                              1490116119384765625ull,
                                              7450580596923828125ull};
  static constexpr std::uint64_t kPow10[20] = {1ull,
                                               10ull,
                                               100ull,
                                               1000ull,
                                               10000ull,
                                               100000ull,
                                               1000000ull,
                                               10000000ull,
                                               100000000ull,
                                               1000000000ull,
                                               10000000000ull,
                                               100000000000ull,
                                               1000000000000ull,
                                               10000000000000ull,
                                               100000000000000ull,
                                               1000000000000000ull,
                                               10000000000000000ull,
                                               100000000000000000ull,
                                               1000000000000000000ull,
                                               10000000000000000000ull};
  // q must have exactly 18 digits: kE17 <= q < kE18.
  constexpr std::uint64_t kE17 = kPow10[17], kE18 = kPow10[18];

  // The x87 extended format: an explicit 64-bit significand and a biased 15-bit exponent.
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &v, sizeof bytes);
  std::uint64_t m = 0;
  std::memcpy(&m, bytes, 8);
  // The low 15 bits of bytes 8..9 hold the biased exponent, and the top bit of byte 9 holds the
  // sign.
  const int biased = (bytes[8] | (bytes[9] << 8)) & 0x7FFF;
  const bool negative = (bytes[9] & 0x80) != 0;
  const int exp2 = biased - 16383;  // value = m * 2^(exp2 - 63)
  // kScale and the place arithmetic below cover only 0..9 places; false hands the value to
  // text::formatFixed in the callers in this file.
  if (decimals < 0 || decimals > 9) return false;

  // Most values lie well inside a step of the last place, and then the magnitude times
  // 10^decimals in double shows the step: its three roundings (< 3.4e-16 of it) and the
  // 18-digit step (< 5e-18 of it) move it by less than the margin kept from the step's
  // edges. Values near an edge (halves among them) take the exact way below.
  static constexpr double kScale[10] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  // t is the magnitude in last-place units plus a half, so its integer part is the rounded result:
  // 2.71828 at 3 places gives t = 2718.78, whole 2718, frac 0.78, far from both edges, so the text
  // is 2.718.
  const double t = std::fabs(static_cast<double>(v)) * kScale[decimals] + 0.5;
  // Larger t no longer resolves its fraction finely enough in double and takes the exact way.
  if (t < 1e15) {
    const auto whole = static_cast<std::uint64_t>(t);
    const double frac = t - static_cast<double>(whole);
    // The margin grows with t at about 1e-15 of it; 1.2345 at 3 places gives t near 1235.0 with
    // frac at an edge, so it goes the exact way.
    const double margin = (t + 1) * 1e-15;
    if (frac > margin && frac < 1 - margin) {
      out.scaled = whole;
      // A value that rounds to zero, such as -0.0004 at 3 places, prints without a minus sign.
      out.negative = negative && whole != 0;
      return true;
    }
  }

  if (biased == 0 && m == 0) {  // either zero: no sign on "0,00"
    out.scaled = 0;
    out.negative = false;
    return true;
  }
  // Outside about 1e-10 .. 1e16 the exact general routine does it.
  if (biased == 0 || (m >> 63) == 0 || exp2 < -33 || exp2 > 52) return false;
  // Now value = m * 2^e2 with m a 64-bit integer.
  const int e2 = exp2 - 63;

  // q: the 18 leading decimal digits, rounded to nearest (ties to even); mag ~ q * 10^(p-17).
  int p = (exp2 * 78913) >> 18;  // floor(exp2 * log10 2), at most one too small
  std::uint64_t q = 0;
  // Each attempt picks k = 17 - p so that the magnitude times 10^k should have 18 digits; a miss
  // moves p by one and tries again, at most three times.
  for (int attempt = 0; attempt < 3 && q == 0; ++attempt) {
    const int k = 17 - p;
    // 5^27 is the largest power in kPow5, and a negative k would need a division.
    if (k < 0 || k > 27) return false;
    const u128 n = static_cast<u128>(m) * kPow5[k];  // mag * 10^k = n * 2^(e2 + k)
    // shift is how far n moves right to leave the integer part of the magnitude times 10^k; a
    // negative shift means n is already an integer and moves left, with nothing to round.
    const int shift = -(e2 + k);
    u128 whole = n, rest = 0, half = 0;
    if (shift < 0) {
      whole = n << -shift;
    } else if (shift > 0) {
      whole = n >> shift;
      // rest is the dropped fraction of n and half is exactly one half in the same units, for the
      // tie test below.
      rest = n & ((static_cast<u128>(1) << shift) - 1);
      half = static_cast<u128>(1) << (shift - 1);
    }
    // Too many digits: p was too small, so k was too large.
    if (whole >= kE18) {
      ++p;
      continue;
    }
    // Too few digits: p was too large.
    if (whole < kE17) {
      --p;
      continue;
    }
    q = static_cast<std::uint64_t>(whole);
    if (rest > half || (rest == half && shift > 0 && (q & 1))) ++q;  // 10^18: same value
  }
  // All three attempts missed the 18-digit range; the general routine decides.
  if (q == 0) return false;

  // `decimals` places: s = the magnitude * 10^decimals, a dropped digit of 5 rounding up.
  const int scale = p - 17 + decimals;
  std::uint64_t s = q;
  if (scale > 0) {
    if (scale > 1) return false;  // >= 1e16
    s *= 10;
  } else if (scale < 0) {
    const int drop = -scale;
    // Dropping more than 19 digits leaves nothing of q's 18 digits, so the result is 0.
    if (drop > 19) {
      s = 0;
    } else {
      const std::uint64_t kept = q / kPow10[drop - 1];  // the kept digits and the first dropped
      s = kept / 10;
      if (kept % 10 >= 5) ++s;
    }
  }
  out.scaled = s;
  out.negative = negative && s != 0;
  return true;
}

// scaled is the value times 10^decimals: scaled 1235 at 3 places with ',' gives "1,235", and
// scaled 5 at 2 places gives "0,05", since the place loop writes zeros and the whole part gets at
// least one digit.
ValueText detail::FixedPoint::text(int decimals, char sep) const {
  // Written from the right: the decimals, the separator, then the whole part two digits
  // at a time, at least one digit.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char buf[32];
  char* const end = buf + sizeof buf;
  char* p = end;
  std::uint64_t s = scaled;
  if (decimals > 0) {
    for (int i = 0; i < decimals; ++i) {
      *--p = static_cast<char>('0' + s % 10);
      s /= 10;
    }
    *--p = sep;
  }
  // Two digits per division by 100 through kPairs, halving the divisions.
  while (s >= 100) {
    const auto pair = static_cast<std::size_t>(s % 100) * 2;
    s /= 100;
    p -= 2;
    p[0] = kPairs[pair];
    p[1] = kPairs[pair + 1];
  }
  if (s >= 10) {
    p -= 2;
    p[0] = kPairs[s * 2];
    p[1] = kPairs[s * 2 + 1];
  } else {
    *--p = static_cast<char>('0' + s);
  }
  if (negative) *--p = '-';
  return ValueText(std::string_view(p, static_cast<std::size_t>(end - p)));
}

// Gives the same text as text::formatFixed, taking the cheaper fixedPoint whenever it can decide.
ValueText detail::fixedText(long double v, int decimals, char sep) {
  FixedPoint fp;
  if (!fixedPoint(v, decimals, fp)) return ValueText(text::formatFixed(v, decimals, sep));
  return fp.text(decimals, sep);
}

namespace {

using detail::fixedText;

// x as the routine reads it from its joined bytes: two's complement for the signed inputs.
inline std::int32_t signedInput(In in, std::int32_t x) {
  // S8 and S16 arrive as 0..255 or 0..65535, so 0xFF becomes -1 and 0x8000 becomes -32768; S32
  // already wraps through PidHexValue's int32 conversion.
  if (in == In::S8 && x >= 128) x -= 256;
  if (in == In::S16 && x >= 32768) x -= 65536;
  return x;
}

// x of a 1-, 2- or 4-byte input; false on the conversion error.
bool readInput(In in, std::string_view window, bool littleEndian, std::int32_t& x) {
  std::optional<std::int32_t> v;
  switch (in) {
    case In::U8:
    case In::S8:
      // One-byte inputs read only the first byte text, and later texts are ignored.
      v = PidHexValue(window, 1, littleEndian);
      break;
    case In::U16:
    case In::S16:
      v = PidHexValue(window, 2, littleEndian);
      break;
    case In::S32:
      v = PidHexValue(window, 4, littleEndian);
      break;
    // U32Bytes and Bytes14 are read byte by byte in applyFormula, so they fail here.
    default:
      return false;
  }
  if (!v) return false;
  x = signedInput(in, *v);
  return true;
}

// Applies the ops left to right in long double, each step rounding once; {Mul(100), Div(256)} on
// 128 gives 50.
long double evalOps(const Row& r, long double v) {
  for (int i = 0; i < r.opCount; ++i) {
    const Op& op = r.ops[static_cast<std::size_t>(i)];
    switch (op.kind) {
      case OpKind::Mul:
        v = v * op.k;
        break;
      case OpKind::Div:
        v = v / op.k;
        break;
      case OpKind::Add:
        v = v + op.k;
        break;
      case OpKind::Sub:
        v = v - op.k;
        break;
      case OpKind::RSub:
        v = op.k - v;
        break;
      case OpKind::Neg:
        v = -v;
        break;
    }
  }
  return v;
}

// 10^0..10^10, indexed by a row's decimals.
constexpr std::uint64_t kPow10[] = {1,       10,       100,       1000,       10000,      100000,
                                    1000000, 10000000, 100000000, 1000000000, 10000000000};
// Values with this many digits or more get text but no number.
constexpr std::uint64_t kPlainLimit = 1000000000000000ull;  // 15 digits

// The magnitude is taken in unsigned arithmetic, so the most negative int64 negates without
// overflow; number is filled even when hasNumber is false.
FormulaValue integerValue(std::int64_t v) {
  FormulaValue out{integerText(v)};
  const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  out.hasNumber = magnitude < kPlainLimit;
  out.number = v < 0 ? -static_cast<double>(magnitude) : static_cast<double>(magnitude);
  return out;
}

// scaled 1235 at 3 places gives the text "1,235" with sep ',' and the number 1235 / 1000.0 =
// 1.235.
FormulaValue scaleResult(const Row& r, const detail::FixedPoint& fp, char sep) {
  FormulaValue out{fp.text(r.decimals, sep)};
  out.hasNumber = fp.scaled < kPlainLimit;
  const double magnitude = static_cast<double>(fp.scaled) / static_cast<double>(kPow10[r.decimals]);
  out.number = fp.negative ? -magnitude : magnitude;
  return out;
}

using i128 = __int128;

// Euclid on the magnitudes; gcd128(0, 0) is 0, which the callers' g > 1 checks skip.
i128 gcd128(i128 a, i128 b) {
  if (a < 0) a = -a;
  if (b < 0) b = -b;
  while (b != 0) {
    const i128 t = a % b;
    a = b;
    b = t;
  }
  return a;
}

// n / d with d a power of ten that gives back `k` exactly in long double; false for a
// constant that is no short decimal.
bool decimalOf(long double k, i128& n, i128& d) {
  long double scale = 1;
  for (int j = 0; j <= 12; ++j, scale *= 10) {
    const long double t = k * scale;
    // Keeps the integer well inside long long for llround.
    if (std::fabs(t) > 1e17L) return false;
    const long long whole = std::llround(t);
    if (static_cast<long double>(whole) / scale == k) {
      n = whole;
      d = static_cast<i128>(static_cast<long long>(scale));
      return true;
    }
  }
  return false;
}

// A scale routine as exact integers (see QuickFormula); not usable when a constant is no
// short decimal or the terms outgrow 63 bits.
QuickFormula exactScale(const Row& r) {
  QuickFormula e;
  if (r.family != FormulaFamily::Scale) return e;
  // value = (p * x + q) / den, kept in lowest terms.
  i128 p = 1, q = 0, den = 1;
  // Terms past 2^62 make the form unusable, which keeps each step's products within 128 bits,
  // since decimalOf's n and d stay below 2^57 and 2^40.
  const i128 limit = static_cast<i128>(1) << 62;
  // stepsExact holds when every constant is exact in binary and every divisor a power of two;
  // integerProducts holds when the ops are only Mul and Div by integers.
  bool stepsExact = true, integerProducts = true;
  auto powerOfTwo = [](i128 v) { return v > 0 && (v & (v - 1)) == 0; };
  // For {Mul(100), Div(2048), Sub(6.25)}, Mul gives p = 100, Div gives 100/2048, reduced to
  // 25/512, and Sub of 625/100 gives (2500x - 320000)/51200, reduced to (25x - 3200)/512.
  for (int i = 0; i < r.opCount; ++i) {
    const Op& op = r.ops[static_cast<std::size_t>(i)];
    i128 n = 0, d = 1;
    // Neg has no constant; any other constant without a short decimal form makes the form
    // unusable.
    if (op.kind != OpKind::Neg && !decimalOf(op.k, n, d)) return e;
    if (op.kind != OpKind::Neg) {
      const i128 g = gcd128(n, d);
      const i128 reducedDen = d / g, reducedNum = (n < 0 ? -n : n) / g;
      if (!powerOfTwo(reducedDen)) stepsExact = false;  // the constant itself is rounded
      if (op.kind != OpKind::Mul && op.kind != OpKind::Div) integerProducts = false;
      if (reducedDen != 1) integerProducts = false;
      // Division by anything but a power of two can round in binary even when the constant itself
      // is exact.
      if (op.kind == OpKind::Div && reducedNum != 0 && !powerOfTwo(reducedNum)) stepsExact = false;
    }
    switch (op.kind) {
      case OpKind::Mul:
        p *= n;
        q *= n;
        den *= d;
        break;
      case OpKind::Div:
        if (n == 0) return e;
        p *= d;
        q *= d;
        den *= n;
        // den stays positive: a negative divisor moves its sign to p and q.
        if (den < 0) {
          den = -den;
          p = -p;
          q = -q;
        }
        break;
      case OpKind::Add:
        p *= d;
        q = q * d + n * den;
        den *= d;
        break;
      case OpKind::Sub:
        p *= d;
        q = q * d - n * den;
        den *= d;
        break;
      case OpKind::RSub:
        // k - (p x + q)/den = (-p d x + n den - q d) / (den d).
        p = -p * d;
        q = n * den - q * d;
        den *= d;
        break;
      case OpKind::Neg:
        p = -p;
        q = -q;
        break;
    }
    // Reducing after every op keeps the terms small; a zero q leaves gcd128(p, 0) = |p|.
    const i128 g = gcd128(gcd128(p, q), den);
    if (g > 1) {
      p /= g;
      q /= g;
      den /= g;
    }
    if (den > limit || p > limit || p < -limit || q > limit || q < -limit) return e;
  }
  // Scaled by 10^decimals, (p x + q)/den is the value in last-place units: the example above at 3
  // places becomes (3125x - 400000)/64, and x = 200 gives 3515.625, which rounds to 3516, the text
  // 3.516.
  p *= static_cast<i128>(kPow10[r.decimals]);
  q *= static_cast<i128>(kPow10[r.decimals]);
  const i128 g = gcd128(gcd128(p, q), den);
  if (g > 1) {
    p /= g;
    q /= g;
    den /= g;
  }
  const i128 absP = p < 0 ? -p : p, absQ = q < 0 ? -q : q;
  // Room for every 16-bit input in 63 bits.
  if (absP * 65536 + absQ >= limit || den >= limit) return e;
  e.kind = QuickFormula::Kind::Fixed;
  // Intermediate values stay far below 2^64 for 16-bit inputs, so with exact constants
  // and power-of-two divisors no step rounds.
  e.halvesUp = stepsExact || integerProducts;
  e.decimals = r.decimals;
  e.p = static_cast<std::int64_t>(p);
  e.q = static_cast<std::int64_t>(q);
  e.den = static_cast<std::int64_t>(den);
  e.inverseDen = 1.0 / static_cast<double>(den);
  const double largestTerms = static_cast<double>(absP * 65536 + absQ + den);
  // A margin of 2e-15 of the largest terms; for the example, 3125 * 65536 + 400000 + 64 =
  // 205200064 gives 4.1e-7, truncated to 0.
  e.halfMargin = static_cast<std::uint64_t>(2e-15 * largestTerms);
  return e;
}

// Only 1- and 2-byte inputs get a quick form; mul, sub, shift, mask and value are copied whatever
// the kind, and reciprocal rows keep the default kind.
QuickFormula makeQuickFormula(const Row& r) {
  QuickFormula e;
  const bool oneValue = r.input == In::U8 || r.input == In::S8 || r.input == In::U16 || r.input == In::S16;
  if (!oneValue) return e;
  switch (r.family) {
    case FormulaFamily::Scale:
      e = exactScale(r);
      break;
    case FormulaFamily::Integer:
      e.kind = QuickFormula::Kind::Integer;
      break;
    case FormulaFamily::BitField:
      e.kind = QuickFormula::Kind::BitField;
      break;
    case FormulaFamily::Flag:
      e.kind = QuickFormula::Kind::Flag;
      break;
    default:
      break;
  }
  // The width of a two's complement input for the quick evaluator, 0 for unsigned.
  e.signBits = r.input == In::S8 ? 8 : r.input == In::S16 ? 16 : 0;
  e.mul = r.mul;
  e.sub = r.sub;
  e.shift = r.shift;
  e.mask = r.mask;
  e.value = r.value;
  return e;
}

// Filled from kRows at initialization and indexed by Formula; valueOfInput, quickFormula,
// formulaShortValue and inputDigits read it.
const std::array<QuickFormula, kFormulaCount> kQuickFormulas = [] {
  std::array<QuickFormula, kFormulaCount> t{};
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = makeQuickFormula(kRows[i]);
  return t;
}();

// The routines of one value (formulaInputBytes != 0) on their x, as read by readInput,
// evaluated step by step in long double.
FormulaValue plainValueOfInput(const Row& r, std::int32_t x, char sep) {
  switch (r.family) {
    case FormulaFamily::Scale: {
      detail::FixedPoint fp;
      const long double v = evalOps(r, static_cast<long double>(x));
      // When fixedPoint cannot decide, the result carries only the formatFixed text.
      if (!detail::fixedPoint(v, r.decimals, fp)) return {ValueText(text::formatFixed(v, r.decimals, sep))};
      return scaleResult(r, fp, sep);
    }
    case FormulaFamily::Integer:
      // The product is formed in int64, so mul and sub on any 32-bit x cannot overflow.
      return integerValue(static_cast<std::int64_t>(x) * r.mul - r.sub);
    case FormulaFamily::BitField:
      return integerValue((x >> r.shift) & r.mask);
    case FormulaFamily::Flag: {
      const bool on = (x & r.mask) == r.value;
      return {ValueText(on ? "1" : "0"), on ? 1.0 : 0.0, true};
    }
    case FormulaFamily::Reciprocal: {
      // For k 47200 and x 99 this gives 47200 / 100 = 472.
      const long double q = r.k / (static_cast<long double>(x) + 1);
      return integerValue(r.rounding == Rounding::Truncate ? static_cast<std::int64_t>(q)
                                                           : text::roundHalfEven(q));
    }
    // Int14 and Scale32 are evaluated in applyFormula; here they give the dash.
    default:
      return {kDash};
  }
}

// The same results, scales through their exact integer form where it decides.
FormulaValue valueOfInput(const Row& r, std::int32_t x, char sep) {
  if (r.family == FormulaFamily::Scale) {
    const QuickFormula& e = kQuickFormulas[static_cast<std::size_t>(r.id)];
    detail::FixedPoint fp;
    if (e.kind == QuickFormula::Kind::Fixed && detail::exactFixedPoint(e, x, fp))
      return scaleResult(r, fp, sep);
  }
  return plainValueOfInput(r, x, sep);
}

}  // namespace

// f must be a valid Formula, since the index is not checked.
std::string_view formulaName(Formula f) { return kNames[static_cast<std::size_t>(f)]; }

// Linear, exact and case-sensitive match against the stringized names.
std::optional<Formula> formulaByName(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kNames); ++i)
    if (kNames[i] == name) return static_cast<Formula>(i);
  return std::nullopt;
}

FormulaFamily formulaFamily(Formula f) { return kRows[static_cast<std::size_t>(f)].family; }

// Flag rows give only the texts "0" and "1".
bool isTwoStateFormula(Formula f) { return formulaFamily(f) == FormulaFamily::Flag; }

// Joins the hex digits of width byte texts, first text most significant, or reversed for
// littleEndian: "12 34" gives 0x1234, or 0x3412 little-endian. A blank text adds no digits, and
// only an all-blank read is nullopt.
std::optional<std::int32_t> PidHexValue(std::string_view window, int width, bool littleEndian) {
  if (width != 1 && width != 2 && width != 4) return 0;
  std::uint32_t v = 0;
  int digits = 0;
  for (int i = 0; i < width; ++i) {
    const int k = littleEndian ? width - 1 - i : i;
    if (!addDigits(byteText(window, k), v, digits)) return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  // At most two digits per text keeps four texts within 32 bits, and values above 0x7FFFFFFF
  // become negative in the int32 conversion.
  return static_cast<std::int32_t>(v);
}

// Text for a window: the one-value families read x through readInput, while Int14 and Scale32 read
// each byte text by column.
ValueText applyFormula(Formula f, std::string_view window, bool littleEndian, char sep) {
  const std::string_view trimmed = text::trim1251(window);
  if (trimmed.empty() || trimmed == "---") return kDash;

  const Row& r = kRows[static_cast<std::size_t>(f)];
  std::int32_t x = 0;
  switch (r.family) {
    case FormulaFamily::Scale:
    case FormulaFamily::Integer:
    case FormulaFamily::BitField:
    case FormulaFamily::Flag:
    case FormulaFamily::Reciprocal:
      // Any read failure, such as a non-hexadecimal character, gives the dash.
      if (!readInput(r.input, window, littleEndian, x)) return kDash;
      return valueOfInput(r, x, sep).text;

    case FormulaFamily::Int14: {
      std::int32_t b1 = 0, b4 = 0;
      if (!singleByte(window, 0, b1) || !singleByte(window, 1, b4)) return kDash;
      // b4 comes from the second byte text: "85 03" with sub 50 gives (3 & 127) * 128 + (0x85 &
      // 127) - 50 = 339.
      return integerText((b4 & 127) * 128 + (b1 & 127) - r.sub);
    }

    case FormulaFamily::Scale32: {
      // The first byte text is the most significant whatever littleEndian says.
      static constexpr long double kWeights[4] = {16777216.0L, 65536.0L, 256.0L, 1.0L};
      long double sum = 0;
      for (int k = 0; k < 4; ++k) {
        std::int32_t b = 0;
        if (!singleByte(window, k, b)) return kDash;
        // Each term is divided, scaled and weighted on its own in long double, then added in
        // column order, and the first term starts the sum.
        long double term = static_cast<long double>(b) / r.divisor;
        if (r.factor != 1.0L) term = term * r.factor;
        term = term * kWeights[k];
        sum = k == 0 ? term : sum + term;
      }
      if (r.offset != 0.0L) sum = sum - r.offset;
      return fixedText(sum, r.decimals, sep);
    }
  }
  // Reached only for a family value outside the switch.
  return kDash;
}

// 1 or 2 for one-value rows with 8- or 16-bit input; 0 for every other row, including S32 integer
// rows and the byte-by-byte families.
int formulaInputBytes(Formula f) {
  const Row& r = kRows[static_cast<std::size_t>(f)];
  switch (r.family) {
    case FormulaFamily::Scale:
    case FormulaFamily::Integer:
    case FormulaFamily::BitField:
    case FormulaFamily::Flag:
    case FormulaFamily::Reciprocal:
      if (r.input == In::U8 || r.input == In::S8) return 1;
      if (r.input == In::U16 || r.input == In::S16) return 2;
      return 0;
    default:
      return 0;
  }
}

// raw is the joined input; signedInput makes S8 and S16 values signed, and Int14 or Scale32 rows
// give the dash.
FormulaValue formulaValue(Formula f, std::uint32_t raw, char sep) {
  const Row& r = kRows[static_cast<std::size_t>(f)];
  return valueOfInput(r, signedInput(r.input, static_cast<std::int32_t>(raw)), sep);
}

QuickFormula quickFormula(Formula f) { return kQuickFormulas[static_cast<std::size_t>(f)]; }

bool formulaShortValue(Formula f, std::uint32_t raw, char sep, ShortFormulaValue& out) {
  return quickValue(kQuickFormulas[static_cast<std::size_t>(f)], raw, sep, out);
}

namespace {
// A four-byte scale in integers (see quickScale32Value); ok false when its constants are
// no integers (divisor, factor), the offset has more places than the text, or a product
// could leave 62 bits.
struct Scale32Integers {
  // When ok, the value times 10^decimals is (raw * mul - sub) / den.
  bool ok = false;
  std::uint8_t decimals = 0;
  std::int64_t mul = 0, sub = 0, den = 1;
};

const std::array<Scale32Integers, kFormulaCount> kScale32Integers = [] {
  std::array<Scale32Integers, kFormulaCount> t{};
  for (std::size_t i = 0; i < t.size(); ++i) {
    const Row& r = kRows[i];
    if (r.family != FormulaFamily::Scale32 || r.decimals > 6) continue;
    long double pow10 = 1;
    for (int k = 0; k < r.decimals; ++k) pow10 *= 10;
    const long double offset = r.offset * pow10;
    const auto whole = [](long double v) {
      return v >= 0 && v < 1e15L && v == static_cast<long double>(static_cast<std::int64_t>(v));
    };
    const long double roundedOffset = static_cast<long double>(static_cast<std::int64_t>(offset + 0.5L));
    // Divisor and factor must be whole, and offset times 10^decimals must lie within 1e-9 of a
    // non-negative integer; 2.81 at 3 places gives 2810.
    if (!whole(r.divisor) || r.divisor < 1 || !whole(r.factor) || offset < 0 ||
        offset - roundedOffset > 1e-9L || roundedOffset - offset > 1e-9L)
      continue;
    // Divisor 100, factor 1, offset 0 and 2 places give mul 100, sub 0 and den 100, so raw 12345
    // becomes 12345 hundredths, "123,45".
    const long double mul = r.factor * pow10;
    const long double sub = roundedOffset * r.divisor;
    // raw can reach 2^32 - 1, so raw times mul and sub both stay under 4.6e18, below 2^63, and
    // num's subtraction stays in range.
    if (mul * 4294967295.0L >= 4.6e18L || sub >= 4.6e18L) continue;
    Scale32Integers& e = t[i];
    e.ok = true;
    e.decimals = r.decimals;
    e.mul = static_cast<std::int64_t>(mul);
    e.sub = static_cast<std::int64_t>(sub);
    e.den = static_cast<std::int64_t>(r.divisor);
  }
  return t;
}();
}  // namespace

// Rounds (raw * mul - sub) / den to nearest with integer division: s is the quotient, and twice
// the remainder compared with den picks up or down.
bool quickScale32Value(Formula f, std::uint32_t raw, char sep, FormulaValue& out) {
  const Scale32Integers& e = kScale32Integers[static_cast<std::size_t>(f)];
  if (!e.ok) return false;
  const std::int64_t num = static_cast<std::int64_t>(raw) * e.mul - e.sub;
  const auto a = static_cast<std::uint64_t>(num < 0 ? -num : num);
  const auto den = static_cast<std::uint64_t>(e.den);
  std::uint64_t s = a / den;
  const std::uint64_t twice = 2 * (a - s * den);
  // The distance of twice the remainder from den; a remainder within den / 2^20 of exactly half
  // returns false.
  const std::uint64_t fromHalf = twice > den ? twice - den : den - twice;
  // Next to half a unit the long double way decides; den < 2^43 keeps the product exact.
  if (den >= (std::uint64_t{1} << 43) || (fromHalf << 20) <= den) return false;
  s += static_cast<std::uint64_t>(twice > den);
  if (s == 0) return false;
  const detail::FixedPoint fp{s, num < 0};
  out.text = fp.text(e.decimals, sep);
  static constexpr double kPow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
  // The number the text spells, as a reader of at most 15 digits makes it.
  out.hasNumber = s < 1'000'000'000'000'000 && !(sep >= '0' && sep <= '9') && sep != '-';
  // This kPow10 covers the 0..6 places that kScale32Integers allows.
  const double magnitude = static_cast<double>(s) / kPow10[e.decimals];
  out.number = out.hasNumber ? (fp.negative ? -magnitude : magnitude) : 0;
  return true;
}

// True for 1- and 2-byte rows whose quick form is an exact scale or an integer, the rows whose
// number inputDigits can rebuild from raw.
bool formulaFollowsInput(Formula f) {
  const QuickFormula& q = kQuickFormulas[static_cast<std::size_t>(f)];
  const int bytes = formulaInputBytes(f);
  return (q.kind == QuickFormula::Kind::Fixed || q.kind == QuickFormula::Kind::Integer) &&
         (bytes == 1 || bytes == 2);
}

// Always the long double path, never the exact integer form that formulaValue tries first.
FormulaValue detail::plainFormulaValue(Formula f, std::uint32_t raw, char sep) {
  const Row& r = kRows[static_cast<std::size_t>(f)];
  return plainValueOfInput(r, signedInput(r.input, static_cast<std::int32_t>(raw)), sep);
}

// Whether valueOfInput can take the exact integer path for f.
bool detail::exactScaleCovers(Formula f) {
  return kQuickFormulas[static_cast<std::size_t>(f)].kind == QuickFormula::Kind::Fixed;
}

// The unrounded long double value and its places, for one-value scale rows only.
bool detail::scaleValue(Formula f, std::uint32_t raw, long double& value, int& decimals) {
  const Row& r = kRows[static_cast<std::size_t>(f)];
  if (r.family != FormulaFamily::Scale || formulaInputBytes(f) == 0) return false;
  value = evalOps(r, static_cast<long double>(signedInput(r.input, static_cast<std::int32_t>(raw))));
  decimals = r.decimals;
  return true;
}

namespace {

// The number an input cell stands for: an integer routine's integer, or the digits a
// scale's text writes (as valueOfInput rounds them) and their decimals.
struct InputDigits {
  // When integer is set, whole holds the routine's result; otherwise fp and decimals hold the
  // scale's rounded digits.
  bool integer = false;
  std::int64_t whole = 0;
  detail::FixedPoint fp;
  int decimals = 0;
};

// Rebuilds the digits valueOfInput writes: the exact form first, then fixedPoint on the long
// double value, failing when neither decides.
bool inputDigits(Formula f, std::uint32_t raw, InputDigits& d) {
  if (!formulaFollowsInput(f)) return false;
  const Row& r = kRows[static_cast<std::size_t>(f)];
  const std::int32_t x = signedInput(r.input, static_cast<std::int32_t>(raw));
  if (r.family == FormulaFamily::Integer) {
    d.integer = true;
    d.whole = static_cast<std::int64_t>(x) * r.mul - r.sub;
    return true;
  }
  const QuickFormula& e = kQuickFormulas[static_cast<std::size_t>(f)];
  if (!detail::exactFixedPoint(e, x, d.fp) &&
      !detail::fixedPoint(evalOps(r, static_cast<long double>(x)), r.decimals, d.fp))
    return false;
  d.decimals = r.decimals;
  // decimalNumber's table stops at 10^19.
  return r.decimals <= 19;
}

// Both the digits (below 2^64) and the powers of ten up to 10^19 are exact long doubles,
// so the one division rounds as parseReal's reading of the text does.
long double decimalNumber(const InputDigits& d) {
  static constexpr long double kPow10[20] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                             1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                             1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L};
  const long double magnitude = static_cast<long double>(d.fp.scaled) / kPow10[d.decimals];
  return d.fp.negative ? -magnitude : magnitude;
}

}  // namespace

// scaled 1235 at 3 places gives 1235 / 1000, the long double nearest to 1.235.
bool formulaInputNumber(Formula f, std::uint32_t raw, long double& number) {
  InputDigits d;
  if (!inputDigits(f, raw, d)) return false;
  // The integer text's digits, exact in a long double.
  number = d.integer ? static_cast<long double>(d.whole) : decimalNumber(d);
  return true;
}

bool formulaInputFloat(Formula f, std::uint32_t raw, float& number) {
  InputDigits d;
  if (!inputDigits(f, raw, d)) return false;
  if (d.integer) {
    // An integer below 2^63 converts to a float with one rounding, from any width.
    number = static_cast<float>(d.whole);
    return true;
  }
  // Digits below 2^53 and powers of ten up to 10^19 are exact doubles, so the quotient
  // is the decimal correctly rounded to a double. Rounded on to a float it is the float
  // nearest to the decimal unless it lies exactly halfway between two floats; the long
  // double quotient can lie halfway only where the double one does. Elsewhere both
  // roundings give the nearest float; halfway the long double way decides.
  static constexpr double kPow10[20] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                        1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
  // Above 2^53 the digits would round on their way to double.
  if (d.fp.scaled < (std::uint64_t{1} << 53)) {
    const double q = static_cast<double>(d.fp.scaled) / kPow10[d.decimals];
    // The 29 fraction bits a float drops: exactly their half means halfway.
    constexpr std::uint64_t kDropped = (std::uint64_t{1} << 29) - 1;
    if ((std::bit_cast<std::uint64_t>(q) & kDropped) != std::uint64_t{1} << 28) {
      const auto v = static_cast<float>(q);
      number = d.fp.negative ? -v : v;
      return true;
    }
  }
  // Halfway cases and digits from 2^53 up take one rounding from the long double quotient.
  number = static_cast<float>(decimalNumber(d));
  return true;
}

}  // namespace korvanta::intake
