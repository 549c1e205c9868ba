#pragma once
// Letters that the window's fonts draw as another letter while Unicode's confusable table
// (UTS #39, as ICU's spoof checker holds it) maps them elsewhere: the Cyrillic palochka "ӏ"
// draws as the Latin "l" and "I", but its skeleton is "i"; the Greek lunate sigma "ϲ" draws
// as the Latin and Cyrillic "c"/"с", but its skeleton is "ς". The twin rule folds each such
// letter into the letter it draws as before it takes the skeleton, so that names differing
// by them are twins as names differing by any other look-alike are.
//
// Each row was measured by drawing both letters in Liberation Sans (the window's font) and
// DejaVu Sans (a common font of window titles) at 12 and 16 pixels: they draw with every
// pixel within 8 of 255 grey of each other, or with no more than two pixels different (the
// palochka is an l a pixel shorter), in the fonts the row names (tools/drawn_alike_scan.cpp
// found them; tests/ui/intake/test_drawn_alike.cpp keeps them so). None of the folded
// letters is written in Russian or English words, so no ordinary name gains a twin by them.
#include <unicode/utf8.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korvanta::intake {

// The fonts a row draws alike in (at 12 and 16 pixels).
enum DrawnIn : unsigned {
  kLiberationSans = 1,
  kDejaVuSans = 2,
};

struct DrawnAlike {
  char32_t letter;
  const char* drawsAs;  // UTF-8: the letter(s) it draws as, whose skeleton it is given
  unsigned fonts;       // DrawnIn
};

// The rows, sorted by `letter`.
std::span<const DrawnAlike> drawnAlikeLetters();

namespace name_rule {
// `utf8` with each letter of drawnAlikeLetters() replaced by the letter(s) it draws as.
std::string drawnAlikeFolded(std::string_view utf8);

// `utf8` rewritten letter by letter, for the rules that fold or drop letters of a name:
// `rewrite(letter, bytes, out)` appends to `out` what stands for the letter (its code point,
// negative for a byte that is no UTF-8) whose bytes are `bytes`.
template <class Rewrite>
std::string rewrittenByLetter(std::string_view utf8, const Rewrite& rewrite) {
  std::string out;
  out.reserve(utf8.size());
  const auto* s = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const auto length = static_cast<std::int32_t>(utf8.size());
  for (std::int32_t i = 0; i < length;) {
    const std::int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    rewrite(c, utf8.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)), out);
  }
  return out;
}
}  // namespace name_rule

}  // namespace korvanta::intake
