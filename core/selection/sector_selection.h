#pragma once
// What each of the ten display sectors shows. Sectors count from 1:
// 1..3 the upper chart columns and 4..6 the lower ones (each twelve parameter
// panels, a chart column and a sector table), 7 the multi-chart, 8..10 the
// free selections of the three chart-tab tables.
#include <string>
#include <vector>

#include "core/intake/log_tables.h"
#include "core/text/shared_text.h"

namespace korvanta::selection {

inline constexpr int kSectorCount = 10;
inline constexpr int kPanelSectorCount = 6;
inline constexpr int kMultiChartSector = 7;
inline constexpr int kFirstTableSector = 8;
inline constexpr int kSlotsPerSector = 12;

inline constexpr bool isPanelSector(int sector) { return sector >= 1 && sector <= kPanelSectorCount; }
// The chart row that shows panel sector `sector`: 0 the upper row (1..3), 1 the lower (4..6).
inline constexpr int chartRowOfSector(int sector) { return sector <= kPanelSectorCount / 2 ? 0 : 1; }

// One parameter laid into a sector, with what every view needs to show it.
struct SectorParameter {
  int listIndex = -1;      // item of the tab's list
  int group = 0;           // request group 0..3 whose table holds its values
  int column = 0;          // its column in that group's value table
  bool twoState = false;   // kind '1': shown through the group's flag texts
  bool hex = false;        // the short or full name holds "(hex)": shown as upper-case hexadecimal
  bool clockTime = false;  // a count of seconds shown as h:mm:ss
  // Windows-1251, shared with the tab list's row they are pieces of.
  text::SharedText shortName;
  text::SharedText fullName;
  friend bool operator==(const SectorParameter&, const SectorParameter&) = default;
};

// The selection a sector shows; an empty group code means an empty sector.
struct SectorSelection {
  int tab = -1;                             // selection window tab 0..5; -1: none yet
  int set = 0;                              // the set button pressed on that tab, 1..9; 0: none
  std::string groupCode;                    // "2101", "2102", "2103" or "2107"; empty: nothing chosen
  std::string caption;                      // the sector header's caption (Windows-1251)
  std::vector<bool> ticks;                  // per item of the tab's list
  std::vector<int> order;                   // list items in the user's order, at most twelve
  std::vector<SectorParameter> parameters;  // what the views show, in order
  bool empty() const { return groupCode.empty(); }
  // The request group 0..3 whose answers the sector shows; -1 for an empty sector.
  int groupIndex() const {
    for (int g = 0; g < intake::kGroupCount; ++g)
      if (groupCode == intake::kGroupCodes[static_cast<std::size_t>(g)]) return g;
    return -1;
  }
};

}  // namespace korvanta::selection
