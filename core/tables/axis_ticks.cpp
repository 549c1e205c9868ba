#include "core/tables/axis_ticks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace korvanta::tables {

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();
// The largest nice step a double holds.
constexpr double kLargestStep = 1e308;
// A limit this share of a step from a multiple of it has that multiple.
constexpr double kTickSlack = 1e-9;

double finite(double v) { return std::clamp(v, -kLargest, kLargest); }

// The gap between the doubles at the larger magnitude of lo and hi: a finer step would
// put ticks on values that the doubles do not tell apart.
double resolution(double lo, double hi) {
  const double m = std::max(std::fabs(lo), std::fabs(hi));
  return m < kLargest ? std::nextafter(m, kLargest) - m : m - std::nextafter(m, 0.0);
}

constexpr std::array<double, 4> kNice{1, 2, 5, 10};

// The smallest nice step (1, 2 or 5 × 10^k) not below x > 0, at most kLargestStep.
double niceStepAtLeast(double x) {
  if (!(x <= kLargestStep)) return kLargestStep;
  // 10^-324 is no double: a step below 10^-323 is taken as a share of that.
  const double mag = std::pow(10.0, std::max(std::floor(std::log10(x)), -323.0));
  const double f = x / mag;
  std::size_t n = f <= 1 ? 0 : f <= 2 ? 1 : f <= 5 ? 2 : 3;
  // A mantissa that rounded onto 1, 2 or 5 from above takes the next nice one.
  while (n + 1 < kNice.size() && kNice[n] * mag < x) ++n;
  return kNice[n] * mag;
}

struct Step {
  double step = 0;
  // Whether the doubles' resolution set the step rather than the pixels.
  bool byResolution = false;
};

Step stepOf(double lo, double hi, int pixels, int spacing) {
  if (std::isnan(lo) || std::isnan(hi) || hi < lo || pixels <= 0 || spacing <= 0) return {};
  lo = finite(lo);
  hi = finite(hi);
  double wanted = (hi - lo) * spacing / pixels;
  // A range or a product beyond the doubles: the same share, of halves (still infinite
  // where the step would be beyond them: it is then the largest nice one).
  if (!std::isfinite(wanted)) wanted = (hi / 2 - lo / 2) / pixels * spacing * 2;
  const double finest = resolution(lo, hi);
  if (wanted >= finest) return {niceStepAtLeast(wanted), false};
  return {niceStepAtLeast(finest), true};
}

}  // namespace

double AxisTickStep(double lo, double hi, int pixels, int spacing) {
  return stepOf(lo, hi, pixels, spacing).step;
}

AxisTicks AxisTicksOf(double lo, double hi, int pixels, int spacing) {
  const Step s = stepOf(lo, hi, pixels, spacing);
  AxisTicks ticks;
  ticks.step = s.step;
  if (!(s.step > 0)) return ticks;
  lo = finite(lo);
  hi = finite(hi);
  // The step is no finer than the doubles at the limits, so the limits lie within 2^53
  // steps of 0: the indices are whole numbers that doubles and 64-bit integers hold
  // exactly, and index 0 gives 0, never -0.
  const double low = finite(lo - s.step * kTickSlack), high = finite(hi + s.step * kTickSlack);
  auto tick = [&](std::int64_t k) { return static_cast<double>(k) * s.step; };
  auto first = static_cast<std::int64_t>(std::ceil(lo / s.step - kTickSlack));
  auto last = static_cast<std::int64_t>(std::floor(hi / s.step + kTickSlack));
  // Near 2^53 steps the quotients are rounded to a whole number or two: the end ticks
  // are taken by their values.
  for (int n = 0; n < 2 && tick(first) < low; ++n) ++first;
  for (int n = 0; n < 2 && tick(first - 1) >= low; ++n) --first;
  for (int n = 0; n < 2 && tick(last) > high; ++n) --last;
  for (int n = 0; n < 2 && tick(last + 1) <= high; ++n) ++last;
  if (first <= last) {
    const std::int64_t count = std::min<std::int64_t>(last - first + 1, kMaxAxisTicks);
    ticks.values.reserve(static_cast<std::size_t>(count));
    for (std::int64_t k = first; k < first + count; ++k) ticks.values.push_back(tick(k));
  } else if (s.byResolution) {
    ticks.values.push_back(lo + (hi - lo) / 2 + 0.0);  // (adding 0 turns -0 into 0)
  }
  return ticks;
}

namespace {

// Whether a decimal reads the value v closer than `reach`.
bool readsWithin(const text::DecimalDigits& d, double v, long double reach) {
  return std::fabs(text::decimalValue(d) - static_cast<long double>(v)) < reach;
}

// The fewest significant digits of v that read it closer than `reach` (seventeen read
// every double within half of its own gap, which no tick is nearer to its neighbour).
text::DecimalDigits shortestWithin(double v, long double reach) {
  constexpr int kMostDigits = 17;
  for (int n = 1; n < kMostDigits; ++n) {
    text::DecimalDigits d = text::significantDigits(v, n);
    if (readsWithin(d, v, reach)) return d;
  }
  return text::significantDigits(v, kMostDigits);
}

}  // namespace

std::vector<std::string> AxisLabelsOf(const AxisTicks& ticks, int digits, const text::NumberLook& look) {
  std::vector<std::string> labels;
  const std::vector<double>& v = ticks.values;
  if (!(ticks.step > 0) || v.empty()) return labels;
  // How near a label must read its tick: half a step, and less than half the way to
  // either neighbour (where the doubles round the ticks nearer than a step), so that no
  // two labels meet.
  std::vector<long double> reach(v.size(), static_cast<long double>(ticks.step) / 2);
  for (std::size_t i = 1; i < v.size(); ++i) {
    const long double half = (static_cast<long double>(v[i]) - v[i - 1]) / 2;
    reach[i - 1] = std::min(reach[i - 1], half);
    reach[i] = std::min(reach[i], half);
  }
  // The general form writes a whole number of more digits than `digits` in the exponent
  // form, which on an axis that also needs more digits turns into the full form: an axis
  // reaching that far is written out in full below 10^17 whatever its height, so that a
  // column's labels keep one form on every chart.
  const double exponentFrom = std::pow(10.0, digits);
  bool plain = true;
  for (std::size_t i = 0; i < v.size() && plain; ++i) {
    const double size = std::fabs(v[i]);
    plain = !(size >= exponentFrom && size < 1e17) &&
            readsWithin(text::significantDigits(v[i], digits), v[i], reach[i]);
  }
  labels.reserve(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (plain) {
      labels.push_back(text::generalText(v[i], digits, look));
      continue;
    }
    const text::DecimalDigits d = shortestWithin(v[i], reach[i]);
    const bool inFull = d.exponent >= -4 && d.exponent < 17;
    labels.push_back(inFull ? text::fixedForm(d, look) : text::exponentForm(d, look));
  }
  return labels;
}

double AxisOffset(double v, double lo, double hi, double length) {
  lo = finite(lo);
  hi = finite(hi);
  if (!(hi > lo)) return length / 2;
  v = finite(v);
  const double span = hi - lo;
  if (std::isfinite(span)) {
    const double offset = (v - lo) * length / span;
    return std::isfinite(offset) ? offset : (v - lo) / span * length;
  }
  // A range wider than the largest double: the same share, of halves.
  return (v / 2 - lo / 2) / (hi / 2 - lo / 2) * length;
}

}  // namespace korvanta::tables
