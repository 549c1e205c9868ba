#include "ui/common/modal_turn.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace korvanta::ui {

namespace {

// The modal box is looked at again every tenth of a second: a box that closes says so to
// no one, and the wait costs nothing while it is open.
constexpr int kLookAgainMs = 100;

// A modal window of the program is open now (none without a window system).
bool modalBoxOpen() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::modalWindow();
}

int loopLevel() { return QThread::currentThread()->loopLevel(); }

// What the looks have seen so far. A box run by an event loop of its own (a message box's
// exec) is hidden as soon as it is answered, but its answer reaches the code that asked only
// once that loop has returned, after the pass of events it was answered in; a timer due in
// that same pass still fires inside the loop, with no box shown. A look that sees no box
// open so answers only where the loop of every box seen open has returned (the look runs in
// a loop outside the lowest of them), or where the look before, a pass earlier, saw no box
// open either, at this loop or one inside it: a box's loop that ended with its answer runs
// no later pass.
struct Looks {
  int lowestOpenLevel = std::numeric_limits<int>::max();  // the lowest loop a box was seen open in
  int closedLevel = -1;  // the loop of the look before where it saw no box open, else -1
};

void lookAgain(QPointer<QObject> context, std::shared_ptr<std::function<void()>> then, Looks looks) {
  QTimer::singleShot(kLookAgainMs, context.data(), [context, then, looks]() mutable {
    if (!context) return;
    const int level = loopLevel();
    if (modalBoxOpen()) {
      looks.lowestOpenLevel = std::min(looks.lowestOpenLevel, level);
      looks.closedLevel = -1;
      return lookAgain(std::move(context), std::move(then), looks);
    }
    if (level >= looks.lowestOpenLevel && level > looks.closedLevel) {
      // The box may have been answered in this very pass, its loop not yet returned.
      looks.closedLevel = level;
      return lookAgain(std::move(context), std::move(then), looks);
    }
    const std::function<void()> call = std::exchange(*then, {});
    if (call) call();
  });
}

}  // namespace

bool whenNoModalBox(QObject* context, std::function<void()> then, int waitBegan) {
  const int level = loopLevel();
  const bool innerLoop = waitBegan >= 0 && level > waitBegan;
  if (!modalBoxOpen() && !innerLoop) {
    then();
    return true;
  }
  if (context) {
    Looks looks;
    looks.lowestOpenLevel = innerLoop ? waitBegan + 1 : level;
    lookAgain(context, std::make_shared<std::function<void()>>(std::move(then)), looks);
  }
  return false;
}

}  // namespace korvanta::ui
