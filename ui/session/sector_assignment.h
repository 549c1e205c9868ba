#pragma once
// Sector assignment: which selection each of the ten display sectors shows and
// which panels are highlighted. The selection window's OK hands a tab's ticks
// and order here; every panel, chart, multi-chart and table view of a sector
// subscribes to sectorChanged() and reads sector(s). After a load with an
// unchanged profile the previous selections are applied again over the new
// tables; a load with another profile (or one that failed) empties every sector.
#include <QObject>

#include <vector>

#include "core/selection/sector_model.h"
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
  // twelve are shown); `set` is the tab's pressed set button (0: none). A panel
  // sector's highlighted parameters stay highlighted wherever they now stand.
  void apply(int s, int tab, int set, const std::vector<bool>& ticks, const std::vector<int>& order);
  // Empties sector s (it remembers the tab and set it showed, for its next choice).
  // `keepChoice`: a column removed from its row keeps its tab, ticks and order but
  // no set, so its next choice shows them with no set button down.
  void clear(int s, bool keepChoice = false);
  // Every sector empty, tabs, sets and highlights forgotten (the log kind changed).
  void reset();

  // Highlight of slot `slot` (0..11) of a panel sector.
  bool highlighted(int s, int slot) const;
  // Slots that show no parameter take no highlight (no signal then).
  void toggleHighlight(int s, int slot);

  // The marks recorded before the last refill of a panel sector: the chart
  // groups' order trees and the multi-chart list mark their items from them.
  const selection::HighlightMemory& highlightMemory() const { return model_.highlightMemory(); }
  // The tab applied last: the selection window's page for a sector that
  // remembers no tab of its own.
  int lastAppliedTab() const { return model_.lastAppliedTab(); }

  // After a load, with the "offer the choice when empty" setting on: whether the
  // page shown has nothing to show, and which sector's choice to open for it (0: none).
  bool pageHasNothingToShow(app::WindowPage page) const { return model_.pageHasNothingToShow(page); }
  static int choiceSectorForPage(app::WindowPage page) { return selection::choiceSectorForPage(page); }

 signals:
  void sectorChanged(int s);
  void highlightChanged(int s, int slot);

 private:
  void onLoaded();

  LogSession& session_;
  selection::SectorModel model_;
};

}  // namespace korvanta::ui
