#pragma once
// Sector assignment: the one owner of what each of the ten display sectors shows,
// of its choice and of the highlights. The selection window's OK hands a tab's
// ticks and order here; every panel, chart, multi-chart and table view of a
// sector subscribes to sectorChanged() (which says what changed it) and reads
// sector(s). After a load with an unchanged profile the previous selections are
// applied again over the new tables; a load with another profile (or one that
// failed) empties every sector.
//
// A sector's choice: a choose control asks requestChoice(s); the selection routes
// run the window between beginChoice() and endChoice(), and every view of the
// sector reads waitingShown(s) on choiceChanged(s) to show that it waits. Whether
// a panel sector's highlights are recorded before a refill is decided here
// (core's SectorChoice), not by the callers.
#include <QObject>

#include <vector>

#include "core/selection/sector_choice.h"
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
  // twelve are shown); `set` is the tab's pressed set button (0: none). `how` says
  // what asks for it (the window's OK, a chart group's own edit, a load); a panel
  // sector's highlighted parameters stay highlighted wherever they now stand.
  void apply(int s, int tab, int set, const std::vector<bool>& ticks, const std::vector<int>& order,
             selection::ChangeOrigin how = selection::ChangeOrigin::Window);
  // A chart column's parameters sent to the multi-chart: the column's highlights
  // are recorded, then the multi-chart shows the column's tab, ticks, order and set.
  // False when the column shows nothing.
  bool sendColumnToMultiChart(int column);
  // The multi-chart's parameters sent to panel sector `column`, which takes the
  // highlights of the last recording; an empty multi-chart leaves the column showing
  // nothing. False for a sector that is no chart column.
  bool sendMultiChartToColumn(int column);
  // What an emptied sector keeps for its next choice (see the selection model).
  using NextChoice = selection::SectorModel::NextChoice;
  // Empties sector s.
  void clear(int s, NextChoice keeps = NextChoice::TabAndSet);
  // The set under sector s's pressed button changed elsewhere: the sector shows no set.
  void releaseSet(int s);
  // Every sector empty, tabs, sets and highlights forgotten (the log kind changed).
  void reset();

  // Highlight of slot `slot` (0..11) of a panel sector.
  bool highlighted(int s, int slot) const;
  // Slots that show no parameter take no highlight (no signal then).
  void toggleHighlight(int s, int slot);

  // The marks recorded before the last refill of a panel sector.
  const selection::HighlightMemory& highlightMemory() const { return model_.highlightMemory(); }
  // A chart row was laid out with its chooser on sector s: recorded while the memory is empty.
  void rowLaidOut(int s);
  // The tab applied last: the selection window's page for a sector that
  // remembers no tab of its own.
  int lastAppliedTab() const { return model_.lastAppliedTab(); }

  // After a load, with the "offer the choice when empty" setting on: whether the
  // page shown has nothing to show, and which sector's choice to open for it (0: none).
  bool pageHasNothingToShow(app::WindowPage page) const { return model_.pageHasNothingToShow(page); }
  static int choiceSectorForPage(app::WindowPage page) { return selection::choiceSectorForPage(page); }

  // --- the choice ----------------------------------------------------------------------
  // A choose control asks for the choice of sector s (1..10): choiceRequested(s), which
  // the selection routes carry out. Nothing while a choice is open or no log is loaded.
  void requestChoice(int s);
  // The routes open and close the window for sector s around its modal run; `origin`
  // says whether the sector's views wait meanwhile.
  bool beginChoice(int s, selection::ChoiceOrigin origin);
  void endChoice();
  // The views of sector s read the waiting text (a choose control's choice of s is open).
  bool waitingShown(int s) const { return choice_.waitingShown(s); }

 signals:
  void sectorChanged(int s, korvanta::selection::ChangeOrigin how);
  void highlightChanged(int s, int slot);
  void choiceRequested(int s);
  // A choice for sector s opened or closed (choiceOpen(s) tells which).
  void choiceChanged(int s);

 private:
  void onLoaded();
  void applyPlanned(int s, const selection::ApplyRequest& request, selection::ChangeOrigin how, int source);

  LogSession& session_;
  selection::SectorModel model_;
  selection::SectorChoice choice_;
};

}  // namespace korvanta::ui
