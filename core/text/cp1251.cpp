/*
 * Converts between Windows-1251 bytes and UTF-8 and lowercases Windows-1251 text. Bytes below 0x80
 * pass through unchanged in both directions. The upper half is mapped through kHighHalf, and the
 * reverse direction goes through byteForCodePoint. A malformed UTF-8 sequence, or a code point
 * with no byte, becomes '?'. Lowercasing uses a 256-entry table built at compile time; the
 * in-place form hands whole 32-byte blocks to lowerCase1251Block32 and handles the remainder one
 * byte at a time.
 */
#include "core/text/cp1251.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace korvanta::text {

namespace {

// Code points of bytes 0x80..0xFF; the lower half is ASCII.
constexpr std::array<char16_t, 128> kHighHalf = {
    // 0x80
    0x0402,
    0x0403,
    0x201A,
    0x0453,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x20AC,
    0x2030,
    0x0409,
    0x2039,
    0x040A,
    0x040C,
    0x040B,
    0x040F,
    // 0x90 (0x98 is undefined in the code page; kept as U+0098)
    0x0452,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x0098,
    0x2122,
    0x0459,
    0x203A,
    0x045A,
    0x045C,
    0x045B,
    0x045F,
    // 0xA0
    0x00A0,
    0x040E,
    0x045E,
    0x0408,
    0x00A4,
    0x0490,
    0x00A6,
    0x00A7,
    0x0401,
    0x00A9,
    0x0404,
    0x00AB,
    0x00AC,
    0x00AD,
    0x00AE,
    0x0407,
    // 0xB0
    0x00B0,
    0x00B1,
    0x0406,
    0x0456,
    0x0491,
    0x00B5,
    0x00B6,
    0x00B7,
    0x0451,
    0x2116,
    0x0454,
    0x00BB,
    0x0458,
    0x0405,
    0x0455,
    0x0457,
    // 0xC0..0xFF: А..я in order
    0x0410,
    0x0411,
    0x0412,
    0x0413,
    0x0414,
    0x0415,
    0x0416,
    0x0417,
    0x0418,
    0x0419,
    0x041A,
    0x041B,
    0x041C,
    0x041D,
    0x041E,
    0x041F,
    0x0420,
    0x0421,
    0x0422,
    0x0423,
    0x0424,
    0x0425,
    0x0426,
    0x0427,
    0x0428,
    0x0429,
    0x042A,
    0x042B,
    0x042C,
    0x042D,
    0x042E,
    0x042F,
    0x0430,
    0x0431,
    0x0432,
    0x0433,
    0x0434,
    0x0435,
    0x0436,
    0x0437,
    0x0438,
    0x0439,
    0x043A,
    0x043B,
    0x043C,
    0x043D,
    0x043E,
    0x043F,
    0x0440,
    0x0441,
    0x0442,
    0x0443,
    0x0444,
    0x0445,
    0x0446,
    0x0447,
    0x0448,
    0x0449,
    0x044A,
    0x044B,
    0x044C,
    0x044D,
    0x044E,
    0x044F,
};

// Returns the Windows-1251 byte of a code point, or -1 when it has none. For example, U+0411 gives
// 0x411 - 0x410 + 0xC0 = 0xC1 without a table search.
int byteForCodePoint(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(cp - 0x0410 + 0xC0);
  // Only the first 64 entries are searched, since the range above already covers 0xC0..0xFF;
  // U+0098 maps back to 0x98.
  for (int i = 0; i < 0x40; ++i)
    if (kHighHalf[static_cast<std::size_t>(i)] == cp) return 0x80 + i;
  return -1;
}

constexpr std::array<unsigned char, 256> makeLowerTable() {
  std::array<unsigned char, 256> t{};
  // Starts as identity, so digits, punctuation and lower-case letters map to themselves.
  for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
  for (int i = 'A'; i <= 'Z'; ++i) t[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i + 32);
  // Both case ranges sit 32 apart: 'A' (0x41) becomes 0x61, and 0xC0..0xDF become 0xE0..0xFF.
  for (int i = 0xC0; i <= 0xDF; ++i) t[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i + 32);
  // Upper-case letters of the 0x80..0xBF block and their lower twins.
  constexpr unsigned char pairs[][2] = {
      {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
      {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4},
      {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
  };
  // Only the upper-case byte of each pair is rewritten; its lower twin keeps its identity entry.
  for (const auto& p : pairs) t[p[0]] = p[1];
  return t;
}

constexpr std::array<unsigned char, 256> kLower = makeLowerTable();

}  // namespace

std::string cp1251ToUtf8(std::string_view bytes) {
  std::string out;
  // Only a hint: table entries at U+0800 and above take three bytes, so the string may still grow.
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80)
      out.push_back(c);
    else
      appendUtf8(out, kHighHalf[b - 0x80]);
  }
  return out;
}

// Precondition: at < utf8.size(), since the lead byte is read unchecked. Returns bytes 0 for any
// invalid sequence. Example: C3 A9 gives cp 0x03, then (0x03 << 6) | 0x29 = 0xE9, which is at
// least 0x80, so {0xE9, 2}.
Utf8Letter Utf8LetterAt(std::string_view utf8, std::size_t at) {
  const auto b0 = static_cast<unsigned char>(utf8[at]);
  if (b0 < 0x80) return {b0, 1};
  std::size_t len = 0;
  char32_t cp = 0;
  char32_t least = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
    least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
    least = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
    least = 0x10000;
  }
  // A continuation byte (0x80..0xBF) or a byte of 0xF8 and above as lead leaves len 0. So does a
  // sequence cut off by the end of the text.
  if (len == 0 || at + len > utf8.size()) return {};
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(utf8[at + k]);
    if ((b & 0xC0) != 0x80) return {};
    cp = (cp << 6) | (b & 0x3F);
  }
  // least rejects overlong forms: C0 80 decodes to 0, which is below 0x80, so it fails.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
  return {cp, len};
}

std::string utf8ToCp1251(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    if (b0 < 0x80) {
      out.push_back(static_cast<char>(b0));
      ++i;
      continue;
    }
    const Utf8Letter letter = Utf8LetterAt(utf8, i);
    if (letter.bytes == 0) {
      // Resynchronise on the next byte: each malformed byte stands for one '?'.
      out.push_back('?');
      ++i;
      continue;
    }
    const int b = byteForCodePoint(letter.cp);
    // A well-formed letter with no byte gives a single '?' and skips all of its bytes.
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
    i += letter.bytes;
  }
  return out;
}

// Goes through unsigned char so that bytes 0x80 and above index the table rather than a negative
// offset.
char lower1251(char c) { return static_cast<char>(kLower[static_cast<unsigned char>(c)]); }

std::string lowerCase1251(std::string_view s) {
  std::string out(s);
  lowerCase1251InPlace(out);
  return out;
}

void lowerCase1251InPlace(std::span<char> s) {
  std::size_t i = 0;
  // Each block is passed as both source and destination. For 70 bytes, two blocks cover 0..63 and
  // the last 6 bytes go one at a time.
  for (; i + 32 <= s.size(); i += 32) lowerCase1251Block32(s.data() + i, s.data() + i);
  for (; i < s.size(); ++i) s[i] = lower1251(s[i]);
}

// Chooses 1 to 4 bytes by range. For example, U+0410 gives 0xC0 | 0x10 = 0xD0, then 0x80 | 0x10 =
// 0x90.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace korvanta::text
