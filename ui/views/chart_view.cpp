#include "ui/views/chart_view.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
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

// Pixels a lone point's dash reaches each side of the point.
constexpr int kLoneDash = 3;

// Spare columns of a kept picture, on both sides together.
constexpr int kPictureSlack = 128;

// Canvases the size of a chart, where its columns are drawn before they go into its
// picture: lines drawn on a canvas of one size come out the same at the same place
// (a line running off the canvas is cut at its edges), whatever else was drawn there.
QImage& canvasOf(QSize size) {
  static std::vector<QImage> canvases;
  for (QImage& c : canvases)
    if (c.size() == size) return c;
  if (canvases.size() >= 8) canvases.erase(canvases.begin());
  canvases.emplace_back(size, QImage::Format_RGB32);
  return canvases.back();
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
  owner_->contentChanged();
  owner_->update();
}
void ChartAxis::setLabelsSize(int px) {
  labelsSize_ = std::max(0, px);
  owner_->contentChanged();
  owner_->update();
}
void ChartAxis::setGridVisible(bool on) {
  grid_ = on;
  owner_->contentChanged();
  owner_->update();
}
void ChartAxis::setGridPen(const QPen& pen) {
  gridPen_ = pen;
  owner_->contentChanged();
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
  // The range of the drawn values from the range of the numbers: y grows (or falls)
  // with the number, so the lowest and highest numbers give the extreme y; missing
  // values and texts that were no numbers add their fixed y when any occurs.
  bool missing = false, notNumber = false, zero = false, nonZero = false, numbers = false;
  float lo = std::numeric_limits<float>::infinity(), hi = -lo;
  for (const float v : source_.values) {
    if (std::isnan(v)) {
      missing = true;
    } else if (v == -std::numeric_limits<float>::infinity()) {
      notNumber = true;
    } else {
      lo = v < lo ? v : lo;
      hi = v > hi ? v : hi;
      numbers = true;
    }
  }
  std::vector<double> ys;
  if (source_.steps) {
    // Steps: a value other than 0 (an infinity included) at stepY, 0 and missing at missingY.
    zero = missing || (numbers && lo <= 0.0f && hi >= 0.0f &&
                       std::find(source_.values.begin(), source_.values.end(), 0.0f) != source_.values.end());
    nonZero = notNumber || (numbers && (lo != 0.0f || hi != 0.0f));
    if (zero) ys.push_back(source_.missingY);
    if (nonZero) ys.push_back(source_.stepY);
  } else {
    if (missing) ys.push_back(source_.missingY);
    if (notNumber) ys.push_back(source_.notNumberY);
    if (numbers) {
      ys.push_back(source_.y(lo));
      ys.push_back(source_.y(hi));
    }
  }
  if (n > 0 && !ys.empty()) {
    minY_ = *std::min_element(ys.begin(), ys.end());
    maxY_ = *std::max_element(ys.begin(), ys.end());
  }
  minX_ = 0;
  maxX_ = n > 0 ? n - 1 : 0;
  changed();
  owner_->update();
}

void ChartSeries::changed() {
  if (!overlay_) owner_->contentChanged();
}

void ChartSeries::clear() {
  changed();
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
  changed();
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
  changed();
  owner_->update();
}
void ChartSeries::setPenWidth(int w) {
  penWidth_ = std::max(1, w);
  changed();
  owner_->update();
}
void ChartSeries::setPenStyle(Qt::PenStyle s) {
  penStyle_ = s;
  changed();
  owner_->update();
}
void ChartSeries::setUnderlayColour(const QColor& c) {
  underlay_ = c;
  changed();
  owner_->update();
}
void ChartSeries::setVisible(bool on) {
  visible_ = on;
  changed();
  owner_->update();
}
void ChartSeries::setOverlay(bool on) {
  // Moving in or out of the kept picture changes it either way.
  owner_->contentChanged();
  overlay_ = on;
  owner_->update();
}
void ChartSeries::setHorizontalAxis(AxisSide s) {
  if (s == AxisSide::Bottom || s == AxisSide::Top) hAxis_ = s;
  changed();
}
void ChartSeries::setVerticalAxis(AxisSide s) {
  if (s == AxisSide::Left || s == AxisSide::Right) vAxis_ = s;
  changed();
}
void ChartSeries::refresh() { owner_->update(); }

// Where a series' points fall for the current axis windows.
struct ChartSeries::Mapping {
  QRect plot;  // the value area
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  double sx = 0, sy = 0, midY = 0;
  double origin = 0;  // round(x0 * sx): the column of the window's start
  bool valid = false;
  // Kept series lie on whole pixels counted from x = 0, so that a moved window
  // shifts them alike; overlay series are placed from the window's start.
  bool whole = true;
  int px(double x) const {
    return whole ? toPixel(plot.left() + (std::round(x * sx) - origin))
                 : toPixel(plot.left() + (x - x0) * sx);
  }
  int py(double y) const { return sy > 0 ? toPixel(plot.bottom() - (y - y0) * sy) : toPixel(midY); }
};

ChartSeries::Mapping ChartSeries::mapping(const ChartView& chart) const {
  Mapping m;
  m.plot = chart.valueRect();
  if (!visible_ || empty() || m.plot.width() <= 0 || m.plot.height() <= 0) return m;
  const ChartAxis& ha = chart.axis(hAxis_);
  const ChartAxis& va = chart.axis(vAxis_);
  m.x0 = ha.minimum();
  m.x1 = ha.maximum();
  m.y0 = va.minimum();
  m.y1 = va.maximum();
  if (m.x1 < m.x0 || m.y1 < m.y0) return m;
  m.sx = m.x1 > m.x0 ? (m.plot.width() - 1) / (m.x1 - m.x0) : 0.0;
  m.sy = m.y1 > m.y0 ? (m.plot.height() - 1) / (m.y1 - m.y0) : 0.0;
  m.midY = m.plot.top() + (m.plot.height() - 1) / 2.0;
  m.origin = std::round(m.x0 * m.sx);
  m.whole = !overlay_;
  m.valid = true;
  return m;
}

bool ChartSeries::thinned(const Mapping& m) const {
  if (!m.valid || !(sortedX_ || hasSource_)) return false;
  // Points inside the window, with one neighbour on each side.
  int lo = 0, hi = count();
  if (hasSource_) {
    lo = int(std::clamp(std::ceil(m.x0), 0.0, double(hi)));
    hi = int(std::clamp(std::floor(m.x1) + 1, 0.0, double(hi)));
  } else {
    lo = int(std::lower_bound(xs_.begin(), xs_.end(), m.x0) - xs_.begin());
    hi = int(std::upper_bound(xs_.begin(), xs_.end(), m.x1) - xs_.begin());
  }
  lo = std::max(0, lo - 1);
  hi = std::min(count(), hi + 1);
  return (hi - lo) > 2 * m.plot.width();
}

int ChartSeries::firstIndexFrom(const Mapping& m, int x) const {
  if (!(sortedX_ || hasSource_)) return 0;
  int a = 0, b = count();
  while (a < b) {
    const int mid = a + (b - a) / 2;
    if (m.px(xValue(mid)) < x)
      a = mid + 1;
    else
      b = mid;
  }
  return a;
}

int ChartSeries::endIndexUpTo(const Mapping& m, int x) const {
  if (!(sortedX_ || hasSource_)) return count();
  int a = 0, b = count();
  while (a < b) {
    const int mid = a + (b - a) / 2;
    if (m.px(xValue(mid)) <= x)
      a = mid + 1;
    else
      b = mid;
  }
  return a;
}

void ChartSeries::paint(QPainter& p, const Mapping& m, int fromX, int toX) const {
  if (!m.valid) return;
  // The points at the columns asked for and at a few more columns on each side, whole,
  // and one neighbour beyond: the lines run on past the edges, and every joint that
  // can touch the columns asked for (where a line turns, a pixel may be added next to
  // the corner, and a wide line reaches half its width round the corner) is drawn
  // with both its lines, as a whole repaint draws it.
  const int reach = jointReach();
  const int lo = std::max(0, firstIndexFrom(m, fromX - reach) - 1);
  const int hi = std::min(count(), endIndexUpTo(m, toX + reach) + 1);
  auto xAt = [&](int i) { return hasSource_ ? double(i) : xs_[i]; };
  auto yAt = [&](int i) { return hasSource_ ? source_.y(source_.values[i]) : ys_[i]; };
  if (hi - lo < 1) return;

  QPen pen(colour_, penWidth_ > 1 ? penWidth_ : 0, penStyle_);
  const bool thin = thinned(m);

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
      for (int i = a; i < b; ++i) pts.emplace_back(m.px(xAt(i)), m.py(yAt(i)));
    } else {
      // One column per pixel: its first, lowest, highest and last value.
      int col = m.px(xAt(a));
      int first = m.py(yAt(a)), last = first, top = first, bottom = first;
      auto flush = [&] {
        pts.emplace_back(col, first);
        pts.emplace_back(col, top);
        pts.emplace_back(col, bottom);
        pts.emplace_back(col, last);
      };
      for (int i = a + 1; i < b; ++i) {
        const int c = m.px(xAt(i));
        const int y = m.py(yAt(i));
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
    if (pts.size() == 1 && count() == 1) {
      // A lone point (a log of one frame) draws as a short dash, which shows beside
      // the frame cursor that stands on it.
      const QPoint c = pts.front();
      pts.assign({c - QPoint(kLoneDash, 0), c + QPoint(kLoneDash, 0)});
    } else if (pts.size() == 1) {
      pts.push_back(pts.front());
    }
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

void ChartView::contentChanged() { ++version_; }

ChartSeries& ChartView::addSeries() {
  series_.emplace_back(new ChartSeries(this));
  contentChanged();
  update();
  return *series_.back();
}

void ChartView::removeAllSeries() {
  series_.clear();
  contentChanged();
  update();
}

void ChartView::setBackColour(const QColor& c) {
  if (c == back_) return;
  back_ = c;
  contentChanged();
  update();
}

int ChartView::bottomStripHeight() const {
  const ChartAxis& b = axis(AxisSide::Bottom);
  if (!b.labelsVisible()) return 0;
  return b.labelsSize() > 0 ? b.labelsSize() : fontMetrics().height() + 2;
}

QRect ChartView::plotRect() const {
  const int bottomStrip = bottomStripHeight();
  const ChartAxis& l = axis(AxisSide::Left);
  const int left =
      l.labelsVisible() ? std::max(l.labelsSize(), leftLabelsWidthAt(height() - bottomStrip)) : 0;
  return QRect(QPoint(left, 0), QPoint(width() - 1, height() - 1 - bottomStrip));
}

QRect ChartView::valueRect() const {
  const QRect plot = plotRect();
  const int m = valueInset(plot.height());
  return plot.adjusted(0, m, 0, -m);
}

int ChartView::leftLabelsWidth() const { return leftLabelsWidthAt(height() - bottomStripHeight()); }

// Every label of the value range in full ("3 000", not "000"); measured again only
// when the range, the height or the font changes.
int ChartView::leftLabelsWidthAt(int plotHeight) const {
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
  return c.width;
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
    const double sx = (plot.width() - 1) / (hi - lo);
    const double origin = std::round(lo * sx);
    forEachTick(lo, hi, step, [&](double v) {
      const int x = toPixel(plot.left() + (std::round(v * sx) - origin));
      p.drawImage(x, plot.top(), c.image);
    });
  }
}

// Every label lies wholly inside the chart: a label at the top or bottom of the left
// axis, or at either end of the bottom axis, is moved in from the edge it would cross.
// A bottom label moved so would run into its neighbour when the tick lies close to
// the edge; it is then left out.
void ChartView::paintLabels(QPainter& p, const QRect& plot, bool left, bool bottom) const {
  const ChartAxis& l = axis(AxisSide::Left);
  const ChartAxis& b = axis(AxisSide::Bottom);
  const QLocale locale;
  p.setPen(Qt::black);
  const QFontMetrics fm = fontMetrics();
  const int fh = fm.height();
  if (left && l.labelsVisible() && plot.left() > 2) {
    const double lo = l.minimum(), hi = l.maximum();
    const int m = valueInset(plot.height());
    const QRect vr = plot.adjusted(0, m, 0, -m);
    const double step = tickStep(hi - lo, vr.height(), std::max(25, fh + 4));
    const int lowest = std::max(0, plot.bottom() + 1 - fh);
    forEachTick(lo, hi, step, [&](double v) {
      const int y = toPixel(vr.bottom() - (v - lo) * (vr.height() - 1) / (hi - lo));
      const QRect r(0, std::clamp(y - fh / 2, 0, lowest), plot.left() - 2, fh);
      p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, leftLabelText(locale, v));
    });
  }
  if (bottom && b.labelsVisible() && plot.bottom() < height() - 2) {
    const double lo = b.minimum(), hi = b.maximum();
    const double step = tickStep(hi - lo, plot.width(), 50);
    const double sx = (plot.width() - 1) / (hi - lo);
    const double origin = std::round(lo * sx);
    struct Label {
      QRect rect;
      QString text;
      bool moved;
    };
    std::vector<Label> labels;
    forEachTick(lo, hi, step, [&](double v) {
      const int x = toPixel(plot.left() + (std::round(v * sx) - origin));
      const QString text = locale.toString(v, 'g', 8);
      const int w = fm.horizontalAdvance(text) + 2;
      const int from = x - w / 2;
      const int placed = std::clamp(from, 0, std::max(0, width() - w));
      labels.push_back(
          {QRect(placed, plot.bottom() + 1, w, height() - plot.bottom() - 1), text, placed != from});
    });
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const Label& a = labels[i];
      auto clashes = [&](std::size_t k) {
        return k < labels.size() && a.rect.adjusted(-2, 0, 2, 0).intersects(labels[k].rect);
      };
      if (a.moved && (clashes(i - 1) || clashes(i + 1))) continue;
      p.drawText(a.rect, Qt::AlignHCenter | Qt::AlignTop, a.text);
    }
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

int ChartView::lastKeptSeries() const {
  int last = -1;
  for (int i = 0; i < seriesCount(); ++i)
    if (!series_[i]->overlay_) last = i;
  return last;
}

// Columns fromX..toX of the plot drawn again in the kept picture: background,
// vertical grid and the kept series, clipped to those columns. Lines are drawn in the
// same picture as a whole repaint draws them, so their pixels inside the columns are
// the same.
void ChartView::paintPictureColumns(QPainter& p, const QRect& plot, int fromX, int toX, int upTo,
                                    bool withOverlays) const {
  const QRect r(fromX, 0, toX - fromX + 1, height());
  p.setClipRect(r);
  paintBackground(p, plot);
  paintGrid(p, plot, false, true);
  p.setClipRect(r & plot);
  for (int i = 0; i <= std::min(upTo, seriesCount() - 1); ++i) {
    const ChartSeries& s = *series_[i];
    if (!s.overlay_ || withOverlays) s.paint(p, s.mapping(*this), fromX, toX);
  }
  p.setClipping(false);
}

std::vector<int> ChartView::horizontalGridRows(const QRect& plot) const {
  std::vector<int> rows;
  const ChartAxis& l = axis(AxisSide::Left);
  if (!l.gridVisible()) return rows;
  const double lo = l.minimum(), hi = l.maximum();
  const int m = valueInset(plot.height());
  const QRect vr = plot.adjusted(0, m, 0, -m);
  forEachTick(lo, hi, tickStep(hi - lo, vr.height(), 25), [&](double v) {
    const int y = toPixel(vr.bottom() - (v - lo) * (vr.height() - 1) / (hi - lo));
    if (y >= plot.top() && y <= plot.bottom()) rows.push_back(y);
  });
  return rows;
}

void ChartView::drawPictureColumns(const QRect& plot, int fromX, int toX) const {
  fromX = std::max(0, fromX);
  toX = std::min(width() - 1, toX);
  if (toX < fromX) return;
  QImage& canvas = canvasOf(size());
  const QRect r(fromX, 0, toX - fromX + 1, height());
  {
    QPainter ip(&canvas);
    ip.setFont(font());
    ip.setClipRect(r);
    paintBackground(ip, plot);
    paintGrid(ip, plot, false, true);
  }
  // The horizontal grid rows are marked in a colour no line has before the lines are
  // drawn: what stays marked is ground, which gets its pixels back, and the picture
  // remembers which pixels of those rows the lines cover.
  Picture& pic = picture_;
  const int n = toX - fromX + 1;
  QRgb mark = qRgb(1, 254, 3);
  for (QRgb candidate : {qRgb(1, 254, 3), qRgb(254, 3, 1), qRgb(3, 1, 254)}) {
    bool used = false;
    for (const auto& sp : series_) {
      used = used || sp->colour_.rgb() == candidate;
      for (const auto& run : sp->colourRuns_) used = used || (run.second | 0xff000000u) == candidate;
    }
    if (!used) {
      mark = candidate;
      break;
    }
  }
  std::vector<QRgb> ground(pic.gridRows.size() * n);
  for (std::size_t k = 0; k < pic.gridRows.size(); ++k) {
    auto* line = reinterpret_cast<QRgb*>(canvas.scanLine(pic.gridRows[k])) + fromX;
    std::copy(line, line + n, ground.begin() + k * n);
    std::fill(line, line + n, mark);
  }
  {
    QPainter ip(&canvas);
    ip.setClipRect(r & plot);
    for (const auto& sp : series_)
      if (!sp->overlay_) sp->paint(ip, sp->mapping(*this), fromX, toX);
  }
  const int stride = pic.image.width();
  for (std::size_t k = 0; k < pic.gridRows.size(); ++k) {
    auto* line = reinterpret_cast<QRgb*>(canvas.scanLine(pic.gridRows[k])) + fromX;
    std::uint8_t* covered = pic.covered.data() + k * stride + pic.offset + fromX;
    for (int x = 0; x < n; ++x) {
      covered[x] = line[x] != mark;
      if (!covered[x]) line[x] = ground[k * n + x];
    }
  }
  const std::size_t bytes = std::size_t(n) * sizeof(QRgb);
  uchar* to = pic.image.bits() + (pic.offset + fromX) * sizeof(QRgb);
  const uchar* from = canvas.constBits() + fromX * sizeof(QRgb);
  for (int y = 0; y < height(); ++y)
    std::memcpy(to + y * pic.image.bytesPerLine(), from + y * canvas.bytesPerLine(), bytes);
}

void ChartView::updatePicture(const QRect& plot) const {
  Picture& pic = picture_;
  const int cached = seriesCount();
  double lo[4], hi[4];
  for (int a = 0; a < 4; ++a) {
    lo[a] = axes_[a]->minimum();
    hi[a] = axes_[a]->maximum();
  }
  std::vector<bool> thin(cached);
  bool shiftable = true;
  bool onTop = false;
  for (int i = 0; i < cached; ++i) {
    const ChartSeries& s = *series_[i];
    if (s.overlay_) continue;
    thin[i] = s.thinned(s.mapping(*this));
    if (!s.visible_ || s.empty()) continue;
    onTop = onTop || s.hAxis_ == AxisSide::Top;
    // Dashes start anew with every line: only solid lines over a growing x are drawn
    // the same when shifted. A wide line (a highlighted one) is an outline round its
    // points with bevelled corners: the same at the same place for the same points.
    if (!(s.hasSource_ || s.sortedX_) || s.penStyle_ != Qt::SolidLine) shiftable = false;
  }
  const int left = int(AxisSide::Left), right = int(AxisSide::Right);
  const int bottom = int(AxisSide::Bottom), top = int(AxisSide::Top);
  const QSize stored(this->width() + kPictureSlack, height());
  const bool kept = pic.image.size() == stored && pic.version == version_ && pic.plot == plot &&
                    pic.series == cached && pic.thin == thin && pic.axisLo[left] == lo[left] &&
                    pic.axisHi[left] == hi[left] && pic.axisLo[right] == lo[right] &&
                    pic.axisHi[right] == hi[right];
  const bool sameWindow = pic.axisLo[bottom] == lo[bottom] && pic.axisHi[bottom] == hi[bottom] &&
                          (!onTop || (pic.axisLo[top] == lo[top] && pic.axisHi[top] == hi[top]));
  if (kept && sameWindow) return;

  // The whole pixels a moved window shifts the picture by, when both horizontal axes
  // (the top one only while a kept series uses it) move alike at the same scale.
  const int width = plot.width();
  auto pixelShift = [&](int a, bool& ok) {
    const double span = hi[a] - lo[a];
    if (span != pic.axisHi[a] - pic.axisLo[a] || !(span > 0)) {
      ok = false;
      return 0;
    }
    const double sx = (width - 1) / span;
    const double d = std::round(lo[a] * sx) - std::round(pic.axisLo[a] * sx);
    if (std::abs(d) >= width) ok = false;
    return ok ? int(d) : 0;
  };
  bool shift = kept && shiftable;
  int d = 0;
  if (shift) d = pixelShift(bottom, shift);
  if (shift && onTop) shift = pixelShift(top, shift) == d;

  for (int a = 0; a < 4; ++a) {
    pic.axisLo[a] = lo[a];
    pic.axisHi[a] = hi[a];
  }
  pic.version = version_;
  pic.plot = plot;
  pic.series = cached;
  pic.thin = std::move(thin);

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
      const ChartSeries& s = *series_[i];
      if (s.overlay_ || !s.visible_ || s.empty()) continue;
      const ChartSeries::Mapping m = s.mapping(*this);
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
  if (!shift || pic.image.size() != stored) {
    if (pic.image.size() != stored) pic.image = QImage(stored, QImage::Format_RGB32);
    pic.offset = kPictureSlack / 2;
    pic.gridRows = horizontalGridRows(plot);
    pic.covered.assign(pic.gridRows.size() * stored.width(), 0);
    drawPictureColumns(plot, 0, this->width() - 1);
    return;
  }
  // The shift: the offset moves by d; when it runs out of room the columns that stay
  // are moved back to the side the window comes from.
  if (pic.offset + d < 0 || pic.offset + d > kPictureSlack) {
    const int keepFrom = L + std::max(0, -d), keep = width - std::abs(d);
    // The room left is where the window keeps going: a window moving on to later
    // frames starts again from the first spare column, one moving back from the last.
    const int middle = d > 0 ? 0 : kPictureSlack;
    uchar* bits = pic.image.bits();
    for (int y = 0; y < height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(bits + y * pic.image.bytesPerLine());
      std::memmove(line + middle + keepFrom, line + pic.offset + d + keepFrom, keep * sizeof(QRgb));
    }
    for (std::size_t k = 0; k < pic.gridRows.size(); ++k) {
      std::uint8_t* covered = pic.covered.data() + k * stored.width();
      std::memmove(covered + middle + keepFrom, covered + pic.offset + d + keepFrom, keep);
    }
    pic.offset = middle;
  } else {
    pic.offset += d;
  }
  // The dots of the horizontal grid rows keep their place: in the shifted part of a
  // grid row every pixel no line covers shows the dots in place again; the vertical
  // grid's columns moved with the lines and stay.
  const Background& ground = background_;
  if (d != 0 && !ground.gridLine.isNull() && ground.gridLine.width() == width) {
    std::vector<bool> tickColumn(width, false);
    const ChartAxis& b = axis(AxisSide::Bottom);
    if (b.gridVisible()) {
      const double blo = b.minimum(), bhi = b.maximum();
      const double step = tickStep(bhi - blo, width, 50);
      const double sx = (width - 1) / (bhi - blo);
      const double origin = std::round(blo * sx);
      forEachTick(blo, bhi, step, [&](double v) {
        const int x = toPixel(std::round(v * sx) - origin);
        if (x >= 0 && x < width) tickColumn[x] = true;
      });
    }
    const auto* dots = reinterpret_cast<const QRgb*>(ground.gridLine.constScanLine(0));
    const int from = std::max(0, -d), to = width - std::max(0, d);
    for (std::size_t k = 0; k < pic.gridRows.size(); ++k) {
      auto* line = reinterpret_cast<QRgb*>(pic.image.scanLine(pic.gridRows[k])) + pic.offset + L;
      const std::uint8_t* covered = pic.covered.data() + k * stored.width() + pic.offset + L;
      for (int x = from; x < to; ++x)
        if (!tickColumn[x] && !covered[x]) line[x] = dots[x];
    }
  }
  // The left-axis labels stay where they are: drawn again with the left edge.
  drawPictureColumns(plot, 0, leftEnd);
  if (rightStart <= R) drawPictureColumns(plot, rightStart, R);
}

void ChartView::paintChart(QPainter& p) const {
  const QRect plot = plotRect();
  if (plot.width() <= 1 || plot.height() <= 1 || width() > 8192 || height() > 8192) {
    p.fillRect(rect(), back_);
    return;
  }
  updatePicture(plot);
  // The picture's pixels are opaque: onto a premultiplied image they are copied as
  // they are, not blended.
  const QImage& pic = picture_.image;
  const QRect stored(picture_.offset, 0, width(), height());
  QPaintDevice* device = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
  if (device && device->devType() == QInternal::Image &&
      static_cast<QImage*>(device)->format() == QImage::Format_ARGB32_Premultiplied) {
    const QImage same(pic.constBits(), pic.width(), pic.height(), pic.bytesPerLine(),
                      QImage::Format_ARGB32_Premultiplied);
    const QPainter::CompositionMode mode = p.compositionMode();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), same, stored);
    p.setCompositionMode(mode);
  } else {
    p.drawImage(QPoint(0, 0), pic, stored);
  }
  // An overlay series under a kept one: its columns drawn again with every series in
  // order.
  const int lastKept = lastKeptSeries();
  for (int i = 0; i < lastKept; ++i) {
    const ChartSeries& s = *series_[i];
    if (!s.overlay_ || !s.visible_ || s.empty()) continue;
    const ChartSeries::Mapping m = s.mapping(*this);
    if (!m.valid) continue;
    int a = std::numeric_limits<int>::max(), b = std::numeric_limits<int>::min();
    for (int k = 0; k < s.count(); ++k) {
      a = std::min(a, m.px(s.xValue(k)));
      b = std::max(b, m.px(s.xValue(k)));
    }
    a = std::max(0, a - s.penWidth_ - 2);
    b = std::min(width() - 1, b + s.penWidth_ + 2);
    if (a > b) continue;
    QImage& canvas = canvasOf(size());
    {
      QPainter ip(&canvas);
      ip.setFont(font());
      paintPictureColumns(ip, plot, a, b, lastKept, true);
    }
    p.drawImage(QPoint(a, 0), canvas, QRect(a, 0, b - a + 1, height()));
  }
  paintLabels(p, plot, false, true);
  p.save();
  p.setClipRect(plot);
  for (int i = std::max(0, lastKept + 1); i < seriesCount(); ++i)
    series_[i]->paint(p, series_[i]->mapping(*this), plot.left(), plot.right());
  p.restore();
  p.setPen(QColor(64, 64, 64));
  p.drawLine(plot.left(), plot.top(), plot.left(), plot.bottom());
  p.drawLine(plot.left(), plot.bottom(), plot.right(), plot.bottom());
}

void ChartView::changeEvent(QEvent* e) {
  // Labels in another font are measured again.
  if (e->type() == QEvent::FontChange) {
    labelWidth_.plotHeight = -1;
    contentChanged();
  }
  QWidget::changeEvent(e);
}

void ChartView::hideEvent(QHideEvent* e) {
  // A chart out of sight keeps no picture; it draws a whole one when it shows again.
  picture_ = Picture();
  QWidget::hideEvent(e);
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
