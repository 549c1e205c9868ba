/*
 * Keeps the three width bars at one position and turns that position into the session's frame
 * window width. A move of any bar copies its value to the other two, then takes the width from the
 * moved bar's bounds and value. A new width limit resets the upper bounds and replays the first
 * bar as a move. Nothing acts until setReady(true); scaleAtStart runs with ready_ held false, so
 * its bounds and positions raise no moves, and it stores the start width itself.
 */
#include "ui/charts/frame_window_control.h"

#include <QSlider>

#include "core/app/layout.h"
#include "core/app/settings.h"
#include "ui/common/scoped_flag.h"
#include "ui/session/log_session.h"
#include "ui/settings/settings_binding.h"

namespace korvanta::ui {

using app::SettingId;

namespace {
// A bound pair the bar would refuse (lower above upper) is left out.
void setBarBounds(QSlider* bar, int lower, int upper) {
  if (lower <= upper) bar->setRange(lower, upper);
}
}  // namespace

FrameWindowControl::FrameWindowControl(std::array<QSlider*, 3> bars, LogSession& session, SettingsBinding& settings,
                                       QObject* parent)
    : QObject(parent), bars_(bars), session_(session), settings_(settings) {
  for (QSlider* b : bars_) connect(b, &QSlider::valueChanged, this, [this, b] { barChanged(b); });
  settings.onChange(SettingId::ChartWidthLimit, this, [this](int p) { limitChanged(p); });
}

void FrameWindowControl::barChanged(QSlider* source) {
  // Moves made before the stored settings are in force, and the echoes of the copying loop below,
  // are ignored.
  if (!ready_) return;
  {
    // ready_ is false inside this block, so each setValue below re-enters barChanged and returns
    // at once instead of copying again.
    ScopedFlag quiet(ready_, false);
    for (QSlider* b : bars_)
      if (b != source) b->setValue(source->value());
  }
  const int width = layout::frameWindowWidth(source->minimum(), source->maximum(), source->value());
  // The width takes effect every time; the last argument keeps it only while the remember flag is
  // set.
  settings_.set(SettingId::FrameWindowWidth, width, settings_.flag(SettingId::RememberChartWidth));
  session_.setFrameWindowWidth(width);
}

// A new limit: the first bar comes down to it, every bar's upper bound follows, and
// the frame window is taken again from the first bar.
void FrameWindowControl::limitChanged(int p) {
  if (!ready_) return;
  if (p < bars_[0]->value()) bars_[0]->setValue(p);
  // A bar whose minimum lies above the new limit keeps its old maximum.
  for (QSlider* b : bars_)
    if (p >= b->minimum()) b->setMaximum(p);
  // Replaying the first bar copies its value to the other two and takes the width again.
  barChanged(bars_[0]);
}

void FrameWindowControl::scaleAtStart(const app::SettingsStore& store,
                                    const std::function<void(int id, int value)>& showQuietly) {
  ScopedFlag quiet(ready_, false);
  int width = 200;
  const layout::Bounds first = layout::initialWidthBounds(width);
  for (QSlider* b : bars_) setBarBounds(b, first.lower, first.upper);
  showQuietly(static_cast<int>(SettingId::ChartWidthLimit), bars_[0]->maximum());
  if (store.hasFile()) {
    if (auto v = store.readBool(SettingId::RememberChartWidth))
      showQuietly(static_cast<int>(SettingId::RememberChartWidth), *v ? 1 : 0);
    if (settings_.flag(SettingId::RememberChartWidth))
      if (auto v = store.readInt(SettingId::FrameWindowWidth)) width = *v;
    app::SettingContext ctx;
    ctx.widthBarUpper = bars_[0]->maximum();
    if (auto v = store.readInt(SettingId::ChartWidthLimit, ctx))
      showQuietly(static_cast<int>(SettingId::ChartWidthLimit), *v);
    for (QSlider* b : bars_)
      setBarBounds(b, layout::storedWidthLowerBound(width), settings_.value(SettingId::ChartWidthLimit));
  }
  // Each bar stands the width below the upper end: with an upper bound of 440 and a width of 200,
  // every bar stands at 240.
  for (QSlider* b : bars_) b->setValue(bars_[1]->maximum() - width);
  // The start width is put in force without being written.
  settings_.set(SettingId::FrameWindowWidth, width, false);
  session_.setFrameWindowWidth(width);
}

}  // namespace korvanta::ui
