#include "ui/views/chart_picture.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "ui/views/chart_view.h"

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

void ChartPicture::updateStamps(const ChartView& chart, const QRect& plot) {
  Stamps& s = stamps_;
  const ChartAxis& l = chart.axis(AxisSide::Left);
  const double lo = l.minimum(), hi = l.maximum();
  const QRgb back = chart.back_.rgba();
  const bool same = s.size == chart.size() && s.plot == plot && s.lo == lo && s.hi == hi && s.back == back &&
                    s.grid == l.gridVisible() && s.pen == l.gridPen() && s.labelsShown == l.labelsVisible();
  if (!same) {
    s.size = chart.size();
    s.plot = plot;
    s.lo = lo;
    s.hi = hi;
    s.back = back;
    s.grid = l.gridVisible();
    s.pen = l.gridPen();
    s.labelsShown = l.labelsVisible();
    s.labels = chart.leftLabelStrip(plot);
    s.gridRow = chart.gridRowStamp(plot);
  }
  const ChartAxis& b = chart.axis(AxisSide::Bottom);
  if (s.columnHeight != plot.height() || s.columnGrid != b.gridVisible() || s.columnBack != back ||
      s.columnPen != b.gridPen()) {
    s.columnHeight = plot.height();
    s.columnGrid = b.gridVisible();
    s.columnBack = back;
    s.columnPen = b.gridPen();
    s.gridColumn = chart.gridColumnStamp(plot);
  }
}

void ChartPicture::paintColumns(QPainter& p, const ChartView& chart, const QRect& plot, int fromX, int toX,
                                int upTo) const {
  const QRect r(fromX, 0, toX - fromX + 1, chart.height());
  p.setClipRect(r);
  chart.paintGround(p, plot, stamps_.labels, stamps_.gridRow);
  chart.paintGridColumns(p, plot, stamps_.gridColumn);
  p.setClipRect(r & plot);
  chart.paintSeries(p, fromX, toX, upTo, false);
  p.setClipping(false);
}

void ChartPicture::drawColumns(const ChartView& chart, const QRect& plot, int fromX, int toX) {
  fromX = std::max(0, fromX);
  toX = std::min(chart.width() - 1, toX);
  if (toX < fromX) return;
  QImage& canvas = canvasOf(chart.size());
  const QRect r(fromX, 0, toX - fromX + 1, chart.height());
  {
    QPainter ip(&canvas);
    ip.setClipRect(r);
    chart.paintGround(ip, plot, stamps_.labels, stamps_.gridRow);
    chart.paintGridColumns(ip, plot, stamps_.gridColumn);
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
    ip.setClipRect(r & plot);
    chart.paintSeries(ip, fromX, toX, chart.seriesCount() - 1, true);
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
  for (int y = 0; y < chart.height(); ++y)
    std::memcpy(to + y * image_.bytesPerLine(), from + y * canvas.bytesPerLine(), bytes);
}

void ChartPicture::restoreGridDots(const ChartView& chart, const QRect& plot, int shift) {
  const int width = plot.width();
  if (shift == 0 || stamps_.gridRow.isNull() || stamps_.gridRow.width() != width) return;
  // The dots of the horizontal grid rows keep their place: in the shifted part of a
  // grid row every pixel no line covers shows the dots in place again; the vertical
  // grid's columns moved with the lines and stay.
  std::vector<std::uint8_t> tickColumn(width, 0);
  for (const int x : chart.gridColumns(plot))
    if (x >= plot.left() && x < plot.left() + width) tickColumn[x - plot.left()] = 1;
  const auto* dots = reinterpret_cast<const QRgb*>(stamps_.gridRow.constScanLine(0));
  const int from = std::max(0, -shift), to = width - std::max(0, shift);
  for (std::size_t k = 0; k < gridRows_.size(); ++k) {
    auto* line = reinterpret_cast<QRgb*>(image_.scanLine(gridRows_[k])) + offset_ + plot.left();
    const std::uint8_t* covered = covered_.data() + k * image_.width() + offset_ + plot.left();
    // Written as a choice for every pixel, so that the compiler can take many at once.
    for (int x = from; x < to; ++x) line[x] = (tickColumn[x] | covered[x]) ? line[x] : dots[x];
  }
}

void ChartPicture::update(const ChartView& chart, const QRect& plot) {
  updateStamps(chart, plot);
  const int cached = chart.seriesCount();
  double lo[4], hi[4];
  for (int a = 0; a < 4; ++a) {
    lo[a] = chart.axes_[a]->minimum();
    hi[a] = chart.axes_[a]->maximum();
  }
  std::vector<bool> thin(cached);
  bool shiftable = true;
  bool onTop = false;
  for (int i = 0; i < cached; ++i) {
    const ChartSeries& s = *chart.series_[i];
    if (s.verticalLine()) continue;
    thin[i] = s.thinned(s.mapping(chart));
    if (!s.visible_ || s.empty()) continue;
    onTop = onTop || s.hAxis_ == AxisSide::Top;
    // Dashes start anew with every line: only solid lines over a growing x are drawn
    // the same when shifted. A wide line (a highlighted one) is an outline round its
    // points with bevelled corners: the same at the same place for the same points.
    if (!(s.hasSource_ || s.sortedX_) || s.penStyle_ != Qt::SolidLine) shiftable = false;
  }
  const int left = int(AxisSide::Left), right = int(AxisSide::Right);
  const int bottom = int(AxisSide::Bottom), top = int(AxisSide::Top);
  const QSize stored(chart.width() + kPictureSlack, chart.height());
  const bool kept = image_.size() == stored && version_ == chart.version_ && plot_ == plot &&
                    series_ == cached && thin_ == thin && axisLo_[left] == lo[left] &&
                    axisHi_[left] == hi[left] && axisLo_[right] == lo[right] && axisHi_[right] == hi[right];
  const bool sameWindow = axisLo_[bottom] == lo[bottom] && axisHi_[bottom] == hi[bottom] &&
                          (!onTop || (axisLo_[top] == lo[top] && axisHi_[top] == hi[top]));
  if (kept && sameWindow) return;

  // The whole pixels a moved window shifts the picture by, when both horizontal axes
  // (the top one only while a kept series uses it) move alike at the same scale.
  const int width = plot.width();
  auto pixelShift = [&](int a, bool& ok) {
    const double span = hi[a] - lo[a];
    if (span != axisHi_[a] - axisLo_[a] || !(span > 0)) {
      ok = false;
      return 0;
    }
    const double sx = (width - 1) / span;
    const double d = std::round(lo[a] * sx) - std::round(axisLo_[a] * sx);
    if (std::abs(d) >= width) ok = false;
    return ok ? int(d) : 0;
  };
  bool shift = kept && shiftable;
  int d = 0;
  if (shift) d = pixelShift(bottom, shift);
  if (shift && onTop) shift = pixelShift(top, shift) == d;

  if (version_ != chart.version_) {
    // The colours the kept series draw in change only with the chart's version.
    std::vector<QRgb> used;
    for (const auto& sp : chart.series_) {
      if (sp->verticalLine()) continue;
      used.push_back(sp->colour_.rgb());
      if (sp->underlay_.isValid()) used.push_back(sp->underlay_.rgb());
      for (const auto& run : sp->colourRuns_)
        if (qAlpha(run.second) != 0) used.push_back(run.second | 0xff000000u);
    }
    mark_ = colourOutside(std::move(used));
  }
  for (int a = 0; a < 4; ++a) {
    axisLo_[a] = lo[a];
    axisHi_[a] = hi[a];
  }
  version_ = chart.version_;
  plot_ = plot;
  series_ = cached;
  thin_ = std::move(thin);

  const int L = plot.left(), R = plot.right();
  // Columns drawn again at the left edge (up to leftEnd) and at the right edge (from
  // rightStart): what came into view, and the line pieces that were cut at the
  // picture's edge before and lie inside it now (up to the first point within).
  int leftEnd = L - 1, rightStart = R + 1;
  if (shift && d != 0) {
    const int enteredLeft = std::max(0, -d), enteredRight = std::max(0, d);
    leftEnd = L + enteredLeft - 1;
    rightStart = R - enteredRight + 1;
    for (int i = 0; i < cached; ++i) {
      const ChartSeries& s = *chart.series_[i];
      if (s.verticalLine() || !s.visible_ || s.empty()) continue;
      const ChartSeries::Mapping m = s.mapping(chart);
      if (!m.valid) continue;
      // A line cut at the picture's edge is drawn a little otherwise up to the
      // corner after the cut and next to that corner.
      const int reach = s.jointReach();
      const int first = s.firstIndexFrom(m, L + enteredLeft) + 1;
      leftEnd = std::max(leftEnd, first < s.count() ? m.px(s.xValue(first)) + reach : R);
      const int end = s.endIndexUpTo(m, R - enteredRight) - 1;
      rightStart = std::min(rightStart, end > 0 ? m.px(s.xValue(end - 1)) - reach : L);
    }
    if (leftEnd + 1 >= rightStart) shift = false;
  }
  if (!shift || image_.size() != stored) {
    if (image_.size() != stored) image_ = QImage(stored, QImage::Format_RGB32);
    offset_ = kPictureSlack / 2;
    gridRows_.clear();
    for (const int y : chart.gridRows(plot))
      if (y >= plot.top() && y <= plot.bottom()) gridRows_.push_back(y);
    covered_.assign(gridRows_.size() * stored.width(), 0);
    drawColumns(chart, plot, 0, chart.width() - 1);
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
    for (int y = 0; y < chart.height(); ++y) {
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
  restoreGridDots(chart, plot, d);
  // The left-axis labels stay where they are: drawn again with the left edge.
  drawColumns(chart, plot, 0, leftEnd);
  if (rightStart <= R) drawColumns(chart, plot, rightStart, R);
}

void ChartPicture::paint(QPainter& p, const ChartView& chart, const QRect& plot) const {
  // The picture's pixels are opaque: onto a premultiplied image they are copied as
  // they are, not blended.
  const QRect stored(offset_, 0, chart.width(), chart.height());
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
  // A vertical line under a kept series: its columns drawn again with every series in
  // order.
  const int lastKept = chart.lastKeptSeries();
  for (int i = 0; i < lastKept; ++i) {
    const ChartSeries& s = *chart.series_[i];
    if (!s.verticalLine() || !s.visible_ || s.empty()) continue;
    const ChartSeries::Mapping m = s.mapping(chart);
    if (!m.valid) continue;
    int a = std::numeric_limits<int>::max(), b = std::numeric_limits<int>::min();
    for (int k = 0; k < s.count(); ++k) {
      a = std::min(a, m.px(s.xValue(k)));
      b = std::max(b, m.px(s.xValue(k)));
    }
    a = std::max(0, a - s.penWidth_ - 2);
    b = std::min(chart.width() - 1, b + s.penWidth_ + 2);
    if (a > b) continue;
    QImage& canvas = canvasOf(chart.size());
    {
      QPainter ip(&canvas);
      paintColumns(ip, chart, plot, a, b, lastKept);
    }
    p.drawImage(QPoint(a, 0), canvas, QRect(a, 0, b - a + 1, chart.height()));
  }
  chart.paintLabels(p, plot, false, true);
  p.save();
  p.setClipRect(plot);
  for (int i = std::max(0, lastKept + 1); i < chart.seriesCount(); ++i)
    chart.series_[i]->paint(p, chart.series_[i]->mapping(chart), plot.left(), plot.right());
  p.restore();
  chart.paintAxisLines(p, plot);
}

}  // namespace korvanta::ui
