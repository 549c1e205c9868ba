#pragma once
// One of a chart's four axes: its limits (manual, or the range of the series that
// follow it while automatic), its labels and its dotted grid. An axis belongs to its
// chart (ChartView makes all four) and repaints it when it changes.
#include <QPen>

#include <utility>

namespace korvanta::ui {

class ChartView;

enum class AxisSide { Left, Right, Bottom, Top };

class ChartAxis {
 public:
  // Effective limits: the manual ones, or the range of the axis's series
  // while automatic: the doubles round it, outside it, and a range of one value
  // widened by 1 each way (tables::AxisLimitsAround).
  double minimum() const;
  double maximum() const;
  // A minimum above the maximum (or a maximum below the
  // minimum) is refused and false comes back; the limit stays as it was.
  bool setMinimum(double v);
  bool setMaximum(double v);
  // Maximum first; when that is refused, minimum first. Turns automatic off.
  void setMinMax(double minimum, double maximum);

  bool automatic() const { return automatic_; }
  void setAutomatic(bool on);

  bool labelsVisible() const { return labels_; }
  void setLabelsVisible(bool on);
  // Width of the label strip of a vertical axis, height of a horizontal one. The
  // left axis widens its strip to its widest label (see ChartView::plotRect); charts
  // that stand one under the other take the widest strip any of them needs, so that
  // their plots line up.
  int labelsSize() const { return labelsSize_; }
  void setLabelsSize(int px);

  // The width in pixels for which the ticks (labels and grid) of a horizontal axis
  // are spaced: charts side by side that share one keep one label step. 0: the
  // chart's own plot width.
  int tickWidth() const { return tickWidth_; }
  void setTickWidth(int px);

  bool gridVisible() const { return grid_; }
  void setGridVisible(bool on);
  QPen gridPen() const { return gridPen_; }

  AxisSide side() const { return side_; }

 private:
  friend class ChartView;
  ChartAxis(ChartView* owner, AxisSide side);
  bool horizontal() const { return side_ == AxisSide::Bottom || side_ == AxisSide::Top; }
  std::pair<double, double> autoRange() const;
  std::pair<double, double> rangeOfSeries() const;

  ChartView* owner_;
  AxisSide side_;
  double min_ = 0.0;
  double max_ = 0.0;
  bool automatic_ = true;
  bool labels_ = false;
  int labelsSize_ = 0;
  int tickWidth_ = 0;
  bool grid_ = false;
  QPen gridPen_;
  // The automatic range as the series stood at the chart's series version `autoVersion_`.
  mutable std::pair<double, double> autoRange_{-1.0, 1.0};
  mutable quint64 autoVersion_ = 0;
  mutable bool autoKept_ = false;
};

}  // namespace korvanta::ui
