#include "ui/charts/chart_chooser.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

#include "core/profiles/profile_codes.h"
#include "core/selection/order_moves.h"
#include "core/selection/window_rules.h"
#include "ui/charts/callback_list_model.h"
#include "ui/charts/chart_group_link.h"
#include "ui/charts/set_buttons_page.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/focus_wheel.h"
#include "ui/common/widgets.h"
#include "ui/session/csv_save_question.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/session/settings_binding.h"
#include "ui/session/view_services.h"
#include "ui/views/item_lists.h"

namespace korvanta::ui {

namespace {

// The mark of a highlighted parameter in the order tree (a yellow tick), or none.
const QIcon& highlightIcon(bool on) {
  static const std::array<QIcon, 2> icons = [] {
    std::array<QIcon, 2> out;
    for (int k = 0; k < 2; ++k) {
      QPixmap pm(16, 16);
      pm.fill(Qt::transparent);
      if (k == 1) {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // A dark edge under the yellow tick keeps it readable on a white list.
        p.setPen(QPen(QColor(128, 128, 0), 5));
        p.drawLine(3, 8, 7, 12);
        p.drawLine(7, 12, 13, 3);
        p.setPen(QPen(QColor(255, 255, 0), 3));
        p.drawLine(3, 8, 7, 12);
        p.drawLine(7, 12, 13, 3);
      }
      out[k] = QIcon(pm);
    }
    return out;
  }();
  return icons[on ? 1 : 0];
}

// `v` dressed as a list of two columns, the first `firstWidth` wide.
QTreeView* reportView(QTreeView* v, const QString& name, int firstWidth) {
  v->setObjectName(name);
  v->setHeaderHidden(true);
  v->setRootIsDecorated(false);
  v->setSelectionBehavior(QAbstractItemView::SelectRows);
  v->setSelectionMode(QAbstractItemView::SingleSelection);
  v->setEditTriggers(QAbstractItemView::NoEditTriggers);
  v->setUniformRowHeights(true);
  // A name of any length costs what its cell shows.
  v->setItemDelegate(new RoomTextRows(v));
  v->header()->setStretchLastSection(true);
  v->header()->setDefaultSectionSize(firstWidth);
  QFont f("Tahoma");
  f.setPointSize(10);
  v->setFont(f);
  return v;
}

}  // namespace

ChartChooser::ChartChooser(Kind kind, const QString& family, const ViewServices& services,
                           ChartGroupLink& link, QWidget* parent)
    : QWidget(parent),
      kind_(kind),
      session_(services.session),
      settings_(services.settings),
      sectors_(services.sectors),
      link_(link),
      dialogs_(services.dialogs) {
  setObjectName("TabPar" + family);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(2, 2, 2, 2);
  if (kind_ == Kind::ChartRow) {
    auto* checks = new CheckListView(this);
    checks->setObjectName("ChPar" + family);
    checks->setAccessibleName(utf8("Параметры"));
    checkModel_ = new CheckListModel(edit_.items(), this);
    checks->setModel(checkModel_);
    connect(checks, &CheckListView::rowToggled, this, &ChartChooser::toggle);
    list_ = checks;
  } else {
    auto* items = reportView(new QTreeView(this), "LVPar" + family, 95);
    items->setAccessibleName(utf8("Параметры"));
    itemModel_ = new CallbackListModel(this);
    itemModel_->rows = [this] { return edit_.itemCount(); };
    itemModel_->cell = [this](int row, int column, int role) {
      return itemCell ? itemCell(row, column, role) : QVariant();
    };
    items->setModel(itemModel_);
    connect(items, &QTreeView::clicked, this, [this](const QModelIndex& i) { toggle(i.row()); });
    list_ = items;
  }

  auto* strip = new QWidget(this);
  strip->setObjectName("PButTabPar" + family);
  auto* sh = new QHBoxLayout(strip);
  sh->setContentsMargins(0, 0, 0, 0);
  uncheck_ = new QPushButton(utf8("Снять отметки"), strip);
  uncheck_->setObjectName("ButTabParUnCh" + family);
  uncheck_->setEnabled(false);
  connect(uncheck_, &QPushButton::clicked, this, [this] {
    if (edit_.sector() > 0) link_.requestUncheck(edit_.sector(), std::max(edit_.tab(), 0));
  });
  count_ = new QLabel(strip);
  count_->setObjectName("LKolChTabPar" + family);
  QFont cf = count_->font();
  cf.setBold(true);
  count_->setFont(cf);
  sh->addWidget(uncheck_);
  sh->addWidget(count_, 1);

  orderPanel_ = new QWidget(this);
  orderPanel_->setObjectName("PTrButList" + family);
  auto* ov = new QHBoxLayout(orderPanel_);
  ov->setContentsMargins(0, 0, 0, 0);
  if (kind_ == Kind::ChartRow) {
    auto* tree = new OrderListView(orderPanel_);
    tree->setObjectName("TrList" + family);
    tree->setAccessibleName(utf8("Порядок отображения выбранных параметров"));
    orderModel_ = new OrderListModel(edit_.order(), edit_.items(), this);
    orderModel_->extra = [this](int row, int role) -> QVariant {
      if (role == Qt::DecorationRole) return highlightIcon(sectors_.highlighted(edit_.sector(), row));
      return {};
    };
    tree->setModel(orderModel_);
    connect(tree, &OrderListView::nodeDropped, this, &ChartChooser::drop);
    order_ = tree;
    auto* arrows = new QVBoxLayout;
    auto* up = new QToolButton(orderPanel_);
    up->setObjectName("ButUp" + family);
    up->setArrowType(Qt::UpArrow);
    up->setAccessibleName(utf8("Переместить вверх"));
    auto* down = new QToolButton(orderPanel_);
    down->setObjectName("ButDown" + family);
    down->setArrowType(Qt::DownArrow);
    down->setAccessibleName(utf8("Переместить вниз"));
    connect(up, &QToolButton::clicked, this, [this] { moveSelected(-1); });
    connect(down, &QToolButton::clicked, this, [this] { moveSelected(+1); });
    arrows->addWidget(up);
    arrows->addWidget(down);
    arrows->addStretch(1);
    ov->addWidget(order_, 1);
    ov->addLayout(arrows);
  } else {
    // Its hint names a row's parameter while the row cuts the name.
    auto* chosen = reportView(new CutRowsTreeView(orderPanel_), "LVList" + family, 105);
    chosen->setAccessibleName(utf8("Соответствие цвета графика выбранному параметру"));
    chosenModel_ = new CallbackListModel(this);
    chosenModel_->rows = [this] { return static_cast<int>(edit_.order().size()); };
    chosenModel_->cell = [this](int row, int column, int role) {
      return orderCell ? orderCell(row, column, role) : QVariant();
    };
    chosen->setModel(chosenModel_);
    chosen->viewport()->installEventFilter(this);
    order_ = chosen;
    ov->addWidget(order_, 1);
  }
  connect(order_, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& i) { emit nodeDoubleClicked(i.row()); });
  connect(order_, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
    const auto& o = edit_.order();
    if (i.row() >= 0 && i.row() < static_cast<int>(o.size())) emit parameterClicked(o[i.row()]);
  });

  // Before a sector shows a tab the lists are empty and no tab stops.
  tabStopWhileFilled(list_);
  tabStopWhileFilled(order_);
  v->addWidget(list_, 1);
  v->addWidget(strip);
  v->addWidget(orderPanel_);

  // Ours until the owner adds it to its page control.
  sets_ = new SetButtonsPage(family, this);
  sets_->hide();
  // However a button of the page "Наборы" ends (a set applied, the sets discarded, a save
  // done or given up), the frame track bar has the focus again and the arrow keys step
  // the frames: the button may have disabled itself, which would hand the focus on.
  connect(sets_, &SetButtonsPage::setClicked, this, [this](int n) {
    if (edit_.sector() > 0 && edit_.tab() >= 0) link_.requestSet(edit_.sector(), edit_.tab(), n);
    session_.requestFrameFocus();
  });
  connect(sets_, &SetButtonsPage::discardClicked, this, [this] {
    discard();
    session_.requestFrameFocus();
  });
  connect(sets_, &SetButtonsPage::saveClicked, this, [this] {
    save();
    session_.requestFrameFocus();
  });
  connect(&link_, &ChartGroupLink::tabSetsChanged, this, &ChartChooser::setsChanged);
  settings_.onChange(app::SettingId::FixedSelectionListHeight, this, [this](int) { sizeOrderPanel(); });
  bind(0);
  joinFocusFamily();
}

// The parameter list and the set buttons' box take the focus under the mouse (the raw
// line of the frame row when they cannot); the box scrolls by the wheel.
void ChartChooser::joinFocusFamily() {
  focus_ = new FocusWheel(this);
  FocusMember list;
  list.box = list_;
  list.target = list_;
  list.fallbackToRawLine = true;
  list.before = [this] { emit pointerArrived(); };
  focus_->add(std::move(list));
  FocusMember sets;
  sets.box = sets_->box();
  sets.scroller = sets_->box();
  sets.target = sets_->box();
  sets.fallbackToRawLine = true;
  sets.before = [this] { emit pointerArrived(); };
  const auto& buttons = sets_->buttons();
  focus_->add(std::move(sets), std::vector<QWidget*>(buttons.begin(), buttons.end()));
}

ChartChooser::~ChartChooser() {
  // The views go after the edit model they read; they must not read it meanwhile.
  list_->setModel(nullptr);
  order_->setModel(nullptr);
}

int ChartChooser::pressedRevision() const {
  const int set = edit_.pressedSet();
  return set > 0 && edit_.tab() >= 0 ? link_.tabSets(edit_.tab()).buttons[set - 1].revision : 0;
}

void ChartChooser::bind(int sector) {
  const selection::SectorSelection& sel = sectors_.sector(sector);
  const int keepRow = sector == edit_.sector() && order_ ? order_->currentIndex().row() : -1;
  const bool haveTab =
      sector > 0 && !sel.empty() && sel.tab >= 0 && sel.tab < selection::kTabCount && session_.hasFrames();
  if (sector == 0) {
    edit_.unbind();
  } else {
    const int set = haveTab ? sel.set : 0;
    const int revision = set > 0 ? link_.tabSets(sel.tab).buttons[set - 1].revision : 0;
    edit_.bind(sector, sel, haveTab ? session_.tabs()[sel.tab] : std::vector<profiles::TabRow>{}, revision);
  }
  if (checkModel_) checkModel_->reload();
  if (orderModel_) orderModel_->reload();
  if (itemModel_) itemModel_->reload();
  if (chosenModel_) chosenModel_->reload();
  if (keepRow >= 0 && keepRow < static_cast<int>(edit_.order().size()))
    order_->setCurrentIndex(order_->model()->index(keepRow, 0));
  showCount();
  if (edit_.itemCount() > 0) {
    sets_->copyFrom(link_.tabSets(edit_.tab()), true);
    sets_->press(edit_.pressedSet());
  } else {
    if (kind_ == Kind::MultiChart || sector == 0) sets_->reset();
    sets_->saveButton()->setEnabled(false);
    sets_->discardButton()->setEnabled(false);
  }
  sizeOrderPanel();
}

void ChartChooser::showCount() {
  // The multi-chart's count reads "Выбрано: 0 из 12" as designed until its sector empties.
  count_->setText(fromCp(edit_.countText()));
  uncheck_->setEnabled(edit_.tickCount() > 0);
}

void ChartChooser::sizeOrderPanel() {
  const bool fixed = settings_.flag(app::SettingId::FixedSelectionListHeight);
  const int n = static_cast<int>(edit_.order().size());
  orderPanel_->setFixedHeight(kind_ == Kind::ChartRow ? selection::orderPanelHeight(n, fixed)
                                                      : selection::listViewPanelHeight(n, fixed));
}

void ChartChooser::valuesChanged() {
  if (itemModel_) itemModel_->valuesChanged();
  if (chosenModel_) chosenModel_->valuesChanged();
}

void ChartChooser::marksChanged() {
  // Only the rows' images (and weights) change: the list keeps its scroll, its selected
  // node and the focus, so the arrow keys go on from the node toggled.
  if (orderModel_) orderModel_->marksChanged();
  if (chosenModel_) chosenModel_->marksChanged();
}

void ChartChooser::toggle(int item) {
  if (item < 0 || item >= edit_.itemCount()) return;
  emit parameterClicked(item);
  const selection::TickOutcome out = edit_.toggle(item);
  if (out.refused) {
    if (dialogs_.beep) dialogs_.beep();
    if (dialogs_.warn) dialogs_.warn(this, tooManyParametersMessage());
    return;
  }
  handBack(Edit::Tick);
  // The last node is selected after every tick or untick (a new tick's node, so the
  // arrows move it at once).
  const int last = static_cast<int>(edit_.order().size()) - 1;
  if (last >= 0) order_->setCurrentIndex(order_->model()->index(last, 0));
}

void ChartChooser::moveSelected(int step) {
  const int row = order_->currentIndex().row();
  if (row < 0) return;
  const int to = step < 0 ? edit_.moveUp(row) : edit_.moveDown(row);
  if (to != row) handBack(Edit::Move);
  if (to >= 0 && to < static_cast<int>(edit_.order().size()))
    order_->setCurrentIndex(order_->model()->index(to, 0));
  order_->setFocus();
}

void ChartChooser::drop(int from, int to) {
  const std::vector<int> before = edit_.order();
  const int at = edit_.dropOnto(from, to);
  if (edit_.order() == before) return;
  handBack(Edit::Move);
  if (at >= 0) order_->setCurrentIndex(order_->model()->index(at, 0));
}

void ChartChooser::handBack(Edit edit) {
  const int sector = edit_.sector(), tab = edit_.tab(), set = edit_.pressedSet();
  if (sector == 0 || tab < 0) return;
  emit aboutToHandBack(edit);
  const std::vector<bool> ticks = edit_.ticks();
  const std::vector<int> order = edit_.order();
  // The apply lays the row out again, which shows the sector anew through bind().
  sectors_.apply(sector, tab, set, ticks, order, selection::ChangeOrigin::ChartGroup);
  link_.handBack(sector, tab, set, ticks, order);
  if (order.empty()) sectors_.requestChoice(sector);
}

void ChartChooser::setsChanged(int tab, int bySector) {
  if (edit_.sector() == 0 || tab != edit_.tab() || edit_.itemCount() == 0) return;
  sets_->copyFrom(link_.tabSets(tab), false);
  if (!edit_.setsCopied(pressedRevision(), bySector)) {
    sets_->press(edit_.pressedSet());
    return;
  }
  // The set under the pressed button changed elsewhere: the sector shows no set now.
  sets_->release();
  sectors_.releaseSet(edit_.sector());
}

void ChartChooser::discard() {
  if (edit_.sector() == 0 || edit_.tab() < 0) return;
  // The tab's stored sets come back; the ticks stay what the sector shows (the pressed
  // set is kept only while its parameters are unchanged).
  link_.requestDiscard(edit_.sector(), edit_.tab());
}

void ChartChooser::save() {
  if (edit_.sector() == 0 || sectors_.sector(edit_.sector()).empty()) {
    sets_->saveButton()->setEnabled(false);
    return;
  }
  if (session_.profileCode() == profiles::kCsvProfileCode && !csvSaveGoesAhead(dialogs_, this)) return;
  link_.requestSave(edit_.sector(), edit_.tab());
}

void ChartChooser::selectParameter(int item) {
  const int pos = edit_.positionOf(item);
  if (pos >= 0) {
    const QModelIndex i = order_->model()->index(pos, 0);
    order_->setCurrentIndex(i);
    order_->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    order_->scrollTo(i);
  }
}

void ChartChooser::applyHints(bool on) {
  if (kind_ == Kind::ChartRow) {
    order_->setToolTip(hintForDisplay(
        utf8("Порядок отображения выбранных параметров.\r\nПосле клика на параметре перемещайте "
             "его синими стрелками или мышью.\r\nДвойной клик для подсветки/снятия.")));
  } else {
    order_->setToolTip(hintForDisplay(utf8(
        "Соответствие цвета графика выбранному параметру.\r\nПорядок чередования цветов не может быть "
        "изменён,\r\nно можно перемещать параметры мышью.\r\nДвойной клик для изменения толщины графика.")));
  }
  order_->setProperty(kShowHint, on);
  order_->setAccessibleDescription(order_->toolTip());  // an item view reports no hint of its own
}

// A row of the multi-chart's list is dragged with the left button: the drag begins once
// the pointer has moved the system's drag distance from the press, and from then on the
// pointer shows whether the row under it takes the drop (another row) or refuses it (the
// dragged row itself, or no row). A press released before the drag began moves nothing.
// The row moved is the one pressed, as in the order trees of the chart rows: the row
// the user holds and sees selected, whichever row was clicked before.
bool ChartChooser::eventFilter(QObject* watched, QEvent* e) {
  if (watched == order_->viewport()) {
    const auto rowAt = [this](QEvent* ev) {
      return order_->indexAt(static_cast<QMouseEvent*>(ev)->position().toPoint()).row();
    };
    const auto accepted = [this](int target) {
      return selection::dropAccepted(dragRow_, target, order_->model()->rowCount(), true);
    };
    if (e->type() == QEvent::MouseButtonPress) {
      const auto* m = static_cast<QMouseEvent*>(e);
      dragRow_ = m->button() == Qt::LeftButton ? rowAt(e) : -1;
      dragFrom_ = m->position().toPoint();
      dragging_ = false;
    } else if (e->type() == QEvent::MouseMove && dragRow_ >= 0) {
      const auto* m = static_cast<QMouseEvent*>(e);
      if (!dragging_ &&
          (m->position().toPoint() - dragFrom_).manhattanLength() < QApplication::startDragDistance())
        return QWidget::eventFilter(watched, e);
      dragging_ = true;
      order_->viewport()->setCursor(accepted(rowAt(e)) ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
      return true;  // the dragged row stays the selected one
    } else if (e->type() == QEvent::MouseButtonRelease && dragRow_ >= 0) {
      const int target = rowAt(e);
      const bool drops = std::exchange(dragging_, false) && accepted(target);
      const int from = std::exchange(dragRow_, -1);
      order_->viewport()->unsetCursor();
      if (drops) drop(from, target);
    }
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace korvanta::ui
