#include "ui/app/frame_row.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>

#include <algorithm>

#include "core/app/layout.h"
#include "ui/common/widgets.h"

namespace korvanta::ui {

namespace {
// The frame track bar over tens of thousands of frames: a step of one frame rarely moves
// its handle by a pixel, and then nothing of it is painted again.
class FrameTrackBar : public QSlider {
 public:
  explicit FrameTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

 protected:
  void sliderChange(SliderChange change) override {
    if (change == SliderValueChange) {
      const QRect handle = handleRect();
      if (handle == shownHandle_ && handle.isValid()) return;
      shownHandle_ = handle;
    }
    QSlider::sliderChange(change);
  }
  void paintEvent(QPaintEvent* e) override {
    shownHandle_ = handleRect();
    QSlider::paintEvent(e);
  }

 private:
  QRect handleRect() const {
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    return style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
  }
  QRect shownHandle_;
};
}  // namespace

FrameRow::FrameRow(QWidget* parent) : QWidget(parent) {
  setObjectName("PTrack");
  setFixedHeight(74);
  // The row paints its own background: the read-outs and the bar, painted again at every
  // frame, repaint the row alone and not the window behind it.
  setAutoFillBackground(true);
  syncButton_ = named(new QToolButton(this), "ButExpImp");
  syncButton_->setGeometry(4, 4, 30, 22);
  rawHex_ = named(new QRadioButton("hex", this), "RStrLogHex");
  rawChar_ = named(new QRadioButton("char", this), "RStrLogChar");
  rawHex_->setChecked(true);
  rawHex_->setGeometry(4, 28, 72, 20);
  rawChar_->setGeometry(4, 50, 72, 20);
  for (QRadioButton* r : {rawHex_, rawChar_}) r->setToolTip(utf8("Формат отображения строки из лога"));
  track_ = named(new FrameTrackBar(this), "Track");
  track_->setPageStep(10);
  track_->setRange(0, 0);
  track_->setEnabled(false);
  track_->setFocusPolicy(Qt::StrongFocus);
  frameLabel_ = label(this, "LKadrTrack");
  timeLabel_ = label(this, "LTimTrack");
  rawLine_ = named(new QLineEdit(this), "EStrLog");
  rawLine_->setReadOnly(true);
  paint(rawLine_, QColor(212, 212, 212), Qt::black);
  rawLine_->setToolTip(utf8("Строка из лога, соответствующая кадру"));
}

void FrameRow::setFullName(QLabel* readout) {
  fullName_ = readout;
  fullName_->setParent(this);
  fullName_->setMinimumHeight(0);
  fullName_->setMaximumHeight(QWIDGETSIZE_MAX);
  fullName_->show();
  place();
}

void FrameRow::reset() {
  rawLine_->clear();
  if (fullName_) fullName_->clear();
  frameLabel_->clear();
  timeLabel_->clear();
  track_->setEnabled(false);
}

void FrameRow::applyHints() {
  syncButton_->setToolTip(hintForDisplay(
      utf8("Автоматически синхронизировать номер выбранного кадра\r\nво всех запущенных экземплярах "
           "программы, где эта кнопка нажата.")));
  if (fullName_)
    fullName_->setToolTip(hintForDisplay(
        utf8("Полное наименование, клик на нужном\r\nпараметре или графике (не для таблиц).")));
}

void FrameRow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  place();
}

// The two labels stand one over the other beside the bar and end above the raw
// line, so neither is cut by it.
void FrameRow::place() {
  const int w = width();
  const layout::FrameRow fr = layout::frameRow(w, 80);
  track_->setGeometry(fr.trackLeft, 26, std::max(0, fr.trackWidth), 22);
  frameLabel_->setGeometry(fr.frameLabelLeft, 20, std::max(0, w - fr.frameLabelLeft - 2), 15);
  timeLabel_->setGeometry(fr.timeLabelLeft, 35, std::max(0, w - fr.timeLabelLeft - 2), 15);
  rawLine_->setGeometry(80, 51, std::max(0, fr.rawLineWidth), 21);
  // The full-name line ends before the frame label, which reaches up beside it.
  if (fullName_) fullName_->setGeometry(80, 2, std::max(0, fr.frameLabelLeft - 84), 18);
}

}  // namespace korvanta::ui
