#pragma once
// The two item views of a selection tab over core's TabSelection: the check
// list (every parameter of the tab, ticked or not) and the order list (the
// chosen ones in display order), also used by the set-saving dialog.
#include <QAbstractListModel>
#include <QFont>
#include <QListView>
#include <QMetaObject>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeView>

#include "ui/common/as_written.h"

class QMimeData;

#include <functional>
#include <vector>

namespace korvanta::selection {
class TabSelection;
}

namespace korvanta::ui {

// Rows whose text (a parameter's name, of any length) is handed to the style only as far
// as the row's room can show it, the rest cut with "…": painting and measuring a row
// cost what it shows. How wide a row asks to be:
// - OfTheView: no width of its own (a list makes its rows as wide as itself, a tree's last
//   column fills it), so a view never sizes itself or scrolls sideways by a name; the
//   name is whole in the row's hint.
// - OfTheName: as wide as its name, measured only as far as the widest screen shows it and
//   never wider than that screen: the view scrolls sideways to the widest name it holds
//   and no further, whatever width the view had before, and its own least width is not
//   a name's. Each row of the model's top level is measured once per change of what it
//   shows and its size kept (keptRows_): a resize, a scroll or a paint measures nothing
//   again, whatever the number of rows; the model's telling that a row changed or was
//   inserted measures that row alone again, and a reset, a new layout or moved rows of
//   the model, or another font, icon size, style or widest screen, every row once.
// `height` > 0: every row that high, whatever the font and style would give it.
class RoomTextRows : public QStyledItemDelegate {
 public:
  enum class RowWidth { OfTheView, OfTheName };
  explicit RoomTextRows(QAbstractItemView* view, int height = 0, RowWidth width = RowWidth::OfTheView);
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The widest hint (sizeHint) of the rows under `parent`, laid out in `option`, among those
  // `shown` tells are shown (asked only of a row that would be the widest so far): of kept
  // sizes, measuring only the rows not measured since they changed.
  int widestRow(const QStyleOptionViewItem& option, const QModelIndex& parent,
                const std::function<bool(int row)>& shown) const;
  // Whether the cell of `index`, laid out in `option` (the view's options, the cell's rect
  // in the viewport), shows its whole text: painted whole (not cut by its room: the text it
  // is painted with is the model's), and its letters inside the `viewportWidth` pixels the
  // view shows of its rows (not scrolled out sideways).
  bool showsWhole(QStyleOptionViewItem option, const QModelIndex& index, int viewportWidth) const;
  // Where the letters of the cell of `index`, laid out in `option`, are painted: from the
  // start of the text's room, as wide as the text painted there (whole or cut), to the
  // pixel that holds the last letter's end.
  QRect paintedLetters(QStyleOptionViewItem option, const QModelIndex& index) const;

 protected:
  // A painted cell's text is cut here to what its letters' room shows, with "…", as the
  // style would cut it: what showsWhole decides is what is painted.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  // The room the style lays the letters of `option`'s text out in: its text rect less the
  // margins it keeps on both sides.
  QRect letterRoom(const QStyleOptionViewItem& option) const;
  // An OfTheName row's size, measured now.
  QSize measuredSize(const QStyleOptionViewItem& option, const QModelIndex& index) const;
  // Whether sizes of the top-level rows of `model` laid out in `option` are kept: the
  // kept sizes are then the model's, one for each row, measured with `option`'s font,
  // icon size and style and the widest screen of now (else forgotten). A wrapped text's
  // size depends on the room, and is never kept.
  bool keepsRowsOf(const QStyleOptionViewItem& option, const QAbstractItemModel* model) const;
  // The model's news of its rows, told to the kept sizes: which rows to measure again.
  void follow(const QAbstractItemModel* model) const;
  void forgetRows(const QModelIndex& parent, int first, int last) const;
  void insertRows(const QModelIndex& parent, int first, int last) const;
  void removeRows(const QModelIndex& parent, int first, int last) const;

  QAbstractItemView* view_;
  int height_;
  RowWidth width_;
  // The room a row's text is cut to while the row is measured; 0: the row's own.
  mutable int measuredRoom_ = 0;
  // What the kept sizes were measured with and of: the model followed and what its rows
  // were laid out in. A size of the list is invalid until its row is measured.
  struct KeptRows {
    QPointer<const QAbstractItemModel> model;
    std::vector<QMetaObject::Connection> news;
    QFont font;
    QSize decorationSize;
    const QStyle* style = nullptr;
    int screenWidth = 0;
    std::vector<QSize> sizes;
  };
  mutable KeptRows keptRows_;
};

// Rows = the tab's items; the tick as check state. Ticks change only through
// the tab (a whole-row click or the space key), never through the view itself. A row's
// text and hint are its name, bounded (boundedWholeOfCp).
class CheckListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit CheckListModel(const selection::TabSelection& tab, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  void reload();        // the rows changed
  void ticksChanged();  // only the ticks

 private:
  const selection::TabSelection& tab_;
};

// A click anywhere on a row toggles it exactly once; the space key toggles the
// current row; moving with the keys toggles nothing. A row's accessibility action
// toggles it as a click does. Its rows are RoomTextRows.
class CheckListView : public QListView {
  Q_OBJECT
 public:
  explicit CheckListView(QWidget* parent = nullptr);
  // The one way a row is toggled by the user: it becomes the current row, as a click
  // makes it, and rowToggled is sent once.
  void toggleRow(int row);
  // Every row `pixels` high, whatever the font and style would give it.
  void setItemHeight(int pixels);
 signals:
  void rowToggled(int row);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  int pressedRow_ = -1;
};

// The whole text of `index`'s row (the model's hint of its first cell) while a cell of the
// row does not show its text whole in `view` (RoomTextRows::showsWhole), laid out from
// `options` (the view's); empty while the row shows whole.
QString rowTextWhileCut(const QAbstractItemView& view, const QStyleOptionViewItem& options,
                        const QModelIndex& index);

// Rows = a list of items in order (the tab's order, or the dialog's copy); a row's text
// is its name, bounded, and its hint the whole name, which the list shows while the row
// does not show it whole (OrderListView).
class OrderListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  OrderListModel(const std::vector<int>& items, const selection::TabSelection& tab,
                 QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
  void reload();
  // The rows' marks (their decoration) changed: only their images are painted anew.
  void marksChanged();
  // What a row shows beyond its name (a mark as its decoration), asked by role.
  std::function<QVariant(int row, int role)> extra;

 private:
  const std::vector<int>& items_;
  const selection::TabSelection& tab_;
};

// Read-only order list with whole-row selection that keeps showing without the
// focus; its rows are RoomTextRows as wide as their names (it scrolls sideways to the
// widest, so names that differ only at their ends can be told apart). A node is dragged from the node pressed
// (which the press selects) and dropped onto another node; the owner moves it (nodeDropped) by the order
// rules.
//
// Over a row, the list's hint (its tool tip) is shown with the row's whole name in front
// of it while the row does not show the whole name. While the list can scroll sideways,
// Left and Right scroll the names sideways, Home and End bring the current row's own text
// start and end into sight, however wide the other rows are (Ctrl with Home or End, and
// Up and Down, move between the rows).
class OrderListView : public QListView, public CutRowsHint {
  Q_OBJECT
 public:
  explicit OrderListView(QWidget* parent = nullptr);
  int selectedRow() const;
  void selectRow(int row);
  // The node a drag moves: the one the last press selected; -1 for none.
  int dragNode() const { return dragNode_; }
  // What a drag of this list carries: only such a drag may be dropped here.
  QMimeData* dragData() const;
  // Brings a row into sight up or down only: the sideways offset stays where it was, so
  // a row wider than the list still shows its name's start.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  // A list filled afresh shows its names' starts.
  void reset() override;
  QString cutRowText(const QModelIndex& index) const override;

 signals:
  void nodeDropped(int dragged, int target);

 protected:
  // The sideways bar counts pixels, from 0 to what the widest row passes the list by.
  void updateGeometries() override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  bool ownDrag(const QMimeData* mime) const;
  int dragNode_ = -1;
};

// A tree view of rows that may cut their texts (RoomTextRows): over a row, the view's
// hint is shown with the row's whole text in front of it while the row does not show it
// whole.
class CutRowsTreeView : public QTreeView, public CutRowsHint {
  Q_OBJECT
 public:
  using QTreeView::QTreeView;
  QString cutRowText(const QModelIndex& index) const override;
};

}  // namespace korvanta::ui
