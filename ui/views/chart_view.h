#pragma once
// A line chart for frame data: series of (x, y) points over four axes,
// painted with QPainter. A series keeps every point of a loaded log, but a
// paint touches only the points inside the bottom/top axis window (found by
// binary search while x grows), and thins them to one column per pixel when
// the window holds more points than pixels, so moving the window is cheap
// whatever the log's length.
//
// Two painters draw the same pixels: the plain one (paintPlain) draws the whole chart
// afresh on every call; the paint event and paintChart go through a kept picture
// (ChartPicture) that shifts what it drew before when only the frame window moves.
// A point x of a series lies at column round(x * scale) - round(start * scale) from
// the plot's left edge, so that a moved window shifts every point by the same whole
// number of pixels. A vertical line (every point of the series at one x: the frame
// cursor, the mouse line) is placed from the window's start, (x - start) * scale,
// and the picture leaves it out: it is drawn on every paint in its place among the
// series.
#include <QColor>
#include <QImage>
#include <QPen>
#include <QRect>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/tables/column_extent.h"

class QPainter;

namespace korvanta::ui {

class ChartPicture;
class ChartView;
struct ChartPictureGrid;
struct ChartPictureKey;

enum class AxisSide { Left, Right, Bottom, Top };

// The pixel nearest a chart coordinate; far-off points are kept inside int range.
inline int chartPixel(double v) { return static_cast<int>(std::lround(std::clamp(v, -1.0e6, 1.0e6))); }

class ChartAxis {
 public:
  // Effective limits: the manual ones, or the range of the axis's series
  // while automatic. An automatic range of one value is widened by 1 each way.
  double minimum() const;
  double maximum() const;
  // A minimum above the maximum (or a maximum below the
  // minimum) is refused and false comes back; the limit stays as it was.
  bool setMinimum(double v);
  bool setMaximum(double v);
  // Maximum first; when that is refused, minimum first. Turns automatic off.
  void setMinMax(double minimum, double maximum);

  bool automatic() const { return automaticMin_ && automaticMax_; }
  bool automaticMinimum() const { return automaticMin_; }
  bool automaticMaximum() const { return automaticMax_; }
  void setAutomatic(bool on);
  void setAutomaticMinimum(bool on);
  void setAutomaticMaximum(bool on);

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
  void setGridPen(const QPen& pen);

  AxisSide side() const { return side_; }

 private:
  friend class ChartView;
  ChartAxis(ChartView* owner, AxisSide side);
  bool horizontal() const { return side_ == AxisSide::Bottom || side_ == AxisSide::Top; }
  std::pair<double, double> autoRange() const;

  ChartView* owner_;
  AxisSide side_;
  double min_ = 0.0;
  double max_ = 0.0;
  bool automaticMin_ = true;
  bool automaticMax_ = true;
  bool labels_ = false;
  int labelsSize_ = 0;
  int tickWidth_ = 0;
  bool grid_ = false;
  QPen gridPen_;
};

// Values a series draws without owning them: one number per frame (x is the frame
// index), shared by every chart of the parameter. y = value × scale + offset; a
// missing value (NaN) and a text that was no number (negative infinity) each draw at
// a fixed y. In steps mode a number other than 0 draws at `stepY`; 0, a missing value
// and a text that was no number at `missingY`.
// `extent`, when given, is the values' extent (taken as they were made), so that the
// series need not read them all to find its y range.
struct SeriesSource {
  std::span<const float> values;
  std::optional<tables::ColumnExtent> extent;
  double scale = 1.0;
  double offset = 0.0;
  double missingY = 0.0;
  double notNumberY = 0.0;
  bool steps = false;
  double stepY = 0.0;
  double y(float v) const;
};

class ChartSeries {
 public:
  // Drops the points and the source.
  void clear();
  // Draws from shared values instead of points of its own (replaces both).
  void setSource(const SeriesSource& source);
  bool hasSource() const { return hasSource_; }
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
  Qt::PenStyle penStyle() const { return penStyle_; }
  void setPenStyle(Qt::PenStyle s);
  // A solid line drawn under a styled (dotted) one, so that the line shows on a
  // background of its own colour; invalid: none.
  QColor underlayColour() const { return underlay_; }
  void setUnderlayColour(const QColor& c);
  bool isVisible() const { return visible_; }
  void setVisible(bool on);
  // A vertical line (points of its own, every one at one x; no points at all counts
  // too) moves on its own, as the frame cursor and the mouse line do: it is no part of
  // the kept picture but drawn on every paint (under a kept series: with the columns it
  // covers drawn again), so that its changes redraw nothing else.
  bool verticalLine() const { return !hasSource_ && minX_ == maxX_; }

  AxisSide horizontalAxis() const { return hAxis_; }
  AxisSide verticalAxis() const { return vAxis_; }
  void setHorizontalAxis(AxisSide s);  // Bottom or Top
  void setVerticalAxis(AxisSide s);    // Left or Right

  bool empty() const { return count() == 0; }
  double minX() const { return minX_; }
  double maxX() const { return maxX_; }
  double minY() const { return minY_; }
  double maxY() const { return maxY_; }

  // Repaints the chart at once.
  void refresh();

 private:
  friend class ChartView;
  friend class ChartAxis;
  explicit ChartSeries(ChartView* owner) : owner_(owner) {}
  // Where a series' points fall for the current axis windows.
  struct Mapping {
    QRect plot;  // the value area
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    double sx = 0, sy = 0, midY = 0;
    double origin = 0;  // round(x0 * sx): the column of the window's start
    bool valid = false;
    // Kept series lie on whole pixels counted from x = 0, so that a moved window
    // shifts them alike; vertical lines are placed from the window's start.
    bool whole = true;
    int px(double x) const {
      return whole ? chartPixel(plot.left() + (std::round(x * sx) - origin))
                   : chartPixel(plot.left() + (x - x0) * sx);
    }
    int py(double y) const { return sy > 0 ? chartPixel(plot.bottom() - (y - y0) * sy) : chartPixel(midY); }
  };
  Mapping mapping(const ChartView& chart) const;
  // Draws the points that reach columns `fromX`..`toX` of the value area (clipped by
  // the caller).
  void paint(QPainter& p, const Mapping& m, int fromX, int toX) const;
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
  double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
  QColor colour_ = Qt::red;
  int penWidth_ = 1;
  Qt::PenStyle penStyle_ = Qt::SolidLine;
  QColor underlay_;
  bool visible_ = true;
  AxisSide hAxis_ = AxisSide::Bottom;
  AxisSide vAxis_ = AxisSide::Left;
};

class ChartView : public QWidget {
  Q_OBJECT
 public:
  explicit ChartView(QWidget* parent = nullptr);
  ~ChartView() override;

  int seriesCount() const { return static_cast<int>(series_.size()); }
  ChartSeries& series(int index) { return *series_.at(index); }
  const ChartSeries& series(int index) const { return *series_.at(index); }
  ChartSeries& addSeries();
  void removeAllSeries();

  ChartAxis& axis(AxisSide side) { return *axes_[static_cast<int>(side)]; }
  const ChartAxis& axis(AxisSide side) const { return *axes_[static_cast<int>(side)]; }
  ChartAxis& leftAxis() { return axis(AxisSide::Left); }
  ChartAxis& rightAxis() { return axis(AxisSide::Right); }
  ChartAxis& bottomAxis() { return axis(AxisSide::Bottom); }
  ChartAxis& topAxis() { return axis(AxisSide::Top); }

  QColor backColour() const { return back_; }
  void setBackColour(const QColor& c);

  // The plot: right of the left axis labels when they show, above the bottom
  // axis labels when they show; its right edge is the widget's last column. The
  // left label strip is as wide as the axis's labels size or its widest label.
  QRect plotRect() const;
  // The step between the bottom axis's labels (and its grid columns), 0 when it has none.
  double bottomTickStep() const;
  // Where values are drawn: the plot less a few pixels at the top and bottom, so that
  // a series lying on its minimum or maximum stays inside the plot's border.
  QRect valueRect() const;
  // The width a left label strip needs to hold every label of the current value range
  // in full at the current height, whatever the axis's labels size, shown or not.
  int leftLabelsWidth() const;
  // The bottom-axis value under client x, unrounded, as a chart click reads
  // it: the label strip (when shown) is left out of the mapping.
  double bottomValueAt(int x) const;
  // The frame under client x of a log of `frameCount` frames, as a chart click and the
  // mouse line take it: the left label strip (when shown) maps to the window's first
  // frame; -1 when there are no frames.
  int frameAt(int x, int frameCount) const;

  // Paints the chart into any painter (the paint event and off-screen use), through
  // the kept picture.
  void paintChart(QPainter& p) const;
  // Paints the chart afresh, keeping nothing: background, left labels, grids, every
  // series in order, bottom labels and the axis lines. The same pixels as paintChart.
  void paintPlain(QPainter& p) const;

 signals:
  void mousePressed(int x, int y, Qt::MouseButton button);
  void mouseMoved(int x, int y);

 protected:
  void paintEvent(QPaintEvent*) override;
  void changeEvent(QEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;

 private:
  friend class ChartAxis;
  friend class ChartSeries;
  // Whether a plot is large enough to draw into (else the chart is its background).
  bool drawable(const QRect& plot) const;
  // Stamps blitted where they repeat: the strip of left-axis labels (null while they do
  // not show), one dotted grid row of the plot's width and one dotted grid column of
  // its height (null while that grid does not show).
  QImage leftLabelStrip(const QRect& plot) const;
  QImage gridRowStamp(const QRect& plot) const;
  QImage gridColumnStamp(const QRect& plot) const;
  // The background colour, the left labels and the horizontal grid.
  void paintGround(QPainter& p, const QRect& plot, const QImage& labels, const QImage& gridRow) const;
  // The vertical grid.
  void paintGridColumns(QPainter& p, const QRect& plot, const QImage& gridColumn) const;
  // Series 0..upTo (vertical lines among them unless `keptOnly`), as far as they reach
  // columns fromX..toX (the caller clips).
  void paintSeries(QPainter& p, int fromX, int toX, int upTo, bool keptOnly) const;
  void paintLabels(QPainter& p, const QRect& plot, bool left, bool bottom) const;
  void paintAxisLines(QPainter& p, const QRect& plot) const;
  // The rows of the horizontal grid and the columns of the vertical one.
  template <typename F>
  void forEachGridRow(const QRect& plot, F f) const;
  template <typename F>
  void forEachGridColumn(const QRect& plot, F f) const;
  std::vector<int> gridRows(const QRect& plot) const;
  std::vector<int> gridColumns(const QRect& plot) const;
  // The widest left label plus its margin for a plot of that height.
  int leftLabelsWidthAt(int plotHeight) const;
  int bottomStripHeight() const;
  void contentChanged();
  // The last series that is no vertical line, -1 for none.
  int lastKeptSeries() const;
  // The stamps of the ground, made again when what they show changes.
  void updateStamps(const QRect& plot) const;
  // What the kept picture shows, and its grid, for the current state.
  ChartPictureKey pictureKey(const QRect& plot) const;
  ChartPictureGrid pictureGrid(const QRect& plot) const;
  // The last column to draw again at the plot's left edge and the first at its right
  // edge after a shift that brought columns into view there: up to the corner after a
  // line cut at the old edge, and that corner's reach, for every kept series.
  std::pair<int, int> cutLineEdges(const QRect& plot, int enteredLeft, int enteredRight) const;
  // Ground or kept series of columns fromX..toX, from the stamps (the caller clips).
  void paintPictureLayer(QPainter& p, const QRect& plot, int fromX, int toX, bool series) const;
  // A vertical line under a kept series: its columns drawn again over the picture, with
  // the ground and every series up to the last kept one in order.
  void paintLinesUnderKeptSeries(QPainter& p, const QRect& plot) const;

  std::vector<std::unique_ptr<ChartSeries>> series_;
  std::unique_ptr<ChartAxis> axes_[4];
  QColor back_ = QColor(192, 192, 192);
  // Bumped by every change to what the kept picture shows other than the axis
  // windows (which are compared by value).
  quint64 version_ = 0;
  std::unique_ptr<ChartPicture> picture_;
  // The left label strip and the dotted grid row, for one size, plot, value range,
  // colours and grid settings; the dotted grid column for one plot height and colours.
  struct Stamps {
    QImage labels;
    QImage gridRow;
    QSize size;
    QRect plot;
    double lo = 0, hi = 0;
    QRgb back = 0;
    bool grid = false;
    bool labelsShown = false;
    QPen pen;
    QImage gridColumn;
    int columnHeight = -1;
    bool columnGrid = false;
    QRgb columnBack = 0;
    QPen columnPen;
  };
  mutable Stamps stamps_;
  // The widest left-axis label for one value range and plot height, measured again
  // when the font changes.
  struct LabelWidth {
    double lo = 0, hi = 0;
    int plotHeight = -1;
    int width = 0;
  };
  mutable LabelWidth labelWidth_;
};

}  // namespace korvanta::ui
