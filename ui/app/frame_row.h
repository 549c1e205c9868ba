#pragma once
// PTrack: the row under the pages — the instance-sync button, the parameter's full
// name, the raw-line format choice, the frame track bar with its frame and time
// labels, and the raw answer line. The row places its controls itself on every
// width change. The full-name read-out is the parameters page's; the window hands
// it over, since the read-out serves the chart pages as well.
//
// A frame step repaints only what it changes: the two labels fill their own
// background, the track bar repaints only when its handle moves by a pixel, and the
// raw line is a frameless read-only field whose plain frame the row draws around it,
// so a new text repaints the text area alone.
#include <QWidget>

#include "ui/app/frame_navigation.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QToolButton;

namespace korvanta::ui {

class FocusWheel;

class FrameRow : public QWidget {
  Q_OBJECT
 public:
  explicit FrameRow(QWidget* parent = nullptr);

  FrameRowWidgets widgets() const { return {track_, frameLabel_, timeLabel_, rawLine_, rawHex_, rawChar_}; }
  QSlider* track() const { return track_; }
  QLabel* frameLabel() const { return frameLabel_; }
  QLabel* timeLabel() const { return timeLabel_; }
  QLineEdit* rawLine() const { return rawLine_; }
  QLabel* fullName() const { return fullName_; }
  // Takes the full-name read-out (LFullNameParam) into the row.
  void setFullName(QLabel* readout);
  QToolButton* syncButton() const { return syncButton_; }

  // The start-up state: nothing shown, the bar disabled.
  void reset();
  void applyHints();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  FocusWheel* focus_ = nullptr;
  void place();
  // The raw line's frame, one pixel around the field.
  QRect rawFrameRect() const;

  QSlider* track_ = nullptr;           // Track
  QLabel* frameLabel_ = nullptr;       // LKadrTrack
  QLabel* timeLabel_ = nullptr;        // LTimTrack
  QLineEdit* rawLine_ = nullptr;       // EStrLog
  QLabel* fullName_ = nullptr;         // LFullNameParam
  QToolButton* syncButton_ = nullptr;  // ButExpImp
  QRadioButton* rawHex_ = nullptr;     // RStrLogHex
  QRadioButton* rawChar_ = nullptr;    // RStrLogChar
};

}  // namespace korvanta::ui
