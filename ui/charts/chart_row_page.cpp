#include "ui/charts/chart_row_page.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "core/app/layout.h"
#include "core/app/window_pages.h"
#include "core/profiles/profile_codes.h"
#include "core/tables/chart_readout.h"
#include "core/text/cp1251.h"
#include "ui/charts/chart_chooser.h"
#include "ui/charts/chart_column.h"
#include "ui/charts/chart_group_link.h"
#include "ui/charts/frame_window_bar.h"
#include "ui/charts/group_stale_mark.h"
#include "ui/charts/painted_text.h"
#include "ui/charts/set_buttons_page.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/elided_controls.h"
#include "ui/common/focus_wheel.h"
#include "ui/common/guarded_splitter.h"
#include "ui/common/widgets.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/session/settings_binding.h"
#include "ui/session/view_services.h"
#include "ui/views/sector_picture.h"

namespace korvanta::ui {

namespace {

// The header text of a sector: its tab caption, or the prompt to choose.
QString sectorTitle(const selection::SectorSelection& sel) {
  return sel.empty() ? emptySectorPrompt() : fromCp(text::trim1251(sel.caption));
}

}  // namespace

ChartRowPage::ChartRowPage(int row, const ViewServices& services, ChartGroupLink* link, QWidget* parent)
    : QWidget(parent),
      row_(row),
      session_(services.session),
      settings_(services.settings),
      sectors_(services.sectors),
      link_(link ? link : new ChartGroupLink(this)),
      dialogs_(services.dialogs) {
  const QString tb = row == 0 ? "Top" : "Bot";
  setObjectName("TabGraf1" + tb);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  v->addWidget(buildHeader());

  auto* split = new GuardedSplitter(Qt::Horizontal, this);
  // A drag that would leave the column or the chooser under its room is refused.
  split->setAccepts(
      [this](int columnWidth) { return layout::chartSplitAccepts(columnWidth, window()->width()); });
  split_ = split;
  split_->setObjectName("SplitGr1" + tb);
  split_->setChildrenCollapsible(false);
  split_->setHandleWidth(5);
  columnsBox_ = new QWidget(split_);
  columnsBox_->setObjectName("PanGr1" + tb + "_Cols");
  auto* ch = new QHBoxLayout(columnsBox_);
  ch->setContentsMargins(0, 0, 0, 0);
  ch->setSpacing(2);
  for (int c = 0; c < 3; ++c) {
    auto* col = new ChartColumn(firstSector() + c, services, columnsBox_);
    columns_[c] = col;
    ch->addWidget(col, 1);
    connect(col, &ChartColumn::chartMoved, this, &ChartRowPage::chartMoved);
    connect(col, &ChartColumn::chartPressed, this, &ChartRowPage::chartPressed);
    connect(col, &ChartColumn::captionClicked, this, &ChartRowPage::parameterClicked);
    connect(col, &ChartColumn::chartLeft, this, [this] {
      hideReadouts();
      session_.requestFrameFocus();
    });
    connect(col, &ChartColumn::menuWanted, this, [this](int s, const QPoint& pos) {
      if (QMenu* m = columnMenu(s)) m->exec(pos);
    });
    connect(col, &ChartColumn::refilled, this, &ChartRowPage::shareTickWidthSoon);
    col->installEventFilter(this);
  }
  split_->addWidget(columnsBox_);
  split_->addWidget(buildChooser(services));
  split_->setStretchFactor(0, 1);
  connect(split_, &QSplitter::splitterMoved, this, [this](int pos) {
    splitLeft_ = pos;
    resizePending_ = true;
    fitChartHeights();
  });
  v->addWidget(split_, 1);

  frameAfterShowTimer_ = new QTimer(this);
  frameAfterShowTimer_->setObjectName("Tmr1");
  frameAfterShowTimer_->setSingleShot(true);
  frameAfterShowTimer_->setInterval(70);
  connect(frameAfterShowTimer_, &QTimer::timeout, this, [this] {
    for (ChartColumn* c : columns_) c->showFrame();
  });

  connect(&sectors_, &SectorAssignment::sectorChanged, this, [this](int s, selection::ChangeOrigin how) {
    if (s < firstSector() || s >= firstSector() + 3) return;
    // A load or a reset announces every sector: the row is laid out once, at its last.
    const bool all = how == selection::ChangeOrigin::Load || how == selection::ChangeOrigin::Reset;
    if (!all || s == firstSector() + 2) layOutRow();
  });
  connect(&sectors_, &SectorAssignment::highlightChanged, this, [this](int s) {
    if (s == boundSector_) chartChooser_->marksChanged();
  });
  connect(&session_, &LogSession::cleared, this, [this] {
    // A profile applied anew (a CSV import, a log kind switch) empties every sector: the
    // chooser starts again as at start-up, on its first page.
    if (!session_.profileUnchanged()) reset();
    boundSector_ = 0;
    chartChooser_->bind(0);
    layOutRow();
  });
  connect(&session_, &LogSession::frameChanged, this, [this] { showChooserGroupAge(); });
  // A new stale count recolours the chooser's mark at once, not at the next step.
  settings_.onChange(app::SettingId::StaleFrameCount, this, [this](int) { showChooserGroupAge(); });
  settings_.onChange(app::SettingId::ChartHeightMin, this, [this](int p) { minimumHeightChanged(p); });
  settings_.onChange(app::SettingId::ChartHeightMax, this, [this](int p) { maximumHeightChanged(p); });
  settings_.onChange(app::SettingId::ChartPageHints, this,
                     [this](int v) { chartChooser_->applyHints(v != 0); });
  layOutRow();
}

// A new minimum height: a bar below it moves up (19 over it), and its lower bound follows.
void ChartRowPage::minimumHeightChanged(int p) {
  if (p > heightBar_->value()) heightBar_->setValue(p + 19);
  if (p <= heightBar_->maximum()) heightBar_->setMinimum(p);
}

void ChartRowPage::maximumHeightChanged(int p) {
  if (p < heightBar_->value()) heightBar_->setValue(p - 19);
  if (p >= heightBar_->minimum()) heightBar_->setMaximum(p);
}

void ChartRowPage::reset() {
  chooserPages_->setCurrentIndex(0);
  chartChooser_->setButtons()->reset();
}

void ChartRowPage::applyHints() {
  chooserHeader_->setToolTip(hintForDisplay(sectorHeaderHint()));
  chartChooser_->applyHints(settings_.flag(app::SettingId::ChartPageHints));
}

QWidget* ChartRowPage::buildHeader() {
  const QString tb = row_ == 0 ? "Top" : "Bot";
  auto* head = new QWidget(this);
  head->setObjectName("PGraf1" + tb);
  head->setFixedHeight(36);
  head->installEventFilter(this);
  auto* hh = new QHBoxLayout(head);
  hh->setContentsMargins(2, 2, 2, 2);
  rowPicture_ = new SectorPicture("ImgGraf1" + tb, head);
  connect(rowPicture_, &SectorPicture::cellClicked, this,
          [this](int r, int c, const QPoint& pos) { pictureCellClicked(r, c, false, pos); });
  caption_ = new ElidedLabel(QString(), head);
  caption_->setObjectName("LGraf1" + tb);
  // A long row caption gives way to the size bars, so the "Масштаб" bar is never cut;
  // it is cut with "…" itself.
  caption_->setMinimumWidth(10);
  caption_->installEventFilter(this);
  auto* sizePanel = sizePanel_ = new QWidget(head);
  sizePanel->setObjectName("PGr1" + tb + "WH");
  sizePanel->setFixedWidth(layout::kChartSizePanelWidth);
  auto* sh = new QHBoxLayout(sizePanel);
  sh->setContentsMargins(4, 0, 4, 0);
  heightBar_ = new QSlider(Qt::Horizontal, sizePanel);
  heightBar_->setObjectName("TrackGr1" + tb + "H");
  const int hMin = settings_.value(app::SettingId::ChartHeightMin);
  const int hMax = settings_.value(app::SettingId::ChartHeightMax);
  heightBar_->setRange(hMin > 0 ? hMin : 80, hMax > 0 ? hMax : 300);
  heightBar_->setValue(290);
  connect(heightBar_, &QSlider::valueChanged, this, [this] {
    resizePending_ = true;
    fitChartHeights();
  });
  widthBar_ = new FrameWindowBar("TrackGr1" + tb + "W", session_, settings_, sizePanel);
  auto* lh = new QLabel(utf8("Высота:"), sizePanel);
  lh->setObjectName("LGr1" + tb + "H");
  heightBar_->setAccessibleName(utf8("Высота графиков"));
  auto* lw = new QLabel(utf8("Масштаб:"), sizePanel);
  lw->setObjectName("LGr1" + tb + "W");
  widthBar_->setAccessibleName(utf8("Масштаб графиков"));
  sh->addWidget(lh);
  sh->addWidget(heightBar_, 1);
  sh->addSpacing(8);
  sh->addWidget(lw);
  sh->addWidget(widthBar_, 1);
  hh->addWidget(rowPicture_);
  hh->addWidget(caption_, 1);
  hh->addWidget(sizePanel);
  return head;
}

QWidget* ChartRowPage::buildChooser(const ViewServices& services) {
  const QString tb = row_ == 0 ? "Top" : "Bot";
  chooserPanel_ = new QWidget;
  chooserPanel_->setObjectName("PanGr1" + tb + "_Par");
  chooserPanel_->setMinimumWidth(200);
  auto* v = new QVBoxLayout(chooserPanel_);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto* headBox = new QWidget(chooserPanel_);
  headBox->setObjectName("PanImgGr1" + tb + "Box");
  paintWindow(headBox, colours::gray, Qt::white);
  headBox->setFixedHeight(36);
  auto* hl = new QHBoxLayout(headBox);
  hl->setContentsMargins(0, 2, 2, 2);
  hl->setSpacing(4);
  chooserPicture_ = new SectorPicture("ImgGr1" + tb, headBox);
  connect(chooserPicture_, &SectorPicture::cellClicked, this,
          [this](int r, int c, const QPoint& pos) { pictureCellClicked(r, c, true, pos); });
  chooserHeader_ = groupHeaderLabel(headBox, "PanImgGr1" + tb);
  chooserHeader_->installEventFilter(this);
  chooserStale_ = new GroupStaleMark(row_ == 0 ? 8 : 9, session_, settings_, headBox);
  hl->addWidget(chooserPicture_);
  hl->addWidget(chooserHeader_, 1);
  hl->addWidget(chooserStale_);
  v->addWidget(headBox);

  chooserPages_ = new QTabWidget(chooserPanel_);
  chooserPages_->setObjectName("PageParGr1" + tb);
  chartChooser_ = new ChartChooser(ChartChooser::Kind::ChartRow, "Gr1" + tb, services, *link_);
  chooserPages_->addTab(chartChooser_, utf8("Параметры"));
  chooserPages_->addTab(chartChooser_->setButtons(), utf8("Наборы"));
  connect(chartChooser_, &ChartChooser::nodeDoubleClicked, this, &ChartRowPage::toggleNodeHighlight);
  // A tick fits the chart heights to the column anew; a move keeps the height the user set.
  connect(chartChooser_, &ChartChooser::aboutToHandBack, this,
          [this](ChartChooser::Edit edit) { resizePending_ = edit == ChartChooser::Edit::Move; });
  // Leaving the charts for the chooser hides their read-outs first.
  connect(chartChooser_, &ChartChooser::pointerArrived, this, &ChartRowPage::hideReadouts);
  chartChooser_->applyHints(settings_.flag(app::SettingId::ChartPageHints));
  v->addWidget(chooserPages_, 1);
  return chooserPanel_;
}

ChartColumn* ChartRowPage::columnOf(int sector) const {
  const int c = sector - firstSector();
  return c >= 0 && c < 3 ? columns_[c] : nullptr;
}

bool ChartRowPage::pageHasNothingToShow() const {
  for (ChartColumn* c : columns_)
    if (c->usedSlots() > 0) return false;
  return true;
}

void ChartRowPage::layOutRow() { layOut(LayoutCause::Sectors); }

void ChartRowPage::windowResized() {
  resizePending_ = true;
  // Columns resized with the page in sight keep the user's height: only a change while
  // the page was out of sight fits them anew.
  if (isVisible()) hiddenWidths_.fill(-1);
  layOut(LayoutCause::Size);
}

void ChartRowPage::layOutForPageSwitch() { layOut(LayoutCause::Size); }

bool ChartRowPage::shapeChangedWhileHidden() const {
  if (width() != laidOutWidth_) return true;
  for (int c = 0; c < 3; ++c)
    if (columns_[c]->isVisibleTo(this) && hiddenWidths_[c] >= 0 && columns_[c]->width() != hiddenWidths_[c])
      return true;
  return false;
}

void ChartRowPage::layOutIfWidthChanged() {
  if (!isVisible() || !shapeChangedWhileHidden()) return;
  // Only a column that shows two charts or more can be out of shape.
  bool twoCharts = false;
  for (ChartColumn* c : columns_) twoCharts |= c->isVisibleTo(this) && c->usedSlots() >= 2;
  if (!twoCharts) return;
  resizePending_ = false;
  layOut(LayoutCause::Size);
}

void ChartRowPage::layOut(LayoutCause cause) {
  // A sector is in use while it shows a tab; with two or more in use, one that shows
  // no parameter gives its place up.
  std::array<bool, 3> used{};
  int n = 0;
  for (int c = 0; c < 3; ++c) n += used[c] = !sectors_.sector(firstSector() + c).empty();
  if (n >= 2)
    for (int c = 0; c < 3; ++c)
      if (used[c] && sectors_.sector(firstSector() + c).parameters.empty()) {
        // A column that shows nothing gives its place up and is cleared, keeping its
        // ticks and order; the clear lays the row out again.
        sectors_.clear(firstSector() + c, SectorAssignment::NextChoice::TicksAndOrder);
        return;
      }
  QString code;
  for (bool b : used) code += b ? '1' : '0';
  rowCode_ = code;
  if (n == 0) used[0] = true;

  const bool wasSingle = chooserPanel_->isVisibleTo(this);
  for (int c = 0; c < 3; ++c) columns_[c]->setVisible(used[c]);
  usedColumns_ = n >= 2 ? used : std::array<bool, 3>{};
  sizeColumns();
  const bool single = n <= 1;
  chooserPanel_->setVisible(single);
  rowPicture_->show(row_, code);
  if (single) {
    const int c = int(std::find(used.begin(), used.end(), true) - used.begin());
    const int s = firstSector() + c;
    const selection::SectorSelection& sel = sectors_.sector(s);
    const bool rebind = s != boundSector_;
    boundSector_ = s;
    QString one("000");
    if (n == 1) one[c] = '1';
    chooserPicture_->show(row_, one);
    chooserHeader_->setText(sectorTitle(sel));
    if (!wasSingle) splitLeft_ = 0;
    if (!wasSingle || rebind) placeChooser();
    sectors_.rowLaidOut(s);
    if (rebind || cause == LayoutCause::Sectors) chartChooser_->bind(s);
  } else {
    // A hidden chooser edits nothing and follows no set; the next single column
    // starts from the designed width again.
    splitLeft_ = 0;
    if (cause == LayoutCause::Sectors) chartChooser_->bind(0);
  }
  rowCaption();
  laidOutWidth_ = width();
  fitChartHeights();
  showChooserGroupAge();
  shareTickWidthSoon();
}

void ChartRowPage::shareTickWidthSoon() {
  if (std::exchange(tickWidthPending_, true)) return;
  QTimer::singleShot(0, this, [this] { shareTickWidth(); });
}

void ChartRowPage::shareTickWidth() {
  tickWidthPending_ = false;
  int px = 0;
  for (ChartColumn* c : columns_)
    if (c->isVisibleTo(this) && c->usedSlots() > 0) {
      const int w = c->panel(0)->chart()->plotRect().width();
      if (w > 0 && (px == 0 || w < px)) px = w;
    }
  for (ChartColumn* c : columns_)
    for (int k = 0; k < 12; ++k) c->panel(k)->chart()->bottomAxis().setTickWidth(px);
}

// The single column takes the row less the size panel's width and 16 pixels, or the
// width the user left with the splitter; the chooser keeps at least its room. In a
// narrow window (below about 1000 pixels) the size panel's share would leave the charts
// a strip: there the column takes half the row, as beside the multi-chart, as long as
// the chooser keeps its room, which at the smallest window is what a column made
// narrower with the window keeps.
void ChartRowPage::placeChooser() {
  const int w = split_->width() > 0 ? split_->width() : width();
  int w1 = 0;
  if (splitLeft_ > 0) {
    w1 = layout::multiChartSplit(w, splitLeft_);
  } else {
    w1 = layout::chartBesideChooserWidth(w, split_->handleWidth());
  }
  if (w1 > 0) split_->setSizes({w1, std::max(1, w - w1 - split_->handleWidth())});
}

// Two columns: the first takes (W - 10) / 2 pixels; three: the outer ones (W - 16) / 3
// each; the last column in use fills the rest. One column sits beside the chooser.
void ChartRowPage::sizeColumns() {
  const int w = width();
  const int n = static_cast<int>(std::count(usedColumns_.begin(), usedColumns_.end(), true));
  for (ChartColumn* c : columns_) {
    c->setMinimumWidth(100);
    c->setMaximumWidth(QWIDGETSIZE_MAX);
  }
  if (n == 3) {
    const int side = std::max(100, (w - 16) / 3);
    columns_[0]->setFixedWidth(side);
    columns_[2]->setFixedWidth(side);
  } else if (n == 2) {
    const int first = int(std::find(usedColumns_.begin(), usedColumns_.end(), true) - usedColumns_.begin());
    columns_[first]->setFixedWidth(std::max(100, (w - 10) / 2));
  }
}

void ChartRowPage::showChooserGroupAge() {
  int g = -1;
  if (chooserPanel_->isVisibleTo(this) && boundSector_ > 0) {
    const selection::SectorSelection& sel = sectors_.sector(boundSector_);
    if (!sel.parameters.empty()) g = sel.groupIndex();
  }
  setTextColour(chooserHeader_, chooserStale_->showGroup(g));
}

void ChartRowPage::rowCaption() {
  std::array<std::string, 3> captions;
  for (int c = 0; c < 3; ++c) {
    const selection::SectorSelection& sel = sectors_.sector(firstSector() + c);
    captions[c] = sel.empty() ? toCp(emptySectorPrompt()) : sel.caption;
  }
  caption_->setText(
      fromCp(layout::rowCaption(row_ == 0 ? layout::upperRowPrefix() : layout::lowerRowPrefix(), captions)));
}

QAbstractItemView* ChartRowPage::chooserList() const { return chartChooser_->parameterList(); }
QAbstractItemView* ChartRowPage::orderTree() const { return chartChooser_->orderList(); }
SetButtonsPage* ChartRowPage::setButtons() const { return chartChooser_->setButtons(); }

// Node k shows list item order[k]; its panel is the one that shows that item.
void ChartRowPage::toggleNodeHighlight(int node) {
  const auto& order = chartChooser_->edit().order();
  if (node < 0 || node >= static_cast<int>(order.size()) || boundSector_ == 0) return;
  const auto& params = sectors_.sector(boundSector_).parameters;
  for (int k = 0; k < static_cast<int>(params.size()); ++k)
    if (params[k].listIndex == order[node]) {
      sectors_.toggleHighlight(boundSector_, k);
      return;
    }
}

void ChartRowPage::selectParameterInOrder(int sector, int slot) {
  // A parameter of any sector: its own node when it comes from the chooser's tab (two
  // items may share a name), else the first node of the same full name, when the
  // chooser is open; no such node leaves the selection as it is.
  if (!chooserPanel_->isVisibleTo(this)) return;
  const selection::SectorSelection& sel = sectors_.sector(sector);
  const auto& params = sel.parameters;
  if (slot < 0 || slot >= static_cast<int>(params.size())) return;
  const selection::SectorEdit& edit = chartChooser_->edit();
  if (sel.tab == edit.tab() && edit.positionOf(params[slot].listIndex) >= 0) {
    chartChooser_->selectParameter(params[slot].listIndex);
    return;
  }
  const std::string_view name = text::trim1251(params[slot].fullName);
  for (int item : edit.order())
    if (edit.items().fullName(item) == name) {
      chartChooser_->selectParameter(item);
      return;
    }
}

void ChartRowPage::selectOrderNode(int node) {
  const auto& order = chartChooser_->edit().order();
  if (!chooserPanel_->isVisibleTo(this) || node < 0 || node >= static_cast<int>(order.size())) return;
  chartChooser_->selectParameter(order[node]);
}

void ChartRowPage::fitChartHeights() {
  int n = 0, avail = 0;
  for (ChartColumn* c : columns_)
    if (c->isVisibleTo(this)) {
      n = std::max(n, c->usedSlots());
      avail = std::max(avail, c->viewport()->height());
    }
  if (n == 0 || avail <= 0) return;
  const layout::ChartHeight h =
      layout::chartHeight(layout::fittedChartHeight(avail, n), resizePending_,
                          {heightBar_->minimum(), heightBar_->maximum(), heightBar_->value()});
  {
    // The bar shows the height; placing it is no move of the user's.
    const QSignalBlocker quiet(heightBar_);
    heightBar_->setValue(h.barPosition);
  }
  for (ChartColumn* c : columns_) c->setChartHeight(h.height);
}

void ChartRowPage::hideReadouts() {
  const bool lines = settings_.flag(app::SettingId::ChartCursorLine);
  for (ChartColumn* c : columns_) c->hideReadouts(lines);
}

void ChartRowPage::chartMoved(int sector, int slot, int x) {
  ChartColumn* col = columnOf(sector);
  if (!col || slot >= col->usedSlots()) return;
  const int f = col->panel(slot)->chart()->frameAt(x, session_.frameCount());
  if (f < 0) return;
  cursorFrame_ = f;
  const bool line = settings_.flag(app::SettingId::ChartCursorLine);
  const bool all = line && settings_.flag(app::SettingId::CursorReadoutsOnAllCharts);
  if (!all) {
    hideReadouts();
    col->showReadout(slot, f);
  }
  if (line)
    for (ChartColumn* c : columns_) {
      if (!c->isVisibleTo(this)) continue;
      for (int k = 0; k < c->usedSlots(); ++k) {
        c->drawMouseLine(k, f);
        if (all) c->showReadout(k, f);
      }
    }
  session_.requestFrameFocus();
}

void ChartRowPage::chartPressed(int sector, int slot, int x, Qt::MouseButton b) {
  if (b != Qt::LeftButton) return;
  ChartColumn* col = columnOf(sector);
  if (!col || slot >= col->usedSlots()) return;
  emit parameterClicked(sector, slot);
  const int f = col->panel(slot)->chart()->frameAt(x, session_.frameCount());
  if (f >= 0) session_.setCurrentFrame(f);
  session_.requestFrameFocus();
}

bool ChartRowPage::requireLog() { return requireLoadedLog(session_, dialogs_, this); }

QMenu* ChartRowPage::columnMenu(int sector) {
  const int c = sector - firstSector();
  if (c < 0 || c > 2) return nullptr;
  const QString tb = row_ == 0 ? "Top" : "Bot";
  static const char* kSides[3] = {"_L", "_C", "_R"};
  QMenu*& m = menus_[c];
  if (!m) {
    m = new QMenu(this);
    m->setObjectName("PMnGr1" + tb + kSides[c]);
    // The pointer leaves the charts for the menu, and the choice it may open: no column
    // keeps a read-out or a dotted line from before.
    connect(m, &QMenu::aboutToShow, this, &ChartRowPage::hideReadouts);
  }
  m->clear();
  if (!requireLog()) return nullptr;
  const selection::SectorSelection& sel = sectors_.sector(sector);
  auto add = [&](const QString& name, const QString& text, auto slot) {
    QAction* a = m->addAction(text);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  auto showItem = [&](int other) {
    const int os = firstSector() + other;
    QAction* a = add(QString("NOn%1Gr1%2%3").arg(other + 1).arg(tb).arg(kSides[c]),
                     utf8("Колонка графиков %1:   Показать").arg(other + 1),
                     [this, os] { sectors_.requestChoice(os); });
    a->setEnabled(!columns_[other]->isVisibleTo(this));
  };
  auto ownItems = [&] {
    addOwnColumnItems(m, sector, kSides[c]);
    QAction* send = add("NToGr2Gr1" + tb + kSides[c], utf8("Отправить в \"Мульти - график\""),
                        [this, sector] { sendToMultiChart(sector); });
    send->setEnabled(!sel.empty());
  };
  for (int k = 0; k < 3; ++k) {
    if (k > 0) m->addSeparator();
    if (k == c)
      ownItems();
    else
      showItem(k);
  }
  return m;
}

bool ChartRowPage::addOwnColumnItems(QMenu* m, int sector, const QString& suffix) {
  const int c = sector - firstSector();
  const QString tb = row_ == 0 ? "Top" : "Bot";
  const QString prefix = utf8("Колонка графиков %1 (").arg(c + 1) + sectorTitle(sectors_.sector(sector));
  QAction* change = m->addAction(prefix + utf8("):   Изменить"));
  change->setObjectName("NIzmGr1" + tb + suffix);
  connect(change, &QAction::triggered, this, [this, sector] { sectors_.requestChoice(sector); });
  QAction* off = m->addAction(prefix + utf8("):   Убрать"));
  off->setObjectName("NOffGr1" + tb + suffix);
  connect(off, &QAction::triggered, this, [this, sector] { removeColumn(sector); });
  bool another = false;
  for (int o = 0; o < 3; ++o) another |= o != c && columns_[o]->isVisibleTo(this);
  off->setEnabled(another);
  return another;
}

void ChartRowPage::removeColumn(int sector) {
  resizePending_ = false;
  session_.requestPage(app::chartsPageOfRow(row_));
  sectors_.clear(sector, SectorAssignment::NextChoice::TicksAndOrder);
}

void ChartRowPage::sendToMultiChart(int sector) {
  if (sectors_.sendColumnToMultiChart(sector)) session_.requestPage(app::WindowPage::MultiChart);
}

void ChartRowPage::pictureCellClicked(int pictureRow, int column, bool chooserPicture,
                                      const QPoint& globalPos) {
  if (pictureRow != row_) {
    if (!requireLog()) return;
    session_.requestPage(app::chartsPageOfRow(pictureRow));
    if (partner_) partner_->pictureCellClicked(pictureRow, column, chooserPicture, globalPos);
    return;
  }
  if (!requireLog()) return;
  const int s = firstSector() + column - 1;
  session_.requestPage(app::chartsPageOfRow(row_));
  const bool empty = column - 1 < rowCode_.size() && rowCode_[column - 1] == '0';
  if (chooserPicture || empty) {
    sectors_.requestChoice(s);
    return;
  }
  if (!pictureMenu_) {
    pictureMenu_ = new QMenu(this);
    pictureMenu_->setObjectName("PMnImgGraf1");
  }
  pictureMenu_->clear();
  // The only column shown cannot be removed: the picture then changes it at once.
  if (!addOwnColumnItems(pictureMenu_, s, QString())) {
    sectors_.requestChoice(s);
    return;
  }
  if (!globalPos.isNull()) pictureMenu_->exec(globalPos);
}

void ChartRowPage::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The charts move to the frame window once the page has been painted.
  if (!frameAfterShowTimer_->isActive()) frameAfterShowTimer_->start();
  // A row whose width, or a column's, changed while it was hidden is laid out anew; the
  // page may take its new size only once shown, so the test runs again after that.
  if (shapeChangedWhileHidden())
    layOutIfWidthChanged();
  else
    fitChartHeights();
  QTimer::singleShot(0, this, [this] {
    if (!isVisible()) return;
    layOutIfWidthChanged();
    hiddenWidths_.fill(-1);
  });
  // The arrow keys step the frames on a page just shown.
  focusOnceShown(this, [this] { session_.requestFrameFocus(); });
}

void ChartRowPage::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // What the columns look like as the page leaves: a column that comes back at another
  // width (a column opened or closed beside it, a window resized meanwhile) has its
  // charts fitted anew when the page shows again.
  for (int c = 0; c < 3; ++c) hiddenWidths_[c] = columns_[c]->isVisibleTo(this) ? columns_[c]->width() : 0;
  // The read-outs show only while the pointer is over the charts: a page left through
  // a menu or a page switch keeps none.
  hideReadouts();
}

void ChartRowPage::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  sizeColumns();
  // Until the user moves the splitter, the chooser follows the row's width (from the
  // first showing on, when the row gets its real width).
  if (chooserPanel_->isVisibleTo(this) && splitLeft_ == 0) placeChooser();
  // How the heights are fitted is the window's resize or the page's showing to say.
  fitChartHeights();
}

bool ChartRowPage::eventFilter(QObject* watched, QEvent* e) {
  if (std::find(columns_.begin(), columns_.end(), watched) != columns_.end()) {
    if (e->type() == QEvent::Resize || e->type() == QEvent::Show || e->type() == QEvent::Hide)
      shareTickWidthSoon();
    return QWidget::eventFilter(watched, e);
  }
  if (e->type() == QEvent::MouseButtonPress) {
    // A click on the chart tab's header or the chooser's caption: the sector chooser.
    // The row picture in the header does its own action alone.
    auto* w = qobject_cast<QWidget*>(watched);
    const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
    if (w && rowPicture_->geometry().contains(at) && rowPicture_->parentWidget() == w) return true;
    if (requireLog())
      link_->requestSectorChooser(watched == chooserHeader_ ? selection::ChooserOpener::ChartGroupHeader
                                                            : selection::ChooserOpener::ChartTabHeader);
    return true;
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace korvanta::ui
