#pragma once
// Frame synchronisation between running copies of the program.
//
// While the sync button is down, every frame the user moves to in this copy is
// sent to the other copies of the same user; a frame another copy sends is
// shown here, cut to the last loaded frame, only while this copy's button is
// down and a log is loaded. A frame shown that way is not sent on again, so a
// dragging sender never gets old frames echoed back. Every load releases the
// button. The button is red while down and grey while up.
//
// Sending never waits: a copy whose queue is full loses the frame. So that a
// copy that was busy still ends on the frame where the user stopped, the
// latest frame is offered again to just the copies that lost it, every
// kRetryMs, for at most kRetryCount times or until this copy moves on.
//
// The copies meet in a private per-user folder (core/app/sync_folder.h) where
// each binds a datagram socket (core/app/frame_sync_channel.h). When the folder
// is refused or the socket cannot be bound, the reason is logged once, the
// button is disabled and the copy works alone. While the button is down the copy
// checks every kWatchMs (and before each send) that its folder and socket are
// still there: a folder removed meanwhile is made again (private, as at start)
// and the socket bound anew; when that fails the button is released and
// disabled, and stopped() says why.
#include <QObject>
#include <QString>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ui/session/log_session.h"

class QAbstractButton;
class QSocketNotifier;

namespace korvanta::app {
class FrameSyncChannel;
}

namespace korvanta::ui {

class FrameSync : public QObject {
  Q_OBJECT
 public:
  // Joins the copies in the folder chosen from the environment
  // ($XDG_RUNTIME_DIR/korvanta-sync, else a per-user folder under the
  // temporary folder).
  explicit FrameSync(LogSession& session, QObject* parent = nullptr);
  // Joins the copies in `folder`, created when missing; its parent must exist.
  FrameSync(LogSession& session, const std::filesystem::path& folder, QObject* parent = nullptr);
  ~FrameSync() override;

  // The toggle that switches the sync on (ButExpImp): made checkable, released,
  // given its red and grey glyph; from now on its state is the sync state.
  void attachButton(QAbstractButton* button);
  QAbstractButton* button() const { return button_; }

  bool isOn() const { return on_; }
  // Presses or releases the sync (and the attached button).
  void setOn(bool on);

  // False when the folder was refused or the socket could not be made;
  // unavailableReason() then says why.
  bool isAvailable() const { return channel_ != nullptr; }
  QString unavailableReason() const { return reason_; }
  // This copy's socket; empty when unavailable.
  std::filesystem::path socketPath() const;
  // A frame that another copy could not take is still to be offered to it again.
  bool retryPending() const { return retry_.isActive(); }

  // Messages taken from the socket per wake-up; the rest wait for the next.
  static constexpr int kReadBatch = 64;
  static constexpr int kRetryMs = 25;
  static constexpr int kRetryCount = 40;
  static constexpr int kWatchMs = 1000;
  // Whether the folder and this copy's socket are still in place; made again when not.
  // False when the sync had to stop.
  bool keepInPlace();

 signals:
  void onChanged(bool on);
  // The sync stopped for good in this run: the Russian text says why.
  void stopped(const QString& why);

 private:
  void open(const std::filesystem::path& folder);
  void sendFrame(int frame, FrameOrigin origin);
  void readMessages();
  void buttonToggled(bool checked);
  void retrySend();

  LogSession& session_;
  std::unique_ptr<app::FrameSyncChannel> channel_;
  QSocketNotifier* notifier_ = nullptr;
  QAbstractButton* button_ = nullptr;
  QString reason_;
  QTimer retry_;
  QTimer watch_;
  std::filesystem::path folder_;
  std::vector<std::string> retryPeers_;  // copies that lost retryFrame_
  int retryFrame_ = 0;
  int retriesLeft_ = 0;
  bool on_ = false;
};

}  // namespace korvanta::ui
