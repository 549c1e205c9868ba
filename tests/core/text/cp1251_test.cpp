/*
 * Checks the Windows-1251 routines from core/text/cp1251.h byte by byte against outside
 * references. Conversion to UTF-8 is held against glibc's iconv table, round trips and malformed
 * UTF-8 are checked against fixed bytes, and lower case is held against Unicode's rule. decodeOne
 * and unicodeLower compute the expected lower case from a byte's UTF-8 form. The trim and 32-byte
 * block routines are checked against the single-byte routines.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <string>

#include "core/text/cp1251.h"

using namespace korvanta::text;

namespace {

// Every byte value from 0 to 255 in order, 0x98 included, so a round trip covers the whole code
// page.
std::string allBytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
  return s;
}

// Reference conversion of one byte by glibc's own Windows-1251 table.
std::string iconvByte(unsigned char b) {
  iconv_t cd = iconv_open("UTF-8", "CP1251");
  // A missing CP1251 converter yields a marker string, so each comparison fails visibly instead of
  // the test aborting.
  if (cd == reinterpret_cast<iconv_t>(-1)) return "<no iconv>";
  char in[1] = {static_cast<char>(b)};
  char out[8] = {};
  char* ip = in;
  char* op = out;
  size_t il = 1, ol = sizeof out;
  const size_t rc = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) return "<invalid>";
  // iconv moves op forward past what it wrote, so op - out is the length of the UTF-8 result.
  return std::string(out, static_cast<size_t>(op - out));
}

// Decodes one UTF-8 sequence of one to three bytes; that is enough because every code page letter
// lies in the basic plane. Example: Ж is D0 96, giving (0x10 << 6) | 0x16 = 0x416.
char32_t decodeOne(const std::string& u) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(u[i]); };
  if (u.size() == 1) return b(0);
  if (u.size() == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
  return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
}

// Unicode's lower case for the letters the code page holds.
char32_t unicodeLower(char32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 32;
  // Ѐ to Џ, Ё among them, lie 0x50 below their lower case: Ё 0x0401 becomes ё 0x0451.
  if (cp >= 0x0400 && cp <= 0x040F) return cp + 0x50;
  if (cp >= 0x0410 && cp <= 0x042F) return cp + 0x20;
  if (cp == 0x0490) return 0x0491;
  return cp;
}

}  // namespace

TEST(Cp1251, EveryDefinedByteMatchesGlibcTable) {
  for (int i = 0; i < 256; ++i) {
    // 0x98 is undefined in the code page and is checked on its own in the round-trip test.
    if (i == 0x98) continue;
    const std::string one(1, static_cast<char>(i));
    EXPECT_EQ(cp1251ToUtf8(one), iconvByte(static_cast<unsigned char>(i))) << "byte " << i;
  }
}

TEST(Cp1251, AllBytesRoundTripIncludingUndefined98) {
  const std::string bytes = allBytes();
  EXPECT_EQ(utf8ToCp1251(cp1251ToUtf8(bytes)), bytes);
  // The undefined byte passes through as U+0098, which UTF-8 writes as C2 98.
  EXPECT_EQ(cp1251ToUtf8("\x98"), "\xC2\x98");
  EXPECT_EQ(utf8ToCp1251("\xC2\x98"), "\x98");
}

TEST(Cp1251, CyrillicText) {
  const std::string utf8 = "Запрос: Ёж ё №5 «Ответ»";
  const std::string bytes = utf8ToCp1251(utf8);
  EXPECT_EQ(bytes,
            "\xC7\xE0\xEF\xF0\xEE\xF1: \xA8\xE6 \xB8 \xB9"
            "5 \xAB\xCE\xF2\xE2\xE5\xF2\xBB");
  EXPECT_EQ(cp1251ToUtf8(bytes), utf8);
}

TEST(Cp1251, UnmappableAndMalformedBecomeQuestionMarks) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"a\xE6\xBC\xA2"
       "b",
       "a?b"},                    // CJK letter, valid UTF-8 but not in the code page
      {"\xF0\x9F\x98\x80", "?"},  // emoji, four bytes
      {"\xC3\xA9", "?"},          // é is not in Windows-1251
      {"x\xD0", "x?"},            // truncated sequence at the end
      {"\xD0"
       "A",
       "?A"},                   // lead byte followed by ASCII
      {"\x80\x80", "??"},       // stray continuation bytes
      {"\xC0\xAF", "??"},       // overlong '/'
      {"\xED\xA0\x80", "???"},  // UTF-16 surrogate
      {"\xD0\x96", "\xC6"},     // Ж still converts
  };
  for (const auto& c : cases) EXPECT_EQ(utf8ToCp1251(c.in), c.out) << c.in;
}

TEST(Cp1251, LowerCaseAgreesWithUnicodeForEveryByte) {
  for (int i = 0; i < 256; ++i) {
    const char c = static_cast<char>(i);
    // The byte is lowered after conversion on one side and before it on the other. Bytes that are
    // not letters must come out unchanged on both sides.
    const char32_t expected = unicodeLower(decodeOne(cp1251ToUtf8(std::string(1, c))));
    const char32_t got = decodeOne(cp1251ToUtf8(std::string(1, lower1251(c))));
    EXPECT_EQ(got, expected) << "byte " << i;
  }
  EXPECT_EQ(lowerCase1251(utf8ToCp1251("PARAMS Ёлка ЯЩИК Ґ")), utf8ToCp1251("params ёлка ящик ґ"));
}

TEST(Cp1251, TrimRemovesEveryByteUpToBlank) {
  // The length is passed so the trailing NUL is kept. Every byte up to the blank, 0x01 and 0x1F
  // among them, counts as white space.
  const std::string s = std::string("\t\r\n \x01 x y\x1F \0", 12);
  EXPECT_EQ(trim1251(s), "x y");
  EXPECT_EQ(trimLeft1251(s), std::string_view("x y\x1F \0", 6));
  EXPECT_EQ(trimRight1251(s), std::string_view("\t\r\n \x01 x y", 9));
  EXPECT_EQ(trim1251("   "), "");
  EXPECT_EQ(trim1251(""), "");
  // 0xA0 (no-break space) is a character, not a blank.
  EXPECT_EQ(trim1251("\xA0x\xA0"), "\xA0x\xA0");
}

TEST(Cp1251, WholeBlockLowerCaseEqualsTheByteByByteLowerCase) {
  // Every byte value at every place, among Latin capitals or irregular capitals (Ё).
  for (const unsigned char filler : {static_cast<unsigned char>('A'), static_cast<unsigned char>(0xA8)}) {
    for (int v = 0; v < 256; ++v) {
      for (std::size_t place = 0; place < 32; ++place) {
        char block[32];
        std::fill(block, block + 32, static_cast<char>(filler));
        // A single varying byte among 31 fillers puts every value at every lane of the 32-byte
        // block.
        block[place] = static_cast<char>(v);
        char out[32];
        lowerCase1251Block32(block, out);
        for (std::size_t i = 0; i < 32; ++i)
          ASSERT_EQ(out[i], lower1251(block[i])) << "byte " << v << " at " << place;
      }
    }
  }
}
