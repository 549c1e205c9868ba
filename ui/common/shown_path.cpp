#include "ui/common/shown_path.h"

#include <string_view>

#include "core/text/hidden_letters.h"
#include "ui/common/fitted_text.h"
#include "ui/common/text_room.h"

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

QString fittedKeepingFileName(const QString& text, const QFont& font, int room) {
  const QString fitted = fittedText(font, text, room);
  if (fitted == text) return text;
  const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return fitted;
  const QString end = text.mid(slash);
  const QString mark = ellipsis();
  if (longerThanRoomShows(end, font, room)) return fitted;
  const int endWidth = drawnWidth(font, end);
  if (endWidth + drawnWidth(font, mark) > room) return fitted;
  const QString folder = text.left(slash);
  QString head = fittedText(font, folder, room - endWidth);
  if (head == folder) return head + end;
  head.chop(mark.size());
  // Every "‹" shown opens a mark: one left open is dropped whole with the rest of its mark.
  const qsizetype open = head.lastIndexOf(QChar(0x2039));
  if (open >= 0 && head.indexOf(QChar(0x203A), open) < 0) head.truncate(open);
  return head + mark + end;
}

std::string shownPathCp(const QString& path) { return text::shownNameCp1251(utf16Of(path)); }

}  // namespace korvanta::ui
