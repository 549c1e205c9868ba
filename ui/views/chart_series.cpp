#include "ui/views/chart_series.h"

#include <QPainter>

#include <limits>

#include "ui/views/chart_view.h"

namespace korvanta::ui {

namespace {

// One reusable point buffer: painting happens on the one UI thread.
std::vector<QPoint>& pointBuffer() {
  static std::vector<QPoint> buf;
  buf.clear();
  return buf;
}

// Pixels a lone point's dash reaches each side of the point.
constexpr int kLoneDash = 3;

}  // namespace

long double SeriesSource::exactY(long double number) const {
  if (tables::ChartNumberIsMissing(number)) return missingY;
  // A text that was no number is drawn as a missing value is.
  if (steps) return number != 0 && !tables::ChartNumberIsNotNumber(number) ? stepY : missingY;
  if (tables::ChartNumberIsNotNumber(number)) return notNumberY;
  return (number - origin) * scale + offset;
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
  const long double lo = e.lowest, hi = e.highest;
  bool zero = false, nonZero = false;
  std::vector<long double> ys;
  if (source_.steps) {
    // Steps: a number other than 0 at stepY; 0, missing and no number at missingY.
    zero = missing || notNumber || e.zero;
    nonZero = numbers && (lo != 0 || hi != 0);
    if (zero) ys.push_back(source_.missingY);
    if (nonZero) ys.push_back(source_.stepY);
  } else {
    if (missing) ys.push_back(source_.missingY);
    if (notNumber) ys.push_back(source_.notNumberY);
    if (numbers) {
      ys.push_back(source_.exactY(lo));
      ys.push_back(source_.exactY(hi));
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
  owner_->seriesChanged();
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
  minX_ = maxX_ = 0;
  minY_ = maxY_ = 0;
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
    minY_ = std::min<long double>(minY_, y);
    maxY_ = std::max<long double>(maxY_, y);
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

ChartSeries::Mapping ChartSeries::mapping(const ChartView& chart, Rows rows) const {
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
  if (rows == Rows::Placed) m.rows = tables::AxisPlacement(m.y0, m.y1, m.plot.height() - 1);
  if (rows == Rows::Placed && hasSource_) {
    m.numbers = m.rows.numbers(source_.values, source_.origin, source_.scale, source_.offset);
    m.missingRow = m.py(source_.missingY);
    m.notNumberRow = m.py(source_.notNumberY);
    m.stepRow = m.py(source_.stepY);
  }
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

int ChartSeries::rowAt(const Mapping& m, int i) const {
  if (!hasSource_) return m.py(ys_[i]);
  const float r = source_.values.residuals[i];
  if (std::isnan(r)) return m.missingRow;
  const bool notNumber = r == -std::numeric_limits<float>::infinity();
  if (source_.steps) {
    // Base 0 (two states held as they are): the residual is the number.
    const bool on = !notNumber && (source_.values.base == 0 ? r != 0 : source_.values.numberOf(r) != 0);
    return on ? m.stepRow : m.missingRow;
  }
  if (notNumber) return m.notNumberRow;
  return chartPixel(m.plot.bottom() - m.numbers.of(r));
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
      for (int i = a; i < b; ++i) pts.emplace_back(m.px(xAt(i)), rowAt(m, i));
    } else {
      // One column per pixel: its first, lowest, highest and last value.
      int col = m.px(xAt(a));
      int first = rowAt(m, a), last = first, top = first, bottom = first;
      auto flush = [&] {
        pts.emplace_back(col, first);
        pts.emplace_back(col, top);
        pts.emplace_back(col, bottom);
        pts.emplace_back(col, last);
      };
      for (int i = a + 1; i < b; ++i) {
        const int c = m.px(xAt(i));
        const int y = rowAt(m, i);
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

}  // namespace korvanta::ui
