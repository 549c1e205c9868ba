#pragma once
// What the chart groups (the choosers beside the two chart rows and the multi-chart's
// lists) exchange with the selection window.
//
// A chart group shows one sector's selection as a copy of a selection window tab: the
// tab's items with the sector's ticks, the sector's order and the tab's nine set
// buttons. Ticks and order edited on a chart group are applied by its chooser
// (ChartChooser) through SectorAssignment::apply and then handed back here
// (editHandedBack), so that
// the selection window's tab shows the same ticks, order and pressed set and marks a
// changed set. Everything that needs the stored sets (a set button, save, discard,
// "Снять отметки", a new choice, the sector chooser) is asked for with a signal; the
// selection routes carry it out on the selection model (save through the window's
// set-saving dialog) and apply the result through SectorAssignment::apply, which the
// pages follow through sectorChanged().
//
// The selection window answers with the state of its set buttons per tab
// (setTabSets), whenever a tab's sets or their changed marks change; the chart groups
// showing that tab copy them.
//
// Wiring for the main window (one link shared by the three chart groups). The
// requests are made through the methods below, which announce them:
//   editHandedBack          -> selection window: tick, order and set of `tab` := these
//                              (no apply: the sector already shows them); mark changes
//   uncheckRequested        -> untick every item of `tab`, empty its order, then open
//                              the window for the sector
//   setRequested            -> load set `set` of `tab` and apply it to the sector
//   saveRequested           -> the set-saving dialog for `tab` (no CSV question of its
//                              own: the page asked it), then apply the saved set
//   discardRequested        -> restore `tab`'s stored sets, then setTabSets(tab, ...)
//   sectorChooserRequested  -> the sector chooser, placed by its `opener`; opened from
//                              the multi-chart, picking a column copies sector 7 there,
//                              else it opens or removes it
//   selection window        -> setTabSets(tab, sets, bySector) after any change of its buttons
// A sector's choice is asked of the sector assignment (SectorAssignment::requestChoice).
#include <QObject>
#include <QString>

#include <array>
#include <vector>

#include "core/selection/window_rules.h"

namespace korvanta::ui {

class ChartGroupLink : public QObject {
  Q_OBJECT
 public:
  struct SetButton {
    QString caption;       // the set's name
    QString hint;          // the full names of its parameters, one per line
    bool changed = false;  // the working set differs from the stored one
    bool enabled = false;
    int revision = 0;  // moves on whenever the set's parameters change
    friend bool operator==(const SetButton&, const SetButton&) = default;
  };
  struct TabSets {
    std::array<SetButton, 9> buttons;
    bool saveEnabled = false;
    bool discardEnabled = false;
  };

  explicit ChartGroupLink(QObject* parent = nullptr);

  // The last state the selection window gave for tab 0..5 (design captions before).
  const TabSets& tabSets(int tab) const;
  // "Набор параметров 1" .. "Набор параметров 9", disabled, no hints.
  static TabSets designSets();

  // The selection window's buttons of `tab`; `bySector`: the sector whose own edit
  // changed them (0: any other change).
  void setTabSets(int tab, const TabSets& sets, int bySector = 0);

  void handBack(int sector, int tab, int set, const std::vector<bool>& ticks, const std::vector<int>& order) {
    emit editHandedBack(sector, tab, set, ticks, order);
  }
  void requestUncheck(int sector, int tab) { emit uncheckRequested(sector, tab); }
  void requestSet(int sector, int tab, int set) { emit setRequested(sector, tab, set); }
  void requestSave(int sector, int tab) { emit saveRequested(sector, tab); }
  void requestDiscard(int sector, int tab) { emit discardRequested(sector, tab); }
  void requestSectorChooser(selection::ChooserOpener opener) { emit sectorChooserRequested(opener); }

 signals:
  void tabSetsChanged(int tab, int bySector);
  void editHandedBack(int sector, int tab, int set, const std::vector<bool>& ticks,
                      const std::vector<int>& order);
  void uncheckRequested(int sector, int tab);
  void setRequested(int sector, int tab, int set);
  void saveRequested(int sector, int tab);
  void discardRequested(int sector, int tab);
  void sectorChooserRequested(korvanta::selection::ChooserOpener opener);

 private:
  std::array<TabSets, 6> tabs_;
};

}  // namespace korvanta::ui
