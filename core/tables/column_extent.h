#pragma once
// What a chart needs to know of a column of chart numbers to place its y range without
// reading the column again: the lowest and highest number, and whether any value is
// missing (NaN), a text that was no number (negative infinity) or exactly 0. Positive
// infinity counts as a number (a value clamped to the float range never is one).
#include <cmath>
#include <limits>
#include <span>

namespace korvanta::tables {

struct ColumnExtent {
  float lowest = std::numeric_limits<float>::infinity();
  float highest = -std::numeric_limits<float>::infinity();
  bool numbers = false;
  bool missing = false;
  bool notNumber = false;
  bool zero = false;  // a value == 0 (either sign)

  void add(float v) {
    if (std::isnan(v)) {
      missing = true;
    } else if (v == -std::numeric_limits<float>::infinity()) {
      notNumber = true;
    } else {
      lowest = v < lowest ? v : lowest;
      highest = v > highest ? v : highest;
      numbers = true;
      zero = zero || v == 0.0f;
    }
  }

  static ColumnExtent of(std::span<const float> values) {
    ColumnExtent e;
    for (const float v : values) e.add(v);
    return e;
  }

  bool operator==(const ColumnExtent&) const = default;
};

}  // namespace korvanta::tables
