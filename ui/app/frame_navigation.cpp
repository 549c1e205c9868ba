#include "ui/app/frame_navigation.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

#include "core/intake/log_tables.h"
#include "core/text/cp1251.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/fitted_text.h"
#include "ui/common/text_room.h"
#include "ui/session/log_session.h"
#include "ui/session/settings_binding.h"

namespace korvanta::ui {

FrameNavigation::FrameNavigation(LogSession& session, const FrameRowWidgets& widgets,
                                 SettingsBinding* settings, QObject* parent)
    : QObject(parent), session_(session), w_(widgets) {
  clock_.start();
  trailing_.setSingleShot(true);
  connect(&trailing_, &QTimer::timeout, this, [this] {
    if (throttle_.trailingDue()) trackChange();
  });
  if (w_.track) {
    w_.track->setPageStep(10);
    w_.track->setSingleStep(1);
    w_.track->installEventFilter(this);
    connect(w_.track, &QSlider::valueChanged, this, [this] { trackChange(); });
  }
  if (w_.rawLine) w_.rawLine->installEventFilter(this);
  if (w_.rawHex)
    connect(w_.rawHex, &QRadioButton::toggled, this, [this] {
      if (frameViewActive_ && hasRows()) redrawNow();
    });
  connect(&session_, &LogSession::cleared, this, &FrameNavigation::clearRow);
  connect(&session_, &LogSession::loaded, this, &FrameNavigation::openLoadedFrames);
  connect(&session_, &LogSession::frameChanged, this, [this](int frame) {
    if (frameViewActive_ && hasRows()) draw(frame);
  });
  if (settings) {
    setRedrawIntervalUnits(settings->value(app::SettingId::RedrawInterval));
    settings->onChange(app::SettingId::RedrawInterval, this, [this](int v) { setRedrawIntervalUnits(v); });
  }
}

// The down keys go the way the frame numbers run: Page Down ten frames on and Down one
// on, Page Up and Up back (Left and Right follow the bar's direction as they are).
bool FrameNavigation::eventFilter(QObject* watched, QEvent* e) {
  if (watched == w_.rawLine &&
      (e->type() == QEvent::Resize || e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
    if (frameViewActive_ && hasRows()) showRawLine(session_.currentFrame());
    return false;
  }
  if (watched == w_.track && e->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(e);
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
      switch (key->key()) {
        case Qt::Key_PageDown:
          action = QAbstractSlider::SliderPageStepAdd;
          break;
        case Qt::Key_PageUp:
          action = QAbstractSlider::SliderPageStepSub;
          break;
        case Qt::Key_Down:
          action = QAbstractSlider::SliderSingleStepAdd;
          break;
        case Qt::Key_Up:
          action = QAbstractSlider::SliderSingleStepSub;
          break;
        default:
          break;
      }
    }
    if (action != QAbstractSlider::SliderNoAction) {
      w_.track->triggerAction(action);
      return true;
    }
  }
  return QObject::eventFilter(watched, e);
}

bool FrameNavigation::hasRows() const { return session_.log().rowCount() > 0; }

int FrameNavigation::currentFrame() const { return session_.currentFrame(); }

void FrameNavigation::trackChange() {
  if (!frameViewActive_ || !hasRows()) return;
  const double now = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
  if (!throttle_.admit(now)) {
    if (!trailing_.isActive()) trailing_.start(throttle_.retryInMs(now));
    return;
  }
  trailing_.stop();
  // The same frame again is drawn again: a move back and forth within the
  // interval must still end on what the bar shows.
  session_.setCurrentFrame(w_.track ? w_.track->value() : session_.currentFrame(), FrameOrigin::Local,
                           LogSession::Announce::Always);
}

void FrameNavigation::redrawNow() {
  if (!frameViewActive_ || !hasRows()) return;
  throttle_.recordDraw(static_cast<double>(clock_.nsecsElapsed()) / 1e6);
  trailing_.stop();
  session_.setCurrentFrame(w_.track ? w_.track->value() : session_.currentFrame(), FrameOrigin::Local,
                           LogSession::Announce::Always);
}

void FrameNavigation::draw(int frame) {
  const intake::LoadedLog& log = session_.log();
  const int p = std::clamp(frame, 0, log.rowCount() - 1);
  ++redraws_;
  // A frame chosen elsewhere (a table, another running copy) moves the bar too.
  if (w_.track && w_.track->value() != p) {
    const QSignalBlocker quiet(w_.track);
    w_.track->setValue(p);
  }
  const char sep = session_.decimalSeparator();
  if (w_.frameLabel) w_.frameLabel->setText(fromCp(tables::FrameLabelText(p, log.LastFrameText)));
  if (w_.timeLabel) w_.timeLabel->setText(fromCp(tables::TimeLabelText(log, p, sep)));
  showRawLine(p);
}

void FrameNavigation::showRawLine(int frame) {
  if (!w_.rawLine) return;
  const intake::LoadedLog& log = session_.log();
  const int p = std::clamp(frame, 0, log.rowCount() - 1);
  const bool hex = !w_.rawHex || w_.rawHex->isChecked();
  const std::string_view raw = text::trim1251(log.FrameValueTable[0].cell(p, 0));
  // A field the user went into holds the whole line, to be scrolled, selected and
  // copied; out of it, the line is cut on a whole value to fit.
  if (w_.rawLine->hasFocus()) {
    // As much of it as the field takes: a row of millions of letters is not laid out
    // whole, and a field cuts what is longer than it takes without a mark.
    const QString whole =
        fromCp(tables::RawLineTextUpTo(raw, hex, static_cast<std::size_t>(w_.rawLine->maxLength())));
    if (w_.rawLine->text() != whole) {
      w_.rawLine->setText(whole);
      w_.rawLine->setCursorPosition(0);
    }
    return;
  }
  // The room the field gives its text: inside its text margins and the edit's own
  // margin of two pixels a side, less the cursor's pixel.
  const QMargins m = w_.rawLine->textMargins();
  const int room = w_.rawLine->contentsRect().width() - m.left() - m.right() - 5;
  // A head fits by the width the field draws it at (its letters laid out together,
  // kerned). Measuring a CSV row of thousands of characters so at every step would
  // cost more than the step: the sum of the characters' advances, looked up, finds
  // about where the head ends, and only the heads there are measured.
  const std::array<qreal, 256>& advances = characterAdvances();
  const auto guess = [&advances, room](std::string_view t) {
    qreal width = 0;
    for (char c : t) {
      width += advances[static_cast<unsigned char>(c)];
      if (width > room) return false;
    }
    return true;
  };
  const QFont font = w_.rawLine->font();
  // A raw line is seldom drawn twice: its heads are measured as laid out (summed from
  // their letters where the font allows), not kept.
  const auto fits = [&font, room](std::string_view t) {
    return measureTextOnce(font, fromCp(t)).drawn <= room;
  };
  // The row's separator, decided at the load from the whole row: the field reads only
  // the beginning of it.
  const std::string shown =
      tables::FittedRawLineTextGuided(raw, hex, guess, fits, lettersARoomCanShow(font, std::max(room, 0)),
                                      log.FrameValueTable[0].rawSeparator(p));
  const QString text = fromCp(shown);
  if (w_.rawLine->text() == text) return;
  w_.rawLine->setText(text);
  w_.rawLine->setCursorPosition(0);
}

// The advance of every Windows-1251 character in the raw line's font, measured once per
// font.
const std::array<qreal, 256>& FrameNavigation::characterAdvances() {
  const QFont font = w_.rawLine->font();
  if (advancesFont_ != font.key()) {
    const QFontMetricsF metrics(font);
    for (int c = 0; c < 256; ++c)
      advances_[static_cast<std::size_t>(c)] =
          metrics.horizontalAdvance(fromCp(std::string(1, static_cast<char>(c))));
    advancesFont_ = font.key();
  }
  return advances_;
}

void FrameNavigation::clearRow() {
  frameViewActive_ = false;
  trailing_.stop();
  throttle_.clearTrailing();
  if (w_.rawLine) w_.rawLine->clear();
  if (w_.frameLabel) w_.frameLabel->clear();
  if (w_.timeLabel) w_.timeLabel->clear();
  if (w_.track) {
    const QSignalBlocker quiet(w_.track);
    w_.track->setValue(0);
    w_.track->setEnabled(false);
  }
}

// The track bar spans the loaded frames; with no rows it keeps its maximum and stays
// disabled. The session shows frame 0 right after.
void FrameNavigation::openLoadedFrames() {
  frameViewActive_ = false;
  const int rows = session_.log().rowCount();
  if (w_.track) {
    const QSignalBlocker quiet(w_.track);
    w_.track->setValue(0);
    if (rows - 1 >= w_.track->minimum()) w_.track->setMaximum(rows - 1);
  }
  if (rows > 0) {
    if (w_.track) w_.track->setEnabled(true);
    frameViewActive_ = true;
    throttle_.recordDraw(static_cast<double>(clock_.nsecsElapsed()) / 1e6);
  }
}

}  // namespace korvanta::ui
