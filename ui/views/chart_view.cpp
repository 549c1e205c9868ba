#include "ui/views/chart_view.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/tables/chart_readout.h"
#include "ui/views/chart_picture.h"

namespace korvanta::ui {

namespace {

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
void ChartAxis::setTickWidth(int px) {
  px = std::max(0, px);
  if (px == tickWidth_) return;
  tickWidth_ = px;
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
  // A text that was no number is drawn as a missing value is.
  if (steps) return v != 0.0f && v != -std::numeric_limits<float>::infinity() ? stepY : missingY;
  if (std::isinf(v) && v < 0) return notNumberY;
  return double(v) * scale + offset;
}

void ChartSeries::setSource(const SeriesSource& source) {
  clear();
  const bool wasVerticalLine = verticalLine();
  source_ = source;
  hasSource_ = true;
  colourRuns_.emplace_back(0, QRgb(0));
  const int n = count();
  // The range of the drawn values from the range of the numbers: y grows (or falls)
  // with the number, so the lowest and highest numbers give the extreme y; missing
  // values and texts that were no numbers add their fixed y when any occurs.
  const tables::ColumnExtent e = source_.extent ? *source_.extent : tables::ColumnExtent::of(source_.values);
  const bool missing = e.missing, notNumber = e.notNumber, numbers = e.numbers;
  const float lo = e.lowest, hi = e.highest;
  bool zero = false, nonZero = false;
  std::vector<double> ys;
  if (source_.steps) {
    // Steps: a number other than 0 at stepY; 0, missing and no number at missingY.
    zero = missing || notNumber || e.zero;
    nonZero = numbers && (lo != 0.0f || hi != 0.0f);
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
  changed(wasVerticalLine);
  owner_->update();
}

void ChartSeries::changed(bool wasVerticalLine) {
  // A series that becomes or stops being a vertical line changes the picture as well.
  if (!wasVerticalLine || !verticalLine()) owner_->contentChanged();
}

void ChartSeries::clear() {
  const bool wasVerticalLine = verticalLine();
  source_ = {};
  hasSource_ = false;
  xs_.clear();
  ys_.clear();
  colourRuns_.clear();
  labels_.clear();
  sortedX_ = true;
  minX_ = maxX_ = minY_ = maxY_ = 0;
  changed(wasVerticalLine);
}

void ChartSeries::reserve(int n) {
  xs_.reserve(n);
  ys_.reserve(n);
}

void ChartSeries::addXY(double x, double y, const QString& label, const QColor& colour) {
  if (hasSource_) clear();
  const bool wasVerticalLine = verticalLine();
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
  changed(wasVerticalLine);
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
void ChartSeries::setHorizontalAxis(AxisSide s) {
  if (s == AxisSide::Bottom || s == AxisSide::Top) hAxis_ = s;
  changed();
}
void ChartSeries::setVerticalAxis(AxisSide s) {
  if (s == AxisSide::Left || s == AxisSide::Right) vAxis_ = s;
  changed();
}
void ChartSeries::refresh() { owner_->update(); }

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
  m.whole = !verticalLine();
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
  // and two neighbours beyond: the lines run on past the edges, and every joint that
  // can touch the columns asked for (where a line turns, a pixel may be added next to
  // the corner, and a wide line reaches half its width round the corner) is drawn
  // with both its lines, as a whole repaint draws it. The first and the last line of a
  // polyline carry its caps, which can move their pixels by one row all along: those
  // two lines lie wholly outside the columns asked for.
  // A styled line's dashes run on from the first point of the polyline: it is drawn from
  // the plot's left edge to its right edge whatever the columns asked for, so that every
  // piece of it shows its dashes where a whole paint puts them.
  if (penStyle_ != Qt::SolidLine) {
    fromX = m.plot.left();
    toX = m.plot.right();
  }
  const int reach = jointReach();
  const int lo = std::max(0, firstIndexFrom(m, fromX - reach) - 2);
  const int hi = std::min(count(), endIndexUpTo(m, toX + reach) + 2);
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

ChartView::ChartView(QWidget* parent) : QWidget(parent), picture_(std::make_unique<ChartPicture>()) {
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

int ChartView::frameAt(int x, int frameCount) const {
  const ChartAxis& b = axis(AxisSide::Bottom);
  const int strip = axis(AxisSide::Left).labelsVisible() ? plotRect().left() : 0;
  return tables::FrameAtChartX(b.minimum(), b.maximum(), x, width(), strip, frameCount);
}

// The rows of the horizontal grid: one at every tick of the left axis.
template <typename F>
void ChartView::forEachGridRow(const QRect& plot, F f) const {
  const ChartAxis& l = axis(AxisSide::Left);
  if (!l.gridVisible()) return;
  const double lo = l.minimum(), hi = l.maximum();
  const int m = valueInset(plot.height());
  const QRect vr = plot.adjusted(0, m, 0, -m);
  forEachTick(lo, hi, tickStep(hi - lo, vr.height(), 25),
              [&](double v) { f(chartPixel(vr.bottom() - (v - lo) * (vr.height() - 1) / (hi - lo))); });
}

// The columns of the vertical grid: one at every tick of the bottom axis, placed as the
// points of a kept series are, so that they move with them.
double ChartView::bottomTickStep() const {
  const ChartAxis& b = axis(AxisSide::Bottom);
  return tickStep(b.maximum() - b.minimum(), b.tickWidth() > 0 ? b.tickWidth() : plotRect().width(), 50);
}

template <typename F>
void ChartView::forEachGridColumn(const QRect& plot, F f) const {
  const ChartAxis& b = axis(AxisSide::Bottom);
  if (!b.gridVisible()) return;
  const double lo = b.minimum(), hi = b.maximum();
  const double step = tickStep(hi - lo, b.tickWidth() > 0 ? b.tickWidth() : plot.width(), 50);
  const double sx = (plot.width() - 1) / (hi - lo);
  const double origin = std::round(lo * sx);
  forEachTick(lo, hi, step, [&](double v) { f(chartPixel(plot.left() + (std::round(v * sx) - origin))); });
}

std::vector<int> ChartView::gridRows(const QRect& plot) const {
  std::vector<int> rows;
  forEachGridRow(plot, [&](int y) { rows.push_back(y); });
  return rows;
}

std::vector<int> ChartView::gridColumns(const QRect& plot) const {
  std::vector<int> columns;
  forEachGridColumn(plot, [&](int x) { columns.push_back(x); });
  return columns;
}

QImage ChartView::leftLabelStrip(const QRect& plot) const {
  if (!axis(AxisSide::Left).labelsVisible() || plot.left() <= 2) return QImage();
  QImage strip(plot.left(), height(), QImage::Format_ARGB32_Premultiplied);
  strip.fill(back_);
  QPainter ip(&strip);
  ip.setFont(font());
  paintLabels(ip, plot, true, false);
  return strip;
}

QImage ChartView::gridRowStamp(const QRect& plot) const {
  const ChartAxis& l = axis(AxisSide::Left);
  if (!l.gridVisible()) return QImage();
  QImage row(plot.width(), 1, QImage::Format_ARGB32_Premultiplied);
  row.fill(back_);
  QPainter ip(&row);
  ip.setPen(l.gridPen());
  ip.drawLine(0, 0, plot.width() - 1, 0);
  return row;
}

QImage ChartView::gridColumnStamp(const QRect& plot) const {
  const ChartAxis& b = axis(AxisSide::Bottom);
  if (!b.gridVisible()) return QImage();
  QImage column(1, std::max(1, plot.height()), QImage::Format_ARGB32_Premultiplied);
  column.fill(back_);
  QPainter ip(&column);
  ip.setPen(b.gridPen());
  ip.drawLine(0, 0, 0, plot.height() - 1);
  return column;
}

void ChartView::paintGround(QPainter& p, const QRect& plot, const QImage& labels,
                            const QImage& gridRow) const {
  p.fillRect(rect(), back_);
  if (!labels.isNull()) p.drawImage(0, 0, labels);
  if (!gridRow.isNull()) forEachGridRow(plot, [&](int y) { p.drawImage(plot.left(), y, gridRow); });
}

// One dotted column blitted at every tick: the ticks move with every frame step, the
// column does not change.
void ChartView::paintGridColumns(QPainter& p, const QRect& plot, const QImage& gridColumn) const {
  if (gridColumn.isNull()) return;
  forEachGridColumn(plot, [&](int x) { p.drawImage(x, plot.top(), gridColumn); });
}

void ChartView::paintSeries(QPainter& p, int fromX, int toX, int upTo, bool keptOnly) const {
  for (int i = 0; i <= std::min(upTo, seriesCount() - 1); ++i) {
    const ChartSeries& s = *series_[i];
    if (!keptOnly || !s.verticalLine()) s.paint(p, s.mapping(*this), fromX, toX);
  }
}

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
      const int y = chartPixel(vr.bottom() - (v - lo) * (vr.height() - 1) / (hi - lo));
      const QRect r(0, std::clamp(y - fh / 2, 0, lowest), plot.left() - 2, fh);
      p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, leftLabelText(locale, v));
    });
  }
  if (bottom && b.labelsVisible() && plot.bottom() < height() - 2) {
    const double lo = b.minimum(), hi = b.maximum();
    const double step = tickStep(hi - lo, b.tickWidth() > 0 ? b.tickWidth() : plot.width(), 50);
    const double sx = (plot.width() - 1) / (hi - lo);
    const double origin = std::round(lo * sx);
    struct Label {
      QRect rect;
      QString text;
      bool moved;
    };
    std::vector<Label> labels;
    forEachTick(lo, hi, step, [&](double v) {
      const int x = chartPixel(plot.left() + (std::round(v * sx) - origin));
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

void ChartView::paintAxisLines(QPainter& p, const QRect& plot) const {
  p.setPen(QColor(64, 64, 64));
  p.drawLine(plot.left(), plot.top(), plot.left(), plot.bottom());
  p.drawLine(plot.left(), plot.bottom(), plot.right(), plot.bottom());
}

int ChartView::lastKeptSeries() const {
  int last = -1;
  for (int i = 0; i < seriesCount(); ++i)
    if (!series_[i]->verticalLine()) last = i;
  return last;
}

bool ChartView::drawable(const QRect& plot) const {
  return plot.width() > 1 && plot.height() > 1 && width() <= 8192 && height() <= 8192;
}

void ChartView::paintPlain(QPainter& p) const {
  const QRect plot = plotRect();
  if (!drawable(plot)) {
    p.fillRect(rect(), back_);
    return;
  }
  paintGround(p, plot, leftLabelStrip(plot), gridRowStamp(plot));
  paintGridColumns(p, plot, gridColumnStamp(plot));
  p.save();
  p.setClipRect(plot);
  paintSeries(p, plot.left(), plot.right(), seriesCount() - 1, false);
  p.restore();
  paintLabels(p, plot, false, true);
  paintAxisLines(p, plot);
}

void ChartView::updateStamps(const QRect& plot) const {
  Stamps& s = stamps_;
  const ChartAxis& l = axis(AxisSide::Left);
  const double lo = l.minimum(), hi = l.maximum();
  const QRgb back = back_.rgba();
  const bool same = s.size == size() && s.plot == plot && s.lo == lo && s.hi == hi && s.back == back &&
                    s.grid == l.gridVisible() && s.pen == l.gridPen() && s.labelsShown == l.labelsVisible();
  if (!same) {
    s.size = size();
    s.plot = plot;
    s.lo = lo;
    s.hi = hi;
    s.back = back;
    s.grid = l.gridVisible();
    s.pen = l.gridPen();
    s.labelsShown = l.labelsVisible();
    s.labels = leftLabelStrip(plot);
    s.gridRow = gridRowStamp(plot);
  }
  const ChartAxis& b = axis(AxisSide::Bottom);
  if (s.columnHeight != plot.height() || s.columnGrid != b.gridVisible() || s.columnBack != back ||
      s.columnPen != b.gridPen()) {
    s.columnHeight = plot.height();
    s.columnGrid = b.gridVisible();
    s.columnBack = back;
    s.columnPen = b.gridPen();
    s.gridColumn = gridColumnStamp(plot);
  }
}

ChartPictureKey ChartView::pictureKey(const QRect& plot) const {
  ChartPictureKey key;
  key.size = size();
  key.plot = plot;
  key.version = version_;
  auto window = [this](AxisSide side) { return AxisWindow{axis(side).minimum(), axis(side).maximum()}; };
  key.left = window(AxisSide::Left);
  key.right = window(AxisSide::Right);
  key.bottom = window(AxisSide::Bottom);
  key.top = window(AxisSide::Top);
  key.shiftable = true;
  for (const auto& sp : series_) {
    const ChartSeries& s = *sp;
    if (s.verticalLine()) continue;
    key.thinned.push_back(s.thinned(s.mapping(*this)));
    key.colours.push_back(s.colour_.rgb());
    if (s.underlay_.isValid()) key.colours.push_back(s.underlay_.rgb());
    for (const auto& run : s.colourRuns_)
      if (qAlpha(run.second) != 0) key.colours.push_back(run.second | 0xff000000u);
    if (!s.visible_ || s.empty()) continue;
    key.usesTop = key.usesTop || s.hAxis_ == AxisSide::Top;
    // Dashes start anew with every line: only solid lines over a growing x are drawn
    // the same when shifted. A wide line (a highlighted one) is an outline round its
    // points with bevelled corners: the same at the same place for the same points.
    if (!(s.hasSource_ || s.sortedX_) || s.penStyle_ != Qt::SolidLine) key.shiftable = false;
  }
  return key;
}

ChartPictureGrid ChartView::pictureGrid(const QRect& plot) const {
  return {gridRows(plot), stamps_.gridRow, gridColumns(plot)};
}

std::pair<int, int> ChartView::cutLineEdges(const QRect& plot, int enteredLeft, int enteredRight) const {
  const int L = plot.left(), R = plot.right();
  int leftEnd = L + enteredLeft - 1, rightStart = R - enteredRight + 1;
  for (const auto& sp : series_) {
    const ChartSeries& s = *sp;
    if (s.verticalLine() || !s.visible_ || s.empty()) continue;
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
  return {leftEnd, rightStart};
}

void ChartView::paintPictureLayer(QPainter& p, const QRect& plot, int fromX, int toX, bool series) const {
  if (series) {
    paintSeries(p, fromX, toX, seriesCount() - 1, true);
    return;
  }
  paintGround(p, plot, stamps_.labels, stamps_.gridRow);
  paintGridColumns(p, plot, stamps_.gridColumn);
}

void ChartView::paintLinesUnderKeptSeries(QPainter& p, const QRect& plot) const {
  const int lastKept = lastKeptSeries();
  for (int i = 0; i < lastKept; ++i) {
    const ChartSeries& s = *series_[i];
    if (!s.verticalLine() || !s.visible_ || s.empty()) continue;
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
    picture_->paintColumnsOver(p, a, b, [&](QPainter& ip) {
      const QRect r(a, 0, b - a + 1, height());
      ip.setClipRect(r);
      paintPictureLayer(ip, plot, a, b, false);
      ip.setClipRect(r & plot);
      paintSeries(ip, a, b, lastKept, false);
    });
  }
}

void ChartView::paintChart(QPainter& p) const {
  const QRect plot = plotRect();
  if (!drawable(plot)) {
    p.fillRect(rect(), back_);
    return;
  }
  updateStamps(plot);
  picture_->update(
      pictureKey(plot), pictureGrid(plot),
      [&](QPainter& ip, int fromX, int toX, PictureLayer layer) {
        paintPictureLayer(ip, plot, fromX, toX, layer == PictureLayer::KeptSeries);
      },
      [&](int enteredLeft, int enteredRight) { return cutLineEdges(plot, enteredLeft, enteredRight); });
  picture_->paint(p);
  paintLinesUnderKeptSeries(p, plot);
  paintLabels(p, plot, false, true);
  const int lastKept = lastKeptSeries();
  p.save();
  p.setClipRect(plot);
  for (int i = std::max(0, lastKept + 1); i < seriesCount(); ++i)
    series_[i]->paint(p, series_[i]->mapping(*this), plot.left(), plot.right());
  p.restore();
  paintAxisLines(p, plot);
}

void ChartView::changeEvent(QEvent* e) {
  // Labels in another font are measured and drawn again.
  if (e->type() == QEvent::FontChange || e->type() == QEvent::ApplicationFontChange) {
    labelWidth_.plotHeight = -1;
    picture_->drop();
    stamps_ = {};
    contentChanged();
  }
  QWidget::changeEvent(e);
}

void ChartView::hideEvent(QHideEvent* e) {
  // A chart out of sight keeps no picture; it draws a whole one when it shows again.
  picture_->drop();
  stamps_ = {};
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
