#include "core/decoders/answer_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace korvanta::decoders {
namespace {

TEST(AnswerLine, ZeroRunPatternByLineLength) {
  const struct {
    int length;
    const char* pattern;
  } cases[] = {
      {0, "00"},
      {6, "00"},
      {18, "00"},
      {19, ""},
      {22, ""},
      {23, "00"},
      {28, "00"},
      {29, "00 00"},
      {35, "00 00 00"},
      {40, "00 00 00"},
      {41, "00 00 00 00"},
      {108, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},  // 32 data bytes: fifteen zeros
  };
  for (const auto& c : cases) EXPECT_EQ(MakeZeroRunPattern(c.length), c.pattern) << c.length;
}

// The byte a field's bit is taken from: trimmed hex digits, one or two of them.
TEST(AnswerLine, HexWindowByte) {
  const struct {
    const char* text;
    int byte;  // -1: unreadable, the row is held
  } cases[] = {
      {"00", 0}, {"01", 1},  {"A5", 165}, {"a5", 165}, {"FF", 255}, {" 7", 7},   {"7", 7},
      {"7 ", 7}, {"\t7", 7}, {"", -1},    {"G1", -1},  {"  ", -1},  {"1 1", -1}, {"1FF", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(HexWindowByte(c.text), c.byte) << '"' << c.text << '"';
}

}  // namespace
}  // namespace korvanta::decoders

namespace korvanta::decoders {
namespace {

// The loop's word-wise tests against the plain definitions, over lines that hit every
// alignment: runs of zero bytes of every length at every offset, stray zeros, blanks.
TEST(AnswerLine, ZeroRunAndDoubleBlankTestsMatchTheirDefinitions) {
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  const char* const kBytes[] = {"00", "00", "00", "0A", "A0", "11", "FF", "0"};
  for (int trial = 0; trial < 4000; ++trial) {
    std::string line = "\xCE\xF2\xE2\xE5\xF2:\t";  // the answer keyword in Windows-1251
    const int bytes = static_cast<int>(next() % 40);
    for (int i = 0; i < bytes; ++i) {
      if (i) line += next() % 50 == 0 ? "  " : " ";
      line += kBytes[next() % 8];
    }
    const std::string pattern = MakeZeroRunPattern(static_cast<std::int32_t>(line.size()));
    const bool holds = !pattern.empty() && line.find(pattern) != std::string::npos;
    const std::size_t n = line.size() <= 18 ? 1 : (line.size() - 17) / 6;
    ASSERT_EQ(LineHoldsZeroRun(line, n), holds) << line;
    const bool doubleBlank = line.find("  ") != std::string::npos;
    ASSERT_EQ(LineHasDoubleBlankOrZeroRun(line, n), doubleBlank || holds) << line;
    for (std::size_t k = 0; k <= 6; ++k) {
      const std::string p = k == 0 ? "" : MakeZeroRunPattern(static_cast<std::int32_t>(17 + 6 * k));
      const bool run = !p.empty() && line.find(p) != std::string::npos;
      ASSERT_EQ(LineHoldsZeroRun(line, k), run) << line << " n=" << k;
      ASSERT_EQ(LineHasDoubleBlankOrZeroRun(line, k), doubleBlank || run) << line << " n=" << k;
    }
    ASSERT_EQ(LineHasDoubleBlank(line), doubleBlank) << line;
  }
  EXPECT_TRUE(LineHoldsZeroRun("000 00", 2));
  EXPECT_FALSE(LineHoldsZeroRun("00 0 00", 2));
  EXPECT_TRUE(LineHasDoubleBlank("12345678  "));
  EXPECT_FALSE(LineHasDoubleBlank(" 1 2 3 4 5 6 7 8 9 "));
  // The one-pass test on runs cut short right before, inside and after a sixteen- and a
  // thirty-two-byte step.
  for (std::size_t lead = 0; lead <= 40; ++lead) {
    for (std::size_t zeros = 1; zeros <= 8; ++zeros) {
      std::string line(lead, 'A');
      for (std::size_t z = 0; z < zeros; ++z) line += z ? " 00" : "00";
      for (std::size_t k = 0; k <= 9; ++k) {
        const std::string p = k == 0 ? "" : MakeZeroRunPattern(static_cast<std::int32_t>(17 + 6 * k));
        ASSERT_EQ(LineHasDoubleBlankOrZeroRun(line, k), !p.empty() && line.find(p) != std::string::npos)
            << line << " n=" << k;
        ASSERT_TRUE(LineHasDoubleBlankOrZeroRun(line + "  ", k)) << line;
      }
    }
  }
}

TEST(AnswerLine, HeaderFoundFromItsFirstCharacterPlacesAsByTheSearch) {
  // Heads of every length up to 32 over a small alphabet, so that partial and repeated
  // matches are common, the bytes past the head's end matching as well; every text of up
  // to three of its characters and some headers; every reach from none to past the head.
  const std::string alphabet = "61 0";
  std::vector<std::string> texts;
  for (const char a : alphabet) {
    texts.emplace_back(1, a);
    for (const char b : alphabet) {
      texts.push_back(std::string{a, b});
      for (const char c : alphabet) texts.push_back(std::string{a, b, c});
    }
  }
  for (const char* header : {"61 01", "61 0", "1 01 0", "66666", "62 00 01", "1 1 1 1"})
    texts.emplace_back(header);
  // All of them sought together, as the loop seeks a profile's headers.
  HeaderPlaces together;
  for (const std::string& text : texts) ASSERT_TRUE(together.add(text)) << text;
  std::uint32_t seed = 7;
  int found = 0;
  for (std::size_t size = 0; size <= 32; ++size) {
    for (int variant = 0; variant < 12; ++variant) {
      char block[40];  // the head's 32 bytes and the eight a word compare may read past them
      for (char& c : block) {
        seed = seed * 1103515245u + 12345u;
        c = alphabet[(seed >> 16) % alphabet.size()];
      }
      const std::string_view head(block, size);
      for (std::size_t t = 0; t < texts.size(); ++t) {
        const std::string& text = texts[t];
        for (std::size_t i = size; i < 40; ++i) block[i] = text[i % text.size()];
        together.scan(block, size);
        const std::uint32_t places = HeadPlacesOf(block, size, text[0]);
        // The places where the text's first two characters stand, as the loop narrows them.
        const std::uint32_t pairs =
            text.size() < 2 ? places : places & (HeadPlacesOf(block, size, text[1]) >> 1);
        for (int maxPos = -1; maxPos <= 40; ++maxPos) {
          const std::size_t plain = FindHeaderWithin(head, text, maxPos);
          ASSERT_EQ(FindHeaderAt(head, places, text, maxPos), plain)
              << "head \"" << head << "\" text \"" << text << "\" reach " << maxPos;
          ASSERT_EQ(FindHeaderAt(head, pairs, text, maxPos), plain)
              << "head \"" << head << "\" text \"" << text << "\" reach " << maxPos << " (pairs)";
          ASSERT_EQ(FindShortHeaderAt(block, size, pairs, MakeShortHeader(text), maxPos), plain)
              << "head \"" << head << "\" text \"" << text << "\" reach " << maxPos << " (word)";
          ASSERT_EQ(together.find(t, maxPos), plain)
              << "head \"" << head << "\" text \"" << text << "\" reach " << maxPos << " (together)";
          found += plain != std::string_view::npos;
        }
      }
    }
  }
  EXPECT_GT(found, 10000);
}

TEST(AnswerLine, HeadersSoughtTogetherRefuseWhatTheirPlacesCannotHold) {
  HeaderPlaces set;
  EXPECT_FALSE(set.add(""));
  EXPECT_FALSE(set.add("123456789"));  // longer than a word
  EXPECT_TRUE(set.add("12345678"));
  // Sixteen distinct first characters in all ('1' and '2' above), then no more.
  for (const char* pair : {"ab", "cd", "ef", "gh", "ij", "kl", "mn"}) EXPECT_TRUE(set.add(pair)) << pair;
  EXPECT_FALSE(set.add("xy"));
  EXPECT_FALSE(set.add("ax"));  // one new character too many: refused whole
  EXPECT_TRUE(set.add("ba"));
  EXPECT_TRUE(set.add("12x"));  // only the first two characters count
  ASSERT_EQ(set.size(), 10u);
  // "12345678" filling the head's last eight places; over a head one shorter, it would
  // need the byte past the head.
  char block[40];
  std::memset(block, '.', sizeof block);
  std::memcpy(block + 20, "ba", 2);
  std::memcpy(block + 24, "12345678", 8);
  set.scan(block, 32);
  EXPECT_EQ(set.find(0, 40), 24u);
  EXPECT_EQ(set.find(0, 24), std::string_view::npos);
  EXPECT_EQ(set.find(0, 25), 24u);
  EXPECT_EQ(set.find(8, 40), 20u);
  EXPECT_EQ(set.find(9, 40), std::string_view::npos);
  set.scan(block, 31);
  EXPECT_EQ(set.find(0, 40), std::string_view::npos);
  EXPECT_EQ(set.find(8, 40), 20u);
}

}  // namespace
}  // namespace korvanta::decoders
