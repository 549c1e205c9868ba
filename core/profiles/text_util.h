#pragma once
// Small byte-text helpers shared by the profile code. Texts are Windows-1251 bytes,
// one byte per character, so positions and lengths count bytes.

#include <optional>
#include <string>
#include <string_view>

#include "core/text/cp1251.h"

namespace korvanta::profiles::detail {

// Trims every byte up to 0x20 at either end.
inline std::string_view Trim(std::string_view s) { return text::trim1251(s); }

// Decimal text of an integer (no locale involved).
inline std::string IntToText(long long v) {
  const bool negative = v < 0;
  unsigned long long u =
      negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  char buf[24];
  std::size_t i = sizeof buf;
  do {
    buf[--i] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (negative) buf[--i] = '-';
  return std::string(buf + i, sizeof buf - i);
}

// A whole decimal integer with an optional sign, nothing else; nullopt otherwise or
// when it does not fit an int.
inline std::optional<int> ParseInt(std::string_view s) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return std::nullopt;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
    if (v > 2147483648LL) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > 2147483647LL) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace korvanta::profiles::detail
