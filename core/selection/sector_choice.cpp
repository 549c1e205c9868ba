/*
 * Tracks the one open sector choice and how it was opened. It decides which panel sector's
 * highlights are recorded before an apply or a row layout, and whether a pressed set button must
 * come up. An open sets the pending flag, which window-driven applies need before they record.
 */
#include "core/selection/sector_choice.h"

#include "core/selection/sector_selection.h"

namespace korvanta::selection {

bool SectorChoice::open(int sector, ChoiceOrigin origin) {
  // open_ is 0 while no choice is open, so a second open is refused until close runs.
  if (open_ != 0 || sector < 1 || sector > kSectorCount) return false;
  open_ = sector;
  origin_ = origin;
  // close leaves pending_ set, so only the first successful open switches recording on.
  pending_ = true;
  return true;
}

void SectorChoice::close() { open_ = 0; }

int SectorChoice::recordsBeforeApply(ChangeOrigin how, int target, int source) const {
  switch (how) {
    case ChangeOrigin::Window:
    case ChangeOrigin::ChartGroup:
    case ChangeOrigin::Load:
      return pending_ && isPanelSector(target) ? target : 0;
    case ChangeOrigin::SendToMulti:
      return isPanelSector(source) ? source : 0;
    default:
      return 0;
  }
}

int SectorChoice::recordsOnRowLayout(int boundSector, bool memoryEmpty) {
  return memoryEmpty && isPanelSector(boundSector) ? boundSector : 0;
}

bool pressedSetReleased(int pressedSet, int takenRevision, int currentRevision, int sector,
                        int changedBySector) {
  // Example for sector 2 with set 3 pressed and revision 5 taken, now 6: a change by sector 2
  // returns false and the button stays down; a change by sector 0 or 4 returns true.
  if (pressedSet == 0 || currentRevision == takenRevision) return false;
  return changedBySector == 0 || changedBySector != sector;
}

}  // namespace korvanta::selection
