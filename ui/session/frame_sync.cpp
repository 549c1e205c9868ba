#include "ui/session/frame_sync.h"

#include <QAbstractButton>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPointF>
#include <QSocketNotifier>
#include <QtDebug>

#include <unistd.h>

#include "core/app/frame_sync_channel.h"
#include "core/app/frame_sync_message.h"
#include "core/app/sync_folder.h"
#include "ui/common/judged_paths.h"
#include "ui/common/shown_path.h"

namespace korvanta::ui {

namespace {

// Two arrows pointing apart: the frame goes out to the other copies.
QPixmap syncGlyph(const QColor& color) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawRect(QRectF(4, 7, 8, 2));
  const QPointF left[] = {{0.5, 8}, {5, 3.5}, {5, 12.5}};
  const QPointF right[] = {{15.5, 8}, {11, 3.5}, {11, 12.5}};
  p.drawPolygon(left, 3);
  p.drawPolygon(right, 3);
  return pm;
}

QIcon syncIcon() {
  QIcon icon;
  icon.addPixmap(syncGlyph(QColor(255, 0, 0)), QIcon::Normal, QIcon::On);
  icon.addPixmap(syncGlyph(QColor(128, 128, 128)), QIcon::Normal, QIcon::Off);
  return icon;
}

}  // namespace

FrameSync::FrameSync(LogSession& session, QObject* parent)
    : FrameSync(session, app::chooseSyncFolder().path, parent) {}

FrameSync::FrameSync(LogSession& session, const std::filesystem::path& folder, QObject* parent)
    : QObject(parent), session_(session) {
  open(folder);
  retry_.setSingleShot(true);
  retry_.setInterval(kRetryMs);
  connect(&retry_, &QTimer::timeout, this, &FrameSync::retrySend);
  watch_.setInterval(kWatchMs);
  connect(&watch_, &QTimer::timeout, this, &FrameSync::keepInPlace);
  connect(&session_, &LogSession::frameChanged, this, &FrameSync::sendFrame);
  // Every load starts with the sync off, in this copy only.
  connect(&session_, &LogSession::cleared, this, [this] { setOn(false); });
  connect(&session_, &LogSession::loaded, this, [this] { setOn(false); });
  connect(&session_, &LogSession::frameSyncReleased, this, [this] { setOn(false); });
}

FrameSync::~FrameSync() = default;

void FrameSync::open(const std::filesystem::path& folder) {
  folder_ = folder;
  const app::SyncFolder f = app::openSyncFolder(folder, ::getuid());
  std::string error = f.error;
  if (f.usable()) channel_ = app::FrameSyncChannel::open(f.path, &error);
  if (!channel_) {
    reason_ = QString::fromStdString(error);
    qWarning().noquote() << "Frame sync with other running copies is off:" << reason_;
    return;
  }
  notifier_ = new QSocketNotifier(channel_->receiveFd(), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &FrameSync::readMessages);
}

std::filesystem::path FrameSync::socketPath() const {
  return channel_ ? channel_->socketPath() : std::filesystem::path();
}

void FrameSync::attachButton(QAbstractButton* button) {
  if (button_) disconnect(button_, nullptr, this, nullptr);
  button_ = button;
  if (!button_) return;
  button_->setCheckable(true);
  button_->setIcon(syncIcon());
  button_->setChecked(on_);
  button_->setEnabled(isAvailable());
  connect(button_, &QAbstractButton::toggled, this, &FrameSync::buttonToggled);
  connect(button_, &QObject::destroyed, this, [this] { button_ = nullptr; });
}

void FrameSync::setOn(bool on) {
  if (button_) button_->setChecked(on);  // toggled() brings the state over
  buttonToggled(on);
}

void FrameSync::buttonToggled(bool checked) {
  if (checked == on_) return;
  on_ = checked;
  if (on_) {
    watch_.start();
  } else {
    watch_.stop();
  }
  emit onChanged(on_);
  if (on_) keepInPlace();
}

bool FrameSync::keepInPlace() {
  if (!channel_) return false;
  if (channel_->stillInPlace()) return true;
  // The folder (or this copy's socket in it) is gone: made again and bound anew.
  delete notifier_;
  notifier_ = nullptr;
  channel_.reset();
  open(folder_);
  if (channel_) return true;
  setOn(false);
  if (button_) button_->setEnabled(false);
  // The word names the folder as its judged parent shows it: where that folder is judged
  // beside the window, once it is.
  const QString folder = pathLetters(folder_.native());
  whenJudged(this, {folder}, [this, folder](const HeldJudgements& judged) {
    const QString why =
        QStringLiteral(
            "Синхронизация кадров с другими запущенными копиями программы выключена: папка "
            "синхронизации %1 удалена, и создать её снова как личную папку пользователя не удалось.")
            .arg(judged.shown(folder));
    if (button_) button_->setToolTip(why);
    emit stopped(why);
  });
  return false;
}

void FrameSync::sendFrame(int frame, FrameOrigin origin) {
  // A frame that came from another copy already reached every copy.
  if (origin == FrameOrigin::Peer || !on_ || !channel_ || !session_.hasFrames()) return;
  if (!keepInPlace()) return;
  app::FrameSyncSendReport r = channel_->sendToPeers(app::formatFrameMessage(frame));
  retryFrame_ = frame;
  retryPeers_ = std::move(r.droppedPeers);
  retriesLeft_ = kRetryCount;
  if (retryPeers_.empty())
    retry_.stop();
  else if (!retry_.isActive())
    retry_.start();
}

void FrameSync::retrySend() {
  // Only the frame this copy still shows is worth sending; a frame that came
  // from another copy since has reached the others from there.
  if (!on_ || !channel_ || retryPeers_.empty() || session_.currentFrame() != retryFrame_) return;
  app::FrameSyncSendReport r = channel_->sendToPeers(app::formatFrameMessage(retryFrame_), retryPeers_);
  retryPeers_ = std::move(r.droppedPeers);
  if (!retryPeers_.empty() && --retriesLeft_ > 0) retry_.start();
}

void FrameSync::readMessages() {
  // Always drain, also while the sync is off, so old frames never pile up and
  // jump the view when the button goes down. Of a batch only the last frame
  // matters: the ones before it would be overwritten at once.
  const app::FrameSyncReceipt r = channel_->receive(kReadBatch);
  if (!r.lastMessage) return;
  if (const auto frame = app::receivedFrameToShow(*r.lastMessage, on_, session_.frameCount()))
    session_.setCurrentFrame(*frame, FrameOrigin::Peer);
}

}  // namespace korvanta::ui
