// What the sector views show for a frame: panel value texts and gauge places, the
// group age of a sector header, chart captions and the full-name read-out.
#include <gtest/gtest.h>

#include <limits>

#include "core/selection/sector_texts.h"
#include "core/text/cp1251.h"

namespace korvanta::selection {
namespace {

std::string cp(std::string_view utf8) { return text::utf8ToCp1251(utf8); }

SectorParameter param(int group, int column, bool twoState = false, bool hex = false, bool clock = false) {
  SectorParameter p;
  p.group = group;
  p.column = column;
  p.twoState = twoState;
  p.hex = hex;
  p.clockTime = clock;
  p.shortName = "P";
  p.fullName = "Full";
  return p;
}

// Three frames of group 2101 (a value, a flag, a hex code) and group 2102 (an hour
// counter); ages of group 2101 climbing past a stale count of 2.
struct SmallLog : ::testing::Test {
  intake::LoadedLog log;
  void SetUp() override {
    log.GroupColCount = {5, 3, 2, 2};
    log.FrameValueTable[0].setShape(3, 5);
    log.FrameValueTable[1].setShape(3, 3);
    const char* values[3][3] = {{"12,5", "1", "255"}, {"---", "0", "65536"}, {"abc", "---", "12,5"}};
    const char* hours[3] = {"3725", "90000", "3725,5"};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) log.FrameValueTable[0].setCell(r, c + 2, values[r][c]);
      log.FrameValueTable[1].setCell(r, 2, hours[r]);
    }
    log.FlagTextTable[0].rows[0] = {"", "", "", cp(" нет "), ""};
    log.FlagTextTable[0].rows[1] = {"", "", "", cp("да"), ""};
    log.ParamMinTable[0] = {0, 0, 0.5, 0, 10};
    log.ParamMaxTable[0] = {0, 0, 1500, 1, 4660};
    log.ParamMinTable[1] = {0, 0, 3725};
    log.ParamMaxTable[1] = {0, 0, 90000};
    log.GroupAgeTable = {{0, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}};
    log.GroupTimeTable = {{0, 0, 0, 0}, {0.4, 0, 0, 0}, {3725.46, 0, 0, 0}};
  }
};

TEST_F(SmallLog, PanelValueTextsAndGaugePlaces) {
  struct Case {
    const char* what;
    SectorParameter p;
    int frame;
    std::string text;
    std::optional<double> gauge;
  } cases[] = {
      {"a value as it is, the gauge at it", param(0, 2), 0, "12,5", 12.5},
      {"missing: dashes, gauge at its minimum", param(0, 2), 1, "---", std::nullopt},
      {"no number: error", param(0, 2), 2, "error", std::nullopt},
      {"two-state 1: the column's text for 1", param(0, 3, true), 0, cp("да"), 1.0},
      {"two-state 0: the other text, trimmed", param(0, 3, true), 1, cp("нет"), 0.0},
      {"two-state missing", param(0, 3, true), 2, "---", std::nullopt},
      {"hex: four digits, gauge at its minimum", param(0, 4, false, true), 0, "00FF", std::nullopt},
      {"hex above four digits", param(0, 4, false, true), 1, "10000", std::nullopt},
      {"hex of a fraction", param(0, 4, false, true), 2, "error", std::nullopt},
      {"hour meter", param(1, 2, false, false, true), 0, "1:02:05", 3725.0},
      {"hour meter past a day", param(1, 2, false, false, true), 1, "25:00:00", 90000.0},
      {"hour meter of a fraction", param(1, 2, false, false, true), 2, "error", std::nullopt},
      {"the same counter without the marker", param(1, 2), 0, "3725", 3725.0},
      {"frame outside the log", param(0, 2), 3, "---", std::nullopt},
      {"column outside the table", param(0, 9), 0, "---", std::nullopt},
  };
  for (const auto& c : cases) {
    const PanelValue v = panelValue(log, c.p, c.frame, ',');
    EXPECT_EQ(v.text, c.text) << c.what;
    EXPECT_EQ(v.gaugeValue, c.gauge) << c.what;
  }
}

TEST(GaugeTest, RangesAndPlacesStayRightForLargeCountersAndBadExtremes) {
  intake::LoadedLog log;
  log.ParamMinTable[0] = {0, 0, 5e6, 7, 1e7, 4};
  log.ParamMaxTable[0] = {0, 0, 9e6, 7, -1e7, 8};
  // Millions of seconds: a 32-bit gauge unit of value x 1000 would wrap here.
  const GaugeRange big = gaugeRange(log, param(0, 2));
  EXPECT_EQ(big, (GaugeRange{5e6, 9e6}));
  EXPECT_DOUBLE_EQ(gaugeFraction(big, 7e6), 0.5);
  EXPECT_DOUBLE_EQ(gaugeFraction(big, 1e9), 1.0);  // held inside the range
  EXPECT_DOUBLE_EQ(gaugeFraction(big, -1.0), 0.0);
  EXPECT_DOUBLE_EQ(gaugeFraction(big, std::nullopt), 0.0);
  // The position read out to assistive technology stands where the bar ends.
  EXPECT_DOUBLE_EQ(gaugePosition(big, 7e6), 7e6);
  EXPECT_DOUBLE_EQ(gaugePosition(big, 1e9), 9e6);
  EXPECT_DOUBLE_EQ(gaugePosition(big, -1.0), 5e6);
  EXPECT_DOUBLE_EQ(gaugePosition(big, std::nullopt), 5e6);
  EXPECT_DOUBLE_EQ(gaugePosition(big, std::numeric_limits<double>::quiet_NaN()), 5e6);
  // A column of one value: an empty range fills nothing instead of dividing by zero.
  EXPECT_DOUBLE_EQ(gaugeFraction(gaugeRange(log, param(0, 3)), 7.0), 0.0);
  EXPECT_DOUBLE_EQ(gaugePosition(gaugeRange(log, param(0, 3)), 7.0), gaugeRange(log, param(0, 3)).minimum);
  // Extremes in the wrong order, or a column without extremes, keep the previous range.
  const GaugeRange previous{1, 2};
  EXPECT_EQ(gaugeRange(log, param(0, 4), previous), previous);
  EXPECT_EQ(gaugeRange(log, param(0, 40), previous), previous);
  EXPECT_EQ(gaugeRange(log, param(0, 4)), GaugeRange{});
}

TEST_F(SmallLog, GroupAgeTurnsStaleOnlyPastTheCount) {
  const GroupAge fresh = groupAge(log, 0, 0, 2, ',');
  EXPECT_TRUE(fresh.fresh);
  EXPECT_FALSE(fresh.stale);
  EXPECT_EQ(fresh.framesText, cp("0 кадр"));
  EXPECT_EQ(fresh.timeText, "0:00:00,0");
  const GroupAge atCount = groupAge(log, 0, 1, 2, ',');
  EXPECT_FALSE(atCount.fresh);
  EXPECT_FALSE(atCount.stale);
  const GroupAge past = groupAge(log, 0, 2, 2, '.');
  EXPECT_TRUE(past.stale);
  EXPECT_EQ(past.framesText, cp("3 кадр"));
  EXPECT_EQ(past.timeText, "1:02:05.5");
  EXPECT_FALSE(groupAge(log, 0, 99, 2, ',').stale) << "a frame outside the log reads age 0";
}

TEST_F(SmallLog, ExtremesChartCaptionsAndReadout) {
  struct Case {
    const char* what;
    SectorParameter p;
    bool chart;
    std::string minimum, maximum;
  } cases[] = {
      {"general decimal form", param(0, 2), false, "0,5", "1500"},
      {"a flag's extremes are numbers", param(0, 3, true), false, "0", "1"},
      {"hex", param(0, 4, false, true), false, "000A", "1234"},
      {"hex on a chart starts at zero", param(0, 4, false, true), true, "0000", "1234"},
      {"hour meter", param(1, 2, false, false, true), false, "1:02:05", "25:00:00"},
      {"the same counter without the marker", param(1, 2), false, "3725", "90000"},
  };
  for (const auto& c : cases) {
    const auto e = extremeTexts(log, c.p, ',', c.chart);
    ASSERT_TRUE(e) << c.what;
    EXPECT_EQ(e->minimum, c.minimum) << c.what;
    EXPECT_EQ(e->maximum, c.maximum) << c.what;
  }
  EXPECT_FALSE(extremeTexts(log, param(2, 2), ',')) << "a group without extremes";

  const auto e = extremeTexts(log, param(0, 2), ',');
  EXPECT_EQ(chartCaption("", e, " Tv (C) "), " <0,5...1500> Tv (C)");
  // Rebuilt from its parts: a value text with a blank leaves nothing behind.
  std::string caption;
  for (const char* value : {"12 5", "error", "7"}) caption = chartCaption(value, e, "Tv (C)");
  EXPECT_EQ(caption, "7     <0,5...1500> Tv (C)");
  EXPECT_EQ(chartValueBox("7"), " 7 ");

  EXPECT_EQ(fullNameReadout(cp("Обороты"), e),
            cp("   Обороты   <в загруженном логе: min...max = 0,5...1500>"));
  EXPECT_EQ(fullNameReadout(cp("Обороты"), std::nullopt), cp("   Обороты"));
}

TEST(NumberTexts, GeneralFormHexAndWholeNumbers) {
  struct Real {
    double v;
    const char* want;
  } reals[] = {{0, "0"},
               {0.5, "0,5"},
               {-12.25, "-12,25"},
               {1500, "1500"},
               {0.1, "0,1"},
               {1e-5, "0,00001"},
               {1.5e-6, "1,5E-6"},
               {123456789012345, "123456789012345"},
               {1e15, "1E15"},
               {2.5e20, "2,5E20"},
               {1.0 / 3, "0,333333333333333"}};
  for (const auto& r : reals) EXPECT_EQ(generalNumberText(r.v, ','), r.want) << r.v;
  EXPECT_EQ(generalNumberText(0.5, '.'), "0.5");

  EXPECT_EQ(hexText(255), "00FF");
  EXPECT_EQ(hexText(0), "0000");
  EXPECT_EQ(hexText(0x123456789AB), "123456789AB");
  EXPECT_EQ(hexText(-1), "FFFFFFFFFFFFFFFF");

  EXPECT_EQ(parseWholeNumber(" 4294967296 "), 4294967296LL);
  EXPECT_EQ(parseWholeNumber("-9223372036854775808"), INT64_MIN);
  for (const char* bad : {"", "-", "12,5", "1e3", "9223372036854775808", "0x10"})
    EXPECT_FALSE(parseWholeNumber(bad)) << bad;
}

}  // namespace
}  // namespace korvanta::selection
