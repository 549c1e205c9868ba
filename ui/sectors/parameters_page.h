#pragma once
// TabPar1 ("Параметры"): the six panel sectors in three columns, the upper sector
// of each column over the lower one (sectors 1..3 above, 4..6 below).
#include <QWidget>

#include <array>

namespace korvanta::ui {

class LogSession;
class SectorView;
class SettingsBinding;

class ParametersPage : public QWidget {
  Q_OBJECT
 public:
  ParametersPage(LogSession& session, SettingsBinding& settings, QWidget* parent = nullptr);

  // Sector s, 1..6.
  SectorView& sector(int s) const { return *sectors_.at(s - 1); }

  // The window's rule: the side columns' width and the upper sectors' height.
  void fitToWindow(int sideColumnWidth, int upperSectorHeight);
  // Every sector's panels placed again and its box fitted to them.
  void fitSectors();
  void applyHints();

 private:
  std::array<QWidget*, 3> columns_{};  // P1_L, P1_C, P1_R
  std::array<SectorView*, 6> sectors_{};
};

}  // namespace korvanta::ui
