/*
 * Holds one tab's parameter list, its ticks and display order, and nine parameter sets with their
 * buttons. Each set is kept three ways: saved_ as last read or saved, work_ as currently edited,
 * and reference_ as the number text that a button's change mark compares against. Edits of ticks
 * or order pass through trackChanges, which copies the order into the working copy of the pressed
 * set and marks its button; pressSet goes the other way, loading a working set into the ticks and
 * order. Sets hold parameter numbers rather than list positions, and rebuildButton maps them back
 * through findNumber.
 */
#include "core/selection/tab_selection.h"

#include <algorithm>
#include <utility>

#include "core/selection/order_moves.h"
#include "core/text/cp1251.h"
#include "core/text/text_room.h"

namespace korvanta::selection {

using text::trim1251;

// clearSets gives every button its default caption, no items and a disabled state from the start.
TabSelection::TabSelection(int tab) : tab_(tab) { clearSets(); }

// --- the parameters -----------------------------------------------------------------

void TabSelection::setRows(std::vector<profiles::TabRow> rows) {
  rows_ = std::move(rows);
  // The old ticks and order refer to positions in the previous list, so both are reset; sets and
  // buttons are left for the caller to rebuild.
  ticks_.assign(rows_.size(), false);
  order_.clear();
}

std::string_view TabSelection::fullName(int item) const {
  return validItem(item) ? trim1251(rows_[item].fullName) : std::string_view{};
}

std::string_view TabSelection::parameterNumber(int item) const {
  if (!validItem(item)) return {};
  const std::string_view d = trim1251(rows_[item].descriptor);
  // The number is up to three characters after the first character of the trimmed descriptor:
  // "P045 x" gives "045". A descriptor of one character or none gives an empty number, which the
  // set code skips.
  return d.size() > 1 ? d.substr(1, 3) : std::string_view{};
}

int TabSelection::findNumber(std::string_view number) const {
  // A linear search that returns the first item with that number; -1 means the tab lacks it.
  for (int i = 0; i < itemCount(); ++i)
    if (parameterNumber(i) == number) return i;
  return -1;
}

// --- ticks and order ---------------------------------------------------------------------

bool TabSelection::ticked(int item) const { return validItem(item) && ticks_[item]; }

int TabSelection::tickCount() const {
  return static_cast<int>(std::count(ticks_.begin(), ticks_.end(), true));
}

TickOutcome TabSelection::toggle(int item) {
  // An invalid item changes nothing and reports the current count.
  if (!validItem(item)) return {false, tickCount()};
  ticks_[item] = !ticks_[item];
  return applyTicks(item);
}

TickOutcome TabSelection::applyTicks(int selected) {
  if (empty()) return {};
  // A thirteenth tick is undone at once, and neither the order nor the pressed set changes; the
  // outcome reports kMaxChosen + 1.
  if (tickCount() > kMaxChosen) {
    if (ticked(selected)) ticks_[selected] = false;
    return {true, kMaxChosen + 1};
  }
  // Unticked items leave the order; the others keep their places.
  std::erase_if(order_, [this](int item) { return !ticked(item); });
  // Newly ticked items join the end, in list order.
  int count = 0;
  // Example: order [5,2] with items 2, 5 and 7 ticked keeps [5,2] and appends 7, giving [5,2,7]
  // and count 3.
  for (int i = 0; i < itemCount(); ++i) {
    if (!ticks_[i]) continue;
    ++count;
    if (static_cast<int>(order_.size()) < kMaxChosen &&
        std::find(order_.begin(), order_.end(), i) == order_.end())
      order_.push_back(i);
  }
  // Keeps the pressed set's working copy and mark in step with the new order.
  trackChanges();
  return {false, count};
}

void TabSelection::uncheckAll() {
  std::fill(ticks_.begin(), ticks_.end(), false);
  order_.clear();
  // With the buttons released, a later trackChanges writes the cleared list into no set.
  releaseButtons();
}

int TabSelection::moveUp(int pos) {
  // Every move goes through trackChanges so the pressed set follows the order; the returned
  // position comes from order_moves unchanged.
  const int p = selection::moveUp(order_, pos);
  trackChanges();
  return p;
}

int TabSelection::moveDown(int pos) {
  const int p = selection::moveDown(order_, pos);
  trackChanges();
  return p;
}

int TabSelection::dropOnto(int dragged, int target) {
  const int p = selection::dropOnto(order_, dragged, target);
  trackChanges();
  return p;
}

void TabSelection::restoreChoice(const std::vector<bool>& ticks, const std::vector<int>& order, int set) {
  // Ticks beyond the end of the given vector are false, so a vector of another length is accepted.
  for (int i = 0; i < itemCount(); ++i) ticks_[i] = i < static_cast<int>(ticks.size()) && ticks[i];
  order_.clear();
  for (int item : order) {
    if (static_cast<int>(order_.size()) == kMaxChosen) break;
    // The order is filtered apart from the ticks: out-of-range and repeated items are dropped, and
    // at most kMaxChosen are kept.
    if (validItem(item) && std::find(order_.begin(), order_.end(), item) == order_.end())
      order_.push_back(item);
  }
  // This only presses the button: nothing is released and trackChanges is not run, so the working
  // set and its mark stay as they were.
  if (validSlot(set)) buttons_[set - 1].down = true;
}

// --- sets --------------------------------------------------------------------------------

const ParamSet& TabSelection::workSet(int slot) const {
  // An out-of-range slot gets a shared empty set instead of an exception.
  static const ParamSet none;
  return validSlot(slot) ? work_[slot - 1] : none;
}

const ParamSet& TabSelection::savedSet(int slot) const {
  static const ParamSet none;
  return validSlot(slot) ? saved_[slot - 1] : none;
}

const SetButton& TabSelection::button(int slot) const {
  static const SetButton none;
  return validSlot(slot) ? buttons_[slot - 1] : none;
}

int TabSelection::downSet() const {
  // Slots are 1-based; the first button that is down wins, and 0 means none.
  for (int k = 0; k < kSetCount; ++k)
    if (buttons_[k].down) return k + 1;
  return 0;
}

bool TabSelection::cancelEnabled() const {
  return std::any_of(buttons_.begin(), buttons_.end(), [](const SetButton& b) { return b.marked; });
}

void TabSelection::clearSets() {
  for (int k = 0; k < kSetCount; ++k) {
    work_[k] = {};
    saved_[k] = {};
    reference_[k].clear();
    SetButton& b = buttons_[k];
    // The down and marked flags are not touched here; applyProfile clears them separately.
    b.caption = defaultSetCaption(k + 1);
    showItems(b, {});
    b.enabled = false;
  }
}

void TabSelection::releaseButtons() {
  for (SetButton& b : buttons_) b.down = false;
}

void TabSelection::clearMarks() {
  for (SetButton& b : buttons_) b.marked = false;
}

void TabSelection::storeSavedSet(int slot, ParamSet set) {
  // Only the saved copy changes; restoreSets must follow for the working copy and the button to
  // show it.
  if (validSlot(slot)) saved_[slot - 1] = std::move(set);
}

std::string TabSelection::hintOf(const std::vector<int>& items) const {
  // A hint shows of each of its lines at most text::kHintLinesPerLine lines of the screen,
  // each of at most text::kHintLineLetters letters and the blank it breaks at: a name is
  // kept no further than that and one letter more, which shows as the whole name does, so
  // that a button never holds a copy of a name of megabytes.
  constexpr std::size_t kNameLetters = text::kHintLinesPerLine * (text::kHintLineLetters + 1) + 1;
  std::string hint;
  for (int item : items) {
    if (!validItem(item)) continue;
    if (!hint.empty()) hint += "\r\n";
    // Invalid items are skipped and names are joined by CRLF, one line per parameter found.
    hint += fullName(item).substr(0, kNameLetters);
  }
  return hint;
}

void TabSelection::showItems(SetButton& b, std::vector<int> items) const {
  // The hint is always rebuilt because names can change with the list, but revision counts only
  // changes of the item list.
  b.hint = hintOf(items);
  if (items == b.items) return;
  b.items = std::move(items);
  ++b.revision;
}

void TabSelection::rebuildButton(int slot) {
  const ParamSet& set = work_[slot - 1];
  // An unnamed working set leaves the button as it stands, which after clearSets is the default
  // caption, disabled.
  if (!set.named()) return;
  std::vector<int> found;
  for (const std::string& number : set.items) {
    const int item = findNumber(number);
    if (item >= 0) found.push_back(item);
  }
  SetButton& b = buttons_[slot - 1];
  b.caption = set.name;
  showItems(b, std::move(found));
  // A button is enabled only when at least one of its numbers was found in the current list.
  b.enabled = !b.hint.empty();
}

void TabSelection::rebuildButtons() {
  // When the tab offers no sets, neither the buttons nor the references are touched.
  if (!offersSets()) return;
  for (int slot = 1; slot <= kSetCount; ++slot) {
    const ParamSet& set = work_[slot - 1];
    // References come from the working copies, so after restoreSets a set is unmarked until it is
    // edited.
    reference_[slot - 1] = set.named() ? set.numberText() : std::string{};
    rebuildButton(slot);
  }
}

void TabSelection::takeStoredSet(int slot, ParamSet set) {
  if (!validSlot(slot)) return;
  // Both copies take the stored set, which discards this tab's unsaved edit of that slot.
  saved_[slot - 1] = set;
  work_[slot - 1] = std::move(set);
  const ParamSet& now = work_[slot - 1];
  reference_[slot - 1] = now.named() ? now.numberText() : std::string{};
  SetButton& b = buttons_[slot - 1];
  b.marked = false;
  if (offersSets()) {
    if (now.named()) {
      rebuildButton(slot);
    } else {
      b.caption = defaultSetCaption(slot);
      showItems(b, {});
      b.enabled = false;
    }
  }
  // When this slot is down, the ticks and order on screen are written back into its working copy
  // and marked against the new reference, so the edit is kept as a change.
  if (downSet() == slot) trackChanges();
}

void TabSelection::restoreSets() {
  work_ = saved_;
  rebuildButtons();
}

// An invalid slot changes nothing, and the count is still returned.
int TabSelection::pressSet(int slot) {
  if (!validSlot(slot)) return tickCount();
  releaseButtons();
  buttons_[slot - 1].down = true;
  std::fill(ticks_.begin(), ticks_.end(), false);
  order_.clear();
  // The set is loaded from the working copy, so a pressed set shows its unsaved edits.
  for (const std::string& number : work_[slot - 1].items) {
    const int item = findNumber(number);
    // A number the tab lacks is skipped; one given twice is loaded once.
    if (item < 0 || ticks_[item]) continue;
    ticks_[item] = true;
    order_.push_back(item);
  }
  return tickCount();
}

void TabSelection::trackChanges() {
  const int slot = downSet();
  if (slot == 0) return;
  ParamSet& set = work_[slot - 1];
  set.items.clear();
  if (!empty()) {
    for (int item : order_) {
      const std::string_view number = parameterNumber(item);
      if (!number.empty()) set.items.emplace_back(number);
    }
  }
  SetButton& b = buttons_[slot - 1];
  // Ticking a new parameter marks the set, and unticking it clears the mark again, because the
  // same numbers in the same order give the same text.
  b.marked = set.numberText() != reference_[slot - 1];
  // The button shows the live order itself, including items whose number was empty and so was not
  // written.
  showItems(b, order_);
}

void TabSelection::cancelChanges() {
  // With nothing pressed afterwards, the unchanged ticks and order are no longer tied to any set.
  releaseButtons();
  clearMarks();
  restoreSets();
}

// --- saving ---------------------------------------------------------------------------------

SaveOffer TabSelection::saveOffer() const {
  SaveOffer offer;
  for (int k = 0; k < kSetCount; ++k) {
    offer.captions[k] = buttons_[k].caption;
    offer.hints[k] = buttons_[k].hint;
  }
  auto first = [this](auto pred) {
    for (int k = 0; k < kSetCount; ++k)
      if (pred(buttons_[k])) return k + 1;
    return 0;
  };
  // The preference goes to a down set with changes, then any down set, then the first empty
  // (disabled) button, and otherwise slot 1.
  int slot = first([](const SetButton& b) { return b.down && b.marked; });
  if (slot == 0) slot = first([](const SetButton& b) { return b.down; });
  if (slot == 0) slot = first([](const SetButton& b) { return !b.enabled; });
  offer.slot = slot == 0 ? 1 : slot;
  offer.items = order_;
  return offer;
}

ParamSet TabSelection::saveSet(int slot, std::string_view name, const std::vector<int>& items) {
  if (!validSlot(slot)) return {};
  ParamSet set;
  // setNameForSaving decides the stored name; empty numbers are skipped and only the first
  // kMaxChosen items are kept.
  set.name = setNameForSaving(name);
  for (int item : items) {
    if (static_cast<int>(set.items.size()) == kMaxChosen) break;
    const std::string_view number = parameterNumber(item);
    if (!number.empty()) set.items.emplace_back(number);
  }
  saved_[slot - 1] = set;
  work_[slot - 1] = set;
  const int down = downSet();
  // When the down set is the saved slot itself, this reverts to the copy just written, which
  // changes nothing.
  if (down != 0) {
    // Edits of the down set that went into another slot leave it as it was saved.
    work_[down - 1] = saved_[down - 1];
    buttons_[down - 1].marked = false;
    reference_[down - 1] = saved_[down - 1].named() ? saved_[down - 1].numberText() : std::string{};
  }
  // Only the saved slot gets a new reference: the other sets keep their marks.
  reference_[slot - 1] = set.numberText();
  if (offersSets())
    for (int k = 1; k <= kSetCount; ++k) rebuildButton(k);
  // Saving an empty list leaves nothing pressed; otherwise the slot is pressed and its numbers are
  // loaded back, so the tab shows the set as stored.
  if (items.empty()) {
    releaseButtons();
  } else {
    pressSet(slot);
  }
  // With the slot pressed, this writes the reloaded order into the working copy, which matches the
  // reference unless some numbers were not found or were repeated.
  trackChanges();
  return set;
}

}  // namespace korvanta::selection
