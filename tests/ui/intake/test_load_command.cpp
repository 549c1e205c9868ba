// The load command end to end, offscreen: its messages, a good load of a VAZ engine log
// and of a CSV file, then frame stepping through the track bar and the general table.
#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <thread>

#include "core/intake/log_tables.h"
#include "core/intake/memory/load_memory_hooks.h"
#include "core/names/folder_names.h"
#include "core/profiles/profile_chooser.h"
#include "core/text/cp1251.h"
#include "tests/ui/common/failing_logs.h"
#include "tests/ui/intake/load_window.h"
#include "ui/app/frame_navigation.h"
#include "ui/common/busy_cursor.h"
#include "ui/intake/load_command.h"
#include "ui/intake/log_panel.h"
#include "ui/intake/profile_chooser_page.h"
#include "ui/session/frame_sync.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/session/settings_binding.h"
#include "ui/session/view_services.h"
#include "ui/tables/table_panel.h"
#include "ui/tables/tables_page.h"

using namespace korvanta;
using namespace korvanta::ui;

namespace {

QString data(const char* rel) { return QStringLiteral(KORVANTA_TEST_DATA "/") + QString::fromUtf8(rel); }

// A window with the log tab, the frame row and the general table, its dialogs answered
// by the fixture.
struct Harness {
  QWidget window;
  QTabWidget* pages = nullptr;
  LogSession session;
  SettingsBinding settings{nullptr};
  SectorAssignment sectors{session};
  const intake::LoadedLog& log = session.log();
  FrameRowWidgets row;
  std::unique_ptr<FrameNavigation> nav;
  GeneralTablePage* generalPage = nullptr;
  TablePanel* table = nullptr;
  std::unique_ptr<LoadCommand> cmd;
  QStringList errors;
  QStringList warnings;
  int beeps = 0;
  QString nextFile;  // what the file dialog answers
  int dialogs = 0;

  explicit Harness(std::function<bool(std::string_view)> fileExists = {}) {
    auto* col = new QVBoxLayout(&window);
    row = testing::addFrameRow(&window, col);
    row.rawChar = new QRadioButton("char", &window);
    col->addWidget(row.rawHex);
    col->addWidget(row.rawChar);
    pages = new QTabWidget(&window);
    col->addWidget(pages);
    const testing::ProfilePage first = testing::addProfilePage(pages, "Выбор профиля, лога");
    for (int i = 1; i <= 6; ++i) pages->addTab(new QWidget, QString::number(i));
    generalPage = new GeneralTablePage(ViewServices{session, settings, sectors, Dialogs{}});
    pages->addTab(generalPage, "Общая таблица");
    table = generalPage->table();
    nav = std::make_unique<FrameNavigation>(session, row);

    Dialogs d;
    d.error = [this](QWidget*, const QString& t) { errors << t; };
    d.warn = [this](QWidget*, const QString& t) { warnings << t; };
    d.beep = [this] { ++beeps; };
    d.openFile = [this](QWidget*, const QString&, const QString&, const QString&, int) {
      ++dialogs;
      return nextFile;
    };
    d.help = [](const QString&, const QString&) {};
    LoadCommand::Parts parts;
    parts.window = &window;
    parts.session = &session;
    // The window's answers to the load's requests.
    QObject::connect(&session, &LogSession::captionRequested, &window, &QWidget::setWindowTitle);
    QObject::connect(&session, &LogSession::pageRequested, pages,
                     [this](app::WindowPage page) { pages->setCurrentIndex(app::pageIndex(page)); });
    parts.fileExists = std::move(fileExists);
    cmd = std::make_unique<LoadCommand>(std::move(parts), first.chooser, first.log, d);
    window.resize(1200, 800);
  }

  LogPanel& panel() { return *cmd->panel(); }

  void chooseProfile(const char* radioName, const QString& file) {
    nextFile = file;
    const auto r = profiles::FindProfileRadio(radioName);
    QVERIFY(r.has_value());
    cmd->chooserPage()->choose(*r);
  }
};

}  // namespace

class TestLoadCommand : public QObject {
  Q_OBJECT
 private slots:
  void messagesOfTheChecks_data();
  void messagesOfTheChecks();
  void goodLoadThenStepFrames();
  void vanishedFileEndsIdleWithErrorBox();
  void aFailedLoadKeepsTheProfileInTheCaption();
  void pipeInTheLogsPlaceEndsPromptly();
  void loadsThatTellSomethingKeepTheirFrames();
  void pathOutsideTheCodePageLoads();
  void aNameThatIsNoUtf8LoadsByItsReading();
  void runningOutOfMemorySaysSoAndKeepsTheWindow_data();
  void runningOutOfMemorySaysSoAndKeepsTheWindow();
  void csvLoadsAndBrowses();
  void wideCsvRowEndsOnAWholeValue();
  void trackChangeWithoutRowsDoesNothing();
  void fieldExitRules();
  void leavingAFieldRunsItsRuleEveryTime();
  void decoderFailureBeeps();
  void busyCursorWhileTheViewsEmptyAndTheProfileApplies();
  void makingTheCommandPreparesNoMemory();
  void theCsvCaptionShowsTheTypedPathTrimmed();
  void aTypedPathThatTrimsToAFolderIsRefusedAsTyped();
  void aKeystrokeReadsNoFolderWhoseJudgementHolds();
};

// With the CSV kind chosen, the caption names the path typed without the blanks around it
// while the path as typed names nothing: a blank typed alone is no log yet, and a blank
// typed after a name half written is not shown as a mark. A name that does end in a blank
// is shown with it, marked. A failed load leaves the field as the user typed it.
void TestLoadCommand::theCsvCaptionShowsTheTypedPathTrimmed() {
  QTemporaryDir dir;
  const QString folder = dir.path();
  {
    QFile blankEnded(folder + "/ordi ");
    QVERIFY(blankEnded.open(QIODevice::WriteOnly));
  }
  Harness h;
  h.panel().csvKind->setChecked(true);
  QCOMPARE(h.dialogs, 1);  // offered at once; answered with nothing
  const QString words = QString::fromUtf8("Профиль: не выбран,   лог: ");
  struct Typed {
    QString text;
    QString logPart;  // what the caption names after its words
  };
  const Typed typed[] = {
      {" ", ""},
      {"   ", ""},
      {folder + "/ord ", folder + "/ord"},
      {"\t" + folder + "/ordinary  ", folder + "/ordinary"},
      // The file named with its blank is the one named, its blank marked.
      {folder + "/ordi ", folder + QString::fromUtf8("/ordi‹U+0020›")},
  };
  for (const Typed& t : typed) {
    h.panel().logPath->setText(t.text);
    QVERIFY2(h.window.windowTitle().endsWith(words + t.logPart + "."), qPrintable(h.window.windowTitle()));
  }

  // A failed load of a path that names nothing: refused, the field as typed, unmarked.
  h.errors.clear();
  const QString missing = folder + "/nothere.csv ";
  h.panel().logPath->setText(missing);
  h.cmd->loadClicked();
  QCOMPARE(h.errors, QStringList{QString::fromUtf8("Файл не найден.")});
  QCOMPARE(h.panel().logPath->text(), missing);
  QVERIFY2(h.window.windowTitle().endsWith(words + folder + "/nothere.csv."),
           qPrintable(h.window.windowTitle()));
}

// A typed path that names nothing and trims to a folder is refused as it was typed: never
// replaced by the folder, nor refused as the folder.
void TestLoadCommand::aTypedPathThatTrimsToAFolderIsRefusedAsTyped() {
  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkdir("D"));
  for (const bool csv : {true, false}) {
    Harness h;
    if (csv)
      h.panel().csvKind->setChecked(true);
    else
      h.chooseProfile("RVazEbu_me1797v", QString());
    for (const QString& typed :
         {dir.path() + "/D/  ", dir.path() + "/D  ", QStringLiteral("./ "), QStringLiteral(" . ")}) {
      h.errors.clear();
      h.panel().logPath->setText(typed);
      h.cmd->loadClicked();
      QCOMPARE(h.errors, QStringList{QString::fromUtf8("Файл не найден.")});
      QCOMPARE(h.panel().logPath->text(), typed);
      QVERIFY(!h.session.hasFrames());
    }
    // Typed as the folder itself, it is refused as the folder it is.
    h.errors.clear();
    h.panel().logPath->setText(dir.path() + "/D/");
    h.cmd->loadClicked();
    QCOMPARE(h.errors.size(), 1);
    QVERIFY2(h.errors.front().startsWith(QString::fromUtf8("Это не обычный файл")),
             qPrintable(h.errors.front()));
  }
}

// Typing in the log field reads no folder whose judgement still holds: not the folder
// the path names, nor one above it, whatever roads each key takes (the caption, the
// read-back, the completion). A change of the folder is read once, at the next key.
void TestLoadCommand::aKeystrokeReadsNoFolderWhoseJudgementHolds() {
  // Typed relative to a folder of the test's own, made the current one: every folder the
  // path passes through is the test's, unchanged while it types (the system's temporary
  // folder and the build's, where other programs' files come and go, are not on it).
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString folder = dir.path() + "/logs";
  QVERIFY(QDir().mkpath(folder));
  for (int k = 0; k < 50; ++k)
    QVERIFY(QFile(folder + QString("/log%1.csv").arg(k)).open(QIODevice::WriteOnly));
  // Modified well before it is judged, so that its judgement holds (a judgement made
  // within the grain of the folder's times is made again at its next use).
  const auto modifiedBefore = [](const QString& path, int seconds) {
    const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - seconds, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
  };
  QVERIFY(modifiedBefore(folder, 10));
  QVERIFY(modifiedBefore(dir.path(), 10));
  const QString wasCurrent = QDir::currentPath();
  QVERIFY(QDir::setCurrent(dir.path()));
  const auto backHome = qScopeGuard([&wasCurrent] { QDir::setCurrent(wasCurrent); });
  Harness h;
  h.panel().csvKind->setChecked(true);
  h.window.show();
  QLineEdit* field = h.panel().logPath;
  field->setFocus();
  field->clear();
  QTest::keyClicks(field, "logs/");
  names::FolderNames& store = names::FolderNames::shared();
  const auto readsOfKey = [&store, field](Qt::Key key) {
    const std::uint64_t before = store.readsBegun();
    QTest::keyClick(field, key);
    store.settle();
    return store.readsBegun() - before;
  };
  for (const Qt::Key key : {Qt::Key_L, Qt::Key_O, Qt::Key_G, Qt::Key_1, Qt::Key_Backspace})
    QCOMPARE(readsOfKey(key), std::uint64_t{0});
  QVERIFY2(h.window.windowTitle().endsWith("logs/log."), qPrintable(h.window.windowTitle()));
  QCOMPARE(h.panel().logPath->completer()->completionCount(), 50);

  QVERIFY(QFile(folder + "/log_new.csv").open(QIODevice::WriteOnly));
  QVERIFY(modifiedBefore(folder, 20));
  // The changed folder is judged again once: brought up to date by the name its change
  // notice carries (no reading at all), or read again where no notice is trusted.
  QVERIFY(readsOfKey(Qt::Key_Underscore) <= 1);
  QCOMPARE(readsOfKey(Qt::Key_N), std::uint64_t{0});
}

// A command made outside the window (a test, a tool) maps nothing ahead of a load: the
// window makes the memory ready once it is up.
void TestLoadCommand::makingTheCommandPreparesNoMemory() {
  intake::releaseKeptLineMemory();
  intake::releaseKeptBlocks();
  const std::size_t mapped = intake::blockFigures().mappedAreas;
  {
    Harness h;
    QThreadPool::globalInstance()->waitForDone();
  }
  QCOMPARE(intake::blockFigures().mappedAreas, mapped);
  QCOMPARE(intake::keptBlockBytes(), std::size_t{0});
}

void TestLoadCommand::messagesOfTheChecks_data() {
  QTest::addColumn<bool>("profile");
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("first");
  QTest::addColumn<QString>("last");
  QTest::addColumn<QString>("start");  // empty: times from the log
  QTest::addColumn<QString>("end");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("focus");
  const QString log = data("vaz/b797.log");
  QTest::newRow("missing file") << true << data("vaz/none.log") << "0"
                                << ""
                                << ""
                                << ""
                                << "Файл не найден."
                                << "";
  // A folder or a device exists, but is no file to load.
  const QString notRegular = "Это не обычный файл: папку, канал или устройство загрузить нельзя.";
  QTest::newRow("a folder") << true << data("vaz") << "0"
                            << ""
                            << ""
                            << "" << notRegular << "";
  QTest::newRow("an endless device") << true << "/dev/zero"
                                     << "0"
                                     << ""
                                     << ""
                                     << "" << notRegular << "";
  QTest::newRow("bad first frame") << true << log << "abc"
                                   << ""
                                   << ""
                                   << ""
                                   << "Ошибка формата начального кадра для загрузки."
                                   << "EOtv1";
  QTest::newRow("bad last frame") << true << log << "0"
                                  << "x1"
                                  << ""
                                  << ""
                                  << "Ошибка формата конечного кадра для загрузки."
                                  << "EOtv2";
  QTest::newRow("last below first") << true << log << "7"
                                    << "5"
                                    << ""
                                    << ""
                                    << "Конечный кадр для загрузки не может быть меньше начального."
                                    << "EOtv1";
  QTest::newRow("start not before end") << true << log << "0"
                                        << ""
                                        << "00:00:10"
                                        << "00:00:10"
                                        << "Время начала диагностики должно быть меньше времени её окончания."
                                        << "MaskDiag1";
  QTest::newRow("no profile") << false << log << "0"
                              << ""
                              << ""
                              << ""
                              << "Не выбран профиль."
                              << "";
}

void TestLoadCommand::messagesOfTheChecks() {
  QFETCH(bool, profile);
  QFETCH(QString, path);
  QFETCH(QString, first);
  QFETCH(QString, last);
  QFETCH(QString, start);
  QFETCH(QString, end);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  Harness h;
  // The frame-sync button is down before the click.
  QTemporaryDir syncFolder;
  FrameSync sync(h.session, syncFolder.path().toStdString());
  QToolButton syncButton;
  sync.attachButton(&syncButton);
  QVERIFY2(sync.isAvailable(), qPrintable(sync.unavailableReason()));
  syncButton.click();
  QVERIFY(sync.isOn());
  if (profile) h.chooseProfile("RVazEbu_m797e3", QString());
  h.panel().logPath->setText(path);
  h.panel().firstFrame->setText(first);
  h.panel().lastFrame->setText(last);
  if (!start.isEmpty()) {
    h.panel().timeGiven->setChecked(true);
    h.panel().startTime->setText(start);
    h.panel().endTime->setText(end);
  }
  h.cmd->loadClicked();
  QCOMPARE(h.errors, QStringList{message});
  QCOMPARE(h.beeps, 1);
  if (!focus.isEmpty()) QCOMPARE(h.window.focusWidget()->objectName(), focus);
  // A click that got past the file check released the sync button, also when a later
  // check stopped it; a missing file (or no file at all) leaves it down.
  const bool missing = message == QString("Файл не найден.") || message.startsWith("Это не обычный файл");
  QCOMPARE(syncButton.isChecked(), missing);
  QCOMPARE(sync.isOn(), missing);
  // Nothing was loaded, and the button is idle again.
  QCOMPARE(h.log.rowCount(), 0);
  QCOMPARE(h.panel().load->text(),
           h.panel().loadFaceIsConfirm() ? h.panel().load->text() : QString("Загрузить лог"));
  QVERIFY(!h.panel().gauge->isVisible());
  QVERIFY(!h.cmd->loading());
}

void TestLoadCommand::goodLoadThenStepFrames() {
  Harness h;
  h.window.show();
  h.chooseProfile("RVazEbu_m797e3", data("vaz/b797.log"));
  QCOMPARE(h.dialogs, 1);  // a choice offers the file dialog
  QCOMPARE(h.panel().logPath->text(), data("vaz/b797.log"));
  QCOMPARE(h.panel().newProfile->text(), QString("    новый: Bosch M7.9.7 e3, e4 -> ВАЗ"));
  QCOMPARE(h.panel().load->text(), QString("Подтвердить выбор профиля и загрузить лог"));
  QVERIFY(h.panel().load->isEnabled());

  QSignalSpy done(h.cmd.get(), &LoadCommand::loadFinished);
  h.panel().load->click();
  QCOMPARE(done.count(), 1);
  QCOMPARE(done.at(0).at(0).toBool(), true);
  QVERIFY2(h.errors.isEmpty(), qPrintable(h.errors.join("|")));
  const int rows = h.log.rowCount();
  QVERIFY(rows > 3);
  QCOMPARE(h.panel().load->text(), QString("Загрузить лог"));
  QVERIFY(!h.panel().gauge->isVisible());
  QCOMPARE(h.panel().oldProfile->text(), QString("текущий: Bosch M7.9.7 e3, e4 -> ВАЗ"));
  QVERIFY(h.panel().newProfile->text().isEmpty());
  QVERIFY(
      h.window.windowTitle().startsWith("Korvanta, v.1.5.4. Профиль: Bosch M7.9.7 e3, e4 -> ВАЗ,   лог: "));
  QVERIFY(h.window.windowTitle().endsWith("b797.log."));
  QCOMPARE(h.pages->currentIndex(), 1);  // Param08 missing: "Параметры"

  // Frame 0 is shown, the track bar spans the frames.
  QCOMPARE(h.row.track->maximum(), rows - 1);
  QVERIFY(h.row.track->isEnabled());
  QCOMPARE(h.row.frameLabel->text(), QString("кадр: 0 / %1").arg(rows - 1));
  QVERIFY(h.row.timeLabel->text().contains(" / "));
  const QString raw0 = QString::fromStdString(text::cp1251ToUtf8(h.log.FrameValueTable[0].cell(0, 0)));
  // The answer, as far as whole bytes fit the field, and " ...".
  const QString shown = h.row.rawLine->text();
  QVERIFY2(shown.endsWith(" ...") && raw0.trimmed().startsWith(shown.chopped(4)), qPrintable(shown));
  QVERIFY(shown.size() == raw0.trimmed().size() + 4 || raw0.trimmed().at(shown.size() - 4) == ' ');
  QVERIFY(h.row.rawLine->fontMetrics().horizontalAdvance(shown) < h.row.rawLine->contentsRect().width());

  // The general table reads the core tables: one row per frame, one column per parameter.
  TableModel& m = h.table->model();
  QCOMPARE(m.rowCount(), rows);
  QCOMPARE(m.columnCount(), h.log.generalColumns.columnCount());
  QCOMPARE(h.table->currentRow(), 0);

  // Stepping: the last change within the throttle interval is still drawn.
  for (int f = 1; f <= 3; ++f) h.row.track->setValue(f);
  QTRY_COMPARE(h.row.frameLabel->text(), QString("кадр: 3 / %1").arg(rows - 1));
  QCOMPARE(h.nav->currentFrame(), 3);
  QCOMPARE(h.table->currentRow(), 3);

  // Character mode shows the same answer as characters.
  h.row.rawChar->setChecked(true);
  QVERIFY(h.row.rawLine->text().endsWith(" ..."));
  QVERIFY(!h.row.rawLine->text().startsWith("61 0"));

  // A click on a table row moves the frame.
  QTableView* values = h.table->grid();
  values->setCurrentIndex(m.index(2, 1));
  QCOMPARE(h.row.track->value(), 2);
  QTRY_COMPARE(h.row.frameLabel->text(), QString("кадр: 2 / %1").arg(rows - 1));

  // A header click highlights the column and makes it current.
  QVERIFY(m.toggleHighlight(4, 2, 20));
  QCOMPARE(m.headerColours(4).background, tables::kHeaderBlack);

  // A second load with the same profile keeps the profile and loads again.
  h.panel().load->click();
  QVERIFY(h.errors.isEmpty());
  QCOMPARE(h.log.rowCount(), rows);
  QCOMPARE(h.row.frameLabel->text(), QString("кадр: 0 / %1").arg(rows - 1));
}

void TestLoadCommand::vanishedFileEndsIdleWithErrorBox() {
  // The file passes the check and is gone when it is read.
  QString vanished = data("vaz/vanished.log");
  Harness h([](std::string_view) { return true; });
  h.chooseProfile("RVazEbu_m797e3", data("vaz/b797.log"));
  h.panel().load->click();
  QVERIFY(h.log.rowCount() > 0);
  h.panel().logPath->setText(vanished);
  h.panel().load->click();
  QCOMPARE(h.errors.size(), 1);
  QVERIFY(!h.errors[0].isEmpty());
  QVERIFY(!h.cmd->loading());
  QCOMPARE(h.panel().load->text(), QString("Загрузить лог"));
  QVERIFY(!h.panel().gauge->isVisible());
  QVERIFY(h.panel().load->isEnabled());
  // No half-loaded data: tables, table view and navigation are empty.
  QCOMPARE(h.log.rowCount(), 0);
  QCOMPARE(h.table->model().rowCount(), 0);
  QVERIFY(!h.nav->frameViewActive());
  // The caption names the profile in force and says the file was not loaded.
  QCOMPARE(h.window.windowTitle(),
           "Korvanta, v.1.5.4. Профиль: Bosch M7.9.7 e3, e4 -> ВАЗ,   лог не загружен: " + vanished + ".");
}

// A load that fails on what it reads (an empty log, random bytes), with the profile
// newly chosen or kept from a good load: the caption names the profile, as the radio and
// the line under the buttons do, and says that the log it was given was not loaded; never
// the start's "Выберите профиль.", never as if the log were loaded. The next good load
// names its log again. A CSV file that fails to import says so the same way.
void TestLoadCommand::aFailedLoadKeepsTheProfileInTheCaption() {
  QTemporaryDir dir;
  testing::FailingLogs logs;
  QVERIFY(testing::writeFailingLogs(dir.path(), logs));
  const QString& empty = logs.empty;
  const QString& noise = logs.noise;
  const QString profile = "Bosch M7.9.7 e3, e4 -> ВАЗ";
  for (const bool afterAGoodLoad : {false, true}) {
    for (const QString& bad : {empty, noise}) {
      Harness h;
      h.window.show();
      h.chooseProfile("RVazEbu_m797e3", afterAGoodLoad ? data("vaz/b797.log") : bad);
      if (afterAGoodLoad) {
        h.panel().load->click();
        QVERIFY(h.log.rowCount() > 0);
        h.panel().logPath->setText(bad);
      }
      h.panel().load->click();
      const QString road = QFileInfo(bad).fileName() + (afterAGoodLoad ? " after a good load" : "");
      QVERIFY2(!h.errors.isEmpty(), qPrintable(road));
      QCOMPARE(h.log.rowCount(), 0);
      QVERIFY2(h.cmd->chooserPage()->findChild<QRadioButton*>("RVazEbu_m797e3")->isChecked(),
               qPrintable(road));
      QCOMPARE(h.panel().oldProfile->text(), "текущий: " + profile);
      QCOMPARE(h.window.windowTitle(),
               "Korvanta, v.1.5.4. Профиль: " + profile + ",   лог не загружен: " + bad + ".");

      h.errors.clear();
      h.panel().logPath->setText(data("vaz/b797.log"));
      h.panel().load->click();
      QVERIFY2(h.errors.isEmpty(), qPrintable(road));
      QCOMPARE(h.window.windowTitle(),
               "Korvanta, v.1.5.4. Профиль: " + profile + ",   лог: " + data("vaz/b797.log") + ".");
    }
  }

  Harness h;
  h.window.show();
  h.nextFile = empty;
  h.panel().csvKind->setChecked(true);
  h.panel().load->click();
  QVERIFY(!h.errors.isEmpty());
  QCOMPARE(h.window.windowTitle(),
           "Korvanta, v.1.5.4. Профиль: не выбран,   лог не загружен: " + empty + ".");
  h.errors.clear();
  h.panel().logPath->setText(data("csv/export_semicolon.csv"));
  h.panel().load->click();
  QVERIFY2(h.errors.isEmpty(), qPrintable(h.errors.join("|")));
  QCOMPARE(h.window.windowTitle(),
           "Korvanta, v.1.5.4. Профиль: не выбран,   лог: " + data("csv/export_semicolon.csv") + ".");
}

// A pipe put in the log's place after the check ends the load at once with an error box:
// nothing waits for someone to write into it.
void TestLoadCommand::pipeInTheLogsPlaceEndsPromptly() {
  QTemporaryDir dir;
  const QByteArray pipe = QDir(dir.path()).filePath("trip.log").toLocal8Bit();
  QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
  Harness h([](std::string_view) { return true; });  // the check found a file
  h.chooseProfile("RVazEbu_m797e3", QString::fromLocal8Bit(pipe));
  // Should the load wait on the pipe, a writer lets it go after a while, and it failed.
  std::atomic<bool> over{false};
  std::thread release([&] {
    for (int k = 0; k < 100 && !over; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (over) return;
    const int fd = ::open(pipe.constData(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
  });
  QElapsedTimer clock;
  clock.start();
  h.panel().load->click();
  over = true;
  release.join();
  QVERIFY2(clock.elapsed() < 5000, "the load waited on the pipe");
  QCOMPARE(h.errors, QStringList{"Это не обычный файл: папку, канал или устройство загрузить нельзя."});
  QCOMPARE(h.log.rowCount(), 0);
  QVERIFY(!h.cmd->loading());
  QVERIFY(h.panel().load->isEnabled());
}

// A log of the wrong profile and a log over the read limit load their frames; what the
// user should know comes in a warning once the load is over.
void TestLoadCommand::loadsThatTellSomethingKeepTheirFrames() {
  Harness h;
  h.chooseProfile("RVazEmur_Mando", data("vaz/b797.log"));
  QSignalSpy done(h.cmd.get(), &LoadCommand::loadFinished);
  h.panel().load->click();
  QCOMPARE(done.count(), 1);
  QVERIFY(done.at(0).at(0).toBool());
  QVERIFY(h.errors.isEmpty());
  QVERIFY(h.log.rowCount() > 3);
  QCOMPARE(h.warnings.size(), 1);
  QVERIFY2(h.warnings[0].contains("не найден заголовок группы параметров выбранного профиля"),
           qPrintable(h.warnings[0]));
  QVERIFY(h.window.windowTitle().endsWith("b797.log."));

  // The right profile over a log of 10.5 MB: the first 10,000,000 bytes are loaded.
  QTemporaryDir dir;
  const QString big = dir.filePath("big.log");
  {
    QFile in(data("vaz/b797.log"));
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray one = in.readAll();
    QByteArray all;
    while (all.size() < 10'500'000) all += one;
    all.truncate(10'500'000);
    QFile out(big);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(all);
  }
  h.warnings.clear();
  h.chooseProfile("RVazEbu_m797e3", big);
  h.panel().load->click();
  QVERIFY(h.errors.isEmpty());
  QVERIFY(h.log.rowCount() > 1000);
  QCOMPARE(h.warnings.size(), 1);
  QVERIFY2(
      h.warnings[0].startsWith("Файл лога больше 10000000 байт: загружены только его первые 10000000 байт "
                               "из 10500000."),
      qPrintable(h.warnings[0]));
}

// Linux file names are UTF-8: a folder named with letters that Windows-1251 lacks must
// not turn the log into "file not found".
void TestLoadCommand::pathOutsideTheCodePageLoads() {
  QTemporaryDir dir;
  const QString folder = dir.filePath(QString::fromUtf8("José_日志"));
  QVERIFY(QDir().mkpath(folder));
  const QString copy = folder + "/b797.log";
  QVERIFY(QFile::copy(data("vaz/b797.log"), copy));
  Harness h;
  h.window.show();
  h.chooseProfile("RVazEbu_m797e3", copy);
  QSignalSpy done(h.cmd.get(), &LoadCommand::loadFinished);
  h.panel().load->click();
  QCOMPARE(done.count(), 1);
  QVERIFY2(h.errors.isEmpty(), qPrintable(h.errors.join("|")));
  QVERIFY(h.log.rowCount() > 3);
  QVERIFY(h.window.windowTitle().contains(copy));
}

// A log whose name is Windows-1251 bytes (from an old archive): the field completes
// the folder's names by their reading, and the load follows the reading to the file;
// the caption shows the name readably.
void TestLoadCommand::aNameThatIsNoUtf8LoadsByItsReading() {
  QTemporaryDir dir;
  const std::filesystem::path raw =
      std::filesystem::path(dir.path().toStdString()) / "\xCF\xF0\xEE\xE1\xE0.log";  // "Проба.log"
  std::filesystem::copy_file(data("vaz/b797.log").toStdString(), raw);
  const QString readable = dir.filePath(QString::fromUtf8("Проба.log"));
  Harness h;
  h.window.show();
  h.chooseProfile("RVazEbu_m797e3", QString());
  h.panel().logPath->clear();
  h.panel().logPath->setFocus();
  QTest::keyClicks(h.panel().logPath, dir.path() + "/");
  const QAbstractItemModel* names = h.panel().logPath->completer()->model();
  QStringList rows;
  for (int r = 0; r < names->rowCount(); ++r) rows << names->index(r, 0).data().toString();
  QCOMPARE(rows, QStringList{readable});
  h.panel().logPath->setText(readable);
  QSignalSpy done(h.cmd.get(), &LoadCommand::loadFinished);
  h.panel().load->click();
  QCOMPARE(done.count(), 1);
  QVERIFY2(h.errors.isEmpty(), qPrintable(h.errors.join("|")));
  QVERIFY(h.log.rowCount() > 3);
  QVERIFY2(h.window.windowTitle().contains(QString::fromUtf8("Проба.log")),
           qPrintable(h.window.windowTitle()));
  QVERIFY(!h.window.windowTitle().contains(QChar(0xFFFD)));
}

void TestLoadCommand::runningOutOfMemorySaysSoAndKeepsTheWindow_data() {
  QTest::addColumn<bool>("csv");
  QTest::newRow("log") << false;
  QTest::newRow("csv") << true;
}

// A load that runs out of memory (as under ulimit -v) says so, leaves the window with
// an empty session, and the next load with memory to spare goes through.
void TestLoadCommand::runningOutOfMemorySaysSoAndKeepsTheWindow() {
  QFETCH(bool, csv);
  Harness h;
  h.window.show();
  if (csv) {
    h.nextFile = data("csv/export_semicolon.csv");
    h.panel().csvKind->setChecked(true);
  } else {
    h.chooseProfile("RVazEbu_m797e3", data("vaz/b797.log"));
  }
  // The memory made ready ahead on another thread is in place before the counting starts.
  QThreadPool::globalInstance()->waitForDone();
  for (const long successes : {0L, 3L, 40L}) {
    h.errors.clear();
    intake::failAllocateBlockAfter(successes);
    h.panel().load->click();
    intake::failAllocateBlockAfter(-1);
    if (h.errors.isEmpty()) continue;  // enough memory at that count: loaded
    QCOMPARE(h.errors.size(), 1);
    QVERIFY2(h.errors[0].startsWith("Недостаточно памяти для загрузки лога."), qPrintable(h.errors[0]));
    QCOMPARE(h.log.rowCount(), 0);
    QVERIFY(!h.session.hasFrames());
    QVERIFY(!h.cmd->loading());
    QVERIFY(h.panel().load->isEnabled());
  }
  h.errors.clear();
  h.panel().load->click();
  QVERIFY2(h.errors.isEmpty(), qPrintable(h.errors.join("|")));
  QVERIFY(h.log.rowCount() > 2);
}

void TestLoadCommand::csvLoadsAndBrowses() {
  Harness h;
  h.window.show();
  h.nextFile = data("csv/export_semicolon.csv");
  h.panel().csvKind->setChecked(true);
  QCOMPARE(h.dialogs, 1);  // the CSV kind offers the dialog at once
  QCOMPARE(h.panel().load->text(), QString("Подтвердить выбор и загрузить лог"));
  QVERIFY(h.window.windowTitle().contains("Профиль: не выбран,   лог: "));
  QVERIFY(h.panel().load->isEnabled());
  h.panel().load->click();
  QVERIFY2(h.errors.isEmpty(), qPrintable(h.errors.join("|")));
  QCOMPARE(h.log.rowCount(), 3);
  QCOMPARE(h.row.frameLabel->text(), QString("кадр: 0 / 2"));
  TableModel& m = h.table->model();
  QCOMPARE(m.rowCount(), 3);
  // The export's hexadecimal column and flag words come back as the export wrote them.
  QCOMPARE(m.data(m.index(0, 1), Qt::DisplayRole).toString(), QString("00FF"));
  QCOMPARE(m.data(m.index(1, 2), Qt::DisplayRole).toString(), QString("нет"));
  h.row.track->setValue(2);
  QTRY_COMPARE(h.row.frameLabel->text(), QString("кадр: 2 / 2"));
  QCOMPARE(h.table->currentRow(), 2);
  // Frame column in time mode shows clock texts.
  h.table->timeRadio()->setChecked(true);
  QCOMPARE(h.table->model().frameText(0), QString("0:00:00,3"));
}

// A CSV row wider than the raw line ends on a whole value and " ...", as a long answer
// of a log does, at every width of the field: never cut inside a value at the edge.
void TestLoadCommand::wideCsvRowEndsOnAWholeValue() {
  QTemporaryDir dir;
  const QString file = dir.filePath("wide.csv");
  QByteArray header;
  QByteArray row;
  for (int c = 0; c < 80; ++c) {
    header += (c ? ";" : "") + QByteArray("p") + QByteArray::number(c);
    row += (c ? ";" : "") + QByteArray::number(1000 + c) + ",25";
  }
  {
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(header + "\r\n" + row + "\r\n" + row + "\r\n");
  }
  Harness h;
  h.window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&h.window));
  h.nextFile = file;
  h.panel().csvKind->setChecked(true);
  h.panel().load->click();
  QVERIFY2(h.errors.isEmpty(), qPrintable(h.errors.join("|")));
  QCOMPARE(h.log.rowCount(), 2);
  QLineEdit* raw = h.row.rawLine;
  int before = INT_MAX;
  for (int width : {1200, 700}) {
    h.window.resize(width, 800);
    QTRY_COMPARE(h.window.width(), width);
    const QString shown = raw->text();
    QVERIFY2(shown.endsWith(" ..."), qPrintable(shown));
    const QString head = shown.chopped(4);
    QVERIFY2(QString::fromLatin1(row).startsWith(head) && row.at(head.size()) == ';', qPrintable(shown));
    QVERIFY(raw->fontMetrics().horizontalAdvance(shown) < raw->contentsRect().width());
    QVERIFY(head.size() < before);
    before = static_cast<int>(head.size());
  }
  // Inside the field the whole row stands, to be scrolled and copied; out of it, the cut.
  const QString cut = raw->text();
  h.window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&h.window));
  raw->setFocus();
  QTRY_VERIFY(raw->hasFocus());
  QCOMPARE(raw->text(), QString::fromLatin1(row) + " ...");
  h.row.track->setFocus();
  QTRY_COMPARE(raw->text(), cut);
}

void TestLoadCommand::trackChangeWithoutRowsDoesNothing() {
  Harness h;
  h.nav->setFrameViewActive(true);
  h.row.track->setMaximum(100);
  h.row.track->setValue(50);
  h.nav->trackChange();
  QCOMPARE(h.nav->redrawCount(), 0);
  QVERIFY(h.row.frameLabel->text().isEmpty());
}

void TestLoadCommand::fieldExitRules() {
  Harness h;
  h.panel().firstFrame->setText("-20");
  h.panel().firstFrameExit();
  QCOMPARE(h.panel().firstFrame->text(), QString("20"));
  h.panel().firstFrame->setText("abc");
  h.panel().firstFrameExit();
  QCOMPARE(h.errors, QStringList{"Ошибка формата начального кадра для загрузки."});
  h.panel().lastFrame->setText("");
  h.panel().lastFrameExit();
  QCOMPARE(h.panel().lastFrame->text(), QString());
  h.panel().allFrames->click();
  QCOMPARE(h.panel().firstFrame->text(), QString("0"));
  h.panel().startTime->setText("1");
  LogPanel::timeFieldExit(h.panel().startTime);
  QCOMPARE(h.panel().startTime->displayText(), QString("10:00:00"));
  // With diagnostic logs and no profile the button stays disabled whatever the path.
  h.panel().logPath->setText(data("vaz/b797.log"));
  QVERIFY(!h.panel().load->isEnabled());
}

// Each exit from a field runs its rule, also when its text did not change: a time field
// left blank, by Tab or by a click elsewhere, reads 00:00:00 and loads as such; a bad
// frame number is told, with a beep and the focus back in the field, on every exit.
void TestLoadCommand::leavingAFieldRunsItsRuleEveryTime() {
  Harness h;
  h.window.show();
  h.window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&h.window));
  h.chooseProfile("RVazEbu_m797e3", data("vaz/b797.log"));
  LogPanel& p = h.panel();
  p.timeGiven->setChecked(true);
  QCOMPARE(p.startTime->displayText(), QString("__:__:__"));

  p.startTime->setFocus();
  QVERIFY(p.startTime->hasFocus());
  QTest::keyClick(p.startTime, Qt::Key_Tab);
  QVERIFY(!p.startTime->hasFocus());
  QCOMPARE(p.startTime->displayText(), QString("00:00:00"));
  p.startTime->clear();
  p.startTime->setFocus();
  QTest::mouseClick(p.firstFrame, Qt::LeftButton);
  QVERIFY(p.firstFrame->hasFocus());
  QCOMPARE(p.startTime->displayText(), QString("00:00:00"));

  const QString formatMessages[] = {"Ошибка формата начального кадра для загрузки.",
                                    "Ошибка формата конечного кадра для загрузки."};
  QLineEdit* frameFields[] = {p.firstFrame, p.lastFrame};
  for (int f = 0; f < 2; ++f) {
    QLineEdit* field = frameFields[f];
    QLineEdit* elsewhere = frameFields[1 - f];
    h.errors.clear();
    h.beeps = 0;
    field->setText("abc");
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Tab);
    QVERIFY(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Tab);
    QVERIFY(field->hasFocus());
    QTest::mouseClick(elsewhere, Qt::LeftButton);
    QVERIFY(field->hasFocus());
    QCOMPARE(h.errors, QStringList(3, formatMessages[f]));
    QCOMPARE(h.beeps, 3);
    field->setText(f == 0 ? "0" : "");
  }

  h.errors.clear();
  p.endTime->setFocus();
  p.endTime->setCursorPosition(0);
  QTest::keyClicks(p.endTime, "010000");
  QTest::keyClick(p.endTime, Qt::Key_Tab);
  QCOMPARE(p.endTime->displayText(), QString("01:00:00"));
  p.load->click();
  QVERIFY2(h.errors.isEmpty(), qPrintable(h.errors.join("|")));
  const int rows = h.log.rowCount();
  QVERIFY(rows > 3);
  // The frames are spread up to the end typed; the start left blank counted as 00:00:00.
  const std::string_view lastTime = h.log.FrameValueTable[0].cell(rows - 1, 1);
  QCOMPARE(QString::fromLatin1(lastTime.data(), static_cast<qsizetype>(lastTime.size())),
           QString("3600") + QChar(h.session.decimalSeparator()) + "0");
}

// A decoder that fails on the log (an exchange time beyond what a frame time can hold)
// beeps with its message, as the checks' messages do.
void TestLoadCommand::decoderFailureBeeps() {
  QFile sample(data("vaz/b797.log"));
  QVERIFY(sample.open(QIODevice::ReadOnly));
  QByteArray bytes = sample.readAll();
  const QByteArray firstTime = "\t100\r\n";
  QVERIFY(bytes.contains(firstTime));
  bytes.replace(bytes.indexOf(firstTime), firstTime.size(), "\t1e30\r\n");
  QTemporaryDir dir;
  const QString path = dir.filePath("b797_bad_time.log");
  QFile bad(path);
  QVERIFY(bad.open(QIODevice::WriteOnly));
  QCOMPARE(bad.write(bytes), bytes.size());
  bad.close();

  Harness h;
  h.chooseProfile("RVazEbu_m797e3", path);
  h.panel().load->click();
  QCOMPARE(
      h.errors,
      QStringList{"Фатальная ошибка загрузки лога.\r\nВозможно, лог не соответствует выбранному профилю."});
  QCOMPARE(h.beeps, 1);
  QCOMPARE(h.log.rowCount(), 0);
}

// The wait cursor is up while the views are emptied and the profile is applied at the
// start of a log's load, with the profile newly chosen or kept, and while the log kind is
// switched; a CSV import shows its gauge only. The cursor is back once each step is over.
void TestLoadCommand::busyCursorWhileTheViewsEmptyAndTheProfileApplies() {
  Harness h;
  h.window.show();
  h.chooseProfile("RVazEbu_m797e3", data("vaz/b797.log"));
  QList<int> cursors;  // the cursor shape each time the views were emptied; -1: none set
  QObject::connect(&h.session, &LogSession::cleared, &h.window, [&cursors] {
    const QCursor* c = QApplication::overrideCursor();
    cursors << (c ? static_cast<int>(c->shape()) : -1);
  });
  const int wait = Qt::WaitCursor;
  struct Step {
    const char* road;
    std::function<void()> run;
    int cursor;  // while the views were emptied
  };
  const Step steps[] = {
      {"load under a newly chosen profile", [&h] { h.panel().load->click(); }, wait},
      {"load under the same profile", [&h] { h.panel().load->click(); }, wait},
      {"switch to CSV files",
       [&h] {
         h.nextFile = data("csv/export_semicolon.csv");
         h.panel().csvKind->setChecked(true);
       },
       wait},
      {"import a CSV file", [&h] { h.panel().load->click(); }, -1},
      {"switch back to diagnostic logs", [&h] { h.panel().logKind->setChecked(true); }, wait},
  };
  for (const Step& step : steps) {
    cursors.clear();
    const int shown = BusyCursor::activations();
    step.run();
    QVERIFY2(h.errors.isEmpty(), qPrintable(QString(step.road) + ": " + h.errors.join("|")));
    QVERIFY2(!cursors.isEmpty(), step.road);
    for (int c : cursors) QVERIFY2(c == step.cursor, step.road);
    QCOMPARE(BusyCursor::activations() - shown, step.cursor == wait ? 1 : 0);
    QVERIFY2(!QApplication::overrideCursor(), step.road);
  }
  QVERIFY(h.log.rowCount() > 0);
}

QTEST_MAIN(TestLoadCommand)
#include "test_load_command.moc"
