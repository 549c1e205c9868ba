#pragma once
// Stale-frame interpolation: after a successful decode, a run of 1 to 4 stale rows of a
// group lying between two fresh rows gets values on the straight line between the two
// fresh values. Columns whose whole range is exactly 0..1 (the two-state columns) are
// left alone, and so are columns 0 and 1, the ages, times and extremes.
#include "core/intake/load_context.h"
#include "core/intake/log_tables.h"

namespace korvanta::intake {

void InterpolateStaleRuns(LoadedLog& log, char decimalSeparator, const ProgressSink& progress = {});

}  // namespace korvanta::intake
