#pragma once
// The picture of the six panel-and-chart sectors: two rows of three cells, the lit
// ones drawn teal. The selection window lights the sector it fills, the sector
// chooser every sector that shows parameters, a chart tab the columns of its row in
// use. The cells scale with the widget. A press reports the cell under the pointer
// (cellClicked); a left release reports a click on the picture as a whole (clicked).
#include <QString>
#include <QWidget>

#include <array>

namespace korvanta::ui {

class SectorPicture : public QWidget {
  Q_OBJECT
 public:
  explicit SectorPicture(QWidget* parent = nullptr);
  SectorPicture(const QString& name, QWidget* parent);

  // Lights sector s (1..6) alone; 7..10 give the empty picture; other values change nothing.
  void showSector(int sector);
  void setLit(const std::array<bool, 6>& lit);
  const std::array<bool, 6>& lit() const { return lit_; }

  // Lights the cells of row `row` (0 upper, 1 lower) whose character of `code` is
  // '1' ("101": the left and right columns); the other row stays dark.
  void show(int row, const QString& code);
  int pictureRow() const { return row_; }
  QString code() const { return code_; }

  // The cell under a point of the picture: row 0 or 1, column 1..3.
  int cellRowAt(int y) const;
  int cellColumnAt(int x) const;

 signals:
  void clicked();
  void cellClicked(int row, int column, const QPoint& globalPos);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  std::array<bool, 6> lit_{};
  int row_ = 0;
  QString code_;
};

}  // namespace korvanta::ui
