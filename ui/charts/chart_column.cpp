#include "ui/charts/chart_column.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "core/app/layout.h"
#include "core/intake/log_tables.h"
#include "core/selection/sector_texts.h"
#include "core/tables/chart_numbers.h"
#include "core/tables/chart_readout.h"
#include "core/tables/general_table.h"
#include "core/tables/numeric_columns.h"
#include "core/text/cp1251.h"
#include "core/text/numbers.h"
#include "core/text/time_text.h"
#include "ui/charts/chart_look.h"
#include "ui/charts/painted_text.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/text_room.h"
#include "ui/common/widgets.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/session/settings_binding.h"
#include "ui/session/view_services.h"

namespace korvanta::ui {

namespace {

constexpr int kCaptionHeight = 20;
constexpr int kValueBoxWidth = 67;
constexpr int kAxisLabelStrip = 28;

tables::ValueShape shapeOf(const selection::SectorParameter& p) { return {p.twoState, p.hex, p.clockTime}; }

}  // namespace

ChartPanel::ChartPanel(int sector, int slot, QWidget* parent) : QWidget(parent) {
  const QString id = QString("%1_%2").arg(sector).arg(twoDigits(slot));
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
  // A value too long for the box loses its blanks first, then shows its beginning and
  // "…": never a slice of its middle.
  valueBox_->setElided(true);
  valueBox_->setPaddingGivesWay(true);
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
  readout_->setElided(true);
  readout_->resize(readout_->sizeHint());
  readout_->move(2, 5);
  readout_->hide();
}

void ChartPanel::resizeEvent(QResizeEvent*) { placeParts(); }

void ChartPanel::placeParts() {
  const int w = width();
  caption_->setGeometry(0, 0, std::max(0, w - kValueBoxWidth), kCaptionHeight);
  valueBox_->setGeometry(std::max(0, w - kValueBoxWidth), 0, kValueBoxWidth, kCaptionHeight);
  chart_->setGeometry(0, kCaptionHeight, w, std::max(0, height() - kCaptionHeight));
}

ChartColumn::ChartColumn(int sector, const ViewServices& services, QWidget* parent)
    : QScrollArea(parent),
      sector_(sector),
      session_(services.session),
      settings_(services.settings),
      sectors_(services.sectors),
      dialogs_(services.dialogs) {
  static const char* kSides[3] = {"_L", "_C", "_R"};
  setObjectName(QString("PanGr1") + (sector <= 3 ? "Top" : "Bot") + kSides[(sector - 1) % 3]);
  setMinimumWidth(100);
  setFrameShape(QFrame::NoFrame);
  // No tab stop: the frameless box draws no focus, and the wheel scrolls it under the
  // pointer. The keys reach the charts through the row's bars and chooser.
  setFocusPolicy(Qt::NoFocus);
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
    // The caption and the value box answer clicks as the slot's panel does.
    for (PaintedText* t : {p->caption(), p->valueBox()}) {
      connect(t, &PaintedText::clicked, this, [this, n] {
        if (n < used_) emit captionClicked(sector_, n);
      });
      connect(t, &PaintedText::doubleClicked, this, [this, n] {
        if (n < used_) sectors_.toggleHighlight(sector_, n);
      });
    }
    p->caption()->setToolTip(highlightHint());
    p->caption()->setProperty(kShowHint, settings_.flag(app::SettingId::ChartPageHints));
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
  // A load empties the column when it starts (the old tables are about to go) and
  // refills it once: through sectorChanged, which the sector assignment announces
  // for every sector after each load.
  connect(&session_, &LogSession::cleared, this, [this] { layPanels(false); });
  connect(&settings_, &SettingsBinding::changed, this, [this](app::SettingId id) {
    using S = app::SettingId;
    if (id == S::ChartPageHints)
      for (ChartPanel* p : panels_) p->caption()->setProperty(kShowHint, settings_.flag(id));
    if (id == S::StaleFrameCount) showFrame();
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
  // The bottom labels take height from the plots, and so room from their labels.
  fitLabelStrips();
}

// The mouse lines take their colour when a grid box changes (the left-axis box alone
// leaves them as they are).
void ChartColumn::recolourMouseLines() {
  using S = app::SettingId;
  const QColor mouse = mouseLineColour(settings_.flag(S::HorizontalGrid), settings_.flag(S::VerticalGrid),
                                       settings_.flag(S::LeftAxisValues));
  // A silver line over a silver chart runs over a solid black one, so that it shows
  // on every grid setting.
  const QColor under = mouse.lightness() > 128 ? QColor(Qt::black) : QColor();
  for (ChartPanel* p : panels_) {
    p->series(ColumnSeries::MouseLine).setColour(mouse);
    p->series(ColumnSeries::MouseLine).setUnderlayColour(under);
  }
}

int ChartColumn::valueLeftEdge(int slot) const {
  return settings_.flag(app::SettingId::LeftAxisValues) ? panels_.at(slot)->chart()->plotRect().left() + 4
                                                        : 2;
}

void ChartColumn::setChartHeight(int h) {
  h = std::max(h, kCaptionHeight + 10);
  if (h == chartHeight_) return;
  chartHeight_ = h;
  placePanels();
}

void ChartColumn::placePanels() {
  const int w = viewport()->width();
  for (int n = 0; n < 12; ++n) {
    panels_[n]->setGeometry(0, layout::chartPanelTop(n, chartHeight_), w, chartHeight_);
    panels_[n]->placeParts();
  }
  content_->resize(w, used_ > 0 ? layout::chartPanelTop(used_, chartHeight_) : 0);
  fitLabelStrips();
}

void ChartColumn::fitLabelStrips() {
  int strip = kAxisLabelStrip;
  for (int n = 0; n < used_; ++n) strip = std::max(strip, panels_[n]->chart()->leftLabelsWidth());
  for (ChartPanel* p : panels_)
    if (p->chart()->leftAxis().labelsSize() != strip) p->chart()->leftAxis().setLabelsSize(strip);
}

void ChartColumn::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  placePanels();
}

void ChartColumn::changeEvent(QEvent* e) {
  QScrollArea::changeEvent(e);
  // The charts have their new font by now (a widget's children take a font before it
  // hears of it): their labels want another width.
  if (e->type() == QEvent::FontChange || e->type() == QEvent::ApplicationFontChange) fitLabelStrips();
}

void ChartColumn::refill() {
  layPanels(session_.hasFrames());
  emit refilled();
}

void ChartColumn::layPanels(bool haveLog) {
  const selection::SectorSelection& sel = sectors_.sector(sector_);
  const intake::LoadedLog& log = session_.log();
  used_ = haveLog ? static_cast<int>(std::min<std::size_t>(sel.parameters.size(), 12)) : 0;
  for (int n = 0; n < 12; ++n) {
    ChartPanel* p = panels_[n];
    ChartSeries& values = p->series(ColumnSeries::Values);
    values.clear();
    p->series(ColumnSeries::FrameCursor).clear();
    p->series(ColumnSeries::MouseLine).clear();
    p->readout()->hide();
    captions_[n] = {};
    if (n >= used_) {
      p->caption()->setText(QString());
      p->valueBox()->setText(QString());
      p->chart()->setBackColour(colours::silver);
      p->readout()->setBackColour(colours::silver);
      p->hide();
      continue;
    }
    const selection::SectorParameter& par = sel.parameters[n];
    double mn = 0;
    if (par.group >= 0 && par.group < intake::kGroupCount) {
      const auto& mins = log.ParamMinTable[par.group];
      if (par.column >= 0 && par.column < static_cast<int>(mins.size())) mn = mins[par.column];
    }
    // A hexadecimal parameter draws in thousands and always from 0.
    if (par.hex) mn = 0;
    minimums_[n] = mn;
    ChartView* c = p->chart();
    for (ChartAxis* a : {&c->leftAxis(), &c->rightAxis()}) {
      if (par.twoState) {
        a->setMinMax(0, 1);
      } else {
        a->setAutomatic(true);
      }
    }
    CaptionParts& cap = captions_[n];
    cap.extremes = selection::extremeTexts(log, par, session_.decimalSeparator(), true);
    cap.shortName = par.shortName;
    // A name of any length: the caption keeps what a room, a hint or a reader takes of it.
    p->caption()->setText(boundedWholeOfCp(selection::chartCaption({}, cap.extremes, cap.shortName)));
    applyHighlight(n);
    p->show();
  }
  // The charts of a column out of sight (another page shown) take their numbers when
  // the column shows.
  sourcesPending_ = used_ > 0;
  if (isVisible() || !window()->isVisible()) fillSources();
  placePanels();
  showFrame();
}

void ChartColumn::fillSources() {
  if (!sourcesPending_) return;
  sourcesPending_ = false;
  const selection::SectorSelection& sel = sectors_.sector(sector_);
  for (int n = 0; n < used_; ++n) {
    const selection::SectorParameter& par = sel.parameters[n];
    SeriesSource src;
    src.values = session_.numericColumns().column(par.group, par.column);
    const tables::ColumnExtent& extent = session_.numericColumns().extent(par.group, par.column);
    src.extent = extent;
    src.scale = par.hex ? 0.001 : 1.0;
    // The minimum in the numbers' own precision, so that a gap at the minimum of a
    // constant parameter does not open a range of rounding error.
    src.missingY = src.notNumberY = par.hex ? static_cast<long double>(minimums_[n])
                                            : tables::ColumnOwnNumber(minimums_[n], extent.lowest);
    panels_[n]->series(ColumnSeries::Values).setSource(src);
  }
  fitLabelStrips();
}

void ChartColumn::showEvent(QShowEvent* e) {
  QScrollArea::showEvent(e);
  if (sourcesPending_) {
    fillSources();
    showFrame();
  }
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
  // The sector's freshness (caption font) and staleness (value boxes) for the frame.
  const selection::SectorSelection& sel = sectors_.sector(sector_);
  const int group = sel.groupIndex();
  bool fresh = false, stale = false;
  if (group >= 0 && frame >= 0 && frame < static_cast<int>(session_.log().GroupAgeTable.size())) {
    const int age = session_.log().GroupAgeTable[frame][group];
    fresh = age == 0;
    stale = age > settings_.value(app::SettingId::StaleFrameCount);
  }
  const QColor captionFore = fresh ? colours::aqua : QColor(Qt::white);
  for (int n = 0; n < used_; ++n) {
    ChartPanel* p = panels_[n];
    ChartView* c = p->chart();
    c->bottomAxis().setMinMax(w.start, w.end);
    c->topAxis().setMinMax(w.start, w.end);
    showFrameOn(n, frame);
    p->caption()->setTextColour(captionFore);
    p->valueBox()->setBackColour(stale ? colours::purple : colours::infoBk);
    p->valueBox()->setTextColour(stale ? QColor(Qt::white) : colours::navy);
  }
}

void ChartColumn::showFrameOn(int slot, int frame) {
  ChartPanel* p = panels_[slot];
  const selection::SectorParameter& par = sectors_.sector(sector_).parameters[slot];
  // The caption and the value box are written again only when the value text changes.
  CaptionParts& cap = captions_[slot];
  std::string value = selection::panelValue(session_.log(), par, frame, session_.decimalSeparator()).text;
  if (!cap.shown || value != cap.value) {
    cap.value = std::move(value);
    cap.shown = true;
    const std::string_view trimmed = text::trim1251(cap.value);
    // The caption's tail (range and name) stays laid out; only the value in front is new.
    if (cap.tail.isEmpty()) {
      const std::string whole = selection::chartCaption(trimmed, cap.extremes, cap.shortName);
      cap.tail = boundedWholeOfCp(std::string_view(whole).substr(trimmed.size()));
    }
    p->caption()->setTextParts(fromCp(trimmed), cap.tail);
    p->valueBox()->setText(fromCp(selection::chartValueBox(trimmed)));
  }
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
  const int left =
      tables::ReadoutLeft(cursorFrame, session_.currentFrame(), p->chart()->width(), valueLeftEdge(slot));
  // A value wider than the chart's room after the read-out's left edge ends in "…".
  r->setWidthLimit(std::max(0, p->chart()->width() - left));
  r->setText(
      fromCp(tables::ParameterValueText(session_.log(), par.group, cursorFrame, par.column, shapeOf(par))));
  r->move(left, 5);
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
  // Drawn now, as the mouse moves, not at the next frame step.
  line.refresh();
}

void ChartColumn::hideReadouts(bool lines) {
  for (ChartPanel* p : panels_) {
    p->readout()->hide();
    if (lines && !p->series(ColumnSeries::MouseLine).empty()) {
      p->series(ColumnSeries::MouseLine).clear();
      p->series(ColumnSeries::MouseLine).refresh();
    }
  }
}

bool ChartColumn::readoutVisible(int slot) const { return panels_.at(slot)->readout()->isVisible(); }

void ChartColumn::contextMenuEvent(QContextMenuEvent* e) {
  emit menuWanted(sector_, e->globalPos());
  e->accept();
}

void ChartColumn::mousePressEvent(QMouseEvent* e) {
  // Presses a chart slot leaves unhandled reach the column too; only one on the bare box
  // (the viewport or the content around the slots) asks for the choice.
  QWidget* under = viewport()->childAt(e->position().toPoint());
  if (e->button() != Qt::LeftButton || (under && under != content_)) {
    e->ignore();
    return;
  }
  if (requireLoadedLog(session_, dialogs_, this)) sectors_.requestChoice(sector_);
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
