#include "ui/charts/chart_column.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QScrollBar>

#include <cmath>

#include "core/app/layout.h"
#include "core/intake/log_tables.h"
#include "core/tables/chart_readout.h"
#include "core/tables/general_table.h"
#include "core/tables/numeric_columns.h"
#include "core/text/cp1251.h"
#include "core/text/numbers.h"
#include "core/text/time_text.h"
#include "ui/charts/chart_look.h"
#include "ui/charts/painted_text.h"
#include "ui/common/cp1251_text.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/session/settings_binding.h"

namespace korvanta::ui {

namespace {

QString two(int n) { return QString::asprintf("%02d", n); }

constexpr int kCaptionHeight = 20;
constexpr int kValueBoxWidth = 67;
constexpr int kAxisLabelStrip = 28;

tables::ValueShape shapeOf(const selection::SectorParameter& p) { return {p.twoState, p.hex, p.clockTime}; }

// An extreme of the caption: hexadecimal, a clock text or a general real.
QString extremeText(double v, const selection::SectorParameter& p, char sep) {
  if (p.hex) {
    const double r = std::nearbyint(v);
    if (std::isfinite(r) && std::fabs(r) < 4294967296.0)
      return fromCp(tables::HexCellText(std::to_string(static_cast<long long>(r))));
  }
  if (p.clockTime && std::isfinite(v) && v >= 0 && v < 4294967296.0)
    return fromCp(text::secondsToHms(static_cast<std::uint32_t>(std::llround(v))));
  QString t = QString::number(v, 'g', 15);
  if (sep != '.') t.replace('.', QChar(sep));
  return t;
}

}  // namespace

ChartPanel::ChartPanel(int sector, int slot, QWidget* parent) : QWidget(parent) {
  const QString id = QString("%1_%2").arg(sector).arg(two(slot));
  setObjectName("PG1_" + id);
  caption_ = new PaintedText(this, "SG1_" + id);
  caption_->setBackColour(colours::gray);
  caption_->setSunken(true);
  caption_->setElided(true);
  valueBox_ = new PaintedText(this, "ST1_" + id);
  valueBox_->setBackColour(colours::infoBk);
  valueBox_->setTextColour(colours::navy);
  QFont bf = valueBox_->font();
  bf.setBold(true);
  valueBox_->setFont(bf);
  valueBox_->setAlignment(Qt::AlignCenter);
  chart_ = new ChartView(this);
  chart_->setObjectName("Crt1_" + id);
  chart_->setBackColour(colours::silver);
  chart_->bottomAxis().setAutomatic(false);
  chart_->topAxis().setAutomatic(false);
  chart_->leftAxis().setLabelsSize(kAxisLabelStrip);
  ChartSeries& values = chart_->addSeries();  // ColumnSeries::Values
  values.setColour(colours::chartLine);
  ChartSeries& cursor = chart_->addSeries();  // ColumnSeries::FrameCursor
  cursor.setColour(colours::navy);
  cursor.setPenWidth(2);
  cursor.setHorizontalAxis(AxisSide::Top);
  cursor.setVerticalAxis(AxisSide::Right);
  ChartSeries& mouse = chart_->addSeries();  // ColumnSeries::MouseLine
  mouse.setColour(Qt::black);
  mouse.setPenStyle(Qt::DotLine);
  readout_ = new PaintedText(chart_, "LG1_" + id);
  QFont rf("Tahoma");
  rf.setBold(true);
  rf.setPixelSize(21);
  readout_->setFont(rf);
  readout_->setTextColour(colours::gray);
  readout_->setAutoWidth(true);
  readout_->resize(readout_->sizeHint());
  readout_->move(2, 5);
  readout_->hide();
}

void ChartPanel::resizeEvent(QResizeEvent*) {
  const int w = width();
  caption_->setGeometry(0, 0, std::max(0, w - kValueBoxWidth), kCaptionHeight);
  valueBox_->setGeometry(std::max(0, w - kValueBoxWidth), 0, kValueBoxWidth, kCaptionHeight);
  chart_->setGeometry(0, kCaptionHeight, w, std::max(0, height() - kCaptionHeight));
}

ChartColumn::ChartColumn(int sector, LogSession& session, SettingsBinding& settings,
                         SectorAssignment& sectors, QWidget* parent)
    : QScrollArea(parent), sector_(sector), session_(session), settings_(settings), sectors_(sectors) {
  static const char* kSides[3] = {"_L", "_C", "_R"};
  setObjectName(QString("PanGr1") + (sector <= 3 ? "Top" : "Bot") + kSides[(sector - 1) % 3]);
  setMinimumWidth(100);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(false);
  content_ = new QWidget;
  content_->setObjectName(objectName() + "_Content");
  for (int n = 0; n < 12; ++n) {
    auto* p = new ChartPanel(sector, n, content_);
    p->hide();
    p->chart()->installEventFilter(this);
    ChartView* chart = p->chart();
    connect(chart, &ChartView::mousePressed, this,
            [this, n](int x, int, Qt::MouseButton b) { emit chartPressed(sector_, n, x, b); });
    connect(chart, &ChartView::mouseMoved, this, [this, n](int x, int) { emit chartMoved(sector_, n, x); });
    panels_[n] = p;
  }
  setWidget(content_);
  applyLook();
  recolourMouseLines();

  connect(&sectors_, &SectorAssignment::sectorChanged, this, [this](int s) {
    if (s == sector_) refill();
  });
  connect(&sectors_, &SectorAssignment::highlightChanged, this, [this](int s, int slot) {
    if (s == sector_ && slot >= 0 && slot < 12) applyHighlight(slot);
  });
  connect(&session_, &LogSession::frameChanged, this, [this] { showFrame(); });
  connect(&session_, &LogSession::frameWindowChanged, this, [this] { showFrame(); });
  connect(&session_, &LogSession::cleared, this, [this] { refill(); });
  connect(&session_, &LogSession::loaded, this, [this] { refill(); });
  connect(&settings_, &SettingsBinding::changed, this, [this](app::SettingId id) {
    using S = app::SettingId;
    if (id == S::LeftAxisValues || id == S::HorizontalGrid || id == S::BottomAxisValues ||
        id == S::VerticalGrid || id == S::TransparentReadouts)
      applyLook();
    if (id == S::HorizontalGrid || id == S::VerticalGrid) recolourMouseLines();
  });
}

void ChartColumn::applyLook() {
  using S = app::SettingId;
  const bool transparent = settings_.flag(S::TransparentReadouts);
  for (ChartPanel* p : panels_) {
    ChartView* c = p->chart();
    c->leftAxis().setLabelsVisible(settings_.flag(S::LeftAxisValues));
    c->leftAxis().setGridVisible(settings_.flag(S::HorizontalGrid));
    c->bottomAxis().setLabelsVisible(settings_.flag(S::BottomAxisValues));
    c->bottomAxis().setGridVisible(settings_.flag(S::VerticalGrid));
    p->readout()->setTransparent(transparent);
  }
}

// The mouse lines take their colour when a grid box changes (the left-axis box alone
// leaves them as they are).
void ChartColumn::recolourMouseLines() {
  using S = app::SettingId;
  const QColor mouse = mouseLineColour(settings_.flag(S::HorizontalGrid), settings_.flag(S::VerticalGrid),
                                       settings_.flag(S::LeftAxisValues));
  for (ChartPanel* p : panels_) p->series(ColumnSeries::MouseLine).setColour(mouse);
}

int ChartColumn::valueLeftEdge() const {
  return settings_.flag(app::SettingId::LeftAxisValues) ? kAxisLabelStrip + 4 : 2;
}

void ChartColumn::setChartHeight(int h) {
  h = std::max(h, kCaptionHeight + 10);
  if (h == chartHeight_) return;
  chartHeight_ = h;
  placePanels();
}

void ChartColumn::placePanels() {
  const int w = viewport()->width();
  for (int n = 0; n < 12; ++n)
    panels_[n]->setGeometry(0, layout::chartPanelTop(n, chartHeight_), w, chartHeight_);
  content_->resize(w, used_ > 0 ? layout::chartPanelTop(used_, chartHeight_) : 0);
}

void ChartColumn::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  placePanels();
}

void ChartColumn::refill() {
  const selection::SectorSelection& sel = sectors_.sector(sector_);
  const intake::LoadedLog& log = session_.log();
  const bool haveLog = session_.hasFrames();
  used_ = haveLog ? static_cast<int>(std::min<std::size_t>(sel.parameters.size(), 12)) : 0;
  for (int n = 0; n < 12; ++n) {
    ChartPanel* p = panels_[n];
    ChartSeries& values = p->series(ColumnSeries::Values);
    values.clear();
    p->series(ColumnSeries::FrameCursor).clear();
    p->series(ColumnSeries::MouseLine).clear();
    p->readout()->hide();
    if (n >= used_) {
      p->caption()->setText(QString());
      p->valueBox()->setText(QString());
      p->chart()->setBackColour(colours::silver);
      p->readout()->setBackColour(colours::silver);
      p->hide();
      continue;
    }
    const selection::SectorParameter& par = sel.parameters[n];
    double mn = 0, mx = 0;
    if (par.group >= 0 && par.group < intake::kGroupCount) {
      const auto& mins = log.ParamMinTable[par.group];
      const auto& maxs = log.ParamMaxTable[par.group];
      if (par.column >= 0 && par.column < static_cast<int>(mins.size())) mn = mins[par.column];
      if (par.column >= 0 && par.column < static_cast<int>(maxs.size())) mx = maxs[par.column];
    }
    // A hexadecimal parameter draws in thousands and always from 0.
    if (par.hex) mn = 0;
    SeriesSource src;
    src.values = session_.numericColumns().column(par.group, par.column);
    src.scale = par.hex ? 0.001 : 1.0;
    // Drawn in the numbers' own precision, so that a gap at the minimum of a constant
    // parameter does not open a range of rounding error.
    src.missingY = src.notNumberY = static_cast<float>(mn);
    values.setSource(src);
    ChartView* c = p->chart();
    for (ChartAxis* a : {&c->leftAxis(), &c->rightAxis()}) {
      if (par.twoState) {
        a->setMinMax(0, 1);
      } else {
        a->setAutomatic(true);
      }
    }
    const char sep = session_.decimalSeparator();
    p->caption()->setText(" <" + extremeText(mn, par, sep) + "..." + extremeText(mx, par, sep) + "> " +
                          fromCp(text::trim1251(par.shortName)));
    p->caption()->setToolTip(fromCp(par.fullName));
    applyHighlight(n);
    p->show();
  }
  placePanels();
  showFrame();
}

void ChartColumn::applyHighlight(int slot) {
  ChartPanel* p = panels_[slot];
  const QColor back = slot < used_ && sectors_.highlighted(sector_, slot) ? colours::infoBk : colours::silver;
  p->chart()->setBackColour(back);
  p->readout()->setBackColour(back);
}

void ChartColumn::showFrame() {
  if (used_ == 0) return;
  const int frame = session_.currentFrame();
  const layout::FrameWindow w = layout::frameWindowAround(frame, session_.frameWindowWidth());
  for (int n = 0; n < used_; ++n) {
    ChartView* c = panels_[n]->chart();
    c->bottomAxis().setMinMax(w.start, w.end);
    c->topAxis().setMinMax(w.start, w.end);
    showFrameOn(n, frame);
  }
}

void ChartColumn::showFrameOn(int slot, int frame) {
  ChartPanel* p = panels_[slot];
  const selection::SectorParameter& par = sectors_.sector(sector_).parameters[slot];
  p->valueBox()->setText(
      fromCp(tables::ParameterValueText(session_.log(), par.group, frame, par.column, shapeOf(par))));
  ChartSeries& cursor = p->series(ColumnSeries::FrameCursor);
  cursor.clear();
  const double lo = p->chart()->leftAxis().minimum(), hi = p->chart()->leftAxis().maximum();
  cursor.addXY(frame, lo);
  cursor.addXY(frame, hi);
}

void ChartColumn::showReadout(int slot, int cursorFrame) {
  if (slot < 0 || slot >= used_) return;
  ChartPanel* p = panels_[slot];
  const selection::SectorParameter& par = sectors_.sector(sector_).parameters[slot];
  PaintedText* r = p->readout();
  r->setText(
      fromCp(tables::ParameterValueText(session_.log(), par.group, cursorFrame, par.column, shapeOf(par))));
  r->move(tables::ReadoutLeft(cursorFrame, session_.currentFrame(), p->chart()->width(), valueLeftEdge()), 5);
  r->show();
  r->raise();
}

void ChartColumn::drawMouseLine(int slot, int cursorFrame) {
  if (slot < 0 || slot >= used_) return;
  ChartView* c = panels_[slot]->chart();
  ChartSeries& line = panels_[slot]->series(ColumnSeries::MouseLine);
  const double lo = c->leftAxis().minimum(), hi = c->leftAxis().maximum();
  line.clear();
  line.addXY(cursorFrame, lo);
  line.addXY(cursorFrame, hi);
}

void ChartColumn::hideReadouts(bool lines) {
  for (ChartPanel* p : panels_) {
    p->readout()->hide();
    if (lines && !p->series(ColumnSeries::MouseLine).empty()) p->series(ColumnSeries::MouseLine).clear();
  }
}

bool ChartColumn::readoutVisible(int slot) const { return panels_.at(slot)->readout()->isVisible(); }

void ChartColumn::contextMenuEvent(QContextMenuEvent* e) {
  emit menuWanted(sector_, e->globalPos());
  e->accept();
}

bool ChartColumn::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::Leave) {
    for (int n = 0; n < 12; ++n)
      if (panels_[n]->chart() == watched) emit chartLeft(sector_, n);
  }
  return QScrollArea::eventFilter(watched, e);
}

}  // namespace korvanta::ui
