#include "ui/charts/frame_window_bar.h"

#include <algorithm>

#include "core/app/layout.h"
#include "ui/session/log_session.h"
#include "ui/settings/settings_binding.h"

namespace korvanta::ui {

namespace {
constexpr int kBuiltInUpper = 600;
}

FrameWindowBar::FrameWindowBar(const QString& name, LogSession& session, SettingsBinding& settings, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), session_(session), settings_(settings) {
  setObjectName(name);
  placeBounds();
  follow(session_.frameWindowWidth());
  connect(this, &QSlider::valueChanged, this, &FrameWindowBar::moved);
  connect(&session_, &LogSession::frameWindowChanged, this, [this](int, int width) { follow(width); });
  connect(&settings_, &SettingsBinding::changed, this, [this](app::SettingId id) {
    if (id == app::SettingId::ChartWidthLimit) {
      placeBounds();
      follow(session_.frameWindowWidth());
    }
  });
}

void FrameWindowBar::placeBounds() {
  const int limit = settings_.value(app::SettingId::ChartWidthLimit);
  const int upper = limit > 0 ? limit : kBuiltInUpper;
  const int lower = std::max(1, layout::storedWidthLowerBound(session_.frameWindowWidth()));
  following_ = true;
  setRange(std::min(lower, upper), upper);
  following_ = false;
}

void FrameWindowBar::follow(int width) {
  following_ = true;
  setValue(maximum() - width);
  following_ = false;
}

void FrameWindowBar::moved(int position) {
  if (following_) return;
  const int width = std::max(1, layout::frameWindowWidth(minimum(), maximum(), position));
  if (settings_.flag(app::SettingId::RememberChartWidth)) settings_.set(app::SettingId::FrameWindowWidth, width);
  const layout::FrameWindow w = layout::frameWindowAround(session_.currentFrame(), width);
  session_.setFrameWindow(w.start, width);
}

}  // namespace korvanta::ui
