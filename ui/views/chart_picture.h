#pragma once
// The kept picture of a chart: the background, the grids, the left labels and every
// series that is no vertical line, for the axis windows it was drawn with. The chart
// hands it a key that says, as values, what the picture shows, and its own painting of
// a range of columns. A picture whose key is the same is kept; one whose key differs
// only in the horizontal windows is shifted by whole pixels, when the key allows it,
// and only the strips that came into view (and the line pieces cut at its edges before)
// are drawn again; any other change draws it whole. The pixels are the same as the
// chart paints afresh.
//
// The picture is stored with room to spare on both sides: column x of the chart is
// column x + offset of the image, so that a shift mostly moves the offset, not the
// pixels. The dotted horizontal grid rows do not move with the lines: for each stored
// column of a grid row the picture knows whether a line covers it, and puts the dots
// back where none does.
#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QPainter;

namespace korvanta::ui {

// The window of an axis: its effective limits.
struct AxisWindow {
  double lo = 0, hi = 0;
  bool operator==(const AxisWindow&) const = default;
};

// What a kept picture shows. Every field that changes pixels is here (or bumps the
// version), so that an equal key means an equal picture: keys are compared field by
// field as the compiler writes it, and a field added here takes part.
struct ChartPictureKey {
  // Everything but the horizontal windows: a picture of other content is drawn whole.
  struct Content {
    QSize size;
    QRect plot;
    // Bumped by the chart for every change to what the picture shows that the other
    // fields do not hold (series, their points and looks, grids, labels, font).
    quint64 version = 0;
    // The vertical axes' windows.
    AxisWindow left, right;
    // Whether a kept series follows the top axis.
    bool usesTop = false;
    // For each kept series, whether it draws one column per pixel.
    std::vector<bool> thinned;
    // The colours the kept series draw in: lines, underlays and point colours.
    std::vector<QRgb> colours;
    // Whether the kept series draw the same pixels at the same place when the
    // horizontal windows move by whole pixels.
    bool shiftable = false;
    bool operator==(const Content&) const = default;
  };
  // The horizontal axes' windows: a picture of the same content whose windows moved
  // may be shifted. The top one is held only while a kept series follows it (else it
  // stays at its default), so that it counts only then.
  struct Windows {
    AxisWindow bottom, top;
    bool operator==(const Windows&) const = default;
  };
  Content content;
  Windows windows;
  bool operator==(const ChartPictureKey&) const = default;
};

// The dotted horizontal grid of the plot: the rows it is drawn at, one row of its dots
// as wide as the plot (null while it does not show), and the columns of the vertical
// grid, whose dots move with the lines.
struct ChartPictureGrid {
  std::vector<int> rows;
  QImage rowDots;
  std::vector<int> columns;
};

// What the chart draws into its picture for columns fromX..toX (the painter is clipped
// to them): the ground (background, left labels and both grids), or the kept series.
enum class PictureLayer { Ground, KeptSeries };
using PaintPictureColumns = std::function<void(QPainter& p, int fromX, int toX, PictureLayer layer)>;
// After a shift that brought `enteredLeft` columns into view at the plot's left edge and
// `enteredRight` at its right edge: the last column to draw again at the left and the
// first at the right, so that the lines cut at the edges before, and the corners next to
// the cut, are drawn as a whole paint draws them.
using PictureEdges = std::function<std::pair<int, int>(int enteredLeft, int enteredRight)>;

class ChartPicture {
 public:
  // Brings the picture up to date with `key`: kept, shifted with what came into view
  // drawn, or drawn whole.
  void update(const ChartPictureKey& key, const ChartPictureGrid& grid, const PaintPictureColumns& paint,
              const PictureEdges& edges);
  // Paints the picture at the painter's origin.
  void paint(QPainter& p) const;
  // Draws columns fromX..toX afresh by `draw` on a canvas of the picture's size and puts
  // them on `p` (over the picture), as the picture's own columns are drawn.
  void paintColumnsOver(QPainter& p, int fromX, int toX, const std::function<void(QPainter&)>& draw) const;
  // Forgets the picture (after a hide, or a font change that redraws the labels): the
  // next update draws everything afresh.
  void drop();

 private:
  // Draws columns fromX..toX as `paint` draws them and puts them in the image.
  void drawColumns(const PaintPictureColumns& paint, int fromX, int toX);
  // Puts the dots of the horizontal grid back where the shifted picture shows ground.
  void restoreGridDots(const ChartPictureGrid& grid, int shift);

  ChartPictureKey key_;
  QImage image_;
  int offset_ = 0;
  // The horizontal grid rows, and for each the stored columns a line covers.
  std::vector<int> gridRows_;
  std::vector<std::uint8_t> covered_;
  // A colour no kept series draws in: grid rows are marked in it under new lines.
  QRgb mark_ = 0;
};

}  // namespace korvanta::ui
