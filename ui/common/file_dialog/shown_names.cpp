#include "ui/common/file_dialog/shown_names.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>

#include "ui/common/as_written.h"
#include "ui/common/fitted_path.h"
#include "ui/common/text_room.h"

namespace korvanta::ui {

namespace {

// The name cut to the text's room in its cell, where it is wider: the style is handed a
// text that fits, and cuts nothing of its own.
void fitName(QStyleOptionViewItem* cell) {
  const QWidget* widget = cell->widget;
  const QStyle* style = widget ? widget->style() : QApplication::style();
  // The room the style lays the text out in: the text's rectangle within its margins.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const int room = style->subElementRect(QStyle::SE_ItemViewItemText, cell, widget).width() - 2 * margin;
  cell->text = fittedKeepingFileName(cell->text, cell->font, room);
  cell->textElideMode = Qt::ElideNone;
}

}  // namespace

void ShownNameDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  if (index.column() == 0) fitName(&cell);
  const QWidget* widget = cell.widget;
  (widget ? widget->style() : QApplication::style())
      ->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
}

bool ShownNameDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (event && view && event->type() == QEvent::ToolTip && index.column() == 0) {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QString whole = cell.text;
    fitName(&cell);
    if (cell.text != whole) {
      showHint(event->globalPos(), wrappedHint(whole), view->viewport(), view->visualRect(index));
      return true;
    }
    return false;
  }
  return QStyledItemDelegate::helpEvent(event, view, option, index);
}

}  // namespace korvanta::ui
