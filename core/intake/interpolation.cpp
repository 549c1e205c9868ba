#include "core/intake/interpolation.h"

#include <charconv>
#include <string>

#include "core/text/cp1251.h"
#include "core/text/numbers.h"

namespace korvanta::intake {

namespace {

// Decimals of a value text: the characters after its first ',' (or, without one, its
// first '.'), counted on the trimmed text.
int decimalsOf(std::string_view v) {
  v = text::trim1251(v);
  std::size_t p = v.find(',');
  if (p == std::string_view::npos) p = v.find('.');
  if (p == std::string_view::npos) return 0;
  return static_cast<int>(v.size() - p - 1);
}

std::string newText(long double v, int decimals, char sep) {
  if (decimals > 0) return text::formatFixed(v, decimals, sep);
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, text::roundHalfEven(v));
  return std::string(buf, r.ptr);
}

// Rows L+1 .. L+n of group g, column by column, on the line from row L to row L+n+1.
void fillRun(LoadedLog& log, int g, int left, int n, char sep) {
  FrameValueTable& t = log.FrameValueTable[g];
  const int right = left + n + 1;
  const auto& mins = log.ParamMinTable[g];
  const auto& maxs = log.ParamMaxTable[g];
  for (int c = 2; c < log.GroupColCount[g] && c < t.columnCount(); ++c) {
    // A column whose whole range is exactly 0..1 holds two-state values.
    if (static_cast<std::size_t>(c) < mins.size() && static_cast<std::size_t>(c) < maxs.size() &&
        mins[static_cast<std::size_t>(c)] == 0 && maxs[static_cast<std::size_t>(c)] == 1)
      continue;
    const std::string_view leftText = t.cell(left, c);
    const int decimals = std::max(decimalsOf(leftText), decimalsOf(t.cell(right, c)));
    const auto xl = text::parseReal(leftText, sep);
    const auto xr = text::parseReal(t.cell(right, c), sep);
    if (!xl || !xr) continue;
    if (n == 1) {
      t.setCell(left + 1, c, newText((*xl + *xr) / 2, decimals, sep));
      continue;
    }
    const long double step = (*xr - *xl) / (n + 1);
    for (int j = 1; j <= n; ++j) t.setCell(left + j, c, newText(*xl + j * step, decimals, sep));
  }
}

}  // namespace

void InterpolateStaleRuns(LoadedLog& log, char sep, const ProgressSink& progress) {
  const int rows = static_cast<int>(log.GroupAgeTable.size());
  if (rows < 3) return;
  const auto age = [&](int row, int g) { return log.GroupAgeTable[static_cast<std::size_t>(row)][g]; };
  const int reportStep = std::max(1, rows / 200);
  for (int i = 1; i <= rows - 2; ++i) {
    if (progress && i % reportStep == 0) progress(i, rows - 1);
    for (int g = 0; g < kGroupCount; ++g) {
      if (log.FrameValueTable[g].rowCount() == 0) continue;
      if (age(i - 1, g) != 0 || age(i, g) != 1) continue;
      // Longest run of 1..4 stale rows with ages 1, 2, .. closed by a fresh row.
      int n = 0;
      for (int len = 1; len <= 4; ++len) {
        if (i + len >= rows || i + len >= log.FrameValueTable[g].rowCount()) break;
        if (age(i + len - 1, g) != len) break;
        if (age(i + len, g) == 0) {
          n = len;
          break;
        }
      }
      if (n > 0) fillRun(log, g, i - 1, n, sep);
    }
  }
  if (progress) progress(rows - 1, rows - 1);
}

}  // namespace korvanta::intake
