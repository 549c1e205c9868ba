#pragma once
// What a fixed room shows of a one-line text, judged by the width the painter draws the
// text at: the text laid out whole (its letters shaped and kerned together, as the
// painter lays them out, never a sum of letters measured one by one), with the ink of a
// last letter that reaches past its advance. A text that does not fit shows its
// beginning and "…", the "…" measured the same way.
#include <QFont>
#include <QRect>
#include <QString>

#include "ui/common/text_extent_memo.h"

class QPainter;

namespace korvanta::ui {

// The ellipsis a cut text ends in.
QString ellipsis();

// The whole pixels from a whole-pixel pen position to the right end of the text as
// drawn in `font`: the larger of its advance and its ink's right edge, rounded up.
int drawnWidth(const QFont& font, const QString& text);

// The advance of the text laid out (where the pen stands after it), and its drawn width,
// as layOutExtent gives them: summed from its letters where they allow it, and a text
// measured before in the font is not laid out again (TextExtentMemo).
TextExtent measureText(const QFont& font, const QString& text);
TextExtent measureText(const QFont& font, QStringView text);
// The same for a text seldom drawn twice (a raw line's heads): summed where its letters
// allow, else laid out, and never kept among the texts measured before.
TextExtent measureTextOnce(const QFont& font, QStringView text);

// `text` whole where its drawn width is within `room`; else the longest beginning that,
// followed by "…", is within it; empty where not even "…" is. Only the beginning the room
// can show is measured (roomPart), so a text of any length costs what the room shows.
QString fittedText(const QFont& font, const QString& text, int room);

// Draws `text` on one line in `room` with the painter's pen and font, fitted to the room's
// width and placed by `alignment` at the width it is drawn at.
void drawFittedText(QPainter& painter, const QRect& room, Qt::Alignment alignment, const QString& text);

}  // namespace korvanta::ui
