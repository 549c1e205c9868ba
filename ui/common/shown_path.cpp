/*
 * Bridges the window's QStrings and core's byte paths and UTF-16 texts: the two local helpers view
 * a QString as UTF-16 and build one back, and each public call converts its input, asks core
 * (text:: or names::) and converts the answer. readBackPath reads a shown path back to bytes and,
 * where its last part matched several names, rebuilds the path from its folder, read back on its
 * own, with that last part left as typed.
 */
#include "ui/common/shown_path.h"

#include <string_view>

#include "core/names/file_names.h"
#include "core/text/hidden_letters.h"

namespace korvanta::ui {

namespace {
std::u16string_view utf16Of(const QString& s) {
  return {reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())};
}
QString qStringOf(const std::u16string& s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}
}  // namespace

std::string pathBytes(const QString& letters) { return text::pathBytesFromLetters(utf16Of(letters)); }

QString pathLetters(std::string_view bytes) { return qStringOf(text::pathLettersFromBytes(bytes)); }

QString shownPath(const QString& path) {
  const std::string shown = names::shownPathOf(pathBytes(path));
  return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

QString markedName(const QString& name) { return qStringOf(text::shownName(utf16Of(name))); }

ReadBackPath readBackPath(const QString& shown, names::FolderNames::Wait wait) {
  const std::string bytes = pathBytes(shown);
  const names::ReadBack back = names::readBack(bytes, wait);
  ReadBackPath out;
  out.path = pathLetters(back.path.native());
  if (!back.alike.empty()) {
    // The name that matched several files stays as typed; the folders before it are read
    // back as ever, so that the path names them as the title and the message do.
    const std::size_t slash = bytes.rfind('/');
    const std::size_t pathSlash = back.path.native().rfind('/');
    // Both texts need a slash, the typed one not at its start, so the folder read back is never
    // empty: "/a/x" gives the folder "/a" and keeps "/x".
    if (slash != std::string::npos && slash > 0 && pathSlash != std::string::npos) {
      const names::ReadBack folder = names::readBack(std::string_view(bytes).substr(0, slash), wait);
      // The folder's reading is used only where it was judged and matched just one name; otherwise
      // the path stays as core read it.
      if (folder.judged && folder.alike.empty())
        out.path = pathLetters(folder.path.native() + back.path.native().substr(pathSlash));
    }
  }
  for (const std::string& alike : back.alike)
    out.alike << QString::fromUtf8(alike.data(), static_cast<qsizetype>(alike.size()));
  out.judged = back.judged;
  return out;
}

}  // namespace korvanta::ui
