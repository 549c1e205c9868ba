/*
 * Holds the save dialog's nine captions and hints, the chosen slot and the typed name. open copies
 * an offer and then chooses the offered slot. Choosing a slot puts that slot's trimmed caption in
 * as the name. confirm only checks the name.
 */
#include "core/selection/save_dialog.h"

#include "core/text/cp1251.h"

namespace korvanta::selection {

void SaveDialogState::open(const SaveOffer& offer) {
  captions_ = offer.captions;
  hints_ = offer.hints;
  items_ = offer.items;
  chooseSlot(offer.slot);
}

const std::string& SaveDialogState::caption(int slot) const {
  static const std::string none;
  // Slots count from 1, so slot 1 reads index 0; any other slot reads a shared empty string that
  // stays valid after the call.
  return slot >= 1 && slot <= kSetCount ? captions_[slot - 1] : none;
}

const std::string& SaveDialogState::hint(int slot) const {
  static const std::string none;
  return slot >= 1 && slot <= kSetCount ? hints_[slot - 1] : none;
}

void SaveDialogState::chooseSlot(int slot) {
  // An out-of-range slot leaves both the slot and the typed name unchanged.
  if (slot < 1 || slot > kSetCount) return;
  slot_ = slot;
  setName(text::trim1251(caption(slot)));
}

void SaveDialogState::setName(std::string_view typed) {
  // A shorter text is kept whole; Windows-1251 takes one char per character, so the cut counts
  // characters.
  name_ = std::string(typed.substr(0, kMaxSetNameLength));
}

std::string SaveDialogState::confirm() const {
  return text::trim1251(name_).empty() ? emptySetNameMessage() : std::string{};
}

}  // namespace korvanta::selection
