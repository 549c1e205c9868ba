#include "ui/views/chart_picture.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

namespace korvanta::ui {

namespace {

// Spare columns of a kept picture, on both sides together.
constexpr int kPictureSlack = 128;

// Canvases the size of a chart, where its columns are drawn before they go into its
// picture: lines drawn on a canvas of one size come out the same at the same place
// (a line running off the canvas is cut at its edges), whatever else was drawn there.
// They are shared by every chart of that size (painting happens on the one UI thread),
// so that a page of charts holds a few canvases, not one per chart.
QImage& canvasOf(QSize size) {
  static std::vector<QImage> canvases;
  for (QImage& c : canvases)
    if (c.size() == size) return c;
  if (canvases.size() >= 8) canvases.erase(canvases.begin());
  canvases.emplace_back(size, QImage::Format_RGB32);
  return canvases.back();
}

// The first colour from a fixed run that is not in `used`: a run one longer than the
// list always holds one.
QRgb colourOutside(std::vector<QRgb> used) {
  std::sort(used.begin(), used.end());
  for (QRgb candidate = qRgb(1, 254, 3);; ++candidate)
    if (!std::binary_search(used.begin(), used.end(), candidate)) return candidate;
}

}  // namespace

void ChartPicture::drop() { *this = ChartPicture(); }

void ChartPicture::drawColumns(const PaintPictureColumns& paint, int fromX, int toX) {
  const QSize size = key_.content.size;
  fromX = std::max(0, fromX);
  toX = std::min(size.width() - 1, toX);
  if (toX < fromX) return;
  QImage& canvas = canvasOf(size);
  const QRect r(fromX, 0, toX - fromX + 1, size.height());
  {
    QPainter ip(&canvas);
    ip.setClipRect(r);
    paint(ip, fromX, toX, PictureLayer::Ground);
  }
  // The horizontal grid rows are marked in a colour no line has before the lines are
  // drawn: what stays marked is ground, which gets its pixels back, and the picture
  // remembers which pixels of those rows the lines cover.
  const int n = toX - fromX + 1;
  std::vector<QRgb> ground(gridRows_.size() * n);
  for (std::size_t k = 0; k < gridRows_.size(); ++k) {
    auto* line = reinterpret_cast<QRgb*>(canvas.scanLine(gridRows_[k])) + fromX;
    std::copy(line, line + n, ground.begin() + k * n);
    std::fill(line, line + n, mark_);
  }
  {
    QPainter ip(&canvas);
    ip.setClipRect(r & key_.content.plot);
    paint(ip, fromX, toX, PictureLayer::KeptSeries);
  }
  const int stride = image_.width();
  for (std::size_t k = 0; k < gridRows_.size(); ++k) {
    auto* line = reinterpret_cast<QRgb*>(canvas.scanLine(gridRows_[k])) + fromX;
    std::uint8_t* covered = covered_.data() + k * stride + offset_ + fromX;
    for (int x = 0; x < n; ++x) {
      covered[x] = line[x] != mark_;
      if (!covered[x]) line[x] = ground[k * n + x];
    }
  }
  const std::size_t bytes = std::size_t(n) * sizeof(QRgb);
  uchar* to = image_.bits() + (offset_ + fromX) * sizeof(QRgb);
  const uchar* from = canvas.constBits() + fromX * sizeof(QRgb);
  for (int y = 0; y < size.height(); ++y)
    std::memcpy(to + y * image_.bytesPerLine(), from + y * canvas.bytesPerLine(), bytes);
}

void ChartPicture::restoreGridDots(const ChartPictureGrid& grid, int shift) {
  const QRect plot = key_.content.plot;
  const int width = plot.width();
  if (shift == 0 || grid.rowDots.isNull() || grid.rowDots.width() != width) return;
  // The dots of the horizontal grid rows keep their place: in the shifted part of a
  // grid row every pixel no line covers shows the dots in place again; the vertical
  // grid's columns moved with the lines and stay.
  std::vector<std::uint8_t> tickColumn(width, 0);
  for (const int x : grid.columns)
    if (x >= plot.left() && x < plot.left() + width) tickColumn[x - plot.left()] = 1;
  const auto* dots = reinterpret_cast<const QRgb*>(grid.rowDots.constScanLine(0));
  const int from = std::max(0, -shift), to = width - std::max(0, shift);
  for (std::size_t k = 0; k < gridRows_.size(); ++k) {
    auto* line = reinterpret_cast<QRgb*>(image_.scanLine(gridRows_[k])) + offset_ + plot.left();
    const std::uint8_t* covered = covered_.data() + k * image_.width() + offset_ + plot.left();
    // Written as a choice for every pixel, so that the compiler can take many at once.
    for (int x = from; x < to; ++x) line[x] = (tickColumn[x] | covered[x]) ? line[x] : dots[x];
  }
}

void ChartPicture::update(const ChartPictureKey& key, const ChartPictureGrid& grid,
                          const PaintPictureColumns& paint, const PictureEdges& edges) {
  const bool kept = !image_.isNull() && key.content == key_.content;
  if (kept && key.windows == key_.windows) return;

  // The whole pixels a moved window shifts the picture by, when both horizontal axes
  // (the top one only while a kept series uses it) move alike at the same scale.
  const QRect plot = key.content.plot;
  const int width = plot.width();
  auto pixelShift = [&](const AxisWindow& now, const AxisWindow& before, bool& ok) {
    const double span = now.hi - now.lo;
    if (span != before.hi - before.lo || !(span > 0)) {
      ok = false;
      return 0;
    }
    const double sx = (width - 1) / span;
    const double d = std::round(now.lo * sx) - std::round(before.lo * sx);
    if (std::abs(d) >= width) ok = false;
    return ok ? int(d) : 0;
  };
  bool shift = kept && key.content.shiftable;
  int d = 0;
  if (shift) d = pixelShift(key.windows.bottom, key_.windows.bottom, shift);
  if (shift && key.content.usesTop) shift = pixelShift(key.windows.top, key_.windows.top, shift) == d;
  key_ = key;

  const int L = plot.left(), R = plot.right();
  // Columns drawn again at the left edge (up to leftEnd) and at the right edge (from
  // rightStart): what came into view, and the line pieces that were cut at the
  // picture's edge before and lie inside it now.
  int leftEnd = L - 1, rightStart = R + 1;
  if (shift && d != 0) {
    std::tie(leftEnd, rightStart) = edges(std::max(0, -d), std::max(0, d));
    if (leftEnd + 1 >= rightStart) shift = false;
  }
  const QSize stored(key.content.size.width() + kPictureSlack, key.content.size.height());
  if (!shift) {
    if (image_.size() != stored) image_ = QImage(stored, QImage::Format_RGB32);
    offset_ = kPictureSlack / 2;
    gridRows_.clear();
    for (const int y : grid.rows)
      if (y >= plot.top() && y <= plot.bottom()) gridRows_.push_back(y);
    covered_.assign(gridRows_.size() * stored.width(), 0);
    mark_ = colourOutside(key.content.colours);
    drawColumns(paint, 0, key.content.size.width() - 1);
    return;
  }
  // The shift: the offset moves by d; when it runs out of room the columns that stay
  // are moved back to the side the window comes from.
  if (offset_ + d < 0 || offset_ + d > kPictureSlack) {
    const int keepFrom = L + std::max(0, -d), keep = width - std::abs(d);
    // The room left is where the window keeps going: a window moving on to later
    // frames starts again from the first spare column, one moving back from the last.
    const int middle = d > 0 ? 0 : kPictureSlack;
    uchar* bits = image_.bits();
    for (int y = 0; y < stored.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(bits + y * image_.bytesPerLine());
      std::memmove(line + middle + keepFrom, line + offset_ + d + keepFrom, keep * sizeof(QRgb));
    }
    for (std::size_t k = 0; k < gridRows_.size(); ++k) {
      std::uint8_t* covered = covered_.data() + k * stored.width();
      std::memmove(covered + middle + keepFrom, covered + offset_ + d + keepFrom, keep);
    }
    offset_ = middle;
  } else {
    offset_ += d;
  }
  restoreGridDots(grid, d);
  // The left-axis labels stay where they are: drawn again with the left edge.
  drawColumns(paint, 0, leftEnd);
  if (rightStart <= R) drawColumns(paint, rightStart, R);
}

void ChartPicture::paint(QPainter& p) const {
  // The picture's pixels are opaque: onto a premultiplied image they are copied as
  // they are, not blended.
  const QRect stored(offset_, 0, key_.content.size.width(), key_.content.size.height());
  QPaintDevice* device = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
  if (device && device->devType() == QInternal::Image &&
      static_cast<QImage*>(device)->format() == QImage::Format_ARGB32_Premultiplied) {
    const QImage same(image_.constBits(), image_.width(), image_.height(), image_.bytesPerLine(),
                      QImage::Format_ARGB32_Premultiplied);
    const QPainter::CompositionMode mode = p.compositionMode();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), same, stored);
    p.setCompositionMode(mode);
  } else {
    p.drawImage(QPoint(0, 0), image_, stored);
  }
}

void ChartPicture::paintColumnsOver(QPainter& p, int fromX, int toX,
                                    const std::function<void(QPainter&)>& draw) const {
  fromX = std::max(0, fromX);
  toX = std::min(key_.content.size.width() - 1, toX);
  if (fromX > toX) return;
  QImage& canvas = canvasOf(key_.content.size);
  {
    QPainter ip(&canvas);
    draw(ip);
  }
  p.drawImage(QPoint(fromX, 0), canvas, QRect(fromX, 0, toX - fromX + 1, key_.content.size.height()));
}

}  // namespace korvanta::ui
