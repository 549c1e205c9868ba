#pragma once
// How the file dialog draws a name, given as the window shows names (a letter that shows
// nothing marked where it stands, a twin raw): cut to its cell at whole letters and marks
// (fittedKeepingFileName), never inside a mark, with the whole name as the row's hint where
// it is cut. Only what is drawn: the dialog's choice is the file itself.
#include <QStyledItemDelegate>

namespace korvanta::ui {

// Draws the first column of a view (names as the window shows them) fitted to its cell;
// other columns as the style draws them.
class ShownNameDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;
};

}  // namespace korvanta::ui
