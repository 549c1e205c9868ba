#pragma once
// A loaded log of two frames for the table tests: group 2101 with a value column
// ("12,5", then "---"), a two-state column (1, then 0; flag texts "нет"/"да") and a
// hex column (value table columns 2, 3, 4), and one value column (2) of group `other`;
// the general table lists them in that order, then the spacer. The hex cells, the
// other group's cells, headers, ages and times are the test's own.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/intake/log_tables.h"
#include "core/text/cp1251.h"

namespace korvanta::tables {

inline std::string cp(std::string_view utf8) { return text::utf8ToCp1251(utf8); }

inline void fillTwoFrameLog(intake::LoadedLog& log, int other) {
  log.GroupColCount = {5, 2, 2, 2};
  log.GroupColCount[static_cast<std::size_t>(other)] = 3;
  log.FrameValueTable[0].setShape(2, 5);
  log.FrameValueTable[other].setShape(2, 3);
  log.FrameValueTable[0].setCell(0, 2, "12,5");
  log.FrameValueTable[0].setCell(1, 2, "---");
  log.FrameValueTable[0].setCell(0, 3, "1");
  log.FrameValueTable[0].setCell(1, 3, "0");
  log.FlagTextTable[0].rows[0] = {"", "", "", cp("нет"), ""};
  log.FlagTextTable[0].rows[1] = {"", "", "", cp("да"), ""};
  auto& c = log.generalColumns;
  c.GridColKind = {0, 1, 0, 0, 0};
  c.GridColGroup = {0, 0, 0, static_cast<std::uint16_t>(other), 0};
  c.GridColColumn = {2, 3, 4, 2, 0};
}

}  // namespace korvanta::tables
