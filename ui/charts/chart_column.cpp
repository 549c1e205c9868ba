#include "ui/charts/chart_column.h"

#include <QFrame>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>

#include "core/app/layout.h"
#include "ui/common/colours.h"
#include "ui/common/widgets.h"
#include "ui/session/log_session.h"
#include "ui/settings/settings_binding.h"
#include "ui/views/chart_view.h"

namespace korvanta::ui {

using app::SettingId;

QColor mouseCursorColour(bool horizontalGrid, bool verticalGrid, bool leftAxisValues) {
  const bool black = !horizontalGrid && (!verticalGrid || leftAxisValues);
  return black ? QColor(0, 0, 0) : colours::silver;
}

void placeFrameCursor(ChartView& chart, int cursorSeries, int first, int last, int frame) {
  ChartSeries& cursor = chart.series(cursorSeries);
  cursor.clear();
  chart.bottomAxis().setMinMax(first, last);
  chart.topAxis().setMinMax(first, last);
  const double lo = chart.leftAxis().minimum(), hi = chart.leftAxis().maximum();
  cursor.addXY(frame, lo, QString(), colours::cursorLine);
  cursor.addXY(frame, hi, QString(), colours::cursorLine);
  cursor.refresh();
}

ChartColumn::ChartColumn(int sector, const QString& name, LogSession& session, SettingsBinding& settings,
                         QWidget* parent)
    : ScrollBox(parent), sector_(sector), session_(session) {
  setObjectName(name);
  setMinimumWidth(100);
  const QString s = QString::number(sector);
  for (int n = 0; n < 12; ++n) {
    ChartSlot& cs = charts_[n];
    const QString id = s + "_" + twoDigits(n);
    cs.panel = panel(content(), "PG1_" + id);
    cs.caption = label(cs.panel, "SG1_" + id);
    paint(cs.caption, colours::gray, Qt::black);
    cs.caption->setFrameShape(QFrame::Panel);
    cs.caption->setFrameShadow(QFrame::Sunken);
    cs.valueBox = label(cs.panel, "ST1_" + id);
    paint(cs.valueBox, colours::infoBk, colours::navy);
    QFont bf = cs.valueBox->font();
    bf.setBold(true);
    cs.valueBox->setFont(bf);
    cs.valueBox->setAlignment(Qt::AlignCenter);
    cs.chart = named(new ChartView(cs.panel), "Crt1_" + id);
    cs.chart->setBackColour(colours::silver);
    cs.chart->bottomAxis().setAutomatic(false);
    cs.chart->topAxis().setAutomatic(false);
    cs.chart->leftAxis().setLabelsSize(28);
    ChartSeries& values = cs.chart->addSeries();  // Sr1_s_nnF
    values.setColour(Qt::red);
    ChartSeries& cursor = cs.chart->addSeries();  // Sr1_s_nnS
    cursor.setColour(colours::navy);
    cursor.setPenWidth(2);
    cursor.setHorizontalAxis(AxisSide::Top);
    cursor.setVerticalAxis(AxisSide::Right);
    ChartSeries& mouse = cs.chart->addSeries();  // Sr1_s_nnV
    mouse.setColour(Qt::black);
    mouse.setPenStyle(Qt::DotLine);
    cs.readout = label(cs.chart, "LG1_" + id);
    cs.readout->hide();
    cs.panel->hide();
  }
  setRelayout([this](int w) { relayout(w); });

  connect(&session, &LogSession::frameChanged, this, &ChartColumn::moveToFrameWindow);
  connect(&session, &LogSession::frameWindowChanged, this, &ChartColumn::moveToFrameWindow);

  // Chart settings, each applied to the twelve charts of the column.
  auto each = [this](auto apply) {
    return [this, apply](int v) {
      for (ChartSlot& cs : charts_) apply(cs, v != 0);
    };
  };
  settings.onChange(SettingId::TransparentReadouts, this, each([](ChartSlot& cs, bool on) {
                      // "Transparent" read-outs: no background of their own over the chart.
                      cs.readout->setAutoFillBackground(!on);
                      cs.readout->update();
                    }));
  settings.onChange(SettingId::ChartPageHints, this,
                    each([](ChartSlot& cs, bool on) { cs.caption->setProperty(kShowHint, on); }));
  settings.onChange(SettingId::LeftAxisValues, this,
                    each([](ChartSlot& cs, bool on) { cs.chart->leftAxis().setLabelsVisible(on); }));
  settings.onChange(SettingId::BottomAxisValues, this,
                    each([](ChartSlot& cs, bool on) { cs.chart->bottomAxis().setLabelsVisible(on); }));
  // Only the grid boxes recolour the mouse cursor line.
  auto recolour = [this, &settings] {
    const QColor c = mouseCursorColour(settings.flag(SettingId::HorizontalGrid), settings.flag(SettingId::VerticalGrid),
                                       charts_[0].chart->leftAxis().labelsVisible());
    for (ChartSlot& cs : charts_) cs.chart->series(2).setColour(c);
  };
  settings.onChange(SettingId::HorizontalGrid, this, [this, recolour](int v) {
    for (ChartSlot& cs : charts_) cs.chart->leftAxis().setGridVisible(v != 0);
    recolour();
  });
  settings.onChange(SettingId::VerticalGrid, this, [this, recolour](int v) {
    for (ChartSlot& cs : charts_) cs.chart->bottomAxis().setGridVisible(v != 0);
    recolour();
  });
}

void ChartColumn::relayout(int w) {
  for (ChartSlot& cs : charts_) {
    cs.panel->resize(w, cs.panel->height());
    const int pw = cs.panel->width();
    cs.caption->setGeometry(0, 0, std::max(0, pw - 67), 20);
    cs.valueBox->setGeometry(std::max(0, pw - 67), 0, 67, 20);
    cs.chart->setGeometry(0, 20, pw, std::max(0, cs.panel->height() - 20));
  }
}

int ChartColumn::shownCount() const {
  int n = 0;
  for (const ChartSlot& cs : charts_)
    if (!cs.panel->isHidden()) ++n;
  return n;
}

void ChartColumn::setChartHeight(int height) {
  QScrollBar* sb = verticalScrollBar();
  const int span = sb->maximum();  // range less the page
  const double ratio = (!isHidden() && span > 0) ? double(sb->value()) / span : 0.0;
  sb->setValue(0);
  for (int i = 0; i < 12; ++i) charts_[i].panel->setGeometry(0, layout::chartPanelTop(i, height), contentWidth(), height);
  fitContent();
  sb->setValue(layout::roundEven(ratio * sb->maximum()));
}

void ChartColumn::moveToFrameWindow() {
  const int first = session_.frameWindowFirst(), last = session_.frameWindowLast();
  for (ChartSlot& cs : charts_)
    if (!cs.panel->isHidden()) placeFrameCursor(*cs.chart, 1, first, last, session_.currentFrame());
}

void ChartColumn::hideReadouts(bool cursorLine) {
  for (ChartSlot& cs : charts_) {
    cs.readout->hide();
    if (cursorLine) {
      cs.chart->series(2).clear();
      cs.chart->update();
    }
  }
}

}  // namespace korvanta::ui
