#pragma once
// Focus follows the mouse into the window's scroll boxes, and a wheel step scrolls
// a focused box by two of its scroll bar's single steps (a unit of one pixel would
// crawl). A member may keep the focus where it is (an edit being typed into), run
// something before it takes the focus, hand it to a fallback, or leave the wheel to
// a focused control. Settings track bars turn with the wheel only while focused.
// Hints of widgets whose kShowHint property is false stay hidden; the others stay
// up for 15 seconds.
#include <QObject>

#include <functional>
#include <utility>
#include <vector>

class QAbstractScrollArea;
class QSlider;
class QWidget;

namespace korvanta::ui {

struct FocusMember {
  QWidget* box = nullptr;                   // the member; its focus gates the wheel
  QAbstractScrollArea* scroller = nullptr;  // none: the wheel is left alone
  QWidget* target = nullptr;                // takes the focus on mouse-over
  QWidget* fallback = nullptr;              // takes it when the target cannot
  std::function<bool()> skip;               // leaves the focus where it is
  std::function<void()> before;             // runs before the focus moves
  std::function<bool()> wheelBlocked;       // a control of the box keeps the wheel
};

class FocusWheel : public QObject {
  Q_OBJECT
 public:
  explicit FocusWheel(QObject* parent = nullptr);

  // `alsoOn`: controls whose mouse moves count as the member's.
  void add(FocusMember member, const std::vector<QWidget*>& alsoOn = {});
  // A scroll box that takes the focus itself and scrolls by the rule.
  void addScrollBox(QAbstractScrollArea* box, const std::vector<QWidget*>& alsoOn = {});
  // A track bar that turns with the wheel only while it has the focus.
  void addFocusOnlyBar(QSlider* bar);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  bool memberEvent(const FocusMember& m, QEvent* e);

  std::vector<FocusMember> members_;
  std::vector<std::pair<QObject*, int>> watch_;
  std::vector<QSlider*> bars_;
};

}  // namespace korvanta::ui
