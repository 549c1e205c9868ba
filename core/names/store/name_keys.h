#pragma once
// A name's keys: what two names of a folder are compared by to tell whether they read alike
// as drawn (core/names/folder_names.h states the rule), and the text forms they are made of.
#include <unicode/normalizer2.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace korvanta::names::store {

bool isAscii(std::string_view s);
std::uint64_t hashOf(std::string_view s);
bool printableAscii(std::string_view s);

// NFKD is what the skeleton begins with: a text given in it is not decomposed again. NFD is
// the form the skeleton is made in and given in.
enum class Form { Nfc, Nfkc, Nfkd, Nfd };

// ICU's normaliser to the form, made once; null where ICU fails.
const icu::Normalizer2* normalizerOf(Form form);

// `utf8` in the normal form; the text itself where it is so already or where ICU fails.
std::string normalised(std::string_view utf8, Form form);

// The two things a name is compared by, as hashes: a collision only shows a name raw. The
// drawn key reads the name as drawn, the compatible key without the marks it stores on their
// own (keysOf says how). Names equal after NFC have one drawn key: a typed text is looked up
// by it.
struct NameKeys {
  std::uint64_t drawn = 0;
  std::uint64_t compatible = 0;
};

// A name's keys (name_keys.cpp says how they are made).
NameKeys keysOf(std::string_view name);

}  // namespace korvanta::names::store
