#include "ui/common/beside_window.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <utility>

#include "ui/common/file_system_threads.h"
#include "ui/common/folder_news.h"
#include "ui/common/modal_turn.h"

namespace korvanta::ui {

namespace {

// What takes the answer, a child of the object it belongs to: gone with it, on its thread.
class Answer : public QObject {
 public:
  Answer(QObject* context, std::function<void()> then)
      : QObject(context), then_(std::move(then)), waitBegan_(QThread::currentThread()->loopLevel()) {}
  // Called once, on the window's thread: the answer is taken once no modal box is open, nor
  // one answered in the pass it comes in whose loop has not returned yet.
  void take() {
    std::function<void()> then = std::exchange(then_, nullptr);
    QObject* context = parent();
    deleteLater();
    if (FolderNews::programEnding()) return;
    whenNoModalBox(context, std::move(then), waitBegan_);
  }

 private:
  std::function<void()> then_;
  int waitBegan_;  // the event loop the wait began in
};

}  // namespace

void besideThenOnWindow(QObject* context, std::function<void()> work, std::function<void()> then,
                        const BesideRunner& run) {
  if (!context) return;
  const QPointer<Answer> answer = new Answer(context, std::move(then));
  auto job = [answer, work = std::move(work)] {
    work();
    // The application object may be going: nothing is handed to it any more.
    if (FolderNews::programEnding()) return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [answer] {
          if (answer) answer->take();
        },
        Qt::QueuedConnection);
  };
  if (run) {
    run(std::move(job));
  } else {
    runBesideWindow(FileSystemWait::Lookup, std::move(job));
  }
}

}  // namespace korvanta::ui
