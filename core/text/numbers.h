#pragma once
// Number texts as the program reads and writes them: value texts, settings
// integers, exchange times. The decimal separator is always handed in by the
// caller (the user's regional one at the UI edge); nothing here looks at the
// C locale.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvanta::text {

// Values of the hexadecimal digits 0-9, a-f and A-F by byte; -1 for any other byte.
inline constexpr std::array<std::int8_t, 256> kHexDigitValues = [] {
  std::array<std::int8_t, 256> t{};
  for (int i = 0; i < 256; ++i) {
    t[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(i >= '0' && i <= '9'   ? i - '0'
                                                              : i >= 'a' && i <= 'f' ? i - 'a' + 10
                                                              : i >= 'A' && i <= 'F' ? i - 'A' + 10
                                                                                     : -1);
  }
  return t;
}();
// The value of a hexadecimal digit, -1 for any other byte.
constexpr int hexDigitValue(char c) { return kHexDigitValues[static_cast<unsigned char>(c)]; }

// Fixed-point text of a real with exactly `decimals` digits after `sep`
// (no separator when decimals <= 0):
//  - exactly zero gives "0", sep and the zeros;
//  - otherwise the magnitude is first rounded to 18 significant decimal digits
//    (nearest, computed on the exact binary value, ties to even), and that
//    decimal is rounded to `decimals` places with a following digit of 5 or
//    more rounding up, away from zero;
//  - "-" only when the value is negative and the rounded magnitude is not zero;
//  - "0" before the separator below one, no thousands separators.
// NaN gives "NAN", infinities "INF" and "-INF".
// Examples with ',': 0.0625 to 3 places "0,063"; -0.0004 to 3 places "0,000".
std::string formatFixed(long double value, int decimals, char sep);

// Reads a real written by a person or by a log: accepted, and nothing else:
//   blanks* [+|-] digits [sep digits*] [(e|E) [+|-] digits] blanks*
//   blanks* [+|-] sep digits           [(e|E) [+|-] digits] blanks*
// where blanks are ' ' (0x20) only, digits are ASCII 0-9 and sep is the given
// separator (the other of ',' and '.' is a foreign character and fails).
// The mantissa needs at least one digit; an exponent needs at least one digit.
// The result is the long double nearest to the decimal. A number too large
// for long double fails; one too small becomes zero. No thousands
// separators, no "INF"/"NAN", no hexadecimal, no embedded NUL.
std::optional<long double> parseReal(std::string_view text, char sep);

// A decimal held exactly as a count of 10^-decimals units, for sums that must read as
// a person adding the written numbers would (frame times: binary fractions would turn
// 0,1 + 128,2 + 21,7 into 149,99999999999997).
using DecimalUnits = __int128;

enum class ExactRead : std::uint8_t {
  Exact,     // `units` holds the number exactly
  NoNumber,  // parseReal does not read the text (as for parseReal, too large included)
  Beyond,    // a number, but finer than 10^-decimals or beyond the range of the units
};
struct ExactDecimal {
  ExactRead read = ExactRead::NoNumber;
  DecimalUnits units = 0;
};
// The text as parseReal reads it (same grammar, same texts refused), held exactly in
// units of 10^-decimals (0 <= decimals <= 30), |units| below 10^37.
ExactDecimal parseExactDecimal(std::string_view text, char sep, int decimals);
// The quick way for the common short texts, "67" or "128,2": digits, at most one `sep`
// and digits after it, nothing else, at most 18 characters, and no more decimals than
// `decimals`. Such a text gives true and parseExactDecimal's exact units; any other text
// (or a separator that is a digit, a sign, a blank or an exponent letter) gives false and
// is left to parseExactDecimal.
bool readPlainDecimal(std::string_view text, char sep, int decimals, DecimalUnits& units);

// `numerator` / `denominator` (denominator > 0) rounded to the nearest integer, a half
// away from zero.
DecimalUnits divideRoundingHalfAway(DecimalUnits numerator, DecimalUnits denominator);
// The same for a constant denominator: a numerator from 0 to the largest 64-bit one is
// divided in 64 bits, where dividing by a constant is a multiplication.
template <std::int64_t Denominator>
inline DecimalUnits divideRoundingHalfAwayBy(DecimalUnits numerator) {
  static_assert(Denominator > 0);
  if (numerator >= 0 && numerator <= DecimalUnits{INT64_MAX}) {
    const auto n = static_cast<std::uint64_t>(numerator);
    constexpr auto d = static_cast<std::uint64_t>(Denominator);
    const std::uint64_t r = n % d;
    // A remainder of half the denominator or more rounds up (r * 2 >= d, without overflow).
    return static_cast<std::int64_t>(n / d + (r >= d - r ? 1 : 0));
  }
  return divideRoundingHalfAway(numerator, Denominator);
}
// Fixed-point text of `tenths` / 10 with one decimal: "-" only when not zero, "0" before
// the separator below one. Every digit is written, however many.
std::string tenthsText(DecimalUnits tenths, char sep);

// How the user's locale writes a number, handed in from the UI edge as Windows-1251
// texts: the decimal separator, the separator between groups of three whole digits
// (empty: none), the signs and the exponent mark.
struct NumberLook {
  char decimal = ',';
  std::string group;
  std::string minus = "-";  // before a negative number and a negative exponent
  std::string plus = "+";   // before a positive exponent
  std::string exponent = "E";
};

// A finite real as decimal digits: (-)d0.d1d2... x 10^exponent, without trailing zeros
// ("0" and exponent 0 for zero, never negative).
struct DecimalDigits {
  bool negative = false;
  std::string digits = "0";
  int exponent = 0;
};
// The value rounded to `count` (1 to 40) significant digits, the nearest of them to its
// exact binary value.
DecimalDigits significantDigits(double value, int count);
// The long double nearest to the decimal.
long double decimalValue(const DecimalDigits& d);
// "-1 234 567,25": every whole digit, the fraction's digits after the separator.
std::string fixedForm(const DecimalDigits& d, const NumberLook& look);
// "-1,2345E+06", "1E-300": one whole digit, the exponent with a sign and at least two
// digits.
std::string exponentForm(const DecimalDigits& d, const NumberLook& look);
// The general form of a real to `count` significant digits, as printf's %g writes it:
// fixed while the exponent e of the rounded value is -4 <= e < count, else the exponent
// form, without trailing zeros. With count 6: "123 456", "1,23457E+06", "0,0001", "1E-05".
std::string generalText(double value, int count, const NumberLook& look);

// Reads an integer as the settings file and the frame fields hold it, decimal or
// hexadecimal:
//   ' '* [+|-] (digits | '$' hexdigits | ('0x'|'0X') hexdigits)
// Leading blanks (' ' only) are skipped; anything after the digits, trailing
// blanks included, fails. Decimal values must fit in 32 bits signed
// (-2147483648..2147483647); hexadecimal ones take at most 32 bits and are
// read as two's complement ("$FFFFFFFF" is -1), then the sign applies.
std::optional<std::int64_t> parseInt(std::string_view text);

// Nearest integer, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4,
// -2.5 -> -2). Values beyond the 64-bit range saturate; NaN gives 0.
std::int64_t roundHalfEven(long double value);

}  // namespace korvanta::text
