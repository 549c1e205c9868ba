#include "ui/common/fitted_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/common/text_room.h"

namespace korvanta::ui {

QString ellipsis() { return QStringLiteral("\u2026"); }

namespace {

// Each thread that draws keeps its own.
TextExtentMemo& memo() {
  thread_local TextExtentMemo kept;
  return kept;
}

}  // namespace

TextExtent measureText(const QFont& font, const QString& text) { return memo().extent(font, text); }

TextExtent measureText(const QFont& font, QStringView text) { return memo().extent(font, text); }

TextExtent measureTextOnce(const QFont& font, QStringView text) { return memo().extentOnce(font, text); }

int drawnWidth(const QFont& font, const QString& text) { return measureText(font, text).drawn; }

QString fittedText(const QFont& font, const QString& whole, int room) {
  // Only the beginning the room can show is measured, whatever the text's length.
  const QString text = roomPart(whole, font, room);
  if (drawnWidth(font, text) <= room) return text;
  const QString mark = ellipsis();
  if (drawnWidth(font, mark) > room) return {};
  // Cut only between whole letters; the longest beginning that fits with the mark, by
  // halving: a longer beginning is never narrower.
  std::vector<qsizetype> ends;
  QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text);
  for (qsizetype at = letters.toNextBoundary(); at > 0 && at < text.size(); at = letters.toNextBoundary())
    ends.push_back(at);
  std::size_t low = 0, high = ends.size();
  while (low < high) {
    const std::size_t mid = (low + high) / 2;
    if (drawnWidth(font, text.left(ends[mid]) + mark) <= room)
      low = mid + 1;
    else
      high = mid;
  }
  return low == 0 ? mark : text.left(ends[low - 1]) + mark;
}

void drawFittedText(QPainter& painter, const QRect& room, Qt::Alignment alignment, const QString& text) {
  const QString shown = fittedText(painter.font(), text, room.width());
  const int width = drawnWidth(painter.font(), shown);
  int x = room.left();
  if (alignment & Qt::AlignRight) x = room.right() + 1 - width;
  if (alignment & Qt::AlignHCenter) x = room.left() + (room.width() - width) / 2;
  const Qt::Alignment vertical = alignment & Qt::AlignVertical_Mask;
  const bool oneLine = std::none_of(shown.cbegin(), shown.cend(), [](QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029;
  });
  if (!oneLine) {
    painter.drawText(QRect(x, room.top(), width, room.height()),
                     static_cast<int>(vertical | Qt::AlignLeft) | Qt::TextSingleLine, shown);
    return;
  }
  // On its baseline, where a line laid out in the room stands: its ascent and descent
  // placed by the vertical alignment. No line layout for a label's few words.
  const QFontMetricsF m(painter.font(), painter.device());
  const qreal lineHeight = m.ascent() + m.descent();
  qreal top = room.top();
  if (vertical & Qt::AlignBottom)
    top += room.height() - lineHeight;
  else if (vertical & Qt::AlignVCenter)
    top += (room.height() - lineHeight) / 2;
  painter.drawText(QPointF(x, top + m.ascent()), shown);
}

}  // namespace korvanta::ui
