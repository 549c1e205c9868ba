#pragma once
// Applying a profile: read its catalogue entries in order and split them into the
// six tab lists of the selection window.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/intake/log_tables.h"
#include "core/text/shared_text.h"

namespace korvanta::profiles {

// One row of a tab list: the entry up to (without) its "^" and full name, trimmed,
// and the full name, trimmed. The row index is the item index of the tab's check list.
// Both are shared, not copied, by every list and view that holds the row: a CSV file's
// name may run to megabytes, and its full name is a piece of its entry.
struct TabRow {
  text::SharedText descriptor;
  text::SharedText fullName;
  friend bool operator==(const TabRow&, const TabRow&) = default;
};

// Tabs: 0 main unit values (2101, kind 0), 1 flags (2101, other kinds), 2 both
// (all of 2101 in catalogue order), 3 ADC codes (2103), 4 group 2102, 5 group 2107.
inline constexpr std::size_t kTabCount = 6;
using TabDescriptors = std::array<std::vector<TabRow>, kTabCount>;

// The request group (its index in intake::kGroupCodes) whose values a tab lists: tabs
// 0-2 group 2101, 3 2103, 4 2102, 5 2107; -1 for any other tab.
int GroupOfTab(int tab);
// The tab whose list names a group's columns (`group` an index in intake::kGroupCodes):
// 2101 tab 2, or tab 0 when tab 2 is empty; 2102 tab 4; 2103 tab 3; 2107 tab 5.
std::size_t TabOfGroup(const TabDescriptors& tabs, int group);
// The captions of tabs 0 to 3 (Windows-1251), alike for every log and CSV file.
inline constexpr std::size_t kFixedTabCount = 4;
const std::array<std::string, kFixedTabCount>& FixedTabCaptions();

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
// the list of the group's tab (TabOfGroup).
std::array<std::vector<std::string>, intake::kGroupCount> GridDescriptors(const TabDescriptors& tabs);

// Whether the parameter sets of a maker family are kept in the settings file.
bool MakerKeepsUserSets(std::string_view maker);

// Message of an outcome (Windows-1251); "" for Applied.
std::string ApplyOutcomeMessage(ApplyOutcome outcome);

}  // namespace korvanta::profiles
