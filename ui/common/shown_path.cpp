#include "ui/common/shown_path.h"

#include <string_view>

#include "core/text/hidden_letters.h"

namespace korvanta::ui {

namespace {
std::u16string_view utf16Of(const QString& s) {
  return {reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())};
}
}  // namespace

QString shownPath(const QString& path) {
  const std::u16string shown = text::shownName(utf16Of(path));
  return QString::fromUtf16(shown.data(), static_cast<qsizetype>(shown.size()));
}

QString pathFromShown(const QString& shown) {
  const std::u16string path = text::nameFromShown(utf16Of(shown));
  return QString::fromUtf16(path.data(), static_cast<qsizetype>(path.size()));
}

std::string shownPathCp(const QString& path) { return text::shownNameCp1251(utf16Of(path)); }

}  // namespace korvanta::ui
