/*
 * Gives assistive technology a read-only view of a shown text: the text is bounded once, every
 * offset is taken against that bounded copy, no selection is ever reported, and the whole text is
 * one run without attributes. The send helpers wrap the toolkit's accessibility events, each
 * naming the child it concerns.
 */
#include "ui/common/shown_text_accessible.h"

#include <algorithm>

#include "ui/common/text_room.h"

namespace korvanta::ui {

void ShownTextInterface::selection(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = 0;
}

QString ShownTextInterface::readText() const { return boundedWhole(shownText()); }

QString ShownTextInterface::text(int startOffset, int endOffset) const {
  const QString t = readText();
  const int n = static_cast<int>(t.size());
  // -1 as the end reads to the end of the text, as the text interface allows.
  if (endOffset < 0 || endOffset > n) endOffset = n;
  // Holding the start between zero and the end makes reversed or overlong offsets read nothing:
  // with five letters, (7, 3) gives an empty text and (-2, -1) gives all five.
  startOffset = std::clamp(startOffset, 0, endOffset);
  return t.mid(startOffset, endOffset - startOffset);
}

QString ShownTextInterface::attributes(int, int* startOffset, int* endOffset) const {
  // One run without attributes over the whole text.
  *startOffset = 0;
  *endOffset = characterCount();
  return {};
}

void sendTextChange(QObject* owner, int child, const QString& before, const QString& after) {
  // Both texts are bounded as readText bounds them, so the event carries what the interface would
  // read; the change is reported from position 0.
  QAccessibleTextUpdateEvent e(owner, 0, boundedWhole(before), boundedWhole(after));
  e.setChild(child);
  QAccessible::updateAccessibility(&e);
}

void sendValueChange(QObject* owner, int child, double value) {
  QAccessibleValueChangeEvent e(owner, value);
  e.setChild(child);
  QAccessible::updateAccessibility(&e);
}

void sendNameChange(QObject* owner, int child) {
  QAccessibleEvent e(owner, QAccessible::NameChanged);
  e.setChild(child);
  QAccessible::updateAccessibility(&e);
}

void sendStateChange(QObject* owner, int child, QAccessible::State changed) {
  QAccessibleStateChangeEvent e(owner, changed);
  e.setChild(child);
  QAccessible::updateAccessibility(&e);
}

}  // namespace korvanta::ui
