#pragma once
// Windows-1251 is the byte encoding of every log, CSV, catalogue and settings
// text the program handles; core keeps such text as raw bytes in std::string,
// one byte per character. These helpers are the only bridge to UTF-8.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "core/text/vector_routines.h"  // lowerCase1251Block32

namespace korvanta::text {

// Every byte maps to one code point; 0x98, which Windows-1251 leaves
// undefined, maps to U+0098 so that any byte string survives a round trip.
std::string cp1251ToUtf8(std::string_view bytes);

// One letter of a UTF-8 text: its code point and how many bytes it takes; `bytes` 0 where
// no whole, shortest, valid sequence of a code point (surrogate halves excluded) starts.
struct Utf8Letter {
  char32_t cp = 0;
  std::size_t bytes = 0;
};
Utf8Letter Utf8LetterAt(std::string_view utf8, std::size_t at);

// `out` followed by the UTF-8 bytes of the code point `cp` (at most U+10FFFF).
void appendUtf8(std::string& out, char32_t cp);

// A code point outside Windows-1251, or a malformed UTF-8 sequence, becomes '?'
// (one '?' per malformed byte). U+0098 maps back to 0x98.
std::string utf8ToCp1251(std::string_view utf8);

// Lower case of one Windows-1251 byte: ASCII A-Z, Cyrillic А-Я, Ё, and the
// other upper-case Cyrillic letters of the code page (Ђ, Ѓ, Љ, Њ, Ќ, Ћ, Џ, Ў,
// Ј, Ґ, Є, Ї, І, Ѕ). Any other byte is returned unchanged.
char lower1251(char c);
std::string lowerCase1251(std::string_view s);
// lower1251 of every byte of `s`, in place.
void lowerCase1251InPlace(std::span<char> s);

// Removes every byte <= 0x20 (blanks and control characters) from the given
// end(s). Log and settings texts are padded with blanks, tabs and line-end remnants
// alike; 0xA0 (no-break space) is a character and stays.
// Inline: the load trims every line it reads.
inline std::string_view trimLeft1251(std::string_view s) {
  const char* b = s.data();
  const char* const e = b + s.size();
  while (b < e && static_cast<unsigned char>(*b) <= 0x20) ++b;
  return std::string_view(b, static_cast<std::size_t>(e - b));
}
inline std::string_view trimRight1251(std::string_view s) {
  const char* const b = s.data();
  const char* e = b + s.size();
  while (e > b && static_cast<unsigned char>(e[-1]) <= 0x20) --e;
  return std::string_view(b, static_cast<std::size_t>(e - b));
}
inline std::string_view trim1251(std::string_view s) { return trimRight1251(trimLeft1251(s)); }

}  // namespace korvanta::text
