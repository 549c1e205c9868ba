// Every routine of byte_scan against its byte-by-byte fallback, over texts of every
// length around the 16- and 32-byte steps and with the line-end bytes at every place
// (a CR LF pair split across a step's edge above all).
#include "core/text/byte_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace korvanta::text {
namespace {

std::string RandomText(std::mt19937& rng, std::size_t size) {
  static constexpr char kBytes[] = {'\n', '\r', 'a', ';', ' ', '\xC0', '\xFF', '\0'};
  std::string t(size, ' ');
  for (char& c : t) c = kBytes[rng() % sizeof kBytes];
  return t;
}

TEST(ByteScan, CountLineBreaksMatchesThePlainCount) {
  EXPECT_EQ(countLineBreaks("a\r\nb\nc\rd\r\r\n\n"), 6u);
  std::mt19937 rng(27);
  for (std::size_t size = 0; size < 100; ++size) {
    for (int round = 0; round < 20; ++round) {
      const std::string t = RandomText(rng, size);
      ASSERT_EQ(countLineBreaks(t), portable::countLineBreaks(t)) << size;
    }
  }
  // Past the counters' 255 steps of 16 bytes.
  for (const char* unit : {"\r\n", "\n", "\r", "ab\r", "\r\r\n"}) {
    std::string t;
    while (t.size() < 20000) t += unit;
    ASSERT_EQ(countLineBreaks(t), portable::countLineBreaks(t)) << unit;
  }
  // A pair across every edge of a 16-byte step.
  for (std::size_t at = 0; at < 40; ++at) {
    std::string t(48, 'x');
    t[at] = '\r';
    t[at + 1] = '\n';
    ASSERT_EQ(countLineBreaks(t), 1u) << at;
  }
}

TEST(ByteScan, FindLineEndMatchesThePlainSearch) {
  std::mt19937 rng(1251);
  for (std::size_t size = 0; size < 80; ++size) {
    std::string t(size, 'x');
    if (size > 0 && rng() % 4 != 0) t[rng() % size] = rng() % 2 ? '\n' : '\r';
    for (std::size_t from = 0; from <= size + 1; ++from)
      ASSERT_EQ(findLineEnd(t, from), portable::findLineEnd(t, from)) << size << " " << from;
  }
}

}  // namespace
}  // namespace korvanta::text
