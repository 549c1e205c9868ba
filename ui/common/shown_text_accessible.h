#pragma once
// What a painted part gives assistive technology in place of a stock widget's own:
// a read-only text interface over the text it paints, and the change events a
// screen reader follows. Events go out only while accessibility is active, so a
// widget nobody reads pays one flag test per change.
#include <QAccessible>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QWindow>

namespace korvanta::ui {

// A part of `owner` that has no object of its own and no children (a painted slot, a
// list row): what every such leaf answers alike. Its parent is the owner's interface.
class ChildPartAccessible : public QAccessibleInterface {
 public:
  explicit ChildPartAccessible(QWidget* owner) : owner_(owner) {}
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override {
    return {};
  }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner_); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  void setText(QAccessible::Text, const QString&) override {}

 private:
  QPointer<QWidget> owner_;  // a row may outlive its list
};

// A read-only text interface over the text a painted part shows now, bounded as every
// accessible text is (boundedWhole: a text of any length is read by its beginning and
// "…"); offsets count UTF-16 units of that text. There is no caret and no selection.
class ShownTextInterface : public QAccessibleTextInterface {
 public:
  // The text as painted now, whole.
  virtual QString shownText() const = 0;
  // The text read: shownText() bounded.
  QString readText() const;

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override { return static_cast<int>(readText().size()); }
  // Places of single characters are not kept.
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override;
};

// Child `child` of `owner`'s accessible interface now shows `after` instead of `before`
// (each told bounded).
void sendTextChange(QObject* owner, int child, const QString& before, const QString& after);
// Child `child`'s value now stands at `value`.
void sendValueChange(QObject* owner, int child, double value);
// Child `child`'s name, or the states in `changed`, are different now.
void sendNameChange(QObject* owner, int child);
void sendStateChange(QObject* owner, int child, QAccessible::State changed);

inline void announceTextChange(QObject* owner, int child, const QString& before, const QString& after) {
  if (QAccessible::isActive() && before != after) sendTextChange(owner, child, before, after);
}
inline void announceValueChange(QObject* owner, int child, double value) {
  if (QAccessible::isActive()) sendValueChange(owner, child, value);
}
inline void announceNameChange(QObject* owner, int child) {
  if (QAccessible::isActive()) sendNameChange(owner, child);
}
inline void announceStateChange(QObject* owner, int child, QAccessible::State changed) {
  if (QAccessible::isActive()) sendStateChange(owner, child, changed);
}

}  // namespace korvanta::ui
