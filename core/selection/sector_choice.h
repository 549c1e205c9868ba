#pragma once
// Who may change a sector and when highlights are recorded, decided without
// widgets. One SectorChoice belongs to the sector assignment.
//
// A choice is the selection window opened for one sector. At most one is open
// at a time; it remembers the sector and how it was opened (the origin): the
// views of that sector say that they wait for the user while a choose control's
// choice is open, and keep their captions while a chart group's "Снять отметки"
// has the window open.
//
// Highlight recording: the highlighted panels of a panel sector are recorded
// (the highlight memory) before certain refills, so that they come back
// wherever their parameters then stand:
//  - an apply through the selection window's OK (a choice, a chart group's edit
//    or set button, the re-apply after a load) records the target sector, but
//    only once the window has been shown at least once;
//  - a chart column sent to the multi-chart records the column's sector before
//    the multi-chart is filled from it;
//  - the multi-chart sent to a column records nothing: the column takes the
//    marks of the last recording;
//  - a chart row laid out while the memory is empty records the sector its
//    chooser shows;
//  - a removal, a set released by an edit elsewhere, a reset record nothing.
#include <string>

namespace korvanta::selection {

// How a sector's choice was opened.
enum class ChoiceOrigin {
  // A choose control asked for it (SectorAssignment::requestChoice): a sector's "...",
  // header or panels, its table's title, a chart column's box, pop-up item or picture
  // cell, the multi-chart's "...", header or chart side, a chart group its user
  // emptied, "Изменить" in the sector chooser, a chart-tab table's free set, or a load
  // that shows an empty page.
  ChooseControl,
  // A chart group's "Снять отметки": the window opens on the group's tab unticked.
  UncheckButton,
};

// What changed a sector.
enum class ChangeOrigin {
  Window,        // the selection window's OK (or a set button run through it)
  ChartGroup,    // an edit on the sector's own chart group, applied at once
  SendToMulti,   // a chart column sent to the multi-chart
  SendToColumn,  // the multi-chart sent to a chart column
  Removed,       // a column removed from its row
  SetReleased,   // the pressed set changed elsewhere: the sector shows no set now
  Load,          // a load re-applied (or emptied) the sector
  Reset,         // every sector emptied (the log kind changed)
};

class SectorChoice {
 public:
  // Opens the choice for sector s (1..10). Refused (false) while another choice
  // is open or for a sector outside 1..10.
  bool open(int sector, ChoiceOrigin origin);
  // Closes the open choice (by any button); nothing when none is open.
  void close();
  bool choiceOpen(int sector) const { return sector != 0 && sector == open_; }
  bool anyOpen() const { return open_ != 0; }
  int openSector() const { return open_; }
  // The views of `sector` read the waiting text: its choice is open, asked for by a
  // choose control.
  bool waitingShown(int sector) const { return choiceOpen(sector) && origin_ == ChoiceOrigin::ChooseControl; }

  // Set from the first opening on: applies through the window record from then on.
  bool highlightPending() const { return pending_; }

  // The panel sector whose highlights an apply of sector `target` records first
  // (0: none); `source` is the column a send to the multi-chart takes its parameters from.
  int recordsBeforeApply(ChangeOrigin how, int target, int source = 0) const;
  // The sector a chart row's layout records: the one its chooser shows, only
  // while the memory is empty.
  static int recordsOnRowLayout(int boundSector, bool memoryEmpty);

 private:
  int open_ = 0;
  ChoiceOrigin origin_ = ChoiceOrigin::ChooseControl;
  bool pending_ = false;
};

// The pressed set button of a sector's chart group stays down while the set
// under it is the one the sector took: its revision is unchanged, or the change
// came from the sector's own edit (handed back into that set). Returns true when
// the button must come up.
bool pressedSetReleased(int pressedSet, int takenRevision, int currentRevision, int sector,
                        int changedBySector);

}  // namespace korvanta::selection
