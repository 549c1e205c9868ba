#pragma once
// What a running copy tells its user when changes it kept while the settings file was
// held yielded to values another running copy wrote first (app::IniFile::Yield): one
// message naming each thing once, a setting by its caption on the settings tab, the file
// dialogs' size as such, and a parameter set by the name this copy gave it, its tab and
// its slot.
#include <array>
#include <string>
#include <vector>

#include "core/app/ini_file.h"
#include "core/selection/selection_texts.h"

namespace korvanta::selection {

// The captions the selection window's tabs show (Windows-1251), which name the tab of a
// parameter set; an empty one stands for the tab's design caption.
using ShownTabCaptions = std::array<std::string, kTabCount>;

// The names of what yielded (UTF-8), each once, in the order of `yields`. A set whose name
// yielded is named by the name this copy asked; one whose numbers alone yielded, by the
// name `file` keeps for it.
std::vector<std::string> yieldedThings(const std::vector<app::IniFile::Yield>& yields,
                                       const app::IniFile& file, const ShownTabCaptions& tabCaptions);
// The message (UTF-8): app::keptChangesYieldedMessage over yieldedThings().
std::string yieldedChangesMessage(const std::vector<app::IniFile::Yield>& yields, const app::IniFile& file,
                                  const ShownTabCaptions& tabCaptions, bool windowGoing);

}  // namespace korvanta::selection
