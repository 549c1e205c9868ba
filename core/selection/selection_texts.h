#pragma once
// The fixed texts of the selection window, the set-saving dialog and the sector
// chooser, as Windows-1251 bytes, and the small rules that build texts from them.
#include <string>
#include <string_view>

#include "core/selection/sector_selection.h"

namespace korvanta::selection {

inline constexpr int kTabCount = 6;
inline constexpr int kSetCount = 9;    // set buttons per tab, slots 1..9
inline constexpr int kMaxChosen = 12;  // ticked parameters a sector can show
inline constexpr std::size_t kMaxSetNameLength = 40;

// Per tab 0..5: the word in its control names ("Ebu", "Flag", "EbuFlag", "ACP",
// "Zaj", "Det"), its design caption, the request group it shows ("2101", ...)
// and that group's index in the per-group tables (profiles::GroupOfTab).
std::string_view tabWord(int tab);
const std::string& tabDesignCaption(int tab);
std::string_view tabGroupCode(int tab);
int tabGroupIndex(int tab);

// The warning of a thirteenth tick.
const std::string& tooManyChosenMessage();
// "Выбрано: " n " парам. из 12".
std::string chosenCountText(int count);
// "Набор параметров " k: the caption of slot k while it holds no set.
std::string defaultSetCaption(int slot);
// The question asked before a set of a CSV file is saved.
const std::string& csvSaveQuestion();
// The warning of the set-saving dialog when the name is blank.
const std::string& emptySetNameMessage();
// The error shown when a saved set could not be written to the settings file.
const std::string& setNotWrittenMessage();
// The error shown when a saved set waits for the settings file another program holds: it
// is kept and written once the file is free, at the latest when the program closes, unless
// another running copy writes its set there first, which is then told.
const std::string& setNotWrittenYetMessage();

// Sector s 1..10 by name ("Верхний ряд, колонка 1" .. "Мульти - график, таблица");
// empty for any other number.
const std::string& sectorName(int sector);
// The text of the window's sector panel: 17 blanks and the sector name.
std::string sectorPanelText(int sector);
// "Выбор набора отображаемых параметров: " and the trimmed sector panel text.
std::string selectionWindowCaption(std::string_view sectorPanel);
// The information shown by a click on the sector picture.
std::string sectorPictureInfo(std::string_view sectorPanel);

}  // namespace korvanta::selection
