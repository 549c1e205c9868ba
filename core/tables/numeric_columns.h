#pragma once
// Parameter columns of the loaded log as numbers, for the charts. A column is read
// the first time a chart asks for it and is then kept until the log changes, so every
// chart of a parameter draws from the same numbers and no chart holds a copy of its
// own. A cell that still holds its routine's input gives its number straight from the
// input (the number its text would spell, without making the text); any other cell is
// read from its text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/intake/log_tables.h"

namespace korvanta::tables {

// One value text as a chart number: the value read with the decimal separator;
// "---" (no value in that frame) is a NaN (CellIsMissing); a text that is no number is
// negative infinity (CellIsNotNumber). Values beyond the float range are clamped to it.
float CellNumber(std::string_view text, char decimalSeparator);
// The number of a cell that holds routine `formula`'s input `raw` written with
// `cellSeparator`, read as CellNumber reads its text with `decimalSeparator`.
float InputCellNumber(intake::Formula formula, std::uint32_t raw, char cellSeparator, char decimalSeparator);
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
  // Numbers of input cells by their word, direct-mapped: a log's inputs repeat.
  struct KnownInput {
    std::uint64_t word = 0;
    float number = 0;
  };
  static constexpr std::size_t kKnownInputs = 4096;
  std::vector<KnownInput> known_;
  float inputNumber(std::uint64_t word);
};

}  // namespace korvanta::tables
