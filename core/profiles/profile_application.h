#pragma once
// Applying a profile: read its catalogue entries in order and split them into the
// six tab lists of the selection window.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/intake/log_tables.h"

namespace korvanta::profiles {

// One row of a tab list: the entry up to (without) its "^" and full name, trimmed,
// and the full name, trimmed. The row index is the item index of the tab's check list.
struct TabRow {
  std::string descriptor;
  std::string fullName;
  friend bool operator==(const TabRow&, const TabRow&) = default;
};

// Tabs: 0 main unit values (2101, kind 0), 1 flags (2101, other kinds), 2 both
// (all of 2101 in catalogue order), 3 ADC codes (2103), 4 group 2102, 5 group 2107.
inline constexpr std::size_t kTabCount = 6;
using TabDescriptors = std::array<std::vector<TabRow>, kTabCount>;

// A lookup of entry i of the current profile; "" ends the list.
// Reads at most 10001 entries, as a list never holds more.
std::vector<std::string> ReadProfileDescriptors(std::string_view maker, std::string_view profileCode);

// Splits entries (in catalogue order) into the six tab lists. An entry that is empty
// after trimming ends the split; an entry of another group goes to no tab.
TabDescriptors SplitIntoTabs(const std::vector<std::string>& profileDescriptors);

enum class ApplyOutcome {
  Applied,       // the lists are built
  NotConnected,  // no catalogue entries: "Выбранный Вами профиль не подключен к системе."
};

struct AppliedProfile {
  ApplyOutcome outcome = ApplyOutcome::NotConnected;
  std::vector<std::string> ProfileDescriptors;  // entries in catalogue order, trimmed
  TabDescriptors tabs;                          // empty when NotConnected
  bool logLoaded = false;                       // the tab lists are built
};

AppliedProfile ApplyProfile(std::string_view maker, std::string_view profileCode);

// The catalogue texts the general table's columns are made from, one list per group:
// group 2101 from tab 2 (tab 0 when tab 2 is empty), 2102 from tab 4, 2103 from tab 3,
// 2107 from tab 5.
std::array<std::vector<std::string>, intake::kGroupCount> GridDescriptors(const TabDescriptors& tabs);

// Whether the parameter sets of a maker family are kept in the settings file.
bool MakerKeepsUserSets(std::string_view maker);

// Message of an outcome (Windows-1251); "" for Applied.
std::string ApplyOutcomeMessage(ApplyOutcome outcome);

}  // namespace korvanta::profiles
