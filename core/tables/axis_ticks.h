#pragma once
// The ticks of a chart axis (where its labels and grid lines stand, and the value each
// one reads) and where a value lies along the axis, decided without widgets.
//
// A tick is a whole number of steps, never a sum of steps, whose rounding would label
// the line of 0 "-5,55112e-17"; the steps are counted with an integer. Whatever the
// limits (any size or sign, however narrow beside their magnitude), an axis has at most
// kMaxAxisTicks ticks, each a double of its own: the step is never finer than the
// doubles at the range's magnitude can tell apart: a constant series of
// 4 600 000 000 000 000, whose range is widened by 1 each way, has three ticks, one on
// each double of its range.
#include <string>
#include <vector>

#include "core/text/numbers.h"

namespace korvanta::tables {

// The most ticks an axis has; a range that would want more has its lowest this many.
inline constexpr int kMaxAxisTicks = 1000;

// The step between the ticks of an axis from lo to hi drawn over `pixels` pixels with
// ticks about `spacing` pixels apart: the smallest "nice" step (1, 2 or 5 × 10^k) no
// smaller than the range's share of `spacing` pixels nor than the gap between the
// doubles at the range's magnitude, and at most 1e308. An infinite limit counts as the
// largest double. 0 when the axis has no ticks: a NaN limit, lo above hi, no pixels.
double AxisTickStep(double lo, double hi, int pixels, int spacing);

struct AxisTicks {
  double step = 0;             // AxisTickStep; 0: no ticks
  std::vector<double> values;  // ascending, each a double of its own, never -0
};

// The ticks from lo to hi (as AxisTickStep takes them): every whole multiple of the
// step inside the range, where a limit within a billionth of a step of a multiple has
// that multiple, at either end alike; the lowest kMaxAxisTicks of them. A range too
// narrow for the doubles to hold a multiple of its step (lo == hi among them: a
// constant series of a value too large to be widened by 1) has one tick, at the
// range's middle.
AxisTicks AxisTicksOf(double lo, double hi, int pixels, int spacing);

// The significant digits of the labels of an axis where they tell every line apart: the
// left axis's and the bottom axis's.
inline constexpr int kLeftAxisLabelDigits = 6;
inline constexpr int kBottomAxisLabelDigits = 8;

// The label of each tick, in the user's `look`. Where `digits` significant digits read
// every tick within half a step and no tick lies from 10^digits to below 10^17, each is
// written so, in the general form of printf's %g ("123 456", "-0,3", "1E+20"). Otherwise
// every label carries as many
// significant digits as its tick needs to be read within half a step, and no more
// ("123 455,2" for a step of 0.2, "1 000 002" for 2), written out in full from 10^-4 to
// below 10^17 ("4 600 000 000 000 001"), in the exponent form outside
// ("1,0000000001E-300"). So neighbouring labels never read alike, and each reads the
// value of its own line.
std::vector<std::string> AxisLabelsOf(const AxisTicks& ticks, int digits, const text::NumberLook& look);

// How far v lies from the lo end of an axis from lo to hi that is `length` pixels
// long: (v - lo) * length / (hi - lo), also where the range or that product is beyond
// the doubles; half the length when lo == hi (where a chart draws the values of such an
// axis). Infinite limits count as the largest doubles, as for the ticks.
double AxisOffset(double v, double lo, double hi, double length);

}  // namespace korvanta::tables
