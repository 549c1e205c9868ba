#pragma once
// The small picture of the six chart columns: two rows of three cells, the cells of
// the columns in use drawn teal. A click reports the cell under the pointer.
#include <QString>
#include <QWidget>

namespace korvanta::ui {

class SectorPicture : public QWidget {
  Q_OBJECT
 public:
  SectorPicture(const QString& name, QWidget* parent = nullptr);

  // Which row it describes (0 upper, 1 lower) and the cells in use there ("101").
  void show(int row, const QString& code);
  int pictureRow() const { return row_; }
  QString code() const { return code_; }

  // Cell under a click: row 0 for y 0..15, else 1; column 1 up to x 19, 2 up to 39, else 3.
  static int cellRow(int y) { return y >= 0 && y <= 15 ? 0 : 1; }
  static int cellColumn(int x) { return x <= 19 ? 1 : x <= 39 ? 2 : 3; }

 signals:
  void cellClicked(int row, int column, const QPoint& globalPos);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  int row_ = 0;
  QString code_;
};

}  // namespace korvanta::ui
