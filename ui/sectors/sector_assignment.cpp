/*
 * Holds the selection shown by each sector and the highlight flags of the panel sectors. apply
 * rebuilds one sector's selection from a tab's ticks and order, turning each chosen row into a
 * SectorParameter through describeItem, and clear empties it; both emit sectorChanged so the views
 * read sector(s) again. toggleHighlight flips one panel slot and emits highlightChanged. Sector
 * numbers are 1-based; out-of-range ones are ignored, except in sector(), where at() throws
 * std::out_of_range.
 */
#include "ui/sectors/sector_assignment.h"

#include <string_view>

#include "core/intake/log_tables.h"
#include "core/profiles/profile_codes.h"
#include "core/text/cp1251.h"
#include "core/text/numbers.h"
#include "ui/session/log_session.h"

namespace korvanta::ui {

namespace {

// The request group of each selection tab: 2101 for tabs 0-2, 2103, 2102, 2107.
constexpr int kTabGroup[6] = {0, 0, 0, 2, 1, 3};

// One tab item as the views show it: kind, short name, column and group of its entry
// ("kNNNshort name$column~group").
selection::SectorParameter describeItem(const profiles::TabRow& row, int tab, int listIndex, bool gaz10) {
  selection::SectorParameter p;
  p.listIndex = listIndex;
  p.group = kTabGroup[tab];
  p.fullName = row.fullName;
  const std::string_view d = row.descriptor;
  p.twoState = !d.empty() && d[0] != '0';
  const auto dollar = d.find('$');
  const auto tilde = d.find('~');
  if (dollar != std::string_view::npos) {
    // The short name is the text from index 4 up to the '$'. For example, with d = "0012Rpm$5~…",
    // dollar = 7 gives shortName = d.substr(4, 3) = "Rpm", twoState is false, and the column is
    // parsed from "5".
    p.shortName = std::string(d.substr(d.size() >= 4 ? 4 : d.size(), dollar >= 4 ? dollar - 4 : 0));
    // Column and group are read only when a '~' follows the '$'; otherwise the group keeps the
    // tab's default from kTabGroup.
    if (tilde != std::string_view::npos && tilde > dollar) {
      if (const auto c = text::parseInt(d.substr(dollar + 1, tilde - dollar - 1))) p.column = static_cast<int>(*c);
      const std::string_view code = text::trim1251(d.substr(tilde + 1));
      // The trimmed code is compared against every group code; a code that matches none leaves the
      // tab's default group.
      for (int g = 0; g < intake::kGroupCount; ++g)
        if (code == intake::kGroupCodes[g]) p.group = g;
    }
  }
  p.hex = p.shortName.find("(hex)") != std::string::npos;
  // Set only for the Gaz10 decoder, group 1 and a short name that contains this marker.
  p.clockTime = gaz10 && p.group == 1 && p.shortName.find("(\xF7:\xEC:\xF1)") != std::string::npos;
  return p;
}

}  // namespace

SectorAssignment::SectorAssignment(LogSession& session, QObject* parent)
    : QObject(parent), session_(session) {}

const selection::SectorSelection& SectorAssignment::sector(int s) const { return sectors_.at(s - 1); }

void SectorAssignment::apply(int s, int tab, int set, const std::vector<bool>& ticks,
                             const std::vector<int>& order) {
  if (s < 1 || s > selection::kSectorCount) return;
  auto& sel = sectors_[s - 1];
  // Reset first, so the parameters, group code and caption of the previous choice do not linger.
  sel = {};
  sel.tab = tab;
  sel.set = set;
  sel.ticks = ticks;
  sel.order = order;
  if (tab >= 0 && tab < static_cast<int>(profiles::kTabCount)) {
    const auto& rows = session_.tabs()[tab];
    const bool gaz10 = profiles::DecoderForProfileCode(session_.profileCode()) == profiles::DecoderId::Gaz10;
    // order sets the display order. With 6 rows, order {5, 2, 9} and only rows 2 and 9 ticked, row
    // 5 is skipped as unticked, row 9 as out of range, and one parameter (row 2) results.
    for (int i : order) {
      if (i < 0 || i >= static_cast<int>(rows.size())) continue;
      if (i >= static_cast<int>(ticks.size()) || !ticks[i]) continue;
      if (sel.parameters.size() >= selection::kSlotsPerSector) break;
      sel.parameters.push_back(describeItem(rows[i], tab, i, gaz10));
    }
    // With an empty tab, the group code and caption stay empty even though tab and set are
    // recorded.
    if (!rows.empty()) {
      sel.groupCode = std::string(intake::kGroupCodes[kTabGroup[tab]]);
      sel.caption = session_.tabCaptions()[tab];
    }
  }
  emit sectorChanged(s);
}

void SectorAssignment::clear(int s) {
  if (s < 1 || s > selection::kSectorCount) return;
  sectors_[s - 1] = {};
  emit sectorChanged(s);
}

bool SectorAssignment::highlighted(int s, int slot) const {
  // A non-panel sector or a slot outside 0..kSlotsPerSector-1 reads as not highlighted.
  if (!selection::isPanelSector(s) || slot < 0 || slot >= selection::kSlotsPerSector) return false;
  return highlights_[s - 1][slot];
}

void SectorAssignment::toggleHighlight(int s, int slot) {
  if (!selection::isPanelSector(s) || slot < 0 || slot >= selection::kSlotsPerSector) return;
  highlights_[s - 1][slot] = !highlights_[s - 1][slot];
  emit highlightChanged(s, slot);
}

}  // namespace korvanta::ui
