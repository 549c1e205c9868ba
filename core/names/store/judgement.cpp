#include "core/names/store/judgement.h"

#include <unicode/utf8.h>

namespace korvanta::names {

namespace store {

// The code points of a name's reading.
std::u32string lettersOfReading(std::string_view name) {
  const std::string reading = name_rule::readingOf(name);
  std::u32string out;
  out.reserve(reading.size());
  const auto* s = reinterpret_cast<const std::uint8_t*>(reading.data());
  const auto length = static_cast<std::int32_t>(reading.size());
  for (std::int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
  }
  return out;
}

// Whether a set of twins (two or more different names) shows as itself: its names' readings
// hold as many letters each, every two differ in a letter, and wherever any two differ each
// of them holds a printable ASCII letter there (the blank among them: between letters it
// shows as the gap it is, and where it ends a name it is marked either way). The raw form
// shows printable ASCII as itself, so it would tell such names apart no better; where a
// letter outside printable ASCII makes a difference, or the readings are alike, the set
// shows raw.
bool showsAsItself(const std::vector<std::string_view>& names) {
  std::vector<std::u32string> readings;
  readings.reserve(names.size());
  for (const std::string_view n : names) {
    readings.push_back(lettersOfReading(n));
    if (readings.back().size() != readings.front().size()) return false;
  }
  for (std::size_t at = 0; at < readings.front().size(); ++at) {
    const char32_t first = readings.front()[at];
    const bool differs = std::any_of(readings.begin(), readings.end(),
                                     [at, first](const std::u32string& r) { return r[at] != first; });
    if (differs && !std::all_of(readings.begin(), readings.end(),
                                [at](const std::u32string& r) { return r[at] >= 0x20 && r[at] <= 0x7E; }))
      return false;
  }
  std::sort(readings.begin(), readings.end());
  return std::adjacent_find(readings.begin(), readings.end()) == readings.end();
}

}  // namespace store

using namespace store;

namespace name_rule {

std::vector<bool> twinsAmong(const std::vector<std::string_view>& names) {
  std::vector<std::uint64_t> drawn(names.size()), compatible(names.size());
  for (std::size_t k = 0; k < names.size(); ++k) {
    const NameKeys keys = keysOf(names[k]);
    drawn[k] = keys.drawn;
    compatible[k] = keys.compatible;
  }
  KeyIndex drawnIndex, compatibleIndex;
  drawnIndex.build(drawn);
  compatibleIndex.build(compatible);
  TwinSets sets;
  sets.build(names.size(), drawnIndex, compatibleIndex, [&names](std::uint32_t k) { return names[k]; });
  std::vector<bool> twins(names.size(), false);
  for (std::size_t k = 0; k < names.size(); ++k) twins[k] = sets.raw(k);
  return twins;
}

}  // namespace name_rule

}  // namespace korvanta::names
