/*
 * Reads a profile's catalogue entries one index at a time and sorts them into the six tab lists of
 * the selection window by the group written after each entry's '~'. ApplyProfile runs both steps,
 * and reports NotConnected when entry 0 is blank. GroupOfTab and TabOfGroup map between tabs and
 * request groups, and GridDescriptors takes each group's column texts from its tab.
 */
#include "core/profiles/profile_application.h"

#include "core/profiles/catalog.h"
#include "core/profiles/text_util.h"
#include "core/text/cp1251.h"

namespace korvanta::profiles {

std::vector<std::string> ReadProfileDescriptors(std::string_view maker, std::string_view profileCode) {
  std::vector<std::string> out;
  // Stops at the first entry that is blank after trimming, or after index 10000.
  for (std::size_t i = 0; i <= 10000; ++i) {
    const std::string entry = CatalogLookup(maker, profileCode, i);
    const std::string_view trimmed = detail::Trim(entry);
    if (trimmed.empty()) break;
    out.emplace_back(trimmed);
  }
  return out;
}

TabDescriptors SplitIntoTabs(const std::vector<std::string>& profileDescriptors) {
  TabDescriptors tabs;
  for (const std::string& raw : profileDescriptors) {
    const std::string_view entry = detail::Trim(raw);
    if (entry.empty()) break;
    const char kind = entry[0];
    const std::size_t tilde = entry.find('~');
    const std::size_t caret = entry.find('^');
    std::string_view group;
    if (tilde != std::string_view::npos) {
      // The group runs from after the '~' to the '^', or to the end when there is no '^' or it
      // comes before the '~'.
      const std::size_t end = caret == std::string_view::npos || caret < tilde ? entry.size() : caret;
      group = detail::Trim(entry.substr(tilde + 1, end - tilde - 1));
    }
    // Characters 2 and 3 of the group pick the tab, so "2101" gives "01". A group of three or
    // fewer characters yields one or no character and goes to no tab.
    const std::string_view groupChars =
        group.size() > 2 ? detail::Trim(group.substr(2, 2)) : std::string_view{};
    TabRow row;
    if (caret != std::string_view::npos) {
      row.descriptor = std::string(detail::Trim(entry.substr(0, caret)));
      // The full name keeps at most 300 bytes after the '^'.
      row.fullName = std::string(detail::Trim(entry.substr(caret + 1, 300)));
    } else {
      row.descriptor = std::string(entry);
    }
    // A 2101 row goes to tab 0 when its first character is '0', otherwise to tab 1, and always to
    // tab 2 as well.
    if (groupChars == "01") {
      tabs[kind == '0' ? 0 : 1].push_back(row);
      tabs[2].push_back(std::move(row));
    } else if (groupChars == "02") {
      tabs[4].push_back(std::move(row));
    } else if (groupChars == "03") {
      tabs[3].push_back(std::move(row));
    } else if (groupChars == "07") {
      tabs[5].push_back(std::move(row));
    }
  }
  return tabs;
}

std::array<std::vector<std::string>, intake::kGroupCount> GridDescriptors(const TabDescriptors& tabs) {
  const auto descriptors = [&](std::size_t tab) {
    std::vector<std::string> v;
    v.reserve(tabs[tab].size());
    for (const auto& r : tabs[tab]) v.emplace_back(r.descriptor.view());
    return v;
  };
  std::array<std::vector<std::string>, intake::kGroupCount> out;
  for (int g = 0; g < intake::kGroupCount; ++g)
    out[static_cast<std::size_t>(g)] = descriptors(TabOfGroup(tabs, g));
  return out;
}

int GroupOfTab(int tab) {
  // Tab 3 maps to group index 2, tab 4 to index 1 and tab 5 to index 3.
  static constexpr int kGroupOfTab[kTabCount] = {0, 0, 0, 2, 1, 3};
  return tab >= 0 && tab < static_cast<int>(kTabCount) ? kGroupOfTab[tab] : -1;
}

std::size_t TabOfGroup(const TabDescriptors& tabs, int group) {
  static constexpr std::size_t kTabOfGroup[intake::kGroupCount] = {2, 4, 3, 5};
  // group must lie in 0 .. kGroupCount - 1, because the table is indexed without a check.
  const std::size_t tab = kTabOfGroup[group];
  return tab == 2 && tabs[2].empty() ? 0 : tab;
}

const std::array<std::string, kFixedTabCount>& FixedTabCaptions() {
  static const std::array<std::string, kFixedTabCount> captions{
      text::utf8ToCp1251("Осн. парам. ЭБУ"), text::utf8ToCp1251("Флаги ЭБУ"),
      text::utf8ToCp1251("Осн. парам. и Флаги ЭБУ"), text::utf8ToCp1251("Коды АЦП")};
  return captions;
}

AppliedProfile ApplyProfile(std::string_view maker, std::string_view profileCode) {
  AppliedProfile result;
  result.ProfileDescriptors = ReadProfileDescriptors(maker, profileCode);
  // With no entries the result stays NotConnected, with empty tabs and logLoaded false.
  if (result.ProfileDescriptors.empty()) return result;
  result.tabs = SplitIntoTabs(result.ProfileDescriptors);
  result.outcome = ApplyOutcome::Applied;
  result.logLoaded = true;
  return result;
}

// An exact, case-sensitive match against six maker keys.
bool MakerKeepsUserSets(std::string_view maker) {
  return maker == "vaz" || maker == "dop" || maker == "gaz" || maker == "gaz11" || maker == "gaz12" ||
         maker == "fra";
}

std::string ApplyOutcomeMessage(ApplyOutcome outcome) {
  if (outcome == ApplyOutcome::NotConnected) {
    return text::utf8ToCp1251("Выбранный Вами профиль не подключен к системе.");
  }
  return {};
}

}  // namespace korvanta::profiles
