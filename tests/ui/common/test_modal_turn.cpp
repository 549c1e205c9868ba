// A box that comes after a wait opens only once the modal box open meanwhile has returned
// its answer to the code that asked: never from inside that box's own event loop, in the
// pass it was answered in, where the box is hidden already but its answer not yet taken.
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <thread>

#include "ui/common/modal_turn.h"

using korvanta::ui::whenNoModalBox;

namespace {

// What the wait's `then` saw: whether it was called, and whether the box's exec had
// returned by then.
struct Seen {
  bool returned = false;
  int calls = 0;
  int callsInsideExec = 0;
  std::function<void()> then() {
    return [this] {
      ++calls;
      if (!returned) ++callsInsideExec;
    };
  }
};

QMessageBox* newBox() {
  auto* box = new QMessageBox(QMessageBox::Question, "Korvanta", "?", QMessageBox::Yes | QMessageBox::No);
  box->setWindowModality(Qt::ApplicationModal);
  return box;
}

}  // namespace

class ModalTurnTest : public QObject {
  Q_OBJECT

 private slots:
  void withNoBoxOpenThenIsCalledAtOnce() {
    QObject context;
    Seen seen;
    seen.returned = true;
    QVERIFY(whenNoModalBox(&context, seen.then()));
    QCOMPARE(seen.calls, 1);
  }

  // The wait's look falls in the very pass the box is answered in, inside its loop: it
  // waits for the loop to return.
  void aLookInThePassTheBoxIsAnsweredInWaitsForItsLoop() {
    QObject context;
    Seen seen;
    std::unique_ptr<QMessageBox> box(newBox());
    QTimer answer;
    answer.setSingleShot(true);
    answer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&answer, &QTimer::timeout, box.get(), [&] { box->done(QMessageBox::Yes); });
    bool waited = false;
    QTimer::singleShot(0, box.get(), [&] {
      QVERIFY(QGuiApplication::modalWindow());
      // The box's answer is due before the wait's first look, and both are due when the
      // loop next looks at its timers: they fire in one pass, the answer first.
      answer.start(1);
      waited = !whenNoModalBox(&context, seen.then());
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    box->exec();
    seen.returned = true;
    QVERIFY(waited);
    QCOMPARE(seen.callsInsideExec, 0);
    QTRY_COMPARE(seen.calls, 1);
    QCOMPARE(seen.callsInsideExec, 0);
  }

  // An answer that comes inside a loop begun since the wait began, a box's answered in this
  // pass, waits for that loop to return.
  void anAnswerInsideALoopBegunSinceWaitsForItToReturn() {
    QObject context;
    Seen seen;
    const int began = QThread::currentThread()->loopLevel();
    std::unique_ptr<QMessageBox> box(newBox());
    bool atOnce = true;
    QTimer::singleShot(0, box.get(), [&] {
      box->done(QMessageBox::Yes);
      atOnce = whenNoModalBox(&context, seen.then(), began);
    });
    box->exec();
    seen.returned = true;
    QVERIFY(!atOnce);
    QCOMPARE(seen.calls, 0);
    QTRY_COMPARE(seen.calls, 1);
    QCOMPARE(seen.callsInsideExec, 0);
  }

  // A context gone before the box's loop returns: `then` is never called.
  void aGoneContextCallsNothing() {
    auto context = std::make_unique<QObject>();
    Seen seen;
    std::unique_ptr<QMessageBox> box(newBox());
    QTimer::singleShot(0, box.get(), [&] {
      QVERIFY(!whenNoModalBox(context.get(), seen.then()));
      context.reset();
      box->done(QMessageBox::Yes);
    });
    box->exec();
    seen.returned = true;
    // The looks it had are over once a box shown and closed after them has come and gone.
    std::unique_ptr<QMessageBox> later(newBox());
    int looks = 0;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, later.get(), [&] {
      if (++looks > 5) later->done(QMessageBox::No);
    });
    look.start(100);
    later->exec();
    QCOMPARE(seen.calls, 0);
  }
};

QTEST_MAIN(ModalTurnTest)
#include "test_modal_turn.moc"
