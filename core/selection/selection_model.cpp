/*
 * Keeps the six tabs' selection state behind the selection window and routes both the window's
 * actions and the chart groups' actions into it. Each sector action sets the target sector and
 * releases the set buttons of every tab through prepareForSector, then lays a sector's ticks,
 * order and pressed set into one tab; choice reads the result back. takeStoredSet and saveSet read
 * and write sets under the profile code that applyProfile last stored, using the settings file
 * pointer, which may be null.
 */
#include "core/selection/selection_model.h"

#include "core/profiles/profile_codes.h"
#include "core/text/cp1251.h"

namespace korvanta::selection {

SelectionModel::SelectionModel(app::IniFile* file)
    : file_(file), tabs_{TabSelection(0), TabSelection(1), TabSelection(2),
                         TabSelection(3), TabSelection(4), TabSelection(5)} {}

// at() throws std::out_of_range for a tab outside 0..5, so choice throws too, while the other
// members ignore such a tab.
TabSelection& SelectionModel::tab(int t) { return tabs_.at(static_cast<std::size_t>(t)); }
const TabSelection& SelectionModel::tab(int t) const { return tabs_.at(static_cast<std::size_t>(t)); }

bool SelectionModel::csvProfile() const { return text::trim1251(profileCode_) == profiles::kCsvProfileCode; }

void SelectionModel::applyProfile(const profiles::TabDescriptors& lists, std::string_view profileCode) {
  // The code is stored trimmed, so csvProfile and the section lookups compare it without
  // surrounding blanks.
  profileCode_ = std::string(text::trim1251(profileCode));
  targetSector_ = 0;
  for (int t = 0; t < kTabCount; ++t) {
    TabSelection& tab = tabs_[t];
    // Buttons are released and unmarked here because clearSets resets only the sets, captions,
    // hints and enabled state.
    tab.clearSets();
    tab.releaseButtons();
    tab.clearMarks();
    tab.setRows(lists[t]);
  }
  // Stored sets go only into the saved copies; the restore loop below copies them into the working
  // ones and rebuilds the buttons.
  if (profileKeepsUserSets(profileCode_))
    for (StoredSet& s : readUserSets(file_, profileCode_))
      tabs_[s.tab].storeSavedSet(s.slot, std::move(s.set));
  // For a CSV profile, tabs 3..5 keep the empty working sets that clearSets left, even when the
  // file held sets for them.
  const int restored = csvProfile() ? 3 : kTabCount;
  for (int t = 0; t < restored; ++t) tabs_[t].restoreSets();
}

void SelectionModel::prepareForSector(int sector, int tabIndex, int set, const std::vector<bool>& ticks,
                                      const std::vector<int>& order) {
  targetSector_ = sector;
  for (TabSelection& tab : tabs_) tab.releaseButtons();
  // restoreChoice presses `set` without releasing anything, so the loop above is what keeps a set
  // left down by an earlier sector from staying down beside this one.
  if (tabIndex >= 0 && tabIndex < kTabCount) tabs_[tabIndex].restoreChoice(ticks, order, set);
}

int SelectionModel::prepareWindow(int sector, int tabIndex, int set, const std::vector<bool>& ticks,
                                  const std::vector<int>& order) {
  const bool validTab = tabIndex >= 0 && tabIndex < kTabCount;
  const int t = validTab ? tabIndex : 0;
  prepareForSector(sector, t, validTab ? set : 0, ticks, order);
  return t;
}

TabChoice SelectionModel::choice(int t) const {
  const TabSelection& s = tab(t);
  return {targetSector_, t, activeSet(t), s.ticks(), s.order()};
}

std::optional<TabChoice> SelectionModel::pressSetFor(int sector, int t, int set) {
  if (t < 0 || t >= kTabCount) return std::nullopt;
  // Copies: restoring the tab's own choice reads them while it writes the tab.
  const std::vector<bool> ticks = tabs_[t].ticks();
  const std::vector<int> order = tabs_[t].order();
  // Set 0 leaves no button down, so pressSet is the only press; an invalid `set` returns the tab's
  // own ticks and order with set 0.
  prepareForSector(sector, t, 0, ticks, order);
  tabs_[t].pressSet(set);
  return choice(t);
}

void SelectionModel::cancelChanges(int t) {
  if (t >= 0 && t < kTabCount) tabs_[t].cancelChanges();
}

void SelectionModel::mirrorChoice(int sector, int tabIndex, int set, const std::vector<bool>& ticks,
                                  const std::vector<int>& order) {
  if (tabIndex < 0 || tabIndex >= kTabCount) return;
  prepareForSector(sector, tabIndex, set, ticks, order);
  // With set 0 nothing is down and trackChanges does nothing, so the edit lives only in the ticks
  // and order.
  tabs_[tabIndex].trackChanges();
}

int SelectionModel::takeStoredSet(std::string_view section, std::string_view key) {
  const std::optional<SetSlot> slot = setSlotOfKey(key);
  if (!file_ || !slot || !profileKeepsUserSets(profileCode_) || section != setSectionName(profileCode_))
    return -1;
  tabs_[slot->tab].takeStoredSet(slot->slot, readUserSet(*file_, section, *slot));
  return slot->tab;
}

int SelectionModel::activeSet(int t) const { return t >= 0 && t < kTabCount ? tabs_[t].downSet() : 0; }

std::string SelectionModel::saveQuestion(CsvSaveQuestion asker) const {
  return csvProfile() && asker == CsvSaveQuestion::AskHere ? csvSaveQuestion() : std::string{};
}

SaveResult SelectionModel::saveSet(int t, int slot, std::string_view name, const std::vector<int>& items) {
  SaveResult r;
  // An invalid tab or slot returns stored false and write Skipped, with nothing changed.
  if (t < 0 || t >= kTabCount || slot < 1 || slot > kSetCount) return r;
  const ParamSet set = tabs_[t].saveSet(slot, name, items);
  r.stored = true;
  // The tab already holds the set here, so a failed write still leaves it stored for the run.
  r.write = writeUserSet(file_, profileCode_, t, slot, set.numberText(), set.name);
  if (r.write == SetWrite::Failed) r.message = setNotWrittenMessage();
  if (r.write == SetWrite::Kept) r.message = setNotWrittenYetMessage();
  // For any other outcome, or without a file, refusal stays None and refusalPlace stays empty.
  if (file_ && (r.write == SetWrite::Failed || r.write == SetWrite::Kept)) {
    r.refusal = file_->lastRefusal();
    r.refusalPlace = file_->lastRefusalPlace();
  }
  return r;
}

}  // namespace korvanta::selection
