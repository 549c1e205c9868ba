// How much of a text a room can show: a bound by the room, never by the text, and a cut
// text ends in "…".
#include "core/text/text_room.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>

namespace korvanta::text {
namespace {

TEST(TextRoom, TheLettersARoomCanShowGrowWithTheRoomAndStopAtTheEnds) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();
  const struct {
    double width, narrowest;
    long long lines;
    std::size_t letters;
  } cases[] = {
      {60, 3, 1, 42},     // twice the 20 letters of 3 px, and two more
      {61, 3, 1, 42},     // a part of a letter holds none
      {60, 3, 3, 126},    // every line alike
      {60, 0.5, 1, 122},  // a letter under a pixel counts as one
      {60, 0, 1, 122},    // so does one of no width
      {60, -4, 1, 122},    {60, kNaN, 1, 122},
      {0, 3, 1, 2},  // no room: the least
      {-60, 3, 1, 2},      {kNaN, 3, 1, 2},
      {60, 3, 0, 42},                        // no lines count as one
      {60, 3, -5, 42},     {kInf, 3, 1, 2},  // an endless width is no width
      {1e300, 1, 1, kAll}, {60, 3, std::numeric_limits<long long>::max(), kAll},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LettersARoomCanShow(c.width, c.narrowest, c.lines), c.letters)
        << c.width << " px, narrowest " << c.narrowest << ", " << c.lines << " lines";
}

TEST(TextRoom, ATextLongerThanItsLettersIsCutWithTheMark) {
  EXPECT_EQ(CutWithMark("abc", 3), "abc");
  EXPECT_EQ(CutWithMark("abc", 5), "abc");
  EXPECT_EQ(CutWithMark("abcd", 3), "abc\x85");
  EXPECT_EQ(CutWithMark("abcd", 0), "\x85");
  EXPECT_EQ(CutWithMark("", 0), "");
  const std::string huge(10'000'000, 'x');
  EXPECT_EQ(CutWithMark(huge, kLongestWholeText), std::string(kLongestWholeText, 'x') + '\x85');
}

}  // namespace
}  // namespace korvanta::text
