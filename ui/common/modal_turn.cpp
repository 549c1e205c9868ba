#include "ui/common/modal_turn.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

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

void lookAgain(QPointer<QObject> context, std::shared_ptr<std::function<void()>> then) {
  QTimer::singleShot(kLookAgainMs, context.data(), [context, then]() mutable {
    if (!context) return;
    if (modalBoxOpen()) return lookAgain(std::move(context), std::move(then));
    const std::function<void()> call = std::exchange(*then, {});
    if (call) call();
  });
}

}  // namespace

bool whenNoModalBox(QObject* context, std::function<void()> then) {
  if (!modalBoxOpen()) {
    then();
    return true;
  }
  if (context) lookAgain(context, std::make_shared<std::function<void()>>(std::move(then)));
  return false;
}

}  // namespace korvanta::ui
