#pragma once
// Small byte-text helpers shared by the profile code. Texts are Windows-1251 bytes,
// one byte per character, so positions and lengths count bytes.

#include <string>
#include <string_view>

namespace korvanta::profiles::detail {

// Trims as the original runtime did: every byte up to 0x20 at either end.
inline std::string_view Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
  return s.substr(b, e - b);
}

}  // namespace korvanta::profiles::detail
