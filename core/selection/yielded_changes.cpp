/*
 * Turns the yields of a settings write into one deduplicated list of readable names and hands it
 * to app::keptChangesYieldedMessage. Each yield is named by the first rule that fits: the
 * settings' own description of its key, else a parameter-set phrase when the key belongs to a set
 * slot, else the raw key and section. Because the name and the numbers of one set produce the same
 * phrase, a set appears once however many of its keys yielded.
 */
#include "core/selection/yielded_changes.h"

#include <algorithm>

#include "core/app/settings.h"
#include "core/selection/param_sets.h"
#include "core/selection/selection_texts.h"
#include "core/text/cp1251.h"

namespace korvanta::selection {

namespace {

// "набор параметров «name» (вкладка «caption», набор k)", the tab by the caption it shows;
// the name is left out when the set has none.
std::string setName(const std::string& nameCp1251, SetSlot slot, const ShownTabCaptions& tabCaptions) {
  std::string d = "набор параметров ";
  if (!nameCp1251.empty()) d += "«" + text::cp1251ToUtf8(nameCp1251) + "» ";
  std::string tab;
  // A tab index outside the tab range, or a shown caption that is empty, falls back to the tab's
  // design caption.
  if (slot.tab >= 0 && slot.tab < kTabCount) tab = tabCaptions[static_cast<std::size_t>(slot.tab)];
  if (tab.empty()) tab = tabDesignCaption(slot.tab);
  d += "(вкладка «" + text::cp1251ToUtf8(tab) + "», набор " + std::to_string(slot.slot) + ")";
  return d;
}

}  // namespace

std::vector<std::string> yieldedThings(const std::vector<app::IniFile::Yield>& yields,
                                       const app::IniFile& file, const ShownTabCaptions& tabCaptions) {
  std::vector<std::string> things;
  const auto add = [&things](std::string thing) {
    // Keeps the first occurrence, so the list follows the order of `yields`.
    if (std::find(things.begin(), things.end(), thing) == things.end()) things.push_back(std::move(thing));
  };
  for (const app::IniFile::Yield& y : yields) {
    if (std::string d = app::settingsKeyDescription(y.section, y.key); !d.empty()) {
      add(std::move(d));
      continue;
    }
    const std::optional<SetSlot> slot = setSlotOfKey(y.key);
    if (!slot) {
      add("«" + text::cp1251ToUtf8(y.key) + "» [" + text::cp1251ToUtf8(y.section) + "]");
      continue;
    }
    // The name this copy gave the set, when the name was among what yielded.
    std::string name;
    const std::string nameKeyOfSlot = nameKey(slot->tab, slot->slot);
    // Finds the yield of this slot's name key (same section, same slot, key starting with N or n),
    // if the name yielded too.
    const auto asked = std::find_if(yields.begin(), yields.end(), [&](const app::IniFile::Yield& other) {
      return other.section == y.section && setSlotOfKey(other.key) == slot &&
             (other.key[0] == 'N' || other.key[0] == 'n');
    });
    // An asked value that is absent gives an empty name, which setName leaves out.
    if (asked != yields.end())
      name = asked->asked.value_or("");
    else
      name = file.readString(y.section, nameKeyOfSlot, "");
    add(setName(name, *slot, tabCaptions));
  }
  return things;
}

std::string yieldedChangesMessage(const std::vector<app::IniFile::Yield>& yields, const app::IniFile& file,
                                  const ShownTabCaptions& tabCaptions, bool windowGoing) {
  return app::keptChangesYieldedMessage(yieldedThings(yields, file, tabCaptions), windowGoing);
}

}  // namespace korvanta::selection
