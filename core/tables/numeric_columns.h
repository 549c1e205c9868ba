#pragma once
// Parameter columns of the loaded log as numbers, for the charts. A column is read
// from its value texts the first time a chart asks for it and is then kept until the
// log changes, so every chart of a parameter draws from the same numbers and no chart
// holds a copy of its own.
#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "core/intake/log_tables.h"

namespace korvanta::tables {

// One value text as a chart number: the value read with the decimal separator;
// "---" (no value in that frame) is a NaN (CellIsMissing); a text that is no number is
// negative infinity (CellIsNotNumber). Values beyond the float range are clamped to it.
float CellNumber(std::string_view text, char decimalSeparator);
bool CellIsMissing(float v);
bool CellIsNotNumber(float v);

class NumericColumns {
 public:
  // Binds a log (nullptr: none) and its decimal separator; forgets every column read.
  void reset(const intake::LoadedLog* log, char decimalSeparator);

  // Column `column` (2.. value columns) of group `group`: one number per row of the
  // log. Empty for an inactive group, a column outside the table or no log.
  std::span<const float> column(int group, int column);

  // Columns read so far, and the bytes they hold.
  int readCount() const;
  std::size_t memoryBytes() const;

 private:
  const intake::LoadedLog* log_ = nullptr;
  char sep_ = ',';
  std::array<std::vector<std::vector<float>>, intake::kGroupCount> columns_;
  std::array<std::vector<bool>, intake::kGroupCount> read_;
};

}  // namespace korvanta::tables
