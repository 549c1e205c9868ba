#pragma once
// What the tool tip lays out now: the plain text of the document it shows a hint handed
// as markup in, or the hint itself when the tool tip reads it as plain text; and whether
// that document holds anything beyond letters (an image, a table, a rule).
#include <QApplication>
#include <QHelpEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QToolTip>
#include <QWidget>

namespace korvanta::ui::testing {

inline QString shownHintText(const QString& handed = QToolTip::text()) {
  if (!Qt::mightBeRichText(handed)) return handed;
  QTextDocument doc;
  doc.setHtml(handed);
  return doc.toPlainText();
}

// Whether the tool tip would show `handed` (as markup) with an image or any other object
// of the document, or with letters in another weight or style than the plain text's.
inline bool hintTakesMarkup(const QString& handed = QToolTip::text()) {
  if (!Qt::mightBeRichText(handed)) return false;
  QTextDocument doc;
  doc.setHtml(handed);
  if (!doc.rootFrame()->childFrames().isEmpty()) return true;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      if (f.isImageFormat() || f.objectType() != QTextFormat::NoObject || f.fontWeight() > QFont::Normal ||
          f.fontItalic() || f.fontUnderline() || f.isAnchor())
        return true;
    }
  return false;
}

// What the tool tip is handed when the pointer rests on `at` in `w`.
inline QString hintAt(QWidget* w, QPoint at) {
  QToolTip::hideText();
  QHelpEvent e(QEvent::ToolTip, at, w->mapToGlobal(at));
  QApplication::sendEvent(w, &e);
  const QString handed = QToolTip::isVisible() ? QToolTip::text() : QString();
  QToolTip::hideText();
  return handed;
}

}  // namespace korvanta::ui::testing
