// Every vector routine against its portable fallback, over random texts of every length
// around the 16- and 32-byte steps, with the bytes each routine looks for at every place
// (pairs split across a step's edge above all).
#include "core/text/vector_routines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace korvanta::text {
namespace {

// Random bytes drawn from those the routines look for and a few others.
std::string RandomText(std::mt19937& rng, std::size_t size, std::string_view alphabet) {
  // Each byte is drawn uniformly from the alphabet, so repeating a byte in it makes that byte more
  // frequent.
  std::string t(size, 'x');
  for (char& c : t) c = alphabet[rng() % alphabet.size()];
  return t;
}

TEST(VectorRoutines, LineEndsMatchThePortableOnes) {
  // The six breaks are \r\n, \n, \r, \r, \r\n and \n: a \r\n pair counts once, and a lone \r
  // counts on its own.
  EXPECT_EQ(countLineBreaks("a\r\nb\nc\rd\r\r\n\n"), 6u);
  // A fixed seed makes every run draw the same texts, so a failing case repeats.
  std::mt19937 rng(27);
  // The explicit length of 8 keeps the alphabet exact. \xC0 and \xFF have the top bit set, which
  // catches signed-byte comparisons.
  const std::string_view alphabet("\n\r:a; \xC0\xFF", 8);
  for (std::size_t size = 0; size < 100; ++size) {
    for (int round = 0; round < 20; ++round) {
      const std::string t = RandomText(rng, size, alphabet);
      ASSERT_EQ(countLineBreaks(t), portable::countLineBreaks(t)) << size;
      const char* end = t.data() + t.size();
      // Every start is tried up to and including the end, where the range is empty.
      for (std::size_t from = 0; from <= size; ++from) {
        ASSERT_EQ(findLineEnd(t.data() + from, end), portable::findLineEnd(t.data() + from, end));
        ASSERT_EQ(findLineEndOrColon(t.data() + from, end),
                  portable::findLineEndOrColon(t.data() + from, end));
      }
    }
  }
  // Past the counters' 255 steps of 16 bytes.
  for (const char* unit : {"\r\n", "\n", "\r", "ab\r", "\r\r\n"}) {
    std::string t;
    while (t.size() < 20000) t += unit;
    ASSERT_EQ(countLineBreaks(t), portable::countLineBreaks(t)) << unit;
  }
}

TEST(VectorRoutines, PairsAndPlacesMatchThePortableOnes) {
  std::mt19937 rng(1251);
  for (std::size_t size = 0; size < 90; ++size) {
    for (int round = 0; round < 20; ++round) {
      // The repeated blanks and zeros make neighbouring pairs of them common.
      const std::string t = RandomText(rng, size, "  00x0 ");
      for (std::size_t from = 0; from <= size; ++from) {
        ASSERT_EQ(findBytePair(t, ' ', from), portable::findBytePair(t, ' ', from)) << t << " " << from;
        ASSERT_EQ(findBytePair(t, '0', from), portable::findBytePair(t, '0', from)) << t << " " << from;
      }
      if (size >= 33) {
        // Only windows with 33 bytes available from `at` are passed.
        for (std::size_t at = 0; at + 33 <= size; ++at) {
          const PairPlaces v = blankAndZeroPairs16(t.data() + at);
          const PairPlaces p = portable::blankAndZeroPairs16(t.data() + at);
          ASSERT_EQ(v.blanks, p.blanks);
          ASSERT_EQ(v.zeros, p.zeros);
          // The head values reach from 0 to beyond 32, crossing both edges of the block.
          for (std::size_t head : {0u, 1u, 7u, 16u, 31u, 32u, 40u}) {
            ASSERT_EQ(placesOf32(t.data() + at, head, '0'), portable::placesOf32(t.data() + at, head, '0'));
          }
        }
      }
    }
  }
}

// Every byte value at every place of a block, over a background of random bytes.
TEST(VectorRoutines, ControlBytesMatchThePortableOnes) {
  std::mt19937 rng(32);
  for (int round = 0; round < 8; ++round) {
    char block[32];
    // The first four rounds fill the block with letters only, and the later ones with any byte.
    for (char& c : block) c = static_cast<char>(round < 4 ? 'a' + rng() % 26 : rng() % 256);
    ASSERT_EQ(controlBytesOf32(block), portable::controlBytesOf32(block));
    // All 256 values at each of the 32 places, over 8 backgrounds, make 65536 comparisons.
    for (int at = 0; at < 32; ++at) {
      char placed[32];
      std::copy(block, block + 32, placed);
      for (int b = 0; b < 256; ++b) {
        placed[at] = static_cast<char>(b);
        ASSERT_EQ(controlBytesOf32(placed), portable::controlBytesOf32(placed)) << at << " " << b;
      }
    }
  }
  std::string text("a\tb\r\n\x1A\x7F\x80\xFF\x1F \x01");
  text.resize(32, ' ');
  // Padded with blanks to 32 bytes, the marked places are 5 (0x1A), 6 (0x7F), 9 (0x1F) and 11
  // (0x01). Tab, CR, LF, 0x80, 0xFF and the blank are left unmarked.
  EXPECT_EQ(controlBytesOf32(text.data()), 1u << 5 | 1u << 6 | 1u << 9 | 1u << 11);
}

TEST(VectorRoutines, LowerCaseAndMergeMatchThePortableOnes) {
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    char block[32];
    // Mostly regular bytes, at times one of 0x80..0xBF.
    for (char& c : block) c = static_cast<char>(round % 3 == 0 ? rng() % 256 : 0x41 + rng() % 0xBE);
    char vector[32], plain[32];
    lowerCase1251Block32(block, vector);
    portable::lowerCase1251Block32(block, plain);
    ASSERT_EQ(std::string(vector, 32), std::string(plain, 32));
  }
  // Lane counts from 0 to 39 cover every remainder left after whole vector steps.
  for (std::size_t lanes = 0; lanes < 40; ++lanes) {
    std::vector<std::int16_t> least(lanes), greatest(lanes), low(lanes), high(lanes);
    for (std::size_t k = 0; k < lanes; ++k) {
      least[k] = static_cast<std::int16_t>(rng());
      greatest[k] = static_cast<std::int16_t>(rng());
      low[k] = static_cast<std::int16_t>(rng());
      high[k] = static_cast<std::int16_t>(rng());
    }
    // The copies let both versions start from the same least and greatest values.
    std::vector<std::int16_t> least2 = least, greatest2 = greatest;
    mergeLeastAndGreatest(least.data(), greatest.data(), low.data(), high.data(), lanes);
    portable::mergeLeastAndGreatest(least2.data(), greatest2.data(), low.data(), high.data(), lanes);
    ASSERT_EQ(least, least2);
    ASSERT_EQ(greatest, greatest2);
  }
}

}  // namespace
}  // namespace korvanta::text
