/*
 * Turns numbers into decimal text and back, with the separator and look chosen by the caller.
 * formatFixed takes the exact binary value of a long double, gets its decimal digits (shortDigits
 * for common values, BigDecimal for the rest) and rounds them twice: first to 18 significant
 * digits, then to the requested decimals. parseReal accepts a sign, digits, a separator, digits
 * and an exponent, and nothing else. parseExactDecimal accepts those same texts and reads them
 * into integer units of 10^-decimals; readPlainDecimal is a narrower quick reader of the same
 * units. significantDigits produces a digit string and power of ten that fixedForm, exponentForm
 * and generalText then spell with a NumberLook.
 */
#include "core/text/numbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace korvanta::text {

namespace {

// Unsigned big integer in base 1e9, little-endian limbs. Big enough for the
// exact decimal value of any 80-bit long double (m * 5^16445 has about 11,500
// digits, m * 2^16383 about 4,950).
class BigDecimal {
 public:
  // The do-while writes one limb even for 0, so digits() always has a top limb to read.
  explicit BigDecimal(std::uint64_t v) {
    do {
      limbs_[size_++] = static_cast<std::uint32_t>(v % kBase);
      v /= kBase;
    } while (v != 0);
  }

  // k is below 2^32 and a limb below 10^9, so cur stays within 64 bits; the carry left over at the
  // top is appended as new limbs, growing size_.
  void mulSmall(std::uint32_t k) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t cur = static_cast<std::uint64_t>(limbs_[i]) * k + carry;
      limbs_[i] = static_cast<std::uint32_t>(cur % kBase);
      carry = cur / kBase;
    }
    while (carry != 0) {
      limbs_[size_++] = static_cast<std::uint32_t>(carry % kBase);
      carry /= kBase;
    }
  }

  // 5^13 is the largest power of five that fits 32 bits; n = 15, for example, multiplies once by
  // 5^13 and then by 25.
  void mulPow5(int n) {
    constexpr std::uint32_t k5pow13 = 1220703125u;
    for (; n >= 13; n -= 13) mulSmall(k5pow13);
    std::uint32_t rest = 1;
    for (; n > 0; --n) rest *= 5;
    if (rest != 1) mulSmall(rest);
  }

  // The shift goes in steps of 29 bits; n = 64, for example, multiplies by 2^29 twice, then by
  // 2^6.
  void mulPow2(int n) {
    for (; n >= 29; n -= 29) mulSmall(1u << 29);
    if (n > 0) mulSmall(1u << n);
  }

  // The top limb is written without leading zeros and every lower limb as exactly nine digits;
  // limbs {5, 12} give "12" then "000000005".
  std::string digits() const {
    std::string out;
    out.reserve(size_ * 9);
    std::uint32_t top = limbs_[size_ - 1];
    char head[10];
    int n = 0;
    do {
      head[n++] = static_cast<char>('0' + top % 10);
      top /= 10;
    } while (top != 0);
    while (n > 0) out.push_back(head[--n]);
    for (std::size_t i = size_ - 1; i-- > 0;) {
      char buf[9];
      std::uint32_t v = limbs_[i];
      for (int k = 8; k >= 0; --k) {
        buf[k] = static_cast<char>('0' + v % 10);
        v /= 10;
      }
      out.append(buf, 9);
    }
    return out;
  }

 private:
  static constexpr std::uint64_t kBase = 1000000000u;
  // Left uninitialised; each limb is written before size_ grows past it.
  std::array<std::uint32_t, 1400> limbs_;  // only [0, size_) is ever read
  std::size_t size_ = 0;
};

// The leading decimal digits of mant / 2^k (0 < k <= 124), exact: at least 20
// significant digits unless the value ends sooner; `sticky` tells whether
// anything nonzero follows them. Common values take this path; the big
// integer serves the rest.
void shortDigits(std::uint64_t mant, int k, std::string& digits, int& exp10, bool& sticky) {
  using u128 = unsigned __int128;
  // Worked case 0.75 = 3 / 2^2: whole part 0; 30 >> 2 gives digit 7 with frac 2, and 20 >> 2 gives
  // digit 5 with frac 0, so the result is "75" with exp10 -2.
  u128 frac = mant;
  // When k is 64 or more the whole part is zero, and shifting a 64-bit value that far is
  // undefined, so frac keeps all of mant.
  if (k < 64) {
    std::uint64_t whole = mant >> k;
    frac = mant & ((std::uint64_t{1} << k) - 1);
    char buf[20];
    int n = 0;
    while (whole != 0) {
      buf[n++] = static_cast<char>('0' + whole % 10);
      whole /= 10;
    }
    while (n > 0) digits.push_back(buf[--n]);
  }
  const u128 mask = (u128{1} << k) - 1;
  exp10 = 0;
  // exp10 counts only fraction places and drops even for skipped leading zeros, so digits *
  // 10^exp10 stays the value; the 20-digit limit includes any whole digits.
  while (frac != 0 && digits.size() < 20) {
    frac *= 10;  // below 2^(k+4) <= 2^128
    const auto digit = static_cast<char>('0' + static_cast<int>(frac >> k));
    frac &= mask;
    --exp10;
    if (digits.empty() && digit == '0') continue;
    digits.push_back(digit);
  }
  sticky = frac != 0;
}

// Adds one to a string of decimal digits; a carry out of the top grows it.
void incrementDigits(std::string& d) {
  // "199" becomes "200"; "99" becomes "100". The caller's power of ten stays the same, because the
  // value is still right.
  for (std::size_t i = d.size(); i-- > 0;) {
    if (d[i] != '9') {
      ++d[i];
      return;
    }
    d[i] = '0';
  }
  d.insert(d.begin(), '1');
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The text less its blanks (' ' only) at both ends, as number texts are read.
std::string_view trimSpaces(std::string_view text) {
  // Only ' ' is removed here, not the tabs and controls that trim1251 removes.
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  return text.substr(b, e - b);
}

// Reads a '+' or '-' at s[i], moving i past it; true for '-'.
bool readSign(std::string_view s, std::size_t& i) {
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) return s[i++] == '-';
  return false;
}

}  // namespace

std::string formatFixed(long double value, int decimals, char sep) {
  // NaN and infinity are spelled in words; the decimals and the separator are not used.
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  const int places = decimals > 0 ? decimals : 0;
  // The sign is kept so that -0.4 rounded to 0 places prints without a minus: isZero below
  // suppresses a "-" on any result that is all zeros.
  const bool negative = std::signbit(value);
  std::string digits;  // the magnitude is digits * 10^exp10
  int exp10 = 0;
  if (value == 0) {
    digits = "0";
  } else {
    // Exact binary value: mant * 2^exp2 with a 64-bit integer mantissa.
    int exp2 = 0;
    // frexp gives a fraction in [0.5, 1), and scaling it by 2^64 makes it an integer; 0.75 gives 3
    // * 2^62 with exp2 = -64.
    const long double frac = std::frexp(std::fabs(value), &exp2);
    auto mant = static_cast<std::uint64_t>(std::ldexp(frac, 64));
    exp2 -= 64;
    // mant is nonzero here. Stripping its trailing zeros shortens both paths; 3 * 2^62 becomes 3
    // with exp2 = -2.
    const int tz = std::countr_zero(mant);
    mant >>= tz;
    exp2 += tz;
    bool sticky = false;  // nonzero digits beyond `digits`
    // shortDigits takes 2^-1 to 2^-124. The big integer takes the rest: for a negative exp2 it
    // writes mant * 5^n with exp10 = exp2, otherwise mant * 2^exp2 with exp10 0. Its digits are
    // complete, so sticky stays false.
    if (exp2 < 0 && exp2 >= -124) {
      shortDigits(mant, -exp2, digits, exp10, sticky);
    } else {
      BigDecimal big(mant);
      if (exp2 < 0) {
        big.mulPow5(-exp2);  // mant / 2^n == mant * 5^n / 10^n
        exp10 = exp2;
      } else {
        big.mulPow2(exp2);
      }
      digits = big.digits();
    }

    // Step one: 18 significant digits, to nearest (ties to even).
    if (digits.size() > 18) {
      const char first = digits[18];
      bool restNonZero = sticky;
      for (std::size_t i = 19; i < digits.size() && !restNonZero; ++i) restNonZero = digits[i] != '0';
      const bool lastOdd = ((digits[17] - '0') & 1) != 0;
      const bool up = first > '5' || (first == '5' && (restNonZero || lastOdd));
      exp10 += static_cast<int>(digits.size() - 18);
      digits.resize(18);
      if (up) incrementDigits(digits);
    }

    // Step two: `places` decimals, a dropped digit of 5 or more rounding up.
    if (exp10 < -places) {
      const std::size_t drop = static_cast<std::size_t>(-places - exp10);
      char first = '0';
      if (drop <= digits.size()) first = digits[digits.size() - drop];
      if (drop >= digits.size())
        digits = "0";
      else
        digits.resize(digits.size() - drop);
      if (first >= '5') incrementDigits(digits);
      exp10 = -places;
    }
  }
  // After step two exp10 is at least -places, so the count is not negative. 0.75 at 3 places turns
  // "75" into "750"; the insert below then makes it "0750", so the whole part has at least one
  // digit.
  digits.append(static_cast<std::size_t>(exp10 + places), '0');  // now digits * 10^-places
  if (digits.size() <= static_cast<std::size_t>(places))
    digits.insert(0, static_cast<std::size_t>(places) + 1 - digits.size(), '0');

  std::size_t intLen = digits.size() - static_cast<std::size_t>(places);
  // Leading zeros of the whole part are skipped, keeping its last digit.
  std::size_t lead = 0;
  while (lead + 1 < intLen && digits[lead] == '0') ++lead;
  const bool isZero = digits.find_first_not_of('0') == std::string::npos;

  std::string out;
  out.reserve(digits.size() + 2);
  if (negative && !isZero) out.push_back('-');
  out.append(digits, lead, intLen - lead);
  if (places > 0) {
    out.push_back(sep);
    out.append(digits, intLen, std::string::npos);
  }
  return out;
}

// Blanks at the ends are allowed; "5" followed by the separator and ".5" are accepted; a lone
// separator, an exponent without digits, or any trailing text gives nullopt.
std::optional<long double> parseReal(std::string_view text, char sep) {
  const std::string_view s = trimSpaces(text);
  std::size_t i = 0;
  const bool negative = readSign(s, i);
  const std::size_t intStart = i;
  while (i < s.size() && isDigit(s[i])) ++i;
  const std::string_view intDigits = s.substr(intStart, i - intStart);
  std::string_view fracDigits;
  if (i < s.size() && s[i] == sep) {
    const std::size_t fracStart = ++i;
    while (i < s.size() && isDigit(s[i])) ++i;
    fracDigits = s.substr(fracStart, i - fracStart);
  }
  if (intDigits.empty() && fracDigits.empty()) return std::nullopt;
  bool expNegative = false;
  std::string_view expDigits;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) expNegative = s[i++] == '-';
    const std::size_t expStart = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    expDigits = s.substr(expStart, i - expStart);
    if (expDigits.empty()) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;

  // Up to 19 digits without an exponent: the digits and the power of ten are exact long
  // doubles, so one division rounds as the general conversion does.
  if (expDigits.empty() && intDigits.size() + fracDigits.size() <= 19) {
    static constexpr long double kPow10[20] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                               1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                               1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L};
    std::uint64_t mantissa = 0;
    for (char c : intDigits) mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    for (char c : fracDigits) mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    long double v = static_cast<long double>(mantissa);
    if (!fracDigits.empty()) v = v / kPow10[fracDigits.size()];
    return negative ? -v : v;
  }

  // from_chars reads only '.' as the separator, so the text is rebuilt with it, and "0" stands in
  // for missing whole digits.
  std::string buf;
  buf.reserve(s.size() + 4);
  buf.append(intDigits.empty() ? std::string_view("0") : intDigits);
  if (!fracDigits.empty()) {
    buf.push_back('.');
    buf.append(fracDigits);
  }
  if (!expDigits.empty()) {
    buf.push_back('e');
    if (expNegative) buf.push_back('-');
    buf.append(expDigits);
  }
  long double v = 0;
  const auto res = std::from_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::general);
  if (res.ptr != buf.data() + buf.size()) return std::nullopt;
  // The exponent is capped to keep it within long long. The value of mag decides: "0,00012e-5000"
  // gives mag -3 - 5000, which reads as zero, while "12e5000" gives 2 + 5000, which fails.
  if (res.ec == std::errc::result_out_of_range) {
    // Too large fails; too small is zero. The decimal magnitude decides.
    long long exp = 0;
    for (char c : expDigits) exp = std::min<long long>(exp * 10 + (c - '0'), 100000000);
    if (expNegative) exp = -exp;
    const auto firstNz = intDigits.find_first_not_of('0');
    long long mag = 0;
    if (firstNz != std::string_view::npos) {
      mag = static_cast<long long>(intDigits.size() - firstNz) + exp;
    } else {
      const auto fnz = fracDigits.find_first_not_of('0');
      mag = -static_cast<long long>(fnz == std::string_view::npos ? 0 : fnz) + exp;
    }
    if (mag > 0) return std::nullopt;
    v = 0;
  } else if (res.ec != std::errc()) {
    return std::nullopt;
  }
  return negative ? -v : v;
}

// Only leading blanks are skipped. "$" or "0x" introduces up to eight hexadecimal digits read as a
// 32-bit pattern: "$FFFFFFFF" is -1, and the sign then applies to that. Decimal text must lie
// within -2147483648 to 2147483647.
std::optional<std::int64_t> parseInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const bool negative = readSign(text, i);
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == text.size()) return std::nullopt;
  std::int64_t value = 0;
  if (hex) {
    std::uint64_t u = 0;
    for (; i < text.size(); ++i) {
      const int d = hexDigitValue(text[i]);
      if (d < 0) return std::nullopt;
      u = u * 16 + static_cast<unsigned>(d);
      if (u > 0xFFFFFFFFu) return std::nullopt;
    }
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(u));
    return negative ? -value : value;
  }
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  for (; i < text.size(); ++i) {
    if (!isDigit(text[i])) return std::nullopt;
    value = value * 10 + (text[i] - '0');
    if (value > limit) return std::nullopt;
  }
  return negative ? -value : value;
}

// NaN gives 0 and values out of range saturate. 2.5 gives 2 and 3.5 gives 4; -2.5 floors to -3
// with diff 0.5, and since -3 is odd the result is -2.
std::int64_t roundHalfEven(long double value) {
  if (std::isnan(value)) return 0;
  constexpr long double kMax = 9223372036854775807.0L;  // 2^63 - 1, exact in 80 bits
  if (value >= kMax) return std::numeric_limits<std::int64_t>::max();
  if (value <= -kMax - 1) return std::numeric_limits<std::int64_t>::min();
  const long double fl = std::floor(value);
  const long double diff = value - fl;  // exact: both lie in the same binade range
  auto result = static_cast<std::int64_t>(fl);
  if (diff > 0.5L || (diff == 0.5L && (result & 1) != 0)) ++result;
  return result;
}

namespace {
// Units must stay below 10^37.
constexpr DecimalUnits kUnitsLimit = [] {
  DecimalUnits v = 1;
  for (int i = 0; i < 37; ++i) v *= 10;
  return v;
}();
}  // namespace

// "1,25" with 2 decimals gives digits "125" and power 0, so 125, Exact. "1,255" leaves power -1,
// which is Beyond. "1e3" with 1 decimal gives 10000. Trailing zeros raise the power, so "1,50"
// with 1 decimal is 15. Zero is Exact with units left as constructed.
ExactDecimal parseExactDecimal(std::string_view text, char sep, int decimals) {
  ExactDecimal out;
  if (!parseReal(text, sep)) return out;  // the same texts are numbers
  const std::string_view s = trimSpaces(text);
  std::size_t i = 0;
  const bool negative = readSign(s, i);
  std::string digits;          // integer and fraction digits, leading zeros dropped
  long long power = decimals;  // units = digits * 10^power
  for (; i < s.size() && isDigit(s[i]); ++i)
    if (!digits.empty() || s[i] != '0') digits.push_back(s[i]);
  if (i < s.size() && s[i] == sep) {
    for (++i; i < s.size() && isDigit(s[i]); ++i) {
      if (!digits.empty() || s[i] != '0') digits.push_back(s[i]);
      --power;
    }
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) expNegative = s[i++] == '-';
    long long exp = 0;
    for (; i < s.size() && isDigit(s[i]); ++i)
      exp = std::min<long long>(exp * 10 + (s[i] - '0'), 1000000000LL);
    power += expNegative ? -exp : exp;
  }
  while (!digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++power;
  }
  out.read = ExactRead::Beyond;
  if (digits.empty()) {
    out.read = ExactRead::Exact;
    return out;
  }
  if (power < 0 || static_cast<long long>(digits.size()) + power > 37) return out;
  DecimalUnits v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  for (long long k = 0; k < power; ++k) v *= 10;
  if (v >= kUnitsLimit) return out;
  out.read = ExactRead::Exact;
  out.units = negative ? -v : v;
  return out;
}

// false means the caller should take the long way. At most 18 characters keeps the mantissa below
// 10^18. Signs, blanks and exponents are not read, so such texts end early and fail the i != n
// test.
bool readPlainDecimal(std::string_view text, char sep, int decimals, DecimalUnits& units) {
  const std::size_t n = text.size();
  if (n == 0 || n > 18 || decimals < 0) return false;
  // A separator that could be read as part of a number is never taken here.
  if (static_cast<unsigned>(sep - '0') <= 9 || sep == '+' || sep == '-' || sep == 'e' || sep == 'E' ||
      sep == ' ')
    return false;
  const char* const s = text.data();
  std::uint64_t mantissa = 0;  // at most 18 digits: below 10^18
  std::size_t i = 0;
  // A character below '0' wraps to a large unsigned value, so one comparison tests both ends of
  // the digit range.
  for (unsigned d; i < n && (d = static_cast<unsigned>(s[i] - '0')) <= 9; ++i) mantissa = mantissa * 10 + d;
  const std::size_t whole = i;
  std::size_t fraction = 0;
  if (i < n && s[i] == sep) {
    const std::size_t start = ++i;
    for (unsigned d; i < n && (d = static_cast<unsigned>(s[i] - '0')) <= 9; ++i) mantissa = mantissa * 10 + d;
    fraction = i - start;
  }
  // A lone separator is no number; finer decimals and very wide units take the long way.
  if (i != n || whole + fraction == 0 || fraction > static_cast<std::size_t>(decimals) ||
      whole + static_cast<std::size_t>(decimals) > 36)
    return false;
  static constexpr std::array<std::uint64_t, 19> kPow10 = [] {
    std::array<std::uint64_t, 19> t{};
    t[0] = 1;
    for (std::size_t k = 1; k < t.size(); ++k) t[k] = t[k - 1] * 10;
    return t;
  }();
  // "12,5" with 2 decimals gives mantissa 125 and scale 1, so 1250.
  std::size_t scale = static_cast<std::size_t>(decimals) - fraction;
  // Below 10^(whole + decimals): within 64 bits up to 18 places in all.
  if (whole + static_cast<std::size_t>(decimals) <= 18) {
    units = static_cast<std::int64_t>(mantissa * kPow10[scale]);
    return true;
  }
  DecimalUnits v = mantissa;
  // Wider results multiply in DecimalUnits, 10^9 at a time, until the table covers the remaining
  // scale.
  for (; scale >= kPow10.size(); scale -= 9) v *= kPow10[9];
  units = v * kPow10[scale];
  return true;
}

// Halves round away from zero: 7/2 gives 4, -7/2 gives -4, and 5/3 gives 2.
DecimalUnits divideRoundingHalfAway(DecimalUnits numerator, DecimalUnits denominator) {
  // Log times fit 64 bits, where the division is a single instruction instead of a call.
  constexpr DecimalUnits kLow = std::numeric_limits<std::int64_t>::min() / 4;
  constexpr DecimalUnits kHigh = std::numeric_limits<std::int64_t>::max() / 4;
  if (numerator > kLow && numerator < kHigh && denominator > 0 && denominator < kHigh) {
    const auto n = static_cast<std::int64_t>(numerator), d = static_cast<std::int64_t>(denominator);
    std::int64_t q = n / d;
    const std::int64_t r = n % d;
    if ((r < 0 ? -r : r) * 2 >= d) q += n < 0 ? -1 : 1;
    return q;
  }
  DecimalUnits q = numerator / denominator;
  const DecimalUnits r = numerator % denominator;
  const DecimalUnits twice = (r < 0 ? -r : r) * 2;
  if (twice >= denominator) q += numerator < 0 ? -1 : 1;
  return q;
}

// Exactly one digit follows the separator: -125 gives "-12,5", and 5 gives "0,5" because the
// do-while writes the 0 before the separator.
std::string tenthsText(DecimalUnits tenths, char sep) {
  // Digits of the magnitude, built from its last place.
  unsigned __int128 m =
      tenths < 0 ? -static_cast<unsigned __int128>(tenths) : static_cast<unsigned __int128>(tenths);
  // 48 bytes hold the 39 digits of a 128-bit magnitude plus the separator and the sign.
  char buf[48];
  char* p = buf + sizeof buf;
  if (m <= std::numeric_limits<std::uint64_t>::max()) {
    // The same digits in 64 bits, where dividing by ten is a multiplication.
    auto m64 = static_cast<std::uint64_t>(m);
    *--p = static_cast<char>('0' + m64 % 10);
    *--p = sep;
    m64 /= 10;
    do {
      *--p = static_cast<char>('0' + m64 % 10);
      m64 /= 10;
    } while (m64 != 0);
    if (tenths < 0) *--p = '-';
    return std::string(p, static_cast<std::size_t>(buf + sizeof buf - p));
  }
  *--p = static_cast<char>('0' + static_cast<int>(m % 10));
  *--p = sep;
  m /= 10;
  do {
    *--p = static_cast<char>('0' + static_cast<int>(m % 10));
    m /= 10;
  } while (m != 0);
  if (tenths < 0) *--p = '-';
  return std::string(p, static_cast<std::size_t>(buf + sizeof buf - p));
}

namespace {

// Leaves at least one digit and no trailing zero.
void dropTrailingZeros(DecimalDigits& d) {
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  // A value of zero is reset to a default-constructed DecimalDigits.
  if (d.digits == "0") d = DecimalDigits{};
}

// Whole digits with `group` between each three, from the right.
void appendGrouped(std::string& out, std::string_view whole, const std::string& group) {
  // "1234567" with " " as the group gives "1 234 567".
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && !group.empty() && (whole.size() - i) % 3 == 0) out += group;
    out += whole[i];
  }
}

}  // namespace

// Zero and non-finite values give a default DecimalDigits. Precision count - 1 in scientific form
// gives count significant digits: 1234.5 with 3 gives "1.23e+03", so digits "123" and exponent 3;
// 1200 with 3 gives "12".
DecimalDigits significantDigits(double value, int count) {
  DecimalDigits d;
  if (value == 0 || !std::isfinite(value)) return d;
  count = std::clamp(count, 1, 40);
  // "d.ddde+XX": correctly rounded from the exact binary value, locale-free.
  char buf[80];
  const auto r =
      std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, count - 1);
  const std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::size_t e = sci.find('e');
  d.digits.clear();
  for (char c : sci.substr(0, e))
    if (c != '.') d.digits.push_back(c);
  // from_chars does not accept a leading '+', so it is skipped.
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), d.exponent);
  d.negative = value < 0;
  dropTrailingZeros(d);
  return d;
}

// The digits are rebuilt as "d.ddde±X" and parsed with '.', whatever NumberLook a caller uses.
long double decimalValue(const DecimalDigits& d) {
  std::string sci = d.digits.substr(0, 1);
  if (d.digits.size() > 1) sci += "." + d.digits.substr(1);
  sci += "e" + std::to_string(d.exponent);
  long double v = 0;
  std::from_chars(sci.data(), sci.data() + sci.size(), v);
  return d.negative ? -v : v;
}

// The exponent is the power of ten of the first digit. "12" with -3 gives 0.0012; "12" with 3
// gives "1200", grouped; "123" with 1 gives "12" then the decimal mark then "3".
std::string fixedForm(const DecimalDigits& d, const NumberLook& look) {
  std::string out;
  if (d.negative) out += look.minus;
  const std::string_view digits = d.digits;
  if (d.exponent < 0) {
    out += '0';
    out += look.decimal;
    out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    out += digits;
    return out;
  }
  const auto whole = static_cast<std::size_t>(d.exponent) + 1;
  if (digits.size() <= whole) {
    std::string w(digits);
    w.append(whole - digits.size(), '0');
    appendGrouped(out, w, look.group);
  } else {
    appendGrouped(out, digits.substr(0, whole), look.group);
    out += look.decimal;
    out += digits.substr(whole);
  }
  return out;
}

// The exponent has at least two digits: "15" with exponent 3 gives 1, the decimal mark, 5, the
// exponent letter, the plus sign and "03".
std::string exponentForm(const DecimalDigits& d, const NumberLook& look) {
  std::string out;
  if (d.negative) out += look.minus;
  out += d.digits[0];
  if (d.digits.size() > 1) {
    out += look.decimal;
    out += std::string_view(d.digits).substr(1);
  }
  out += look.exponent;
  out += d.exponent < 0 ? look.minus : look.plus;
  const int e = d.exponent < 0 ? -d.exponent : d.exponent;
  if (e < 10) out += '0';
  out += std::to_string(e);
  return out;
}

// Fixed form is used for exponents from -4 to count - 1: 123456 with 3 digits has exponent 5 and
// takes the exponent form.
std::string generalText(double value, int count, const NumberLook& look) {
  const DecimalDigits d = significantDigits(value, count);
  return d.exponent >= -4 && d.exponent < count ? fixedForm(d, look) : exponentForm(d, look);
}

}  // namespace korvanta::text
