/*
 * Keeps the lower bound, the upper bound and the position together. Every change goes through
 * place(), which clamps the position and emits changed() only when one of the three actually
 * differs.
 */
#include "ui/session/width_bar_scale.h"

#include <algorithm>

#include "core/app/layout.h"

namespace korvanta::ui {

WidthBarScale::WidthBarScale(QObject* parent) : QObject(parent) {}

int WidthBarScale::width() const { return layout::frameWindowWidth(lower_, upper_, position_); }

void WidthBarScale::setBounds(int lower, int upper) {
  // Marked as placed even when place() finds nothing changed.
  placed_ = true;
  upper = std::max(lower, upper);
  place(lower, upper, position_);
}

void WidthBarScale::setPosition(int position) { place(lower_, upper_, position); }

void WidthBarScale::follow(int width) {
  const int offset = layout::frameWindowWidth(lower_, upper_, upper_);
  // Inverted scale: a width equal to the width at the upper position lands exactly on upper, and
  // each extra frame of width moves the position one step down, clamped at lower.
  place(lower_, upper_, upper_ - width + offset);
}

void WidthBarScale::place(int lower, int upper, int position) {
  position = std::clamp(position, lower, upper);
  if (lower == lower_ && upper == upper_ && position == position_) return;
  lower_ = lower;
  upper_ = upper;
  position_ = position;
  emit changed();
}

}  // namespace korvanta::ui
