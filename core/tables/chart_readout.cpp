/*
 * Builds the texts the chart read-outs show for one parameter cell and maps a chart x position to
 * a frame. ParameterValueText trims the cell and renders it by the first shape flag set;
 * MultiChartReadoutText prefixes a marker and a cut name to that text. FrameAtChartX interpolates
 * linearly in long double over the pixels right of the label strip, then rounds half to even and
 * clamps.
 */
#include "core/tables/chart_readout.h"

#include <algorithm>
#include <cstdint>

#include "core/tables/general_table.h"
#include "core/text/cp1251.h"
#include "core/text/numbers.h"
#include "core/text/time_text.h"

namespace korvanta::tables {

std::string ParameterValueText(const intake::LoadedLog& log, int group, int row, int column,
                               ValueShape shape) {
  if (group < 0 || group >= intake::kGroupCount) return {};
  const auto& table = log.FrameValueTable[group];
  if (row < 0 || row >= table.rowCount() || column < 0 || column >= table.columnCount()) return {};
  const std::string_view v = text::trim1251(table.cell(row, column));
  if (v == "---") return "---";
  if (shape.twoState) {
    // Only the exact text "1" picks flag row 1; any other text picks row 0, and a column past that
    // row's texts gives an empty string.
    const auto& flags = log.FlagTextTable[group].rows[v == "1" ? 1 : 0];
    return column < static_cast<int>(flags.size()) ? std::string(text::trim1251(flags[column]))
                                                   : std::string();
  }
  if (shape.hex) {
    if (!text::parseInt(v)) return "error";
    return HexCellText(v);
  }
  if (shape.clockTime) {
    const auto n = text::parseInt(v);
    if (!n) return "error";
    // Only the low 32 bits of the integer are kept, so -1 reads as 4294967295 seconds.
    return text::secondsToHms(static_cast<std::uint32_t>(static_cast<std::uint64_t>(*n) & 0xFFFFFFFFu));
  }
  return std::string(v);
}

int FrameAtChartX(double windowMin, double windowMax, int x, int chartWidth, int labelStrip, int frameCount) {
  if (frameCount <= 0) return -1;
  long double v = windowMin;
  if (labelStrip > 0) {
    // span is the last pixel's distance from the strip: for width 101 and strip 20 it is 80, and x
    // = 60 lands halfway between windowMin and windowMax.
    const int span = chartWidth - 1 - labelStrip;
    if (x >= labelStrip && span > 0)
      v = windowMin + static_cast<long double>(windowMax - windowMin) * (x - labelStrip) / span;
  } else if (chartWidth > 1) {
    v = windowMin + static_cast<long double>(windowMax - windowMin) * x / (chartWidth - 1);
  }
  const std::int64_t f = text::roundHalfEven(v);
  // The rounded frame is clamped afterwards, so an x beyond either edge still names a loaded
  // frame.
  return static_cast<int>(std::clamp<std::int64_t>(f, 0, frameCount - 1));
}

int ReadoutLeft(int cursorFrame, int currentFrame, int chartWidth, int leftEdge) {
  return cursorFrame < currentFrame - 1 ? chartWidth / 2 + 35 : leftEdge;
}

std::string MultiChartReadoutText(std::string_view shortName, bool highlighted, const intake::LoadedLog& log,
                                  int group, int row, int column, ValueShape shape) {
  std::string out = highlighted ? ">> " : "";
  out += shortName.substr(0, 12);
  out += "..";
  if (group >= 0) out += ParameterValueText(log, group, row, column, shape);
  return out;
}

}  // namespace korvanta::tables
