// Frame row texts and the redraw throttle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/intake/log_tables.h"
#include "core/tables/frame_view.h"
#include "core/text/cp1251.h"

namespace korvanta::tables {
namespace {

TEST(RawLineText, HexAndCharacterModes) {
  struct Case {
    const char* raw;
    bool hex;
    std::string want;
  } cases[] = {
      {"61 01 41", true, "61 01 41 ..."},
      {"41 42 00 43", false, "AB C ..."},
      {"30 0d 31", false, "0 1 ..."},
      {"30 0D 10 31", false, "0  1 ..."},              // upper case is read lower-cased
      {"41  42", false, "A B ..."},                    // an empty token is one blank
      {"41 zz 42", false, "A B ..."},                  // not hexadecimal: a blank
      {"141", false, "A ..."},                         // above 255: lowest 8 bits
      {"0000000000000041", false, "A ..."},            // leading zeros any number
      {"FFFFFFFF 0D 1ffffffff", false, "\xFF   ..."},  // 32 bits at most
      {"-41 +41 $41", false, "    ..."},
      {"", true, ""},
      {"   ", false, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RawLineText(c.raw, c.hex), c.want) << c.raw;
  EXPECT_EQ(RawLineText("c0", false), text::utf8ToCp1251("А ..."));  // Windows-1251
}

// A line wider than its field ends on a whole byte or value and " ...", never cut
// inside a value: a CSV row's decimal commas stay inside its values when it is parted by
// semicolons or tabs. The width is counted in characters here.
TEST(FittedRawLineText, EndsOnAWholeFieldAndTheMark) {
  struct Case {
    const char* raw;
    bool hex;
    std::size_t room;
    std::string want;
  } cases[] = {
      {"61 01 0a 1b 2c", true, 18, "61 01 0a 1b 2c ..."},  // fits whole
      {"61 01 0a 1b 2c", true, 17, "61 01 0a 1b ..."},
      {"61 01 0a 1b 2c", true, 14, "61 01 0a ..."},
      {"920;255;da;13,9;0,3", true, 18, "920;255;da ..."},
      {"920;255;da;13,9;0,3", true, 19, "920;255;da;13,9 ..."},
      {"920;;0,5;7", true, 10, "920 ..."},  // an empty value is no place to end
      {"920,255,da,13.9,0.3", true, 15, "920,255,da ..."},
      {"920\t13,9\t0,3", true, 14, "920\t13,9 ..."},
      {"41 42 43 44", false, 7, "ABC ..."},  // characters: any of them
      {"61 01 0a", true, 3, "61 ..."},       // not even the first field: it anyway
      {"", true, 0, ""},
  };
  for (const auto& c : cases) {
    const auto fits = [&](std::string_view t) { return t.size() <= c.room; };
    EXPECT_EQ(FittedRawLineText(c.raw, c.hex, fits), c.want) << c.raw << " in " << c.room;
  }
}

// The guided cut gives the head the plain one gives with the dear measure alone, for
// every room, whatever way the cheap guess errs near the edge: here the dear width
// kerns some pairs of letters closer or wider, and the guess sums the letters alone.
TEST(FittedRawLineText, GuidedCutIsThePlainCutForEveryRoom) {
  const auto letter = [](char c) { return c == ' ' ? 3 : c >= '0' && c <= '9' ? 7 : 8; };
  const auto kern = [](char a, char b) {
    return a == '1' && b == '1' ? -2 : a == 'a' && b == 'c' ? 3 : a == 'A' && b == 'V' ? -4 : 0;
  };
  const auto dearWidth = [&](std::string_view t) {
    int w = 0;
    for (std::size_t i = 0; i < t.size(); ++i) w += letter(t[i]) + (i > 0 ? kern(t[i - 1], t[i]) : 0);
    return w;
  };
  const auto cheapWidth = [&](std::string_view t) {
    int w = 0;
    for (char c : t) w += letter(c);
    return w;
  };
  const struct {
    const char* raw;
    bool hex;
  } lines[] = {
      {"61 11 11 11 0a 1b ac ac 2c 11", true},
      {"920;1111;ac;13,9;0,3;111111;ac", true},
      {"1111\t11\tac\t7", true},
      {"41 56 41 56 31 31 61 63 61 63 20 41", false},
      {"31", true},
  };
  for (const auto& l : lines) {
    const int full = dearWidth(RawLineText(l.raw, l.hex)) + 10;
    for (int room = 0; room <= full; ++room) {
      int dearCalls = 0;
      const auto fits = [&](std::string_view t) {
        ++dearCalls;
        return dearWidth(t) <= room;
      };
      const auto guess = [&](std::string_view t) { return cheapWidth(t) <= room; };
      const std::string plain = FittedRawLineText(l.raw, l.hex, fits);
      dearCalls = 0;
      EXPECT_EQ(FittedRawLineTextGuided(l.raw, l.hex, guess, fits), plain) << l.raw << " in " << room;
      EXPECT_LE(dearCalls, 4) << l.raw << " in " << room;
      // The same with the line read only so far.
      for (std::size_t most = 0; most <= 40; ++most)
        EXPECT_EQ(FittedRawLineTextGuided(l.raw, l.hex, guess, fits, most),
                  FittedRawLineText(l.raw, l.hex, fits, most))
            << l.raw << " in " << room << ", " << most << " letters";
    }
  }
}

// A field shows at most so many letters: the line is read no further, a head is measured
// only within them, and a first field longer than them stands as its first letters. The
// cut is the whole line's cut wherever a head of more letters never fits.
TEST(FittedRawLineText, ALineIsReadOnlyAsFarAsItsFieldShows) {
  const std::string huge(1'000'000, '7');
  const struct {
    std::string raw;
    bool hex;
    std::size_t room, most;
    std::string want;
  } cases[] = {
      {huge + ";1;2", true, 20, 20, std::string(20, '7') + " ..."},
      {huge, true, 20, 20, std::string(20, '7') + " ..."},
      {"1;2;" + huge, true, 20, 20, "1;2 ..."},
      {"61 62 63", true, 20, 20, "61 62 63 ..."},  // whole within the letters
      {"61 62 63", true, 20, 7, "61 62 ..."},      // the whole line is more letters
      {[] {
         std::string many;
         for (int i = 0; i < 300'000; ++i) many += "41 ";
         return many + "41";
       }(),
       false, 9, 9, "AAAAA ..."},
      {"41 42 43", false, 9, 9, "ABC ..."},
  };
  for (const auto& c : cases) {
    std::size_t longest = 0;
    const auto fits = [&](std::string_view t) {
      longest = std::max(longest, t.size());
      return t.size() <= c.room;
    };
    const auto guess = [&](std::string_view t) { return t.size() <= c.room + 2; };
    EXPECT_EQ(FittedRawLineText(c.raw, c.hex, fits, c.most), c.want) << c.raw.substr(0, 20);
    EXPECT_EQ(FittedRawLineTextGuided(c.raw, c.hex, guess, fits, c.most), c.want) << c.raw.substr(0, 20);
    EXPECT_LE(longest, c.most + 4) << c.raw.substr(0, 20);
  }
  // The field that holds the whole line takes so many letters, its mark among them.
  EXPECT_EQ(RawLineTextUpTo("61 62 63", true, 100), "61 62 63 ...");
  EXPECT_EQ(RawLineTextUpTo(huge, true, 10), "777777 ...");
  EXPECT_EQ(RawLineTextUpTo("41 42 43", false, 6), "AB ...");
  EXPECT_EQ(RawLineTextUpTo("   ", true, 6), "");
  // Within the letters a field can show, the cut is the one of the line read whole.
  for (const char* raw : {"920;1111;ac;13,9;0,3;111111;ac", "61 11 11 11 0a 1b ac ac 2c 11"})
    for (std::size_t room = 0; room <= 40; ++room) {
      const auto fits = [&](std::string_view t) { return t.size() <= room; };
      const std::string whole = FittedRawLineText(raw, true, fits);
      if (whole.size() > room) continue;  // not even the first field: it stands cut
      EXPECT_EQ(FittedRawLineText(raw, true, fits, room), whole) << raw << " in " << room;
    }
}

// A field that reads only the beginning of a row still cuts it where the whole row is
// cut: between two of the row's values, the separator being the whole row's, never one
// that the part read happens to hold. Where the whole row's cut fits the room, the part's
// is the same; where not even the first value fits, the letters read stand for it whole.
// The width is counted in characters, so a room of n shows n letters.
TEST(FittedRawLineText, ARowReadInPartIsCutAsTheWholeRow) {
  const std::string x300(300, 'x');
  const struct {
    std::string raw;
    bool hex;
    char separator;  // as the load decides it; 0: from the whole row here
  } rows[] = {
      {"a;b;c;" + x300 + "\tz", true, 0},                                   // tab-separated
      {"1;2,3" + x300 + "\t4\t5", true, 0},                                 // tab-separated
      {text::utf8ToCp1251("Общее время диагностики: 0:00:02,5"), true, 0},  // a log's line: comma
      {"12,5\t" + x300 + ";3;4", true, ';'},                                // a CSV file's row
      {"920;255;da;13,9;0,3", true, ';'},                                   // a CSV file's row
      {std::string(80, 'a') + " 61 01 0a", true, 0},                        // a log's bytes
      {"0000000000000041 42 3b 09 43 2c 44", false, 0},                     // characters
  };
  for (const auto& row : rows) {
    const char separator = row.separator != 0 ? row.separator : intake::RawTextSeparator(row.raw);
    for (std::size_t room = 1; room <= 60; ++room) {
      const auto fits = [&](std::string_view t) { return t.size() <= room; };
      const auto guess = [&](std::string_view t) { return t.size() <= room + 1; };
      const std::string whole = FittedRawLineText(row.raw, row.hex, fits, std::string_view::npos, separator);
      std::string want = whole;
      if (whole.size() > room) {
        // Not even the first value fits: its first letters, as many as the room shows.
        const std::string_view head = std::string_view(whole).substr(0, whole.size() - 4);
        want = std::string(head.substr(0, room)) + " ...";
      }
      EXPECT_EQ(FittedRawLineText(row.raw, row.hex, fits, room, separator), want)
          << row.raw.substr(0, 20) << " in " << room;
      EXPECT_EQ(FittedRawLineTextGuided(row.raw, row.hex, guess, fits, room, separator), want)
          << row.raw.substr(0, 20) << " in " << room;
      if (row.separator == 0) {  // the separator left out is the whole row's
        EXPECT_EQ(FittedRawLineText(row.raw, row.hex, fits, room), want)
            << row.raw.substr(0, 20) << " in " << room;
      }
    }
  }
}

TEST(FrameLabels, FrameAndTimeTexts) {
  intake::LoadedLog log;
  log.GroupColCount = {3, 2, 2, 2};
  log.FrameValueTable[0].setShape(2, 3);
  log.FrameValueTable[0].setCell(1, 1, "3723,4");
  log.FrameValueTable[0].setCell(0, 1, "x");
  log.LogDurationText = "1:02:03,4";
  EXPECT_EQ(FrameLabelText(5, "999"), text::utf8ToCp1251("кадр: 5 / 999"));
  EXPECT_EQ(TimeLabelText(log, 1, ','), "1:02:03,4 / 1:02:03,4");
  EXPECT_EQ(TimeLabelText(log, 0, ','), "--- / 1:02:03,4");
}

TEST(RedrawThrottle, SkipsWithinIntervalAndAsksForTrailingRedraw) {
  RedrawThrottle t;
  t.setIntervalUnits(40);  // 34.56 ms
  EXPECT_TRUE(t.admit(1000));
  EXPECT_FALSE(t.admit(1020));   // 20 ms later: skipped...
  EXPECT_TRUE(t.trailingDue());  // ...but a trailing redraw is owed
  EXPECT_GE(1020 + t.retryInMs(1020), 1000 + 34.56);
  EXPECT_FALSE(t.admit(1034.56));  // strictly more than the interval is needed
  EXPECT_TRUE(t.admit(1034.57));
  EXPECT_FALSE(t.trailingDue());
}

TEST(RedrawThrottle, ZeroIntervalAndRecordedDraws) {
  RedrawThrottle t;
  t.setIntervalUnits(0);
  EXPECT_TRUE(t.admit(5));
  EXPECT_TRUE(t.admit(5.001));
  t.setIntervalUnits(40);
  t.recordDraw(100);
  EXPECT_FALSE(t.admit(110));
}

}  // namespace
}  // namespace korvanta::tables
