#include "ui/common/focus_wheel.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <vector>

#include "ui/common/scroll_box.h"

namespace korvanta::ui {

namespace {

// Where the program last saw the pointer, from the mouse events of all its windows. An
// enter where the pointer already was is a window or a widget that closed, opened or
// appeared under a pointer that stood still: no move of the user's.
class PointerRecord : public QObject {
 public:
  static PointerRecord& instance() {
    static PointerRecord* record = [] {
      auto* r = new PointerRecord(qApp);
      qApp->installEventFilter(r);
      return r;
    }();
    return *record;
  }

  bool stoodStill(const QEvent* e) const {
    const auto* enter = dynamic_cast<const QEnterEvent*>(e);
    if (!enter || !seen_) return false;
    return (enter->globalPosition() - last_).manhattanLength() < 1.0;
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        last_ = static_cast<QMouseEvent*>(e)->globalPosition();
        seen_ = true;
        break;
      default:
        break;
    }
    return false;
  }

 private:
  using QObject::QObject;
  QPointF last_;
  bool seen_ = false;
};

// Whatever takes the keyboard focus inside a scroll box is brought into view, whichever
// key moved it there: Tab does so by itself, but the arrow keys among radios or buttons
// would leave the focused one past the box's edge. Boxes inside boxes all follow. A
// focus the pointer gave (the control is under it already) leaves the boxes where the
// user scrolled them, and so does a window's activation that gives back the focus the
// window had when it went away (switching windows moves nothing). When the focus moved
// while the window was away (a key chose a radio whose file dialog then held the
// activation, code focused another control), the control that has it on the return is
// brought into view as Tab brings it. A focus the pointer gave while the window was away
// (it crossed a box of an inactive window, which takes the focus without a word) is where
// the user's hand was, not a move: the window comes back with it as with the focus it had.
class FocusInView : public QObject {
 public:
  static FocusInView& instance() {
    static FocusInView* watcher = [] {
      auto* w = new FocusInView(qApp);
      qApp->installEventFilter(w);
      return w;
    }();
    return *watcher;
  }

  // The pointer gave a control of `window` the focus: when the window is away, its
  // return gives that focus back as the one it had.
  void pointerGaveFocus(QWidget* window) {
    if (window->isActiveWindow()) return;
    for (Away& a : away_)
      if (a.window == window) a.focus = window->focusWidget();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // Every event of the program passes here: the two it looks at are picked first.
    const QEvent::Type type = e->type();
    if ((type != QEvent::FocusIn && type != QEvent::WindowDeactivate) || !watched->isWidgetType())
      return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (type == QEvent::WindowDeactivate) {
      if (widget->isWindow()) wentAway(widget);
      return false;
    }
    switch (static_cast<QFocusEvent*>(e)->reason()) {
      case Qt::MouseFocusReason:
      case Qt::PopupFocusReason:
      case Qt::MenuBarFocusReason:
        return false;
      case Qt::ActiveWindowFocusReason:
        if (!movedWhileAway(widget)) return false;
        break;
      default:
        break;
    }
    for (QWidget* p = widget->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
      if (auto* box = qobject_cast<QScrollArea*>(p)) box->ensureWidgetVisible(widget);
    return false;
  }

 private:
  using QObject::QObject;

  // The window's focus as it loses the activation (none is a focus too).
  void wentAway(QWidget* window) {
    away_.erase(std::remove_if(away_.begin(), away_.end(),
                               [window](const Away& a) { return !a.window || a.window == window; }),
                away_.end());
    away_.push_back({window, window->focusWidget()});
  }

  // Whether `focused`, given the focus by its window's activation, is another control
  // than the one that had it when the window went away. A window never away (its first
  // activation) moved nothing.
  bool movedWhileAway(const QWidget* focused) const {
    const QWidget* window = focused->window();
    for (const Away& a : away_)
      if (a.window == window) return a.focus != focused;
    return false;
  }

  struct Away {
    QPointer<QWidget> window;
    QPointer<QWidget> focus;
  };
  std::vector<Away> away_;
};

// Whether `w` (or the control it hands its focus to) is its window's focus, active or
// not: a window away keeps the focus set for its return, though no control has it yet.
bool holdsItsWindowsFocus(QWidget* w) {
  while (w->focusProxy()) w = w->focusProxy();
  return w->window()->focusWidget() == w;
}

}  // namespace

void focusOnceShown(QWidget* page, std::function<void()> focus) {
  QTimer::singleShot(0, page, [page, focus = std::move(focus)] {
    if (page->isVisible() && !QApplication::activeModalWidget()) focus();
  });
}

FocusWheel::FocusWheel(QObject* parent) : QObject(parent) {
  PointerRecord::instance();
  FocusInView::instance();
}

void FocusWheel::add(FocusMember m, const std::vector<QWidget*>& alsoOn) {
  const int index = static_cast<int>(members_.size());
  members_.push_back(std::move(m));
  const FocusMember& fm = members_.back();
  std::vector<QWidget*> watched = alsoOn;
  watched.push_back(fm.box);
  if (auto* area = qobject_cast<QAbstractScrollArea*>(fm.box)) watched.push_back(area->viewport());
  if (auto* sb = qobject_cast<ScrollBox*>(fm.box)) watched.push_back(sb->content());
  for (QWidget* w : watched) {
    if (!w) continue;
    w->setMouseTracking(true);
    w->installEventFilter(this);
    watch_.emplace_back(w, index);
  }
}

void FocusWheel::addScrollBox(QAbstractScrollArea* box, const std::vector<QWidget*>& alsoOn) {
  FocusMember m;
  m.box = box;
  m.scroller = box;
  m.target = box;
  add(std::move(m), alsoOn);
}

void FocusWheel::addFocusOnlyBar(QSlider* bar) {
  bars_.push_back(bar);
  bar->installEventFilter(this);
}

void FocusWheel::setFrameRow(QWidget* track, QWidget* rawLine) {
  track_ = track;
  rawLine_ = rawLine;
}

bool FocusWheel::watches(const QWidget* w) const {
  return std::any_of(watch_.begin(), watch_.end(), [w](const auto& entry) { return entry.first == w; });
}

bool FocusWheel::memberEvent(const FocusMember& m, QEvent* e) {
  switch (e->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove: {
      // The focus follows the pointer's moves: a selection window closed over a table
      // leaves the frame track bar the focus it handed back.
      if (PointerRecord::instance().stoodStill(e)) return false;
      if (m.skip && m.skip()) return false;
      if (m.before) m.before();
      QWidget* target = m.toFrameTrack ? track_.data() : m.target;
      QWidget* fallback = m.toFrameTrack || m.fallbackToRawLine ? rawLine_.data() : m.fallback;
      bool taken = false;
      if (target && target->isVisible() && target->isEnabled()) {
        target->setFocus(Qt::MouseFocusReason);
        taken = holdsItsWindowsFocus(target);
      }
      if (!taken && fallback && fallback->isVisible()) fallback->setFocus(Qt::MouseFocusReason);
      FocusInView::instance().pointerGaveFocus(m.box->window());
      return false;
    }
    case QEvent::Wheel: {
      // Over a member that handed the focus to the frame row, the wheel turns the track
      // bar it gave the focus to.
      if (m.toFrameTrack && track_ && track_->hasFocus()) {
        QApplication::sendEvent(track_, e);
        return true;
      }
      if (!m.scroller) return false;
      if (m.wheelBlocked && m.wheelBlocked()) return true;
      auto* w = static_cast<QWheelEvent*>(e);
      const int delta = w->angleDelta().y();
      if (delta == 0) return false;
      QScrollBar* bar = m.scroller->verticalScrollBar();
      const int steps = delta > 0 ? -2 : 2;
      bar->setValue(bar->value() + steps * bar->singleStep());
      return true;
    }
    default:
      return false;
  }
}

bool FocusWheel::eventFilter(QObject* watched, QEvent* e) {
  const QEvent::Type type = e->type();
  if (type != QEvent::Enter && type != QEvent::MouseMove && type != QEvent::Wheel) return false;
  if (type == QEvent::Wheel) {
    for (QSlider* b : bars_) {
      if (watched != b || b->hasFocus()) continue;
      // Not focused: the page under it scrolls instead, by its own rule.
      for (const FocusMember& m : members_)
        if (m.box->isAncestorOf(b)) return memberEvent(m, e) || true;
      return true;
    }
  }
  for (const auto& [object, index] : watch_)
    if (object == watched) return memberEvent(members_[index], e);
  return false;
}

}  // namespace korvanta::ui
