// A typed load whose text names nothing, in a large folder not judged yet: the text is
// looked up beside the window, which answers meanwhile; the load goes on once, when the
// answer comes, and its message names the files as the judged folder shows them. The
// wait shows, keeps the focus where it was, and can be left by an edit or by Esc where the
// folder never answers. The close and the program's end during the lookup load nothing and
// open no box. A text picked from the completion list with no row behind it is looked up
// the same way.
#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/ui/common/settled.h"
#include "tests/ui/common/written_csv.h"
#include "tests/ui/intake/large_folder.h"
#include "tests/ui/intake/load_window.h"
#include "ui/app/frame_navigation.h"
#include "ui/common/file_system_threads.h"
#include "ui/common/folder_news.h"
#include "ui/common/shown_path.h"
#include "ui/intake/load_command.h"
#include "ui/intake/log_panel.h"
#include "ui/session/log_session.h"

using namespace korvanta;
using namespace korvanta::ui;

using korvanta::ui::testing::kNames;
using korvanta::ui::testing::LargeFolder;
using korvanta::ui::testing::windowAnswers;
using korvanta::ui::testing::writeCsv;

namespace {

// Holds each lookup until it is opened, counting the lookups and the ones made on the
// window's thread; then looks the text up as the load does.
struct LookUpGate {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  std::atomic<int> entered{0};
  std::atomic<int> onWindowThread{0};

  ReadBackPath pass(const QString& text) {
    ++entered;
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) ++onWindowThread;
    std::unique_lock<std::mutex> lock(mutex);
    opened.wait(lock, [this] { return open; });
    lock.unlock();
    return LogPanel::lookUpLogPath(text);
  }
  void release() {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      open = true;
    }
    opened.notify_all();
  }
};

// The log tab in the CSV kind, shown, its boxes kept and its lookups held at the gate.
struct LookUpWindow : ui::testing::LogTabWindow {
  LookUpGate gate;
  QStringList told;
  int loads = 0;

  LookUpWindow()
      : LogTabWindow(
            QSize(1000, 700), [this](const QString& t) { told << t; },
            [this](const QString& text) { return gate.pass(text); }) {
    QObject::connect(cmd.get(), &LoadCommand::loadFinished, [this] { ++loads; });
    cmd->panel()->csvKind->setChecked(true);
  }
  ~LookUpWindow() {
    // No lookup is left waiting at the gate.
    gate.release();
    waitForFileSystemThreads();
    QCoreApplication::processEvents();
  }
  QLineEdit* field() const { return cmd->panel()->logPath; }
  QPushButton* load() const { return cmd->panel()->load; }
  // The text put in the field as typed (it stands for what it reads back to), and the
  // load pressed. The field's own handlers do not hear of the text, which would ask the
  // store for its folder before the press: the press is the first to ask.
  void typeAndLoad(const QString& text) {
    putUnheard(text);
    cmd->loadClicked();
  }
  void putUnheard(const QString& text) {
    field()->blockSignals(true);
    field()->setText(text);
    field()->blockSignals(false);
  }
};

}  // namespace

class TypedLookUpTest : public QObject {
  Q_OBJECT

 private slots:
  // While the text is looked up the window answers, its load inputs wait as during a load
  // and a second press starts nothing; the answer loads the file once, or refuses the
  // text with its message, the files it reads as named as the judged folder shows them.
  void aTypedLoadIsLookedUpBesideTheWindow_data() {
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("alike");
    // «Отчёт.csv» typed composed reaches the one name of its folder written with marks.
    QTest::newRow("one name") << QByteArray("Отчёт.csv") << 5 << 0;
    QTest::newRow("blanks around") << QByteArray("  Отчёт.csv ") << 5 << 0;
    QTest::newRow("no name") << QByteArray("Отчет2.csv") << 0 << 0;
    // The Windows-1251 «Отчёт.csv» is the same text too: two names, none loaded.
    QTest::newRow("two names") << QByteArray("Отчёт.csv") << 0 << 2;
  }
  void aTypedLoadIsLookedUpBesideTheWindow() {
    QFETCH(QByteArray, typed);
    QFETCH(int, frames);
    QFETCH(int, alike);
    LargeFolder folder = alike ? LargeFolder{{"Отче\u0308т.csv", 5}, {"\xCE\xF2\xF7\xB8\xF2.csv", 6}}
                               : LargeFolder{{"Отче\u0308т.csv", 5}};
    LookUpWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    // Blanks around the text stand around the whole path.
    const QString path = folder.path(typed.trimmed().constData());
    w.typeAndLoad(typed.startsWith(' ') ? QStringLiteral("  ") + path + QStringLiteral(" ") : path);
    QTRY_COMPARE(w.gate.entered.load(), 1);
    QVERIFY(w.cmd->loading());
    QVERIFY(!w.load()->isEnabled());
    QVERIFY(!w.cmd->panel()->logKind->isEnabled());
    // The wait shows; the field stays open, to leave it.
    QCOMPARE(w.cmd->panel()->cursor().shape(), Qt::BusyCursor);
    QVERIFY(w.field()->isEnabled());
    QVERIFY(windowAnswers());
    // A second press starts nothing.
    w.cmd->loadClicked();
    w.load()->click();
    QVERIFY(windowAnswers());
    QCOMPARE(w.gate.entered.load(), 1);
    QCOMPARE(w.loads, 0);

    w.gate.release();
    QTRY_VERIFY(!w.cmd->loading());
    QVERIFY(windowAnswers());
    QCOMPARE(w.cmd->panel()->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(w.gate.onWindowThread.load(), 0);
    QCOMPARE(w.session.frameCount(), frames);
    if (frames) {
      QCOMPARE(w.loads, 1);
      QCOMPARE(w.told, QStringList());
      QCOMPARE(w.field()->text(), shownPath(folder.path("Отче\u0308т.csv")));
      return;
    }
    QCOMPARE(w.loads, 0);
    QCOMPARE(w.told.size(), 1);
    const QStringList lines = w.told.front().split('\n');
    QCOMPARE(lines.front(), QString::fromUtf8("Файл не найден."));
    if (!alike) {
      QCOMPARE(lines.size(), 1);
      return;
    }
    // Named as the judged folder shows them (twins of each other, raw).
    // "Файл не найден.", a blank line, the paragraph's first line, a blank line, then the
    // names, the last ending the sentence.
    QCOMPARE(lines.size(), 4 + alike);
    QStringList names = lines.mid(4);
    QVERIFY(names.back().endsWith('.'));
    names.back().chop(1);
    names.sort();
    QStringList expected{shownPath(folder.path("Отче\u0308т.csv")),
                         shownPath(folder.path("\xCE\xF2\xF7\xB8\xF2.csv"))};
    expected.sort();
    QCOMPARE(names, expected);
  }

  // The load button pressed keeps the focus through the lookup: meanwhile no control a key
  // acts on holds it (the frame sync beside it would take a Space), and after the answer it
  // is the button's again, «Файл не найден.» naming no field to go to.
  void theFocusAfterTheLookupIsWhereItWas() {
    const LargeFolder folder{{"Отче\u0308т.csv", 5}};
    LookUpWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.putUnheard(folder.path("Отчет2.csv"));
    w.cmd->applyButtonStates();
    QVERIFY(w.load()->isEnabled());
    w.load()->setFocus(Qt::OtherFocusReason);
    QCOMPARE(w.window.focusWidget(), w.load());
    w.load()->click();
    QTRY_COMPARE(w.gate.entered.load(), 1);
    QWidget* meanwhile = w.window.focusWidget();
    QVERIFY2(!meanwhile || meanwhile->focusPolicy() == Qt::NoFocus,
             qPrintable(meanwhile ? meanwhile->objectName() + QLatin1Char(' ') +
                                        meanwhile->metaObject()->className()
                                  : QString()));
    w.gate.release();
    QTRY_VERIFY(!w.cmd->loading());
    QCOMPARE(w.told, QStringList{QString::fromUtf8("Файл не найден.")});
    QCOMPARE(w.window.focusWidget(), w.load());
  }

  // A lookup that never answers (a folder on a hung mount) is left by an edit of the field
  // or by Esc: the inputs come back at once, the focus where it was, and the answer, when
  // it comes at last, loads nothing and says nothing. A press after that starts anew.
  void aLookupThatNeverAnswersIsLeft_data() {
    QTest::addColumn<bool>("byEsc");
    QTest::newRow("an edit") << false;
    QTest::newRow("Esc") << true;
  }
  void aLookupThatNeverAnswersIsLeft() {
    QFETCH(bool, byEsc);
    const LargeFolder folder{{"Отче\u0308т.csv", 5}};
    LookUpWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.putUnheard(folder.path("Отчёт.csv"));
    w.cmd->applyButtonStates();
    w.load()->setFocus(Qt::OtherFocusReason);
    w.load()->click();
    QTRY_COMPARE(w.gate.entered.load(), 1);
    QVERIFY(!w.load()->isEnabled());
    if (byEsc) {
      QTest::keyClick(w.window.focusWidget() ? w.window.focusWidget() : &w.window, Qt::Key_Escape);
    } else {
      w.field()->setFocus(Qt::MouseFocusReason);
      QTest::keyClick(w.field(), Qt::Key_Backspace);
    }
    QVERIFY(!w.cmd->loading());
    QVERIFY(w.load()->isEnabled());
    QVERIFY(w.cmd->panel()->logKind->isEnabled());
    QVERIFY(w.cmd->panel()->firstFrame->isEnabled());
    QCOMPARE(w.cmd->panel()->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(w.window.focusWidget(), byEsc ? static_cast<QWidget*>(w.load()) : w.field());
    // The answer at last: nothing.
    w.gate.release();
    waitForFileSystemThreads();
    QVERIFY(windowAnswers());
    QCOMPARE(w.loads, 0);
    QCOMPARE(w.told, QStringList());
    QVERIFY(w.load()->isEnabled());
    // A press now starts anew, and loads what the field names.
    if (!byEsc) w.putUnheard(folder.path("Отчёт.csv"));
    w.load()->click();
    QTRY_COMPARE(w.loads, 1);
    QCOMPARE(w.session.frameCount(), 5);
  }

  // Lookups held on folders that never answer, more of them than the application's global
  // pool has threads (each a press left by Esc), hold none of that pool, which the toolkit
  // paints the window with, and leave the completion list its threads: the window goes on
  // painting, and a large folder typed into the field is listed beside it and its list opens.
  void heldLookupsLeaveTheListingsTheirThreads() {
    QThreadPool* global = QThreadPool::globalInstance();
    const int threads = global->maxThreadCount();
    global->setMaxThreadCount(2);
    const auto restore = qScopeGuard([global, threads] { global->setMaxThreadCount(threads); });
    // A folder not judged yet for each press, so that each is looked up beside the window.
    std::vector<std::unique_ptr<LargeFolder>> hung;
    for (int k = 0; k <= global->maxThreadCount(); ++k)
      hung.push_back(std::make_unique<LargeFolder>(
          std::initializer_list<std::pair<const char*, int>>{{"Отче\u0308т.csv", 5}}));
    const LargeFolder listed{{"lone.csv", 1}};
    LookUpWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    for (std::size_t k = 0; k < hung.size(); ++k) {
      w.putUnheard(hung[k]->path("Отчёт.csv"));
      w.cmd->applyButtonStates();
      w.load()->setFocus(Qt::OtherFocusReason);
      w.load()->click();
      QTRY_COMPARE(w.gate.entered.load(), static_cast<int>(k) + 1);
      QTest::keyClick(w.window.focusWidget() ? w.window.focusWidget() : &w.window, Qt::Key_Escape);
      QVERIFY(!w.cmd->loading());
    }
    QLineEdit* field = w.field();
    field->setFocus(Qt::OtherFocusReason);
    field->clear();
    QTest::keyClicks(field, pathLetters(listed.bytes) + QLatin1Char('/'));
    QAbstractItemView* list = field->completer()->popup();
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->model()->rowCount(), kNames + 1);
    QCOMPARE(w.gate.entered.load(), static_cast<int>(hung.size()));
    QCOMPARE(w.loads, 0);
  }

  // The window closed during the lookup: the answer loads nothing and opens no box.
  void theCloseDuringTheLookupLoadsNothing() {
    const LargeFolder folder{{"Отче\u0308т.csv", 5}};
    LookUpWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.typeAndLoad(folder.path("Отчёт.csv"));
    QTRY_COMPARE(w.gate.entered.load(), 1);
    w.window.close();
    w.gate.release();
    QTRY_VERIFY(!w.cmd->loading());
    QVERIFY(windowAnswers());
    QCOMPARE(w.session.frameCount(), 0);
    QCOMPARE(w.loads, 0);
    QCOMPARE(w.told, QStringList());
  }

  // A text the completion list hands on with no row behind it names the file it reads
  // back to, once its folder is judged beside the window.
  void aTextPickedWithNoRowIsLookedUpBesideTheWindow() {
    const LargeFolder folder{{"Отче\u0308т.csv", 5}};
    LookUpWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QLineEdit* field = w.field();
    const QString typed = folder.path("Отчёт.csv");
    w.putUnheard(typed);
    emit field->completer()->activated(typed);
    QTRY_COMPARE(field->text(), shownPath(folder.path("Отче\u0308т.csv")));
    QCOMPARE(w.cmd->panel()->logPathText(), folder.path("Отче\u0308т.csv"));
    QCOMPARE(w.session.frameCount(), 0);
  }

  // The program ends during the lookup (last: the store stays stopped): the lookup returns
  // at once once the store has stopped, hands nothing back, and nothing loads.
  void theProgramsEndDuringTheLookupLoadsNothing() {
    const LargeFolder folder{{"Отче\u0308т.csv", 5}};
    LookUpWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.typeAndLoad(folder.path("Отчёт.csv"));
    QTRY_COMPARE(w.gate.entered.load(), 1);
    FolderNews::programEnds();
    w.gate.release();
    waitForFileSystemThreads();
    QVERIFY(windowAnswers());
    QCOMPARE(w.session.frameCount(), 0);
    QCOMPARE(w.loads, 0);
    QCOMPARE(w.told, QStringList());
  }
};

QTEST_MAIN(TypedLookUpTest)
#include "test_typed_lookup.moc"
