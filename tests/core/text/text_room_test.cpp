// How much of a text a room can show: a bound by the room, never by the text, and a cut
// text ends in "…".
#include "core/text/text_room.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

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

// Letters of no width (the soft hyphen, "-" here for short) take no room: a room's letters
// do not count them, so a text of them and of letters that fit is given whole; a run of
// more of them than a room reads beside its letters is cut like any other text, so the
// cost stays the room's.
TEST(TextRoom, LettersOfNoWidthAreNotCountedAmongTheLettersARoomShows) {
  const auto soft = [](std::string s) {
    for (char& c : s)
      if (c == '-') c = '\xAD';
    return s;
  };
  const std::string twelve = soft("------------");
  const std::string many = soft(std::string(kFewestNoWidthLetters, '-'));
  const struct {
    std::string text;
    std::size_t letters;
    std::string part;
  } cases[] = {
      {twelve, 2, twelve},                                // no letter with width at all
      {soft("a-b-c-d"), 4, soft("a-b-c-d")},              // four letters, three of no width
      {soft("a-b-c-d-e"), 4, soft("a-b-c-d-") + "\x85"},  // the fifth letter is one too many
      {soft("--ab--"), 2, soft("--ab--")},
      {many + "ab", 2, many + "ab"},           // as many as the least a room reads
      {many + soft("-ab"), 2, many + "\x85"},  // one more: cut there
      {soft(std::string(600, '-')) + "ab", 600,
       soft(std::string(600, '-')) + "ab"},  // as many as its letters
      {"abc", 3, "abc"},
      {"abcd", 3, "abc\x85"},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoomPart(c.text, c.letters), c.part) << c.text.size() << " letters in a room of " << c.letters;
    EXPECT_EQ(RoomPartLength(c.text, c.letters) == c.text.size(), c.part == c.text) << c.text.size();
  }
  // Ten million of them cost what the room reads.
  const std::string huge(10'000'000, '\xAD');
  EXPECT_EQ(RoomPartLength(huge, 40), kFewestNoWidthLetters);
  EXPECT_EQ(RoomPartLength(huge, 1000), 1000u);
}

// In a UTF-16 text a letter beyond the basic plane is one letter, told to `noWidth` as
// the letter its two halves make: a tag or a variation selector there (of no width here)
// counts as none, any other as one letter, and the text is never cut between the halves.
TEST(TextRoom, ALetterBeyondTheBasicPlaneCountsAsOneLetterOfItsOwnWidth) {
  const auto noWidth = [](char32_t c) { return c == 0xAD || (c >= 0xE0000 && c <= 0xE0FFF); };
  const std::u16string tag = u"\U000E0041", selector = u"\U000E0100", face = u"\U0001F600";
  const auto times = [](const std::u16string& s, std::size_t n) {
    std::u16string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
  };
  const std::u16string tags255 = times(tag, 255);
  const struct {
    std::u16string text;
    std::size_t letters, length;
  } cases[] = {
      {u"abc" + tags255 + u"def", 6, 516},                  // 255 tags beside six letters: whole
      {u"abc" + times(tag, 256) + u"def", 6, 518},          // as many as a room reads
      {u"abc" + times(tag, 257) + u"def", 6, 3 + 2 * 256},  // one more: cut before it, never inside
      {u"a" + times(selector, 40) + u"b", 2, 82},           // selectors too
      {times(face, 3), 2, 4},                               // a letter with width counts once
      {u"a" + std::u16string(1, u'\xD83D') + u"b", 3, 3},   // a half alone is a letter
  };
  for (const auto& c : cases)
    EXPECT_EQ(RoomPartLength(std::u16string_view(c.text), c.letters, noWidth), c.length)
        << c.text.size() << " units in a room of " << c.letters;
}

// A hint as the screen shows it: lines of a hundred letters at most, broken at a blank
// where there is one, a few for each of the hint's own lines, a few dozen in all; a cut
// ends in "…" (here "~").
TEST(TextRoom, AHintIsShownInLinesTheScreenHolds) {
  using Lines = std::vector<std::string>;
  const auto shown = [](std::string_view hint) {
    Lines lines;
    for (const HintLine& l : HintLines(hint))
      lines.push_back(std::string(hint.substr(l.from, l.to - l.from)) + (l.cut ? "~" : ""));
    return lines;
  };
  const std::string a100(100, 'a'), b50(50, 'b'), x100(100, 'x');
  std::string many;
  for (int i = 0; i < 100; ++i) many += "line\n";
  Lines manyShown(kHintLines, "line");
  manyShown.push_back("~");
  const struct {
    std::string hint;
    Lines want;
  } cases[] = {
      {"", {""}},
      {"short\r\nlines\nstay", {"short", "lines", "stay"}},
      {"a\n\nb", {"a", "", "b"}},                 // an empty line stays
      {a100, {a100}},                             // a hundred letters fit
      {a100 + "a", {a100, "a"}},                  // one more: broken
      {b50 + " " + b50 + "c", {b50, b50 + "c"}},  // at the last blank, which goes
      {std::string(1000, 'x') + "\nB", {x100, x100, x100, x100, std::string(99, 'x') + "~", "B"}},
      {many, manyShown},
  };
  for (const auto& c : cases) EXPECT_EQ(shown(c.hint), c.want) << c.hint.substr(0, 30);
  // A line of millions of letters costs its few lines, and the lines after it show.
  const std::string huge = std::string(10'000'000, 'h') + "\r\nnext";
  const Lines hugeShown = shown(huge);
  ASSERT_EQ(hugeShown.size(), kHintLinesPerLine + 1);
  EXPECT_EQ(hugeShown.back(), "next");
}

}  // namespace
}  // namespace korvanta::text
