#pragma once
// Letters that the window's fonts draw as another letter while Unicode's confusable table
// (UTS #39, as ICU's spoof checker holds it) maps them elsewhere: the Cyrillic palochka "ӏ"
// draws as the Latin "l" and "I", but its skeleton is "i"; the Greek lunate sigma "ϲ" draws
// as the Latin and Cyrillic "c"/"с", but its skeleton is "ς". The twin rule folds each such
// letter into the letter it draws as before it takes the skeleton, so that names differing
// by them are twins as names differing by any other look-alike are.
//
// Each row was measured by drawing both letters in Liberation Sans (the window's font, with
// the system's fallback for the letters it lacks) and DejaVu Sans (a common font of window
// titles) at 12 and 16 pixels: they draw alike where no pixel of the two is more than a
// quarter of black (64 of 255 grey) from the other, as drawn or after the best shift of one
// by less than a pixel (a pixel that fills a one-pixel gap in a line of the other, as
// between the dots of "ё" against the bar of "ē", does not count), in the fonts and sizes
// the row names. A row counts where it draws
// alike at the window's own 12 pixels, or in DejaVu Sans at 12 and at 16
// (tools/drawn_alike_scan.cpp found them; tests/ui/intake/test_drawn_alike.cpp keeps them
// so), each alone and between two letters x. Of the folded letters only "п" is written in
// Russian words, and it is read as a letter no Russian word holds, so no two Russian or
// English words become twins by them (tools/ordinary_twins.cpp counts it).
//
// Marks are folded alike: a composed letter whose mark stands where another mark stands and
// draws as it at the window's size (the two dots of "ё", the macron of "ē", the breve of
// "ĕ") is read as its base letter with the other mark, so that "Отчēт" and "Отчёт" are
// twins, while a mark against no mark ("Отчёт" and "Отчет") stays apart. A letter of two
// marks whose lower one is so read is read with it ("ἃ" as "ἂ").
#include <unicode/utf8.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace korvanta::names {

// The fonts and sizes a row draws alike in.
enum DrawnIn : unsigned {
  kLiberationSans12 = 1,
  kLiberationSans16 = 2,
  kDejaVuSans12 = 4,
  kDejaVuSans16 = 8,
};

struct DrawnAlike {
  char32_t letter;
  const char* drawsAs;  // UTF-8: the letter(s) it draws as, whose skeleton it is given
  unsigned fonts;       // DrawnIn
};

// The rows, sorted by `letter`.
std::span<const DrawnAlike> drawnAlikeLetters();

// Composed letters whose marks stand in one place and draw alike at the window's 12 pixels,
// each class read as its base letters carrying the one mark `readAs`.
struct DrawnAlikeMarks {
  const char* letters;  // UTF-8, composed letters of one class
  char32_t readAs;
};

std::span<const DrawnAlikeMarks> drawnAlikeMarks();

namespace name_rule {
// `utf8` with each letter of drawnAlikeLetters() replaced by the letter(s) it draws as, each
// letter of drawnAlikeMarks() by its base letter and the mark of its class (a letter composed
// of such a letter and a further mark by that reading and its own mark), and each base
// followed by a mark stored on its own (in a text in NFC: one that does not compose with it)
// by that base and the mark of the class whose composed letter it draws as: the letter of a
// class with a base of the same skeleton and that mark ("е" U+0304 is read as "ē" is, and so
// with the dots of "ё").
std::string drawnAlikeFolded(std::string_view utf8);

// `utf8` rewritten letter by letter, for the rules that fold or drop letters of a name:
// `rewrite(letter, bytes, out)` appends to `out` what stands for the letter (its code point,
// negative for a byte that is no UTF-8) whose bytes are `bytes`; a rule that reads a letter
// with what follows it is called as `rewrite(letter, bytes, rest, out)`, `rest` the text
// after the letter, and returns how many bytes of `rest` it took with the letter.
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
    const std::string_view bytes =
        utf8.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
    if constexpr (std::is_invocable_v<Rewrite, UChar32, std::string_view, std::string_view, std::string&>)
      i += static_cast<std::int32_t>(rewrite(c, bytes, utf8.substr(static_cast<std::size_t>(i)), out));
    else
      rewrite(c, bytes, out);
  }
  return out;
}
}  // namespace name_rule

}  // namespace korvanta::names
