// Column titles in the header row: broken at blanks, long words split between letters,
// one size for the table chosen by the header's room, an ellipsis only when even the
// smallest size cannot hold a title.
#include <gtest/gtest.h>

#include "core/tables/title_layout.h"

namespace korvanta::tables {
namespace {

// A fixed-pitch measure: a letter is `points` × 0.75 pixels wide, a line `points` × 1.6 high.
TitleAdvance pitch(int points) {
  return [points](std::string_view t) { return static_cast<double>(t.size()) * points * 0.75; };
}
double lineHeight(int points) { return points * 1.6; }

TEST(TitleLayout, BreaksAtBlanksThenInsideAWordTooWideForTheColumn) {
  struct Case {
    const char* title;
    double width;
    std::vector<std::string> lines;
  };
  // Letters of 6 px: a 36 px column holds six letters.
  const Case cases[] = {
      {"Temp (C)", 36, {"Temp", "(C)"}},
      {"a b c", 36, {"a b c"}},
      {"  two   blanks ", 36, {"two", "blanks"}},
      {"abcdefghijklmn", 36, {"abcdef", "ghijkl", "mn"}},
      {"ab abcdefghij x", 36, {"ab", "abcdef", "ghij x"}},
      {"abcdef", 36, {"abcdef"}},
      {"abc", 3, {"a", "b", "c"}},  // narrower than a letter: a letter a line
      {"", 36, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(BreakTitle(c.title, c.width, pitch(8)), c.lines) << c.title;
}

TEST(TitleLayout, OneLongWordTakesLinesNotTheWholeTablesSize) {
  // A 63 px row: four lines of 8 points (12.8 px), not five.
  EXPECT_EQ(TitleLineRoom(63, lineHeight(8)), 4);
  EXPECT_EQ(TitleLineRoom(5, lineHeight(8)), 1);
  const std::vector<TitleColumn> table{{"Temp (C)", 40}, {"neutralizatora", 40}, {"F", 40}};
  const TitleSizeFit fit = FitTitleSize(table, 63, 8, 6, pitch, lineHeight);
  EXPECT_EQ(fit.points, 8);
  EXPECT_TRUE(fit.allFit);
}

TEST(TitleLayout, TheLargestSizeAtWhichEveryTitleFitsTheRoom) {
  // 14 letters in a 40 px column: at 8 points (6 px a letter, six a line) three lines of
  // 12.8 px; at 7 points (5.25 px, seven a line) two lines of 11.2 px. A 30 px row holds
  // two lines at 7 points but not three at 8.
  const std::vector<TitleColumn> table{{"a", 40}, {"abcdefghijklmn", 40}};
  EXPECT_EQ(FitTitleSize(table, 30, 8, 6, pitch, lineHeight).points, 7);
  EXPECT_EQ(FitTitleSize(table, 40, 8, 6, pitch, lineHeight).points, 8);
  // Nothing fits even at 6 points: the smallest, reported as cut.
  const TitleSizeFit none = FitTitleSize({{"abcdefghijklmnopqrstuvwxyz", 10}}, 20, 8, 6, pitch, lineHeight);
  EXPECT_EQ(none.points, 6);
  EXPECT_FALSE(none.allFit);
  // Empty titles (the spacer) never lower the size.
  EXPECT_EQ(FitTitleSize({{"", 1}, {"a", 40}}, 14, 8, 6, pitch, lineHeight).points, 8);
}

TEST(TitleLayout, AnEllipsisOnlyWhenTheLinesOutnumberTheRoom) {
  const TitleAdvance a = pitch(6);  // 4.5 px a letter
  const std::vector<std::string> lines{"abcdef", "ghijkl", "mn"};
  EXPECT_EQ(ShownTitleLines(lines, 3, 27, a), lines);
  // Two lines: the second keeps as many letters as fit beside the ellipsis in 27 px.
  EXPECT_EQ(ShownTitleLines(lines, 2, 27, a), (std::vector<std::string>{"abcdef", "ghijk\x85"}));
  EXPECT_EQ(ShownTitleLines({"ab cd", "ef"}, 1, 27, a), (std::vector<std::string>{"ab cd\x85"}));
  EXPECT_EQ(ShownTitleLines({"ab cdef", "gh"}, 1, 27, a), (std::vector<std::string>{"ab cd\x85"}));
}

}  // namespace
}  // namespace korvanta::tables
