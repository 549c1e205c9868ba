#pragma once
// The set-saving dialog without its widgets: nine slots with captions and
// hints, the chosen slot, the name being typed and the list of parameters in the
// order they will be saved.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/selection/tab_selection.h"

namespace korvanta::selection {

class SaveDialogState {
 public:
  // Refilled at every save from what the tab offers; the offered slot is chosen.
  void open(const SaveOffer& offer);

  const std::string& caption(int slot) const;
  const std::string& hint(int slot) const;
  int slot() const { return slot_; }
  // Choosing a slot proposes its caption, trimmed, as the name.
  void chooseSlot(int slot);

  const std::string& name() const { return name_; }
  // The name as typed; the field takes at most 40 characters.
  void setName(std::string_view typed);

  std::vector<int>& items() { return items_; }
  const std::vector<int>& items() const { return items_; }

  // "Сохранить": the warning to show when the name is blank ("" when the save
  // may go ahead).
  std::string confirm() const;

 private:
  std::array<std::string, kSetCount> captions_;
  std::array<std::string, kSetCount> hints_;
  int slot_ = 1;
  std::string name_;
  std::vector<int> items_;
};

}  // namespace korvanta::selection
