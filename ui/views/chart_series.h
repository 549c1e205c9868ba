#pragma once
// One line of a chart: points of its own, or values it draws without owning them (a
// SeriesSource), with its colour, pen and the two axes it follows. A series belongs to
// its chart (ChartView::addSeries) and tells it when what it shows changes.
//
// A paint touches only the points inside the horizontal axis window (found by binary
// search while x grows), and thins them to one column per pixel when the window holds
// more points than pixels. A point x lies at column round(x * scale) - round(start *
// scale) from the plot's left edge, so that a moved window shifts every point by the
// same whole number of pixels; a vertical line (every point at one x: the frame cursor,
// the mouse line) is placed from the window's start, (x - start) * scale.
#include <QColor>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/tables/chart_numbers.h"
#include "core/tables/column_extent.h"
#include "ui/views/chart_axis.h"

class QPainter;

namespace korvanta::ui {

class ChartView;

// The pixel nearest a chart coordinate; far-off points are kept inside int range.
inline int chartPixel(double v) { return static_cast<int>(std::lround(std::clamp(v, -1.0e6, 1.0e6))); }

// Values a series draws without owning them: one number per frame (x is the frame
// index), shared by every chart of the parameter. y = (number - origin) × scale + offset,
// reckoned in extended precision (the origin is a number of the column's own, so that
// numbers the doubles cannot tell apart keep their distances); a missing value (NaN)
// and a text that was no number (negative infinity) each draw at a fixed y. In steps
// mode a number other than 0 draws at `stepY`; 0, a missing value and a text that was
// no number at `missingY`.
// `extent`, when given, is the values' extent (taken as they were made), so that the
// series need not read them all to find its y range.
struct SeriesSource {
  tables::ChartNumbers values;
  std::optional<tables::ColumnExtent> extent;
  long double origin = 0;
  double scale = 1.0;
  double offset = 0.0;
  long double missingY = 0.0;
  long double notNumberY = 0.0;
  bool steps = false;
  long double stepY = 0.0;
  // The y of a number, and the double nearest it.
  long double exactY(long double number) const;
  double y(long double number) const { return tables::NearestDouble(exactY(number)); }
};

class ChartSeries {
 public:
  // Drops the points and the source.
  void clear();
  // Draws from shared values instead of points of its own (replaces both).
  void setSource(const SeriesSource& source);
  // An invalid colour stands for the series' own colour (also when the series
  // colour changes later); a label is kept but not drawn, as on a fast line.
  void addXY(double x, double y, const QString& label = QString(), const QColor& colour = QColor());
  // A value at the next x: one past the last point's x, 0 for the first.
  void add(double y);
  void reserve(int n);

  int count() const {
    return hasSource_ ? static_cast<int>(source_.values.size()) : static_cast<int>(xs_.size());
  }
  double xValue(int i) const { return hasSource_ ? double(i) : xs_[i]; }
  double yValue(int i) const { return hasSource_ ? source_.y(source_.values[i]) : ys_[i]; }
  QString label(int i) const;
  QColor pointColour(int i) const;

  QColor colour() const { return colour_; }
  void setColour(const QColor& c);
  int penWidth() const { return penWidth_; }
  void setPenWidth(int w);
  void setPenStyle(Qt::PenStyle s);
  // A solid line drawn under a styled (dotted) one, so that the line shows on a
  // background of its own colour; invalid: none.
  void setUnderlayColour(const QColor& c);
  bool isVisible() const { return visible_; }
  void setVisible(bool on);
  // A vertical line (points of its own, every one at one x; no points at all counts
  // too) moves on its own, as the frame cursor and the mouse line do: it is no part of
  // the kept picture but drawn on every paint (under a kept series: with the columns it
  // covers drawn again), so that its changes redraw nothing else.
  bool verticalLine() const { return !hasSource_ && minX_ == maxX_; }

  void setHorizontalAxis(AxisSide s);  // Bottom or Top
  void setVerticalAxis(AxisSide s);    // Left or Right

  bool empty() const { return count() == 0; }
  // The y range, as the doubles nearest it (the axis takes it whole).
  double minY() const { return tables::NearestDouble(minY_); }
  double maxY() const { return tables::NearestDouble(maxY_); }

  // Repaints the chart at once.
  void refresh();

 private:
  friend class ChartView;
  friend class ChartAxis;
  explicit ChartSeries(ChartView* owner) : owner_(owner) {}
  // Where a series' points fall for the current axis windows.
  struct Mapping {
    QRect plot;  // the value area
    double x0 = 0, x1 = 0;
    double sx = 0;
    double origin = 0;  // round(x0 * sx): the column of the window's start
    bool valid = false;
    // Kept series lie on whole pixels counted from x = 0, so that a moved window
    // shifts them alike; vertical lines are placed from the window's start.
    bool whole = true;
    // The vertical axis's limits, and (for a paint) rows from its lower limit: a
    // source's numbers by their residuals, and the rows of its fixed places.
    double y0 = 0, y1 = 0;
    tables::AxisPlacement rows{0, 0, 0};
    tables::AxisPlacement::Numbers numbers;
    int missingRow = 0, notNumberRow = 0, stepRow = 0;
    int px(double x) const {
      return whole ? chartPixel(plot.left() + (std::round(x * sx) - origin))
                   : chartPixel(plot.left() + (x - x0) * sx);
    }
    int py(long double y) const { return chartPixel(plot.bottom() - rows.of(y)); }
  };
  // The columns of the points, and with `rows` their rows too (what a paint needs).
  enum class Rows { Left, Placed };
  Mapping mapping(const ChartView& chart, Rows rows = Rows::Left) const;
  // Draws the points that reach columns `fromX`..`toX` of the value area (clipped by
  // the caller), with a mapping whose rows are placed.
  void paint(QPainter& p, const Mapping& m, int fromX, int toX) const;
  // The pixel row of point i.
  int rowAt(const Mapping& m, int i) const;
  // Whether the series draws one column per pixel in its window.
  bool thinned(const Mapping& m) const;
  // Indices of the first point at a column >= x and one past the last at a column <= x.
  int firstIndexFrom(const Mapping& m, int x) const;
  int endIndexUpTo(const Mapping& m, int x) const;
  // A change to what the kept picture shows, unless the series is a vertical line
  // (`wasVerticalLine`: before the change as well).
  void changed(bool wasVerticalLine);
  void changed() { changed(verticalLine()); }
  // Columns round a point that the line's corner there can touch: the pixel added
  // next to a corner, and half the pen's width.
  int jointReach() const { return 2 + penWidth_ / 2; }

  ChartView* owner_;
  std::vector<double> xs_;
  std::vector<double> ys_;
  SeriesSource source_;
  bool hasSource_ = false;
  // Runs of point colours: (first index, colour); an alpha of 0 means the series colour.
  std::vector<std::pair<int, QRgb>> colourRuns_;
  std::vector<std::pair<int, QString>> labels_;
  bool sortedX_ = true;
  double minX_ = 0, maxX_ = 0;
  long double minY_ = 0, maxY_ = 0;
  QColor colour_ = Qt::red;
  int penWidth_ = 1;
  Qt::PenStyle penStyle_ = Qt::SolidLine;
  QColor underlay_;
  bool visible_ = true;
  AxisSide hAxis_ = AxisSide::Bottom;
  AxisSide vAxis_ = AxisSide::Left;
};

}  // namespace korvanta::ui
