#pragma once
// How much of a text a room can show, whatever the text's length. Laying a text out costs
// with the letters laid out, and a name from a file may run to millions of letters: only
// the beginning a room can show is handed to be laid out, measured or drawn, and a text
// cut so ends in "…". Texts are Windows-1251 bytes here (one byte a letter).
#include <cstddef>
#include <string>
#include <string_view>

namespace korvanta::text {

// The most letters `lines` lines of `width` pixels can need of a text in a font whose
// narrowest letter with any width is `narrowest` pixels wide: twice what the room holds
// at that letter's width, so that a beginning of that many letters stays wider than the
// room even with its letters drawn closer than their own widths (kerning); at least two
// letters a line. A text cut there shows in the room what the whole text shows, but for
// letters with no width at all, which count as letters too. `narrowest` below one pixel
// counts as one pixel; a room of no width or no lines holds the least.
std::size_t LettersARoomCanShow(double width, double narrowest, long long lines = 1);

// The longest text a hint or assistive technology is given whole: a longer one is given
// as its beginning and "…". A hint is laid out whole on one line, so a text of millions
// of letters would hold the window while it is shown.
inline constexpr std::size_t kLongestWholeText = 4096;

// `text` where it has at most `letters` letters, else its first `letters` letters and
// "…" (in Windows-1251).
std::string CutWithMark(std::string_view text, std::size_t letters);

}  // namespace korvanta::text
