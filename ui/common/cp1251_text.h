#pragma once
// The one road between core's Windows-1251 texts and Qt's strings.
#include <QString>

#include <string>
#include <string_view>

namespace korvanta::ui {

QString fromCp(std::string_view cp1251);
std::string toCp(const QString& text);

}  // namespace korvanta::ui
