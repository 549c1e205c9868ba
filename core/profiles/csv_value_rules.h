#pragma once
// The value rules of a CSV import, which the row scan reads each field by and the later
// steps read the kept rows by again: what a field's bytes make of it (a number, a text),
// "---", and the state a two-state column's texts give a text.

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvanta::profiles::csv {

// Powers of ten a 64-bit long double holds exactly.
inline constexpr long double kPowersOfTen[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                               1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                               1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L};

// What one pass over a value's bytes learns: whether it is numeric, whether a point or
// comma must become the decimal separator, and for the common "-12,5" its digits as an
// integer of at most 19 digits with the count of decimals (`plain`).
struct ValueScan {
  bool numeric = true;
  bool rewrite = false;
  bool plain = false;  // mantissa, decimals and negative give the value
  bool negative = false;
  int digits = 0, decimals = 0;
  std::uint64_t mantissa = 0;

  // The nearest long double, as text::parseReal gives it: the integer is exact in a long
  // double, and one division by an exact power of ten rounds once.
  long double number() const {
    long double n = static_cast<long double>(mantissa);
    if (decimals > 0) n /= kPowersOfTen[decimals];
    return negative ? -n : n;
  }
  // The same rounded to a double. With at most 15 digits and 3 decimals the division in
  // double gives it directly: both operands are exact, and a number of at most three
  // decimals that is no midpoint of two doubles lies further from every midpoint than
  // half a long double's step, so rounding through the long double lands on the same
  // double.
  double doubleNumber() const {
    static constexpr double kSmallPowers[] = {1e0, 1e1, 1e2, 1e3};
    if (digits > 15 || decimals > 3) return static_cast<double>(number());
    double n = static_cast<double>(mantissa);
    if (decimals > 0) n /= kSmallPowers[decimals];
    return negative ? -n : n;
  }
};

// One pass over a trimmed field `t` with decimal separator `decimal`: numeric when every
// byte lies in "," .. "9"; `rewrite` when a point or comma is not `decimal`; `plain`,
// with the digits as one integer, for a leading minus, at most 19 digits and at most one
// point or comma.
ValueScan ScanValue(std::string_view t, char decimal);

// The number of a text as text::parseReal reads it (the plain scan's, when that is the
// same, without parsing again).
std::optional<long double> ReadNumber(std::string_view t, char decimal);

// Whether a trimmed field is "---", the text of a missing value.
inline bool IsDashes(std::string_view field) {
  return field.size() == 3 && field[0] == '-' && field[1] == '-' && field[2] == '-';
}

// The state a two-state column's texts give a text: 0, 1, or 2 for neither (the first
// text wins when both are the same).
inline int StateOf(std::string_view text, std::string_view zero, std::string_view one) {
  return text == zero ? 0 : text == one ? 1 : 2;
}

}  // namespace korvanta::profiles::csv
