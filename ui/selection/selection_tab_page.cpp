/*
 * Builds one tab page of the selection window and keeps it in step with the tab's TabSelection,
 * held by the shared SelectionModel. The check list and the order list read that selection through
 * their own models. Each user action (a tick, a move, a drop, a set press, unticking, cancelling)
 * first calls the selection and then redraws from it through showTickOutcome, refreshChoice,
 * refreshOrder and refreshSets. refreshSets ends every redraw of the set buttons and emits
 * setsRefreshed. The window drives the page from outside through applyTicks, reloadAll, the panel
 * minima and placeSplitter.
 */
#include "ui/selection/selection_tab_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/selection/window_rules.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/elided_controls.h"
#include "ui/common/focus_wheel.h"
#include "ui/common/guarded_splitter.h"
#include "ui/common/set_button.h"
#include "ui/common/text_room.h"
#include "ui/common/widgets.h"
#include "ui/views/item_lists.h"
#include "ui/views/sector_picture.h"

namespace korvanta::ui {

namespace {

// The names of a set's parameters, one a line, as the screen shows a hint.
QString hintText(const std::string& cp1251) { return wrappedHintOfCp(cp1251); }

// Turns the tab's word, given as bytes, into a QString read as Latin-1; it becomes part of every
// control name on the page.
QString word(int tab) {
  return QString::fromLatin1(selection::tabWord(tab).data(),
                             static_cast<int>(selection::tabWord(tab).size()));
}

}  // namespace

SelectionTabPage::SelectionTabPage(selection::SelectionModel& model, int tab, QWidget* parent)
    : QWidget(parent), model_(model), tab_(tab) {
  setObjectName(QStringLiteral("Tab") + word(tab));
  build();
  // build comes first so that reloadAll finds the models, lists and buttons it fills.
  reloadAll();
}

void SelectionTabPage::build() {
  const QString w = word(tab_);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  splitter_ = new GuardedSplitter(Qt::Horizontal, this);
  splitter_->setObjectName(QStringLiteral("Split") + w);
  // A drag that would leave a side under its minimum is refused: the splitter stays.
  splitter_->setAccepts([this](int listWidth) {
    // The check runs against the window's width and the splitter's width at the moment of the
    // drag, with the minima the panels hold now, which the window's fitSize may have changed.
    return selection::splitterAccepts(listWidth, window()->width(), splitter_->width(), panelMinima());
  });
  splitter_->setHandleWidth(selection::kSplitterWidth);
  // Panels are never collapsed to zero; their minimum widths hold.
  splitter_->setChildrenCollapsible(false);
  outer->addWidget(splitter_);

  // Left: the check list over its button bar.
  auto* listPanel = new QWidget(splitter_);
  listPanel_ = listPanel;
  listPanel->setObjectName(QStringLiteral("Panel") + w);
  listPanel->setMinimumWidth(selection::kListPanelMinWidth);
  auto* left = new QVBoxLayout(listPanel);
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(0);
  auto* scroll = new QFrame(listPanel);
  scroll->setObjectName(QStringLiteral("Scroll") + w);
  auto* scrollLayout = new QVBoxLayout(scroll);
  scrollLayout->setContentsMargins(0, 0, 0, 0);
  checkList_ = new CheckListView(scroll);
  checkList_->setObjectName(QStringLiteral("Ch") + w);
  checkList_->setItemHeight(selection::kCheckListItemHeight);
  checkList_->setAccessibleName(QStringLiteral("Параметры"));
  // The check model reads this tab's selection from the shared model, which must outlive the page.
  checkModel_ = new CheckListModel(model_.tab(tab_), this);
  checkList_->setModel(checkModel_);
  scrollLayout->addWidget(checkList_);
  left->addWidget(scroll, 1);

  auto* bar = new QFrame(listPanel);
  bar->setObjectName(QStringLiteral("Panel") + w + QStringLiteral("But"));
  bar->setFixedHeight(61);
  auto* barLayout = new QGridLayout(bar);
  barLayout->setContentsMargins(6, 4, 6, 4);
  barLayout->setVerticalSpacing(3);
  // Placeholder only: reloadAll at the end of the constructor sets the real count or clears it.
  countLabel_ = new QLabel(QStringLiteral("Выбрано: 0 парам. из 12"), bar);
  countLabel_->setObjectName(QStringLiteral("LKolCh") + w);
  QFont bold = countLabel_->font();
  bold.setBold(true);
  countLabel_->setFont(bold);
  ok_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("Выбрать"), bar);
  ok_->setObjectName(QStringLiteral("But") + w + QStringLiteral("Ok"));
  close_ =
      new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Закрыть"), bar);
  close_->setObjectName(QStringLiteral("But") + w + QStringLiteral("No"));
  uncheck_ = new QPushButton(QStringLiteral("Снять отметки"), bar);
  uncheck_->setObjectName(QStringLiteral("But") + w + QStringLiteral("UnCheck"));
  save_ = new QToolButton(bar);
  save_->setObjectName(QStringLiteral("ButSave") + w);
  save_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  save_->setToolTip(QStringLiteral("Сохранить набор параметров"));
  // Saving and cancelling start disabled; reloadAll and the tick handlers enable them from the
  // selection's state.
  save_->setEnabled(false);
  cancel_ = new QToolButton(bar);
  cancel_->setObjectName(QStringLiteral("ButNoIzm") + w);
  cancel_->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  cancel_->setToolTip(QStringLiteral("Отменить изменения во всех наборах параметров"));
  cancel_->setEnabled(false);
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(ok_), static_cast<QAbstractButton*>(close_),
                             static_cast<QAbstractButton*>(uncheck_)})
    b->setFont(bold);
  // Close and Unmark never turn default, so Enter keeps pressing the button the window made
  // default, "Выбрать".
  close_->setAutoDefault(false);
  uncheck_->setAutoDefault(false);
  barLayout->addWidget(countLabel_, 0, 0, 1, 5);
  barLayout->addWidget(ok_, 1, 0);
  barLayout->addWidget(close_, 1, 1);
  barLayout->addWidget(uncheck_, 1, 2);
  barLayout->addWidget(save_, 1, 3);
  barLayout->addWidget(cancel_, 1, 4);
  barLayout->setColumnStretch(5, 1);
  left->addWidget(bar);

  // Right: sector panel, set box, order panel.
  auto* treePanel = new QWidget(splitter_);
  treePanel_ = treePanel;
  treePanel->setObjectName(QStringLiteral("Panel") + w + QStringLiteral("Tree"));
  treePanel->setMinimumWidth(selection::kTreePanelMinWidth);
  auto* right = new QVBoxLayout(treePanel);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(2);

  sectorPanel_ = new QFrame(treePanel);
  sectorPanel_->setObjectName(QStringLiteral("PanImg") + w);
  sectorPanel_->setFixedHeight(32);
  sectorPanel_->setFrameShape(QFrame::StyledPanel);
  sectorPanel_->setToolTip(QStringLiteral("Сектор для отображения выбранных параметров"));
  auto* sectorRow = new QHBoxLayout(sectorPanel_);
  sectorRow->setContentsMargins(0, 0, 4, 0);
  picture_ = new SectorPicture(sectorPanel_);
  picture_->setObjectName(QStringLiteral("Img") + w);
  picture_->setFixedSize(60, 32);
  picture_->setToolTip(sectorPanel_->toolTip());
  // On a panel narrower than the sector's name the name is cut with "…".
  sectorText_ = new ElidedLabel(QString(), sectorPanel_);
  sectorText_->setFont(bold);
  sectorRow->addWidget(picture_);
  sectorRow->addWidget(sectorText_, 1);
  right->addWidget(sectorPanel_);

  // A click loads the set: by mouse, by Space, and by the accessibility action alike.
  setBox_ = setButtonColumn(treePanel, QStringLiteral("ScrollNab") + w, QMargins(0, 0, 5, 0),
                            selection::kSetCount, [&](SetButton* b, int k) {
                              b->setObjectName(QStringLiteral("B%1_%2").arg(w).arg(k));
                              b->setAutoDefault(false);
                              b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
                              b->setFixedHeight(34);
                              connect(b, &QPushButton::clicked, this, [this, k] { pressSet(k); });
                              setButtons_[k - 1] = b;
                            });
  right->addWidget(setBox_, 1);

  orderPanel_ = new QFrame(treePanel);
  orderPanel_->setObjectName(QStringLiteral("PTrButList") + w);
  auto* orderRow = new QHBoxLayout(orderPanel_);
  orderRow->setContentsMargins(0, 0, 0, 0);
  orderRow->setSpacing(0);
  auto* column = new QWidget(orderPanel_);
  column->setObjectName(tab_ == 4 ? QStringLiteral("PButListEbuZaj") : QStringLiteral("PButList") + w);
  column->setFixedWidth(38);
  auto* columnLayout = new QVBoxLayout(column);
  columnLayout->setContentsMargins(5, 5, 5, 5);
  columnLayout->setSpacing(10);
  up_ = new QToolButton(column);
  up_->setObjectName(QStringLiteral("ButUp") + w);
  up_->setArrowType(Qt::UpArrow);
  up_->setAccessibleName(QStringLiteral("Переместить вверх"));
  up_->setFixedSize(25, 25);
  down_ = new QToolButton(column);
  down_->setObjectName(QStringLiteral("ButDown") + w);
  down_->setArrowType(Qt::DownArrow);
  down_->setAccessibleName(QStringLiteral("Переместить вниз"));
  down_->setFixedSize(25, 25);
  columnLayout->addWidget(up_);
  columnLayout->addWidget(down_);
  columnLayout->addStretch(1);
  orderList_ = new OrderListView(orderPanel_);
  orderList_->setObjectName(QStringLiteral("TrList") + w);
  orderList_->setAccessibleName(QStringLiteral("Порядок отображения выбранных параметров"));
  orderList_->setToolTip(
      QStringLiteral("Порядок отображения выбранных параметров.\nПосле клика на параметре перемещайте его "
                     "синими стрелками или мышью."));
  // The order model gets the order list together with the selection it belongs to.
  orderModel_ = new OrderListModel(model_.tab(tab_).order(), model_.tab(tab_), this);
  orderList_->setModel(orderModel_);
  // Before anything is ticked the order list is empty and no tab stop.
  tabStopWhileFilled(orderList_);
  orderRow->addWidget(column);
  orderRow->addWidget(orderList_, 1);
  right->addWidget(orderPanel_);

  // At the splitter's first layout the list panel takes six parts of the width and the tree panel
  // four.
  splitter_->setStretchFactor(0, 6);
  splitter_->setStretchFactor(1, 4);

  connect(checkList_, &CheckListView::rowToggled, this, &SelectionTabPage::toggleItem);
  connect(ok_, &QPushButton::clicked, this, [this] { emit okClicked(tab_); });
  connect(close_, &QPushButton::clicked, this, &SelectionTabPage::closeClicked);
  connect(uncheck_, &QPushButton::clicked, this, &SelectionTabPage::uncheckAll);
  connect(save_, &QToolButton::clicked, this, [this] { emit saveClicked(tab_); });
  connect(cancel_, &QToolButton::clicked, this, &SelectionTabPage::cancelChanges);
  connect(up_, &QToolButton::clicked, this, &SelectionTabPage::moveUp);
  connect(down_, &QToolButton::clicked, this, &SelectionTabPage::moveDown);
  connect(orderList_, &OrderListView::nodeDropped, this, &SelectionTabPage::dropNode);
  connect(picture_, &SectorPicture::clicked, this, &SelectionTabPage::pictureClicked);
  // Called last, because the focus family takes the set buttons, sector text, order list and bar
  // that the steps above create.
  joinFocusFamily(bar, column);
}

// The focus follows the pointer, so that the wheel acts where the pointer is: over the
// check list to the list; over the set box and its buttons to the box, which the wheel
// scrolls by the family's rule; over the button bar, the count, the up/down column, the
// order list and the sector panel to the sector panel.
void SelectionTabPage::joinFocusFamily(QWidget* buttonBar, QWidget* upDownColumn) {
  auto* focus = new FocusWheel(this);
  FocusMember list;
  list.box = checkList_;
  list.target = checkList_;
  focus->add(std::move(list));
  // The set box's parts: each set button and the scroll area's inner widget.
  std::vector<QWidget*> setBoxParts(setButtons_.begin(), setButtons_.end());
  setBoxParts.push_back(setBox_->widget());
  focus->addScrollBox(setBox_, setBoxParts);
  FocusMember sector;
  sector.box = sectorPanel_;
  sector.target = sectorPanel_;
  focus->add(std::move(sector), {buttonBar, countLabel_, upDownColumn, orderList_, orderList_->viewport(),
                                 picture_, sectorText_});
}

void SelectionTabPage::applyTicks(int selected) {
  showTickOutcome(selection().applyTicks(selected));
  // Runs after the outcome has reloaded the order, so the cursor goes by the order as it now
  // stands.
  placeListCursor();
}

void SelectionTabPage::placeListCursor() {
  const std::vector<int>& order = selection().order();
  QItemSelectionModel* rows = checkList_->selectionModel();
  // An order whose last item lies beyond the check list's rows is treated as empty, so no invalid
  // index is made.
  if (order.empty() || order.back() >= checkModel_->rowCount()) {
    // Nothing chosen: no row is highlighted; the keys start from the first row.
    rows->clearSelection();
    if (checkModel_->rowCount() > 0)
      rows->setCurrentIndex(checkModel_->index(0), QItemSelectionModel::NoUpdate);
    return;
  }
  const QModelIndex last = checkModel_->index(order.back());
  // Selects that row alone and scrolls it into sight; for example, order {3, 7} highlights row 7.
  rows->setCurrentIndex(last, QItemSelectionModel::ClearAndSelect);
  checkList_->scrollTo(last);
}

void SelectionTabPage::showTickOutcome(const selection::TickOutcome& o) {
  const selection::TabSelection& t = selection();
  // A tab with an empty selection gets a blank count, its four action buttons go grey, and the
  // order list is reloaded with nothing selected.
  if (t.empty()) {
    countLabel_->clear();
    for (QWidget* b : {static_cast<QWidget*>(uncheck_), static_cast<QWidget*>(ok_),
                       static_cast<QWidget*>(save_), static_cast<QWidget*>(cancel_)})
      b->setEnabled(false);
    refreshOrder(-1);
    return;
  }
  // Redrawn even on a refusal, so a taken-back tick vanishes from the list.
  checkModel_->ticksChanged();
  if (!o.refused) {
    // The order's last row is selected; on a refusal the order, count and sets are left as they
    // were.
    refreshOrder(static_cast<int>(t.order().size()) - 1);
    countLabel_->setText(fromCp(selection::chosenCountText(o.count)));
    refreshSets();
  }
  ok_->setEnabled(true);
  save_->setEnabled(true);
  // Unmark is offered only while at least one tick stands.
  uncheck_->setEnabled(o.count > 0);
  // Emitted after the page is drawn, so the window's warning shows over the settled list.
  if (o.refused) emit tooManyTicked();
}

void SelectionTabPage::reloadAll() {
  // Both models reload before the count and buttons are read from the selection.
  checkModel_->reload();
  orderModel_->reload();
  refreshSets();
  resizeOrderPanel();
  const selection::TabSelection& t = model_.tab(tab_);
  // An empty tab shows no count text at all, not a zero count.
  countLabel_->setText(t.empty() ? QString() : fromCp(selection::chosenCountText(t.tickCount())));
  uncheck_->setEnabled(t.tickCount() > 0);
  ok_->setEnabled(!t.empty());
  save_->setEnabled(!t.empty());
}

void SelectionTabPage::refreshSets() {
  const selection::TabSelection& t = model_.tab(tab_);
  // Set buttons are asked for by number 1..kSetCount, while the array is zero-based.
  for (int k = 1; k <= selection::kSetCount; ++k) {
    const selection::SetButton& s = t.button(k);
    SetButton* b = setButtons_[k - 1];
    // The caption is bounded to fit, the hint lists the set's parameters one per line, and the
    // mark flag is passed through.
    b->showSet(boundedWholeOfCp(s.caption), hintText(s.hint), s.marked);
    b->setEnabled(s.enabled);
    // s.down makes the button stand pressed.
    b->setChecked(s.down);
  }
  refreshCancelButton();
  // The window turns this into tabSetsChanged(tab, 0).
  emit setsRefreshed(tab_);
}

void SelectionTabPage::refreshCancelButton() { cancel_->setEnabled(model_.tab(tab_).cancelEnabled()); }

// The count comes from the caller, read from the selection after the change (pressSet's return
// value, or tickCount).
void SelectionTabPage::refreshChoice(int count) {
  checkModel_->ticksChanged();
  refreshOrder(static_cast<int>(selection().order().size()) - 1);
  countLabel_->setText(fromCp(selection::chosenCountText(count)));
  uncheck_->setEnabled(count > 0);
  refreshSets();
}

void SelectionTabPage::refreshOrder(int selectRow) {
  orderModel_->reload();
  // The row is selected after the reload; callers pass -1 where nothing is to be selected.
  orderList_->selectRow(selectRow);
  // The panel's height follows the new node count.
  resizeOrderPanel();
}

void SelectionTabPage::resizeOrderPanel() {
  orderPanel_->setFixedHeight(
      selection::orderPanelHeight(static_cast<int>(model_.tab(tab_).order().size()), fixedListHeight_));
}

void SelectionTabPage::setFixedListHeight(bool on) {
  // Stored first, because resizeOrderPanel reads it.
  fixedListHeight_ = on;
  resizeOrderPanel();
}

selection::PanelMinima SelectionTabPage::panelMinima() const {
  // Read back from the widgets, so the splitter's guard sees what setPanelMinima last set.
  return {listPanel_->minimumWidth(), treePanel_->minimumWidth()};
}

void SelectionTabPage::setPanelMinima(selection::PanelMinima least) {
  listPanel_->setMinimumWidth(least.list);
  treePanel_->setMinimumWidth(least.tree);
}

// The splitter keeps the two widths as its panels' shares: a page laid out later, at
// this width, shows them as they are.
void SelectionTabPage::placeSplitter(int listWidth, int splitterWidth) {
  // With a 900-pixel splitter, a 5-pixel handle and listWidth 500, the tree panel gets 395; a
  // listWidth past the rest gives the tree 0.
  splitter_->setSizes({listWidth, std::max(0, splitterWidth - splitter_->handleWidth() - listWidth)});
}

// One tick is flipped by the selection's rules, and its outcome redraws the page.
void SelectionTabPage::toggleItem(int item) { showTickOutcome(selection().toggle(item)); }

// Every tick goes; the count says so at once. "Выбрать" stays as the last tick left it:
// pressed with nothing ticked it gives the sector its tab's caption over no panels.
void SelectionTabPage::uncheckAll() {
  // Disabled at once, before the model and lists are redrawn.
  uncheck_->setEnabled(false);
  selection().uncheckAll();
  checkModel_->ticksChanged();
  // The count is read back from the selection, not assumed to be zero.
  countLabel_->setText(fromCp(selection::chosenCountText(selection().tickCount())));
  // No order row stays selected.
  refreshOrder(-1);
  refreshSets();
}

void SelectionTabPage::moveUp() {
  const int row = orderList_->selectedRow();
  // With no order row selected, the arrows do nothing.
  if (row < 0) return;
  // moveUp returns the row the node now stands on; that row is selected again, so repeated presses
  // keep moving the same node.
  refreshOrder(selection().moveUp(row));
  refreshSets();
  // Focus returns to the order list from the arrow button.
  orderList_->setFocus();
}

void SelectionTabPage::moveDown() {
  const int row = orderList_->selectedRow();
  if (row < 0) return;
  // Works like moveUp, one row downward.
  refreshOrder(selection().moveDown(row));
  refreshSets();
  orderList_->setFocus();
}

void SelectionTabPage::dropNode(int dragged, int target) {
  // dropOnto returns the row where the dragged node landed, and that row is selected.
  refreshOrder(selection().dropOnto(dragged, target));
  refreshSets();
}

void SelectionTabPage::pressSet(int slot) {
  // Loading a set changes ticks and order, so the whole choice is redrawn, not only the set
  // buttons.
  const int count = selection().pressSet(slot);
  refreshChoice(count);
}

void SelectionTabPage::cancelChanges() {
  // The cancel goes through the model for this tab; only this page's set buttons are redrawn here.
  model_.cancelChanges(tab_);
  refreshSets();
}

}  // namespace korvanta::ui
