#include "core/names/store/name_keys.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>

#include "core/names/drawn_alike.h"
#include "core/names/folder_judgement.h"
#include "core/names/store/skeleton_table.h"
#include "core/text/cp1251.h"

namespace korvanta::names {

namespace store {

bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::uint64_t hashOf(std::string_view s) { return std::hash<std::string_view>{}(s); }

const icu::Normalizer2* normalizerOf(Form form) {
  static const std::array<const icu::Normalizer2*, 4> normalizers = [] {
    using Instance = const icu::Normalizer2* (*)(UErrorCode&);
    // In the order of Form.
    const std::array<Instance, 4> instances = {
        &icu::Normalizer2::getNFCInstance, &icu::Normalizer2::getNFKCInstance,
        &icu::Normalizer2::getNFKDInstance, &icu::Normalizer2::getNFDInstance};
    std::array<const icu::Normalizer2*, 4> made{};
    for (std::size_t k = 0; k < instances.size(); ++k) {
      UErrorCode error = U_ZERO_ERROR;
      const icu::Normalizer2* n = instances[k](error);
      made[k] = U_SUCCESS(error) ? n : nullptr;
    }
    return made;
  }();
  return normalizers[static_cast<std::size_t>(form)];
}

// `utf8` in the normal form; the text itself where it is so already (the quick check
// answers for almost every name without a copy) or where ICU fails.
std::string normalised(std::string_view utf8, Form form) {
  const icu::Normalizer2* n = normalizerOf(form);
  if (!n || isAscii(utf8)) return std::string(utf8);
  const icu::StringPiece piece(utf8.data(), static_cast<std::int32_t>(utf8.size()));
  UErrorCode error = U_ZERO_ERROR;
  if (n->isNormalizedUTF8(piece, error) || U_FAILURE(error)) return std::string(utf8);
  std::string out;
  icu::StringByteSink<std::string> sink(&out, static_cast<std::int32_t>(utf8.size()));
  error = U_ZERO_ERROR;
  n->normalizeUTF8(0, piece, sink, nullptr, error);
  return U_SUCCESS(error) ? out : std::string(utf8);
}

bool printableAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

}  // namespace store

using namespace store;

// The reading with every combining mark (Mn, Me, Mc) it stores as a code point of its own
// taken out: a letter stored composed keeps its mark.
std::string name_rule::withoutStoredMarks(std::string_view utf8) {
  return rewrittenByLetter(utf8, [](UChar32 c, std::string_view bytes, std::string& out) {
    const std::int8_t type = c < 0 ? std::int8_t{U_UNASSIGNED} : u_charType(c);
    if (type != U_NON_SPACING_MARK && type != U_ENCLOSING_MARK && type != U_COMBINING_SPACING_MARK)
      out.append(bytes);
  });
}

namespace {

using name_rule::withoutStoredMarks;

}  // namespace

namespace store {

// A name's keys. The drawn key reads the name as the window draws it: its reading in NFC (a
// base and the marks stored after it composed, as the text engine draws them as the font's
// composed letter), with the letters and marks the fonts draw as others folded into those
// (drawn_alike.h; a base and a mark NFC leaves apart are read as the composed letter of the
// class they draw as), then the skeleton of its NFKC: a function of the NFC, so that a typed
// text finds by it the names that are its text in Unicode's canonical sense. The compatible
// key reads it without the marks it stores on their own and with no letter folded: the
// skeleton of the NFKC of that, so that a name is a twin of the name without a mark it
// stores, and names equal after NFKC, or that Unicode's table alone joins, stay twins
// whatever a row folds. Where both are made of one
// text they are one key. An ASCII name is its own NFKC, stores no mark, holds no folded
// letter, and its skeleton comes from the table.
NameKeys keysOf(std::string_view name) {
  if (isAscii(name)) {
    const std::uint64_t key = hashOf(name_rule::asciiSkeletonOf(name));
    return {key, key};
  }
  const std::string reading = name_rule::readingOf(name);
  // Folded before NFKC, which maps some of those letters on to others ("ϲ" to "ς"). The
  // skeleton of a text is that of its NFKC, and is taken from its NFKD with the least work.
  const std::string folded = name_rule::drawnAlikeFolded(normalised(reading, Form::Nfc));
  const std::string stripped = withoutStoredMarks(reading);
  const std::string drawn = normalised(folded, Form::Nfkd);
  const std::string bare = stripped == folded ? drawn : normalised(stripped, Form::Nfkd);
  const std::uint64_t drawnKey = hashOf(name_rule::skeletonOf(drawn));
  return {drawnKey, bare == drawn ? drawnKey : hashOf(name_rule::skeletonOf(bare))};
}

}  // namespace store

namespace name_rule {

std::string readingOf(std::string_view nameBytes) {
  return isUtf8(nameBytes) ? std::string(nameBytes) : text::cp1251ToUtf8(nameBytes);
}

// The skeleton is worked out letter by letter from a table (skeleton_table.h): the same
// text as ICU's call over the whole name, at a fraction of its cost.
std::string skeletonOf(std::string_view utf8) { return tableSkeletonOf(utf8); }

std::string asciiSkeletonOf(std::string_view ascii) {
  const std::array<std::string, 128>& table = asciiSkeletons();
  std::string out;
  out.reserve(ascii.size());
  for (const char c : ascii) out += table[static_cast<unsigned char>(c) & 0x7F];
  return out;
}

std::string canonicalOf(std::string_view utf8) { return normalised(utf8, Form::Nfc); }

}  // namespace name_rule

}  // namespace korvanta::names
