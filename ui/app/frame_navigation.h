#pragma once
// Frame navigation: the track bar selects the current frame and every view follows.
// The labels beside it show the frame and its time, the raw answer line shows the
// frame's answer in hex or as characters. Redraws are throttled by the configured
// interval on a monotonic clock; a change that falls inside the interval is drawn by
// one trailing redraw once the interval has passed, so the views never stay on an
// older frame than the track bar.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

#include "core/tables/frame_view.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;

namespace korvanta::intake {
struct LoadedLog;
}

namespace korvanta::ui {

struct FrameRowWidgets {
  QSlider* track = nullptr;        // Track
  QLabel* frameLabel = nullptr;    // LKadrTrack
  QLabel* timeLabel = nullptr;     // LTimTrack
  QLineEdit* rawLine = nullptr;    // EStrLog
  QRadioButton* rawHex = nullptr;  // RStrLogHex
  QRadioButton* rawChar = nullptr; // RStrLogChar
};

class FrameNavigation : public QObject {
  Q_OBJECT
 public:
  explicit FrameNavigation(const FrameRowWidgets& widgets, QObject* parent = nullptr);

  void setLog(const intake::LoadedLog* log) { log_ = log; }
  void setDecimalSeparator(char sep) { sep_ = sep; }
  void setRedrawIntervalUnits(int units) { throttle_.setIntervalUnits(units); }
  // Cleared while a sector is rebuilt: then every change redraws.
  void setGridSyncGuard(bool on) { gridSyncGuard_ = on; }
  void setFrameViewActive(bool on) { frameViewActive_ = on; }
  bool frameViewActive() const { return frameViewActive_; }

  // A view that follows the current frame (panels, charts, tables).
  void addView(std::function<void(int)> view) { views_.push_back(std::move(view)); }

  // The finishing step of a load: the track bar to the loaded frames, frame 0 shown.
  // With no rows the track bar keeps its maximum, stays disabled and nothing is shown.
  void openLoadedFrames();
  // Before a load: navigation off, labels and raw line empty.
  void resetForLoad();

  // TrackChange: the track bar moved (also called directly).
  void trackChange();
  // Shows the track bar's frame at once, bypassing the throttle.
  void redrawNow();

  int currentFrame() const { return currentFrame_; }
  int redrawCount() const { return redraws_; }
  const FrameRowWidgets& widgets() const { return w_; }

 signals:
  void frameShown(int frame);

 private:
  void draw();
  void rawModeChanged();

  FrameRowWidgets w_;
  const intake::LoadedLog* log_ = nullptr;
  char sep_ = ',';
  bool gridSyncGuard_ = true;
  bool frameViewActive_ = false;
  int currentFrame_ = 0;
  int redraws_ = 0;
  tables::RedrawThrottle throttle_;
  QElapsedTimer clock_;
  QTimer trailing_;
  std::vector<std::function<void(int)>> views_;
};

}  // namespace korvanta::ui
