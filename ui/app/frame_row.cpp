#include "ui/app/frame_row.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>

#include <algorithm>

#include "core/app/layout.h"
#include "ui/common/elided_controls.h"
#include "ui/common/focus_wheel.h"
#include "ui/common/handle_move_repaint.h"
#include "ui/common/widgets.h"

namespace korvanta::ui {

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
  track_ = named(new HandleMoveRepaint<QSlider>(Qt::Horizontal, this), "Track");
  // The labels and the bar fill their own background: a step repaints nothing behind them.
  track_->setAutoFillBackground(true);
  track_->setAccessibleName(utf8("Кадр"));
  track_->setPageStep(10);
  track_->setRange(0, 0);
  track_->setEnabled(false);
  track_->setFocusPolicy(Qt::StrongFocus);
  // A frame count or a duration longer than the labels' room shows its beginning and
  // "…"; the whole text stays the label's text and accessible name.
  frameLabel_ = named(new ElidedLabel(QString(), this), "LKadrTrack");
  timeLabel_ = named(new ElidedLabel(QString(), this), "LTimTrack");
  for (QLabel* l : {frameLabel_, timeLabel_}) l->setAutoFillBackground(true);
  rawLine_ = named(new QLineEdit(this), "EStrLog");
  rawLine_->setReadOnly(true);
  // Without the style's frame the field is its text area alone; the text keeps the
  // place it has inside a framed field.
  rawLine_->setFrame(false);
  rawLine_->setTextMargins(1, 1, 1, 1);
  rawLine_->installEventFilter(this);
  paint(rawLine_, QColor(212, 212, 212), Qt::black);
  rawLine_->setToolTip(utf8("Строка из лога, соответствующая кадру"));

  // Over the row and its labels the track bar takes the focus, once a log has enabled it.
  focus_ = new FocusWheel(this);
  FocusMember m;
  m.box = this;
  m.target = track_;
  m.skip = [this] { return !track_->isEnabled(); };
  focus_->add(std::move(m), {frameLabel_, timeLabel_});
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
  rawLine_->setGeometry(81, 52, std::max(0, fr.rawLineWidth - 2), 19);
  // The full-name line ends before the frame label, which reaches up beside it.
  if (fullName_) fullName_->setGeometry(80, 2, std::max(0, fr.frameLabelLeft - 84), 18);
}

QRect FrameRow::rawFrameRect() const { return rawLine_->geometry().adjusted(-1, -1, 1, 1); }

// The raw line's frame: the outline a framed field has, in the highlight's darker
// shade while the field holds the focus.
void FrameRow::paintEvent(QPaintEvent* e) {
  const QRect r = rawFrameRect();
  if (!e->region().intersects(r)) return;
  const QPalette& pal = rawLine_->palette();
  QColor line = pal.color(QPalette::Window).darker(140);
  if (rawLine_->hasFocus()) {
    line = pal.color(QPalette::Highlight).darker(125);
    if (line.value() > 160) line.setHsl(line.hslHue(), line.hslSaturation(), 160);
  }
  QPainter p(this);
  p.fillRect(r.x(), r.y(), r.width(), 1, line);
  p.fillRect(r.x(), r.bottom(), r.width(), 1, line);
  p.fillRect(r.x(), r.y(), 1, r.height(), line);
  p.fillRect(r.right(), r.y(), 1, r.height(), line);
}

bool FrameRow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == rawLine_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
    update(rawFrameRect());
  return QWidget::eventFilter(watched, e);
}

}  // namespace korvanta::ui
