// The export's wait and the close that waits for it, driven alone: an export into a folder
// whose judgement beside the window is held back, a window and a button of the test's own,
// and the session's end stood for by the test.
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <fstream>
#include <memory>

#include "tests/ui/common/held_file_work.h"
#include "tests/ui/common/held_judge.h"
#include "tests/ui/tables/session_fixture.h"
#include "ui/app/waiting_export.h"
#include "ui/common/shown_path.h"
#include "ui/session/log_session.h"
#include "ui/tables/csv_export_command.h"

using namespace korvanta::ui;

class WaitingExportTest : public QObject {
  Q_OBJECT
 private slots:
  // The close's question tells what the export waits for as it is when asked: the check of
  // the file's folder, then the write of the file, each beside the window.
  void theCloseQuestionTellsWhatTheExportWaitsFor() {
    LogSession session;
    testing::FillNumberedLog(session, 10, 2);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("report.csv"));
    QStringList asked;
    Dialogs d;
    d.saveFile = [&target](QWidget*, const QString&, const QString&, const QStringList&, int& filter) {
      filter = 1;
      return target;
    };
    // No: the window stays while the export goes on.
    d.ask = [&asked](QWidget*, const QString& text) {
      asked << text;
      return false;
    };
    d.info = d.error = d.warn = [](QWidget*, const QString&) {};
    d.beep = [] {};
    d.progress = [](qint64, qint64) { return true; };
    testing::HeldFileWork work;
    QWidget window;
    auto* button = new QPushButton(&window);
    auto exporter = std::make_unique<CsvExportCommand>(session, &window, d);
    exporter->setFileWork(work.runner());
    WaitingExport wait(
        {exporter.get(), &window, button, [button] { button->setEnabled(true); }, [] { return false; }}, d);
    exporter->run();
    QCOMPARE(work.begun.load(), 1);  // the check of the name
    QVERIFY(exporter->waiting() && !exporter->writing());
    QVERIFY(!wait.closeMayGo(true));
    work.letGo();
    QTRY_COMPARE(work.begun.load(), 2);  // the write
    QVERIFY(exporter->writing());
    QVERIFY(!wait.closeMayGo(true));
    QCOMPARE(asked.size(), qsizetype(2));
    QVERIFY2(asked[0].contains(QString::fromUtf8("проверяется папка файла")), qPrintable(asked[0]));
    QVERIFY2(asked[1].contains(QString::fromUtf8("файл записывается")), qPrintable(asked[1]));
    work.letGo();
    QTRY_VERIFY(!exporter->running());
    QVERIFY(!exporter->writing());
    QVERIFY(QFile::exists(target));
  }

  // A signal ends the session while the export waits: the close asks nothing and goes, the
  // wait's signs are gone, and when the judgement comes nothing is written and nothing
  // opens: the file keeps what it held.
  void aSignalWhileAnExportWaitsDropsItWithNoBox() {
    LogSession session;
    testing::FillNumberedLog(session, 10, 2);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("big"));
    for (int k = 0; k < 3000; ++k)
      std::ofstream((pathBytes(dir.path()) + "/big/n" + std::to_string(k) + ".csv").c_str());
    const QString target = dir.path() + "/big/report.csv";
    {
      QFile f(target);
      QVERIFY(f.open(QIODevice::WriteOnly) && f.write("old\n") == 4);
    }
    QStringList boxes;
    Dialogs d;
    d.saveFile = [&target](QWidget*, const QString&, const QString&, const QStringList&, int& filter) {
      filter = 1;
      return target;
    };
    d.ask = [&boxes](QWidget*, const QString& text) {
      boxes << text;
      return true;
    };
    d.info = d.error = d.warn = [&boxes](QWidget*, const QString& text) { boxes << text; };
    d.beep = [] {};
    d.progress = [](qint64, qint64) { return true; };
    testing::HeldJudge held;
    QWidget window;
    auto* button = new QPushButton(&window);
    auto exporter = std::make_unique<CsvExportCommand>(session, &window, d);
    exporter->setFolderJudge(held.judge());
    bool ending = false;
    WaitingExport wait({exporter.get(), &window, button, [button] { button->setEnabled(true); },
                        [&ending] { return ending; }},
                       d);
    window.show();
    exporter->run();
    QTRY_VERIFY(held.begun > 0);
    QVERIFY(exporter->waiting());
    QVERIFY(!button->isEnabled());
    QCOMPARE(window.cursor().shape(), Qt::BusyCursor);

    ending = true;
    QVERIFY(wait.closeMayGo(true));
    QVERIFY(!exporter->waiting());
    QVERIFY(button->isEnabled());
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    held.letGo();
    QTRY_VERIFY(held.done == held.begun);
    QTRY_VERIFY(!exporter->running());
    QCOMPARE(boxes, QStringList());
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old\n"));
    QCOMPARE(QDir(dir.path() + "/big").entryList({".korvanta-export-*"}, QDir::Files | QDir::Hidden),
             QStringList());
  }
};

QTEST_MAIN(WaitingExportTest)
#include "test_waiting_export.moc"
