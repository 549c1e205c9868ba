#include "ui/views/gauge.h"

#include <QPainter>

#include <algorithm>

namespace korvanta::ui {

Gauge::Gauge(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

bool Gauge::setMinimum(int v) {
  if (v > max_) return false;
  min_ = v;
  progress_ = std::max(progress_, min_);
  update();
  return true;
}

bool Gauge::setMaximum(int v) {
  if (v < min_) return false;
  max_ = v;
  progress_ = std::min(progress_, max_);
  update();
  return true;
}

void Gauge::setProgress(int v) {
  progress_ = std::clamp(v, min_, max_);
  update();
}

void Gauge::setForeColour(const QColor& c) {
  fore_ = c;
  update();
}

void Gauge::setBackColour(const QColor& c) {
  back_ = c;
  update();
}

void Gauge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  p.fillRect(r, back_);
  const double span = double(max_) - double(min_);
  const double part = span > 0 ? (double(progress_) - double(min_)) / span : 0.0;
  const int w = static_cast<int>(part * (r.width() - 2));
  if (w > 0) p.fillRect(QRect(1, 1, w, r.height() - 2), fore_);
  p.setPen(QColor(128, 128, 128));
  p.drawRect(r.adjusted(0, 0, -1, -1));
}

}  // namespace korvanta::ui
