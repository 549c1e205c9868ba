#include "ui/views/item_lists.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QtMath>
#include <algorithm>

#include "core/selection/order_moves.h"
#include "core/selection/tab_selection.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/text_room.h"
#include "ui/common/widgets.h"
#include "ui/views/check_list_accessible.h"

namespace korvanta::ui {

// --- rows ---------------------------------------------------------------------------------

RoomTextRows::RoomTextRows(QAbstractItemView* view, int height, RowWidth width)
    : QStyledItemDelegate(view), view_(view), height_(height), width_(width) {}

void RoomTextRows::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (!(option->features & QStyleOptionViewItem::HasDisplay)) return;
  // The row's own room when it is painted; the view's, or the widest screen's, when it is
  // measured.
  int room = measuredRoom_;
  if (room <= 0) room = option->rect.width() > 0 ? option->rect.width() : view_->viewport()->width();
  option->text = roomPart(option->text, option->font, room);
  // Painted in its cell: cut to its letters' exact room by the toolkit's own cut, the one
  // the style would make, which then finds nothing more to cut. Measured, a row keeps the
  // text it asks room for.
  if (measuredRoom_ <= 0 && option->rect.width() > 0)
    option->text = QFontMetrics(option->font)
                       .elidedText(option->text, option->textElideMode, letterRoom(*option).width());
}

QRect RoomTextRows::letterRoom(const QStyleOptionViewItem& option) const {
  const QWidget* widget = option.widget ? option.widget : view_;
  const QStyle* style = widget->style();
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  return style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget).adjusted(margin, 0, -margin, 0);
}

QSize RoomTextRows::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (width_ == RowWidth::OfTheView) {
    // A row asks for no width of its own: a list makes each row as wide as itself and a
    // tree's last column fills it, and the name is cut to the width the row is painted at.
    // So no list is sized, or scrolls sideways, by a name, whatever width the list had
    // when its rows were laid out.
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    return {1, height_ > 0 ? height_ : size.height()};
  }
  if (!index.parent().isValid() && index.column() == 0 && keepsRowsOf(option, index.model())) {
    QSize& kept = keptRows_.sizes[static_cast<std::size_t>(index.row())];
    if (!kept.isValid()) kept = measuredSize(option, index);
    return kept;
  }
  return measuredSize(option, index);
}

QSize RoomTextRows::measuredSize(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The name as far as the widest screen shows it, never the whole of a longer one.
  const int widest = widestScreenWidth();
  const QScopedValueRollback<int> measuring(measuredRoom_, widest);
  const QSize size = QStyledItemDelegate::sizeHint(option, index);
  return {std::min(size.width(), widest), height_ > 0 ? height_ : size.height()};
}

int RoomTextRows::widestRow(const QStyleOptionViewItem& option, const QModelIndex& parent,
                            const std::function<bool(int row)>& shown) const {
  const QAbstractItemModel* model = view_->model();
  if (!model) return 0;
  const bool kept = width_ == RowWidth::OfTheName && !parent.isValid() && keepsRowsOf(option, model);
  int widest = 0;
  for (int r = 0; r < model->rowCount(parent); ++r) {
    int width = 0;
    if (kept) {
      QSize& size = keptRows_.sizes[static_cast<std::size_t>(r)];
      if (!size.isValid()) size = measuredSize(option, model->index(r, 0));
      width = size.width();
    } else {
      width = sizeHint(option, model->index(r, 0, parent)).width();
    }
    if (width > widest && shown(r)) widest = width;
  }
  return widest;
}

bool RoomTextRows::keepsRowsOf(const QStyleOptionViewItem& option, const QAbstractItemModel* model) const {
  if (!model || (option.features & QStyleOptionViewItem::WrapText)) return false;
  KeptRows& k = keptRows_;
  if (k.model != model) follow(model);
  const QStyle* style = (option.widget ? option.widget : view_)->style();
  const int screenWidth = widestScreenWidth();
  if (k.font != option.font || k.decorationSize != option.decorationSize || k.style != style ||
      k.screenWidth != screenWidth) {
    k.font = option.font;
    k.decorationSize = option.decorationSize;
    k.style = style;
    k.screenWidth = screenWidth;
    k.sizes.clear();
  }
  // Sizes that do not match the model's rows (of a model that told nothing, or asked for
  // before the news of a change came here) are all forgotten.
  const auto rows = static_cast<std::size_t>(std::max(0, model->rowCount()));
  if (k.sizes.size() != rows) k.sizes.assign(rows, QSize());
  return true;
}

void RoomTextRows::follow(const QAbstractItemModel* model) const {
  KeptRows& k = keptRows_;
  for (const QMetaObject::Connection& c : k.news) disconnect(c);
  k.news.clear();
  k.sizes.clear();
  k.model = model;
  using M = QAbstractItemModel;
  const QObject* self = this;
  const auto forgetAll = [this] { keptRows_.sizes.clear(); };
  k.news = {
      connect(model, &M::dataChanged, self,
              [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                // Only what a row's size is made of: its text, image, font, tick and own size.
                static const QList<int> sized = {Qt::DisplayRole, Qt::DecorationRole, Qt::FontRole,
                                                 Qt::SizeHintRole, Qt::CheckStateRole};
                const bool resized = roles.isEmpty() || std::any_of(roles.begin(), roles.end(), [](int role) {
                                       return sized.contains(role);
                                     });
                if (resized && from.column() <= 0 && to.column() >= 0)
                  forgetRows(from.parent(), from.row(), to.row());
              }),
      connect(model, &M::rowsInserted, self,
              [this](const QModelIndex& parent, int first, int last) { insertRows(parent, first, last); }),
      connect(model, &M::rowsRemoved, self,
              [this](const QModelIndex& parent, int first, int last) { removeRows(parent, first, last); }),
      connect(model, &M::rowsMoved, self, forgetAll),
      connect(model, &M::modelReset, self, forgetAll),
      connect(model, &M::layoutChanged, self, forgetAll),
      connect(model, &M::columnsInserted, self, forgetAll),
      connect(model, &M::columnsRemoved, self, forgetAll),
      connect(model, &M::columnsMoved, self, forgetAll),
  };
}

void RoomTextRows::forgetRows(const QModelIndex& parent, int first, int last) const {
  if (parent.isValid()) return;
  std::vector<QSize>& sizes = keptRows_.sizes;
  const auto end = static_cast<std::size_t>(std::max(0, last) + 1);
  for (std::size_t r = static_cast<std::size_t>(std::max(0, first)); r < std::min(end, sizes.size()); ++r)
    sizes[r] = QSize();
}

void RoomTextRows::insertRows(const QModelIndex& parent, int first, int last) const {
  std::vector<QSize>& sizes = keptRows_.sizes;
  const QAbstractItemModel* model = keptRows_.model;
  if (parent.isValid() || !model) return;
  // Kept of as many rows as there were, or forgotten.
  const std::size_t count = first >= 0 && last >= first ? static_cast<std::size_t>(last - first) + 1 : 0;
  if (count == 0 || static_cast<std::size_t>(first) > sizes.size() ||
      sizes.size() + count != static_cast<std::size_t>(model->rowCount())) {
    sizes.clear();
    return;
  }
  sizes.insert(sizes.begin() + first, count, QSize());
}

void RoomTextRows::removeRows(const QModelIndex& parent, int first, int last) const {
  std::vector<QSize>& sizes = keptRows_.sizes;
  const QAbstractItemModel* model = keptRows_.model;
  if (parent.isValid() || !model) return;
  const std::size_t count = first >= 0 && last >= first ? static_cast<std::size_t>(last - first) + 1 : 0;
  if (count == 0 || static_cast<std::size_t>(last) >= sizes.size() ||
      sizes.size() - count != static_cast<std::size_t>(model->rowCount())) {
    sizes.clear();
    return;
  }
  sizes.erase(sizes.begin() + first, sizes.begin() + last + 1);
}

bool RoomTextRows::showsWhole(QStyleOptionViewItem option, const QModelIndex& index,
                              int viewportWidth) const {
  // The text as the model gives it, before the row's room cuts it.
  QStyleOptionViewItem whole = option;
  QStyledItemDelegate::initStyleOption(&whole, index);
  if (!(whole.features & QStyleOptionViewItem::HasDisplay) || whole.text.isEmpty()) return true;
  // The text the row is painted with: cut wherever the painting cuts it, by the same measure.
  QStyleOptionViewItem painted = option;
  initStyleOption(&painted, index);
  if (painted.text != whole.text) return false;
  const QRect letters = paintedLetters(option, index);
  return letters.left() >= 0 && letters.right() < viewportWidth;
}

QRect RoomTextRows::paintedLetters(QStyleOptionViewItem option, const QModelIndex& index) const {
  initStyleOption(&option, index);
  const QRect room = letterRoom(option);
  // The letters start where their room does (the rows' texts are aligned to the left).
  const bool text = (option.features & QStyleOptionViewItem::HasDisplay) && !option.text.isEmpty();
  const int width = text ? qCeil(QFontMetricsF(option.font).horizontalAdvance(option.text)) : 0;
  return {room.left(), room.top(), width, room.height()};
}

QString rowTextWhileCut(const QAbstractItemView& view, const QStyleOptionViewItem& options,
                        const QModelIndex& index) {
  const QAbstractItemModel* model = index.model();
  if (!model) return {};
  bool cut = false;
  for (int c = 0; c < model->columnCount(index.parent()) && !cut; ++c) {
    const QModelIndex cell = model->index(index.row(), c, index.parent());
    const auto* rows = dynamic_cast<const RoomTextRows*>(view.itemDelegateForIndex(cell));
    QStyleOptionViewItem option = options;
    option.rect = view.visualRect(cell);
    if (rows && !option.rect.isEmpty()) cut = !rows->showsWhole(option, cell, view.viewport()->width());
  }
  return cut ? model->index(index.row(), 0, index.parent()).data(Qt::ToolTipRole).toString() : QString();
}

// --- check list --------------------------------------------------------------------------

CheckListModel::CheckListModel(const selection::TabSelection& tab, QObject* parent)
    : QAbstractListModel(parent), tab_(tab) {}

int CheckListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : tab_.itemCount();
}

QVariant CheckListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= tab_.itemCount()) return {};
  if (role == Qt::DisplayRole) return boundedWholeOfCp(tab_.fullName(index.row()));
  if (role == Qt::ToolTipRole) return wrappedHintOfCp(tab_.fullName(index.row()));
  if (role == Qt::CheckStateRole) return tab_.ticked(index.row()) ? Qt::Checked : Qt::Unchecked;
  return {};
}

Qt::ItemFlags CheckListModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void CheckListModel::reload() {
  beginResetModel();
  endResetModel();
}

void CheckListModel::ticksChanged() {
  if (tab_.itemCount() > 0) emit dataChanged(index(0), index(tab_.itemCount() - 1), {Qt::CheckStateRole});
}

CheckListView::CheckListView(QWidget* parent) : QListView(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformItemSizes(true);
  setMouseTracking(true);
  setItemDelegate(new RoomTextRows(this));
  tickRowsOnAccessibleAction(this);
}

void CheckListView::setItemHeight(int pixels) {
  QAbstractItemDelegate* old = itemDelegate();
  setItemDelegate(new RoomTextRows(this, pixels));
  if (old && old->parent() == this) old->deleteLater();
}

void CheckListView::toggleRow(int row) {
  if (!model() || row < 0 || row >= model()->rowCount()) return;
  const QModelIndex i = model()->index(row, 0);
  if (currentIndex() != i) setCurrentIndex(i);
  emit rowToggled(row);
}

void CheckListView::mousePressEvent(QMouseEvent* e) {
  pressedRow_ = e->button() == Qt::LeftButton ? indexAt(e->position().toPoint()).row() : -1;
  QListView::mousePressEvent(e);
}

void CheckListView::mouseReleaseEvent(QMouseEvent* e) {
  QListView::mouseReleaseEvent(e);
  const int row = indexAt(e->position().toPoint()).row();
  if (e->button() == Qt::LeftButton && row >= 0 && row == pressedRow_) toggleRow(row);
  pressedRow_ = -1;
}

void CheckListView::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space && currentIndex().isValid()) {
    toggleRow(currentIndex().row());
    return;
  }
  QListView::keyPressEvent(e);
}

// --- order list -----------------------------------------------------------------------------

OrderListModel::OrderListModel(const std::vector<int>& items, const selection::TabSelection& tab,
                               QObject* parent)
    : QAbstractListModel(parent), items_(items), tab_(tab) {}

int OrderListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant OrderListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const std::string_view name = tab_.fullName(items_[static_cast<std::size_t>(index.row())]);
  if (role == Qt::DisplayRole) return boundedWholeOfCp(name);
  // The whole name, which the list's hint shows while the row shows only its beginning,
  // or the list is scrolled past it.
  if (role == Qt::ToolTipRole) return wrappedHintOfCp(name);
  return extra ? extra(index.row(), role) : QVariant();
}

Qt::ItemFlags OrderListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

void OrderListModel::reload() {
  beginResetModel();
  endResetModel();
}

void OrderListModel::marksChanged() {
  if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {Qt::DecorationRole});
}

OrderListView::OrderListView(QWidget* parent) : QListView(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  setItemDelegate(new RoomTextRows(this, 0, RoomTextRows::RowWidth::OfTheName));
  // Rows are as wide as their names: the sideways bar's value is the pixels scrolled.
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // The selected node stays marked when the focus goes elsewhere.
  QPalette pal = palette();
  pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
               pal.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(pal);
}

int OrderListView::selectedRow() const {
  const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList{};
  return rows.isEmpty() ? -1 : rows.first().row();
}

void OrderListView::selectRow(int row) {
  if (!model() || row < 0 || row >= model()->rowCount()) {
    clearSelection();
    dragNode_ = -1;
    return;
  }
  const QModelIndex i = model()->index(row, 0);
  setCurrentIndex(i);
  selectionModel()->select(i, QItemSelectionModel::ClearAndSelect);
  scrollTo(i);
}

void OrderListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  QScrollBar* sideways = horizontalScrollBar();
  const int offset = sideways->value();
  QListView::scrollTo(index, hint);
  sideways->setValue(offset);
}

void OrderListView::reset() {
  QListView::reset();
  horizontalScrollBar()->setValue(0);
}

QString OrderListView::cutRowText(const QModelIndex& index) const {
  QStyleOptionViewItem options;
  initViewItemOption(&options);
  return rowTextWhileCut(*this, options, index);
}

void OrderListView::keyPressEvent(QKeyEvent* e) {
  QScrollBar* sideways = horizontalScrollBar();
  const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (!plain || sideways->maximum() <= 0) {
    QListView::keyPressEvent(e);
    return;
  }
  switch (e->key()) {
    case Qt::Key_Left:
      sideways->triggerAction(QAbstractSlider::SliderSingleStepSub);
      break;
    case Qt::Key_Right:
      sideways->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      break;
    case Qt::Key_Home:
      sideways->setValue(0);
      break;
    case Qt::Key_End: {
      // The current row's own text end at the list's right edge (its start, when it is no
      // wider): every row is as wide as the widest, so the row's edge is not its end.
      const QModelIndex current = currentIndex();
      const auto* rows = dynamic_cast<const RoomTextRows*>(itemDelegateForIndex(current));
      if (!current.isValid() || !rows) {
        sideways->setValue(sideways->maximum());
        break;
      }
      QStyleOptionViewItem option;
      initViewItemOption(&option);
      option.rect = visualRect(current);
      const int end = rows->paintedLetters(option, current).right() + 1;
      sideways->setValue(sideways->value() + end - viewport()->width());
      break;
    }
    default:
      QListView::keyPressEvent(e);
      return;
  }
  e->accept();
}

void OrderListView::updateGeometries() {
  QListView::updateGeometries();
  // The range is of the rows as they are now, not of a layout made before the rows or the
  // list's width changed: of the sizes the rows keep (RoomTextRows), so that a resize
  // measures no row again, however many the list holds.
  int widest = 0;
  if (model() && !geometry().isEmpty()) {
    const auto shown = [this](int row) { return !isRowHidden(row); };
    if (const auto* rows = dynamic_cast<const RoomTextRows*>(itemDelegate())) {
      QStyleOptionViewItem option;
      initViewItemOption(&option);
      widest = rows->widestRow(option, rootIndex(), shown);
    } else {
      for (int r = 0; r < model()->rowCount(rootIndex()); ++r)
        if (shown(r)) widest = std::max(widest, sizeHintForIndex(model()->index(r, 0, rootIndex())).width());
    }
  }
  QScrollBar* sideways = horizontalScrollBar();
  sideways->setPageStep(viewport()->width());
  // A step of the arrows (and of the Left and Right keys) is a few letters.
  sideways->setSingleStep(std::max(1, 4 * fontMetrics().averageCharWidth()));
  sideways->setRange(0, std::max(0, widest + 2 * spacing() - viewport()->width()));
}

void OrderListView::mousePressEvent(QMouseEvent* e) {
  QListView::mousePressEvent(e);
  // A drag moves the node under the press, which the press has just selected: the one
  // the user sees marked and holds. Not the node of an earlier click: after a click on
  // one node, a drag started on another would move a node the user is not holding (and,
  // with no click before, none at all).
  dragNode_ = selectedRow();
}

namespace {
const QString kNodeFormat = QStringLiteral("application/x-korvanta-order-node");
}

QMimeData* OrderListView::dragData() const {
  auto* mime = new QMimeData;
  mime->setData(kNodeFormat, QByteArray::number(reinterpret_cast<quintptr>(this)));
  return mime;
}

bool OrderListView::ownDrag(const QMimeData* mime) const {
  return mime && mime->data(kNodeFormat) == QByteArray::number(reinterpret_cast<quintptr>(this));
}

void OrderListView::startDrag(Qt::DropActions) {
  if (dragNode_ < 0) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(dragData());
  drag->exec(Qt::MoveAction);
}

void OrderListView::dragEnterEvent(QDragEnterEvent* e) {
  if (ownDrag(e->mimeData()))
    e->acceptProposedAction();
  else
    e->ignore();
}

void OrderListView::dragMoveEvent(QDragMoveEvent* e) {
  if (!ownDrag(e->mimeData())) {
    e->ignore();
    return;
  }
  const int target = indexAt(e->position().toPoint()).row();
  const bool ok = selection::dropAccepted(dragNode_, target, model() ? model()->rowCount() : 0, true);
  if (ok)
    e->acceptProposedAction();
  else
    e->ignore();
}

void OrderListView::dropEvent(QDropEvent* e) {
  if (!ownDrag(e->mimeData())) {
    e->ignore();
    return;
  }
  const int target = indexAt(e->position().toPoint()).row();
  // The move is the owner's; the view itself removes and inserts nothing.
  e->setDropAction(Qt::IgnoreAction);
  e->accept();
  if (dragNode_ >= 0 && target >= 0) emit nodeDropped(dragNode_, target);
}

// --- rows of a tree ------------------------------------------------------------------------------

QString CutRowsTreeView::cutRowText(const QModelIndex& index) const {
  QStyleOptionViewItem options;
  initViewItemOption(&options);
  return rowTextWhileCut(*this, options, index);
}

}  // namespace korvanta::ui
