#include "ui/charts/multi_chart_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

#include "core/app/layout.h"
#include "core/intake/log_tables.h"
#include "core/profiles/profile_codes.h"
#include "core/tables/chart_readout.h"
#include "core/tables/numeric_columns.h"
#include "core/text/cp1251.h"
#include "core/text/numbers.h"
#include "core/text/time_text.h"
#include "ui/charts/callback_list_model.h"
#include "ui/charts/chart_group_link.h"
#include "ui/charts/frame_window_bar.h"
#include "ui/charts/group_stale_mark.h"
#include "ui/charts/painted_text.h"
#include "ui/charts/set_buttons_page.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/widgets.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/session/settings_binding.h"

namespace korvanta::ui {

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

const QString kEmptyPrompt = u("Выбор набора отображаемых параметров");
constexpr int kSector = selection::kMultiChartSector;
constexpr int kChooserRoom = 340;  // the chooser side's least width, the splitter handle included
constexpr int kTabGroup[6] = {0, 0, 0, 2, 1, 3};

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

QTreeView* listView(QWidget* parent, const QString& name, int firstWidth) {
  auto* v = new QTreeView(parent);
  v->setObjectName(name);
  v->setHeaderHidden(true);
  v->setRootIsDecorated(false);
  v->setSelectionBehavior(QAbstractItemView::SelectRows);
  v->setSelectionMode(QAbstractItemView::SingleSelection);
  v->setEditTriggers(QAbstractItemView::NoEditTriggers);
  v->setUniformRowHeights(true);
  v->header()->setStretchLastSection(true);
  v->header()->setDefaultSectionSize(firstWidth);
  return v;
}

// The descriptor's kind, short name, column and group ("kNNNshort name$column~group").
void readDescriptor(std::string_view d, int tab, std::string& shortName, int& group, int& column,
                    bool& twoState) {
  group = kTabGroup[std::clamp(tab, 0, 5)];
  twoState = !d.empty() && d[0] != '0';
  const auto dollar = d.find('$');
  const auto tilde = d.find('~');
  if (dollar == std::string_view::npos) {
    shortName = std::string(d.size() > 4 ? d.substr(4) : std::string_view());
    return;
  }
  shortName = std::string(d.substr(std::min<std::size_t>(4, dollar), dollar >= 4 ? dollar - 4 : 0));
  if (tilde != std::string_view::npos && tilde > dollar) {
    if (const auto c = text::parseInt(d.substr(dollar + 1, tilde - dollar - 1)))
      column = static_cast<int>(*c);
    const std::string_view code = text::trim1251(d.substr(tilde + 1));
    for (int g = 0; g < intake::kGroupCount; ++g)
      if (code == intake::kGroupCodes[g]) group = g;
  }
}

}  // namespace

MultiChartPage::MultiChartPage(LogSession& session, SettingsBinding& settings, SectorAssignment& sectors,
                               ChartGroupLink* link, QWidget* parent)
    : QWidget(parent),
      session_(session),
      settings_(settings),
      sectors_(sectors),
      link_(link ? link : new ChartGroupLink(this)) {
  setObjectName("TabGraf2");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  split_ = new QSplitter(Qt::Horizontal, this);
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
      emit link_->sectorChooserRequested(true);
      return;
    }
    if (b != Qt::LeftButton) return;
    const int f = tables::FrameAtChartX(chart_->bottomAxis().minimum(), chart_->bottomAxis().maximum(), x,
                                        chart_->width(), 0, session_.frameCount());
    if (f >= 0) session_.setCurrentFrame(f);
    focusFrameTrack(this);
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
    readouts_[k]->setAutoWidth(true);
    readouts_[k]->hide();
  }
  lv->addWidget(chart_);
  split_->addWidget(left_);
  split_->addWidget(buildChooser());
  split_->setStretchFactor(0, 1);
  v->addWidget(split_);

  connect(&sectors_, &SectorAssignment::sectorChanged, this, [this](int s) {
    if (s == kSector) rebuild();
  });
  connect(link_, &ChartGroupLink::tabSetsChanged, this, &MultiChartPage::setsChanged);
  connect(&session_, &LogSession::frameChanged, this, [this] { showFrame(); });
  connect(&session_, &LogSession::frameWindowChanged, this, [this] { placeWindow(); });
  connect(&session_, &LogSession::cleared, this, [this] { rebuild(); });
  connect(&session_, &LogSession::loaded, this, [this] { rebuild(); });
  connect(&settings_, &SettingsBinding::changed, this, [this](app::SettingId id) {
    using S = app::SettingId;
    if (id == S::StaleFrameCount) showFrame();
    if (id == S::HorizontalGrid || id == S::VerticalGrid || id == S::BottomAxisValues) applyLook();
    // As on the column charts, only a grid box recolours the mouse line.
    if (id == S::HorizontalGrid || id == S::VerticalGrid) recolourMouseLine();
  });
  applyLook();
  recolourMouseLine();
  rebuild();
}

MultiChartPage::~MultiChartPage() = default;

QWidget* MultiChartPage::buildChooser() {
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
  connect(choose, &QToolButton::clicked, this, &MultiChartPage::choose);
  caption_ = new QLabel(kEmptyPrompt, head);
  caption_->setObjectName("LGr2");
  paintWindow(caption_, colours::gray, Qt::white);
  QFont cf = caption_->font();
  cf.setBold(true);
  caption_->setFont(cf);
  caption_->setWordWrap(true);
  caption_->setMinimumWidth(10);
  caption_->installEventFilter(this);
  stale_ = new GroupStaleMark(7, session_, settings_, head);
  top->addWidget(choose);
  top->addWidget(caption_, 1);
  top->addWidget(stale_);
  hv->addLayout(top);
  widthBar_ = new FrameWindowBar("TrackGr2W", session_, settings_, head);
  // Named as on the chart tabs, so the bar says what it sets.
  auto* scaleRow = new QHBoxLayout;
  auto* scale = new QLabel(u("Масштаб:"), head);
  scale->setObjectName("LGr2W");
  scaleRow->addWidget(scale);
  scaleRow->addWidget(widthBar_, 1);
  hv->addLayout(scaleRow);
  pv->addWidget(head);

  pages_ = new QTabWidget(par);
  pages_->setObjectName("PageParGr2");
  auto* p0 = new QWidget;
  p0->setObjectName("TabParGr2");
  auto* v0 = new QVBoxLayout(p0);
  v0->setContentsMargins(2, 2, 2, 2);
  QFont listFont("Tahoma");
  listFont.setPointSize(10);
  paramView_ = listView(p0, "LVParGr2", 95);
  paramView_->setFont(listFont);
  paramModel_ = new CallbackListModel(this);
  paramModel_->rows = [this] { return static_cast<int>(items_.size()); };
  paramModel_->cell = [this](int row, int column, int role) -> QVariant {
    if (role == Qt::DisplayRole) return parameterText(row, column);
    if (role == Qt::DecorationRole && column == 0) {
      const auto it = std::find(positions_.begin(), positions_.end(), row);
      return swatch(it == positions_.end() ? -1 : int(it - positions_.begin()));
    }
    if (role == Qt::ToolTipRole) return fromCp(items_[row].fullName);
    return {};
  };
  paramView_->setModel(paramModel_);
  connect(paramView_, &QTreeView::clicked, this, [this](const QModelIndex& i) { toggleTick(i.row()); });
  auto* strip = new QWidget(p0);
  strip->setObjectName("PButTabParGr2");
  auto* sh = new QHBoxLayout(strip);
  sh->setContentsMargins(0, 0, 0, 0);
  uncheck_ = new QPushButton(u("Снять отметки"), strip);
  uncheck_->setObjectName("ButTabParUnChGr2");
  connect(uncheck_, &QPushButton::clicked, this, &MultiChartPage::uncheckAll);
  count_ = new QLabel(u("Выбрано: 0 из 12"), strip);
  count_->setObjectName("LKolChTabParGr2");
  QFont bf = count_->font();
  bf.setBold(true);
  count_->setFont(bf);
  sh->addWidget(uncheck_);
  sh->addWidget(count_, 1);
  auto* listPanel = new QWidget(p0);
  listPanel->setObjectName("PTrButListGr2");
  auto* lpv = new QVBoxLayout(listPanel);
  lpv->setContentsMargins(0, 0, 0, 0);
  chosenView_ = listView(listPanel, "LVListGr2", 105);
  chosenView_->setFont(listFont);
  chosenModel_ = new CallbackListModel(this);
  chosenModel_->rows = [this] { return shownCount(); };
  chosenModel_->cell = [this](int row, int column, int role) -> QVariant {
    if (role == Qt::DisplayRole) return chosenText(row, column);
    if (role == Qt::DecorationRole && column == 0) return swatch(row);
    if (role == Qt::FontRole && highlighted(row)) {
      QFont f = chosenView_->font();
      f.setBold(true);
      return f;
    }
    if (role == Qt::ToolTipRole) return fromCp(items_[positions_[row]].fullName);
    return {};
  };
  chosenView_->setModel(chosenModel_);
  chosenView_->viewport()->installEventFilter(this);
  connect(chosenView_, &QTreeView::doubleClicked, this,
          [this](const QModelIndex& i) { toggleHighlight(i.row()); });
  connect(chosenView_, &QTreeView::clicked, this,
          [this](const QModelIndex& i) { emit parameterClicked(positions_.at(i.row())); });
  lpv->addWidget(chosenView_);
  v0->addWidget(paramView_, 3);
  v0->addWidget(strip);
  v0->addWidget(listPanel, 2);
  pages_->addTab(p0, u("Параметры"));

  sets_ = new SetButtonsPage("Gr2");
  pages_->addTab(sets_, u("Наборы"));
  connect(sets_, &SetButtonsPage::setClicked, this, [this](int n) {
    const auto& sel = sectors_.sector(kSector);
    if (!sel.empty()) emit link_->setRequested(kSector, sel.tab, n);
    pages_->setCurrentIndex(1);
  });
  connect(sets_, &SetButtonsPage::discardClicked, this, [this] {
    const auto& sel = sectors_.sector(kSector);
    if (!sel.empty()) emit link_->discardRequested(kSector, sel.tab);
  });
  connect(sets_, &SetButtonsPage::saveClicked, this, [this] {
    const auto& sel = sectors_.sector(kSector);
    if (sel.empty()) {
      sets_->saveButton()->setEnabled(false);
      return;
    }
    if (session_.profileCode() == profiles::kCsvProfileCode && dialogs_.ask &&
        !dialogs_.ask(this, csvSaveQuestion()))
      return;
    emit link_->saveRequested(kSector, sel.tab);
  });
  pv->addWidget(pages_, 1);
  return par;
}

void MultiChartPage::rebuild() {
  const selection::SectorSelection& sel = sectors_.sector(kSector);
  const intake::LoadedLog& log = session_.log();
  items_.clear();
  positions_.clear();
  if (!sel.empty() && sel.tab >= 0 && sel.tab < 6 && session_.hasFrames()) {
    const auto& rows = session_.tabs()[sel.tab];
    const bool gaz10 = profiles::DecoderForProfileCode(session_.profileCode()) == profiles::DecoderId::Gaz10;
    int twoStateRank = 0;
    items_.reserve(rows.size());
    for (const auto& r : rows) {
      Item it;
      readDescriptor(r.descriptor, sel.tab, it.shortName, it.group, it.column, it.twoState);
      it.fullName = r.fullName;
      it.hex = it.shortName.find("(hex)") != std::string::npos;
      it.clockTime = gaz10 && it.group == 1 && it.shortName.find("(\xF7:\xEC:\xF1)") != std::string::npos;
      const auto& mins = log.ParamMinTable[it.group];
      const auto& maxs = log.ParamMaxTable[it.group];
      const double mn = it.column >= 0 && it.column < int(mins.size()) ? mins[it.column] : 0.0;
      const double mx = it.column >= 0 && it.column < int(maxs.size()) ? maxs[it.column] : 0.0;
      it.minimum = mn;
      // Two-state items take 10, 20, 30 ... by their rank among the tab's two-state
      // items; a measured one spans 1500 units over its logged range.
      it.scale = it.twoState ? 10.0 * ++twoStateRank
                             : double(1500.0L / ((static_cast<long double>(mx) + 1e-7L) -
                                                 (static_cast<long double>(mn) - 1e-7L)));
      items_.push_back(std::move(it));
    }
    for (const auto& p : sel.parameters)
      if (p.listIndex >= 0 && p.listIndex < int(items_.size()) && positions_.size() < 12)
        positions_.push_back(p.listIndex);
    // Parameters highlighted on a panel sector of the same group stay highlighted here.
    for (int s = 1; s <= selection::kPanelSectorCount; ++s) {
      const auto& ps = sectors_.sector(s).parameters;
      for (int k = 0; k < int(ps.size()); ++k)
        if (sectors_.highlighted(s, k)) highlights_.insert({ps[k].group, ps[k].column});
    }
  }
  const bool filled = !items_.empty();
  caption_->setText(filled ? fromCp(text::trim1251(sel.caption)).trimmed() : kEmptyPrompt);
  chart_->setVisible(!sel.empty());
  for (int k = 0; k < 12; ++k) fillSeries(k);
  paramModel_->reload();
  chosenModel_->reload();
  count_->setText(u("Выбрано: %1 из 12").arg(shownCount()));
  uncheck_->setEnabled(shownCount() > 0);
  if (filled) {
    sets_->copyFrom(link_->tabSets(sel.tab), true);
    if (!editing_) sets_->press(sel.set);
  } else {
    sets_->reset();
  }
  if (!filled) {
    sets_->saveButton()->setEnabled(false);
    sets_->discardButton()->setEnabled(false);
  }
  redrawPending_ = true;
  applyFonts();
  placeWindow();
  showFrame();
}

void MultiChartPage::fillSeries(int position) {
  ChartSeries& s = valueSeries(position);
  if (position >= shownCount()) {
    s.clear();
    return;
  }
  const Item& it = items_[positions_[position]];
  SeriesSource src;
  src.values = session_.numericColumns().column(it.group, it.column);
  if (it.twoState) {
    src.steps = true;
    src.missingY = -1000;
    src.stepY = it.scale - 900;
  } else {
    src.scale = it.scale;
    src.offset = -it.minimum * it.scale - 500;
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
  if (column == 1) return fromCp(text::trim1251(it.shortName));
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
  chosenModel_->reload();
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

void MultiChartPage::toggleTick(int listIndex) {
  const selection::SectorSelection& sel = sectors_.sector(kSector);
  if (listIndex < 0 || listIndex >= int(items_.size())) return;
  emit parameterClicked(listIndex);
  std::vector<bool> ticks = sel.ticks;
  ticks.resize(items_.size(), false);
  std::vector<int> order = positions_;
  const auto it = std::find(order.begin(), order.end(), listIndex);
  if (it != order.end()) {
    order.erase(it);
    ticks[listIndex] = false;
  } else {
    if (shownCount() >= selection::kSlotsPerSector) {
      if (dialogs_.beep) dialogs_.beep();
      if (dialogs_.warn) dialogs_.warn(this, tooManyParametersMessage());
      return;
    }
    order.push_back(listIndex);
    ticks[listIndex] = true;
  }
  handBack(ticks, order);
}

void MultiChartPage::moveChosen(int from, int to) {
  const int n = shownCount();
  if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
  // The moved parameter takes the target's position; the others keep their order.
  std::vector<int> order = positions_;
  const int moved = order[from];
  order.erase(order.begin() + from);
  order.insert(order.begin() + to, moved);
  std::vector<bool> ticks = sectors_.sector(kSector).ticks;
  handBack(ticks, order);
}

void MultiChartPage::handBack(const std::vector<bool>& ticks, const std::vector<int>& order) {
  if (editing_) return;
  const selection::SectorSelection& sel = sectors_.sector(kSector);
  const int tab = sel.tab, set = sets_->pressed();
  {
    const bool was = std::exchange(editing_, true);
    sectors_.apply(kSector, tab, set, ticks, order);
    editing_ = was;
  }
  emit link_->editHandedBack(kSector, tab, set, ticks, order);
  if (order.empty()) emit link_->chooseRequested(kSector);
}

void MultiChartPage::uncheckAll() {
  const selection::SectorSelection& sel = sectors_.sector(kSector);
  emit link_->uncheckRequested(kSector, sel.tab >= 0 ? sel.tab : 0);
}

bool MultiChartPage::requireLog() {
  if (session_.hasFrames()) return true;
  if (dialogs_.beep) dialogs_.beep();
  if (dialogs_.warn) dialogs_.warn(this, noLogMessage());
  return false;
}

void MultiChartPage::choose() {
  if (requireLog()) emit link_->chooseRequested(kSector);
}

void MultiChartPage::setsChanged(int tab) {
  const selection::SectorSelection& sel = sectors_.sector(kSector);
  if (sel.empty() || tab != sel.tab) return;
  if (!sets_->pressedSetChangedBy(link_->tabSets(tab)) || editing_) return;
  sets_->release();
  if (sel.set != 0) {
    const bool was = std::exchange(editing_, true);
    sectors_.apply(kSector, sel.tab, 0, sel.ticks, sel.order);
    editing_ = was;
  }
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
  int g = -1;
  for (int i = 0; i < intake::kGroupCount; ++i)
    if (sel.groupCode == intake::kGroupCodes[i]) g = i;
  setTextColour(caption_, stale_->showGroup(items_.empty() ? -1 : g));
  paramModel_->valuesChanged();
  chosenModel_->valuesChanged();
}

void MultiChartPage::pointerMoved(int x) {
  const int f = tables::FrameAtChartX(chart_->bottomAxis().minimum(), chart_->bottomAxis().maximum(), x,
                                      chart_->width(), 0, session_.frameCount());
  if (f < 0) return;
  cursorFrame_ = f;
  const bool line = settings_.flag(app::SettingId::ChartCursorLine);
  if (line) mouseLine().clear();
  if (redrawPending_) {
    frameReadout_->show();
    for (int k = 0; k < shownCount(); ++k) readouts_[k]->show();
    redrawPending_ = false;
  }
  frameReadout_->setText(u("кадр=%1").arg(f + 1));
  const int left = tables::ReadoutLeft(f, session_.currentFrame(), chart_->width(), 2);
  frameReadout_->move(left, 2);
  const selection::SectorSelection& sel = sectors_.sector(kSector);
  int g = -1;
  for (int i = 0; i < intake::kGroupCount; ++i)
    if (sel.groupCode == intake::kGroupCodes[i]) g = i;
  int top = 2 + frameReadout_->height();
  for (int k = 0; k < shownCount(); ++k) {
    const Item& it = items_[positions_[k]];
    PaintedText* r = readouts_[k];
    r->setText(fromCp(tables::MultiChartReadoutText(text::trim1251(it.shortName), highlighted(k),
                                                    session_.log(), g >= 0 ? it.group : -1, f, it.column,
                                                    {it.twoState, it.hex, it.clockTime})));
    r->move(left, top);
    top += r->height() - 2;
    r->raise();
  }
  if (line) {
    mouseLine().addXY(f, chart_->leftAxis().minimum());
    mouseLine().addXY(f, chart_->leftAxis().maximum());
  }
  focusFrameTrack(this);
}

void MultiChartPage::pointerLeft() {
  hideReadouts();
  focusFrameTrack(this);
}

void MultiChartPage::applyLook() {
  using S = app::SettingId;
  chart_->leftAxis().setGridVisible(settings_.flag(S::HorizontalGrid));
  chart_->bottomAxis().setGridVisible(settings_.flag(S::VerticalGrid));
  chart_->bottomAxis().setLabelsVisible(settings_.flag(S::BottomAxisValues));
}

void MultiChartPage::recolourMouseLine() {
  using S = app::SettingId;
  mouseLine().setColour(mouseLineColour(settings_.flag(S::HorizontalGrid), settings_.flag(S::VerticalGrid),
                                        settings_.flag(S::LeftAxisValues)));
}

void MultiChartPage::hideReadouts() {
  redrawPending_ = true;
  frameReadout_->hide();
  for (PaintedText* r : readouts_) r->hide();
  if (settings_.flag(app::SettingId::ChartCursorLine)) mouseLine().clear();
}

void MultiChartPage::applyHints() {
  caption_->setToolTip(
      QString::fromUtf8("Выбор набора отображаемых параметров. Надпись подсвечивается голубым,\n"
                        "если просматриваемый кадр соответствует выбранной группе параметров."));
}

void MultiChartPage::keepChooserRoom() {
  const QList<int> sizes = split_->sizes();
  const int w = split_->width();
  if (sizes.size() != 2 || w <= 0) return;
  const int room = kChooserRoom - 16;
  if (sizes[1] + split_->handleWidth() < room && w - room > 100)
    split_->setSizes({w - room, room - split_->handleWidth()});
}

void MultiChartPage::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (placedSplit_) keepChooserRoom();
}

void MultiChartPage::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!placedSplit_ && width() > 0) {
    // The chart takes the window less the size panel's width, leaving room for the chooser.
    const int w = split_->width();
    int w1 = w - 490 - 16;
    if (w - w1 < kChooserRoom) w1 = w - kChooserRoom;
    if (w1 > 100) {
      split_->setSizes({w1, w - w1});
      placedSplit_ = true;
    }
  }
  focusFrameTrack(this);
}

bool MultiChartPage::eventFilter(QObject* watched, QEvent* e) {
  if (watched == chart_) {
    if (e->type() == QEvent::Leave) pointerLeft();
    return false;
  }
  if (chosenView_ && watched == chosenView_->viewport()) {
    if (e->type() == QEvent::MouseButtonPress) {
      const QModelIndex i = chosenView_->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
      dragRow_ = i.isValid() ? i.row() : -1;
    } else if (e->type() == QEvent::MouseButtonRelease && dragRow_ >= 0) {
      const QModelIndex i = chosenView_->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
      const int from = std::exchange(dragRow_, -1);
      if (i.isValid() && i.row() != from) moveChosen(from, i.row());
    }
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
