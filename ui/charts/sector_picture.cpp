/*
 * Paints a fixed 60×32 picture of two rows of three cells and reports a press as a cell position.
 * show stores the row and code, sets the accessible description and schedules a repaint;
 * paintEvent reads only those two values.
 */
#include "ui/charts/sector_picture.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/charts/chart_look.h"

namespace korvanta::ui {

SectorPicture::SectorPicture(const QString& name, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  setFixedSize(60, 32);
  setCursor(Qt::PointingHandCursor);
  setToolTip(QString::fromUtf8("Выбор одного из шести секторов для отображения параметров"));
}

void SectorPicture::show(int row, const QString& code) {
  row_ = row;
  code_ = code;
  setAccessibleDescription(QString("%1:%2").arg(row).arg(code));
  update();
}

void SectorPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.setPen(chart_colours::gray);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      // Only the described row is coloured. A code shorter than three letters leaves the missing
      // cells silver: row 1 with "10" colours only cell (1,0).
      const bool used = r == row_ && c < code_.size() && code_[c] == '1';
      const QRect cell(2 + c * 19, 2 + r * 14, 17, 12);
      p.fillRect(cell, used ? chart_colours::teal : chart_colours::silver);
    }
}

void SectorPicture::mousePressEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  // Rows come out 0-based and columns 1-based: a press at (25, 20) reports row 1, column 2.
  emit cellClicked(cellRow(pos.y()), cellColumn(pos.x()), e->globalPosition().toPoint());
}

}  // namespace korvanta::ui
