#include "ui/charts/painted_text.h"

#include <QEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

namespace korvanta::ui {

PaintedText::PaintedText(QWidget* parent, const QString& name) : QWidget(parent) {
  setObjectName(name);
  setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void PaintedText::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  setAccessibleName(text);
  if (autoWidth_) fitWidth();
  update();
}

void PaintedText::setBackColour(const QColor& c) {
  if (c == back_) return;
  back_ = c;
  update();
}

void PaintedText::setTextColour(const QColor& c) {
  if (c == fore_) return;
  fore_ = c;
  update();
}

void PaintedText::setOutlineColour(const QColor& c) {
  if (c == outline_) return;
  outline_ = c;
  update();
}

void PaintedText::setTransparent(bool on) {
  if (on == transparent_) return;
  transparent_ = on;
  setAttribute(Qt::WA_OpaquePaintEvent, !on);
  setAttribute(Qt::WA_TranslucentBackground, on);
  update();
}

void PaintedText::setAlignment(Qt::Alignment a) {
  align_ = a;
  update();
}

void PaintedText::setSunken(bool on) {
  sunken_ = on;
  update();
}

void PaintedText::setAutoWidth(bool on) {
  autoWidth_ = on;
  if (on) fitWidth();
}

void PaintedText::setElided(bool on) {
  elide_ = on;
  update();
}

void PaintedText::fitWidth() { resize(sizeHint()); }

QSize PaintedText::sizeHint() const {
  const QFontMetrics fm(font());
  return {fm.horizontalAdvance(text_) + (sunken_ ? 8 : 4), fm.height() + 2};
}

// A left click (press and release on the strip) and a left double click; a strip that
// nobody listens to lets the mouse pass to what holds it.
void PaintedText::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) &&
      isSignalConnected(QMetaMethod::fromSignal(&PaintedText::clicked))) {
    emit clicked();
    e->accept();
    return;
  }
  QWidget::mouseReleaseEvent(e);
}

void PaintedText::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton &&
      isSignalConnected(QMetaMethod::fromSignal(&PaintedText::doubleClicked))) {
    emit doubleClicked();
    e->accept();
    return;
  }
  QWidget::mouseDoubleClickEvent(e);
}

void PaintedText::changeEvent(QEvent* e) {
  if (e->type() == QEvent::FontChange && autoWidth_) fitWidth();
  QWidget::changeEvent(e);
}

void PaintedText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!transparent_) p.fillRect(rect(), back_);
  QRect r = rect();
  if (sunken_) {
    p.setPen(QColor(128, 128, 128));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(Qt::white);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    r.adjust(3, 1, -3, -1);
  } else {
    r.adjust(2, 0, -2, 0);
  }
  p.setFont(font());
  const QString shown = elide_ ? QFontMetrics(font()).elidedText(text_, Qt::ElideRight, r.width()) : text_;
  const int flags = int(align_) | Qt::TextSingleLine;
  if (outline_.isValid()) {
    p.setPen(outline_);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (dx != 0 || dy != 0) p.drawText(r.translated(dx, dy), flags, shown);
  }
  p.setPen(fore_);
  p.drawText(r, flags, shown);
}

}  // namespace korvanta::ui
