#pragma once
// The check list as assistive technology sees it: a list whose rows are checkable
// items named by their texts, each reporting its tick. A row's Toggle and Press
// actions tick it through the list's own row handler, the one a click and the Space
// key run, once; its SetFocus action makes it the current row without a tick. The
// stock face of an item view would only select the row.
namespace korvanta::ui {

class CheckListView;

// Call it once, when the view is made.
void tickRowsOnAccessibleAction(CheckListView* view);

}  // namespace korvanta::ui
