#pragma once
// One sector's chart column on a chart tab (PanGr1Top_L .. PanGr1Bot_R): twelve chart
// panels, each a caption, a value box, a column chart and its cursor read-out, all
// hidden until a selection fills them. It applies the chart settings to its charts
// and moves them to the session's frame window.
#include <QWidget>

#include <array>

#include "ui/common/scroll_box.h"

class QLabel;

namespace korvanta::ui {

class ChartView;
class LogSession;
class SettingsBinding;

// One chart panel of a chart column.
struct ChartSlot {
  QWidget* panel = nullptr;    // PG1_s_nn
  QLabel* caption = nullptr;   // SG1_s_nn
  QLabel* valueBox = nullptr;  // ST1_s_nn
  ChartView* chart = nullptr;  // Crt1_s_nn: series 0 values, 1 frame cursor, 2 mouse cursor
  QLabel* readout = nullptr;   // LG1_s_nn
};

class ChartColumn : public ScrollBox {
  Q_OBJECT
 public:
  // `sector` 1..6; `name` the column's object name.
  ChartColumn(int sector, const QString& name, LogSession& session, SettingsBinding& settings,
              QWidget* parent = nullptr);

  int sector() const { return sector_; }
  std::array<ChartSlot, 12>& charts() { return charts_; }
  ChartSlot& chart(int n) { return charts_.at(n); }
  // Panels shown (the parameters the sector holds).
  int shownCount() const;

  // Places the panels at `height` each and keeps the scroll position's share.
  void setChartHeight(int height);
  // Every shown chart to the session's frame window, its cursor at the current frame.
  void moveToFrameWindow();
  // Hides the cursor read-outs (and the mouse cursor line when it is drawn).
  void hideReadouts(bool cursorLine);

 private:
  void relayout(int width);

  int sector_;
  LogSession& session_;
  std::array<ChartSlot, 12> charts_;
};

// The dotted mouse-cursor line stands out in black only on a chart without
// horizontal grid lines; over a grid it is drawn in silver.
QColor mouseCursorColour(bool horizontalGrid, bool verticalGrid, bool leftAxisValues);

// Frame-window placement shared by every chart: axes to the window, the cursor
// series at the current frame from the bottom to the top of the left axis.
void placeFrameCursor(ChartView& chart, int cursorSeries, int first, int last, int frame);

}  // namespace korvanta::ui
