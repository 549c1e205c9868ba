#pragma once
// The picture of the six panel-and-chart sectors: two rows of three cells, the
// lit ones filled. With no cell lit it is the empty picture (the multi-chart and
// the tables, which are no cell of the rows).
#include <QWidget>

#include <array>

namespace korvanta::ui {

class SectorPicture : public QWidget {
  Q_OBJECT
 public:
  explicit SectorPicture(QWidget* parent = nullptr);

  // Lights sector s (1..6) alone; 7..10 give the empty picture; other values change nothing.
  void showSector(int sector);
  void setLit(const std::array<bool, 6>& lit);
  const std::array<bool, 6>& lit() const { return lit_; }

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  std::array<bool, 6> lit_{};
};

}  // namespace korvanta::ui
