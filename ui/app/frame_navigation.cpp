#include "ui/app/frame_navigation.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include "core/intake/log_tables.h"
#include "core/text/cp1251.h"

namespace korvanta::ui {

namespace {
QString fromCp(std::string_view s) { return QString::fromStdString(text::cp1251ToUtf8(s)); }
}  // namespace

FrameNavigation::FrameNavigation(const FrameRowWidgets& widgets, QObject* parent)
    : QObject(parent), w_(widgets) {
  clock_.start();
  trailing_.setSingleShot(true);
  connect(&trailing_, &QTimer::timeout, this, [this] {
    if (throttle_.trailingDue()) trackChange();
  });
  if (w_.track) {
    w_.track->setPageStep(10);
    w_.track->setSingleStep(1);
    connect(w_.track, &QSlider::valueChanged, this, [this] { trackChange(); });
  }
  if (w_.rawHex) connect(w_.rawHex, &QRadioButton::toggled, this, [this] { rawModeChanged(); });
}

void FrameNavigation::trackChange() {
  if (!frameViewActive_ || !log_ || log_->rowCount() == 0) return;
  const double now = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
  if (gridSyncGuard_) {
    if (!throttle_.admit(now)) {
      if (!trailing_.isActive()) trailing_.start(throttle_.retryInMs(now));
      return;
    }
  } else {
    throttle_.recordDraw(now);
  }
  trailing_.stop();
  draw();
}

void FrameNavigation::redrawNow() {
  if (!frameViewActive_ || !log_ || log_->rowCount() == 0) return;
  throttle_.recordDraw(static_cast<double>(clock_.nsecsElapsed()) / 1e6);
  trailing_.stop();
  draw();
}

void FrameNavigation::draw() {
  const int p = std::clamp(w_.track ? w_.track->value() : currentFrame_, 0, log_->rowCount() - 1);
  ++redraws_;
  if (w_.frameLabel) w_.frameLabel->setText(fromCp(tables::FrameLabelText(p, log_->LastFrameText)));
  if (w_.timeLabel) w_.timeLabel->setText(fromCp(tables::TimeLabelText(*log_, p, sep_)));
  if (w_.rawLine) {
    const bool hex = !w_.rawHex || w_.rawHex->isChecked();
    w_.rawLine->setText(fromCp(tables::RawLineText(text::trim1251(log_->FrameValueTable[0].cell(p, 0)), hex)));
    w_.rawLine->setCursorPosition(0);
  }
  currentFrame_ = p;
  for (auto& view : views_) view(p);
  emit frameShown(p);
}

void FrameNavigation::rawModeChanged() {
  if (frameViewActive_ && log_ && log_->rowCount() > 0) redrawNow();
}

void FrameNavigation::resetForLoad() {
  frameViewActive_ = false;
  trailing_.stop();
  throttle_.clearTrailing();
  if (w_.rawLine) w_.rawLine->clear();
  if (w_.frameLabel) w_.frameLabel->clear();
  if (w_.timeLabel) w_.timeLabel->clear();
}

void FrameNavigation::openLoadedFrames() {
  frameViewActive_ = false;
  const int rows = log_ ? log_->rowCount() : 0;
  if (w_.track) {
    w_.track->setValue(0);
    if (rows - 1 >= w_.track->minimum()) w_.track->setMaximum(rows - 1);
  }
  currentFrame_ = 0;
  if (rows > 0) {
    if (w_.track) w_.track->setEnabled(true);
    frameViewActive_ = true;
    redrawNow();
  }
}

}  // namespace korvanta::ui
