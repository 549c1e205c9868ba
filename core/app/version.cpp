#include "core/app/version.h"

#include <string_view>

namespace korvanta {

namespace {
std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}
}  // namespace

std::string shortVersion() {
  std::string_view v = kVersionText;
  const auto at = v.find("от");
  return std::string(trimBlanks(v.substr(0, at)));
}

std::string startCaption() {
  return std::string(trimBlanks(kAppTitle)) + ", " + shortVersion() + ". Выберите профиль.";
}

}  // namespace korvanta
