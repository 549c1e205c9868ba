/*
 * Paints a horizontal bar gauge: a background fill, a bar whose width is the progress's share of
 * the range times the inner width, and a grey one-pixel border. The range setters refuse crossing
 * bounds and pull the progress back inside; setProgress clamps and repaints only the stretch that
 * changed.
 */
#include "ui/views/gauge.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace korvanta::ui {

// paintEvent fills the whole rect, so Qt need not clear the background first.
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
  // std::clamp needs min_ <= max_, which the setters keep by refusing crossing bounds.
  v = std::clamp(v, min_, max_);
  if (v == progress_) return;
  // Only the bar's stretch between its old and its new end changes.
  const int was = barPixels();
  progress_ = v;
  const int is = barPixels();
  // Width 102, range 0..99, progress 0 to 50: was 0, is int(50/99 * 100) = 50, so only x 1..50
  // inside the border is repainted.
  if (was != is) update(QRect(1 + std::min(was, is), 1, std::abs(is - was), height() - 2));
}

int Gauge::barPixels() const {
  const double span = double(max_) - double(min_);
  // Doubles keep max_ - min_ from overflowing int; an empty range (min_ == max_) gives an empty
  // bar instead of a division by zero.
  const double part = span > 0 ? (double(progress_) - double(min_)) / span : 0.0;
  return static_cast<int>(part * (width() - 2));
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
  const int w = barPixels();
  if (w > 0) p.fillRect(QRect(1, 1, w, r.height() - 2), fore_);
  // The border as one-pixel fills, which the raster engine draws without stroking.
  const QColor border(128, 128, 128);
  p.fillRect(0, 0, r.width(), 1, border);
  p.fillRect(0, r.height() - 1, r.width(), 1, border);
  p.fillRect(0, 0, 1, r.height(), border);
  p.fillRect(r.width() - 1, 0, 1, r.height(), border);
}

}  // namespace korvanta::ui
