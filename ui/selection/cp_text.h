#pragma once
// Windows-1251 texts of core at the edge of the selection widgets.
#include <QString>

#include <string>
#include <string_view>

#include "core/text/cp1251.h"

namespace korvanta::ui::selection_text {

inline QString fromCp(std::string_view s) { return QString::fromStdString(text::cp1251ToUtf8(s)); }
inline std::string toCp(const QString& s) { return text::utf8ToCp1251(s.toStdString()); }

}  // namespace korvanta::ui::selection_text
