// Column titles in the header row: broken at blanks, long words split between letters,
// one size for the table chosen by the header's room, an ellipsis only when even the
// smallest size cannot hold a title. The layout measures what the room shows, whatever
// the title's length, and lays an ordinary title out as the plain letter-by-letter
// layout does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/tables/title_layout.h"
#include "core/text/cp1251.h"
#include "core/text/text_room.h"

namespace korvanta::tables {
namespace {

constexpr std::size_t kAllLines = 1000;

// A fixed-pitch measure: a letter is `points` × 0.75 pixels wide, a line `points` × 1.6 high.
TitleMeasure pitch(int points) {
  return {[points](std::string_view t) { return static_cast<double>(t.size()) * points * 0.75; },
          points * 0.75};
}
double lineHeight(int points) { return points * 1.6; }

// The plain layout, a letter at a time with no bound: every word measured whole, a
// line grown one letter at a time, every line of the title made. What the bounded
// layout gives an ordinary title is held against it.
namespace plain {
bool within(double advance, double width) { return advance <= width + 0.5; }

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    if (j > i) out.emplace_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}

std::vector<std::string> breakTitle(std::string_view title, double width, const TitleAdvance& advance) {
  std::vector<std::string> lines;
  std::string line;
  for (std::string word : words(title)) {
    if (!line.empty()) {
      const std::string longer = line + ' ' + word;
      if (within(advance(longer), width)) {
        line = longer;
        continue;
      }
      lines.push_back(std::move(line));
      line.clear();
    }
    while (word.size() > 1 && !within(advance(word), width)) {
      std::size_t n = 1;
      while (n + 1 < word.size() && within(advance(std::string_view(word).substr(0, n + 1)), width)) ++n;
      lines.push_back(word.substr(0, n));
      word.erase(0, n);
    }
    line = std::move(word);
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::vector<std::string> shownLines(std::vector<std::string> lines, int maxLines, double width,
                                    const TitleAdvance& advance) {
  if (maxLines < 1 || static_cast<int>(lines.size()) <= maxLines) return lines;
  lines.resize(static_cast<std::size_t>(maxLines));
  std::string& last = lines.back();
  while (!last.empty() && !within(advance(last + '\x85'), width)) last.pop_back();
  while (!last.empty() && last.back() == ' ') last.pop_back();
  last += '\x85';
  return lines;
}

TitleSizeFit fitSize(const std::vector<TitleColumn>& columns, double room, int largest, int smallest,
                     const std::function<TitleAdvance(int)>& advanceAt) {
  for (int points = largest; points >= smallest; --points) {
    const TitleAdvance advance = advanceAt(points);
    const int maxLines = TitleLineRoom(room, lineHeight(points));
    const bool fits = std::all_of(columns.begin(), columns.end(), [&](const TitleColumn& c) {
      return c.title.empty() || static_cast<int>(breakTitle(c.title, c.width, advance).size()) <= maxLines;
    });
    if (fits) return {points, true};
  }
  return {smallest, false};
}
}  // namespace plain

// Fonts of the comparison, at 8 points; other sizes scale the widths.
// A proportional font: blanks and marks narrow, capitals and Cyrillic wide, the soft
// hyphen (0xAD) of no width at all.
double letterAt8(unsigned char c) {
  if (c == 0xAD) return 0;
  if (c == ' ' || c == '.' || c == ',' || c == '(' || c == ')' || c == '/' || c == '%' || c == '-' ||
      c == '_')
    return 2.5;
  if (c >= 'A' && c <= 'Z') return 6.5;
  if (c >= 0xC0 && c <= 0xDF) return 7;
  if (c >= 0xE0) return 5.5;
  return 5;
}
struct Font {
  const char* name;
  std::function<TitleMeasure(int points)> at;
};
const Font kFonts[] = {
    {"fixed pitch", pitch},
    {"proportional",
     [](int points) {
       const double scale = points / 8.0;
       return TitleMeasure{[scale](std::string_view t) {
                             double w = 0;
                             for (char c : t) w += letterAt8(static_cast<unsigned char>(c));
                             return w * scale;
                           },
                           2.5 * scale};
     }},
    // Letters drawn closer in pairs and the width rounded to whole pixels, as a screen
    // font measures.
    {"kerned, rounded",
     [](int points) {
       const double scale = points / 8.0;
       return TitleMeasure{[scale](std::string_view t) {
                             double w = 0;
                             for (char c : t) w += letterAt8(static_cast<unsigned char>(c)) * scale;
                             if (t.size() > 1) w -= 0.4 * static_cast<double>(t.size() - 1);
                             return std::round(w);
                           },
                           std::round(2.5 * scale)};
     }},
};

std::vector<std::string> ordinaryTitles() {
  std::vector<std::string> out;
  for (const char* utf8 : {"Темп. нейтрализатора (С)",
                           "Ток потребляемый (мА)",
                           "Обороты",
                           "Обороты двигателя (об/мин)",
                           "Положение дроссельной заслонки (%)",
                           "Напряжение бортовой сети (В)",
                           "Коэффициент коррекции времени впрыска",
                           "Длительность импульса впрыска (мс)",
                           "Массовый_расход_воздуха_(кг/ч)",
                           "ПараметрБезПробеловОченьДлинноеНазвание123456789",
                           "Время (сек)",
                           "Temp (C)",
                           "UOZ",
                           "a b c",
                           "  two   blanks ",
                           "abcdefghijklmn",
                           "ab abcdefghij x",
                           "x",
                           "",
                           "a bb ccc dddd eeeee ffffff ggggggg hhhhhhhh",
                           "Code (hex) 2"})
    out.push_back(text::utf8ToCp1251(utf8));
  return out;
}
const double kWidths[] = {3, 10, 26, 36, 51, 66, 106, 300};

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
  for (const Case& c : cases)
    EXPECT_EQ(BreakTitle(c.title, c.width, pitch(8), kAllLines), c.lines) << c.title;
  // Only the lines asked for are made.
  EXPECT_EQ(BreakTitle("abcdefghijklmn", 36, pitch(8), 2), (std::vector<std::string>{"abcdef", "ghijkl"}));
  EXPECT_TRUE(BreakTitle("abc", 36, pitch(8), 0).empty());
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
  const TitleMeasure a = pitch(6);  // 4.5 px a letter
  const std::vector<std::string> lines{"abcdef", "ghijkl", "mn"};
  EXPECT_EQ(ShownTitleLines(lines, 3, 27, a), lines);
  // Two lines: the second keeps as many letters as fit beside the ellipsis in 27 px.
  EXPECT_EQ(ShownTitleLines(lines, 2, 27, a), (std::vector<std::string>{"abcdef", "ghijk\x85"}));
  EXPECT_EQ(ShownTitleLines({"ab cd", "ef"}, 1, 27, a), (std::vector<std::string>{"ab cd\x85"}));
  EXPECT_EQ(ShownTitleLines({"ab cdef", "gh"}, 1, 27, a), (std::vector<std::string>{"ab cd\x85"}));
  // Not even the ellipsis fits: it stands alone, clipped by the cell.
  EXPECT_EQ(ShownTitleLines({"ab", "cd"}, 1, 2, a), (std::vector<std::string>{"\x85"}));
}

// Soft hyphens (the letter of no width of Windows-1251) in a title take no room: a title
// that fits its column with them takes the lines it takes without them, with no blank
// line and no ellipsis, even where they stand as a word of their own.
TEST(TitleLayout, SoftHyphensNeverPushATitleIntoMoreLinesOrAnEllipsis) {
  const auto soft = [](std::size_t n) { return std::string(n, '\xAD'); };
  // A fixed pitch of `points` × 0.75 pixels a letter, the soft hyphen none.
  const auto softPitch = [](int points) -> TitleMeasure {
    return {[points](std::string_view t) {
              return static_cast<double>(t.size() - std::count(t.begin(), t.end(), '\xAD')) * points * 0.75;
            },
            points * 0.75};
  };
  struct Case {
    std::string title;
    double width;
    std::vector<std::string> lines;
  };
  // Letters of 6 px: a 36 px column holds six letters.
  const Case cases[] = {
      {soft(12), 36, {soft(12)}},
      {"Temp" + soft(30) + " (C)", 36, {"Temp" + soft(30), "(C)"}},
      {"ab" + soft(100) + "cdefgh", 36, {"ab" + soft(100) + "cdef", "gh"}},
      {"a" + soft(1) + "b c" + soft(2) + "d", 36, {"a" + soft(1) + "b c" + soft(2) + "d"}},
      {soft(200) + "abcdef", 36, {soft(200) + "abcdef"}},
      // A word of soft hyphens alone joins its neighbour, the blanks between them left out:
      // the one before it, or the one after it where it starts the title.
      {"ab cd " + soft(1), 31, {"ab cd" + soft(1)}},
      {"ab " + soft(2) + "  cd", 31, {"ab" + soft(2) + " cd"}},
      {soft(1) + " ab", 36, {soft(1) + "ab"}},
      {soft(1) + " " + soft(1), 36, {soft(2)}},
      {"abcdef " + soft(1) + " gh", 36, {"abcdef" + soft(1), "gh"}},
      {"abcdefgh " + soft(1), 36, {"abcdef", "gh" + soft(1)}},
      {soft(1) + "  abcdefgh", 36, {soft(1) + "abcdef", "gh"}},  // split after the blanks left out
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BreakTitle(c.title, c.width, softPitch(8), kAllLines), c.lines) << c.title.size();
    EXPECT_EQ(TitleLinesInRoom(c.title, c.width, static_cast<int>(c.lines.size()), softPitch(8)), c.lines)
        << c.title.size();
  }
  // One line of 8 points holds the title at that size.
  const TitleSizeFit fit = FitTitleSize({{"Temp" + soft(200), 40}}, 14, 8, 6, softPitch, lineHeight);
  EXPECT_EQ(fit.points, 8);
  EXPECT_TRUE(fit.allFit);
  // Cut, the last line keeps the letters that fit beside the ellipsis, its soft hyphens
  // counting for nothing (4.5 px a letter in 27 px).
  EXPECT_EQ(ShownTitleLines({"ab" + soft(50) + "cd", "ef"}, 1, 27, softPitch(6)),
            (std::vector<std::string>{"ab" + soft(50) + "cd\x85"}));
}

// Ordinary titles (catalogue names with units, words longer than a column) in every
// font, size and width: the same lines, the same shown lines and the same size for the
// table as the plain layout.
TEST(TitleLayout, AnOrdinaryTitleIsLaidOutAsThePlainLayoutLaysItOut) {
  const std::vector<std::string> titles = ordinaryTitles();
  for (const Font& font : kFonts) {
    for (int points = 6; points <= 12; ++points) {
      const TitleMeasure m = font.at(points);
      for (double width : kWidths) {
        for (const std::string& title : titles) {
          const std::string where = std::string(font.name) + " " + std::to_string(points) + " pt, " +
                                    std::to_string(width) + " px: " + title;
          const std::vector<std::string> all = plain::breakTitle(title, width, m.advance);
          ASSERT_EQ(BreakTitle(title, width, m, kAllLines), all) << where;
          for (int room = 1; room <= 5; ++room) {
            const std::vector<std::string> first(
                all.begin(), all.begin() + std::min<std::ptrdiff_t>(room, std::ssize(all)));
            ASSERT_EQ(BreakTitle(title, width, m, static_cast<std::size_t>(room)), first) << where;
            ASSERT_EQ(TitleLinesInRoom(title, width, room, m), plain::shownLines(all, room, width, m.advance))
                << where << ", " << room << " lines";
          }
        }
      }
    }
    for (double width : kWidths) {
      std::vector<TitleColumn> table;
      for (const std::string& title : titles) table.push_back({title, width});
      table.push_back({"", 17});
      for (double room : {14.0, 30.0, 63.0, 120.0}) {
        const TitleSizeFit want =
            plain::fitSize(table, room, 12, 6, [&](int points) { return font.at(points).advance; });
        const TitleSizeFit got = FitTitleSize(table, room, 12, 6, font.at, lineHeight);
        EXPECT_EQ(got.points, want.points) << font.name << ", " << width << " px, room " << room;
        EXPECT_EQ(got.allFit, want.allFit) << font.name << ", " << width << " px, room " << room;
      }
    }
  }
}

// A measure that counts what it is asked.
struct Counted {
  std::size_t calls = 0;
  std::size_t longest = 0;  // the most letters of one measured text
  TitleMeasure around(const TitleMeasure& m) {
    return {[this, advance = m.advance](std::string_view t) {
              ++calls;
              longest = std::max(longest, t.size());
              return advance(t);
            },
            m.narrowest};
  }
};

// Titles of `letters` letters: one word, words of 1 to 13 letters (some wider than the
// column), and soft hyphens, which have no width.
std::string longTitle(int kind, std::size_t letters) {
  static const char kLetters[] =
      "\xC0\xE1\xE2\xE3\xE4\xE5"
      "abcXYZ";
  std::string s(letters, ' ');
  std::size_t word = 0;
  std::size_t wordLetters = 1;
  for (std::size_t i = 0; i < letters; ++i) {
    if (kind == 2) {
      s[i] = i % 2 ? '\xAD' : kLetters[i % (sizeof kLetters - 1)];  // one word broken by soft hyphens
    } else if (kind == 1 && word == wordLetters) {
      word = 0;  // a blank after words of 1, 2, ... 13 letters in turn
      wordLetters = wordLetters % 13 + 1;
    } else {
      s[i] = kLetters[i % (sizeof kLetters - 1)];
      ++word;
    }
  }
  return s;
}

// A title of any length costs the measurements of the lines its room shows: a few for
// each line, each of no more letters than a line can need. A title a hundred times
// longer is measured exactly as often; its lines hold no more letters than the room can
// show (letters of no width counted apart), and a cut title ends in the ellipsis.
TEST(TitleLayout, ATitleOfAnyLengthIsMeasuredByTheLinesItsRoomShows) {
  const Font& font = kFonts[1];
  const double width = 36;
  const int room = 4;
  for (int kind : {0, 1, 2}) {
    std::size_t callsAt[2] = {};
    std::size_t fitCallsAt[2] = {};
    for (int k = 0; k < 2; ++k) {
      const std::string title = longTitle(kind, k == 0 ? 1000 : 100'000);
      const std::string where =
          "kind " + std::to_string(kind) + ", " + std::to_string(title.size()) + " letters";
      const TitleMeasure m = font.at(8);
      const std::size_t most = text::LettersARoomCanShow(width, m.narrowest);
      Counted counted;
      const std::vector<std::string> lines = TitleLinesInRoom(title, width, room, counted.around(m));
      ASSERT_EQ(lines.size(), static_cast<std::size_t>(room)) << where;
      const std::size_t read = most + text::NoWidthLettersARoomReads(most);
      for (const std::string& line : lines) EXPECT_LE(line.size(), read) << where;
      for (const std::string& line : lines) EXPECT_EQ(text::RoomPartLength(line, most), line.size()) << where;
      EXPECT_EQ(lines.back().back(), '\x85') << where;
      EXPECT_LE(counted.longest, read) << where;
      // Each line: the first word whole, then doubling and halving steps over at most
      // `most` letters; the cut line's ellipsis the same.
      const auto steps = static_cast<std::size_t>(std::ceil(std::log2(static_cast<double>(most) + 1)));
      EXPECT_LE(counted.calls, static_cast<std::size_t>(room + 2) * (2 * steps + 2)) << where;
      callsAt[k] = counted.calls;

      Counted fitting;
      std::size_t mostAtAnySize = 0;
      const TitleSizeFit fit = FitTitleSize(
          {{title, width}, {"Temp (C)", width}}, 63, 12, 6,
          [&](int points) {
            mostAtAnySize =
                std::max(mostAtAnySize, text::LettersARoomCanShow(width, font.at(points).narrowest));
            return fitting.around(font.at(points));
          },
          lineHeight);
      EXPECT_FALSE(fit.allFit) << where;
      EXPECT_LE(fitting.longest, mostAtAnySize + text::NoWidthLettersARoomReads(mostAtAnySize)) << where;
      fitCallsAt[k] = fitting.calls;
    }
    EXPECT_EQ(callsAt[0], callsAt[1]) << "kind " << kind;
    EXPECT_EQ(fitCallsAt[0], fitCallsAt[1]) << "kind " << kind;
  }
}

}  // namespace
}  // namespace korvanta::tables
