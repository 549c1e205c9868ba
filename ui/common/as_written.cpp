#include "ui/common/as_written.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTabBar>
#include <QToolTip>
#include <QWidget>

#include "ui/common/text_room.h"
#include "ui/common/widgets.h"

namespace korvanta::ui {

QString hintMarkup(const QString& hint) {
  if (hint.isEmpty()) return {};
  QString plain = hint;
  plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  // "pre": the spaces and line breaks stand as written and no line is broken anew, as in
  // a plain hint; the paragraph's tag is what makes the tool tip read markup.
  return QStringLiteral("<p style=\"white-space:pre\">") + plain.toHtmlEscaped() + QStringLiteral("</p>");
}

void showHint(const QPoint& globalPos, const QString& hint, QWidget* owner, const QRect& rect) {
  if (hint.isEmpty()) {
    QToolTip::hideText();
    return;
  }
  // A hint that is already bounded comes out as it went in. The time is given, never the
  // toolkit's own, which would grow with the hint's letters and differ from route to route.
  QToolTip::showText(globalPos, hintMarkup(wrappedHint(hint)), owner, rect, kHintShownMs);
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

namespace {

// Whether `w`'s own hints are shown: its hint switch is on, or it has none.
bool hintsOn(const QWidget* w) {
  const QVariant show = w->property(kShowHint);
  return !show.isValid() || show.toBool();
}

// `first`, then `second` on the lines after it.
QString joinedHint(const QString& first, const QString& second) {
  if (first.isEmpty()) return second;
  if (second.isEmpty()) return first;
  return first + QLatin1Char('\n') + second;
}

// Over a row of a view whose rows may be cut: the row's whole text while it is cut, in
// front of the view's own hint; nothing while the view's hints are off. False when
// `viewport` is not such a view's.
bool showRowHint(QWidget* viewport, const QHelpEvent& help) {
  auto* view = qobject_cast<QAbstractItemView*>(viewport->parentWidget());
  if (!view || view->viewport() != viewport) return false;
  const auto* rows = dynamic_cast<const CutRowsHint*>(view);
  if (!rows) return false;
  if (!hintsOn(view)) {
    QToolTip::hideText();
    return true;
  }
  const QModelIndex index = view->indexAt(help.pos());
  const QString whole = index.isValid() ? rows->cutRowText(index) : QString();
  const QString hint = joinedHint(whole.isEmpty() ? QString() : wrappedHint(whole), view->toolTip());
  // Over a row, kept while the pointer stays on it: the next row may show its name whole.
  showHint(help.globalPos(), hint, viewport, index.isValid() ? view->visualRect(index) : QRect());
  return true;
}

// A menu that shows its actions' hints shows them by this rule, not as the menu would
// (which would read a hint as markup). False when `w` is no such menu: its own hint then
// answers as a widget's.
bool showMenuHint(QWidget* w, const QHelpEvent& help) {
  auto* menu = qobject_cast<QMenu*>(w);
  if (!menu || !menu->toolTipsVisible()) return false;
  QAction* action = menu->actionAt(help.pos());
  if (!action) return false;
  // An action without a hint of its own gives its caption, which the menu shows already.
  const QString hint =
      action->toolTip() != action->iconText() && hintsOn(menu) ? action->toolTip() : QString();
  showHint(help.globalPos(), hint, menu, menu->actionGeometry(action));
  return true;
}

// A box puts its labels in place (its layout made their parent) before it sets their
// texts, and lays them out first when it is shown, after it is polished.
void makeBoxLabelsPlain(QObject* watched, QEvent* e) {
  if (!qobject_cast<QMessageBox*>(watched)) return;
  if (e->type() == QEvent::ChildAdded) {
    if (auto* label = qobject_cast<QLabel*>(static_cast<QChildEvent*>(e)->child()))
      label->setTextFormat(Qt::PlainText);
    return;
  }
  for (QLabel* label : watched->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
    label->setTextFormat(Qt::PlainText);
}

}  // namespace

AsWrittenRule::AsWrittenRule(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

bool AsWrittenRule::eventFilter(QObject* watched, QEvent* e) {
  const QEvent::Type type = e->type();
  if (type == QEvent::ChildAdded || type == QEvent::Polish) {
    makeBoxLabelsPlain(watched, e);
    return false;
  }
  if (type != QEvent::ToolTip) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w) return false;
  const auto& help = *static_cast<QHelpEvent*>(e);
  if (showRowHint(w, help) || showMenuHint(w, help)) return true;
  // An item's, a header section's or a tab's own hint, as the toolkit would show it.
  if (showViewHint(w, help)) return true;
  const auto* cut = dynamic_cast<const CutTextHint*>(w);
  const QString whole = cut ? cut->cutText() : QString();
  if (w->toolTip().isEmpty() && whole.isEmpty()) return false;
  // A cut text is read whole even where the control's own hints are turned off.
  const bool own = !w->toolTip().isEmpty() && hintsOn(w);
  if (!own && whole.isEmpty()) {
    QToolTip::hideText();
    return true;
  }
  const QString hint =
      joinedHint(whole.isEmpty() ? QString() : wrappedHint(whole), own ? w->toolTip() : QString());
  showHint(help.globalPos(), hint, w);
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
