#pragma once
// File names and paths as the program shows them. A character that shows nothing or that
// turns the direction of the text after it would let two different files read alike, or
// let a name reorder the program's own text around it. Each such character is shown
// where it stands by a visible mark: "‹U+" and its code point in at least four upper-case
// hexadecimal digits and "›", as in "‹U+200B›" for a zero-width space. A byte of a path that
// is no part of valid UTF-8 (carried as a byte letter, see pathLettersFromBytes) is shown
// by its byte mark, "‹x", the byte in two upper-case hexadecimal digits and "›". A literal "‹" is
// marked too ("‹U+2039›"), so that every "‹" shown begins a mark and two different names
// never show alike. Both angle marks are Windows-1251 letters, so a mark survives every
// conversion to Windows-1251.
//
// The characters marked are those the program's fonts draw as nothing or as a blank, and
// those that turn the direction of the text: the control characters (U+0000-U+001F,
// U+007F-U+009F); Unicode 15's default-ignorable code points (Default_Ignorable_Code_Point),
// assigned or not: the soft hyphen, the combining grapheme joiner, the Hangul fillers, the
// Khmer inherent vowels, zero-width spaces and joiners, direction marks, embeddings,
// overrides and isolates, variation selectors, tags, U+2065, U+FFF0-U+FFF8,
// U+E0000-U+E0FFF and the rest; the other format characters (category Cf, such as the
// Arabic number signs); every white space (White_Space) but the blank U+0020: the tab and
// the line breaks, the no-break space U+00A0, U+1680, U+2000-U+200A, U+202F, U+205F, U+3000,
// the line and paragraph separators U+2028 and U+2029; the Braille blank U+2800 and the
// object replacement character U+FFFC; U+1CBB, U+1CBC and U+133FC, which code editors show
// as invisible; a lone surrogate half; and the private-use letters (U+E000-U+F8FF,
// U+F0000-U+10FFFF, the noncharacters that end those planes with them), whose look no one
// has agreed on and which a font may draw blank. The blank U+0020 is marked where it ends a
// file or folder name, each blank of a run of them that stands before a "/" or at the end of
// the text, for nothing would show it there; between letters it shows as the gap it is.
// The letters that read as the path's separator "/" (whose confusable skeleton, UTS #39,
// holds "/": the division slash U+2215, the fraction slash U+2044, the big solidus U+29F8,
// the fullwidth solidus U+FF0F, the vulgar fractions and the rest) are marked wherever they
// stand, so that "a\u2215b.csv" never reads as the file "b.csv" of a folder "a"; printable
// ASCII ("%") draws as itself and is never marked. Other letters of other scripts that
// look like Latin or Cyrillic ones stay as they are: names that read alike that way are
// told apart among their folder's names (core/names/folder_names.h).
#include <string>
#include <string_view>

namespace korvanta::text {

// Whether a code point is marked wherever it stands: it draws as nothing or as a blank, or
// turns the direction of the text after it (a lone surrogate half counts as its own code
// point). The blank U+0020 is not among them.
bool isHiddenLetter(char32_t cp);

// Whether a code point reads as the path's separator "/" and is marked wherever it stands.
// No ASCII letter is among them.
bool isSlashLookAlike(char32_t cp);

// `out` followed by the mark of `cp` (a byte letter's byte mark).
void appendLetterMark(std::u16string& out, char32_t cp);

// The name (UTF-16) as shown: every hidden letter, every "‹" and the blanks that end a file
// or folder name replaced by their marks. A surrogate pair is one code point; a lone
// half is marked by itself.
std::u16string shownName(std::u16string_view name);

// The name a shown name stands for, shownName's inverse. A mark reads back only where it
// is a mark the program writes and names a letter a path can hold: "‹U+", the code point
// in the program's own spelling (upper-case hexadecimal, four digits, or more with no
// leading zero) and "›", naming a letter the program ever marks (none of U+0021-U+007E)
// other than U+0000 and the surrogate halves, at most U+10FFFF, and "‹U+0020›" only where
// the program writes it, at the end of a name (in a run of such marks that ends the text or
// stands before a "/"); and "‹x", a byte 80-FF in
// two upper-case hexadecimal digits and "›", which reads back as that byte's letter in
// path letters (pathLettersFromBytes). Every other text stands for itself, so that a
// shown text never names a file other than the one it shows.
// nameFromShown(shownName(n)) == n and nameFromShown(rawShownName(n)) == n for every name n
// a path can hold (no U+0000, no lone surrogate half other than a byte's).
std::u16string nameFromShown(std::u16string_view shown);

// The raw form of a name, for a name that reads like another of its folder: every letter
// outside printable ASCII (U+0020-U+007E) shown by its mark, a byte's letter by its byte
// mark ("‹xCE›"), and the marks of shownName besides (the white space that ends a name).
// Two different names never show alike in it, however alike their letters look.
std::u16string rawShownName(std::u16string_view name);

// A path's bytes as UTF-16 letters: each whole, shortest, valid UTF-8 sequence as its code
// point, and each byte 80-FF that is no part of one as the lone low half U+DC00 + byte
// (its "byte letter"), which no valid text holds. pathBytesFromLetters is its exact
// inverse on every byte string.
std::u16string pathLettersFromBytes(std::string_view bytes);

// The bytes of path letters: UTF-8, each byte letter as its byte. A lone half that is no
// byte letter, which no path's letters hold, is written as its mark's letters, so that it
// names nothing a path can hold.
std::string pathBytesFromLetters(std::u16string_view letters);

// The shown name in Windows-1251, for a message: a letter that Windows-1251 cannot hold is
// marked as well, where a plain conversion would make it "?".
std::string shownNameCp1251(std::u16string_view name);

// A text already shown (UTF-8, its marks written) in Windows-1251, for a message: each
// letter Windows-1251 cannot hold by its mark, every other letter as it is (a mark's own
// letters are Windows-1251 letters, and nothing is marked twice).
std::string shownTextCp1251(std::string_view shownUtf8);

// The shown name of a UTF-8 name (a path's bytes), in UTF-8. Each byte that is no part of
// a whole, shortest, valid UTF-8 sequence is shown by a mark of its own, "‹x" and the
// byte in two upper-case hexadecimal digits and "›" ("‹xFF›"), so that names differing in
// such bytes never read alike, nor like a name holding U+FFFD, which shows as itself.
std::string shownNameUtf8(std::string_view utf8);

}  // namespace korvanta::text
