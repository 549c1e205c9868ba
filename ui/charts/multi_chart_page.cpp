#include "ui/charts/multi_chart_page.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/app/layout.h"
#include "core/intake/log_tables.h"
#include "core/profiles/profile_codes.h"
#include "core/tables/chart_numbers.h"
#include "core/tables/chart_readout.h"
#include "core/tables/numeric_columns.h"
#include "core/text/cp1251.h"
#include "core/text/text_room.h"
#include "core/text/time_text.h"
#include "ui/charts/chart_chooser.h"
#include "ui/charts/chart_group_link.h"
#include "ui/charts/frame_window_bar.h"
#include "ui/charts/group_stale_mark.h"
#include "ui/charts/painted_text.h"
#include "ui/charts/set_buttons_page.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/focus_wheel.h"
#include "ui/common/guarded_splitter.h"
#include "ui/common/text_room.h"
#include "ui/common/widgets.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/session/settings_binding.h"
#include "ui/session/view_services.h"

namespace korvanta::ui {

namespace {

constexpr int kSector = selection::kMultiChartSector;

// The colour swatch of a chart position (0..11); any other position is blank. Made
// once: the lists ask for them on every repaint.
const QIcon& swatch(int position) {
  static const std::array<QIcon, 13> icons = [] {
    std::array<QIcon, 13> out;
    for (int k = 0; k < 13; ++k) {
      QPixmap pm(16, 16);
      pm.fill(Qt::transparent);
      if (k < 12) {
        QPainter p(&pm);
        p.fillRect(2, 2, 12, 12, colours::chartPalette[k]);
        p.setPen(Qt::black);
        p.drawRect(2, 2, 11, 11);
      }
      out[k] = QIcon(pm);
    }
    return out;
  }();
  return icons[position >= 0 && position < 12 ? position : 12];
}

}  // namespace

MultiChartPage::MultiChartPage(const ViewServices& services, ChartGroupLink* link, QWidget* parent)
    : QWidget(parent),
      session_(services.session),
      settings_(services.settings),
      sectors_(services.sectors),
      link_(link ? link : new ChartGroupLink(this)),
      dialogs_(services.dialogs) {
  setObjectName("TabGraf2");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  auto* split = new GuardedSplitter(Qt::Horizontal, this);
  // A drag that would leave the chart or the chooser under its room is refused.
  split->setAccepts(
      [this](int chartWidth) { return layout::chartSplitAccepts(chartWidth, window()->width()); });
  split_ = split;
  split_->setObjectName("SplitGr2");
  split_->setChildrenCollapsible(false);
  left_ = new QWidget(split_);
  left_->setObjectName("PanGr2_L");
  left_->setMinimumWidth(100);
  paintWindow(left_, colours::silver, Qt::black);
  left_->installEventFilter(this);
  auto* lv = new QVBoxLayout(left_);
  lv->setContentsMargins(0, 0, 0, 0);
  chart_ = new ChartView(left_);
  chart_->setObjectName("Crt2");
  chart_->setBackColour(Qt::white);
  chart_->bottomAxis().setAutomatic(false);
  chart_->topAxis().setAutomatic(false);
  chart_->leftAxis().setMinMax(-1000, 1000);
  ChartSeries& cursor = chart_->addSeries();  // MultiSeries::FrameCursor
  cursor.setColour(colours::navy);
  cursor.setPenWidth(2);
  cursor.setHorizontalAxis(AxisSide::Top);
  for (int k = 0; k < 12; ++k) chart_->addSeries().setColour(colours::chartPalette[k]);
  ChartSeries& mouse = chart_->addSeries();  // MultiSeries::MouseLine
  mouse.setColour(Qt::black);
  mouse.setPenStyle(Qt::DotLine);
  chart_->installEventFilter(this);
  connect(chart_, &ChartView::mouseMoved, this, [this](int x, int) { pointerMoved(x); });
  connect(chart_, &ChartView::mousePressed, this, [this](int x, int, Qt::MouseButton b) {
    if (b == Qt::RightButton) {
      link_->requestSectorChooser(selection::ChooserOpener::MultiChart);
      return;
    }
    if (b != Qt::LeftButton) return;
    const int f = chart_->frameAt(x, session_.frameCount());
    if (f >= 0) session_.setCurrentFrame(f);
    session_.requestFrameFocus();
  });
  QFont mono("Courier New");
  mono.setStyleHint(QFont::Monospace);
  mono.setPointSize(10);
  frameReadout_ = new PaintedText(chart_, "LG2_kadr");
  frameReadout_->setFont(mono);
  frameReadout_->setTransparent(true);
  frameReadout_->setTextColour(colours::navy);
  frameReadout_->setAutoWidth(true);
  frameReadout_->hide();
  for (int k = 0; k < 12; ++k) {
    readouts_[k] = new PaintedText(chart_, "LG2_" + twoDigits(k));
    readouts_[k]->setFont(mono);
    readouts_[k]->setTransparent(true);
    readouts_[k]->setTextColour(colours::chartPalette[k]);
    // Yellow, aqua, lime and silver letters on the white chart get a dark ring.
    if (lightColour(colours::chartPalette[k])) readouts_[k]->setOutlineColour(QColor(64, 64, 64));
    readouts_[k]->setAutoWidth(true);
    readouts_[k]->setElided(true);
    readouts_[k]->hide();
  }
  lv->addWidget(chart_);
  split_->addWidget(left_);
  split_->addWidget(buildChooser(services));
  split_->setStretchFactor(0, 1);
  connect(split_, &QSplitter::splitterMoved, this, [this] { userSplit_ = true; });
  v->addWidget(split_);

  connect(&sectors_, &SectorAssignment::sectorChanged, this, [this](int s, selection::ChangeOrigin how) {
    if (s != kSector) return;
    // A set released or discarded changes only the sets and their buttons: the chart
    // keeps its parameters, lines and marks.
    if (how == selection::ChangeOrigin::SetReleased) {
      group_->bind(kSector);
      return;
    }
    // The list's own edit keeps the marks of the parameters still shown; any other
    // change takes them from the highlight memory.
    rebuild(how == selection::ChangeOrigin::ChartGroup ? Marks::KeptByTheList : Marks::FromMemory);
  });
  connect(&sectors_, &SectorAssignment::choiceChanged, this, [this](int s) {
    if (s == kSector) showCaption();
  });
  connect(&sectors_, &SectorAssignment::highlightChanged, this, &MultiChartPage::panelHighlightChanged);
  connect(&session_, &LogSession::frameChanged, this, [this] { showFrame(); });
  connect(&session_, &LogSession::frameWindowChanged, this, [this] { placeWindow(); });
  // A load empties the chart when it starts (the old tables are about to go) and
  // refills it once: through sectorChanged, announced after every load.
  connect(&session_, &LogSession::cleared, this, [this] { rebuild(Marks::FromMemory, Tables::Going); });
  connect(&settings_, &SettingsBinding::changed, this, [this](app::SettingId id) {
    using S = app::SettingId;
    if (id == S::StaleFrameCount) showFrame();
    if (id == S::TransparentReadouts) applyReadoutLook();
    if (id == S::HorizontalGrid || id == S::VerticalGrid || id == S::BottomAxisValues) applyLook();
    // As on the column charts, only a grid box recolours the mouse line.
    if (id == S::HorizontalGrid || id == S::VerticalGrid) recolourMouseLine();
  });
  applyLook();
  applyReadoutLook();
  recolourMouseLine();
  rebuild(Marks::FromMemory);
}

// The read-outs are see-through or on the chart's own white, as the settings say.
void MultiChartPage::applyReadoutLook() {
  const bool transparent = settings_.flag(app::SettingId::TransparentReadouts);
  frameReadout_->setTransparent(transparent);
  frameReadout_->setBackColour(chart_->backColour());
  for (PaintedText* r : readouts_) {
    r->setTransparent(transparent);
    r->setBackColour(chart_->backColour());
  }
}

MultiChartPage::~MultiChartPage() = default;

QWidget* MultiChartPage::buildChooser(const ViewServices& services) {
  auto* par = new QWidget;
  par->setObjectName("PanGr2_Par");
  par->setMinimumWidth(200);
  auto* pv = new QVBoxLayout(par);
  pv->setContentsMargins(0, 0, 0, 0);
  pv->setSpacing(0);
  auto* head = new QWidget(par);
  head->setObjectName("PanImgGr2");
  paintWindow(head, colours::gray, Qt::white);
  head->setFixedHeight(66);
  head->installEventFilter(this);
  auto* hv = new QVBoxLayout(head);
  hv->setContentsMargins(2, 2, 2, 2);
  auto* top = new QHBoxLayout;
  auto* choose = new QToolButton(head);
  choose->setObjectName("ButScroll1_7");
  choose->setText("...");
  choose->setAccessibleName(utf8("Выбор параметров"));
  connect(choose, &QToolButton::clicked, this, &MultiChartPage::choose);
  caption_ = groupHeaderLabel(head, "LGr2");
  caption_->installEventFilter(this);
  stale_ = new GroupStaleMark(7, session_, settings_, head);
  top->addWidget(choose);
  top->addWidget(caption_, 1);
  top->addWidget(stale_);
  hv->addLayout(top);
  widthBar_ = new FrameWindowBar("TrackGr2W", session_, settings_, head);
  // Named as on the chart tabs, so the bar says what it sets.
  auto* scaleRow = new QHBoxLayout;
  auto* scale = new QLabel(utf8("Масштаб:"), head);
  scale->setObjectName("LGr2W");
  widthBar_->setAccessibleName(utf8("Масштаб графиков"));
  scaleRow->addWidget(scale);
  scaleRow->addWidget(widthBar_, 1);
  hv->addLayout(scaleRow);
  pv->addWidget(head);

  pages_ = new QTabWidget(par);
  pages_->setObjectName("PageParGr2");
  group_ = new ChartChooser(ChartChooser::Kind::MultiChart, "Gr2", services, *link_);
  // Leaving the chart for the chooser hides its read-outs first.
  connect(group_, &ChartChooser::pointerArrived, this, &MultiChartPage::hideReadouts);
  group_->itemCell = [this](int row, int column, int role) -> QVariant {
    if (role == Qt::DisplayRole) return parameterText(row, column);
    if (role == Qt::DecorationRole && column == 0) {
      const auto it = std::find(positions_.begin(), positions_.end(), row);
      return swatch(it == positions_.end() ? -1 : int(it - positions_.begin()));
    }
    if (role == Qt::ToolTipRole) return wrappedHintOfCp(items_[row].fullName);
    return {};
  };
  group_->orderCell = [this](int row, int column, int role) -> QVariant {
    if (role == Qt::DisplayRole) return chosenText(row, column);
    if (role == Qt::DecorationRole && column == 0) return swatch(row);
    // A row's whole name: the list shows it in front of its own hint while the row cuts
    // the name.
    if (role == Qt::ToolTipRole && row >= 0 && row < shownCount())
      return wrappedHintOfCp(items_[positions_[row]].fullName);
    if (role == Qt::FontRole && highlighted(row)) {
      QFont f = chosenList()->font();
      f.setBold(true);
      return f;
    }
    return {};
  };
  connect(group_, &ChartChooser::parameterClicked, this, &MultiChartPage::parameterClicked);
  connect(group_, &ChartChooser::nodeDoubleClicked, this, &MultiChartPage::toggleHighlight);
  group_->applyHints(settings_.flag(app::SettingId::ChartPageHints));
  settings_.onChange(app::SettingId::ChartPageHints, this, [this](int v) { group_->applyHints(v != 0); });
  pages_->addTab(group_, utf8("Параметры"));
  pages_->addTab(group_->setButtons(), utf8("Наборы"));
  pv->addWidget(pages_, 1);
  return par;
}

void MultiChartPage::rebuild(Marks marks, Tables tables) {
  const bool haveLog = tables == Tables::Kept;
  const selection::SectorSelection& sel = sectors_.sector(kSector);
  const intake::LoadedLog& log = session_.log();
  items_.clear();
  positions_.clear();
  if (!sel.empty() && sel.tab >= 0 && sel.tab < 6 && haveLog && session_.hasFrames()) {
    const auto& rows = session_.tabs()[sel.tab];
    const bool hourMeters = selection::profileShowsHourMeters(session_.profileCode());
    int twoStateRank = 0;
    items_.reserve(rows.size());
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
      Item it;
      if (auto p = selection::describeParameter(rows[i], i, sel.tab, hourMeters)) {
        static_cast<selection::SectorParameter&>(it) = std::move(*p);
        it.shown = true;
      } else {
        it.listIndex = i;
        it.fullName = rows[i].fullName.piece(text::trim1251(rows[i].fullName));
      }
      const auto& mins = log.ParamMinTable[it.group];
      const auto& maxs = log.ParamMaxTable[it.group];
      const double mn = it.shown && it.column < int(mins.size()) ? mins[it.column] : 0.0;
      const double mx = it.shown && it.column < int(maxs.size()) ? maxs[it.column] : 0.0;
      it.minimum = mn;
      it.maximum = mx;
      // Two-state items take 10, 20, 30 ... by their rank among the tab's two-state
      // items; a measured one spans 1500 units over its logged range (fillSeries).
      if (it.twoState) it.scale = 10.0 * ++twoStateRank;
      items_.push_back(std::move(it));
    }
    for (const auto& p : sel.parameters)
      if (p.listIndex >= 0 && p.listIndex < int(items_.size()) && positions_.size() < 12)
        positions_.push_back(p.listIndex);
  }
  if (marks == Marks::KeptByTheList) {
    std::set<std::pair<int, int>> kept;
    for (int k = 0; k < shownCount(); ++k) {
      const Item& it = items_[positions_[k]];
      if (highlights_.count({it.group, it.column})) kept.insert({it.group, it.column});
    }
    highlights_ = std::move(kept);
  } else {
    marksFromMemory();
  }
  showCaption();
  chart_->setVisible(!sel.empty());
  // No series keeps the numbers of the log before while it waits.
  for (int k = 0; k < 12; ++k) chart_->series(int(MultiSeries::ValuesFirst) + k).clear();
  // Drawn again now: a choice of nothing fills no series, and the old curves must not stay
  // until something else (the pointer over the chart) repaints it.
  chart_->update();
  seriesPending_ = true;
  if (isVisible() || !window()->isVisible()) fillPendingSeries();
  group_->bind(kSector);
  redrawPending_ = true;
  applyFonts();
  placeWindow();
  showFrame();
  if (haveLog) emit refilled();
}

void MultiChartPage::marksFromMemory() {
  highlights_.clear();
  const selection::SectorSelection& sel = sectors_.sector(kSector);
  const selection::HighlightMemory& memory = sectors_.highlightMemory();
  for (int k = 0; k < shownCount(); ++k) {
    const Item& it = items_[positions_[k]];
    if (memory.marks(sel.groupCode, it.column)) highlights_.insert({it.group, it.column});
  }
}

// A panel's highlight switched on or off: the same parameter on the multi-chart follows.
void MultiChartPage::panelHighlightChanged(int sector, int slot) {
  const selection::SectorSelection& panel = sectors_.sector(sector);
  if (slot < 0 || slot >= static_cast<int>(panel.parameters.size())) return;
  const selection::SectorParameter& p = panel.parameters[slot];
  if (panel.groupCode != sectors_.sector(kSector).groupCode) return;
  for (int k = 0; k < shownCount(); ++k) {
    const Item& it = items_[positions_[k]];
    if (it.column != p.column || it.group != p.group) continue;
    if (sectors_.highlighted(sector, slot) == highlighted(k)) return;
    toggleHighlight(k);
    return;
  }
}

void MultiChartPage::fillPendingSeries() {
  if (!seriesPending_) return;
  seriesPending_ = false;
  for (int k = 0; k < 12; ++k) fillSeries(k);
}

void MultiChartPage::fillSeries(int position) {
  ChartSeries& s = valueSeries(position);
  if (position >= shownCount()) {
    s.clear();
    return;
  }
  const Item& it = items_[positions_[position]];
  SeriesSource src;
  tables::NumericColumns& numbers = session_.numericColumns();
  if (it.twoState) {
    // On or off as the value text says: only "0", "---" and texts that are no number
    // draw at the bottom.
    src.values = numbers.twoStateColumn(it.group, it.column);
    src.extent = numbers.twoStateExtent(it.group, it.column);
    src.steps = true;
    src.missingY = -1000;
    src.stepY = it.scale - 900;
  } else {
    src.values = numbers.column(it.group, it.column);
    const tables::ColumnExtent& extent = numbers.extent(it.group, it.column);
    src.extent = extent;
    // The logged range (the table's minimum and maximum) spans 1500 units, each limit
    // taken as the column's own number where it is that number rounded. So the lowest
    // number lands on -500 exactly, also when it is the only one (a constant parameter, a
    // log of one frame), where the scale is huge and a rounding error would throw it off
    // the chart; and numbers the doubles cannot tell apart (2^53 + 1 beside 2^53) keep
    // their distances when they span the range.
    const long double lo = tables::ColumnOwnNumber(it.minimum, extent.lowest);
    const long double hi = tables::ColumnOwnNumber(it.maximum, extent.highest);
    src.origin = lo;
    src.scale = tables::NearestDouble(1500.0L / ((hi + 1e-7L) - (lo - 1e-7L)));
    src.offset = -500;
    src.missingY = -500;
    src.notNumberY = -1000;
  }
  s.setSource(src);
  s.setColour(colours::chartPalette[position]);
  s.setPenWidth(highlighted(position) ? 2 : 1);
}

double MultiChartPage::plottedValue(int position, int frame) {
  const ChartSeries& s = valueSeries(position);
  return frame >= 0 && frame < s.count() ? s.yValue(frame) : 0.0;
}

QString MultiChartPage::parameterText(int row, int column) const {
  if (row < 0 || row >= int(items_.size())) return {};
  const Item& it = items_[row];
  // The name as far as a row or a hint can show it.
  if (column == 1) return boundedWholeOfCp(text::trim1251(it.shown ? it.shortName : it.fullName));
  if (!it.shown) return {};
  return fromCp(tables::ParameterValueText(session_.log(), it.group, session_.currentFrame(), it.column,
                                           {it.twoState, it.hex, it.clockTime}));
}

QString MultiChartPage::chosenText(int position, int column) const {
  if (position < 0 || position >= shownCount()) return {};
  return parameterText(positions_[position], column);
}

bool MultiChartPage::highlighted(int position) const {
  if (position < 0 || position >= shownCount()) return false;
  const Item& it = items_[positions_[position]];
  return highlights_.count({it.group, it.column}) > 0;
}

void MultiChartPage::toggleHighlight(int position) {
  if (position < 0 || position >= shownCount()) return;
  const Item& it = items_[positions_[position]];
  const std::pair<int, int> key{it.group, it.column};
  if (!highlights_.erase(key)) highlights_.insert(key);
  valueSeries(position).setPenWidth(highlighted(position) ? 2 : 1);
  applyFonts();
  group_->marksChanged();
  emit highlightToggled(position, highlighted(position));
}

void MultiChartPage::applyFonts() {
  for (int k = 0; k < 12; ++k) {
    QFont f = readouts_[k]->font();
    f.setPointSize(highlighted(k) ? 11 : 10);
    f.setBold(highlighted(k));
    readouts_[k]->setFont(f);
  }
}

void MultiChartPage::selectOrderNode(int node) {
  if (node >= 0 && node < shownCount()) group_->selectParameter(positions_[node]);
}

QAbstractItemView* MultiChartPage::parameterList() const { return group_->parameterList(); }
QAbstractItemView* MultiChartPage::chosenList() const { return group_->orderList(); }
SetButtonsPage* MultiChartPage::setButtons() const { return group_->setButtons(); }

void MultiChartPage::choose() {
  if (requireLoadedLog(session_, dialogs_, this)) sectors_.requestChoice(kSector);
}

// While the multi-chart's choice is open, whichever choose control asked, the header says
// so (not while its group's "Снять отметки" has the window open); otherwise it names the
// tab shown (a choice closed without OK shows the former one).
void MultiChartPage::showCaption() {
  const selection::SectorSelection& sel = sectors_.sector(kSector);
  if (sectors_.waitingShown(kSector))
    caption_->setText(waitingCaption());
  else
    caption_->setText(!items_.empty() ? fromCp(text::trim1251(sel.caption)).trimmed() : emptySectorPrompt());
}

void MultiChartPage::placeWindow() {
  const layout::FrameWindow w =
      layout::frameWindowAround(session_.currentFrame(), session_.frameWindowWidth());
  chart_->bottomAxis().setMinMax(w.start, w.end);
  chart_->topAxis().setMinMax(w.start, w.end);
}

void MultiChartPage::showFrame() {
  const int frame = session_.currentFrame();
  placeWindow();
  ChartSeries& cursor = frameCursor();
  cursor.clear();
  if (session_.hasFrames()) {
    cursor.addXY(frame, chart_->leftAxis().minimum());
    cursor.addXY(frame, chart_->leftAxis().maximum());
  }
  // Header: frames and time since the group last answered, stale after the set count.
  const selection::SectorSelection& sel = sectors_.sector(kSector);
  const int g = sel.groupIndex();
  setTextColour(caption_, stale_->showGroup(items_.empty() ? -1 : g));
  group_->valuesChanged();
}

void MultiChartPage::pointerMoved(int x) {
  const int f = chart_->frameAt(x, session_.frameCount());
  if (f < 0) return;
  cursorFrame_ = f;
  const bool line = settings_.flag(app::SettingId::ChartCursorLine);
  if (line) mouseLine().clear();
  if (redrawPending_) {
    frameReadout_->show();
    for (int k = 0; k < shownCount(); ++k) readouts_[k]->show();
    redrawPending_ = false;
  }
  frameReadout_->setText(utf8("кадр=%1").arg(f + 1));
  const int left = tables::ReadoutLeft(f, session_.currentFrame(), chart_->width(), 2);
  frameReadout_->move(left, 2);
  // A line wider than the chart's room after the column's left edge ends in "…".
  const int room = std::max(0, chart_->width() - left);
  const selection::SectorSelection& sel = sectors_.sector(kSector);
  const int g = sel.groupIndex();
  for (int k = 0; k < shownCount(); ++k) {
    const Item& it = items_[positions_[k]];
    PaintedText* r = readouts_[k];
    r->setWidthLimit(room);
    // Only the beginning of the name that the line's room can show goes into the line.
    const std::string name =
        text::RoomPart(text::trim1251(it.shortName), lettersARoomCanShow(r->font(), room));
    r->setText(
        fromCp(tables::MultiChartReadoutText(name, highlighted(k), session_.log(), g >= 0 ? it.group : -1, f,
                                             it.column, {it.twoState, it.hex, it.clockTime})));
    r->move(left, layout::multiChartReadoutTop(frameReadout_->y(), frameReadout_->height(), k + 1));
    r->raise();
  }
  if (line) {
    mouseLine().addXY(f, chart_->leftAxis().minimum());
    mouseLine().addXY(f, chart_->leftAxis().maximum());
    // Drawn now, as the mouse moves, not at the next frame step.
    mouseLine().refresh();
  }
  session_.requestFrameFocus();
}

void MultiChartPage::pointerLeft() {
  hideReadouts();
  session_.requestFrameFocus();
}

void MultiChartPage::applyLook() {
  using S = app::SettingId;
  chart_->leftAxis().setGridVisible(settings_.flag(S::HorizontalGrid));
  chart_->bottomAxis().setGridVisible(settings_.flag(S::VerticalGrid));
  chart_->bottomAxis().setLabelsVisible(settings_.flag(S::BottomAxisValues));
}

void MultiChartPage::recolourMouseLine() {
  using S = app::SettingId;
  const QColor c = mouseLineColour(settings_.flag(S::HorizontalGrid), settings_.flag(S::VerticalGrid),
                                   settings_.flag(S::LeftAxisValues));
  mouseLine().setColour(c);
  // A light dotted line runs over a solid black one, so that it shows on the white chart.
  mouseLine().setUnderlayColour(c.lightness() > 128 ? QColor(Qt::black) : QColor());
}

void MultiChartPage::hideReadouts() {
  redrawPending_ = true;
  frameReadout_->hide();
  for (PaintedText* r : readouts_) r->hide();
  if (settings_.flag(app::SettingId::ChartCursorLine) && !mouseLine().empty()) {
    mouseLine().clear();
    mouseLine().refresh();
  }
}

void MultiChartPage::applyHints() { caption_->setToolTip(hintForDisplay(sectorHeaderHint())); }

void MultiChartPage::keepChooserRoom() {
  const QList<int> sizes = split_->sizes();
  const int w = split_->width();
  if (sizes.size() != 2 || w <= 0) return;
  // The splitter's width counts as the window's less its chrome.
  const int left = layout::multiChartSplit(w + layout::kChromeWidth, sizes[0]);
  if (left != sizes[0] && left > 100) split_->setSizes({left, w - left - split_->handleWidth()});
}

bool MultiChartPage::placeStartSplit() {
  const int w = split_->width();
  const int w1 = layout::chartBesideChooserWidth(w, split_->handleWidth());
  if (w1 <= 100) return false;
  split_->setSizes({w1, w - w1});
  return true;
}

void MultiChartPage::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Until the user moves the splitter the chooser keeps its share of any width, so a
  // window made small and large again, or first shown small, gives it its room.
  if (userSplit_ || !placeStartSplit()) keepChooserRoom();
}

void MultiChartPage::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (seriesPending_) {
    fillPendingSeries();
    showFrame();
  }
  if (!userSplit_ && width() > 0) placeStartSplit();
  // The arrow keys step the frames on a page just shown.
  focusOnceShown(this, [this] { session_.requestFrameFocus(); });
}

bool MultiChartPage::eventFilter(QObject* watched, QEvent* e) {
  if (watched == chart_) {
    if (e->type() == QEvent::Leave) pointerLeft();
    return false;
  }
  if (e->type() == QEvent::MouseButtonPress) {
    // The header, its caption or the empty chart side: the choice for the multi-chart.
    choose();
    return true;
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace korvanta::ui
