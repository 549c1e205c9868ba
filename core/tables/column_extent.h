#pragma once
// What a chart needs to know of a column of chart numbers to place its y range without
// reading the column again: the lowest and highest number, and whether any value is
// missing (NaN), a text that was no number (negative infinity) or exactly 0. The numbers
// are taken as the cells read, before they are held in a column (chart_numbers.h), so
// that the range holds every number whole. Positive infinity counts as a number (a value
// clamped to the doubles' range never is one).
#include <cmath>
#include <limits>

#include "core/tables/chart_numbers.h"

namespace korvanta::tables {

struct ColumnExtent {
  long double lowest = std::numeric_limits<long double>::infinity();
  long double highest = -std::numeric_limits<long double>::infinity();
  bool numbers = false;
  bool missing = false;
  bool notNumber = false;
  bool zero = false;  // a value == 0 (either sign)

  void add(long double v) {
    if (std::isnan(v)) {
      missing = true;
    } else if (v == -std::numeric_limits<long double>::infinity()) {
      notNumber = true;
    } else {
      lowest = v < lowest ? v : lowest;
      highest = v > highest ? v : highest;
      numbers = true;
      zero = zero || v == 0;
    }
  }

  static ColumnExtent of(const ChartNumbers& values) {
    ColumnExtent e;
    for (std::size_t i = 0; i < values.size(); ++i) e.add(values[i]);
    return e;
  }

  bool operator==(const ColumnExtent&) const = default;
};

}  // namespace korvanta::tables
