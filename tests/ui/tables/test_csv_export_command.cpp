// The export command with its dialogs answered: the sample log exported with each
// separator opens in the CSV import with the same values and times; no log, a cancelled
// dialog and a folder that does not exist.
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

#include "core/profiles/csv_import.h"
#include "core/tables/general_table.h"
#include "core/text/cp1251.h"
#include "tests/ui/common/held_file_work.h"
#include "tests/ui/tables/session_fixture.h"
#include "ui/common/file_system_threads.h"
#include "ui/common/folder_news.h"
#include "ui/common/judged_paths.h"
#include "ui/common/shown_path.h"
#include "ui/session/log_session.h"
#include "ui/tables/csv_export_command.h"

using namespace korvanta;
using namespace korvanta::ui;

namespace {

struct Answers {
  QString path;  // what the save dialog answers
  int filter = 1;
  QString proposed;
  int dialogs = 0;
  QStringList infos, warnings, errors, questions;
  bool replace = false;  // the answer to the replace question
  int beeps = 0;

  int actionsEnded = 0;  // long actions (runningAction) over

  Dialogs dialogs_() {
    Dialogs d;
    d.saveFile = [this](QWidget*, const QString& title, const QString& prop, const QStringList& filters,
                        int& f) {
      ++dialogs;
      proposed = prop;
      if (title != "Выберите нужный формат файла" || filters.size() != 3) return QString();
      f = filter;
      return path;
    };
    d.ask = [this](QWidget*, const QString& t) {
      questions << t;
      return replace;
    };
    d.info = [this](QWidget*, const QString& t) { infos << t; };
    d.warn = [this](QWidget*, const QString& t) { warnings << t; };
    d.error = [this](QWidget*, const QString& t) { errors << t; };
    d.beep = [this] { ++beeps; };
    d.progress = [](qint64, qint64) { return true; };
    d.runningAction = [this] { return std::make_unique<RunningAction>([this] { ++actionsEnded; }); };
    return d;
  }
};

// Judges folders for the boxes as the store would, counting the calls and the ones made on
// the window's thread, and holding each back until let go.
struct HeldJudge {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  std::atomic<int> calls{0};
  std::atomic<int> done{0};
  std::atomic<int> onWindowThread{0};
  Qt::HANDLE window = QThread::currentThreadId();

  void letGo() {
    {
      const std::lock_guard lock(mutex);
      open = true;
    }
    opened.notify_all();
  }
  static FolderJudge judgeOf(const std::shared_ptr<HeldJudge>& held) {
    return [held](const std::string& folder) {
      ++held->calls;
      if (QThread::currentThreadId() == held->window) ++held->onWindowThread;
      {
        std::unique_lock lock(held->mutex);
        held->opened.wait(lock, [&held] { return held->open; });
      }
      auto judged = names::FolderNames::shared().of(folder, names::FolderNames::Wait::Yes);
      ++held->done;
      return judged;
    };
  }
};

// Runs an export through its waits beside the window (the check of the name, the write)
// to its last box.
bool ranToEnd(CsvExportCommand& cmd) {
  cmd.run();
  return QTest::qWaitFor([&cmd] { return !cmd.running(); });
}

// A folder of more names than are judged where they are asked for: judged beside the
// window, its names raw meanwhile.
QString largeFolderIn(const QTemporaryDir& dir) {
  const QString big = dir.filePath("big");
  QDir(dir.path()).mkdir("big");
  for (int k = 0; k < 3000; ++k) std::ofstream((pathBytes(big) + "/n" + std::to_string(k) + ".csv").c_str());
  return big;
}

// An export of a numbered log to "Отчёт.csv" in a large folder, whose judgement beside the
// window waits until `held` lets it go: at the latest when this goes.
struct ExportIntoAHeldFolder {
  LogSession session;
  QTemporaryDir dir;
  const std::shared_ptr<HeldJudge> held = std::make_shared<HeldJudge>();
  Answers a;
  std::unique_ptr<CsvExportCommand> cmd;

  ExportIntoAHeldFolder() {
    testing::FillNumberedLog(session, 10, 2);
    a.path = largeFolderIn(dir) + QString::fromUtf8("/Отчёт.csv");
    cmd = std::make_unique<CsvExportCommand>(session, nullptr, a.dialogs_());
    cmd->setFolderJudge(HeldJudge::judgeOf(held));
  }
  ~ExportIntoAHeldFolder() { held->letGo(); }
  ExportIntoAHeldFolder(const ExportIntoAHeldFolder&) = delete;
  ExportIntoAHeldFolder& operator=(const ExportIntoAHeldFolder&) = delete;
};

}  // namespace

class TestCsvExportCommand : public QObject {
  Q_OBJECT
 private slots:
  void sampleLogRoundTripsPerSeparator_data();
  void sampleLogRoundTripsPerSeparator();
  void noLogCancelAndFailure();
  void neverOverTheLoadedFile_data();
  void neverOverTheLoadedFile();
  void anEarlierExportIsReplacedOnlyWhenTheUserAgrees();
  void aLinkIsFollowedOnlyWhenNobodyElseCanHaveMadeIt();
  void aFolderSwappedWhileTheQuestionIsOpenIsNeverWrittenThrough();
  void theBoxesNameAFileByItsMarkedName();
  void nextToALogInAFolderThatIsNoUtf8();
  void theBoxesOfAnExportIntoALargeFolderNameTheFilePlain();
  void aCloseWhileTheFolderIsJudgedShowsNoBox();
  void aLogChangedWhileTheFolderIsJudgedIsToldAndNothingWritten();
  void theNameIsCheckedAndTheFileWrittenBesideTheWindow();
  void anExportDroppedOrGoneDuringItsWriteWritesNothingAndSaysNothing();
  // Last: it ends the program's run.
  void aFolderJudgedAfterTheProgramsEndBringsNoBox();
};

void TestCsvExportCommand::sampleLogRoundTripsPerSeparator_data() {
  QTest::addColumn<int>("filter");
  QTest::addColumn<QString>("closing");
  QTest::newRow("semicolon") << 1 << "Разделитель - точка с запятой.";
  QTest::newRow("tab") << 2 << "Разделитель - знак табуляции.";
  QTest::newRow("comma") << 3 << "Разделитель - запятая.";
}

void TestCsvExportCommand::sampleLogRoundTripsPerSeparator() {
  QFETCH(int, filter);
  QFETCH(QString, closing);
  LogSession session;
  QVERIFY(testing::loadSample(session));
  QTemporaryDir dir;
  Answers a;
  a.path = dir.filePath("export");  // typed without an extension
  a.filter = filter;
  CsvExportCommand cmd(session, nullptr, a.dialogs_());
  cmd.setLogLocation(dir.path(), "/somewhere/me1797_sample.log");
  QVERIFY(cmd.available());
  QVERIFY(ranToEnd(cmd));
  QCOMPARE(a.proposed, dir.filePath("me1797_sample"));
  const QString written = a.path + (filter == 1 ? ".csv" : ".txt");
  QCOMPARE(a.errors, QStringList());
  QCOMPARE(a.infos, QStringList{"Готово, файл сохранён:\r\n\r\n" + written + ".\r\n\r\n" + closing});

  intake::LoadedLog back;
  profiles::CsvImportOptions o;
  o.decimalSeparator = session.decimalSeparator();
  const auto r = profiles::ImportCsvFile(written.toStdString(), o, back);
  QCOMPARE(int(r.outcome), int(profiles::CsvImportOutcome::Imported));
  const intake::LoadedLog& log = session.log();
  QCOMPARE(back.rowCount(), log.rowCount());
  const int columns = log.generalColumns.columnCount() - 1;
  QVERIFY(columns > 50);
  QCOMPARE(back.generalColumns.columnCount() - 1, columns + 1);  // and the time column
  for (int row = 0; row < log.rowCount(); ++row) {
    QCOMPARE(back.FrameValueTable[0].cell(row, 1), log.FrameValueTable[0].cell(row, 1));
    for (int c = 0; c < columns; ++c) {
      const std::string want = text::lowerCase1251(tables::GeneralCellText(log, row, c));
      const std::string got = text::lowerCase1251(tables::GeneralCellText(back, row, c));
      if (got != want)
        QFAIL(
            qPrintable(QString("row %1 column %2: %3 != %4").arg(row).arg(c).arg(got.c_str(), want.c_str())));
    }
  }
}

void TestCsvExportCommand::noLogCancelAndFailure() {
  LogSession session;
  Answers a;
  CsvExportCommand cmd(session, nullptr, a.dialogs_());
  QVERIFY(!cmd.available());
  QVERIFY(ranToEnd(cmd));
  QCOMPARE(a.warnings, QStringList{"Выберите профиль и загрузите лог."});
  QCOMPARE(a.dialogs, 0);
  QCOMPARE(a.beeps, 1);

  testing::FillNumberedLog(session, 10, 2);
  QTemporaryDir dir;
  a.path.clear();  // cancelled
  QVERIFY(ranToEnd(cmd));
  QCOMPARE(a.dialogs, 1);
  QVERIFY(a.infos.isEmpty() && a.errors.isEmpty());
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);

  a.path = dir.filePath("missing/x.csv");
  QVERIFY(ranToEnd(cmd));
  QCOMPARE(a.errors.size(), 1);
  QVERIFY(a.errors[0].startsWith("Не удалось сохранить файл:\r\n\r\n" + a.path + "."));
  QVERIFY(a.errors[0].contains("Папка не найдена."));
  QVERIFY(a.infos.isEmpty());
}

void TestCsvExportCommand::neverOverTheLoadedFile_data() {
  QTest::addColumn<QString>("chosen");
  QTest::addColumn<int>("filter");
  QTest::addColumn<QString>("target");
  QTest::newRow("proposed name, tab") << "trip" << 2 << "trip.txt";
  QTest::newRow("proposed name, comma") << "trip" << 3 << "trip.txt";
  QTest::newRow("typed in full") << "trip.txt" << 1 << "trip.txt";
  QTest::newRow("link to it") << "link.csv" << 1 << "link.csv";
  QTest::newRow("imported CSV") << "table" << 1 << "table.csv";
}

// An export never writes over the loaded log (or the imported CSV it came from),
// whatever filter or name reaches it: it is refused with a word, the file untouched.
void TestCsvExportCommand::neverOverTheLoadedFile() {
  QFETCH(QString, chosen);
  QFETCH(int, filter);
  QFETCH(QString, target);
  LogSession session;
  testing::FillNumberedLog(session, 10, 2);
  QTemporaryDir dir;
  const QString loaded = dir.filePath(target == "table.csv" ? "table.csv" : "trip.txt");
  {
    QFile f(loaded);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("raw bytes of the log\r\n");
  }
  QVERIFY(QFile::link(loaded, dir.filePath("link.csv")));
  Answers a;
  a.path = dir.filePath(chosen);
  a.filter = filter;
  a.replace = true;
  CsvExportCommand cmd(session, nullptr, a.dialogs_());
  cmd.setLogLocation(dir.path(), loaded);
  QVERIFY(ranToEnd(cmd));
  QCOMPARE(a.infos, QStringList());
  QCOMPARE(a.questions, QStringList());
  QCOMPARE(a.errors.size(), 1);
  QVERIFY2(a.errors[0].startsWith("Файл не сохранён:\r\n\r\n" + dir.filePath(target) + "."),
           qPrintable(a.errors[0]));
  QVERIFY(a.errors[0].contains("Это загруженный файл"));
  QFile f(loaded);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), QByteArray("raw bytes of the log\r\n"));
  QVERIFY(QFileInfo(dir.filePath("link.csv")).isSymLink());
}

// The save dialog asks about the name it returns; the name with the extension added
// is asked about here, and "No" keeps the earlier file.
void TestCsvExportCommand::anEarlierExportIsReplacedOnlyWhenTheUserAgrees() {
  LogSession session;
  testing::FillNumberedLog(session, 10, 2);
  QTemporaryDir dir;
  const QString earlier = dir.filePath("trip.csv");
  {
    QFile f(earlier);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("earlier export");
  }
  Answers a;
  a.path = dir.filePath("trip");
  CsvExportCommand cmd(session, nullptr, a.dialogs_());
  cmd.setLogLocation(dir.path(), dir.filePath("trip.log"));
  QVERIFY(ranToEnd(cmd));
  QCOMPARE(a.questions, QStringList{"Файл уже существует:\r\n\r\n" + earlier + ".\r\n\r\nЗаменить его?"});
  QVERIFY(a.infos.isEmpty() && a.errors.isEmpty());
  QFile f(earlier);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), QByteArray("earlier export"));
  f.close();

  a.replace = true;
  QVERIFY(ranToEnd(cmd));
  QCOMPARE(a.questions.size(), 2);
  QCOMPARE(a.infos.size(), 1);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QVERIFY(f.readAll() != "earlier export");
  // Typed with its extension: the save dialog does not ask, the command asks once.
  a.path = earlier;
  QVERIFY(ranToEnd(cmd));
  QCOMPARE(a.questions.size(), 3);
  QCOMPARE(a.infos.size(), 2);
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"trip.csv"});
}

// A link in a folder others may write (planted there, or open to being replaced) is
// refused with a word and the file it names stays; the user's own link in the user's
// own folder is followed, and the question names the file that is replaced.
void TestCsvExportCommand::aLinkIsFollowedOnlyWhenNobodyElseCanHaveMadeIt() {
  LogSession session;
  testing::FillNumberedLog(session, 10, 2);
  QTemporaryDir dir;
  const QString victim = dir.filePath("victim.txt");
  {
    QFile f(victim);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("precious\n");
  }
  QVERIFY(QDir(dir.path()).mkdir("shared"));
  QVERIFY(QFile::setPermissions(dir.filePath("shared"), QFile::Permissions(0x7777)));  // rwx for all
  QVERIFY(QFile::link(victim, dir.filePath("shared/report.csv")));
  Answers a;
  a.replace = true;
  a.path = dir.filePath("shared/report.csv");
  CsvExportCommand cmd(session, nullptr, a.dialogs_());
  QVERIFY(ranToEnd(cmd));
  QCOMPARE(a.questions, QStringList());
  QCOMPARE(a.infos, QStringList());
  QCOMPARE(a.errors.size(), 1);
  QVERIFY2(a.errors[0].startsWith("Файл не сохранён:\r\n\r\n" + a.path + ".\r\n\r\nЭто символическая ссылка"),
           qPrintable(a.errors[0]));
  QFile f(victim);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), QByteArray("precious\n"));
  f.close();

  QVERIFY(QDir(dir.path()).mkdir("own"));
  QVERIFY(QFile::link(victim, dir.filePath("own/mine.csv")));
  a.path = dir.filePath("own/mine.csv");
  QVERIFY(ranToEnd(cmd));
  QCOMPARE(a.questions,
           QStringList{"Файл уже существует:\r\n\r\n" + victim + ".\r\n\r\nНа него указывает ссылка " +
                       a.path + ".\r\n\r\nЗаменить его?"});
  QCOMPARE(a.infos.size(), 1);
  QVERIFY(QFileInfo(a.path).isSymLink());
  QVERIFY(f.open(QIODevice::ReadOnly));
  QVERIFY(f.readAll() != "precious\n");
}

// The question is up; another user moves the folder asked about aside and puts a link to
// the user's private folder in its place (a link in a folder others may write, as any
// such link counts as theirs). "Да" then writes nothing: the private file, the file
// asked about and every folder stay as they were, and the user is told why.
void TestCsvExportCommand::aFolderSwappedWhileTheQuestionIsOpenIsNeverWrittenThrough() {
  LogSession session;
  testing::FillNumberedLog(session, 10, 2);
  QTemporaryDir dir;
  QDir root(dir.path());
  QVERIFY(root.mkdir("docs") && root.mkdir("team") && root.mkdir("team/proj"));
  QVERIFY(QFile::setPermissions(dir.filePath("team"), QFile::Permissions(0x7777)));  // the team writes here
  const auto write = [](const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
  };
  const auto read = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
  };
  QVERIFY(write(dir.filePath("docs/notes.txt"), "private notes\n"));
  QVERIFY(write(dir.filePath("team/proj/notes.txt"), "team notes\n"));
  Answers a;
  a.path = dir.filePath("team/proj/notes.txt");
  Dialogs dialogs = a.dialogs_();
  bool swapped = false;
  dialogs.ask = [&](QWidget*, const QString& question) {
    a.questions << question;
    swapped = root.rename("team/proj", "team/proj.old") &&
              ::symlink(qPrintable(dir.filePath("docs")), qPrintable(dir.filePath("team/proj"))) == 0;
    return true;  // "Да"
  };
  CsvExportCommand cmd(session, nullptr, dialogs);
  QVERIFY(ranToEnd(cmd));
  QVERIFY(swapped);
  QCOMPARE(a.questions, QStringList{"Файл уже существует:\r\n\r\n" + a.path + ".\r\n\r\nЗаменить его?"});
  QCOMPARE(a.infos, QStringList());
  QCOMPARE(a.errors, QStringList{"Файл не сохранён:\r\n\r\n" + a.path +
                                 ".\r\n\r\nФайл или его папка изменились, пока был открыт вопрос о замене: "
                                 "ничего не записано. Сохраните файл ещё раз."});
  QCOMPARE(read(dir.filePath("docs/notes.txt")), QByteArray("private notes\n"));
  QCOMPARE(read(dir.filePath("team/proj.old/notes.txt")), QByteArray("team notes\n"));
  QCOMPARE(QDir(dir.filePath("docs")).entryList(QDir::Files | QDir::Hidden), QStringList{"notes.txt"});
  QCOMPARE(QDir(dir.filePath("team/proj.old")).entryList(QDir::Files | QDir::Hidden),
           QStringList{"notes.txt"});
}

// In a folder judged beside the window, the boxes wait for its judgement there, the window
// answering meanwhile, and name the file as the judged folder shows it (plain, for nothing
// reads like it): the box after the write too, though the write has just changed the folder,
// and the question of a second export at once. A second start while the folder is judged
// opens nothing; each export shows its box once; the window's thread never waits.
void TestCsvExportCommand::theBoxesOfAnExportIntoALargeFolderNameTheFilePlain() {
  ExportIntoAHeldFolder e;
  const auto& held = e.held;
  Answers& a = e.a;
  CsvExportCommand& cmd = *e.cmd;
  a.replace = true;
  cmd.run();
  QCOMPARE(a.dialogs, 1);
  QTRY_VERIFY(held->calls > 0);
  bool answered = false;
  QTimer::singleShot(0, [&answered] { answered = true; });
  QTRY_VERIFY(answered);
  cmd.run();
  QCOMPARE(a.dialogs, 1);
  QVERIFY(a.infos.isEmpty() && a.questions.isEmpty() && a.errors.isEmpty());
  QCOMPARE(a.actionsEnded, 0);

  held->letGo();
  const QString done = "Готово, файл сохранён:\r\n\r\n" + a.path + ".\r\n\r\nРазделитель - точка с запятой.";
  QTRY_COMPARE(a.infos, QStringList{done});
  QCOMPARE(a.actionsEnded, 1);
  QVERIFY(QFile::exists(a.path));

  // At once again: the folder the export changed is judged again beside the window.
  cmd.run();
  QTRY_COMPARE(a.infos.size(), qsizetype(2));
  QCOMPARE(a.questions, QStringList{"Файл уже существует:\r\n\r\n" + a.path + ".\r\n\r\nЗаменить его?"});
  QCOMPARE(a.infos.last(), done);
  QCOMPARE(a.errors, QStringList());
  QCOMPARE(a.dialogs, 2);
  QCOMPARE(a.actionsEnded, 2);
  QCOMPARE(held->onWindowThread.load(), 0);
}

// The command goes while the folder is judged (the window destroyed after a signal ended
// the session; a close the user asks for waits for the export): no box opens, nothing is
// written, and the action ends.
void TestCsvExportCommand::aCloseWhileTheFolderIsJudgedShowsNoBox() {
  ExportIntoAHeldFolder e;
  const auto& held = e.held;
  Answers& a = e.a;
  e.cmd->run();
  QTRY_VERIFY(held->calls > 0);
  e.cmd.reset();
  held->letGo();
  QTRY_COMPARE(a.actionsEnded, 1);
  QVERIFY(a.infos.isEmpty() && a.questions.isEmpty() && a.errors.isEmpty() && a.warnings.isEmpty());
  QVERIFY(!QFile::exists(a.path));
  QCOMPARE(a.beeps, 0);
}

// The log closes, or another loads, while the chosen file's folder is judged: nothing is
// written, and the user is told so once, naming the file as its judged folder shows it.
void TestCsvExportCommand::aLogChangedWhileTheFolderIsJudgedIsToldAndNothingWritten() {
  for (const bool reload : {false, true}) {
    ExportIntoAHeldFolder e;
    LogSession& session = e.session;
    const auto& held = e.held;
    Answers& a = e.a;
    CsvExportCommand& cmd = *e.cmd;
    cmd.run();
    QTRY_VERIFY(held->calls > 0);
    if (reload)
      testing::FillNumberedLog(session, 12, 3);
    else
      session.clearViews();
    held->letGo();
    QTRY_COMPARE(a.actionsEnded, 1);
    QCOMPARE(a.errors,
             QStringList{"Файл не сохранён:\r\n\r\n" + a.path +
                         ".\r\n\r\nПока проверялась папка файла, загруженный лог сменился: ничего не "
                         "записано. Сохраните файл ещё раз."});
    QVERIFY(a.infos.isEmpty() && a.questions.isEmpty() && a.warnings.isEmpty());
    QCOMPARE(a.beeps, 1);
    QVERIFY(!QFile::exists(a.path));
  }
}

// An earlier file in a folder judged where it is asked (small), its export's work on the file
// system held beside the window: the check of the name, then the write.
struct ExportWithHeldFileWork {
  LogSession session;
  QTemporaryDir dir;
  testing::HeldFileWork work;
  Answers a;
  std::unique_ptr<CsvExportCommand> cmd;

  ExportWithHeldFileWork() {
    testing::FillNumberedLog(session, 10, 2);
    a.path = dir.filePath(QString::fromUtf8("Отчёт.csv"));
    a.replace = true;
    QFile f(a.path);
    if (f.open(QIODevice::WriteOnly)) f.write("earlier\n");
    cmd = std::make_unique<CsvExportCommand>(session, nullptr, a.dialogs_());
    cmd->setFileWork(work.runner());
  }
  QByteArray written() const {
    QFile f(a.path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
  }
  QStringList temporaries() const {
    return QDir(dir.path()).entryList({".korvanta-export-*"}, QDir::Files | QDir::Hidden);
  }
  // Starts the export and lets its check go: the replace question is answered, and the
  // write is held.
  bool startToTheWrite() {
    cmd->run();
    work.letGo();
    return QTest::qWaitFor([this] { return work.begun == 2; }) && a.questions.size() == 1;
  }
};

// The window's thread makes no call on the chosen file's folder: the name is checked beside
// the window (the replace question, which only the check can bring, waits for it), and the
// file is written and renamed there; the export waits meanwhile, the window answering, and
// "Готово" comes once the file is written.
void TestCsvExportCommand::theNameIsCheckedAndTheFileWrittenBesideTheWindow() {
  ExportWithHeldFileWork e;
  Answers& a = e.a;
  CsvExportCommand& cmd = *e.cmd;
  cmd.run();
  QCOMPARE(a.dialogs, 1);
  QCOMPARE(e.work.begun.load(), 1);
  QVERIFY(cmd.waiting());
  bool answered = false;
  QTimer::singleShot(0, [&answered] { answered = true; });
  QTRY_VERIFY(answered);
  QVERIFY(a.questions.isEmpty() && a.infos.isEmpty() && a.errors.isEmpty());

  e.work.letGo();
  QTRY_COMPARE(a.questions.size(), qsizetype(1));
  QCOMPARE(e.work.begun.load(), 2);
  QVERIFY(cmd.waiting());
  answered = false;
  QTimer::singleShot(0, [&answered] { answered = true; });
  QTRY_VERIFY(answered);
  QCOMPARE(e.written(), QByteArray("earlier\n"));
  QCOMPARE(e.temporaries(), QStringList());
  QVERIFY(a.infos.isEmpty());

  e.work.letGo();
  QTRY_VERIFY(!cmd.running());
  QVERIFY(!cmd.waiting());
  QCOMPARE(a.infos, QStringList{"Готово, файл сохранён:\r\n\r\n" + a.path +
                                ".\r\n\r\nРазделитель - точка с запятой."});
  QCOMPARE(a.errors, QStringList());
  QVERIFY(e.written() != "earlier\n" && e.written().contains(';'));
  QCOMPARE(e.temporaries(), QStringList());
  QCOMPARE(a.actionsEnded, 1);
}

// The export is dropped (the user ends the program without the file) or its command goes
// (the window destroyed) while its write waits beside the window: the earlier file stays,
// no temporary file is left, and no box opens.
void TestCsvExportCommand::anExportDroppedOrGoneDuringItsWriteWritesNothingAndSaysNothing() {
  for (const bool gone : {false, true}) {
    ExportWithHeldFileWork e;
    QVERIFY(e.startToTheWrite());
    if (gone) {
      e.cmd.reset();
    } else {
      e.cmd->abandonWait();
      QVERIFY(!e.cmd->waiting());
    }
    e.work.letGo();
    QTRY_COMPARE(e.work.done.load(), 2);
    QTRY_COMPARE(e.a.actionsEnded, 1);
    if (!gone) QVERIFY(!e.cmd->running());
    QCoreApplication::processEvents();
    QVERIFY(e.a.infos.isEmpty() && e.a.errors.isEmpty());
    QCOMPARE(e.a.beeps, 0);
    QCOMPARE(e.written(), QByteArray("earlier\n"));
    QCOMPARE(e.temporaries(), QStringList());
  }
}

// The program ends while the export waits for its folder's judgement beside the window: the
// judgement that comes after is handed to nobody, and nothing is asked, written or shown.
void TestCsvExportCommand::aFolderJudgedAfterTheProgramsEndBringsNoBox() {
  ExportIntoAHeldFolder e;
  Answers& a = e.a;
  a.replace = true;
  e.cmd->run();
  QTRY_VERIFY(e.held->calls > 0);
  FolderNews::programEnds();
  e.held->letGo();
  // Whatever the judgement's worker handed over is taken, and whatever that started beside
  // the window (the write) has ended and handed over in turn.
  waitForMessageJudgements();
  QCoreApplication::processEvents();
  waitForFileSystemThreads();
  QCoreApplication::processEvents();
  QCOMPARE(e.held->done.load(), e.held->calls.load());
  QVERIFY(a.infos.isEmpty() && a.questions.isEmpty() && a.errors.isEmpty());
  QVERIFY(!QFile::exists(a.path));
}

QTEST_GUILESS_MAIN(TestCsvExportCommand)
#include "test_csv_export_command.moc"

// Two files whose names differ in a letter Windows-1251 cannot hold, or in a letter that
// shows nothing, read apart in the boxes; a name's right-to-left override is marked and
// turns nothing around.
void TestCsvExportCommand::theBoxesNameAFileByItsMarkedName() {
  LogSession session;
  testing::FillNumberedLog(session, 10, 2);
  QTemporaryDir dir;
  const struct {
    QString name;
    QString shown;
  } files[] = {
      {QString::fromUtf8("a中.csv"), QString::fromUtf8("a‹U+4E2D›.csv")},
      {QString::fromUtf8("a文.csv"), QString::fromUtf8("a‹U+6587›.csv")},
      {QString::fromUtf8("a\u200B.csv"), QString::fromUtf8("a‹U+200B›.csv")},
      {QString::fromUtf8("a\u202Evsc.csv"), QString::fromUtf8("a‹U+202E›vsc.csv")},
      {QString::fromUtf8("a‹b.csv"), QString::fromUtf8("a‹U+2039›b.csv")},
  };
  Answers a;
  CsvExportCommand cmd(session, nullptr, a.dialogs_());
  cmd.setLogLocation(dir.path(), dir.filePath("trip.log"));
  for (const auto& f : files) {
    a.path = dir.filePath(f.name);
    a.replace = true;
    QVERIFY(ranToEnd(cmd));
    QCOMPARE(a.errors, QStringList());
    QCOMPARE(a.infos.last(), "Готово, файл сохранён:\r\n\r\n" + dir.filePath(f.shown) +
                                 ".\r\n\r\nРазделитель - точка с запятой.");
    QVERIFY(QFile::exists(a.path));
    // Saved again: the question names the file as the box did.
    QVERIFY(ranToEnd(cmd));
    QCOMPARE(a.questions.last(),
             "Файл уже существует:\r\n\r\n" + dir.filePath(f.shown) + ".\r\n\r\nЗаменить его?");
  }
  QCOMPARE(a.infos.size(), qsizetype(2 * std::size(files)));
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), qsizetype(std::size(files)));
}

// A log in a folder whose name is no UTF-8: the save dialog opens in that very folder, the
// log's name proposed by its reading, and nothing is said before it; with no log named, it
// opens in the log dialog's folder as it is. A file chosen there (its path carried byte for
// byte) is written there, and the boxes name it as the title does (the folder by its
// Windows-1251 reading, for it has no twin), never by U+FFFD.
void TestCsvExportCommand::nextToALogInAFolderThatIsNoUtf8() {
  LogSession session;
  testing::FillNumberedLog(session, 10, 2);
  QTemporaryDir dir;
  const std::string folder = pathBytes(dir.path()) +
                             "/bad\xFF"
                             "dir";
  QVERIFY(std::filesystem::create_directory(folder));
  const auto cleanup = qScopeGuard([&folder] { std::filesystem::remove_all(folder); });
  const std::string log = folder + "/\xCF\xF0\xEE\xE1\xE0.log";  // "Проба.log"
  Answers a;
  CsvExportCommand cmd(session, nullptr, a.dialogs_());
  // The log dialog's folder given, or left to the log's own path.
  for (const QString& logFolder : {pathLetters(folder), QString()}) {
    cmd.setLogLocation(logFolder, pathLetters(log));
    a.proposed.clear();
    QVERIFY(ranToEnd(cmd));
    QCOMPARE(pathBytes(a.proposed), folder + "/Проба");
  }
  cmd.setLogLocation(pathLetters(folder), QString());
  QVERIFY(ranToEnd(cmd));
  QCOMPARE(pathBytes(a.proposed), folder);
  QCOMPARE(a.dialogs, 3);
  QCOMPARE(a.warnings, QStringList());
  cmd.setLogLocation(pathLetters(folder), pathLetters(log));

  a.path = pathLetters(folder + "/out.csv");
  QVERIFY(ranToEnd(cmd));
  QCOMPARE(a.errors, QStringList());
  QVERIFY(std::filesystem::is_regular_file(folder + "/out.csv"));
  QCOMPARE(a.infos.last(), "Готово, файл сохранён:\r\n\r\n" + dir.path() +
                               QString::fromUtf8("/badяdir/out.csv") +
                               ".\r\n\r\nРазделитель - точка с запятой.");
  a.replace = false;
  QVERIFY(ranToEnd(cmd));
  QCOMPARE(a.questions.last(), "Файл уже существует:\r\n\r\n" + dir.path() +
                                   QString::fromUtf8("/badяdir/out.csv") + ".\r\n\r\nЗаменить его?");
}
