#pragma once
// Sector assignment: which selection each of the ten display sectors shows and
// which panels are highlighted. The selection window's OK hands a tab's ticks
// and order here; every panel, chart, multi-chart and table view of a sector
// subscribes to sectorChanged() and reads sector(s). After a load with an
// unchanged profile the previous selections are applied again.
#include <QObject>

#include <array>
#include <vector>

#include "core/selection/sector_selection.h"

namespace korvanta::ui {

class LogSession;

class SectorAssignment : public QObject {
  Q_OBJECT
 public:
  explicit SectorAssignment(LogSession& session, QObject* parent = nullptr);

  // Sector s = 1..10.
  const selection::SectorSelection& sector(int s) const;

  // Lays the ticked items of `tab` into sector s in the given order (at most
  // twelve are shown); `set` is the tab's pressed set button (0: none).
  void apply(int s, int tab, int set, const std::vector<bool>& ticks, const std::vector<int>& order);
  // Empties sector s.
  void clear(int s);

  // Highlight of slot `slot` (0..11) of a panel sector.
  bool highlighted(int s, int slot) const;
  void toggleHighlight(int s, int slot);

 signals:
  void sectorChanged(int s);
  void highlightChanged(int s, int slot);

 private:
  LogSession& session_;
  std::array<selection::SectorSelection, selection::kSectorCount> sectors_;
  std::array<std::array<bool, selection::kSlotsPerSector>, selection::kPanelSectorCount> highlights_{};
};

}  // namespace korvanta::ui
