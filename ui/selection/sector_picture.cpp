/*
 * Paints two rows of three cells on a dark ground, lit ones blue, and emits clicked on a
 * left-button release; setLit stores the flags and asks for a repaint.
 */
#include "ui/selection/sector_picture.h"

#include <QMouseEvent>
#include <QPainter>

namespace korvanta::ui {

SectorPicture::SectorPicture(QWidget* parent) : QWidget(parent) {}

void SectorPicture::showSector(int sector) {
  if (sector < 1 || sector > 10) return;
  std::array<bool, 6> lit{};
  if (sector <= 6) lit[sector - 1] = true;
  setLit(lit);
}

void SectorPicture::setLit(const std::array<bool, 6>& lit) {
  lit_ = lit;
  update();
}

void SectorPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x30, 0x30, 0x38));
  // For 480×240 this gives gap 15 and cells 140 wide by 97.5 high; for 60×32 the gap stays at 2.
  const int gap = std::max(2, height() / 16);
  const double cw = (width() - 4.0 * gap) / 3.0;
  const double ch = (height() - 3.0 * gap) / 2.0;
  for (int s = 0; s < 6; ++s) {
    const QRectF cell(gap + (s % 3) * (cw + gap), gap + (s / 3) * (ch + gap), cw, ch);
    p.fillRect(cell, lit_[s] ? QColor(0x2e, 0x8b, 0xe6) : QColor(0x58, 0x58, 0x62));
  }
}

void SectorPicture::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) emit clicked();
  QWidget::mouseReleaseEvent(e);
}

}  // namespace korvanta::ui
