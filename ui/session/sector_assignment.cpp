/*
 * Routes every change of the sectors through one SectorModel and one SectorChoice, and announces
 * each change with sectorChanged() naming its ChangeOrigin. Edits from the selection window, from
 * a chart column, from the multi-chart and from a load all pass through applyPlanned(). It first
 * lets the choice decide which highlights to record, then hands the model a plan built from the
 * session's current tab lists, captions and profile code. On the session's loaded() the sectors
 * are reset, emptied or re-applied according to profileUnchanged() and hasFrames(). Opening a
 * choice is gated on the session's logLoaded().
 */
#include "ui/session/sector_assignment.h"

#include "ui/session/log_session.h"

namespace korvanta::ui {

using selection::ChangeOrigin;

SectorAssignment::SectorAssignment(LogSession& session, QObject* parent)
    : QObject(parent), session_(session) {
  // Listens to loaded() rather than cleared(): only then are the session's tabs, captions and
  // profile code final, and applyPlanned reads all three.
  connect(&session_, &LogSession::loaded, this, &SectorAssignment::onLoaded);
}

const selection::SectorSelection& SectorAssignment::sector(int s) const { return model_.sector(s); }

void SectorAssignment::applyPlanned(int s, const selection::ApplyRequest& request, ChangeOrigin how,
                                    int source) {
  // The highlights are recorded before model_.apply, so the marks describe the sector as it stood
  // before the refill; `source` is the column a send comes from, 0 for every other caller.
  model_.recordHighlights(choice_.recordsBeforeApply(how, s, source));
  model_.apply(
      s, selection::planApply(request, session_.tabs(), session_.tabCaptions(), session_.profileCode()));
}

void SectorAssignment::apply(int s, int tab, int set, const std::vector<bool>& ticks,
                             const std::vector<int>& order, ChangeOrigin how) {
  // Sector numbers outside 1..kSectorCount are dropped without a signal.
  if (s < 1 || s > selection::kSectorCount) return;
  applyPlanned(s, {s, tab, set, ticks, order}, how, 0);
  emit sectorChanged(s, how);
}

bool SectorAssignment::sendColumnToMultiChart(int column) {
  // A copy rather than a reference into the model, so the request reads the column as it stood
  // before applyPlanned changes the model.
  const selection::SectorSelection sel = model_.sector(column);
  // A non-panel sector or an empty column sends nothing: the caller gets false and no signal is
  // emitted.
  if (!selection::isPanelSector(column) || sel.empty()) return false;
  const int s = selection::kMultiChartSector;
  // The column is passed as the source, so the choice records its highlights before the
  // multi-chart is refilled.
  applyPlanned(s, {s, sel.tab, sel.set, sel.ticks, sel.order}, ChangeOrigin::SendToMulti, column);
  emit sectorChanged(s, ChangeOrigin::SendToMulti);
  return true;
}

bool SectorAssignment::sendMultiChartToColumn(int column) {
  const selection::SectorSelection sel = model_.sector(selection::kMultiChartSector);
  if (!selection::isPanelSector(column)) return false;
  // The multi-chart's choice as its selection window opens on it: an empty multi-chart
  // sends its tab (or the tab applied last) with nothing ticked: the column shows no parameter.
  const int tab = sel.tab >= 0 ? sel.tab : model_.lastAppliedTab();
  // Unlike sendColumnToMultiChart, an empty multi-chart still sends: the column is refilled with
  // no ticks.
  applyPlanned(column, {column, tab, sel.set, sel.ticks, sel.order}, ChangeOrigin::SendToColumn, 0);
  emit sectorChanged(column, ChangeOrigin::SendToColumn);
  return true;
}

void SectorAssignment::clear(int s, NextChoice keeps) {
  // Out-of-range sectors are ignored, as in apply().
  if (s < 1 || s > selection::kSectorCount) return;
  model_.clear(s, keeps);
  emit sectorChanged(s, ChangeOrigin::Removed);
}

void SectorAssignment::releaseSet(int s) {
  // Set 0 means no set button is pressed, so there is nothing to release and no signal is emitted.
  if (model_.sector(s).set == 0) return;
  model_.releaseSet(s);
  emit sectorChanged(s, ChangeOrigin::SetReleased);
}

void SectorAssignment::reset() {
  model_.reset();
  // Each sector is announced, including those that were already empty, so every view redraws.
  for (int s = 1; s <= selection::kSectorCount; ++s) emit sectorChanged(s, ChangeOrigin::Reset);
}

bool SectorAssignment::highlighted(int s, int slot) const { return model_.highlighted(s, slot); }

void SectorAssignment::toggleHighlight(int s, int slot) {
  // The model reports false for a slot that shows no parameter; no signal is emitted then.
  if (model_.toggleHighlight(s, slot)) emit highlightChanged(s, slot);
}

void SectorAssignment::rowLaidOut(int s) {
  // Passes whether the memory is empty, so recordsOnRowLayout only records into an empty memory.
  model_.recordHighlights(selection::SectorChoice::recordsOnRowLayout(s, model_.highlightMemory().empty()));
}

void SectorAssignment::requestChoice(int s) {
  // The control that asked has warned already when no log is loaded.
  if (s < 1 || s > selection::kSectorCount || choice_.anyOpen() || !session_.logLoaded()) return;
  // Only one choice may be open at a time: a request made while one is open is dropped, not
  // queued.
  emit choiceRequested(s);
}

bool SectorAssignment::beginChoice(int s, selection::ChoiceOrigin origin) {
  // The choice may refuse to open; the route gets false and no choiceChanged() is emitted.
  if (!choice_.open(s, origin)) return false;
  emit choiceChanged(s);
  return true;
}

void SectorAssignment::endChoice() {
  const int s = choice_.openSector();
  // Sector 0 means no choice is open, so endChoice() with nothing open, or called twice, does
  // nothing.
  if (s == 0) return;
  choice_.close();
  // The sector is read before close(), so the signal names the sector that was open.
  emit choiceChanged(s);
}

void SectorAssignment::onLoaded() {
  // Three cases: another profile or a CSV file forgets everything, including tabs and highlights;
  // the same profile with zero frames (a failed load) empties each sector but keeps the default
  // NextChoice; the same profile with frames re-applies each sector.
  if (!session_.profileUnchanged()) {
    model_.reset();
  } else if (!session_.hasFrames()) {
    // A failed load leaves nothing to show.
    for (int s = 1; s <= selection::kSectorCount; ++s) model_.clear(s);
  } else {
    // The same profile: each sector's choice again, over the new tables.
    for (int s = 1; s <= selection::kSectorCount; ++s) {
      const selection::SectorSelection sel = model_.sector(s);
      if (sel.empty()) continue;
      applyPlanned(s, {s, sel.tab, sel.set, sel.ticks, sel.order}, ChangeOrigin::Load, 0);
    }
  }
  // Every sector is announced with Load once the model is final, whichever branch ran, including
  // sectors left untouched.
  for (int s = 1; s <= selection::kSectorCount; ++s) emit sectorChanged(s, ChangeOrigin::Load);
}

}  // namespace korvanta::ui
