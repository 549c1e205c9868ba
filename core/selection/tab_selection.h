#pragma once
// One group tab of the selection window without its widgets: the tab's
// parameters (its check list), their ticks, the order of the chosen ones (its
// order tree), and its nine parameter sets with their buttons and change marks.
//
// Parameters are identified by their list index: two parameters of one name (a
// CSV header may repeat a name) stay two items everywhere.
//
// Rules of the order: a newly ticked parameter joins the end of the order, an
// unticked one leaves it, the others keep their places; at most twelve are
// ticked, a thirteenth tick is taken back.
//
// Rules of the sets: pressing a set button loads that set's working copy; while
// a button is down every change of the order is written into its working copy,
// and the button is marked while the working copy differs from the set as last
// restored or saved. Cancelling returns all nine working copies to the saved sets.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/profiles/profile_application.h"
#include "core/selection/param_sets.h"
#include "core/selection/selection_texts.h"

namespace korvanta::selection {

// What one set button shows.
struct SetButton {
  std::string caption;   // the set's name, or "Набор параметров k"
  std::string hint;      // full names of its parameters known here, one per line ("\r\n")
  bool enabled = false;  // at least one of its numbers is a parameter of the tab
  bool down = false;
  bool marked = false;  // the change mark
  // The tab's items the set holds, in its order: what the hint names. Whether the set is
  // still the one a holder took is told from these, never from the hint, which keeps
  // only the beginning of a long name.
  std::vector<int> items;
  // Moves on whenever the parameters the set holds (its items) change, so a holder of
  // the button can tell that the set under it is no longer the one it took.
  int revision = 0;
};

// What a tick did.
struct TickOutcome {
  bool refused = false;  // a thirteenth tick, taken back: warn with tooManyChosenMessage()
  int count = 0;         // ticked items; 13 after a refusal
};

// The save dialog as a save opens it.
struct SaveOffer {
  std::array<std::string, kSetCount> captions;  // of the nine slots
  std::array<std::string, kSetCount> hints;
  int slot = 1;            // the slot chosen in advance, 1..9
  std::vector<int> items;  // the order, to be arranged in the dialog
};

class TabSelection {
 public:
  explicit TabSelection(int tab = 0);

  int tab() const { return tab_; }

  // --- the parameters ---------------------------------------------------------
  // New rows: no tick, an empty order. The sets are left as they are.
  void setRows(std::vector<profiles::TabRow> rows);
  const std::vector<profiles::TabRow>& rows() const { return rows_; }
  int itemCount() const { return static_cast<int>(rows_.size()); }
  bool empty() const { return rows_.empty(); }
  // The trimmed full name of an item; "" outside the list.
  std::string_view fullName(int item) const;
  // Its parameter number: characters 2 to 4 of the trimmed descriptor.
  std::string_view parameterNumber(int item) const;
  // The first item whose number is `number`, or -1.
  int findNumber(std::string_view number) const;

  // --- ticks and order -----------------------------------------------------------
  bool ticked(int item) const;
  const std::vector<bool>& ticks() const { return ticks_; }
  int tickCount() const;
  // The chosen items in display order: the order a sector shows them in.
  const std::vector<int>& order() const { return order_; }

  // A user's tick or untick of `item` (a click on its row or its box, the space
  // key), followed by the tick rules.
  TickOutcome toggle(int item);
  // The tick rules over the ticks as they stand (`selected`: the item the user
  // acted on, which a thirteenth tick takes back; -1 for none, then nothing is
  // taken back but the outcome is still refused). Brings the order in line and
  // tracks the change into the down set.
  TickOutcome applyTicks(int selected = -1);
  // "Снять отметки": no tick, no order, no set button down (marks stay).
  void uncheckAll();
  // Up, down and drops in the order; each tracks the change into the down set
  // and returns the moved item's new position.
  int moveUp(int pos);
  int moveDown(int pos);
  int dropOnto(int dragged, int target);
  // Replaces ticks and order as a sector last had them, and presses set button
  // `set` (1..9; other values press none) without loading it. No tick rule runs;
  // ticks beyond the list, items outside it and repeated items are ignored, and
  // the order keeps at most twelve items.
  void restoreChoice(const std::vector<bool>& ticks, const std::vector<int>& order, int set);

  // --- sets --------------------------------------------------------------------------
  const ParamSet& workSet(int slot) const;
  const ParamSet& savedSet(int slot) const;
  const SetButton& button(int slot) const;
  // The slot whose button is down, 0 for none.
  int downSet() const;
  // "Отменить изменения": enabled while any button is marked.
  bool cancelEnabled() const;

  // Both tables emptied; every button reads "Набор параметров k", disabled, no hint.
  void clearSets();
  // Releases the nine buttons.
  void releaseButtons();
  // Removes the nine change marks.
  void clearMarks();
  // A set as loaded from the settings file, into the saved table.
  void storeSavedSet(int slot, ParamSet set);
  // The set another running copy kept in the settings file for `slot`, in place of the
  // one saved here: it becomes the saved set and its working copy, its mark is measured
  // against it afresh, and its button shows it (an unnamed set: the empty slot's button).
  // A down button stays down, the ticks and order shown kept as its edit.
  void takeStoredSet(int slot, ParamSet set);
  // Working copies := saved sets, then the buttons are rebuilt (a tab of fewer than two
  // parameters keeps what its buttons show).
  void restoreSets();
  // A click on set button `slot`: releases the others, presses it and loads its
  // working copy into ticks and order (numbers the tab lacks are skipped). Returns
  // the count of ticked items. Marks are not updated.
  int pressSet(int slot);
  // Writes the order into the working copy of the down set and updates its mark
  // and hint.
  void trackChanges();
  // Cancels the changes of all nine sets; ticks and order stay.
  void cancelChanges();

  // --- saving -------------------------------------------------------------------------
  // The dialog's slots, the slot chosen in advance (the down and marked button,
  // else the down one, else the first disabled one, else slot 1) and the order.
  SaveOffer saveOffer() const;
  // Stores `items` (list items in order) under `name` in slot 1..9 of both tables
  // and rebuilds the buttons (as restoreSets does). The down set returns to its saved
  // state and loses its mark; the other sets keep theirs. The saved slot's button is
  // then pressed and loaded, or, for an empty list, every button released. Returns the
  // stored set.
  // A slot outside 1..9 changes nothing.
  ParamSet saveSet(int slot, std::string_view name, const std::vector<int>& items);

 private:
  bool validSlot(int slot) const { return slot >= 1 && slot <= kSetCount; }
  bool validItem(int item) const { return item >= 0 && item < itemCount(); }
  // A tab of fewer than two parameters has nothing to order, so its buttons show no
  // set: a rebuild leaves them as they are (after a profile change, cleared).
  bool offersSets() const { return itemCount() >= 2; }
  void rebuildButton(int slot);
  void rebuildButtons();
  std::string hintOf(const std::vector<int>& items) const;
  // Shows `items` (valid items of the tab) on the button: its items and its hint, the
  // revision moved on when the items differ from those it held.
  void showItems(SetButton& b, std::vector<int> items) const;

  int tab_;
  std::vector<profiles::TabRow> rows_;
  std::vector<bool> ticks_;
  std::vector<int> order_;
  std::array<ParamSet, kSetCount> work_;
  std::array<ParamSet, kSetCount> saved_;
  // The number text each set's mark is measured against: the set as it stood when
  // its button was last rebuilt from the tables.
  std::array<std::string, kSetCount> reference_;
  std::array<SetButton, kSetCount> buttons_;
};

}  // namespace korvanta::selection
