#pragma once
// Reordering a list of chosen items (an order tree of the selection window, the
// list of the set-saving dialog): up, down and drag-and-drop onto a node.
// Positions count from 0; every move returns the moved item's new position, or
// its old one when nothing moved.
#include <vector>

namespace korvanta::selection {

// Up: the item at `pos` moves in front of the one above it; the first stays.
int moveUp(std::vector<int>& order, int pos);
// Down: the item moves behind the one below it; the last stays.
int moveDown(std::vector<int>& order, int pos);

// Whether a node dragged from `dragged` may be dropped onto the node at `target`
// (-1: no node under the pointer). Without a dragged node (-1) the answer is
// `incoming`, the drop target's own answer.
bool dropAccepted(int dragged, int target, int count, bool incoming);
// Drop onto a node: dropped onto a node above it, the dragged item takes that
// node's place and pushes it down; onto a node below it, it lands right after
// that node. Nothing moves without a dragged node or a node under the pointer.
int dropOnto(std::vector<int>& order, int dragged, int target);

}  // namespace korvanta::selection
