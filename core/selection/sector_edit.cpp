/*
 * Holds one sector's chooser state. bind builds a TabSelection from the tab's rows and restores
 * the sector's ticks and order into it. Toggles and moves pass straight through to that selection.
 * setsCopied follows the pressed set's revision through pressedSetReleased and drops the set when
 * it comes up. unbind returns every field to its starting value.
 */
#include "core/selection/sector_edit.h"

#include <algorithm>

#include "core/selection/sector_choice.h"

namespace korvanta::selection {

void SectorEdit::bind(int sector, const SectorSelection& sel, std::vector<profiles::TabRow> rows,
                      int pressedRevision) {
  sector_ = sector;
  tab_ = sel.tab;
  // A sector with no tab (-1) builds a selection for tab 0 with its rows cleared, so every list
  // comes out empty.
  items_ = TabSelection(sel.tab >= 0 ? sel.tab : 0);
  if (sel.tab < 0) rows.clear();
  items_.setRows(std::move(rows));
  items_.restoreChoice(sel.ticks, sel.order, 0);
  // A set counts as pressed only when the list has items and the set lies in 1..kSetCount;
  // otherwise no button is down.
  pressed_ = !items_.empty() && sel.set >= 1 && sel.set <= kSetCount ? sel.set : 0;
  pressedRevision_ = pressedRevision;
}

void SectorEdit::unbind() {
  sector_ = 0;
  tab_ = -1;
  items_ = TabSelection();
  pressed_ = 0;
  pressedRevision_ = 0;
}

int SectorEdit::positionOf(int item) const {
  const auto& o = items_.order();
  const auto it = std::find(o.begin(), o.end(), item);
  return it == o.end() ? -1 : static_cast<int>(it - o.begin());
}

std::string SectorEdit::countText() const {
  if (items_.empty()) return {};
  // "Выбрано: n из 12"
  return "\xC2\xFB\xE1\xF0\xE0\xED\xEE: " + std::to_string(items_.tickCount()) + " \xE8\xE7 12";
}

TickOutcome SectorEdit::toggle(int item) {
  // An item outside the list changes nothing and reports false with the current tick count.
  if (item < 0 || item >= items_.itemCount()) return {false, items_.tickCount()};
  return items_.toggle(item);
}

int SectorEdit::moveUp(int pos) { return items_.moveUp(pos); }

int SectorEdit::moveDown(int pos) { return items_.moveDown(pos); }

int SectorEdit::dropOnto(int dragged, int target) { return items_.dropOnto(dragged, target); }

bool SectorEdit::setsCopied(int revision, int bySector) {
  if (pressedSetReleased(pressed_, pressedRevision_, revision, sector_, bySector)) {
    pressed_ = 0;
    pressedRevision_ = 0;
    return true;
  }
  // While the button stays down, the new revision is taken for the next comparison. For example,
  // set 2 taken at revision 4 and changed to 5 by this sector's own edit stays down at 5.
  pressedRevision_ = revision;
  return false;
}

}  // namespace korvanta::selection
