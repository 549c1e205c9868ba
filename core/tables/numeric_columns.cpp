#include "core/tables/numeric_columns.h"

#include <cmath>
#include <limits>

#include "core/text/cp1251.h"
#include "core/text/numbers.h"

namespace korvanta::tables {

float CellNumber(std::string_view text, char decimalSeparator) {
  const std::string_view t = text::trim1251(text);
  if (t == "---") return std::numeric_limits<float>::quiet_NaN();
  const auto v = text::parseReal(t, decimalSeparator);
  if (!v) return -std::numeric_limits<float>::infinity();
  constexpr long double kMax = std::numeric_limits<float>::max();
  if (*v > kMax) return std::numeric_limits<float>::max();
  if (*v < -kMax) return -std::numeric_limits<float>::max();
  return static_cast<float>(*v);
}

bool CellIsMissing(float v) { return std::isnan(v); }
bool CellIsNotNumber(float v) { return std::isinf(v) && v < 0; }

void NumericColumns::reset(const intake::LoadedLog* log, char decimalSeparator) {
  log_ = log;
  sep_ = decimalSeparator;
  for (auto& g : columns_) {
    g.clear();
    g.shrink_to_fit();
  }
  for (auto& r : read_) r.clear();
}

std::span<const float> NumericColumns::column(int group, int column) {
  if (!log_ || group < 0 || group >= intake::kGroupCount || !log_->groupActive(group)) return {};
  const intake::FrameValueTable& table = log_->FrameValueTable[group];
  if (column < 2 || column >= table.columnCount()) return {};
  auto& cols = columns_[group];
  auto& read = read_[group];
  if (static_cast<int>(cols.size()) < table.columnCount()) {
    cols.resize(table.columnCount());
    read.resize(table.columnCount(), false);
  }
  std::vector<float>& out = cols[column];
  if (!read[column]) {
    const int rows = table.rowCount();
    out.resize(rows);
    // Repeated rows share their texts; the text of the row before is compared first.
    std::string_view last;
    float lastValue = 0;
    bool have = false;
    for (int r = 0; r < rows; ++r) {
      const std::string_view cell = table.cell(r, column);
      if (!have || cell.data() != last.data() || cell.size() != last.size()) {
        if (!have || cell != last) lastValue = CellNumber(cell, sep_);
        last = cell;
        have = true;
      }
      out[r] = lastValue;
    }
    read[column] = true;
  }
  return out;
}

int NumericColumns::readCount() const {
  int n = 0;
  for (const auto& r : read_)
    for (bool b : r) n += b;
  return n;
}

std::size_t NumericColumns::memoryBytes() const {
  std::size_t n = 0;
  for (const auto& g : columns_)
    for (const auto& c : g) n += c.capacity() * sizeof(float);
  return n;
}

}  // namespace korvanta::tables
