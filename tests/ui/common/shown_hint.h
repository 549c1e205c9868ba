#pragma once
// What the tool tip lays out now: the plain text of the document it shows a hint handed
// as markup in, or the hint itself when the tool tip reads it as plain text; whether that
// document holds anything beyond letters (an image, a table, a rule); and how long the
// tool tip was handed to stay up.
#include <QAbstractEventDispatcher>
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

// How long the tool tip shown now stays up while the pointer stays, in ms, as the tool
// tip was handed it: the time of the one timer it runs to put itself away then (the
// toolkit's own time, when none was handed, grows with the hint's letters); -1 while no
// tool tip is shown, or it runs no timer or more than one.
inline int hintShownMs() {
  if (!QToolTip::isVisible()) return -1;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->inherits("QTipLabel") || !w->isVisible()) continue;
    const QList<QAbstractEventDispatcher::TimerInfo> timers =
        QAbstractEventDispatcher::instance(w->thread())->registeredTimers(w);
    return timers.size() == 1 ? timers.first().interval : -1;
  }
  return -1;
}

// What the tool tip is handed when the pointer rests on `at` in `w`, and for how long.
struct HandedHint {
  QString text;      // empty: no hint shown
  int shownMs = -1;  // hintShownMs()
};
inline HandedHint handedHintAt(QWidget* w, QPoint at) {
  QToolTip::hideText();
  QHelpEvent e(QEvent::ToolTip, at, w->mapToGlobal(at));
  QApplication::sendEvent(w, &e);
  HandedHint handed;
  if (QToolTip::isVisible()) handed = {QToolTip::text(), hintShownMs()};
  QToolTip::hideText();
  return handed;
}

// What the tool tip is handed when the pointer rests on `at` in `w`.
inline QString hintAt(QWidget* w, QPoint at) { return handedHintAt(w, at).text; }

}  // namespace korvanta::ui::testing
