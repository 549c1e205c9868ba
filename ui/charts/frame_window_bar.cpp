#include "ui/charts/frame_window_bar.h"

#include <algorithm>

#include "core/app/layout.h"
#include "core/app/settings.h"
#include "ui/session/log_session.h"
#include "ui/session/settings_binding.h"

namespace korvanta::ui {

namespace {
constexpr int kBuiltInUpper = 600;

// The width bars alive, so that a new width limit reaches the bars of one session
// together.
std::vector<FrameWindowBar*>& liveBars() {
  static std::vector<FrameWindowBar*> bars;
  return bars;
}

// Set while the start-up scales the bars: the limit it shows bounds nothing by itself.
bool scalingAtStart = false;
}  // namespace

FrameWindowBar::FrameWindowBar(const QString& name, LogSession& session, SettingsBinding& settings,
                               QWidget* parent)
    : QSlider(Qt::Horizontal, parent), session_(session), settings_(settings) {
  setObjectName(name);
  liveBars().push_back(this);
  placeBounds();
  follow(session_.frameWindowWidth());
  connect(this, &QSlider::valueChanged, this, &FrameWindowBar::moved);
  connect(&session_, &LogSession::frameWindowChanged, this, [this](int, int width) { follow(width); });
  connect(&settings_, &SettingsBinding::changed, this, [this](app::SettingId id) {
    if (id == app::SettingId::ChartWidthLimit) limitChanged(settings_.value(id));
  });
}

FrameWindowBar::~FrameWindowBar() { std::erase(liveBars(), this); }

// The first bar of the session to hear of the limit bounds them all: each takes the
// limit as its upper bound (a position beyond it comes down to it), then the width
// is read from this bar and stored while the user keeps it; the session's new window
// puts the others where this one stands. The others find their bound in place.
void FrameWindowBar::limitChanged(int limit) {
  const int upper = limit > 0 ? limit : kBuiltInUpper;
  if (scalingAtStart || maximum() == upper) return;
  for (FrameWindowBar* b : liveBars()) {
    if (&b->session_ != &session_) continue;
    b->following_ = true;
    b->setRange(std::min(b->minimum(), upper), upper);
    b->following_ = false;
  }
  const int width = std::max(1, layout::frameWindowWidth(minimum(), maximum(), value()));
  settings_.set(app::SettingId::FrameWindowWidth, width, settings_.flag(app::SettingId::RememberChartWidth));
  session_.setFrameWindow(layout::frameWindowAround(session_.currentFrame(), width).start, width);
  for (FrameWindowBar* b : liveBars())
    if (&b->session_ == &session_ && b != this) b->follow(width);
}

void FrameWindowBar::scaleAtStart(const std::vector<FrameWindowBar*>& bars, LogSession& session,
                                  SettingsBinding& settings, const app::SettingsStore& store,
                                  const std::function<void(int id, int value)>& showQuietly) {
  using app::SettingId;
  if (bars.empty()) return;
  struct Scaling {
    Scaling() { scalingAtStart = true; }
    ~Scaling() { scalingAtStart = false; }
  } scaling;
  int width = 200;
  auto bound = [&bars](int lower, int upper) {
    if (lower > upper) return;
    for (FrameWindowBar* b : bars) {
      b->following_ = true;
      b->setRange(lower, upper);
      b->following_ = false;
    }
  };
  const layout::Bounds first = layout::initialWidthBounds(width);
  bound(first.lower, first.upper);
  showQuietly(static_cast<int>(SettingId::ChartWidthLimit), bars[0]->maximum());
  if (store.hasFile()) {
    if (auto v = store.readBool(SettingId::RememberChartWidth))
      showQuietly(static_cast<int>(SettingId::RememberChartWidth), *v ? 1 : 0);
    if (settings.flag(SettingId::RememberChartWidth))
      if (auto v = store.readInt(SettingId::FrameWindowWidth)) width = *v;
    app::SettingContext ctx;
    ctx.widthBarUpper = bars[0]->maximum();
    if (auto v = store.readInt(SettingId::ChartWidthLimit, ctx))
      showQuietly(static_cast<int>(SettingId::ChartWidthLimit), *v);
    bound(layout::storedWidthLowerBound(width), settings.value(SettingId::ChartWidthLimit));
  } else {
    // The limit shown above re-bounded the bars: the built-in bounds stand.
    bound(first.lower, first.upper);
  }
  settings.set(SettingId::FrameWindowWidth, width, false);
  session.setFrameWindowWidth(width);
  // At start the bars stand at the width itself from their upper end.
  for (FrameWindowBar* b : bars) {
    b->following_ = true;
    b->setValue(b->maximum() - width);
    b->following_ = false;
  }
}

void FrameWindowBar::placeBounds() {
  const int limit = settings_.value(app::SettingId::ChartWidthLimit);
  const int upper = limit > 0 ? limit : kBuiltInUpper;
  const int lower = std::max(1, layout::storedWidthLowerBound(session_.frameWindowWidth()));
  following_ = true;
  setRange(std::min(lower, upper), upper);
  following_ = false;
}

// The position that gives `width` back (the bar's width adds 5 % of its range), so a
// bar that follows another stands where the other was put.
void FrameWindowBar::follow(int width) {
  following_ = true;
  const int offset = layout::frameWindowWidth(minimum(), maximum(), maximum());
  setValue(maximum() - width + offset);
  following_ = false;
}

void FrameWindowBar::moved(int position) {
  if (following_) return;
  const int width = std::max(1, layout::frameWindowWidth(minimum(), maximum(), position));
  // The width is in force either way; it is written only while the user asks to keep it.
  settings_.set(app::SettingId::FrameWindowWidth, width, settings_.flag(app::SettingId::RememberChartWidth));
  const layout::FrameWindow w = layout::frameWindowAround(session_.currentFrame(), width);
  session_.setFrameWindow(w.start, width);
}

}  // namespace korvanta::ui
