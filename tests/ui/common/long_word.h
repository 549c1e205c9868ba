#pragma once
// A name of any length for the tests and benchmarks of long texts: one word with no
// blank of Windows-1251 Cyrillic and Latin letters, as a CSV header may hold.
#include <cstddef>
#include <string>

namespace korvanta::ui::testing {

inline std::string longWord(std::size_t letters) {
  static constexpr char kLetters[] =
      "\xC0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9"
      "abcdefXYZ";
  std::string s(letters, ' ');
  for (std::size_t i = 0; i < letters; ++i) s[i] = kLetters[i % (sizeof kLetters - 1)];
  return s;
}

}  // namespace korvanta::ui::testing
