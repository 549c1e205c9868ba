#include "ui/common/cp1251_text.h"

#include "core/text/cp1251.h"

namespace korvanta::ui {

QString fromCp(std::string_view cp1251) { return QString::fromStdString(text::cp1251ToUtf8(cp1251)); }

std::string toCp(const QString& text) { return text::utf8ToCp1251(text.toStdString()); }

}  // namespace korvanta::ui
