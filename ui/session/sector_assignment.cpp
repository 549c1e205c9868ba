#include "ui/session/sector_assignment.h"

#include "ui/session/log_session.h"

namespace korvanta::ui {

SectorAssignment::SectorAssignment(LogSession& session, QObject* parent)
    : QObject(parent), session_(session) {
  connect(&session_, &LogSession::loaded, this, &SectorAssignment::onLoaded);
}

const selection::SectorSelection& SectorAssignment::sector(int s) const { return model_.sector(s); }

void SectorAssignment::apply(int s, int tab, int set, const std::vector<bool>& ticks,
                             const std::vector<int>& order) {
  if (s < 1 || s > selection::kSectorCount) return;
  selection::ApplyRequest request{s, tab, set, ticks, order};
  model_.apply(
      s, selection::planApply(request, session_.tabs(), session_.tabCaptions(), session_.profileCode()));
  emit sectorChanged(s);
}

void SectorAssignment::clear(int s, bool keepChoice) {
  if (s < 1 || s > selection::kSectorCount) return;
  model_.clear(s, keepChoice);
  emit sectorChanged(s);
}

void SectorAssignment::reset() {
  model_.reset();
  for (int s = 1; s <= selection::kSectorCount; ++s) emit sectorChanged(s);
}

bool SectorAssignment::highlighted(int s, int slot) const { return model_.highlighted(s, slot); }

void SectorAssignment::toggleHighlight(int s, int slot) {
  if (model_.toggleHighlight(s, slot)) emit highlightChanged(s, slot);
}

void SectorAssignment::onLoaded() {
  if (!session_.profileUnchanged()) {
    model_.reset();
  } else if (!session_.hasFrames()) {
    // A failed load leaves nothing to show.
    for (int s = 1; s <= selection::kSectorCount; ++s) model_.clear(s);
  } else {
    // The same profile: each sector's choice again, over the new tables.
    for (int s = 1; s <= selection::kSectorCount; ++s) {
      const selection::SectorSelection& sel = model_.sector(s);
      if (sel.empty()) continue;
      selection::ApplyRequest request{s, sel.tab, sel.set, sel.ticks, sel.order};
      model_.apply(
          s, selection::planApply(request, session_.tabs(), session_.tabCaptions(), session_.profileCode()));
    }
  }
  for (int s = 1; s <= selection::kSectorCount; ++s) emit sectorChanged(s);
}

}  // namespace korvanta::ui
