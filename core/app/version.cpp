/*
 * Builds the caption texts from the title and version text, cutting the version before "от" and
 * trimming blanks.
 */
#include "core/app/version.h"

#include <string_view>

#include "core/text/cp1251.h"

namespace korvanta {

std::string shortVersion() {
  std::string_view v = kVersionText;
  // Without "от", find gives npos and substr keeps the whole version text.
  const auto at = v.find("от");
  return std::string(text::trim1251(v.substr(0, at)));
}

std::string startCaption() {
  return std::string(text::trim1251(kAppTitle)) + ", " + shortVersion() + ". Выберите профиль.";
}

}  // namespace korvanta
