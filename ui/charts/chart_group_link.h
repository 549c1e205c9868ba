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
// changed set. Everything that needs the stored sets or the window itself (a set
// button, save, discard, "Снять отметки", a new choice, the sector chooser) is asked
// for with a signal; the selection window does it and applies the result through
// SectorAssignment::apply, which the pages follow through sectorChanged().
//
// The selection window answers with the state of its set buttons per tab
// (setTabSets), whenever a tab's sets or their changed marks change; the chart groups
// showing that tab copy them.
//
// Wiring for the main window (one link shared by the three chart groups):
//   link.editHandedBack     -> selection window: tick, order and set of `tab` := these
//                              (no apply: the sector already shows them); mark changes
//   link.chooseRequested    -> open the selection window for the sector (its choose button)
//   link.uncheckRequested   -> untick every item of `tab`, empty its order, then open
//                              the window for the sector
//   link.setRequested       -> load set `set` of `tab` and apply it to the sector
//   link.saveRequested      -> the set-saving dialog for `tab` (no CSV question of its
//                              own: the page asked it), then apply the saved set
//   link.discardRequested   -> restore `tab`'s stored sets, then setTabSets(tab, ...)
//   link.sectorChooserRequested -> the sector chooser; `sendMultiChart`: picking a
//                              column copies sector 7 there, else it opens or removes it
//   link.pageRequested      -> show the upper or lower charts page or the multi-chart page
//   selection window        -> link.setTabSets(tab, sets) after any change of its buttons
#include <QObject>
#include <QString>

#include <array>
#include <vector>

#include "core/app/window_pages.h"

namespace korvanta::ui {

class ChartGroupLink : public QObject {
  Q_OBJECT
 public:
  struct SetButton {
    QString caption;       // the set's name
    QString hint;          // the full names of its parameters, one per line
    bool changed = false;  // the working set differs from the stored one
    bool enabled = false;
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

 public slots:
  void setTabSets(int tab, const korvanta::ui::ChartGroupLink::TabSets& sets);

 signals:
  void tabSetsChanged(int tab);
  void editHandedBack(int sector, int tab, int set, const std::vector<bool>& ticks,
                      const std::vector<int>& order);
  void chooseRequested(int sector);
  void uncheckRequested(int sector, int tab);
  void setRequested(int sector, int tab, int set);
  void saveRequested(int sector, int tab);
  void discardRequested(int sector, int tab);
  void sectorChooserRequested(bool sendMultiChart);
  void pageRequested(korvanta::app::WindowPage page);

 private:
  std::array<TabSets, 6> tabs_;
};

}  // namespace korvanta::ui
