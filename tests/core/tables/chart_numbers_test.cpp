// The range a chart's axis takes round its numbers, and where the numbers lie along it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/tables/chart_numbers.h"
#include "core/tables/column_extent.h"

namespace korvanta::tables {
namespace {

constexpr long double kTwo53 = 9007199254740992.0L;
constexpr double kLargest = std::numeric_limits<double>::max();

// An automatic axis holds every number of its range, on the doubles next to its ends; a
// constant is widened by 1 each way (more where the doubles lie farther apart) and keeps
// the middle when it is a double; everyday ranges keep the limits they always had.
TEST(AxisLimitsAround, HoldTheRangeWithinTheDoublesNextToIt) {
  struct Case {
    const char* name;
    long double lo, hi;
    bool exact;  // the limits below are the answer; else only bounds
    double wantLo, wantHi;
  };
  const Case cases[] = {
      {"constant 0", 0, 0, true, -1, 1},
      {"constant 123456", 123456, 123456, true, 123455, 123457},
      {"constant 0.1", 0.1L, 0.1L, true, 0.1 - 1, 0.1 + 1},
      {"constant 4.6e15", 4.6e15L, 4.6e15L, true, 4.6e15 - 1, 4.6e15 + 1},
      {"constant 2^53, a double", kTwo53, kTwo53, true, 9007199254740990.0, 9007199254740994.0},
      {"constant 2^53 + 1, no double", kTwo53 + 1, kTwo53 + 1, true, 9007199254740991.0, 9007199254740996.0},
      {"constant 4.6e18", 4.6e18L, 4.6e18L, false, 0, 0},
      {"constant largest double", kLargest, kLargest, false, 0, 0},
      {"0 .. 100", 0, 100, true, 0, 100},
      {"-0.3 .. 0.3", -0.3L, 0.3L, false, 0, 0},
      {"2^53 .. 2^53 + 7", kTwo53, kTwo53 + 7, true, 9007199254740992.0, 9007199254741000.0},
      {"largest doubles", -1.7e308L, 1.7e308L, false, 0, 0},
      {"0 .. 1e-300", 0, 1e-300L, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AxisLimits l = AxisLimitsAround(c.lo, c.hi);
    ASSERT_TRUE(std::isfinite(l.lo) && std::isfinite(l.hi));
    EXPECT_LE(static_cast<long double>(l.lo), c.lo - (c.lo == c.hi && c.lo < kLargest ? 1 : 0));
    EXPECT_GE(static_cast<long double>(l.hi), std::min<long double>(kLargest, c.hi + (c.lo == c.hi ? 1 : 0)));
    if (c.exact) {
      EXPECT_EQ(l.lo, c.wantLo);
      EXPECT_EQ(l.hi, c.wantHi);
    } else if (c.lo != c.hi) {
      // No farther out than the doubles next to the range.
      EXPECT_GT(static_cast<long double>(std::nextafter(l.lo, kLargest)), c.lo);
      EXPECT_LT(static_cast<long double>(std::nextafter(l.hi, -kLargest)), c.hi);
    } else {
      EXPECT_LT(static_cast<long double>(l.lo), c.lo);
    }
  }
}

// The numbers of a column placed along an axis of 294 pixels: each where the exact
// reckoning puts it, to a ten-thousandth of a pixel (the residuals' 24 bits of the
// column's spread), inside the axis, and numbers apart in the column on rows apart; on an
// automatic axis and on the multi-chart's fixed one, where the column's range spans
// -500 .. 1000 of -1000 .. 1000 (and 1e-7 each way, which merges 0 with 1e-300).
TEST(AxisPlacement, PutsEveryNumberOnItsOwnRowAtAnyMagnitude) {
  const double length = 294;
  struct Case {
    const char* name;
    std::vector<long double> numbers;
  };
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const std::vector<Case> cases{
      {"2^53 - 2 .. 2^53 + 4, by one",
       {kTwo53 - 2, kTwo53 - 1, kTwo53, kTwo53 + 1, kTwo53 + 2, kTwo53 + 3, kTwo53 + 4}},
      {"Unix times by the second", {1700000000, 1700000001, nan, 1700000002, 1700000003, 1700000004}},
      {"0 and 1e-300 in turn", {0, 1e-300L, 0, 1e-300L}},
      {"-1e300 and 1e300 in turn", {-1e300L, 1e300L, -1e300L, 0, 1e300L}},
      {"the largest doubles", {1.7e308L, -1.7e308L, 1.7e308L, -1.7e308L}},
      {"0 .. 100", {0, 10, 20, 55, 100, 99}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> held(c.numbers.size());
    ChartNumbersWriter writer(held);
    ColumnExtent extent;
    for (std::size_t i = 0; i < c.numbers.size(); ++i) {
      held[i] = writer.residual(c.numbers[i], i);
      extent.add(c.numbers[i]);
    }
    const ChartNumbers numbers = writer.numbers(held.size());
    struct Axis {
      const char* name;
      double lo, hi;
      long double origin;
      double scale, offset;
      bool apart;  // numbers apart lie on rows apart
    };
    const AxisLimits automatic = AxisLimitsAround(extent.lowest, extent.highest);
    const long double spread = (extent.highest + 1e-7L) - (extent.lowest - 1e-7L);
    const Axis axes[] = {
        {"automatic", automatic.lo, automatic.hi, 0, 1, 0, true},
        {"multi-chart", -1000, 1000, extent.lowest, NearestDouble(1500 / spread), -500, spread > 1e-3L},
    };
    for (const Axis& a : axes) {
      SCOPED_TRACE(a.name);
      const AxisPlacement place(a.lo, a.hi, length);
      const AxisPlacement::Numbers rows = place.numbers(numbers, a.origin, a.scale, a.offset);
      for (std::size_t i = 0; i < held.size(); ++i) {
        if (std::isnan(c.numbers[i])) continue;
        const long double y = (c.numbers[i] - a.origin) * a.scale + a.offset;
        const long double exact = (y - a.lo) * length / (static_cast<long double>(a.hi) - a.lo);
        const double at = rows.of(held[i]);
        EXPECT_NEAR(at, static_cast<double>(exact), 1e-4) << "row " << i;
        EXPECT_NEAR(place.of(y), at, 1e-4) << "row " << i;
        EXPECT_TRUE(at >= -1e-4 && at <= length + 1e-4) << "row " << i << " at " << at;
        for (std::size_t j = 0; j < i && a.apart; ++j) {
          if (!std::isnan(c.numbers[j]) && c.numbers[j] != c.numbers[i]) {
            EXPECT_NE(std::lround(rows.of(held[j])), std::lround(at)) << "rows " << j << " and " << i;
          }
        }
      }
    }
  }
}

// An axis of one value (or a NaN limit) puts everything at its middle; infinite limits
// count as the largest doubles; a number far off the axis stays a finite distance away.
TEST(AxisPlacement, KeepsFlatAxesInTheMiddleAndFarPlacesFinite) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(AxisPlacement(5, 5, 100).of(5), 50);
  EXPECT_EQ(AxisPlacement(5, 5, 100).of(1e300L), 50);
  EXPECT_EQ(AxisPlacement(nan, 5, 100).of(3), 50);
  EXPECT_EQ(AxisPlacement(7, 5, 100).of(6), 50);
  EXPECT_NEAR(AxisPlacement(-inf, inf, 100).of(0), 50, 1e-9);
  EXPECT_NEAR(AxisPlacement(-inf, inf, 100).of(kLargest), 100, 1e-9);
  EXPECT_EQ(AxisPlacement(0, 1, 100).of(1e300L), kFarPixels);
  EXPECT_EQ(AxisPlacement(0, 1, 100).of(-1e300L), -kFarPixels);
  EXPECT_EQ(AxisPlacement(0, 1, 100).of(std::numeric_limits<long double>::quiet_NaN()), 50);
  // Residuals placed far away too: a column of 0 and 1e300 on an axis of 0 .. 1.
  std::vector<float> held(2);
  ChartNumbersWriter writer(held);
  held[0] = writer.residual(0, 0);
  held[1] = writer.residual(1e300L, 1);
  const AxisPlacement::Numbers rows = AxisPlacement(0, 1, 100).numbers(writer.numbers(2), 0, 1, 0);
  EXPECT_EQ(rows.of(held[0]), 0);
  EXPECT_EQ(rows.of(held[1]), kFarPixels);
}

}  // namespace
}  // namespace korvanta::tables
