#pragma once
// The chart-group chooser of one sector without its widgets: the sector's tab
// items with their ticks, the order of the shown ones and the set button that
// is down, edited on a chart row's chooser or the multi-chart's lists and
// handed back to the sector and the selection window.
//
// Ticks and order follow the selection window's rules (TabSelection): a new
// tick joins the end of the order, an untick leaves it, a thirteenth tick is
// taken back and warned about. Items are list indexes, never display texts.
//
// The set buttons are copies of the selection window's buttons of the tab. The
// pressed one stays down while the set under it keeps the revision it had when
// the sector took it; a change announced as this sector's own edit (written into
// that set, which then carries the changed mark) keeps it down with the new
// revision; any other change brings the button up and the sector no longer
// shows a set (pressedSetReleased).
#include <string>
#include <vector>

#include "core/profiles/profile_application.h"
#include "core/selection/sector_selection.h"
#include "core/selection/tab_selection.h"

namespace korvanta::selection {

class SectorEdit {
 public:
  // Shows sector `sector` (its tab's list `rows`): ticks, order and set as the
  // sector holds them. A sector without a tab (or `rows` empty) gives empty lists.
  // `pressedRevision` is the revision of the set button the sector shows now.
  void bind(int sector, const SectorSelection& sel, std::vector<profiles::TabRow> rows,
            int pressedRevision = 0);
  // No sector: empty lists, no set.
  void unbind();

  int sector() const { return sector_; }
  int tab() const { return tab_; }
  // The items, ticks and order (what the list views show).
  const TabSelection& items() const { return items_; }
  int itemCount() const { return items_.itemCount(); }
  int tickCount() const { return items_.tickCount(); }
  const std::vector<bool>& ticks() const { return items_.ticks(); }
  const std::vector<int>& order() const { return items_.order(); }
  // The place of `item` in the order, -1 when it is not shown.
  int positionOf(int item) const;
  // "Выбрано: n из 12", empty while the list has no items.
  std::string countText() const;

  // A tick or untick of `item`; a refused thirteenth tick leaves everything as it was.
  TickOutcome toggle(int item);
  // Moves in the order; each returns the moved item's new place.
  int moveUp(int pos);
  int moveDown(int pos);
  int dropOnto(int dragged, int target);

  // --- the pressed set -------------------------------------------------------------------
  int pressedSet() const { return pressed_; }
  // The tab's set buttons were copied again; `revision` is that of the pressed
  // button's set now, `bySector` the sector whose own edit changed it (0: any other
  // change). Returns true when the button came up: the sector shows no set now.
  bool setsCopied(int revision, int bySector);

 private:
  int sector_ = 0;
  int tab_ = -1;
  TabSelection items_;
  int pressed_ = 0;
  int pressedRevision_ = 0;
};

}  // namespace korvanta::selection
