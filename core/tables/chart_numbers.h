#pragma once
// The numbers of a chart column, four bytes each and exact to the column's own range at
// any magnitude, and where they lie along a chart's axis.
//
// A chart number is a cell's value as a long double within the doubles' range, NaN for a
// missing value ("---") and negative infinity for a text that is no number. A column holds
// each number as base + residual × unit: the base is the column's first number, the unit
// a power of two that keeps the residuals (floats) near 2^32 for the column's spread, so
// that a residual keeps 24 bits of the distance from the base. Counters near 2^53 rising
// by one, Unix times second by second, 0 beside 1e-300 and -1e300 beside 1e300 all read
// back apart, at no more memory than floats of the numbers themselves; a float of the
// number would lose the first three and clamp the last.
//
// The place of a number along an axis is reckoned from the axis's own lower limit, in
// extended precision, so that numbers the doubles cannot tell apart (2^53 + 1 beside
// 2^53) still lie apart when the axis is that narrow.
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

namespace korvanta::tables {

// Whether a chart number (or a residual) is a missing value or a text that was no number.
inline bool ChartNumberIsMissing(long double v) { return std::isnan(v); }
inline bool ChartNumberIsNotNumber(long double v) {
  return v == -std::numeric_limits<long double>::infinity();
}

struct ChartNumbers {
  std::span<const float> residuals;
  long double base = 0;
  long double unit = 1;  // a power of two

  ChartNumbers() = default;
  // Numbers held as they are (base 0, unit 1).
  ChartNumbers(std::span<const float> numbers) : residuals(numbers) {}
  ChartNumbers(const std::vector<float>& numbers) : residuals(numbers) {}
  ChartNumbers(std::span<const float> r, long double b, long double u) : residuals(r), base(b), unit(u) {}

  std::size_t size() const { return residuals.size(); }
  bool empty() const { return residuals.empty(); }
  // The number of one residual: a missing value and a text that was no number stay as
  // they are.
  long double numberOf(float residual) const {
    if (std::isnan(residual) || residual == -std::numeric_limits<float>::infinity()) return residual;
    return base + static_cast<long double>(residual) * unit;
  }
  long double operator[](std::size_t i) const { return numberOf(residuals[i]); }
};

// Writes the residuals of a column one number after another into a vector of its own,
// choosing the base and the unit as the numbers come: a number farther from the base
// than the unit allows takes a coarser unit, and the residuals written before it are
// brought to that unit (they lose only what lies below the column's new spread).
class ChartNumbersWriter {
 public:
  // Numbers go to `out`, which holds at least as many floats as numbers will be put.
  explicit ChartNumbersWriter(std::vector<float>& out) : out_(out) {}
  // The residual of `number` as row `row` (every row before it written already) holds it
  // in the current base and unit; the caller stores it at `row`.
  float residual(long double number, std::size_t row);
  ChartNumbers numbers(std::size_t rows) const {
    return {std::span<const float>(out_.data(), rows), base_, haveUnit_ ? unit_ : 1.0L};
  }

 private:
  void takeUnitFor(long double distance, std::size_t row);
  std::vector<float>& out_;
  long double base_ = 0;
  long double unit_ = 1, inverse_ = 1;
  bool haveBase_ = false;
  bool haveUnit_ = false;
};

// The double nearest a long double, within the doubles' range; NaN stays NaN.
double NearestDouble(long double v);
// The double nearest a long double at or below it, and at or above it (the limits of an
// axis that must hold a range of chart numbers); beyond the doubles, the largest one.
double DoubleAtOrBelow(long double v);
double DoubleAtOrAbove(long double v);

// A table's minimum or maximum of a column (a double) as the column's own extreme
// number when it is that number rounded, else as it stands: a value drawn at the
// minimum then lies on the row of the lowest number, not a rounding error away (which
// would open a range of its own beside a constant).
long double ColumnOwnNumber(double tableEntry, long double columnExtreme);

// The value range a chart axis takes for values from lo to hi (lo <= hi, finite): a
// constant is widened by 1 each way (by the gap between the doubles beside it where
// that is more, so that the constant keeps the middle); the limits are the doubles
// round the range, outside it.
struct AxisLimits {
  double lo = 0, hi = 0;
};
AxisLimits AxisLimitsAround(long double lo, long double hi);

// Pixels a place along an axis may lie beyond either end: far enough that a line to a
// point out of sight keeps its slope within a tenth of a pixel in sight, near enough
// for the painter's integer coordinates.
inline constexpr double kFarPixels = 1.0e6;

// Where values lie along an axis from lo to hi that is `length` pixels long: the
// distance from the lo end in pixels, (y - lo) * length / (hi - lo), reckoned in
// extended precision and held within kFarPixels beyond either end; half the length for
// every value when lo == hi (or a limit is NaN). Infinite limits count as the largest
// doubles.
class AxisPlacement {
 public:
  AxisPlacement(double lo, double hi, double length);
  double of(long double y) const;

  // The numbers of a column drawn at y = (number - origin) * scale + offset: the place of
  // a residual (neither missing nor no number) without extended arithmetic.
  struct Numbers {
    double atBase = 0;       // the place of the base
    double perResidual = 0;  // pixels per residual unit
    double of(float residual) const {
      const double d = atBase + static_cast<double>(residual) * perResidual;
      return d < -kFarPixels ? -kFarPixels : (d > kFarPixels ? kFarPixels : d);
    }
  };
  Numbers numbers(const ChartNumbers& n, long double origin, double scale, double offset) const;

 private:
  long double lo_ = 0;
  long double perValue_ = 0;  // pixels per unit of y
  double length_ = 0;
  bool flat_ = true;
};

}  // namespace korvanta::tables
