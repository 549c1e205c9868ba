#pragma once
// The selection window without its widgets: six tabs, the sector the window
// fills, the loaded profile, and the profile's parameter sets in the settings
// file.
//
// For the sector code: a sector remembers what a tab gave it (tab, pressed set,
// ticks, order); prepareWindow() lays that back into the tab before the window
// is shown, and choice(t) is what an OK hands back. A chart group's set, save and
// discard buttons act here too (pressSetFor, saveSet, cancelChanges): the window's
// pages only show the model, so what those buttons do never depends on them.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/ini_file.h"
#include "core/profiles/profile_application.h"
#include "core/selection/tab_selection.h"

namespace korvanta::selection {

struct SaveResult {
  bool stored = false;  // the set is in the tables and on its button
  SetWrite write = SetWrite::Skipped;
  // Windows-1251 error text for the user when the set could not be written; "" otherwise.
  std::string message;
  // Why the settings file did not take the set, and the file or folder concerned: the
  // message is followed by the cause. None when it was written, or there is no file.
  app::IniWriteRefusal refusal = app::IniWriteRefusal::None;
  std::filesystem::path refusalPlace;
};

// What "Выбрать" of a tab hands the sector the window fills.
struct TabChoice {
  int sector = 0;  // the target sector, 1..10 (0: none)
  int tab = 0;
  int set = 0;  // the set pressed on the tab, 1..9; 0: none
  std::vector<bool> ticks;
  std::vector<int> order;
};

// Who asks before a set is saved while a CSV file is loaded: the window asks its own
// question; a chart group has asked it before it hands the save on.
enum class CsvSaveQuestion { AskHere, AskedByChartGroup };

class SelectionModel {
 public:
  // `file` is the settings file (not owned; null: sets live only for the run).
  explicit SelectionModel(app::IniFile* file = nullptr);

  TabSelection& tab(int t);
  const TabSelection& tab(int t) const;

  // The display sector 1..10 the window fills; 0 for none.
  int targetSector() const { return targetSector_; }
  void setTargetSector(int sector) { targetSector_ = sector; }

  const std::string& profileCode() const { return profileCode_; }
  bool csvProfile() const;

  // Applies a profile's tab lists: every set and button emptied, released and
  // unmarked, no target sector, the lists in place, then the profile's sets read
  // from the settings file (when its family keeps sets) and restored into the
  // working copies of tabs 0..5 (of tabs 0..2 for a CSV file, which has no others).
  void applyProfile(const profiles::TabDescriptors& tabs, std::string_view profileCode);

  // Prepares the window for a sector: every set button of every tab released, then
  // the sector's ticks, order and set laid into `tabIndex` (TabSelection::restoreChoice).
  void prepareForSector(int sector, int tabIndex, int set, const std::vector<bool>& ticks,
                        const std::vector<int>& order);
  // The same as the window opens for a sector: a tab outside 0..5 stands for tab 0
  // with no set pressed. Returns the tab prepared, the one the window shows.
  int prepareWindow(int sector, int tabIndex, int set, const std::vector<bool>& ticks,
                    const std::vector<int>& order);

  // What "Выбрать" of tab t hands back: the target sector, the tab's pressed set, its
  // ticks and its order.
  TabChoice choice(int t) const;
  // A chart group's set button `set` of tab t for `sector`: the window prepared for the
  // sector keeping the tab's own ticks and order, then the set pressed and loaded
  // (TabSelection::pressSet). Returns what the tab then hands the sector; nothing for a
  // tab outside 0..5.
  std::optional<TabChoice> pressSetFor(int sector, int t, int set);
  // "Отменить изменения" of tab t (its own button or a chart group's): the nine sets as
  // saved, no set pressed, no change mark; ticks and order stay.
  void cancelChanges(int t);
  // A sector's choice edited on its chart group, laid into `tabIndex` as there: the
  // window is prepared for the sector as above (so a set another sector left down is
  // released first and never takes this edit), then the edit is written into set
  // `set` (1..9; 0: none), whose change mark follows.
  void mirrorChoice(int sector, int tabIndex, int set, const std::vector<bool>& ticks,
                    const std::vector<int>& order);

  // The set that `key` of the settings file's `section` belongs to, read again from the
  // file into its tab (TabSelection::takeStoredSet) when the section is the loaded
  // profile's: another running copy's set stays there in place of this copy's. Returns
  // the tab, or -1 when the key is no set of the loaded profile.
  int takeStoredSet(std::string_view section, std::string_view key);

  // The set pressed on a tab, 1..9, or 0 when none is down.
  int activeSet(int t) const;

  // The question to ask before a save: the CSV warning while a CSV file is loaded
  // and the save does not come from a chart group; "" to save without asking.
  std::string saveQuestion(CsvSaveQuestion asker) const;
  // Saves a set of tab t into slot 1..9 and writes it to the profile's section.
  SaveResult saveSet(int t, int slot, std::string_view name, const std::vector<int>& items);

 private:
  app::IniFile* file_;
  std::array<TabSelection, kTabCount> tabs_;
  int targetSector_ = 0;
  std::string profileCode_;
};

}  // namespace korvanta::selection
