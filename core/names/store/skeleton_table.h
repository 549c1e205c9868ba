#pragma once
// The confusable skeleton (UTS #39) of a UTF-8 text, two ways that give one answer: ICU's
// spoof checker over the whole text, and the same worked out letter by letter from a table
// of each letter's skeleton that ICU fills as the letters are met. The names of a folder are
// keyed by the second: their letters are few and recur, and ICU's whole-text call costs the
// most of a name's keys.
#include <array>
#include <string>
#include <string_view>

namespace korvanta::names::store {

// ICU's skeleton of `utf8`; the text itself where ICU fails.
std::string icuSkeletonOf(std::string_view utf8);

// The same text as icuSkeletonOf gives, made as UTS #39 defines the skeleton: NFD of the
// text, each code point replaced by its skeleton, NFD of the whole once more. A letter's
// skeleton is ICU's answer for that letter alone, kept in a table of the BMP (ASCII from
// asciiSkeletons) once asked; a letter past the BMP is asked of ICU each time. Invalid
// UTF-8, or ICU failing, gives icuSkeletonOf's answer. Safe from any thread at once.
std::string tableSkeletonOf(std::string_view utf8);

// The skeleton of each ASCII letter, from ICU, once, and never destroyed: a thread the
// program's end does not wait for may still read it.
const std::array<std::string, 128>& asciiSkeletons();

}  // namespace korvanta::names::store
