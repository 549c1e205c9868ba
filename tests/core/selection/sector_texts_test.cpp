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

// What a CSV column may hold, the largest doubles of both signs and values past the
// floats included, fills a bar 200 pixels wide within the bar: never NaN, never an
// integer out of range. A NaN or an infinite value leaves the bar empty with the gauge
// at its minimum; everyday values fill it as ever.
TEST(GaugeTest, FillStaysOnTheBarForValuesOfAnySize) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double big = 1.7e308, i32min = -2147483648.0, i32max = 2147483647.0;
  struct Case {
    const char* what;
    GaugeRange range;
    std::optional<double> value;
    double fraction;
    int pixels;
    double position;
  } cases[] = {
      {"largest doubles: the top fills the bar", {-big, big}, big, 1, 200, big},
      {"largest doubles: the bottom leaves it empty", {-big, big}, -big, 0, 0, -big},
      {"largest doubles: zero stands in the middle", {-big, big}, 0.0, 0.5, 100, 0},
      {"largest doubles: -1e39 too", {-big, big}, -1e39, 0.5, 100, -1e39},
      {"largest doubles: +inf is no place", {-big, big}, inf, 0, 0, -big},
      {"largest doubles: -inf is no place", {-big, big}, -inf, 0, 0, -big},
      {"largest doubles: NaN is no place", {-big, big}, nan, 0, 0, -big},
      {"largest doubles: no value", {-big, big}, std::nullopt, 0, 0, -big},
      {"below the floats: the minimum", {-1e39, 5}, -1e39, 0, 0, -1e39},
      {"below the floats: the maximum", {-1e39, 5}, 5.0, 1, 200, 5},
      {"below the floats: zero is as good as the top", {-1e39, 5}, 0.0, 1, 200, 0},
      {"32-bit range: its top", {i32min, i32max}, i32max, 1, 200, i32max},
      {"32-bit range: its bottom", {i32min, i32max}, i32min, 0, 0, i32min},
      {"32-bit range: zero just past the middle", {i32min, i32max}, 0.0, 2147483648.0 / 4294967295.0, 100, 0},
      {"32-bit range: one past its top is held at it", {i32min, i32max}, 2147483648.0, 1, 200, i32max},
      {"gauge units past 32 bits", {2e6, 3e6}, 2.5e6, 0.5, 100, 2.5e6},
      {"everyday: a quarter", {0, 100}, 25.0, 0.25, 50, 25},
      {"everyday: below the range", {0, 100}, -10.0, 0, 0, 0},
      {"everyday: above the range", {0, 100}, 150.0, 1, 200, 100},
      {"everyday: a negative minimum", {-40, 120}, 0.0, 0.25, 50, 0},
      {"a range of one value", {7, 7}, 7.0, 0, 0, 7},
      {"infinite extremes", {-inf, inf}, 1.0, 0, 0, -inf},
  };
  for (const Case& c : cases) {
    const double f = gaugeFraction(c.range, c.value);
    EXPECT_DOUBLE_EQ(f, c.fraction) << c.what;
    EXPECT_EQ(gaugeFillWidth(f, 200), c.pixels) << c.what;
    EXPECT_DOUBLE_EQ(gaugePosition(c.range, c.value), c.position) << c.what;
  }
  // The fill of any share on any bar: held inside the bar, nothing for NaN or no bar.
  const struct {
    double fraction;
    int bar;
    int pixels;
  } fills[] = {{nan, 200, 0},   {-inf, 200, 0}, {inf, 200, 200},
               {2.0, 200, 200}, {-0.5, 200, 0}, {0.999, 200, 199},
               {1.0, 0, 0},     {0.5, -5, 0},   {1.0, 2147483647, 2147483647}};
  for (const auto& c : fills)
    EXPECT_EQ(gaugeFillWidth(c.fraction, c.bar), c.pixels) << c.fraction << " of " << c.bar;
}

// A value text past the doubles (a CSV cell of 400 digits) places the gauge at the
// largest double, not at an infinity that would leave it empty.
TEST(GaugeTest, AValuePastTheDoublesStandsAtTheLargestOne) {
  intake::LoadedLog log;
  log.GroupColCount = {3, 0, 0, 0};
  log.FrameValueTable[0].setShape(2, 3);
  log.FrameValueTable[0].setCell(0, 2, "1" + std::string(400, '0'));
  log.FrameValueTable[0].setCell(1, 2, "-1" + std::string(400, '0'));
  EXPECT_EQ(panelValue(log, param(0, 2), 0, ',').gaugeValue, std::numeric_limits<double>::max());
  EXPECT_EQ(panelValue(log, param(0, 2), 1, ',').gaugeValue, -std::numeric_limits<double>::max());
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
