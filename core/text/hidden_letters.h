#pragma once
// File names and paths as the program shows them. A character that shows nothing or that
// turns the direction of the text after it would let two different files read alike, or
// let a name reorder the program's own text around it. Each such character is shown
// where it stands by a visible mark: "‹U+" and its code point in at least four upper-case
// hexadecimal digits and "›", as in "‹U+200B›" for a zero-width space. A literal "‹" is
// marked too ("‹U+2039›"), so that every "‹" shown begins a mark and two different names
// never show alike. Both angle marks are Windows-1251 letters, so a mark survives every
// conversion to Windows-1251.
//
// The characters marked: the control characters (U+0000-U+001F, U+007F-U+009F), the
// format characters (Unicode 15, category Cf: zero-width spaces and joiners, direction
// marks, embeddings, overrides and isolates, the soft hyphen, tags and the rest), the line
// and paragraph separators U+2028 and U+2029, and a lone surrogate half.
#include <string>
#include <string_view>

namespace korvanta::text {

// Whether a code point shows nothing or turns the direction of the text after it (a lone
// surrogate half counts as its own code point).
bool isHiddenLetter(char32_t cp);

// `out` followed by the mark of `cp`.
void appendLetterMark(std::u16string& out, char32_t cp);

// The name (UTF-16) as shown: every hidden letter and every "‹" replaced by its mark.
// A surrogate pair is one code point; a lone half is marked by itself.
std::u16string shownName(std::u16string_view name);

// The name a shown name stands for, shownName's inverse: every mark, "‹U+" and four to
// eight hexadecimal digits naming a code point up to U+10FFFF and "›", reads back as its
// letter; every other letter, a "‹" that begins no mark among them, stands for itself.
// nameFromShown(shownName(n)) == n for every name n.
std::u16string nameFromShown(std::u16string_view shown);

// The shown name in Windows-1251, for a message: a letter that Windows-1251 cannot hold is
// marked as well, where a plain conversion would make it "?".
std::string shownNameCp1251(std::u16string_view name);

// The shown name of a UTF-8 name, in UTF-8; each byte that is no part of a valid UTF-8
// sequence reads as U+FFFD.
std::string shownNameUtf8(std::string_view utf8);

}  // namespace korvanta::text
