#pragma once
// File names and paths as the window shows them (the window title, the log field, the
// message boxes): every character that shows nothing or turns the direction of the text
// after it, and every literal "‹", is shown where it stands by its mark "‹U+XXXX›"
// (core/text/hidden_letters.h), so that two different files never read alike.
#include <QString>

#include <string>

namespace korvanta::ui {

QString shownPath(const QString& path);

// The path a shown path stands for: every mark read back as its letter
// (text::nameFromShown), so that a path shown, then edited, names the file it shows.
QString pathFromShown(const QString& shown);

// The shown path in Windows-1251, for a message built in core: a letter that Windows-1251
// cannot hold is marked as well, where toCp would make it "?".
std::string shownPathCp(const QString& path);

}  // namespace korvanta::ui
