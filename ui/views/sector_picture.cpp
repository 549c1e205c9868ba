/*
 * SectorPicture paints six cells in two rows of three, each lit or dark, and reports presses on
 * them. showSector and show build the six flags and pass them to setLit, which stores them, sets
 * the accessible description to six 0/1 characters and repaints. A press emits cellClicked with
 * row 0 or 1 and column 1 to 3; a left-button release emits clicked.
 */
#include "ui/views/sector_picture.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace korvanta::ui {

namespace {
const QColor kLit(0, 128, 128);
const QColor kDark(192, 192, 192);
const QColor kFrame(128, 128, 128);
constexpr int kGap = 2;
}  // namespace

SectorPicture::SectorPicture(QWidget* parent) : QWidget(parent) {}

SectorPicture::SectorPicture(const QString& name, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  setFixedSize(60, 32);
  setCursor(Qt::PointingHandCursor);
  setToolTip(QString::fromUtf8("Выбор одного из шести секторов для отображения параметров"));
}

void SectorPicture::showSector(int sector) {
  // Sectors 7 to 10 are accepted but light nothing; any other value outside 1..6 leaves the
  // picture unchanged.
  if (sector < 1 || sector > 10) return;
  std::array<bool, 6> lit{};
  if (sector <= 6) lit[sector - 1] = true;
  setLit(lit);
}

void SectorPicture::setLit(const std::array<bool, 6>& lit) {
  lit_ = lit;
  QString desc;
  for (bool b : lit_) desc += b ? '1' : '0';
  setAccessibleDescription(desc);
  update();
}

void SectorPicture::show(int row, const QString& code) {
  row_ = row;
  code_ = code;
  std::array<bool, 6> lit{};
  // Row 0 fills cells 0 to 2, other rows cells 3 to 5; the other row goes dark. Code "10" in row 1
  // lights cell 3 only.
  for (int c = 0; c < 3; ++c) lit[(row == 0 ? 0 : 3) + c] = c < code.size() && code[c] == '1';
  setLit(lit);
}

int SectorPicture::cellRowAt(int y) const { return y < height() / 2 ? 0 : 1; }

// Width 60, x 25: 75/60 = 1, plus 1 gives column 2.
int SectorPicture::cellColumnAt(int x) const { return std::clamp(x * 3 / std::max(1, width()) + 1, 1, 3); }

void SectorPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.setPen(kFrame);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const double cw = (width() - 4.0 * kGap) / 3.0;
  const double ch = (height() - 3.0 * kGap) / 2.0;
  for (int s = 0; s < 6; ++s) {
    const QRectF cell(kGap + (s % 3) * (cw + kGap), kGap + (s / 3) * (ch + kGap), cw, ch);
    p.fillRect(cell, lit_[s] ? kLit : kDark);
  }
}

void SectorPicture::mousePressEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  emit cellClicked(cellRowAt(pos.y()), cellColumnAt(pos.x()), e->globalPosition().toPoint());
  QWidget::mousePressEvent(e);
}

void SectorPicture::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) emit clicked();
  QWidget::mouseReleaseEvent(e);
}

}  // namespace korvanta::ui
