#include "core/selection/order_moves.h"

#include <algorithm>

namespace korvanta::selection {
namespace {

bool valid(const std::vector<int>& order, int pos) {
  return pos >= 0 && pos < static_cast<int>(order.size());
}

// Moves the item at `from` so that it ends at position `to` of the list.
int moveTo(std::vector<int>& order, int from, int to) {
  const int item = order[from];
  order.erase(order.begin() + from);
  order.insert(order.begin() + to, item);
  return to;
}

}  // namespace

int moveUp(std::vector<int>& order, int pos) {
  if (!valid(order, pos) || pos == 0) return pos;
  return moveTo(order, pos, pos - 1);
}

int moveDown(std::vector<int>& order, int pos) {
  if (!valid(order, pos) || pos == static_cast<int>(order.size()) - 1) return pos;
  return moveTo(order, pos, pos + 1);
}

bool dropAccepted(int dragged, int target, int count, bool incoming) {
  if (dragged < 0) return incoming;
  return target >= 0 && target < count && target != dragged;
}

int dropOnto(std::vector<int>& order, int dragged, int target) {
  if (!valid(order, dragged) || !valid(order, target) || dragged == target) return dragged;
  // Above: into the target's place. Below: right after the target, which after
  // taking the dragged item out is the target's own position.
  return moveTo(order, dragged, target);
}

}  // namespace korvanta::selection
