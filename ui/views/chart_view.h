#pragma once
// A line chart for frame data: series of (x, y) points over four axes,
// painted with QPainter. A series keeps every point of a loaded log, but a
// paint touches only the points inside the bottom/top axis window (found by
// binary search while x grows), and thins them to one column per pixel when
// the window holds more points than pixels, so moving the window is cheap
// whatever the log's length.
//
// The chart keeps its picture between paints: the background, grids, left labels
// and every series but the overlay ones. When only the horizontal window moves, the
// kept picture is shifted by whole pixels and only the strips that came into view are
// drawn again; a point x of a kept series lies at column
// round(x * scale) - round(start * scale) from the plot's left edge, so that a moved
// window shifts every point by the same whole number of pixels. Overlay series (the
// frame cursor, the mouse line) are placed from the window's start,
// (x - start) * scale, and drawn on every paint in their place among the series.
#include <QColor>
#include <QImage>
#include <QPen>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class QPainter;

namespace korvanta::ui {

class ChartView;

enum class AxisSide { Left, Right, Bottom, Top };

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
  bool grid_ = false;
  QPen gridPen_;
};

// Values a series draws without owning them: one number per frame (x is the frame
// index), shared by every chart of the parameter. y = value × scale + offset; a
// missing value (NaN) and a text that was no number (negative infinity) each draw at
// a fixed y. In steps mode a value other than 0 draws at `stepY`, 0 at `missingY`.
struct SeriesSource {
  std::span<const float> values;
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
  // A line that moves on its own (the frame cursor, the mouse line): drawn on every
  // paint (under a kept series: with the columns it covers drawn again), so that its
  // changes redraw nothing else.
  bool overlay() const { return overlay_; }
  void setOverlay(bool on);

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
  struct Mapping;
  Mapping mapping(const ChartView& chart) const;
  // Draws the points that reach columns `fromX`..`toX` of the value area (clipped by
  // the caller).
  void paint(QPainter& p, const Mapping& m, int fromX, int toX) const;
  // Whether the series draws one column per pixel in its window.
  bool thinned(const Mapping& m) const;
  // Indices of the first point at a column >= x and one past the last at a column <= x.
  int firstIndexFrom(const Mapping& m, int x) const;
  int endIndexUpTo(const Mapping& m, int x) const;
  // A change to what the kept picture shows.
  void changed();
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
  bool overlay_ = false;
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
  // Where values are drawn: the plot less a few pixels at the top and bottom, so that
  // a series lying on its minimum or maximum stays inside the plot's border.
  QRect valueRect() const;
  // The width a left label strip needs to hold every label of the current value range
  // in full at the current height, whatever the axis's labels size, shown or not.
  int leftLabelsWidth() const;
  // The bottom-axis value under client x, unrounded, as a chart click reads
  // it: the label strip (when shown) is left out of the mapping.
  double bottomValueAt(int x) const;

  // Paints the chart into any painter (the paint event and off-screen use).
  void paintChart(QPainter& p) const;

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
  void paintGrid(QPainter& p, const QRect& plot, bool horizontal, bool vertical) const;
  void paintLabels(QPainter& p, const QRect& plot, bool left, bool bottom) const;
  // The widest left label plus its margin for a plot of that height.
  int leftLabelsWidthAt(int plotHeight) const;
  int bottomStripHeight() const;
  void contentChanged();
  // Brings the kept picture up to date for `plot`: shifted, partly or wholly redrawn.
  void updatePicture(const QRect& plot) const;
  // Background, vertical grid and series 0..upTo (overlays among them only
  // `withOverlays`), clipped to columns fromX..toX.
  void paintPictureColumns(QPainter& p, const QRect& plot, int fromX, int toX, int upTo,
                           bool withOverlays) const;
  // Draws columns fromX..toX as a whole repaint draws them and puts them in the picture.
  void drawPictureColumns(const QRect& plot, int fromX, int toX) const;
  void paintBackground(QPainter& p, const QRect& plot) const;
  std::vector<int> horizontalGridRows(const QRect& plot) const;
  // The last series that is no overlay, -1 for none.
  int lastKeptSeries() const;

  std::vector<std::unique_ptr<ChartSeries>> series_;
  std::unique_ptr<ChartAxis> axes_[4];
  QColor back_ = QColor(192, 192, 192);
  // Bumped by every change to what the kept picture shows other than the axis
  // windows (which are compared by value).
  quint64 version_ = 0;
  // What stays while only the frame window moves, painted again when the size,
  // the colour or the value range changes: one dotted horizontal grid line (blitted
  // at every tick) and the strip of left-axis labels.
  struct Background {
    QImage gridLine;
    QImage labels;
    QRect plot;
    QSize size;
    double lo = 0, hi = 0;
    QRgb back = 0;
    bool grid = false;
    bool labelsShown = false;
    QPen pen;
  };
  mutable Background background_;
  // The kept picture: the background, the vertical grid and the series that are no
  // overlay, for the axis windows it was drawn with.
  // It is stored with room to spare on both sides: column x of the chart is column
  // x + offset of the image, so that a shift mostly moves the offset, not the pixels.
  struct Picture {
    QImage image;
    int offset = 0;
    QRect plot;
    quint64 version = ~quint64(0);
    int series = 0;
    double axisLo[4] = {0, 0, 0, 0};
    double axisHi[4] = {0, 0, 0, 0};
    std::vector<bool> thin;
    // The horizontal grid rows, and for each the stored columns a line covers.
    std::vector<int> gridRows;
    std::vector<std::uint8_t> covered;
  };
  mutable Picture picture_;
  // The dotted vertical grid line, drawn once per plot height and colours.
  struct VerticalGridLine {
    QImage image;
    int height = -1;
    QRgb back = 0;
    QPen pen;
  };
  mutable VerticalGridLine verticalGridLine_;
  // The widest left-axis label for one value range and plot height.
  struct LabelWidth {
    double lo = 0, hi = 0;
    int plotHeight = -1;
    int width = 0;
  };
  mutable LabelWidth labelWidth_;
};

}  // namespace korvanta::ui
