#pragma once
// The kept picture of a chart: the background, the grids, the left labels and every
// series that is no vertical line, for the axis windows it was drawn with. When only
// the horizontal window moves, the picture is shifted by whole pixels and only the
// strips that came into view (and the line pieces cut at its edges before) are drawn
// again, through the chart's own painting pieces; what the picture shows is the same
// pixels as the chart's plain painter (ChartView::paintPlain).
//
// The picture is stored with room to spare on both sides: column x of the chart is
// column x + offset of the image, so that a shift mostly moves the offset, not the
// pixels. The dotted horizontal grid rows do not move with the lines: for each stored
// column of a grid row the picture knows whether a line covers it, and puts the dots
// back where none does.
#include <QImage>
#include <QPen>
#include <QRect>

#include <cstdint>
#include <vector>

class QPainter;

namespace korvanta::ui {

class ChartView;

class ChartPicture {
 public:
  // Brings the picture up to date with `chart` for its plot: kept, shifted with what
  // came into view drawn, or drawn whole.
  void update(const ChartView& chart, const QRect& plot);
  // Paints the picture, the vertical lines, the bottom labels and the axis lines.
  void paint(QPainter& p, const ChartView& chart, const QRect& plot) const;
  // Forgets the picture and the stamps (after a hide, or a font change that redraws the
  // labels): the next update draws everything afresh.
  void drop();

 private:
  // The stamps the chart blits, made again when what they show changes.
  void updateStamps(const ChartView& chart, const QRect& plot);
  // Draws columns fromX..toX as the plain painter draws them and puts them in the image.
  void drawColumns(const ChartView& chart, const QRect& plot, int fromX, int toX);
  // Ground, vertical grid and series 0..upTo, vertical lines among them, clipped to
  // columns fromX..toX.
  void paintColumns(QPainter& p, const ChartView& chart, const QRect& plot, int fromX, int toX,
                    int upTo) const;
  // Puts the dots of the horizontal grid back where the shifted picture shows ground.
  void restoreGridDots(const ChartView& chart, const QRect& plot, int shift);

  QImage image_;
  int offset_ = 0;
  QRect plot_;
  quint64 version_ = ~quint64(0);
  int series_ = 0;
  double axisLo_[4] = {0, 0, 0, 0};
  double axisHi_[4] = {0, 0, 0, 0};
  std::vector<bool> thin_;
  // The horizontal grid rows, and for each the stored columns a line covers.
  std::vector<int> gridRows_;
  std::vector<std::uint8_t> covered_;
  // A colour no kept series draws in: grid rows are marked in it under new lines.
  QRgb mark_ = 0;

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
  Stamps stamps_;
};

}  // namespace korvanta::ui
