#pragma once
// A letter as UTF-8, and a text in its compatibility composed form (NFKC) or its canonical
// decomposition (NFD), as ICU gives them: what the checks of the name rule compare its tables with.
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <string>

inline std::string utf8Of(char32_t cp) {
  std::string out;
  icu::UnicodeString(static_cast<UChar32>(cp)).toUTF8String(out);
  return out;
}

inline std::string nfkcOf(const std::string& s) {
  UErrorCode error = U_ZERO_ERROR;
  std::string out;
  icu::Normalizer2::getNFKCInstance(error)
      ->normalize(icu::UnicodeString::fromUTF8(s), error)
      .toUTF8String(out);
  return out;
}

inline std::string nfdOf(const std::string& s) {
  UErrorCode error = U_ZERO_ERROR;
  std::string out;
  icu::Normalizer2::getNFDInstance(error)
      ->normalize(icu::UnicodeString::fromUTF8(s), error)
      .toUTF8String(out);
  return out;
}
