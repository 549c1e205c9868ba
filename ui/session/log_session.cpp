/*
 * Keeps the loaded log, the current frame and the frame window shown around it, and tells views of
 * changes through signals. A load runs in order: beginLoad() emits cleared() and hands out the log
 * to fill, then finishLoad() stores the profile's tabs, captions and code, points numeric_ at the
 * filled log and emits loaded(). failLoad() ends a load by emptying the log first.
 * requireLoadedLog() guards actions that need a log.
 */
#include "ui/session/log_session.h"

#include <algorithm>

#include "core/app/layout.h"
#include "core/intake/log_tables.h"
#include "core/intake/out_of_memory.h"
#include "ui/common/dialogs.h"
#include "ui/common/widgets.h"

namespace korvanta::ui {

LogSession::LogSession(QObject* parent) : QObject(parent), log_(std::make_unique<intake::LoadedLog>()) {}

LogSession::~LogSession() = default;

int LogSession::frameCount() const { return log_->rowCount(); }

void LogSession::setCurrentFrame(int frame, FrameOrigin origin, Announce announce) {
  // With an empty log, last is 0, so any frame becomes 0; with 100 rows, 250 becomes 99.
  const int last = std::max(frameCount() - 1, 0);
  frame = std::clamp(frame, 0, last);
  // Announce::Always re-emits an unchanged frame; redrawFrame() relies on this.
  if (frame == currentFrame_ && announce == Announce::IfChanged) return;
  currentFrame_ = frame;
  // Moves windowFirst_ directly, without emitting frameWindowChanged().
  centreWindow();
  emit frameChanged(frame, origin);
}

void LogSession::redrawFrame() {
  if (hasFrames()) setCurrentFrame(currentFrame_, FrameOrigin::Local, LogSession::Announce::Always);
}

void LogSession::centreWindow() {
  windowFirst_ = layout::frameWindowAround(currentFrame_, windowWidth_).start;
}

void LogSession::setFrameWindowWidth(int width) {
  setFrameWindow(layout::frameWindowAround(currentFrame_, width).start, width);
}

void LogSession::setFrameWindow(int first, int width) {
  if (first == windowFirst_ && width == windowWidth_) return;
  windowFirst_ = first;
  windowWidth_ = width;
  // The width bars stand at the new width before any view hears of it.
  widthBars_.follow(width);
  emit frameWindowChanged(first, width);
}

intake::LoadedLog& LogSession::beginLoad(bool keepsProfile) {
  profileUnchanged_ = keepsProfile;
  currentFrame_ = 0;
  centreWindow();
  // The numeric view holds no log while the log is being filled; finishLoad() points it at the log
  // again.
  numeric_.reset(nullptr, decimalSeparator_);
  emit cleared();
  return *log_;
}

void LogSession::clearViews() {
  profileCode_.clear();
  profileUnchanged_ = false;
  currentFrame_ = 0;
  centreWindow();
  emit cleared();
}

void LogSession::finishLoad(const profiles::TabDescriptors& tabs,
                            const std::array<std::string, profiles::kTabCount>& captions,
                            const std::string& profileCode) {
  tabs_ = tabs;
  captions_ = captions;
  profileCode_ = profileCode;
  currentFrame_ = 0;
  centreWindow();
  numeric_.reset(log_.get(), decimalSeparator_);
  emit loaded();
  // Frame 0 is announced only when the log has rows.
  if (hasFrames()) emit frameChanged(0, FrameOrigin::Local);
}

void LogSession::failLoad(const profiles::TabDescriptors& tabs,
                          const std::array<std::string, profiles::kTabCount>& captions,
                          const std::string& profileCode) {
  log_->clear();
  intake::giveBackSpareMemoryUnderCap();
  finishLoad(tabs, captions, profileCode);
}

bool requireLoadedLog(const LogSession& session, const Dialogs& dialogs, QWidget* parent) {
  if (session.logLoaded()) return true;
  // Either callback may be unset; it is then skipped, and the result is still false.
  if (dialogs.beep) dialogs.beep();
  if (dialogs.warn) dialogs.warn(parent, noLogMessage());
  return false;
}

}  // namespace korvanta::ui
