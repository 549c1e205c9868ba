#pragma once
// Frame navigation: the track bar chooses the session's current frame, and the
// frame row follows the session: the labels beside the bar show the frame and
// its time, the raw answer line shows the frame's answer in hex or as characters.
// Track bar moves are throttled by the configured interval on a monotonic clock;
// a move that falls inside the interval is passed on by one trailing step once
// the interval has passed, so the views never stay on an older frame than the bar.
// Only the bar's moves are throttled: a sector being rebuilt draws the current frame
// itself, at once, when the sector assignment reports it changed. A raw line wider
// than its field ends on a whole byte or value and " ...", cut again when the field's
// width changes.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>

#include "core/tables/frame_view.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;

namespace korvanta::ui {

class LogSession;
class SettingsBinding;

struct FrameRowWidgets {
  QSlider* track = nullptr;         // Track
  QLabel* frameLabel = nullptr;     // LKadrTrack
  QLabel* timeLabel = nullptr;      // LTimTrack
  QLineEdit* rawLine = nullptr;     // EStrLog
  QRadioButton* rawHex = nullptr;   // RStrLogHex
  QRadioButton* rawChar = nullptr;  // RStrLogChar
};

class FrameNavigation : public QObject {
  Q_OBJECT
 public:
  // `settings` may be null: the interval then stays at its built-in value.
  FrameNavigation(LogSession& session, const FrameRowWidgets& widgets, SettingsBinding* settings = nullptr,
                  QObject* parent = nullptr);

  void setRedrawIntervalUnits(int units) { throttle_.setIntervalUnits(units); }
  void setFrameViewActive(bool on) { frameViewActive_ = on; }
  bool frameViewActive() const { return frameViewActive_; }

  // The track bar moved (also called directly): shows its frame, throttled.
  void trackChange();
  // Shows the track bar's frame at once, bypassing the throttle.
  void redrawNow();

  int currentFrame() const;
  // How many times the frame row was drawn.
  int redrawCount() const { return redraws_; }
  const FrameRowWidgets& widgets() const { return w_; }

  bool eventFilter(QObject* watched, QEvent* e) override;

  // Measures the raw line's characters in its font now (the window does it as it starts),
  // so that the first frame a load shows does not wait for it.
  void measureRawLineCharacters() {
    if (w_.rawLine) characterAdvances();
  }

 private:
  void draw(int frame);
  // The frame's raw line, cut to the field's width on a whole byte or value.
  void showRawLine(int frame);
  const std::array<qreal, 256>& characterAdvances();
  void clearRow();
  void openLoadedFrames();
  bool hasRows() const;

  LogSession& session_;
  FrameRowWidgets w_;
  bool frameViewActive_ = false;
  int redraws_ = 0;
  tables::RedrawThrottle throttle_;
  QElapsedTimer clock_;
  QTimer trailing_;
  QString advancesFont_;
  std::array<qreal, 256> advances_{};
};

}  // namespace korvanta::ui
