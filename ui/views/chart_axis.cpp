#include "ui/views/chart_axis.h"

#include <QColor>

#include <algorithm>
#include <limits>

#include "core/tables/chart_numbers.h"
#include "ui/views/chart_view.h"

namespace korvanta::ui {

ChartAxis::ChartAxis(ChartView* owner, AxisSide side) : owner_(owner), side_(side) {
  gridPen_ = QPen(QColor(128, 128, 128), 0, Qt::DotLine);
}

std::pair<double, double> ChartAxis::autoRange() const {
  // Taken again only after a series changed: a paint asks for it many times.
  if (autoKept_ && autoVersion_ == owner_->seriesVersion_) return autoRange_;
  autoKept_ = true;
  autoVersion_ = owner_->seriesVersion_;
  autoRange_ = rangeOfSeries();
  return autoRange_;
}

std::pair<double, double> ChartAxis::rangeOfSeries() const {
  long double lo = std::numeric_limits<long double>::infinity();
  long double hi = -lo;
  for (const auto& s : owner_->series_) {
    if (!s->visible_ || s->empty()) continue;
    if (horizontal() ? s->hAxis_ != side_ : s->vAxis_ != side_) continue;
    lo = std::min<long double>(lo, horizontal() ? s->minX_ : s->minY_);
    hi = std::max<long double>(hi, horizontal() ? s->maxX_ : s->maxY_);
  }
  if (lo > hi) return {-1.0, 1.0};
  // The doubles round the values' whole range (a constant widened by 1 each way), so
  // that numbers beyond the doubles' precision lie inside it too.
  const tables::AxisLimits limits = tables::AxisLimitsAround(lo, hi);
  return {limits.lo, limits.hi};
}

double ChartAxis::minimum() const { return automatic_ ? autoRange().first : min_; }
double ChartAxis::maximum() const { return automatic_ ? autoRange().second : max_; }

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
  if (!automatic_ && min_ == minimum && max_ == maximum) return;
  automatic_ = false;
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
  automatic_ = on;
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

}  // namespace korvanta::ui
