#pragma once
// The "Параметры" page: the six panel sectors in three columns (sectors 1, 2, 3
// above, 4, 5, 6 below), each in a scroll box of its own, and the full-name
// read-out under them. A click on a panel fills the read-out; a sector's choose
// action is passed on as chooseRequested(sector) for the selection window.
#include <QWidget>

#include <array>

namespace korvanta::ui {

class LogSession;
class SettingsBinding;
class SectorAssignment;
class SectorPanelsView;
class FullNameReadout;

class ParametersPage : public QWidget {
  Q_OBJECT
 public:
  ParametersPage(LogSession& session, SettingsBinding& settings, SectorAssignment& assignment,
                 QWidget* parent = nullptr);

  // Sector s = 1..6.
  SectorPanelsView* sectorView(int s) const;
  FullNameReadout* readout() const { return readout_; }

 signals:
  void chooseRequested(int sector);

 private:
  std::array<SectorPanelsView*, 6> views_{};
  FullNameReadout* readout_;
};

}  // namespace korvanta::ui
