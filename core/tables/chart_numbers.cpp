#include "core/tables/chart_numbers.h"

#include <algorithm>

namespace korvanta::tables {

namespace {

constexpr long double kLargestDouble = std::numeric_limits<double>::max();
// Residuals are kept below this (floats reach 2^128) ...
const long double kResidualCeiling = std::ldexp(1.0L, 100);
// ... and a new unit puts the residual that asked for it near 2^32, so that the spread
// may grow 2^68-fold before the next unit, and residuals 2^150 times finer than it
// still count.
constexpr int kResidualBits = 32;
// The finest unit, whose inverse a long double still holds (a spread finer than the
// doubles can show reads as none).
constexpr int kFinestUnitExponent = -16000;

long double finiteLimit(double v) {
  if (v > kLargestDouble) return kLargestDouble;
  if (v < -kLargestDouble) return -kLargestDouble;
  return v;
}

// A long double as a double within ±limit; NaN as 0.
double clampToDouble(long double v, double limit) {
  if (std::isnan(v)) return 0.0;
  if (v > limit) return limit;
  if (v < -limit) return -limit;
  return static_cast<double>(v);
}

}  // namespace

float ChartNumbersWriter::residual(long double number, std::size_t row) {
  if (std::isnan(number)) return std::numeric_limits<float>::quiet_NaN();
  if (number == -std::numeric_limits<long double>::infinity()) return -std::numeric_limits<float>::infinity();
  if (!haveBase_) {
    base_ = number;
    haveBase_ = true;
    return 0.0f;
  }
  const long double distance = number - base_;
  if (distance == 0) return 0.0f;
  long double r = distance * inverse_;
  if (!haveUnit_ || std::fabs(r) >= kResidualCeiling) {
    takeUnitFor(distance, row);
    r = distance * inverse_;
  }
  return static_cast<float>(r);
}

void ChartNumbersWriter::takeUnitFor(long double distance, std::size_t row) {
  const long double unit =
      std::ldexp(1.0L, std::max(std::ilogb(distance) - kResidualBits, kFinestUnitExponent));
  if (haveUnit_) {
    // A coarser unit: every residual so far shrinks by the same power of two.
    const long double factor = unit_ / unit;
    for (std::size_t i = 0; i < row; ++i) {
      float& w = out_[i];
      if (std::isfinite(w)) w = static_cast<float>(static_cast<long double>(w) * factor);
    }
  }
  unit_ = unit;
  inverse_ = 1.0L / unit;
  haveUnit_ = true;
}

double NearestDouble(long double v) {
  if (std::isnan(v)) return std::numeric_limits<double>::quiet_NaN();
  return clampToDouble(v, std::numeric_limits<double>::max());
}

double DoubleAtOrBelow(long double v) {
  if (!(v > -kLargestDouble)) return -std::numeric_limits<double>::max();
  if (v > kLargestDouble) return std::numeric_limits<double>::max();
  const double d = static_cast<double>(v);
  return static_cast<long double>(d) > v ? std::nextafter(d, -std::numeric_limits<double>::infinity()) : d;
}

double DoubleAtOrAbove(long double v) {
  if (!(v < kLargestDouble)) return std::numeric_limits<double>::max();
  if (v < -kLargestDouble) return -std::numeric_limits<double>::max();
  const double d = static_cast<double>(v);
  return static_cast<long double>(d) < v ? std::nextafter(d, std::numeric_limits<double>::infinity()) : d;
}

long double ColumnOwnNumber(double tableEntry, long double columnExtreme) {
  if (std::isfinite(columnExtreme) && NearestDouble(columnExtreme) == tableEntry) return columnExtreme;
  return tableEntry;
}

AxisLimits AxisLimitsAround(long double lo, long double hi) {
  if (lo == hi) {
    // The gap between the doubles at the constant's magnitude, where that is more than 1.
    const double m = DoubleAtOrAbove(std::fabs(lo));
    const double up = std::nextafter(m, std::numeric_limits<double>::infinity());
    const long double gap = std::isfinite(up) ? static_cast<long double>(up) - m
                                              : m - static_cast<long double>(std::nextafter(m, 0.0));
    lo -= std::max(gap, 1.0L);
    hi += std::max(gap, 1.0L);
  }
  return {DoubleAtOrBelow(lo), DoubleAtOrAbove(hi)};
}

AxisPlacement::AxisPlacement(double lo, double hi, double length) : length_(length) {
  const long double l = finiteLimit(lo), h = finiteLimit(hi);
  if (!(h > l)) return;
  lo_ = l;
  perValue_ = static_cast<long double>(length) / (h - l);
  flat_ = false;
}

double AxisPlacement::of(long double y) const {
  if (flat_) return length_ / 2;
  if (std::isnan(y)) return length_ / 2;
  return clampToDouble((y - lo_) * perValue_, kFarPixels);
}

AxisPlacement::Numbers AxisPlacement::numbers(const ChartNumbers& n, long double origin, double scale,
                                              double offset) const {
  Numbers out;
  if (flat_) {
    out.atBase = length_ / 2;
    return out;
  }
  // Far places stay finite: a column's base lies inside the range its axis shows.
  const long double atBase = (((n.base - origin) * scale + offset) - lo_) * perValue_;
  out.atBase = clampToDouble(atBase, 1.0e300);
  out.perResidual = clampToDouble(n.unit * scale * perValue_, 1.0e300);
  return out;
}

}  // namespace korvanta::tables
