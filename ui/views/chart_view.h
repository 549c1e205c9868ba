#pragma once
// A line chart for frame data: series (chart_series.h) of (x, y) points over four axes
// (chart_axis.h), painted with QPainter. A series keeps every point of a loaded log, but
// a paint touches only the points inside the bottom/top axis window, so moving the
// window is cheap whatever the log's length.
//
// Two painters draw the same pixels: the plain one (paintPlain) draws the whole chart
// afresh on every call; the paint event and paintChart go through a kept picture
// (ChartPicture) that shifts what it drew before when only the frame window moves.
// A vertical line (the frame cursor, the mouse line) is left out of the picture: it is
// drawn on every paint in its place among the series.
#include <QColor>
#include <QImage>
#include <QPen>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ui/views/chart_axis.h"
#include "ui/views/chart_series.h"

class QPainter;

namespace korvanta::ui {

class ChartPicture;
struct ChartPictureGrid;
struct ChartPictureKey;
enum class PictureLayer;

class ChartView : public QWidget {
  Q_OBJECT
 public:
  explicit ChartView(QWidget* parent = nullptr);
  ~ChartView() override;

  int seriesCount() const { return static_cast<int>(series_.size()); }
  ChartSeries& series(int index) { return *series_.at(index); }
  const ChartSeries& series(int index) const { return *series_.at(index); }
  ChartSeries& addSeries();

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

  // The labels of the left or the bottom axis as they are drawn at the chart's size, from
  // the lowest value up: the pixel row (left) or column (bottom) of each one's line and
  // its text. None while the axis shows no labels; the other axes draw none.
  struct AxisLabel {
    int at = 0;
    QString text;
  };
  std::vector<AxisLabel> axisLabels(AxisSide side) const;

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
  // Which series a paint takes: all, or only those the kept picture holds (no vertical
  // lines).
  enum class SeriesKinds { All, KeptOnly };
  // Series 0..upTo of those kinds, as far as they reach columns fromX..toX (the caller
  // clips).
  void paintSeries(QPainter& p, int fromX, int toX, int upTo, SeriesKinds kinds) const;
  // The value labels left of the plot, and the labels under it.
  void paintLeftLabels(QPainter& p, const QRect& plot) const;
  void paintBottomLabels(QPainter& p, const QRect& plot) const;
  void paintAxisLines(QPainter& p, const QRect& plot) const;
  std::vector<AxisLabel> axisLabelsIn(const QRect& plot, AxisSide side) const;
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
  // A series changed (its points, colours, visibility or axes): the axes take their
  // automatic ranges again.
  void seriesChanged();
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
  void paintPictureLayer(QPainter& p, const QRect& plot, int fromX, int toX, PictureLayer layer) const;
  // A vertical line under a kept series: its columns drawn again over the picture, with
  // the ground and every series up to the last kept one in order.
  void paintLinesUnderKeptSeries(QPainter& p, const QRect& plot) const;

  std::vector<std::unique_ptr<ChartSeries>> series_;
  std::unique_ptr<ChartAxis> axes_[4];
  QColor back_ = QColor(192, 192, 192);
  // Bumped by every change to what the kept picture shows other than the axis
  // windows (which are compared by value).
  quint64 version_ = 0;
  // Bumped by every change to a series (seriesChanged).
  quint64 seriesVersion_ = 0;
  std::unique_ptr<ChartPicture> picture_;
  // The left label strip and the dotted grid row, made for one row key; the dotted grid
  // column for one column key. A key left empty (after a hide or a font change) makes
  // its stamps again on the next paint.
  struct Stamps {
    struct RowKey {
      QSize size;
      QRect plot;
      double lo = 0, hi = 0;
      QRgb back = 0;
      bool grid = false;
      bool labelsShown = false;
      QPen pen;
      bool operator==(const RowKey&) const = default;
    };
    struct ColumnKey {
      int height = 0;
      bool grid = false;
      QRgb back = 0;
      QPen pen;
      bool operator==(const ColumnKey&) const = default;
    };
    std::optional<RowKey> rowKey;
    QImage labels;
    QImage gridRow;
    std::optional<ColumnKey> columnKey;
    QImage gridColumn;
  };
  mutable Stamps stamps_;
  // The widest left-axis label for one value range and plot height, measured again
  // when the font changes (the key left empty).
  struct LabelWidth {
    struct Key {
      double lo = 0, hi = 0;
      int plotHeight = 0;
      bool operator==(const Key&) const = default;
    };
    std::optional<Key> key;
    int width = 0;
  };
  mutable LabelWidth labelWidth_;
};

}  // namespace korvanta::ui
