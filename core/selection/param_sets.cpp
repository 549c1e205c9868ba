/*
 * Reads and writes parameter sets in the settings file, one section per trimmed profile code.
 * parseParamSet cuts a stored number text into three-character items; readUserSet and readUserSets
 * treat a set as present when its "N" key exists and pair it with the "B" key; writeUserSet checks
 * its arguments and then writes both keys with a single writeStrings call. profileKeepsUserSets
 * decides by the CSV code or by the family of the key-table row whose code matches.
 */
#include "core/selection/param_sets.h"

#include "core/app/ini_file.h"
#include "core/profiles/profile_application.h"
#include "core/profiles/profile_codes.h"
#include "core/selection/selection_texts.h"
#include "core/text/cp1251.h"

namespace korvanta::selection {

using text::trim1251;

std::string ParamSet::numberText() const {
  std::string s;
  // Inverse of parseParamSet for items of three characters: {"005","012"} gives "005012".
  for (const std::string& item : items) s += item;
  return s;
}

ParamSet parseParamSet(std::string_view numbers, std::string_view name) {
  ParamSet set;
  set.name = std::string(trim1251(name));
  std::string_view rest = trim1251(numbers);
  // Stops after kMaxChosen items; anything after that is dropped.
  while (!rest.empty() && static_cast<int>(set.items.size()) < kMaxChosen) {
    // A last item shorter than three bytes is kept as it is, e.g. "005 12" gives "005" then "12".
    const std::string_view item = trim1251(rest.substr(0, 3));
    if (item.empty()) break;
    set.items.emplace_back(item);
    // Skips the item just taken (or the whole rest when fewer than three bytes remain), then keeps
    // at most 40 of the following bytes.
    rest = trim1251(rest.substr(std::min<std::size_t>(3, rest.size()), 40));
  }
  return set;
}

std::string setNameForSaving(std::string_view typed) {
  // The first trim keeps leading blanks from using up the 40 bytes; the second removes a blank
  // left at the cut.
  return std::string(trim1251(trim1251(typed).substr(0, kMaxSetNameLength)));
}

std::string setSectionName(std::string_view profileCode) { return std::string(trim1251(profileCode)); }

namespace {
// Tab and slot each become a single character, so only digits 0..9 fit the key format.
std::string key(char letter, int tab, int slot) {
  return std::string{letter, static_cast<char>('0' + tab), static_cast<char>('0' + slot)};
}
}  // namespace

std::string nameKey(int tab, int slot) { return key('N', tab, slot); }
std::string numbersKey(int tab, int slot) { return key('B', tab, slot); }

std::optional<SetSlot> setSlotOfKey(std::string_view key) {
  if (key.size() != 3) return std::nullopt;
  const char letter = key[0];
  const int tab = key[1] - '0', slot = key[2] - '0';
  // Lower-case letters are accepted too, and the letter is not returned, so "N23" and "B23" both
  // give {2, 3}.
  if (letter != 'N' && letter != 'n' && letter != 'B' && letter != 'b') return std::nullopt;
  if (tab < 0 || tab >= kTabCount || slot < 1 || slot > kSetCount) return std::nullopt;
  return SetSlot{tab, slot};
}

ParamSet readUserSet(const app::IniFile& file, std::string_view section, SetSlot slot) {
  const std::optional<std::string> name = file.value(section, nameKey(slot.tab, slot.slot));
  // No "N" key means no set: the default ParamSet is unnamed; a missing "B" reads as "" and so as
  // no items.
  if (!name) return {};
  return parseParamSet(file.readString(section, numbersKey(slot.tab, slot.slot), ""), *name);
}

bool profileKeepsUserSets(std::string_view profileCode) {
  const std::string_view code = trim1251(profileCode);
  if (code.empty()) return false;
  // The CSV code is checked first since it belongs to no row of the key table.
  if (code == profiles::kCsvProfileCode) return true;
  for (const profiles::ModelKeyInfo& row : profiles::ModelKeys())
    if (profiles::MakeProfileCode(row.key) == code) return profiles::MakerKeepsUserSets(row.family);
  return false;
}

std::vector<StoredSet> readUserSets(const app::IniFile* file, std::string_view profileCode) {
  std::vector<StoredSet> sets;
  const std::string section = setSectionName(profileCode);
  // Any of no file, a blank code or an absent section returns the empty list without reading.
  if (!file || section.empty() || !file->sectionExists(section)) return sets;
  for (int tab = 0; tab < kTabCount; ++tab) {
    for (int slot = 1; slot <= kSetCount; ++slot) {
      const std::optional<std::string> name = file->value(section, nameKey(tab, slot));
      if (!name) continue;
      const std::string numbers = file->readString(section, numbersKey(tab, slot), "");
      sets.push_back({tab, slot, parseParamSet(numbers, *name)});
    }
  }
  return sets;
}

SetWrite writeUserSet(app::IniFile* file, std::string_view profileCode, int tab, int slot,
                      std::string_view numbers, std::string_view name) {
  const std::string_view n = trim1251(name);
  const std::string section = setSectionName(profileCode);
  // These checks come before the file check, so a blank name without a file reports Skipped, not
  // Failed.
  if (n.empty() || section.empty() || tab < 0 || tab >= kTabCount || slot < 1 || slot > kSetCount)
    return SetWrite::Skipped;
  if (!file) return SetWrite::Failed;
  // Name and numbers in one replace of the file: a kill never pairs a new name with old numbers.
  const std::vector<std::pair<std::string, std::string>> keys{
      {nameKey(tab, slot), std::string(n)}, {numbersKey(tab, slot), std::string(trim1251(numbers))}};
  if (file->writeStrings(section, keys)) return SetWrite::Written;
  // Only a Busy refusal is Kept; every other refusal counts as Failed.
  return file->lastRefusal() == app::IniWriteRefusal::Busy ? SetWrite::Kept : SetWrite::Failed;
}

}  // namespace korvanta::selection
