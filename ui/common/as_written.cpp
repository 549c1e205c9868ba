#include "ui/common/as_written.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTabBar>
#include <QToolTip>
#include <QWidget>

namespace korvanta::ui {

QString hintMarkup(const QString& hint) {
  if (hint.isEmpty()) return {};
  QString plain = hint;
  plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  // "pre": the spaces and line breaks stand as written and no line is broken anew, as in
  // a plain hint; the paragraph's tag is what makes the tool tip read markup.
  return QStringLiteral("<p style=\"white-space:pre\">") + plain.toHtmlEscaped() + QStringLiteral("</p>");
}

void showHint(const QPoint& globalPos, const QString& hint, QWidget* owner, const QRect& rect,
              int msecDisplayTime) {
  if (hint.isEmpty()) {
    QToolTip::hideText();
    return;
  }
  QToolTip::showText(globalPos, hintMarkup(hint), owner, rect, msecDisplayTime);
}

bool showViewHint(QWidget* viewport, const QHelpEvent& help) {
  if (auto* tabs = qobject_cast<QTabBar*>(viewport)) {
    const QString hint = tabs->tabToolTip(tabs->tabAt(help.pos()));
    if (hint.isEmpty()) return false;
    showHint(help.globalPos(), hint, tabs);
    return true;
  }
  auto* view = qobject_cast<QAbstractItemView*>(viewport->parentWidget());
  if (!view || view->viewport() != viewport) return false;
  if (auto* header = qobject_cast<QHeaderView*>(view)) {
    const int section = header->logicalIndexAt(help.pos());
    if (section < 0 || !header->model()) return false;
    const QVariant hint = header->model()->headerData(section, header->orientation(), Qt::ToolTipRole);
    if (!hint.isValid()) return false;
    showHint(help.globalPos(), hint.toString(), header);
    return true;
  }
  const QModelIndex index = view->indexAt(help.pos());
  const QString hint = index.isValid() ? index.data(Qt::ToolTipRole).toString() : QString();
  if (hint.isEmpty()) {
    // The view's own hint answers, as the toolkit passes an item without one on to it.
    QToolTip::hideText();
    return false;
  }
  // Kept while the pointer stays on the item.
  showHint(help.globalPos(), hint, viewport, view->visualRect(index));
  return true;
}

QString captionAsWritten(const QString& text) {
  QString caption = text;
  caption.replace(QLatin1Char('&'), QLatin1String("&&"));
  return caption;
}

QString shownCaption(const QString& caption) {
  QString shown;
  shown.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption.at(i) == QLatin1Char('&')) {
      if (++i == caption.size()) break;
    }
    shown += caption.at(i);
  }
  return shown;
}

QString titleAsWritten(const QString& text) {
  QString title = text;
  title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
  return title;
}

}  // namespace korvanta::ui
