#pragma once
// Parameter sets: nine named sets per tab, each up to twelve three-digit
// parameter numbers, kept per profile in a section of the settings file.
//
// File format, for reader and writer: the section is named by the profile code
// (every CSV file shares "000csv"); per set the key "N" + tab digit 0..5 + slot
// digit 1..9 holds the name and "B" + the same digits the numbers written one
// after the other ("N23" / "B23" is tab 2, slot 3). A set exists when its "N"
// key does; a missing "B" reads as no numbers. A save writes "N" and "B" together,
// in one replace of the file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvanta::app {
class IniFile;
}

namespace korvanta::selection {

struct ParamSet {
  std::vector<std::string> items;  // trimmed numbers, at most twelve, none empty
  std::string name;                // trimmed

  // A set without a name counts as empty, whatever it holds.
  bool named() const { return !name.empty(); }
  // The items written one after the other ("005012031").
  std::string numberText() const;
  friend bool operator==(const ParamSet&, const ParamSet&) = default;
};

// Cuts a stored number text into items: three characters at a time, each
// trimmed, from the trimmed text, up to twelve; the rest is ignored. An item
// that trims to nothing ends the set.
ParamSet parseParamSet(std::string_view numbers, std::string_view name);

// The name a save stores: trimmed, cut to 40 characters, trimmed again.
std::string setNameForSaving(std::string_view typed);

// The settings section of a profile's sets: the trimmed profile code; empty
// (nothing read or written) without a profile.
std::string setSectionName(std::string_view profileCode);
std::string nameKey(int tab, int slot);
std::string numbersKey(int tab, int slot);

// The set a key of a set section stands for, "N" or "B" with its tab and slot digits:
// {tab, slot}; nothing for any other key.
struct SetSlot {
  int tab = 0;
  int slot = 1;
  friend bool operator==(const SetSlot&, const SetSlot&) = default;
};
std::optional<SetSlot> setSlotOfKey(std::string_view key);
// The set of `slot` as the settings file keeps it in `section`; an unnamed set when there
// is none.
ParamSet readUserSet(const app::IniFile& file, std::string_view section, SetSlot slot);

// Whether a profile keeps user sets: a CSV file does, a profile of a catalogue
// family does (vaz, dop, gaz, gaz11, gaz12, fra); an unknown code does not.
bool profileKeepsUserSets(std::string_view profileCode);

struct StoredSet {
  int tab = 0;
  int slot = 1;
  ParamSet set;
};

// Every set of the profile's section, in tab and slot order. No file, no
// section or an empty code: nothing. Keys of other digits, a "B" without its
// "N", and everything beyond the twelfth item are not read.
std::vector<StoredSet> readUserSets(const app::IniFile* file, std::string_view profileCode);

enum class SetWrite {
  Written,
  Skipped,  // a blank name, or no profile: nothing to write
  Failed,   // no settings file, or it could not be written
  Kept,     // the file is held by another program: written once it is free, at the latest at the close
};
// Writes one set into the profile's section at once, its name and numbers in one
// replace of the file; no other key or section of the file changes.
SetWrite writeUserSet(app::IniFile* file, std::string_view profileCode, int tab, int slot,
                      std::string_view numbers, std::string_view name);

}  // namespace korvanta::selection
