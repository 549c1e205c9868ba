#include "ui/views/chart_view.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvanta::ui {

namespace {

constexpr double kPixelLimit = 1.0e6;  // keeps far-off points inside int range

int toPixel(double v) { return static_cast<int>(std::lround(std::clamp(v, -kPixelLimit, kPixelLimit))); }

// A "nice" step (1, 2 or 5 × 10^k) that puts ticks about `targetPx` apart.
double tickStep(double span, int pixels, int targetPx) {
  if (!(span > 0) || pixels <= 0) return 0;
  const double raw = span * targetPx / pixels;
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  const double f = raw / mag;
  const double nice = f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10;
  return nice * mag;
}

template <typename F>
void forEachTick(double lo, double hi, double step, F f) {
  if (!(step > 0) || !(hi > lo)) return;
  double v = std::ceil(lo / step) * step;
  for (int guard = 0; v <= hi + step * 1e-9 && guard < 1000; ++guard, v += step) f(v);
}

// Pixels kept free above the highest and below the lowest value.
int valueInset(int plotHeight) { return plotHeight > 16 ? 3 : 0; }

// Texts of the left-axis labels.
QString leftLabelText(const QLocale& locale, double v) { return locale.toString(v, 'g', 6); }

// One reusable point buffer: painting happens on the one UI thread.
std::vector<QPoint>& pointBuffer() {
  static std::vector<QPoint> buf;
  buf.clear();
  return buf;
}

}  // namespace

// ---- ChartAxis ----

ChartAxis::ChartAxis(ChartView* owner, AxisSide side) : owner_(owner), side_(side) {
  gridPen_ = QPen(QColor(128, 128, 128), 0, Qt::DotLine);
}

std::pair<double, double> ChartAxis::autoRange() const {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  for (const auto& s : owner_->series_) {
    if (!s->visible_ || s->empty()) continue;
    if (horizontal() ? s->hAxis_ != side_ : s->vAxis_ != side_) continue;
    lo = std::min(lo, horizontal() ? s->minX_ : s->minY_);
    hi = std::max(hi, horizontal() ? s->maxX_ : s->maxY_);
  }
  if (lo > hi) return {-1.0, 1.0};
  if (lo == hi) return {lo - 1.0, hi + 1.0};
  return {lo, hi};
}

double ChartAxis::minimum() const { return automaticMin_ ? autoRange().first : min_; }
double ChartAxis::maximum() const { return automaticMax_ ? autoRange().second : max_; }

bool ChartAxis::setMinimum(double v) {
  if (v > maximum()) return false;
  min_ = v;
  owner_->update();
  return true;
}

bool ChartAxis::setMaximum(double v) {
  if (v < minimum()) return false;
  max_ = v;
  owner_->update();
  return true;
}

void ChartAxis::setMinMax(double minimum, double maximum) {
  if (!automaticMin_ && !automaticMax_ && min_ == minimum && max_ == maximum) return;
  automaticMin_ = automaticMax_ = false;
  // The same refusals as the single setters, with one repaint for both limits.
  auto setMax = [this](double v) { return v >= min_ ? (max_ = v, true) : false; };
  auto setMin = [this](double v) { return v <= max_ ? (min_ = v, true) : false; };
  if (!setMax(maximum) || !setMin(minimum)) {
    setMin(minimum);
    setMax(maximum);
  }
  owner_->update();
}

void ChartAxis::setAutomatic(bool on) {
  automaticMin_ = automaticMax_ = on;
  owner_->update();
}
void ChartAxis::setAutomaticMinimum(bool on) {
  automaticMin_ = on;
  owner_->update();
}
void ChartAxis::setAutomaticMaximum(bool on) {
  automaticMax_ = on;
  owner_->update();
}
void ChartAxis::setLabelsVisible(bool on) {
  labels_ = on;
  owner_->update();
}
void ChartAxis::setLabelsSize(int px) {
  labelsSize_ = std::max(0, px);
  owner_->update();
}
void ChartAxis::setGridVisible(bool on) {
  grid_ = on;
  owner_->update();
}
void ChartAxis::setGridPen(const QPen& pen) {
  gridPen_ = pen;
  owner_->update();
}

// ---- ChartSeries ----

double SeriesSource::y(float v) const {
  if (std::isnan(v)) return missingY;
  if (steps) return v != 0.0f ? stepY : missingY;
  if (std::isinf(v) && v < 0) return notNumberY;
  return double(v) * scale + offset;
}

void ChartSeries::setSource(const SeriesSource& source) {
  clear();
  source_ = source;
  hasSource_ = true;
  colourRuns_.emplace_back(0, QRgb(0));
  const int n = count();
  for (int i = 0; i < n; ++i) {
    const double y = yValue(i);
    if (i == 0) minY_ = maxY_ = y;
    minY_ = std::min(minY_, y);
    maxY_ = std::max(maxY_, y);
  }
  minX_ = 0;
  maxX_ = n > 0 ? n - 1 : 0;
  owner_->update();
}

void ChartSeries::clear() {
  source_ = {};
  hasSource_ = false;
  xs_.clear();
  ys_.clear();
  colourRuns_.clear();
  labels_.clear();
  sortedX_ = true;
  minX_ = maxX_ = minY_ = maxY_ = 0;
}

void ChartSeries::reserve(int n) {
  xs_.reserve(n);
  ys_.reserve(n);
}

void ChartSeries::addXY(double x, double y, const QString& label, const QColor& colour) {
  if (hasSource_) clear();
  const int i = count();
  if (i == 0) {
    minX_ = maxX_ = x;
    minY_ = maxY_ = y;
  } else {
    if (x < xs_.back()) sortedX_ = false;
    minX_ = std::min(minX_, x);
    maxX_ = std::max(maxX_, x);
    minY_ = std::min(minY_, y);
    maxY_ = std::max(maxY_, y);
  }
  xs_.push_back(x);
  ys_.push_back(y);
  const QRgb rgb = colour.isValid() ? colour.rgba() : QRgb(0);
  if (colourRuns_.empty() || colourRuns_.back().second != rgb) colourRuns_.emplace_back(i, rgb);
  if (!label.isEmpty()) labels_.emplace_back(i, label);
}

void ChartSeries::add(double y) { addXY(xs_.empty() ? 0.0 : xs_.back() + 1.0, y); }

QString ChartSeries::label(int i) const {
  for (const auto& [index, text] : labels_)
    if (index == i) return text;
  return QString();
}

QColor ChartSeries::pointColour(int i) const {
  auto it = std::upper_bound(colourRuns_.begin(), colourRuns_.end(), i,
                             [](int v, const std::pair<int, QRgb>& r) { return v < r.first; });
  if (it == colourRuns_.begin()) return colour_;
  const QRgb rgb = std::prev(it)->second;
  return qAlpha(rgb) == 0 ? colour_ : QColor::fromRgba(rgb);
}

void ChartSeries::setColour(const QColor& c) {
  colour_ = c;
  owner_->update();
}
void ChartSeries::setPenWidth(int w) {
  penWidth_ = std::max(1, w);
  owner_->update();
}
void ChartSeries::setPenStyle(Qt::PenStyle s) {
  penStyle_ = s;
  owner_->update();
}
void ChartSeries::setUnderlayColour(const QColor& c) {
  underlay_ = c;
  owner_->update();
}
void ChartSeries::setVisible(bool on) {
  visible_ = on;
  owner_->update();
}
void ChartSeries::setHorizontalAxis(AxisSide s) {
  if (s == AxisSide::Bottom || s == AxisSide::Top) hAxis_ = s;
}
void ChartSeries::setVerticalAxis(AxisSide s) {
  if (s == AxisSide::Left || s == AxisSide::Right) vAxis_ = s;
}
void ChartSeries::refresh() { owner_->update(); }

void ChartSeries::paint(QPainter& p, const ChartView& chart) const {
  if (!visible_ || empty()) return;
  const QRect plot = chart.valueRect();
  if (plot.width() <= 0 || plot.height() <= 0) return;
  const ChartAxis& ha = chart.axis(hAxis_);
  const ChartAxis& va = chart.axis(vAxis_);
  const double x0 = ha.minimum(), x1 = ha.maximum();
  const double y0 = va.minimum(), y1 = va.maximum();
  if (x1 < x0 || y1 < y0) return;
  const double sx = x1 > x0 ? (plot.width() - 1) / (x1 - x0) : 0.0;
  const double sy = y1 > y0 ? (plot.height() - 1) / (y1 - y0) : 0.0;
  const double midY = plot.top() + (plot.height() - 1) / 2.0;
  auto px = [&](double x) { return toPixel(plot.left() + (x - x0) * sx); };
  auto py = [&](double y) { return sy > 0 ? toPixel(plot.bottom() - (y - y0) * sy) : toPixel(midY); };

  // Points inside the window, with one neighbour on each side so that the
  // lines run on to the plot's edges.
  int lo = 0, hi = count();
  if (hasSource_) {
    // x is the index itself.
    lo = int(std::clamp(std::ceil(x0), 0.0, double(hi)));
    hi = int(std::clamp(std::floor(x1) + 1, 0.0, double(hi)));
    lo = std::max(0, lo - 1);
    hi = std::min(count(), hi + 1);
  } else if (sortedX_) {
    lo = int(std::lower_bound(xs_.begin(), xs_.end(), x0) - xs_.begin());
    hi = int(std::upper_bound(xs_.begin(), xs_.end(), x1) - xs_.begin());
    lo = std::max(0, lo - 1);
    hi = std::min(count(), hi + 1);
  }
  auto xAt = [&](int i) { return hasSource_ ? double(i) : xs_[i]; };
  auto yAt = [&](int i) { return hasSource_ ? source_.y(source_.values[i]) : ys_[i]; };
  if (hi - lo < 1) return;

  QPen pen(colour_, penWidth_ > 1 ? penWidth_ : 0, penStyle_);
  const bool thin = (sortedX_ || hasSource_) && (hi - lo) > 2 * plot.width();

  // Each colour run is drawn on its own, starting from the last point of the
  // run before it so that the line stays joined.
  auto run = std::upper_bound(colourRuns_.begin(), colourRuns_.end(), lo,
                              [](int v, const std::pair<int, QRgb>& r) { return v < r.first; });
  if (run != colourRuns_.begin()) --run;
  for (; run != colourRuns_.end() && run->first < hi; ++run) {
    const int runEnd = (std::next(run) == colourRuns_.end()) ? count() : std::next(run)->first;
    const int a = std::max(lo, run->first > lo ? run->first - 1 : lo);
    const int b = std::min(hi, runEnd);
    if (b - a < 1) continue;
    pen.setColor(qAlpha(run->second) == 0 ? colour_ : QColor::fromRgba(run->second));
    p.setPen(pen);
    std::vector<QPoint>& pts = pointBuffer();
    if (!thin) {
      pts.reserve(b - a);
      for (int i = a; i < b; ++i) pts.emplace_back(px(xAt(i)), py(yAt(i)));
    } else {
      // One column per pixel: its first, lowest, highest and last value.
      int col = px(xAt(a));
      int first = py(yAt(a)), last = first, top = first, bottom = first;
      auto flush = [&] {
        pts.emplace_back(col, first);
        pts.emplace_back(col, top);
        pts.emplace_back(col, bottom);
        pts.emplace_back(col, last);
      };
      for (int i = a + 1; i < b; ++i) {
        const int c = px(xAt(i));
        const int y = py(yAt(i));
        if (c != col) {
          flush();
          col = c;
          first = top = bottom = y;
        }
        last = y;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
      flush();
    }
    if (pts.size() == 1) pts.push_back(pts.front());
    if (underlay_.isValid() && penStyle_ != Qt::SolidLine) {
      QPen under = pen;
      under.setStyle(Qt::SolidLine);
      under.setColor(underlay_);
      p.setPen(under);
      p.drawPolyline(pts.data(), int(pts.size()));
      p.setPen(pen);
    }
    p.drawPolyline(pts.data(), int(pts.size()));
  }
}

// ---- ChartView ----

ChartView::ChartView(QWidget* parent) : QWidget(parent) {
  for (int i = 0; i < 4; ++i) axes_[i].reset(new ChartAxis(this, static_cast<AxisSide>(i)));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
}

ChartView::~ChartView() = default;

ChartSeries& ChartView::addSeries() {
  series_.emplace_back(new ChartSeries(this));
  update();
  return *series_.back();
}

void ChartView::removeAllSeries() {
  series_.clear();
  update();
}

void ChartView::setBackColour(const QColor& c) {
  back_ = c;
  update();
}

QRect ChartView::plotRect() const {
  int left = 0, bottomStrip = 0;
  const ChartAxis& l = axis(AxisSide::Left);
  const ChartAxis& b = axis(AxisSide::Bottom);
  if (b.labelsVisible()) bottomStrip = b.labelsSize() > 0 ? b.labelsSize() : fontMetrics().height() + 2;
  if (l.labelsVisible()) left = leftStripWidth(height() - bottomStrip);
  return QRect(QPoint(left, 0), QPoint(width() - 1, height() - 1 - bottomStrip));
}

QRect ChartView::valueRect() const {
  const QRect plot = plotRect();
  const int m = valueInset(plot.height());
  return plot.adjusted(0, m, 0, -m);
}

// The strip holds the axis's labels size at least and every label of the value range
// in full ("3 000", not "000"); measured again only when the range, the height or the
// font changes.
int ChartView::leftStripWidth(int plotHeight) const {
  const ChartAxis& l = axis(AxisSide::Left);
  const double lo = l.minimum(), hi = l.maximum();
  LabelWidth& c = labelWidth_;
  if (c.lo != lo || c.hi != hi || c.plotHeight != plotHeight) {
    const QFontMetrics fm = fontMetrics();
    c.lo = lo;
    c.hi = hi;
    c.plotHeight = plotHeight;
    c.width = 0;
    const int valueHeight = plotHeight - 2 * valueInset(plotHeight);
    const QLocale locale;
    const double step = tickStep(hi - lo, valueHeight, std::max(25, fm.height() + 4));
    forEachTick(lo, hi, step, [&](double v) {
      c.width = std::max(c.width, fm.horizontalAdvance(leftLabelText(locale, v)));
    });
    if (c.width > 0) c.width += 6;
  }
  return std::max(l.labelsSize(), c.width);
}

double ChartView::bottomValueAt(int x) const {
  const ChartAxis& b = axis(AxisSide::Bottom);
  const double mn = b.minimum(), mx = b.maximum();
  const ChartAxis& l = axis(AxisSide::Left);
  if (l.labelsVisible()) {
    const int L = plotRect().left();
    if (x < L) return mn;
    const int d = width() - 1 - L;
    return d > 0 ? mn + (mx - mn) * (x - L) / d : mn;
  }
  const int d = width() - 1;
  return d > 0 ? mn + (mx - mn) * x / d : mn;
}

void ChartView::paintGrid(QPainter& p, const QRect& plot, bool horizontal, bool vertical) const {
  const ChartAxis& l = axis(AxisSide::Left);
  const ChartAxis& b = axis(AxisSide::Bottom);
  if (horizontal && l.gridVisible()) {
    const double lo = l.minimum(), hi = l.maximum();
    const int m = valueInset(plot.height());
    const QRect vr = plot.adjusted(0, m, 0, -m);
    const double step = tickStep(hi - lo, vr.height(), 25);
    p.setPen(l.gridPen());
    forEachTick(lo, hi, step, [&](double v) {
      const int y = toPixel(vr.bottom() - (v - lo) * (vr.height() - 1) / (hi - lo));
      p.drawLine(plot.left(), y, plot.right(), y);
    });
  }
  if (vertical && b.gridVisible()) {
    const double lo = b.minimum(), hi = b.maximum();
    const double step = tickStep(hi - lo, plot.width(), 50);
    // One dotted column, drawn once for the plot's height and colours and blitted at
    // every tick: the ticks move with every frame step, the column does not change.
    VerticalGridLine& c = verticalGridLine_;
    if (c.height != plot.height() || c.back != back_.rgba() || c.pen != b.gridPen()) {
      c.height = plot.height();
      c.back = back_.rgba();
      c.pen = b.gridPen();
      c.image = QImage(1, std::max(1, plot.height()), QImage::Format_ARGB32_Premultiplied);
      c.image.fill(back_);
      QPainter ip(&c.image);
      ip.setPen(c.pen);
      ip.drawLine(0, 0, 0, plot.height() - 1);
    }
    forEachTick(lo, hi, step, [&](double v) {
      const int x = toPixel(plot.left() + (v - lo) * (plot.width() - 1) / (hi - lo));
      p.drawImage(x, plot.top(), c.image);
    });
  }
}

void ChartView::paintLabels(QPainter& p, const QRect& plot, bool left, bool bottom) const {
  const ChartAxis& l = axis(AxisSide::Left);
  const ChartAxis& b = axis(AxisSide::Bottom);
  const QLocale locale;
  p.setPen(Qt::black);
  const int fh = fontMetrics().height();
  if (left && l.labelsVisible() && plot.left() > 2) {
    const double lo = l.minimum(), hi = l.maximum();
    const int m = valueInset(plot.height());
    const QRect vr = plot.adjusted(0, m, 0, -m);
    const double step = tickStep(hi - lo, vr.height(), std::max(25, fh + 4));
    forEachTick(lo, hi, step, [&](double v) {
      const int y = toPixel(vr.bottom() - (v - lo) * (vr.height() - 1) / (hi - lo));
      const QRect r(0, y - fh / 2, plot.left() - 2, fh);
      p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, leftLabelText(locale, v));
    });
  }
  if (bottom && b.labelsVisible() && plot.bottom() < height() - 2) {
    const double lo = b.minimum(), hi = b.maximum();
    const double step = tickStep(hi - lo, plot.width(), 50);
    forEachTick(lo, hi, step, [&](double v) {
      const int x = toPixel(plot.left() + (v - lo) * (plot.width() - 1) / (hi - lo));
      const QRect r(x - 30, plot.bottom() + 1, 60, height() - plot.bottom() - 1);
      p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, locale.toString(v, 'g', 8));
    });
  }
}

void ChartView::paintBackground(QPainter& p, const QRect& plot) const {
  const ChartAxis& l = axis(AxisSide::Left);
  const double lo = l.minimum(), hi = l.maximum();
  Background& b = background_;
  const bool same = b.size == size() && b.plot == plot && b.lo == lo && b.hi == hi &&
                    b.back == back_.rgba() && b.grid == l.gridVisible() && b.pen == l.gridPen() &&
                    b.labelsShown == l.labelsVisible();
  if (!same) {
    b.size = size();
    b.plot = plot;
    b.lo = lo;
    b.hi = hi;
    b.back = back_.rgba();
    b.grid = l.gridVisible();
    b.pen = l.gridPen();
    b.labelsShown = l.labelsVisible();
    b.gridLine = QImage();
    b.labels = QImage();
    if (b.grid) {
      b.gridLine = QImage(plot.width(), 1, QImage::Format_ARGB32_Premultiplied);
      b.gridLine.fill(back_);
      QPainter ip(&b.gridLine);
      ip.setPen(b.pen);
      ip.drawLine(0, 0, plot.width() - 1, 0);
    }
    if (b.labelsShown && plot.left() > 2) {
      b.labels = QImage(plot.left(), height(), QImage::Format_ARGB32_Premultiplied);
      b.labels.fill(back_);
      QPainter ip(&b.labels);
      ip.setFont(font());
      paintLabels(ip, plot, true, false);
    }
  }
  p.fillRect(rect(), back_);
  if (!b.labels.isNull()) p.drawImage(0, 0, b.labels);
  if (!b.gridLine.isNull()) {
    const int m = valueInset(plot.height());
    const QRect vr = plot.adjusted(0, m, 0, -m);
    const double step = tickStep(hi - lo, vr.height(), 25);
    forEachTick(lo, hi, step, [&](double v) {
      const int y = toPixel(vr.bottom() - (v - lo) * (vr.height() - 1) / (hi - lo));
      p.drawImage(plot.left(), y, b.gridLine);
    });
  }
}

void ChartView::paintChart(QPainter& p) const {
  const QRect plot = plotRect();
  if (plot.width() <= 1 || plot.height() <= 1 || width() > 8192 || height() > 8192) {
    p.fillRect(rect(), back_);
    return;
  }
  paintBackground(p, plot);
  paintGrid(p, plot, false, true);
  paintLabels(p, plot, false, true);
  p.save();
  p.setClipRect(plot);
  for (const auto& s : series_) s->paint(p, *this);
  p.restore();
  p.setPen(QColor(64, 64, 64));
  p.drawLine(plot.left(), plot.top(), plot.left(), plot.bottom());
  p.drawLine(plot.left(), plot.bottom(), plot.right(), plot.bottom());
}

void ChartView::changeEvent(QEvent* e) {
  // Labels in another font are measured again.
  if (e->type() == QEvent::FontChange) labelWidth_.plotHeight = -1;
  QWidget::changeEvent(e);
}

void ChartView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintChart(p);
}

void ChartView::mousePressEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  emit mousePressed(pos.x(), pos.y(), e->button());
  // The chart answers its own presses; they do not fall through to what holds it.
  e->accept();
}

void ChartView::mouseMoveEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  emit mouseMoved(pos.x(), pos.y());
  QWidget::mouseMoveEvent(e);
}

}  // namespace korvanta::ui
