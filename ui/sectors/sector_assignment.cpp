#include "ui/sectors/sector_assignment.h"

#include "ui/session/log_session.h"

namespace korvanta::ui {

SectorAssignment::SectorAssignment(LogSession& session, QObject* parent)
    : QObject(parent), session_(session) {}

const selection::SectorSelection& SectorAssignment::sector(int s) const { return sectors_.at(s - 1); }

void SectorAssignment::apply(int s, int tab, int set, const std::vector<bool>& ticks,
                             const std::vector<int>& order) {
  if (s < 1 || s > selection::kSectorCount) return;
  auto& sel = sectors_[s - 1];
  sel = {};
  sel.tab = tab;
  sel.set = set;
  sel.ticks = ticks;
  sel.order = order;
  emit sectorChanged(s);
}

void SectorAssignment::clear(int s) {
  if (s < 1 || s > selection::kSectorCount) return;
  sectors_[s - 1] = {};
  emit sectorChanged(s);
}

bool SectorAssignment::highlighted(int s, int slot) const {
  if (!selection::isPanelSector(s) || slot < 0 || slot >= selection::kSlotsPerSector) return false;
  return highlights_[s - 1][slot];
}

void SectorAssignment::toggleHighlight(int s, int slot) {
  if (!selection::isPanelSector(s) || slot < 0 || slot >= selection::kSlotsPerSector) return;
  highlights_[s - 1][slot] = !highlights_[s - 1][slot];
  emit highlightChanged(s, slot);
}

}  // namespace korvanta::ui
