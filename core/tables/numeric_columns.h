#pragma once
// Parameter columns of the loaded log as numbers, for the charts. A column is read
// the first time a chart asks for it and is then kept until the log changes, so every
// chart of a parameter draws from the same numbers and no chart holds a copy of its
// own. A cell that still holds its routine's input gives its number straight from the
// input (the number its text would spell, without making the text); any other cell is
// read from its text. While a column is read its extent (lowest and highest number,
// missing, no-number and zero values) is taken as well, for a chart's y range. The
// numbers are held four bytes each, exact to the column's own range (chart_numbers.h).
//
// The columns' memory outlives a log: when the log changes, the columns become spares
// that the next log's columns are read into (newest first), so a reload of a log of a
// similar size writes into pages it has already. Spares that stay unused through a
// whole log are freed when the log after it is bound, so the memory kept is at most
// that of two logs' columns; a change to no log frees nothing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/intake/log_tables.h"
#include "core/tables/chart_numbers.h"
#include "core/tables/column_extent.h"

namespace korvanta::tables {

// One value text as a chart number: the value read with the decimal separator;
// "---" (no value in that frame) is a NaN (CellIsMissing); a text that is no number is
// negative infinity (CellIsNotNumber). Values beyond the doubles' range are clamped to it
// (a chart's axis is reckoned in doubles).
long double CellNumber(std::string_view text, char decimalSeparator);
// The number of a cell that holds routine `formula`'s input `raw` written with
// `cellSeparator`, read as CellNumber reads its text with `decimalSeparator`.
long double InputCellNumber(intake::Formula formula, std::uint32_t raw, char cellSeparator,
                            char decimalSeparator);
bool CellIsMissing(long double v);
bool CellIsNotNumber(long double v);
// A two-state value text as a chart draws it: off for the text "0", for "---" and for
// a text that is no number; on for any other number, another spelling of zero ("0,0",
// "00", "-0") included, since only the text "0" means off.
bool TwoStateCellIsOn(std::string_view text, char decimalSeparator);

class NumericColumns {
 public:
  // Binds a log (nullptr: none) and its decimal separator; forgets every column read.
  void reset(const intake::LoadedLog* log, char decimalSeparator);

  // Column `column` (2.. value columns) of group `group`: one number per row of the
  // log. Empty for an inactive group, a column outside the table or no log.
  ChartNumbers column(int group, int column);
  // The extent of that column (read first if need be); an empty extent where the
  // column is empty.
  const ColumnExtent& extent(int group, int column);
  // The same column as two states (TwoStateCellIsOn): 1 on, 0 off, one per row, and
  // its extent; empty as column() is.
  ChartNumbers twoStateColumn(int group, int column);
  const ColumnExtent& twoStateExtent(int group, int column);

  // Columns read so far, and the bytes they hold with the spares kept for the next log.
  int readCount() const;
  std::size_t memoryBytes() const;

 private:
  const intake::LoadedLog* log_ = nullptr;
  char sep_ = ',';
  using Numbers = std::vector<float>;
  std::array<std::vector<Numbers>, intake::kGroupCount> columns_;
  std::array<std::vector<bool>, intake::kGroupCount> read_;
  // The base and unit of each column read.
  struct Scale {
    long double base = 0;
    long double unit = 1;
  };
  std::array<std::vector<Scale>, intake::kGroupCount> scales_;
  std::array<std::vector<ColumnExtent>, intake::kGroupCount> extents_;
  // Two-state columns, read apart from the numbers: few charts draw them.
  struct TwoState {
    Numbers levels;
    ColumnExtent extent;
    bool read = false;
  };
  std::array<std::vector<TwoState>, intake::kGroupCount> twoStates_;
  std::vector<Numbers> spare_;
  // Spares at the front of spare_ that were there when the current log was bound.
  std::size_t idleSpares_ = 0;
  // Numbers of input cells by their word, direct-mapped: a log's inputs repeat.
  struct KnownInput {
    std::uint64_t word = 0;
    long double number = 0;
  };
  static constexpr std::size_t kKnownInputs = 4096;
  std::vector<KnownInput> known_;
  long double inputNumber(std::uint64_t word);
};

}  // namespace korvanta::tables
