#include "core/selection/sector_edit.h"

#include <algorithm>

namespace korvanta::selection {

void SectorEdit::bind(int sector, const SectorSelection& sel, std::vector<profiles::TabRow> rows,
                      std::string pressedHint) {
  sector_ = sector;
  tab_ = sel.tab;
  items_ = TabSelection(sel.tab >= 0 ? sel.tab : 0);
  if (sel.tab < 0) rows.clear();
  items_.setRows(std::move(rows));
  items_.restoreChoice(sel.ticks, sel.order, 0);
  pressed_ = !items_.empty() && sel.set >= 1 && sel.set <= kSetCount ? sel.set : 0;
  pressedHint_ = pressed_ ? std::move(pressedHint) : std::string();
}

void SectorEdit::unbind() {
  sector_ = 0;
  tab_ = -1;
  items_ = TabSelection();
  pressed_ = 0;
  pressedHint_.clear();
  handingBack_ = false;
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
  if (item < 0 || item >= items_.itemCount()) return {false, items_.tickCount()};
  const TickOutcome out = items_.toggle(item);
  if (!out.refused) editStarts();
  return out;
}

int SectorEdit::moveUp(int pos) {
  const int p = items_.moveUp(pos);
  if (p != pos) editStarts();
  return p;
}

int SectorEdit::moveDown(int pos) {
  const int p = items_.moveDown(pos);
  if (p != pos) editStarts();
  return p;
}

int SectorEdit::dropOnto(int dragged, int target) {
  const std::vector<int> before = items_.order();
  const int p = items_.dropOnto(dragged, target);
  if (items_.order() != before) editStarts();
  return p;
}

bool SectorEdit::setsCopied(std::string_view hint) {
  if (pressed_ == 0 || hint == pressedHint_) return false;
  if (handingBack_) {
    // This chooser's own edit went into the pressed set: it stays down.
    pressedHint_ = std::string(hint);
    return false;
  }
  pressed_ = 0;
  pressedHint_.clear();
  return true;
}

}  // namespace korvanta::selection
