#pragma once
// A page's focus family: focus follows the mouse into the page's scroll boxes, and a
// wheel step scrolls a focused box by two of its scroll bar's single steps (a unit of
// one pixel would crawl). A member may keep the focus where it is (an edit being typed
// into), run something before it takes the focus, hand it to a fallback, or leave the
// wheel to a focused control. Track bars of the family turn with the wheel only while
// focused; unfocused, the box around them scrolls.
//
// The focus follows the pointer's moves only: an enter where the pointer already stood
// (a window closed or a widget appeared under it) leaves the focus where it is.
//
// Whatever takes the keyboard focus inside a scroll box (by Tab, by the arrow keys, by
// code) is brought into view, in every window of the program once a family exists; so is
// a control focused while its window was away (behind a dialog), when the window is
// active again. The focus the window had when it went away comes back where it was, and
// so does a focus the pointer gave while the window was away (the pointer crossing a box
// of an inactive window gives it the focus, which scrolls nothing).
//
// Each page makes its family in its constructor and joins its own controls; members
// that hand the focus to the frame row (its track bar, else its raw line) get those
// once the window has composed its frame row (setFrameRow).
#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

class QAbstractScrollArea;
class QSlider;
class QWidget;

namespace korvanta::ui {

// Runs `focus` once the tab switch that shows `page` has ended (a page control hands the
// focus to the new page's first control after the page's show event), unless the page is
// gone from view or a modal window opened in the meantime holds the user.
void focusOnceShown(QWidget* page, std::function<void()> focus);

struct FocusMember {
  QWidget* box = nullptr;                   // the member; its focus gates the wheel
  QAbstractScrollArea* scroller = nullptr;  // none: the wheel is left alone
  QWidget* target = nullptr;                // takes the focus on mouse-over
  QWidget* fallback = nullptr;              // takes it when the target cannot
  bool toFrameTrack = false;                // target and fallback: the frame row's track bar and raw line;
                                            // the wheel over the member turns the focused track bar
  bool fallbackToRawLine = false;           // fallback: the frame row's raw line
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

  // The frame row's track bar and raw line, for the members that hand the focus there.
  void setFrameRow(QWidget* track, QWidget* rawLine);

  // Whether `w` is a member, or one of the controls that count as a member's.
  bool watches(const QWidget* w) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  bool memberEvent(const FocusMember& m, QEvent* e);

  std::vector<FocusMember> members_;
  std::vector<std::pair<QObject*, int>> watch_;
  std::vector<QSlider*> bars_;
  QPointer<QWidget> track_;
  QPointer<QWidget> rawLine_;
};

}  // namespace korvanta::ui
