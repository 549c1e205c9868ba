#pragma once
// File names and paths as the window shows them (the window title, the log field, the
// message boxes): every character that shows nothing or turns the direction of the text
// after it, and every literal "‹", is shown where it stands by its mark "‹U+XXXX›"
// (core/text/hidden_letters.h), and a name that reads like another of its folder is shown
// raw (core/names/file_names.h), so that two different files never read alike.
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

#include "core/names/folder_names.h"

namespace korvanta::ui {

// A path as the window carries it, and its bytes. A QString holds no byte that is no
// UTF-8, so the window carries each such byte of a path as its byte letter, the lone half
// U+DC00 + byte (text::pathLettersFromBytes): every conversion of a path between its bytes
// and a QString goes through these two, which are exact inverses on every byte string.
// A path from the file dialogs is letters already.
std::string pathBytes(const QString& letters);
QString pathLetters(std::string_view bytes);

// The path (letters) as the window shows it: each of its parts as core shows it among the
// names of its own folder (names::shownPathOf), a name that reads like another of its
// folder in the raw form, a byte that is no UTF-8 as its byte mark "‹xFF›". It never
// waits for a folder: a folder judged beside the window and not ready yet shows a name
// holding a letter outside printable ASCII raw, and FolderNews tells when it is ready.
QString shownPath(const QString& path);

// A name or text that is no path on disk as the window shows it, marked by the one rule
// (text::shownName), with no look at the disk.
QString markedName(const QString& name);

// A shown text (letters, as the log field holds it) read back to the path it names
// (names::readBack): its marks read back, and a part that names nothing replaced by the
// one name of its folder that is the same text in Unicode's canonical sense. Where a part
// matched several names, `alike` holds each of them as a path is shown, and the path is
// the text as typed. With Wait::No it never waits for a folder judged beside the window:
// where such a folder was needed and is not ready, `judged` is false and the path is the
// text with its marks read back.
struct ReadBackPath {
  QString path;
  QStringList alike;
  bool judged = true;
};
ReadBackPath readBackPath(const QString& shown, names::FolderNames::Wait wait);

}  // namespace korvanta::ui
