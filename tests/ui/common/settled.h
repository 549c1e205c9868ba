#pragma once
// Waiting for the window to come to rest, instead of for a fixed time: the event loop is
// run until a few rounds in a row lay out, move, resize and paint nothing, however busy
// the machine is.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>

namespace korvanta::ui::testing {

// True once the window has settled; false only when it kept changing for `timeoutMs`.
inline bool waitUntilSettled(int timeoutMs = 20000) {
  struct Watch : QObject {
    int seen = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      switch (e->type()) {
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::LayoutRequest:
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Polish:
        case QEvent::MetaCall:
          ++seen;
          break;
        default:
          break;
      }
      return false;
    }
  } watch;
  QCoreApplication::instance()->installEventFilter(&watch);
  const QDeadlineTimer deadline(timeoutMs);
  int quietRounds = 0;
  while (quietRounds < 3 && !deadline.hasExpired()) {
    watch.seen = 0;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    quietRounds = watch.seen == 0 ? quietRounds + 1 : 0;
  }
  QCoreApplication::instance()->removeEventFilter(&watch);
  return quietRounds >= 3;
}

// True once the window's thread has run an event posted now: it answers.
inline bool windowAnswers() {
  bool ran = false;
  QTimer::singleShot(0, [&ran] { ran = true; });
  for (int round = 0; round < 1000 && !ran; ++round)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return ran;
}

}  // namespace korvanta::ui::testing
