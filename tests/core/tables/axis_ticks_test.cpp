// The ticks of a chart axis and where values lie along it, over ranges of every size,
// sign and narrowness the doubles hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/tables/axis_ticks.h"
#include "core/tables/numeric_columns.h"
#include "core/text/numbers.h"

namespace korvanta::tables {
namespace {

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDenormMin = std::numeric_limits<double>::denorm_min();
constexpr double kTwo53 = 9007199254740992.0;

// The number a CSV cell gives a chart (a float, as the chart's columns hold them).
double cellValue(const char* text) { return CellNumber(text, ','); }

// What a chart draws a constant series of value v over: v - 1 .. v + 1.
struct Range {
  double lo, hi;
};
Range constantSeries(double v) { return {v - 1, v + 1}; }

std::string describe(double lo, double hi, int pixels, int spacing) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%.17g .. %.17g over %d px, %d px apart", lo, hi, pixels, spacing);
  return buf;
}

// The ticks of the left axis of a chart 300 pixels high (a value area of 294 pixels,
// ticks about 25 apart), of a few charts of other heights, of ranges beyond the doubles
// and of ranges without ticks. A tick is compared within a billionth of its step: for
// the ranges narrow beside their magnitude that is less than the gap between doubles.
TEST(AxisTicks, StandOnWholeStepsFromEveryRangeOnce) {
  const double fourSix = cellValue("4600000000000000");
  const double minusTwo = cellValue("-2000000000000000");
  const double nearTwo53 = cellValue("9007199254740993");
  ASSERT_EQ(nearTwo53, kTwo53);  // the cell holds 2^53
  const Range r46 = constantSeries(fourSix), r2 = constantSeries(minusTwo), r53 = constantSeries(nearTwo53);
  std::vector<double> tenths;
  for (int k = -10; k <= 10; k += 2) tenths.push_back(k / 10.0);
  const std::vector<double> wholeDoubles{-1.5e308, -1e308, -5e307, 0, 5e307, 1e308, 1.5e308};
  std::vector<double> limited;
  for (int k = 0; k < kMaxAxisTicks; ++k) limited.push_back(k * 200.0);
  struct Case {
    const char* what;
    double lo, hi;
    int pixels, spacing;
    double step;
    std::vector<double> ticks;
  } cases[] = {
      // Ordinary ranges, as the charts have always placed them.
      {"-1..1", -1, 1, 294, 25, 0.2, tenths},
      {"-1..1, bottom", -1, 1, 600, 50, 0.2, tenths},
      {"0..1", 0, 1, 294, 25, 0.1, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1}},
      {"-0.7..0.7", -0.7, 0.7, 294, 25, 0.2, {-0.6, -0.4, -0.2, 0, 0.2, 0.4, 0.6}},
      {"-3e6..1e6", -3e6, 1e6, 294, 25, 5e5, {-3e6, -2.5e6, -2e6, -1.5e6, -1e6, -5e5, 0, 5e5, 1e6}},
      {"-3e-5..3e-5", -3e-5, 3e-5, 294, 25, 1e-5, {-3e-5, -2e-5, -1e-5, 0, 1e-5, 2e-5, 3e-5}},
      {"limit a billionth of a step off a tick",
       0.30000000000000004,
       0.7,
       294,
       25,
       0.05,
       {0.3, 0.35, 0.4, 0.45, 0.5, 0.55, 0.6, 0.65, 0.7}},
      {"constant 1 000 000",
       999999,
       1000001,
       294,
       25,
       0.2,
       {999999, 999999.2, 999999.4, 999999.6, 999999.8, 1e6, 1000000.2, 1000000.4, 1000000.6, 1000000.8,
        1000001}},
      {"a small chart between ticks", 0.1, 0.4, 10, 25, 1, {}},
      {"ticks beyond the limit: the lowest 1000", 0, 1e6, 8192, 1, 200, limited},
      // Constant series of large values: one tick per double of the range.
      {"constant 4600000000000000", r46.lo, r46.hi, 294, 25, 1, {r46.lo, fourSix, r46.hi}},
      {"constant 4600000000000000, a low chart", r46.lo, r46.hi, 54, 25, 1, {r46.lo, fourSix, r46.hi}},
      {"constant -2000000000000000",
       r2.lo,
       r2.hi,
       294,
       25,
       0.5,
       {r2.lo, minusTwo - 0.5, minusTwo, minusTwo + 0.5, r2.hi}},
      {"constant 9007199254740993", r53.lo, r53.hi, 294, 25, 2, {kTwo53}},
      {"around 9007199254740993",
       9007199254740990.0,
       9007199254740996.0,
       294,
       25,
       2,
       {9007199254740990.0, kTwo53, 9007199254740994.0, 9007199254740996.0}},
      {"across 2^53", kTwo53 - 3, kTwo53 + 4, 294, 25, 2, {kTwo53 - 2, kTwo53, kTwo53 + 2, kTwo53 + 4}},
      {"constant 1e300, one value", 1e300, 1e300, 294, 25, 2e284, {1e300}},
      {"two doubles", 1, std::nextafter(1.0, 2.0), 294, 25, 5e-16, {1}},
      {"zeros of both signs", -0.0, 0.0, 294, 25, 1e-323, {0}},
      {"negative zero alone", -0.0, -0.0, 294, 25, 1e-323, {0}},
      {"the smallest denormal", 0, kDenormMin, 294, 25, 1e-323, {0}},
      {"the smallest denormal alone", kDenormMin, kDenormMin, 294, 25, 1e-323, {kDenormMin}},
      // Ranges as wide as the doubles.
      {"every double", -kMax, kMax, 294, 25, 5e307, wholeDoubles},
      {"infinite limits", -kInf, kInf, 294, 25, 5e307, wholeDoubles},
      {"every double on a small chart", -kMax, kMax, 6, 25, 1e308, {-1e308, 0, 1e308}},
      {"up to the largest",
       0,
       kMax,
       294,
       25,
       2e307,
       {0, 2e307, 4e307, 6e307, 8e307, 1e308, 1.2e308, 1.4e308, 1.6e308}},
      // No ticks at all.
      {"NaN low", kNaN, 1, 294, 25, 0, {}},
      {"NaN high", 0, kNaN, 294, 25, 0, {}},
      {"crossed limits", 1, 0, 294, 25, 0, {}},
      {"no pixels", 0, 1, 0, 25, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AxisTicks t = AxisTicksOf(c.lo, c.hi, c.pixels, c.spacing);
    EXPECT_NEAR(t.step, c.step, c.step * 1e-12);
    EXPECT_EQ(AxisTickStep(c.lo, c.hi, c.pixels, c.spacing), t.step);
    ASSERT_EQ(t.values.size(), c.ticks.size());
    for (std::size_t i = 0; i < c.ticks.size(); ++i) {
      EXPECT_LE(std::fabs(t.values[i] - c.ticks[i]), t.step * 1e-9) << i << ": " << t.values[i];
      EXPECT_FALSE(std::signbit(t.values[i]) && t.values[i] == 0) << i;
    }
  }
  // 1e300 ± 1e284 holds three doubles: each tick is one of them, none twice.
  const double below = std::nextafter(1e300, 0.0), above = std::nextafter(1e300, kInf);
  ASSERT_EQ(1e300 - 1e284, below);
  ASSERT_EQ(1e300 + 1e284, above);
  const AxisTicks t = AxisTicksOf(below, above, 294, 25);
  ASSERT_FALSE(t.values.empty());
  ASSERT_LE(t.values.size(), 3u);
  for (std::size_t i = 0; i < t.values.size(); ++i) {
    EXPECT_TRUE(t.values[i] == below || t.values[i] == 1e300 || t.values[i] == above) << t.values[i];
    if (i > 0) {
      EXPECT_LT(t.values[i - 1], t.values[i]);
    }
  }
}

// The gap between v and the next double away from zero.
double ulpOf(double v) {
  const double m = std::fmin(std::fabs(v), kMax);
  return m < kMax ? std::nextafter(m, kInf) - m : m - std::nextafter(m, 0.0);
}

// Ranges across the whole double range: wide, narrow, narrow beside their magnitude
// (down to one double), of either sign, around powers of ten from the denormals up to
// the largest double. Each gives its ticks (it finishes, within the limit), and they are
// what an axis can draw and label: ascending, each a double of its own and no -0, within
// the range (give or take a billionth of a step), each a whole number of steps (the only other
// is the middle of a range too narrow for a multiple) and at an offset inside the axis
// that grows with the value. A range narrow beside its magnitude has a tick.
TEST(AxisTicks, EveryRangeOfDoublesGivesFewDistinctTicksInsideIt) {
  std::vector<double> magnitudes{kDenormMin, 3 * kDenormMin, 1000 * kDenormMin,
                                 std::numeric_limits<double>::min(), kMax};
  for (int e = -323; e <= 308; ++e) {
    magnitudes.push_back(std::pow(10.0, e));
    magnitudes.push_back(1.2345678901 * std::pow(10.0, e));
  }
  for (double x : {4.6e15, 2e15, kTwo53, kTwo53 + 2, kTwo53 - 1}) magnitudes.push_back(x);
  int narrowWithTicks = 0;
  for (double x : magnitudes) {
    if (!std::isfinite(x)) continue;
    const double up = std::nextafter(x, kInf);
    const Range ranges[] = {
        {x, x},          {x, up},          {x - 1, x + 1}, {-x - 1, -x + 1}, {-x, x},
        {0, x},          {-x, 0},          {x / 2, x},     {-x, -x / 2},     {x, x + x * 0x1p-50},
        {-x * 3, x * 2}, {x - x / 1e9, x}, {-up, -x},
    };
    for (const Range& r : ranges) {
      for (int pixels : {1, 54, 294, 8192}) {
        for (int spacing : {25, 50}) {
          const std::string where = describe(r.lo, r.hi, pixels, spacing);
          const AxisTicks t = AxisTicksOf(r.lo, r.hi, pixels, spacing);
          ASSERT_LE(t.values.size(), static_cast<std::size_t>(kMaxAxisTicks)) << where;
          ASSERT_TRUE(t.step > 0 && std::isfinite(t.step)) << where;
          const double lo = std::fmax(r.lo, -kMax), hi = std::fmin(r.hi, kMax);
          const double slack = t.step * 1e-9 + 2 * ulpOf(std::fmax(std::fabs(lo), std::fabs(hi)));
          const double length = pixels - 1;
          double lastOffset = -kInf;
          for (std::size_t i = 0; i < t.values.size(); ++i) {
            const double v = t.values[i];
            ASSERT_TRUE(std::isfinite(v)) << where;
            ASSERT_FALSE(v == 0 && std::signbit(v)) << where;
            if (i > 0) {
              ASSERT_LT(t.values[i - 1], v) << where << " tick " << i;
            }
            ASSERT_GE(v, lo - slack) << where;
            ASSERT_LE(v, hi + slack) << where;
            // The quotient is rounded too: a neighbouring whole number may be the index.
            const double k = std::nearbyint(v / t.step);
            const bool whole =
                std::fabs(k) <= 0x1p53 && ((k - 1) * t.step == v || k * t.step == v || (k + 1) * t.step == v);
            ASSERT_TRUE(whole || t.values.size() == 1) << where << ": " << v << " is no whole step";
            const double offset = AxisOffset(v, r.lo, r.hi, length);
            ASSERT_TRUE(std::isfinite(offset)) << where;
            ASSERT_GE(offset, -1e-6 * length - 1e-9) << where;
            ASSERT_LE(offset, length * (1 + 1e-6) + 1e-9) << where;
            ASSERT_GE(offset, lastOffset) << where;
            lastOffset = offset;
          }
          // A chart of a few pixels may have no tick between its limits, as any range
          // has; an axis three tick gaps long or longer has one.
          const double magnitude = std::fmax(std::fabs(lo), std::fabs(hi));
          if (hi - lo <= magnitude * 0x1p-40 && pixels >= 3 * spacing) {
            ASSERT_FALSE(t.values.empty()) << where;
            ++narrowWithTicks;
          }
        }
      }
    }
  }
  EXPECT_GT(narrowWithTicks, 1000);
}

// Where a value lies along an axis: the share of the axis's length, also where the
// range or the product is beyond the doubles; the middle of an axis of one value.
TEST(AxisOffset, IsTheValuesShareOfTheAxis) {
  struct Case {
    const char* what;
    double v, lo, hi, length, want;
  } cases[] = {
      {"low end", -1, -1, 1, 293, 0},
      {"middle", 0, -1, 1, 293, 146.5},
      {"high end", 1, -1, 1, 293, 293},
      {"constant 4600000000000000", 4600000168329216.0, 4600000168329215.0, 4600000168329217.0, 293, 146.5},
      {"one value", 1e300, 1e300, 1e300, 293, 146.5},
      {"zeros of both signs", 0, -0.0, 0.0, 293, 146.5},
      {"every double, middle", 0, -kMax, kMax, 293, 146.5},
      {"every double, top", kMax, -kMax, kMax, 293, 293},
      {"infinite limits", 0, -kInf, kInf, 100, 50},
      {"a product beyond the doubles", 1e307, 0, 1e307, 8191, 8191},
      {"NaN limit", 0, kNaN, 1, 100, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(AxisOffset(c.v, c.lo, c.hi, c.length), c.want, 1e-9 * c.length);
  }
}

// The look of a Russian desktop: a decimal comma, a no-break space between groups.
text::NumberLook russianLook() {
  text::NumberLook look;
  look.decimal = ',';
  look.group = "\xA0";
  return look;
}

// A label's number, as a reader takes it: the groups joined, the decimal comma read.
std::optional<long double> readLabel(std::string label) {
  std::erase(label, '\xA0');
  return text::parseReal(label, ',');
}

// The labels of an axis tell its lines apart: as many labels as ticks, no two alike,
// each reading the value of its tick within half a step.
void expectLabelsTellTheLinesApart(const AxisTicks& t, const std::vector<std::string>& labels,
                                   const std::string& where) {
  ASSERT_EQ(labels.size(), t.values.size()) << where;
  std::vector<std::string> sorted = labels;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << where << ": a label twice";
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const auto read = readLabel(labels[i]);
    ASSERT_TRUE(read) << where << ": " << labels[i];
    EXPECT_LE(std::fabs(*read - static_cast<long double>(t.values[i])), static_cast<long double>(t.step) / 2)
        << where << ": " << labels[i] << " for " << t.values[i];
  }
}

// Labels as written in a table of cases, '_' for the no-break space between groups.
std::vector<std::string> withGroups(std::vector<std::string> labels) {
  for (std::string& l : labels)
    for (std::size_t i = 0; (i = l.find('_', i)) != std::string::npos;) l.replace(i, 1, "\xA0");
  return labels;
}

// Axes whose six-digit labels would repeat and misread their lines (constants widened
// by one as a chart widens them, counters, ranges narrow beside their magnitude) and
// axes of every size: each label carries the places its step needs, so the labels tell
// the lines apart and read their values; the bottom axis's eight-digit labels alike.
TEST(AxisLabels, TellTheLinesApartAndReadTheirValues) {
  struct Case {
    const char* what;
    double lo, hi;
    int pixels, spacing, digits;
    std::vector<std::string> labels;  // '_' for the group separator; empty: not pinned
  } cases[] = {
      {"constant 123456",
       123455,
       123457,
       294,
       25,
       6,
       {"123_455", "123_455,2", "123_455,4", "123_455,6", "123_455,8", "123_456", "123_456,2", "123_456,4",
        "123_456,6", "123_456,8", "123_457"}},
      {"constant 4600000000000000",
       4.6e15 - 1,
       4.6e15 + 1,
       294,
       25,
       6,
       {"4_599_999_999_999_999", "4_600_000_000_000_000", "4_600_000_000_000_001"}},
      {"constant -2000000000000000",
       -2e15 - 1,
       -2e15 + 1,
       294,
       25,
       6,
       {"-2_000_000_000_000_001", "-2_000_000_000_000_000,5", "-2_000_000_000_000_000",
        "-1_999_999_999_999_999,5", "-1_999_999_999_999_999"}},
      {"constant 2^53", kTwo53 - 1, kTwo53 + 1, 294, 25, 6, {"9_007_199_254_740_992"}},
      {"counter 1000000 .. 1000020",
       1e6,
       1e6 + 20,
       294,
       25,
       6,
       {"1_000_000", "1_000_002", "1_000_004", "1_000_006", "1_000_008", "1_000_010", "1_000_012",
        "1_000_014", "1_000_016", "1_000_018", "1_000_020"}},
      {"counter 1000000 .. 1000039 on a low chart",
       1e6,
       1e6 + 39,
       120,
       25,
       6,
       {"1_000_000", "1_000_010", "1_000_020", "1_000_030"}},
      {"-3000000 .. 1000000",
       -3e6,
       1e6,
       294,
       25,
       6,
       {"-3_000_000", "-2_500_000", "-2_000_000", "-1_500_000", "-1_000_000", "-500_000", "0", "500_000",
        "1_000_000"}},
      {"counter 9007199254740000 .. +40", 9007199254740000.0, 9007199254740040.0, 294, 25, 6, {}},
      {"0 .. 100", 0, 100, 294, 25, 6, {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}},
      {"-0.3 .. 0.3", -0.3, 0.3, 294, 25, 6, {"-0,3", "-0,2", "-0,1", "0", "0,1", "0,2", "0,3"}},
      {"1e-300 .. 2e-300", 1e-300, 2e-300, 294, 25, 6, {}},
      {"0 .. 1e-300", 0, 1e-300, 294, 25, 6, {}},
      {"1e-300 and a ten-millionth of it",
       1e-300,
       1.0000001e-300,
       294,
       25,
       6,
       {"1E-300", "1,00000001E-300", "1,00000002E-300", "1,00000003E-300", "1,00000004E-300",
        "1,00000005E-300", "1,00000006E-300", "1,00000007E-300", "1,00000008E-300", "1,00000009E-300"}},
      {"constant 1e-300", 1e-300 - 1, 1e-300 + 1, 294, 25, 6, {}},
      {"-1e300 .. 1e300",
       -1e300,
       1e300,
       294,
       25,
       6,
       {"-1E+300", "-8E+299", "-6E+299", "-4E+299", "-2E+299", "0", "2E+299", "4E+299", "6E+299", "8E+299",
        "1E+300"}},
      {"every double", -kMax, kMax, 294, 25, 6, {}},
      {"constant 1e300, one value", 1e300, 1e300, 294, 25, 6, {"1E+300"}},
      {"frames 45000000 .. 45000002", 45000000, 45000002, 600, 50, 8, {}},
      {"frames 123456789 .. 123456889", 123456789, 123456889, 600, 50, 8, {}},
  };
  for (const Case& c : cases) {
    const std::string where = c.what;
    const AxisTicks t = AxisTicksOf(c.lo, c.hi, c.pixels, c.spacing);
    ASSERT_FALSE(t.values.empty()) << where;
    const std::vector<std::string> labels = AxisLabelsOf(t, c.digits, russianLook());
    expectLabelsTellTheLinesApart(t, labels, where);
    if (!c.labels.empty()) {
      EXPECT_EQ(labels, withGroups(c.labels)) << where;
    }
  }
  // Ranges around every power of ten, wide and narrow beside their magnitude.
  for (int e = -323; e <= 308; ++e) {
    const double x = 1.2345678901 * std::pow(10.0, e);
    if (!std::isfinite(x)) continue;
    const Range ranges[] = {{x - 1, x + 1},  {x, x + x * 0x1p-50}, {x, x + x * 1e-7},
                            {-x * 3, x * 2}, {x - x / 1e9, x},     {-x, -x / 2}};
    for (const Range& r : ranges)
      for (int pixels : {54, 294}) {
        const AxisTicks t = AxisTicksOf(r.lo, r.hi, pixels, 25);
        expectLabelsTellTheLinesApart(t, AxisLabelsOf(t, kLeftAxisLabelDigits, russianLook()),
                                      describe(r.lo, r.hi, pixels, 25));
      }
  }
}

// Where six significant digits (eight on the bottom axis) already write every line as it
// is, the labels read as they always have: printf's general form, in the user's look.
TEST(AxisLabels, OfEverydayRangesKeepTheirGeneralForm) {
  struct Case {
    double lo, hi;
    int pixels, spacing, digits;
    std::vector<std::string> labels;  // '_' for the group separator
  } cases[] = {
      {0, 3000, 294, 25, 6, {"0", "500", "1_000", "1_500", "2_000", "2_500", "3_000"}},

      {12.5,
       13.5,
       294,
       25,
       6,
       {"12,5", "12,6", "12,7", "12,8", "12,9", "13", "13,1", "13,2", "13,3", "13,4", "13,5"}},
      {-3e-5, 3e-5, 294, 25, 6, {"-3E-05", "-2E-05", "-1E-05", "0", "1E-05", "2E-05", "3E-05"}},
      {0.5, 1500, 294, 25, 6, {"200", "400", "600", "800", "1_000", "1_200", "1_400"}},
      {760, 6500, 120, 25, 6, {"2_000", "4_000", "6_000"}},
      {0, 0.0007, 294, 25, 6, {"0", "0,0001", "0,0002", "0,0003", "0,0004", "0,0005", "0,0006", "0,0007"}},
      {0, 200, 600, 50, 8, {"0", "20", "40", "60", "80", "100", "120", "140", "160", "180", "200"}},
      {1234567,
       1234667,
       600,
       50,
       8,
       {"1_234_570", "1_234_580", "1_234_590", "1_234_600", "1_234_610", "1_234_620", "1_234_630",
        "1_234_640", "1_234_650", "1_234_660"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AxisLabelsOf(AxisTicksOf(c.lo, c.hi, c.pixels, c.spacing), c.digits, russianLook()),
              withGroups(c.labels))
        << c.lo << " .. " << c.hi;
}

}  // namespace
}  // namespace korvanta::tables
