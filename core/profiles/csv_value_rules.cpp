/*
 * One pass over a trimmed field decides whether it is numeric, whether its separator needs
 * rewriting, and whether it is a plain number held as an integer with a count of decimals;
 * ReadNumber uses that integer form and otherwise calls text::parseReal.
 */
#include "core/profiles/csv_value_rules.h"

#include "core/text/numbers.h"

namespace korvanta::profiles::csv {

ValueScan ScanValue(std::string_view t, char decimal) {
  ValueScan v;
  bool plain = decimal == '.' || decimal == ',';
  v.negative = !t.empty() && t[0] == '-';
  std::uint64_t mantissa = 0;
  int digits = 0, decimals = -1;
  for (std::size_t i = v.negative ? 1 : 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      ++digits;
      if (decimals >= 0) ++decimals;
    } else if (c < ',' || c > '9') {
      v.numeric = false;
      return v;
    } else if (c == '.' || c == ',') {
      v.rewrite |= c != decimal;
      if (decimals >= 0) plain = false;
      decimals = 0;
    } else {  // a minus after the first byte, or a slash
      plain = false;
    }
  }
  // For example "-12,5" with ',' gives mantissa 125, 3 digits and 1 decimal.
  if (plain && digits > 0 && digits <= 19) {
    v.plain = true;
    v.mantissa = mantissa;
    v.digits = digits;
    v.decimals = decimals > 0 ? decimals : 0;
  }
  return v;
}

// The number of a text as text::parseReal reads it.
std::optional<long double> ReadNumber(std::string_view t, char decimal) {
  const ValueScan v = ScanValue(t, decimal);
  if (v.plain && !v.rewrite) return v.number();
  return text::parseReal(t, decimal);
}

}  // namespace korvanta::profiles::csv
