#pragma once
// The sector model: what each of the ten display sectors shows and which panels
// are highlighted, decided without widgets.
//
// An apply lays a group tab's ticked items, in the user's order, into a sector;
// the fill plan (planApply) turns the tab's list, ticks and order into the
// sector's parameters. Before a panel sector is refilled, its highlighted panels
// are recorded as (group code, column) marks, and every new panel whose
// parameter carries a recorded mark comes back highlighted, wherever it now
// stands. Marks compare the parameter's group code and column, so the same
// parameter chosen from another tab of the same group keeps its highlight and a
// parameter of another group never takes one.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/window_pages.h"
#include "core/profiles/profile_application.h"
#include "core/selection/sector_selection.h"
#include "core/selection/selection_texts.h"

namespace korvanta::selection {

// Whether the loaded profile shows its group 2102 "(ч:м:с)" counters as clock
// texts (the one GAZ profile whose group 2102 counts engine hours).
bool profileShowsHourMeters(std::string_view profileCode);

// One tab list item as the views need it. The descriptor is cut as
// "kind, three-digit number, short name $ column ~ group": kind '1' is a
// two-state flag; a name (short or full) holding "(hex)" is shown in upper-case
// hexadecimal; a group 2102 name holding "(ч:м:с)" counts seconds shown as
// h:mm:ss when `hourMeters` is set. Nullopt when the column is no number or
// negative: such an item cannot be shown.
std::optional<SectorParameter> describeParameter(const profiles::TabRow& row, int listIndex, int tab,
                                                 bool hourMeters);

// The inputs of one apply.
struct ApplyRequest {
  int sector = 0;           // 1..10
  int tab = 0;              // 0..5
  int set = 0;              // the tab's pressed set button 1..9; 0 none
  std::vector<bool> ticks;  // per item of the tab's list
  std::vector<int> order;   // list items in the user's order
};

// What an apply leaves in the sector:
//  - a tab whose list has no items gives an empty sector that still remembers
//    the tab and the set (the selection window reopens on them);
//  - otherwise the group code of the tab, its caption (trimmed, without the
//    header's indent), the ticks bounded to the list, and for each order entry
//    (at most twelve shown) its own item when that is ticked, else the first
//    ticked item whose full name equals the entry's: an entry that names no
//    ticked item, or an item whose column is no number, is passed over, so
//    panels, chart columns and table columns stay in step;
//  - sectors 8..10 keep no caption (their table has no header of its own).
// Sectors outside 1..10 get an empty selection.
SectorSelection planApply(const ApplyRequest& request, const profiles::TabDescriptors& tabs,
                          const std::array<std::string, profiles::kTabCount>& captions,
                          std::string_view profileCode);

// One recorded highlight: the sector's group code and the parameter's column.
struct HighlightMark {
  std::string groupCode;
  int column = 0;
  friend bool operator==(const HighlightMark&, const HighlightMark&) = default;
};

// The marks of the panels highlighted when a panel sector was last recorded.
// Empty at start; every recording replaces it whole. A refilled panel sector
// takes its highlights from it, and so does the multi-chart list after an apply.
class HighlightMemory {
 public:
  void record(const SectorSelection& sector, const std::array<bool, kSlotsPerSector>& highlighted);
  bool marks(std::string_view groupCode, int column) const;
  bool empty() const { return marks_.empty(); }
  const std::vector<HighlightMark>& rows() const { return marks_; }

 private:
  std::vector<HighlightMark> marks_;
};

// Which page's first sector a load offers to fill when the page shows nothing
// ("Параметры" and the upper row's pages sector 1, the lower row's sector 4, the
// multi-chart sector 7). 0: the page never offers a choice.
int choiceSectorForPage(app::WindowPage page);

// The ten sectors and the highlights of the 72 panels.
class SectorModel {
 public:
  SectorModel();

  // Sector s = 1..10; an out-of-range s reads an empty selection.
  const SectorSelection& sector(int s) const;

  // Replaces sector s with `plan`; every panel of a panel sector whose mark is in
  // the memory comes back highlighted. Whether the sector's highlights are recorded
  // first is the caller's decision (SectorChoice::recordsBeforeApply).
  void apply(int s, SectorSelection plan);
  // Records the highlighted panels of panel sector s into the memory (replacing
  // it); any other sector leaves the memory as it is.
  void recordHighlights(int s);
  // The sector shows no set any more (the set under its button changed elsewhere).
  void releaseSet(int s);
  // What an emptied sector keeps for its next choice: the tab and set it showed last,
  // so that its choice reopens on them, or (a column removed from its row) its tab,
  // ticks and order but no set, so that its next choice shows the same parameters in
  // the same order with no set button down.
  enum class NextChoice { TabAndSet, TicksAndOrder };
  // Empties sector s.
  void clear(int s, NextChoice keeps = NextChoice::TabAndSet);
  // Every sector empty, tabs and sets forgotten (a new profile).
  void reset();

  // Highlight of panel `slot` (0..11) of panel sector s; only a slot that shows a
  // parameter can be highlighted.
  bool highlighted(int s, int slot) const;
  // Returns false when the slot shows no parameter (nothing changes).
  bool toggleHighlight(int s, int slot);

  const HighlightMemory& highlightMemory() const { return memory_; }
  // The tab applied last to any sector ("0" after any clear): the selection
  // window's page for a sector that remembers no tab of its own.
  int lastAppliedTab() const { return lastTab_; }

  // Whether a page shows nothing, so that a load may offer the choice of
  // choiceSectorForPage(page): no panel in the page's sectors (the multi-chart
  // page: nothing chosen for sector 7); the general table never.
  bool pageHasNothingToShow(app::WindowPage page) const;

 private:
  std::array<SectorSelection, kSectorCount> sectors_;
  std::array<std::array<bool, kSlotsPerSector>, kPanelSectorCount> highlights_{};
  HighlightMemory memory_;
  int lastTab_ = 0;
};

}  // namespace korvanta::selection
