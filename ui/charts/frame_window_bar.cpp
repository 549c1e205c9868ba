#include "ui/charts/frame_window_bar.h"

#include <QSignalBlocker>

#include <algorithm>

#include "core/app/layout.h"
#include "core/app/settings.h"
#include "ui/session/log_session.h"
#include "ui/session/settings_binding.h"
#include "ui/session/width_bar_scale.h"

namespace korvanta::ui {

namespace {
constexpr int kBuiltInUpper = 600;
}  // namespace

FrameWindowBar::FrameWindowBar(const QString& name, LogSession& session, SettingsBinding& settings,
                               QWidget* parent)
    : QSlider(Qt::Horizontal, parent), session_(session), settings_(settings) {
  setObjectName(name);
  WidthBarScale& scale = session_.widthBarScale();
  if (!scale.placed()) placeBounds();
  showScale();
  connect(&scale, &WidthBarScale::changed, this, &FrameWindowBar::showScale);
  connect(this, &QSlider::valueChanged, this, &FrameWindowBar::moved);
  connect(&settings_, &SettingsBinding::changed, this, [this](app::SettingId id) {
    if (id == app::SettingId::ChartWidthLimit) limitChanged(settings_.value(id));
  });
}

// The bar shows the scale; that is no move of the user's.
void FrameWindowBar::showScale() {
  const WidthBarScale& scale = session_.widthBarScale();
  const QSignalBlocker quiet(this);
  setRange(scale.lower(), scale.upper());
  setValue(scale.position());
}

// The first bar of the session to hear of the limit re-bounds the scale (a position
// beyond the limit comes down to it); the others find the bound in place. The width
// is read from the scale and stored while the user keeps it.
void FrameWindowBar::limitChanged(int limit) {
  const int upper = limit > 0 ? limit : kBuiltInUpper;
  WidthBarScale& scale = session_.widthBarScale();
  if (scale.upper() == upper) return;
  scale.setBounds(std::min(scale.lower(), upper), upper);
  const int width = std::max(1, scale.width());
  settings_.set(app::SettingId::FrameWindowWidth, width, settings_.flag(app::SettingId::RememberChartWidth));
  session_.setFrameWindow(layout::frameWindowAround(session_.currentFrame(), width).start, width);
  scale.follow(width);
}

void FrameWindowBar::scaleAtStart(LogSession& session, SettingsBinding& settings,
                                  const app::SettingsStore& store,
                                  const std::function<void(int id, int value)>& showQuietly) {
  using app::SettingId;
  WidthBarScale& scale = session.widthBarScale();
  int width = 200;
  auto bound = [&scale](int lower, int upper) {
    if (lower <= upper) scale.setBounds(lower, upper);
  };
  // The limit shown here bounds nothing by itself: the bars take the bounds set below.
  auto showLimit = [&settings, &showQuietly](int value) {
    const QSignalBlocker quiet(settings);
    showQuietly(static_cast<int>(SettingId::ChartWidthLimit), value);
  };
  const layout::Bounds first = layout::initialWidthBounds(width);
  bound(first.lower, first.upper);
  showLimit(scale.upper());
  if (store.hasFile()) {
    if (auto v = store.readBool(SettingId::RememberChartWidth))
      showQuietly(static_cast<int>(SettingId::RememberChartWidth), *v ? 1 : 0);
    if (settings.flag(SettingId::RememberChartWidth))
      if (auto v = store.readInt(SettingId::FrameWindowWidth)) width = *v;
    app::SettingContext ctx;
    ctx.widthBarUpper = scale.upper();
    if (auto v = store.readInt(SettingId::ChartWidthLimit, ctx)) showLimit(*v);
    bound(layout::storedWidthLowerBound(width), settings.value(SettingId::ChartWidthLimit));
  }
  settings.set(SettingId::FrameWindowWidth, width, false);
  session.setFrameWindowWidth(width);
  // At start the bars stand at the width itself from their upper end.
  scale.setPosition(scale.upper() - width);
}

void FrameWindowBar::placeBounds() {
  const int limit = settings_.value(app::SettingId::ChartWidthLimit);
  const int upper = limit > 0 ? limit : kBuiltInUpper;
  const int lower = std::max(1, layout::storedWidthLowerBound(session_.frameWindowWidth()));
  WidthBarScale& scale = session_.widthBarScale();
  scale.setBounds(std::min(lower, upper), upper);
  scale.follow(session_.frameWindowWidth());
}

// A move of the user's: every bar stands where this one was put, and the session's
// window takes the width.
void FrameWindowBar::moved(int position) {
  WidthBarScale& scale = session_.widthBarScale();
  scale.setPosition(position);
  const int width = std::max(1, scale.width());
  // The width is in force either way; it is written only while the user asks to keep it.
  settings_.set(app::SettingId::FrameWindowWidth, width, settings_.flag(app::SettingId::RememberChartWidth));
  const layout::FrameWindow w = layout::frameWindowAround(session_.currentFrame(), width);
  session_.setFrameWindow(w.start, width);
}

}  // namespace korvanta::ui
