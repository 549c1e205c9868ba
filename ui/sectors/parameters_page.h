#pragma once
// The "Параметры" page: the six panel sectors in three columns (P1_L, P1_C, P1_R:
// sectors 1, 2, 3 above, 4, 5, 6 below), each in a scroll box of its own, and the
// full-name read-out. A click on a panel fills the read-out; a sector's choose
// action asks the sector assignment for the choice itself.
//
// The page lays itself out: the side columns take the width and the upper sectors
// the height that the window's rule gives (fitToWindow); the centre column takes
// the rest. The read-out stands under the sectors until the window moves it into
// its frame row. Shown, the page gives the frame track bar the keyboard focus (when it
// is enabled), so the arrow keys step the frames.
#include <QWidget>

#include <array>

class QLabel;
class QScrollArea;

namespace korvanta::ui {

class LogSession;
class SectorPanelsView;
class FullNameReadout;
struct ViewServices;

class ParametersPage : public QWidget {
  Q_OBJECT
 public:
  explicit ParametersPage(const ViewServices& services, QWidget* parent = nullptr);

  // Sector s = 1..6.
  SectorPanelsView* sectorView(int s) const;
  FullNameReadout* readout() const { return readout_; }

  // The full-name read-out as the window places it in its frame row; the page goes on
  // filling it there.
  QLabel* fullNameLine() const;
  // The read-out shows panel `slot` of panel sector s (clicked on a chart) or item
  // `listIndex` of the multi-chart's tab (clicked on the multi-chart).
  void showPanelFullName(int s, int slot);
  void showMultiChartFullName(int listIndex);
  // The read-out emptied: the selection window has closed.
  void clearFullName();

  // The side columns' width and the upper sectors' height.
  void fitToWindow(int sideColumnWidth, int upperSectorHeight);
  void applyHints();

 protected:
  void showEvent(QShowEvent* e) override;

 signals:
  // A panel's full name was shown (by a click on the panel or on its chart): the chart
  // tabs select the parameter in their order trees.
  void panelFullNameShown(int s, int slot);

 private:
  std::array<QWidget*, 3> columns_{};
  std::array<QScrollArea*, 6> boxes_{};
  std::array<SectorPanelsView*, 6> views_{};
  LogSession& session_;
  FullNameReadout* readout_;
};

}  // namespace korvanta::ui
