#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "core/app/file_safety.h"
#include "core/app/ini_file.h"
#include "core/app/paths.h"
#include "core/app/window_pages.h"
#include "core/intake/memory/load_memory_hooks.h"
#include "core/names/folder_names.h"
#include "core/profiles/profile_chooser.h"
#include "core/selection/param_sets.h"
#include "core/selection/yielded_changes.h"
#include "core/text/cp1251.h"
#include "tests/core/support/fake_accounts.h"
#include "tests/core/support/lock_holder.h"
#include "tests/ui/common/held_judge.h"
#include "tests/ui/common/hung_share.h"
#include "ui/app/frame_navigation.h"
#include "ui/app/main_window.h"
#include "ui/charts/chart_column.h"
#include "ui/charts/chart_row_page.h"
#include "ui/common/as_written.h"
#include "ui/common/dialogs.h"
#include "ui/common/file_system_threads.h"
#include "ui/common/fitted_text.h"
#include "ui/common/shown_path.h"
#include "ui/common/widgets.h"
#include "ui/intake/load_command.h"
#include "ui/intake/log_panel.h"
#include "ui/intake/profile_chooser_page.h"
#include "ui/sectors/parameters_page.h"
#include "ui/sectors/sector_panels_view.h"
#include "ui/selection/save_set_dialog.h"
#include "ui/selection/selection_tab_page.h"
#include "ui/selection/selection_window.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/session/settings_binding.h"
#include "ui/tables/csv_export_command.h"
#include "ui/views/chart_view.h"

using korvanta::app::IniFile;
using korvanta::app::SettingId;
using korvanta::ui::ChartView;
using korvanta::ui::MainWindow;
using korvanta::ui::StartUpOptions;
using korvanta::ui::testing::HungShare;

namespace {

// A program folder of its own per test, with the message boxes recorded.
struct Run {
  QTemporaryDir dir;
  QStringList questions;
  QStringList warnings;
  QStringList warningsDuringLoads;  // those of them given while a load ran
  QList<bool> warnedOverWindow;     // for each warning: whether the window was still shown
  bool answer = false;              // the answer to every Yes/No question
  std::unique_ptr<MainWindow> window;

  QString iniPath() const { return dir.path() + "/Korvanta.ini"; }

  void writeIni(const QByteArray& text) {
    QFile f(iniPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
  }

  QString value(const char* key) const {
    IniFile ini(iniPath().toStdString());
    auto v = ini.value("Params", key);
    return v ? QString::fromStdString(*v) : QString("<missing>");
  }

  StartUpOptions options(const QString& iniPath = QString()) {
    StartUpOptions o;
    o.settingsPath = (iniPath.isEmpty() ? this->iniPath() : iniPath).toStdString();
    o.programFolder = dir.path().toStdString();
    o.dialogs.ask = [this](QWidget*, const QString& text) {
      questions << text;
      return answer;
    };
    o.dialogs.warn = [this](QWidget*, const QString& text) {
      warnings << text;
      warnedOverWindow << (window && window->isVisible());
      if (window && window->loadCommand()->loading()) warningsDuringLoads << text;
    };
    o.screens = {QRect(0, 0, 1280, 800)};
    return o;
  }

  MainWindow& start(const QString& iniPath = QString()) { return startWith(options(iniPath)); }

  // Starts the window with these options and waits until it is shown.
  MainWindow& startWith(const StartUpOptions& o) {
    window = std::make_unique<MainWindow>(o);
    window->show();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(window.get())); }();
    return *window;
  }

  // Makes the settings file refuse every write from now on: read-only, or its folder's
  // lock held by another process for as long as the holder returned lives.
  std::unique_ptr<LockHolder> refuseWrites(bool readOnly) {
    if (!readOnly) return std::make_unique<LockHolder>(dir.path().toStdString());
    [&] {
      QVERIFY(QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }();
    return nullptr;
  }

  // The settings file of the running window: a test makes its writes fail through it.
  IniFile& settingsFile() const { return *window->settings().store()->file(); }

  // Starts the window and loads the sample log with its profile.
  MainWindow& startWithSample() {
    startForSample();
    loadSample();
    return *window;
  }

  // Starts the window with the sample log as the file the dialog gives, its profile chosen.
  MainWindow& startForSample() {
    StartUpOptions o = options();
    const QString sample = QStringLiteral(KORVANTA_TEST_DATA "/sample/me1797_sample.log");
    o.dialogs.error = [](QWidget*, const QString& t) { QFAIL(qPrintable(t)); };
    o.dialogs.beep = [] {};
    o.dialogs.openFile = [sample](QWidget*, const QString&, const QString&, const QString&, int) {
      return sample;
    };
    o.dialogs.help = [](const QString&, const QString&) {};
    startWith(o);
    window->loadCommand()->chooserPage()->choose(*korvanta::profiles::FindProfileRadio("RVazEbu_me1797v"));
    return *window;
  }

  void loadSample() {
    window->loadCommand()->panel()->load->click();
    [&] { QVERIFY(window->session().hasFrames()); }();
  }

  template <typename T>
  T* find(const QString& name) const {
    return window->findChild<T*>(name);
  }
};

QString two(int n) { return QString::asprintf("%02d", n); }

// The window with the sample loaded and its export pointed at "Отчёт.csv" in a folder of more
// names than are judged where asked (judged beside the window), whose judgement is held
// back until let go (at the latest when this goes). The boxes are recorded; every question
// is answered by `answer`.
struct HeldExport {
  Run r;
  QTemporaryDir out;
  QString target;
  korvanta::ui::testing::HeldJudge held;
  int dialogs = 0;
  QStringList infos, errors;
  QList<bool> infoOverWindow;  // for each "Готово": whether the window was still shown
  std::function<bool(const QString& question)> answer = [](const QString&) { return true; };
  korvanta::ui::CsvExportCommand* exporter = nullptr;
  QPushButton* button = nullptr;

  explicit HeldExport(const QByteArray& ini, const QByteArray& oldContent = QByteArray()) {
    QVERIFY(QDir(out.path()).mkdir("big"));
    for (int k = 0; k < 3000; ++k)
      std::ofstream((out.path() + "/big/n" + QString::number(k) + ".csv").toStdString().c_str());
    target = out.path() + QString::fromUtf8("/big/Отчёт.csv");
    if (!oldContent.isNull()) {
      QFile f(target);
      QVERIFY(f.open(QIODevice::WriteOnly) && f.write(oldContent) == oldContent.size());
    }
    r.writeIni(ini);
    StartUpOptions o = r.options();
    const QString sample = QStringLiteral(KORVANTA_TEST_DATA "/sample/me1797_sample.log");
    o.dialogs.beep = [] {};
    o.dialogs.openFile = [sample](QWidget*, const QString&, const QString&, const QString&, int) {
      return sample;
    };
    o.dialogs.help = [](const QString&, const QString&) {};
    o.dialogs.saveFile = [this](QWidget*, const QString&, const QString&, const QStringList&, int& filter) {
      ++dialogs;
      filter = 1;
      return target;
    };
    o.dialogs.progress = [](qint64, qint64) { return true; };
    o.dialogs.ask = [this](QWidget*, const QString& text) {
      r.questions << text;
      return answer(text);
    };
    o.dialogs.info = [this](QWidget*, const QString& text) {
      infos << text;
      infoOverWindow << r.window->isVisible();
    };
    o.dialogs.error = [this](QWidget*, const QString& text) { errors << text; };
    r.startWith(o);
    r.window->loadCommand()->chooserPage()->choose(*korvanta::profiles::FindProfileRadio("RVazEbu_me1797v"));
    r.loadSample();
    exporter = r.window->findChild<korvanta::ui::CsvExportCommand*>();
    exporter->setFolderJudge(held.judge());
    button = r.find<QPushButton>("BSaveCsv");
  }
  ~HeldExport() {
    held.letGo();
    // The judgement under way ends before the folder goes.
    QTRY_VERIFY(held.done == held.begun);
  }
  // The button pressed: the save dialog answers, and the export waits beside the window.
  void start() {
    r.window->pageAll()->setCurrentIndex(korvanta::app::pageIndex(korvanta::app::WindowPage::LoadLog));
    QVERIFY(button->isEnabled());
    button->setFocus();
    button->click();
    QCOMPARE(dialogs, 1);
    QTRY_VERIFY(held.begun > 0);
  }
  QByteArray written() const {
    QFile f(target);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
  }
  // The wait shows: the button greyed (whatever the load's button states say), the busy
  // cursor over the window, and a second press opens nothing.
  void verifyWaitShown() {
    QVERIFY(exporter->waiting());
    QVERIFY(!button->isEnabled());
    r.window->loadCommand()->applyButtonStates();
    QVERIFY(!button->isEnabled());
    QCOMPARE(r.window->cursor().shape(), Qt::BusyCursor);
    button->click();
    QCOMPARE(dialogs, 1);
  }
  // The wait is over: the button and the cursor are back.
  void verifyWaitGone() {
    QVERIFY(!exporter->waiting());
    QCOMPARE(r.window->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(button->isEnabled());
  }
};

// Options whose set-saving dialog saves the set it is given as "Прогрев" in slot 1, and
// whose error boxes are recorded.
StartUpOptions saveSetOptions(Run& r, QStringList& errors) {
  StartUpOptions o = r.options();
  const QString sample = QStringLiteral(KORVANTA_TEST_DATA "/sample/me1797_sample.log");
  o.dialogs.beep = [] {};
  o.dialogs.error = [&errors](QWidget*, const QString& text) { errors << text; };
  o.dialogs.openFile = [sample](QWidget*, const QString&, const QString&, const QString&, int) {
    return sample;
  };
  o.dialogs.help = [](const QString&, const QString&) {};
  o.dialogs.exec = [](QDialog& d) {
    auto& save = static_cast<korvanta::ui::SaveSetDialog&>(d);
    save.chooseSlot(1);
    d.findChild<QLineEdit*>("ENameNab")->setText(QString::fromUtf8("Прогрев"));
    save.saveClicked();
    return d.result();
  };
  return o;
}

// Saves two parameters of the first tab as a set for sector 1.
void saveASet(Run& r) {
  korvanta::ui::SelectionWindow* selection = r.window->selectionWindow();
  selection->prepareFor(1, 0, 0);
  for (int item : {0, 1}) selection->page(0)->toggleItem(item);
  selection->saveSet(0);
}

// A folder in which nothing can be made or renamed while the object lives, for the user
// who runs the test: its rights for a user (who is bound by them), its immutable flag
// for root (who is not); made() is false when neither took.
class UnwritableFolder {
 public:
  explicit UnwritableFolder(const QString& folder) : folder_(folder) {
    if (::geteuid() != 0) {
      made_ = ::chmod(folder_.toLocal8Bit().constData(), 0555) == 0;
    } else {
      made_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder_}) == 0;
    }
  }
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;
  ~UnwritableFolder() {
    if (!made_) return;
    if (::geteuid() != 0)
      ::chmod(folder_.toLocal8Bit().constData(), 0700);
    else
      QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder_});
  }
  bool made() const { return made_; }

 private:
  QString folder_;
  bool made_ = false;
};

// The window system hands the program a press, a move (the buttons pressed before still
// held) or a release of the left button at `at` in `w`: the toolkit counts the buttons held
// as it does for a real mouse, and a box open keeps the event from the window's controls.
void mouseByWindowSystem(QTest::MouseAction action, QWidget* w, QPoint at) {
  QWindow* window = w->window()->windowHandle();
  QVERIFY(window);
  const QPoint p = window->mapFromGlobal(w->mapToGlobal(at));
  if (action == QTest::MouseMove)
    QTest::mouseMove(window, p);
  else
    QTest::mouseEvent(action, window, Qt::LeftButton, Qt::KeyboardModifiers(), p);
}

// The middle of a horizontal track bar's handle.
QPoint sliderHandle(QSlider* bar) {
  QStyleOptionSlider o;
  o.initFrom(bar);
  o.orientation = bar->orientation();
  o.minimum = bar->minimum();
  o.maximum = bar->maximum();
  o.sliderPosition = bar->sliderPosition();
  o.sliderValue = bar->value();
  o.singleStep = bar->singleStep();
  o.pageStep = bar->pageStep();
  o.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
  return bar->style()->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, bar).center();
}

// The middle of a spin box's up arrow.
QPoint spinUpArrow(QSpinBox* spin) {
  QStyleOptionSpinBox o;
  o.initFrom(spin);
  o.buttonSymbols = spin->buttonSymbols();
  o.subControls =
      QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
  o.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
  o.frame = spin->hasFrame();
  return spin->style()->subControlRect(QStyle::CC_SpinBox, &o, QStyle::SC_SpinBoxUp, spin).center();
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  // Once up, the window makes ready the memory of a load of a 10 MB log on another
  // thread: the blocks of its tables are kept for the first load.
  void startUpMakesTheLoadMemoryReady() {
    if (!korvanta::intake::largeBlocksWanted()) QSKIP("plain blocks: nothing is made ready");
    korvanta::intake::releaseKeptLineMemory();
    korvanta::intake::releaseKeptBlocks();
    Run r;
    r.start();
    QThreadPool::globalInstance()->waitForDone();
    QVERIFY(korvanta::intake::keptBlockBytes() >= korvanta::intake::kBlocksOfALargeLog);
  }

  // The program folder judged at start is held: renamed before the window starts, it
  // still gets the settings file, and the export left there by a killed run is removed
  // in it, through the folder held, not where the path leads by then.
  void startUpWorksInTheProgramFolderHeld() {
    QTemporaryDir base;
    const QString program = base.filePath("program");
    QVERIFY(QDir().mkdir(program));
    QFile abandoned(program + "/.korvanta-export-ABCDEF.tmp");
    QVERIFY(abandoned.open(QIODevice::WriteOnly));
    abandoned.close();
    Run r;
    StartUpOptions o = r.options(program + "/Korvanta.ini");
    o.programFolder = program.toStdString();
    o.settingsFolder = std::make_shared<korvanta::app::UniqueFd>(
        ::open(program.toLocal8Bit().constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    QVERIFY(o.settingsFolder->valid());
    QVERIFY(QDir().rename(program, base.filePath("program.old")));
    MainWindow w(o);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(r.warnings.isEmpty());
    QVERIFY(QFile::exists(base.filePath("program.old/Korvanta.ini")));
    QVERIFY(!QFile::exists(base.filePath("program.old/.korvanta-export-ABCDEF.tmp")));
    QVERIFY(!QFile::exists(program));
  }

  // The exports left by a killed run are removed beside the window, in every folder the
  // start walks by its path: a remembered log folder on a share that has stopped holds no
  // start and takes no call of the window's thread, and its leftover goes once the share
  // answers.
  void startUpRemovesAbandonedExportsOnAShareBesideTheWindow() {
    QTemporaryDir base;
    const QString folder = base.filePath("share");
    QVERIFY(QDir().mkdir(folder));
    const QString abandoned = folder + "/.korvanta-export-ABCDEF.tmp";
    QFile file(abandoned);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    Run r;
    r.writeIni("[Params]\r\nParam02=1\r\nParam03=" + folder.toLocal8Bit() + "/\r\n");
    HungShare share(folder.toStdString());
    r.start();
    QVERIFY(QFile::exists(abandoned));
    QCOMPARE(share.onWindowThread.load(), 0);
    share.open();
    korvanta::ui::waitForFileSystemThreads();
    QVERIFY(!QFile::exists(abandoned));
    QCOMPARE(share.onWindowThread.load(), 0);
    QVERIFY(share.beside.load() >= 1);
  }

  void hasTenPagesAndStartCaption() {
    Run r;
    MainWindow& w = r.start();
    auto* pages = w.findChild<QTabWidget*>("PageAll");
    QVERIFY(pages);
    const char* captions[] = {"Выбор профиля, лога", "Параметры",      "Графики (верх)", "Графики (низ)",
                              "Мульти - график",     "Таблицы (верх)", "Таблицы (низ)",  "Общая таблица",
                              "Настройки",           "О программе"};
    QCOMPARE(pages->count(), 10);
    for (int i = 0; i < 10; ++i) QCOMPARE(pages->tabText(i), QString::fromUtf8(captions[i]));
    QCOMPARE(pages->currentIndex(), 0);
    QCOMPARE(w.windowTitle(), QString::fromUtf8("Korvanta, v.1.5.4. Выберите профиль."));
    QVERIFY(r.find<QWidget>("ScrollProfil") && r.find<QWidget>("PanelLog"));
    QCOMPARE(r.find<QLabel>("POProg1_zag")->text(), QString::fromUtf8("Korvanta v.1.5.4 от 19.04.2015г."));
  }

  // The sample log loaded, the window narrowed step by step: the title gives up the
  // folders first (cut to "…/" before the file name), then the middle of the file name,
  // and only then the end of its own words; at every width the file name's beginning and
  // its end with the extension stay in sight.
  void theTitleCutsTheFoldersFirstThenTheNameThenItsWords() {
    Run r;
    MainWindow& w = r.startWithSample();
    const QString sample = QStringLiteral(KORVANTA_TEST_DATA "/sample/me1797_sample.log");
    const QString name = QStringLiteral("/me1797_sample.log.");
    const QString cut = QString::fromUtf8("…");
    const QString words = w.windowTitle().left(w.windowTitle().indexOf(QString::fromUtf8(",   лог: ")) + 9);
    QVERIFY2(words.startsWith(QString::fromUtf8("Korvanta, v.1.5.4. Профиль: ")),
             qPrintable(w.windowTitle()));
    QFont bold = w.font();
    bold.setBold(true);
    // The title's room: the window's width less its bar's icon and buttons.
    const int bar = 8 * QFontMetrics(bold).height();
    const auto titleAt = [&](int width) {
      w.resize(width, 570);
      [&] { QTRY_COMPARE(w.width(), width); }();
      const QString title = w.windowTitle();
      [&] { QVERIFY2(korvanta::ui::drawnWidth(bold, title) <= width - bar, qPrintable(title)); }();
      return title;
    };
    QCOMPARE(titleAt(1200), words + sample + ".");
    // Folders cut, the words and the name whole.
    const int foldersGone = korvanta::ui::drawnWidth(bold, words + cut + name) + bar;
    for (const int width : {foldersGone + 40, foldersGone}) {
      const QString title = titleAt(width);
      QVERIFY2(title.startsWith(words) && title.endsWith(cut + name), qPrintable(title));
      QVERIFY2(sample.startsWith(title.mid(words.size(), title.size() - words.size() - name.size() - 1)),
               qPrintable(title));
    }
    // The name cut in its middle, the words whole.
    const QString nameCut = titleAt(foldersGone - 10);
    QVERIFY2(nameCut.startsWith(words + cut + "/me1") && nameCut.endsWith(".log.") && nameCut.count(cut) == 2,
             qPrintable(nameCut));
    // The smallest window: the name's beginning and end still in sight.
    const QString least = titleAt(600);
    QVERIFY2(least.contains(cut + "/me1") && least.endsWith(".log."), qPrintable(least));
    QVERIFY2(words.startsWith(least.left(least.indexOf(cut + "/me1"))) ||
                 words.startsWith(least.left(least.indexOf(cut + "/me1") - 1)),
             qPrintable(least));
  }

  // A caption naming a log by a path of any length, a path typed into the log field and a
  // box quoting one: each is given what its place can show, the caption and the field
  // beginning first, the box its beginning and its end.
  void aPathOfAnyLengthIsGivenAsFarAsItsPlaceShowsIt() {
    Run r;
    MainWindow& w = r.start();
    const QString path = "/" + QString(100'000, QChar(0x0416));
    const QString caption = QString::fromUtf8("Korvanta, лог: ") + path + ".";
    w.session().requestCaption(caption);
    QVERIFY2(w.windowTitle().size() > 20 && w.windowTitle().size() < 10'000,
             qPrintable(QString::number(w.windowTitle().size())));
    QVERIFY(w.windowTitle().endsWith(QString::fromUtf8("…")));
    QVERIFY(caption.startsWith(w.windowTitle().chopped(1)));
    w.session().requestCaption(QString::fromUtf8("Korvanta, лог: /a.log."));
    QCOMPARE(w.windowTitle(), QString::fromUtf8("Korvanta, лог: /a.log."));

    auto* field = r.find<QLineEdit>("ELogTime1");
    field->setText(path);
    QVERIFY(field->text().size() <= 4096 && path.startsWith(field->text()));

    // A box shows the beginning of the text and its end, each stretch within the box.
    QMessageBox box(QMessageBox::Warning, QString(), QString(), QMessageBox::Ok, &w);
    const korvanta::ui::BoxTextRoom room = korvanta::ui::boxTextRoom(box);
    const QString said = korvanta::ui::boxText(
        QString::fromUtf8("Файл ") + path + QString::fromUtf8(" не найден.\r\nПроверьте путь."), box);
    QVERIFY2(said.size() < 60'000, qPrintable(QString::number(said.size())));
    QVERIFY(said.startsWith(QString::fromUtf8("Файл /Ж")));
    QVERIFY(said.endsWith(QString::fromUtf8("Ж не найден.\r\nПроверьте путь.")));
    QVERIFY(said.contains(QString::fromUtf8("…")));
    for (const QString& word : said.split(QRegularExpression(QStringLiteral("\\s+"))))
      QVERIFY(korvanta::ui::drawnWidth(QApplication::font("QMessageBox"), word) <= room.widest);
    // An everyday long path stays whole.
    const QString plain = QString::fromUtf8(
        "Файл /home/mechanic/Диагностика/2026/декабрь/ВАЗ-21214/me1797_прогрев_холодный_пуск.log "
        "не найден.");
    QCOMPARE(korvanta::ui::boxText(plain, box), plain);
  }

  void familiesAreBuiltAndNamed() {
    Run r;
    MainWindow& w = r.start();
    for (int s = 1; s <= 6; ++s) {
      // The panel sector is painted in one view; its panels are slots of it.
      auto* sector = r.find<korvanta::ui::SectorPanelsView>(QString("P1_%1").arg(s));
      QVERIFY(sector && sector == w.parametersPage()->sectorView(s));
      QVERIFY(r.find<QScrollArea>(QString("Scroll1_%1").arg(s)));
      QVERIFY(r.find<QAbstractButton>(QString("ButScroll1_%1").arg(s)));
      QVERIFY(r.find<QTableView>(QString("GTbl1_%1").arg(s)));
      QVERIFY(r.find<QHeaderView>(QString("GTblL1_%1").arg(s)));
      QVERIFY(r.find<QCheckBox>(QString("CVertTbl1_%1").arg(s)));
      for (int n = 0; n < 12; ++n) {
        const QString id = QString("%1_%2").arg(s).arg(two(n));
        QVERIFY2(r.find<QWidget>("PG1_" + id), qPrintable(id));
        QVERIFY(r.find<QWidget>("SG1_" + id) && r.find<QWidget>("ST1_" + id));
        auto* chart = r.find<ChartView>("Crt1_" + id);
        QVERIFY(chart);
        QCOMPARE(chart->seriesCount(), 3);
        QCOMPARE(chart->series(int(korvanta::ui::ColumnSeries::FrameCursor)).penWidth(), 2);
        // Empty views: no panel of an empty sector shows.
        QVERIFY(!sector->slotVisible(n));
        QVERIFY(r.find<QWidget>("PG1_" + id)->isHidden());
      }
    }
    for (const QString prefix : {"BNabGr1Top_", "BNabGr1Bot_", "BNabGr2_"})
      for (int i = 1; i <= 9; ++i)
        QVERIFY2(r.find<QAbstractButton>(prefix + QString::number(i)), qPrintable(prefix));
    for (const char* t : {"GTbl01", "GTbl02", "GTbl03", "GTbl_All"}) QVERIFY2(r.find<QTableView>(t), t);
    // The frame column scrolls with the values as the view's row header.
    for (const char* t : {"GTbl01L", "GTbl02L", "GTbl03L", "GTblL_All"}) QVERIFY2(r.find<QHeaderView>(t), t);
    QCOMPARE(r.find<ChartView>("Crt2")->seriesCount(), 14);
    QCOMPARE(r.find<QLabel>("LGraf1Top")->text(),
             QString::fromUtf8("верхний ряд: Не выбрано / Не выбрано / Не выбрано"));
    QVERIFY(!r.find<QSlider>("Track")->isEnabled());
    // Column charts: values red, the frame cursor navy.
    ChartView* column = r.find<ChartView>("Crt1_6_11");
    QCOMPARE(column->series(int(korvanta::ui::ColumnSeries::Values)).colour(), QColor(255, 0, 0));
    QCOMPARE(column->series(int(korvanta::ui::ColumnSeries::FrameCursor)).colour(), QColor(0, 0, 128));
    // The multi-chart: the cursor navy, its twelve parameters red, green, ... lime.
    ChartView* multi = r.find<ChartView>("Crt2");
    QCOMPARE(multi->series(0).colour(), QColor(0, 0, 128));
    QCOMPARE(multi->series(1).colour(), QColor(255, 0, 0));
    QCOMPARE(multi->series(2).colour(), QColor(0, 128, 0));
    QCOMPARE(multi->series(12).colour(), QColor(0, 255, 0));
    // One full-name line, in the frame row under the pages.
    QCOMPARE(w.findChildren<QLabel*>("LFullNameParam").size(), 1);
    QCOMPARE(r.find<QLabel>("LFullNameParam")->parentWidget(), r.find<QWidget>("PTrack"));
  }

  void freshStartCreatesTheFileAndKeepsBuiltInStates() {
    Run r;
    MainWindow& w = r.start();
    QVERIFY(QFile::exists(r.iniPath()));
    QVERIFY(w.settingsOpen());
    QVERIFY(r.warnings.isEmpty());
    QVERIFY(r.find<QCheckBox>("CBox04")->isChecked());
    QVERIFY(r.find<QCheckBox>("CBox18")->isChecked());
    QVERIFY(r.find<QCheckBox>("CBox19")->isEnabled());
    QVERIFY(!r.find<QCheckBox>("CBox19")->isChecked());
    QCOMPARE(r.find<QSlider>("TrackPar06")->value(), 80);
    QCOMPARE(r.find<QSlider>("TrackPar07")->value(), 300);
    QCOMPARE(r.find<QSlider>("TrackPar22")->value(), 40);
    QCOMPARE(r.find<QSpinBox>("Spin31")->value(), 20);
    QCOMPARE(r.find<QComboBox>("Combo08")->currentIndex(), 0);
    QCOMPARE(w.settings().value(SettingId::RedrawInterval), 40);
    // With a settings file the width bars span 2..600 and stand for 200 frames.
    QCOMPARE(w.session().frameWindowWidth(), 200);
    auto* wb = r.find<QSlider>("TrackGr1TopW");
    QCOMPARE(wb->minimum(), 2);
    QCOMPARE(wb->maximum(), 600);
    QCOMPARE(wb->value(), 400);
    QCOMPARE(r.find<QSlider>("TrackGr2W")->value(), 400);
    // Start-up stores nothing.
    QCOMPARE(QFile(r.iniPath()).size(), 0);
    QVERIFY(w.parametersPage()->sectorView(1)->staleHint().contains(
        QString::fromUtf8("Окрашивается фиолетовым после 20 таких кадров.")));
  }

  void everyChangeIsStoredAtOnce() {
    Run r;
    MainWindow& w = r.start();
    r.find<QCheckBox>("CBox02")->setChecked(true);
    QCOMPARE(r.value("Param02"), QString("1"));
    r.find<QCheckBox>("CBox04")->setChecked(false);
    QCOMPARE(r.value("Param04"), QString("0"));
    r.find<QCheckBox>("CBox30")->setChecked(false);
    QCOMPARE(r.value("Param30"), QString("0"));
    r.find<QSlider>("TrackPar22")->setValue(55);
    QCOMPARE(r.value("Param22"), QString("55"));
    QCOMPARE(w.settings().value(SettingId::RedrawInterval), 55);
    QCOMPARE(r.find<QLabel>("LPar222")->text(), QString("55"));
    r.find<QComboBox>("Combo08")->setCurrentIndex(3);
    QCOMPARE(r.value("Param08"), QString("3"));
    // The writes leave nothing beside the settings file.
    QCOMPARE(QDir(r.dir.path()).entryList(QDir::Files), QStringList{"Korvanta.ini"});
    r.find<QSpinBox>("Spin31")->setValue(35);
    QCOMPARE(r.value("Param31"), QString("35"));
    QVERIFY(
        w.parametersPage()->sectorView(1)->staleHint().contains(QString::fromUtf8("после 35 таких кадров.")));
    r.find<QSlider>("TrackPar09")->setValue(800);
    QCOMPARE(r.value("Param09"), QString("800"));
    QCOMPARE(r.find<QLabel>("LPar092")->text(), QString("400"));
    QCOMPARE(r.find<QSlider>("TrackGr1BotW")->maximum(), 800);

    // Chart settings reach all 72 column charts.
    r.find<QCheckBox>("CBox23")->setChecked(true);
    QCOMPARE(r.value("Param23"), QString("1"));
    auto* c = r.find<ChartView>("Crt1_6_11");
    QVERIFY(c->leftAxis().labelsVisible());
    QCOMPARE(c->series(2).colour(), QColor(192, 192, 192));  // over a grid: silver
    // The cursor-line colour follows only the grid boxes.
    r.find<QCheckBox>("CBox24")->setChecked(false);
    QVERIFY(!c->leftAxis().gridVisible());
    QCOMPARE(c->series(2).colour(), QColor(0, 0, 0));
    r.find<QCheckBox>("CBox23")->setChecked(false);
    QCOMPARE(c->series(2).colour(), QColor(0, 0, 0));
    r.find<QCheckBox>("CBox26")->setChecked(false);
    QCOMPARE(c->series(2).colour(), QColor(0, 0, 0));
    QCOMPARE(r.find<ChartView>("Crt2")->series(13).colour(), QColor(0, 0, 0));
  }

  void restartRestoresAndClampsStoredValues() {
    Run r;
    r.writeIni(
        "[Params]\r\nParam04=0\r\nParam06=50\r\nParam07=abc\r\nParam22=150\r\nParam31=0\r\n"
        "Param08=9\r\nParam18=0\r\nParam19=1\r\nParam24=0\r\nParam26=0\r\nParam09=800\r\n"
        "Param10=1\r\nParam11=300\r\n[Other]\r\nKeep=1\r\n");
    const QByteArray before = [&] {
      QFile f(r.iniPath());
      f.open(QIODevice::ReadOnly);
      return f.readAll();
    }();
    MainWindow& w = r.start();
    QVERIFY(!r.find<QCheckBox>("CBox04")->isChecked());
    QCOMPARE(r.find<QSlider>("TrackPar06")->value(), 80);
    QCOMPARE(r.find<QSlider>("TrackPar07")->value(), 380);
    QCOMPARE(r.find<QSlider>("TrackGr1TopH")->maximum(), 380);
    QCOMPARE(r.find<QSlider>("TrackPar22")->value(), 99);
    QCOMPARE(w.settings().value(SettingId::RedrawInterval), 99);
    QCOMPARE(r.find<QSpinBox>("Spin31")->value(), 1);
    QCOMPARE(r.find<QComboBox>("Combo08")->currentIndex(), -1);
    QVERIFY(!r.find<QCheckBox>("CBox19")->isEnabled());
    QVERIFY(!r.find<QCheckBox>("CBox19")->isChecked());
    QVERIFY(!r.find<QLabel>("LParam19")->isEnabled());
    // No grid at all: the cursor lines are black.
    QCOMPARE(r.find<ChartView>("Crt1_1_00")->series(2).colour(), QColor(0, 0, 0));
    QCOMPARE(w.session().frameWindowWidth(), 300);
    QCOMPARE(r.find<QSlider>("TrackPar09")->value(), 800);
    QCOMPARE(r.find<QSlider>("TrackGr1TopW")->maximum(), 800);
    QCOMPARE(r.find<QSlider>("TrackGr1TopW")->value(), 500);
    // Reading the file wrote nothing back.
    QFile f(r.iniPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
  }

  void cursorLineBoxGuardsItsDependent() {
    Run r;
    r.writeIni("[Params]\r\nParam19=1\r\n");
    r.start();
    auto* c18 = r.find<QCheckBox>("CBox18");
    auto* c19 = r.find<QCheckBox>("CBox19");
    QVERIFY(c19->isChecked());
    c18->setChecked(false);
    QVERIFY(!c19->isChecked());
    QVERIFY(!c19->isEnabled());
    QCOMPARE(r.value("Param18"), QString("0"));
    QCOMPARE(r.value("Param19"), QString("1"));  // not written while adjusted
    c18->setChecked(true);
    QVERIFY(c19->isEnabled());
    QVERIFY(c19->isChecked());  // back from the unchanged Param19
    // The guard is open again: the user's own change is stored.
    c19->setChecked(false);
    QCOMPARE(r.value("Param19"), QString("0"));
  }

  void chartHeightAndWidthBars() {
    Run r;
    MainWindow& w = r.start();
    auto* h = r.find<QSlider>("TrackGr1TopH");
    h->setValue(150);
    r.find<QSlider>("TrackPar06")->setValue(200);
    QCOMPARE(r.value("Param06"), QString("200"));
    QCOMPARE(h->value(), 219);
    QCOMPARE(h->minimum(), 200);
    QCOMPARE(r.find<QSlider>("TrackGr1BotH")->minimum(), 200);
    r.find<QSlider>("TrackPar07")->setValue(350);
    QCOMPARE(h->maximum(), 350);

    auto* wb = r.find<QSlider>("TrackGr1TopW");
    wb->setValue(600);
    QCOMPARE(w.session().frameWindowWidth(), 30);
    QCOMPARE(r.find<QSlider>("TrackGr1BotW")->value(), 600);
    QCOMPARE(r.find<QSlider>("TrackGr2W")->value(), 600);
    QCOMPARE(r.value("Param11"), QString("<missing>"));
    r.find<QCheckBox>("CBox10")->setChecked(true);
    QCOMPARE(r.value("Param11"), QString("30"));
    r.find<QSlider>("TrackGr2W")->setValue(2);
    QCOMPARE(w.session().frameWindowWidth(), 628);
    QCOMPARE(wb->value(), 2);
    QCOMPARE(r.value("Param11"), QString("628"));
    // Unticking stores only Param10.
    r.find<QCheckBox>("CBox10")->setChecked(false);
    QCOMPARE(r.value("Param10"), QString("0"));
    QCOMPARE(r.value("Param11"), QString("628"));
  }

  void chartsFitTheirColumn() {
    Run r;
    MainWindow& w = r.startWithSample();
    // Four parameters in sector 1: its column shows four charts.
    const auto& items = w.session().tabs()[0];
    QVERIFY(items.size() >= 4);
    std::vector<bool> ticks(items.size(), false);
    for (int i = 0; i < 4; ++i) ticks[i] = true;
    w.sectors().apply(1, 0, 0, ticks, {0, 1, 2, 3});
    w.pageAll()->setCurrentIndex(2);
    QApplication::processEvents();
    korvanta::ui::ChartRowPage& row = *w.chartRow(0);
    korvanta::ui::ChartColumn& sec = *row.column(0);
    QCOMPARE(sec.usedSlots(), 4);
    auto* bar = r.find<QSlider>("TrackGr1TopH");
    const int avail = sec.viewport()->height();
    row.setResizePending(false);
    row.fitChartHeights();
    const int h = sec.panel(0)->height();
    QVERIFY2(h > bar->minimum() && h < 250, qPrintable(QString::number(h)));
    QCOMPARE(bar->value(), h);
    // The four charts, one pixel apart, fill the column but for the 2 pixels per chart the
    // rule leaves (give or take the rounding of one chart's height).
    QCOMPARE(sec.panel(3)->y(), 3 * (h + 1));
    const int stackEnd = sec.panel(3)->y() + h;
    QVERIFY2(stackEnd >= avail - 8 - 3 && stackEnd <= avail - 8 + 1,
             qPrintable(QString("%1 in %2").arg(stackEnd).arg(avail)));
    // With a resize pending the bar's height stands when the fit is lower.
    bar->setValue(250);  // runs the bar's own handler, which sets the flag
    QVERIFY(row.resizePending());
    QCOMPARE(sec.panel(0)->height(), 250);
    // The frame window moves every chart in use, cursor at the current frame.
    sec.showFrame();
    ChartView* c = sec.panel(0)->chart();
    QCOMPARE(c->bottomAxis().minimum(), -100.0);
    QCOMPARE(c->bottomAxis().maximum(), 100.0);
    QCOMPARE(c->topAxis().maximum(), 100.0);
    const int cursor = int(korvanta::ui::ColumnSeries::FrameCursor);
    QCOMPARE(c->series(cursor).count(), 2);
    QCOMPARE(c->series(cursor).xValue(0), 0.0);
    QCOMPARE(sec.panel(5)->chart()->series(cursor).count(), 0);  // panels without a parameter are not touched
  }

  // Showing "Параметры" or a chart page hands the frame track bar the focus; its keys go the way the
  // frame numbers run: Page Down and Down forward, Page Up and Up back.
  void parametersPageFocusesTheTrackAndKeysRunWithTheFrames() {
    Run r;
    MainWindow& w = r.startWithSample();
    auto* track = r.find<QSlider>("Track");
    // The chart pages hand it the focus the same way.
    for (int page : {2, 3, 4, 1}) {
      w.pageAll()->setCurrentIndex(0);
      w.loadCommand()->panel()->logPath->setFocus();
      QVERIFY(w.focusWidget() != track);
      w.pageAll()->setCurrentIndex(page);
      QTRY_COMPARE(w.focusWidget(), track);
    }
    QCOMPARE(track->value(), 0);
    const struct {
      Qt::Key key;
      int frame;
    } steps[] = {{Qt::Key_PageDown, 10}, {Qt::Key_Down, 11}, {Qt::Key_Right, 12},
                 {Qt::Key_PageUp, 2},    {Qt::Key_Up, 1},    {Qt::Key_Left, 0}};
    for (const auto& s : steps) {
      QTest::keyClick(track, s.key);
      QCOMPARE(track->value(), s.frame);
    }
    QTRY_COMPARE(w.session().currentFrame(), 0);
  }

  void layoutFollowsTheWindow() {
    Run r;
    MainWindow& w = r.start();
    w.resize(1016, 734);
    QApplication::processEvents();
    w.pageAll()->setCurrentIndex(1);
    QApplication::processEvents();
    const QWidget* page = w.pageAll()->currentWidget();
    const int c = page->width() / 3;
    QCOMPARE(r.find<QWidget>("P1_L")->width(), c);
    QCOMPARE(r.find<QWidget>("P1_R")->width(), c);
    QCOMPARE(r.find<QWidget>("Scroll1_1")->height(), page->height() / 2);
    QCOMPARE(r.find<QWidget>("PanelLog")->width(), page->width() / 2);
    QCOMPARE(r.find<QWidget>("PanTblTop_L")->width(), c);
    QCOMPARE(r.find<QWidget>("POProg_L")->width(), page->width() / 2);
    auto* track = r.find<QSlider>("Track");
    QCOMPARE(track->x(), 80);
    QCOMPARE(track->width(), r.find<QWidget>("PTrack")->width() - 259);
    QCOMPARE(r.find<QLabel>("LKadrTrack")->x(), track->width() + 89);
    // The multi-chart keeps 340 pixels (less the chrome) on its right.
    w.pageAll()->setCurrentIndex(4);
    QApplication::processEvents();
    auto* split = r.find<QSplitter>("SplitGr2");
    QVERIFY(split->width() + 16 - split->sizes().value(0) >= 340);
  }

  // The load button keeps its width where the log column has room for it and takes the
  // column's width where it has not: it never reaches past the column, its caption is
  // whole or its beginning and "…" as a plain button of that width shows that text, and
  // the whole caption stays its text, and its hint while cut.
  void theLoadButtonStaysInsideItsColumnAtEverySize() {
    Run r;
    MainWindow& w = r.start();
    auto* panel = w.loadCommand()->panel();
    QPushButton* load = panel->load;
    const std::pair<korvanta::profiles::LoadButtonFace, int> faces[] = {
        {korvanta::profiles::LoadButtonFace::ConfirmProfile, 356},
        {korvanta::profiles::LoadButtonFace::ConfirmCsv, 356},
        {korvanta::profiles::LoadButtonFace::Load, 156}};
    for (const QSize size : {QSize(600, 570), QSize(700, 570), QSize(790, 600), QSize(1280, 800)}) {
      w.resize(size);
      for (const auto& [face, width] : faces) {
        panel->setLoadFace(face);
        QApplication::processEvents();
        const QString caption = load->text();
        const QString where = QString("%1 x %2, %3").arg(size.width()).arg(size.height()).arg(caption);
        const QMargins m = panel->layout()->contentsMargins();
        const int room = panel->width() - m.left() - m.right();
        QCOMPARE(load->width(), std::min(width, room));
        QVERIFY2(load->geometry().right() < panel->width() - m.right() + 1, qPrintable(where));
        QPushButton plain;
        plain.setFont(load->font());
        plain.setPalette(load->palette());
        plain.setEnabled(load->isEnabled());
        plain.resize(load->size());
        QStyleOptionButton option;
        option.initFrom(load);
        option.text = caption;
        const QRect captionRoom = load->style()->subElementRect(QStyle::SE_PushButtonContents, &option, load);
        plain.setText(korvanta::ui::fittedText(load->font(), caption, captionRoom.width()));
        QVERIFY2(plain.text() == caption || (width > room && plain.text().endsWith(QString::fromUtf8("…"))),
                 qPrintable(where));
        QVERIFY2(load->grab().toImage().convertToFormat(QImage::Format_RGB32) ==
                     plain.grab().toImage().convertToFormat(QImage::Format_RGB32),
                 qPrintable(where + " / " + plain.text()));
        // Its hint reads the caption while it is cut, and nothing while it shows whole.
        const auto* cut = dynamic_cast<const korvanta::ui::CutTextHint*>(load);
        QVERIFY(cut && load->toolTip().isEmpty());
        QCOMPARE(cut->cutText(), plain.text() == caption ? QString() : caption);
      }
    }
  }

  void closingAsksAndNoKeepsTheWindow() {
    Run r;
    r.writeIni("[Params]\r\nParam13=1\r\n");
    MainWindow& w = r.start();
    w.move(20, 30);
    w.resize(900, 650);
    QApplication::processEvents();
    r.answer = false;
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QCOMPARE(r.questions, QStringList{QString::fromUtf8("Действительно закончить работу с программой?")});
    // The geometry was stored before the question, Left and Top as the outer corner.
    QCOMPARE(r.value("Param14"), QString::number(w.frameGeometry().x()));
    QCOMPARE(r.value("Param15"), QString::number(w.frameGeometry().y()));
    QCOMPARE(w.frameGeometry().topLeft(), QPoint(20, 30));
    QCOMPARE(r.value("Param16"), QString::number(w.frameGeometry().height()));
    QCOMPARE(r.value("Param17"), QString::number(w.frameGeometry().width()));
    QCOMPARE(w.width(), 900);
    r.answer = true;
    QVERIFY(w.close());
    QVERIFY(!w.isVisible());
  }

  // The close answered Yes while the export's folder is judged beside the window: the
  // question says the export waits, and the window stays open while it goes on. The
  // export's own question waits for the close's question to be answered (it never opens
  // over it), then the file is written and "Готово" told with the window still shown, and
  // the window closes after. Without the close's question, the close asks whether to end
  // at once without the file: No waits for the export alike.
  void aCloseWhileAnExportWaitsFinishesTheExportFirst() {
    const QString closing = QString::fromUtf8("Действительно закончить работу с программой?");
    const QString waits = QString::fromUtf8(
        "Экспорт файла ещё не закончен: проверяется папка файла, файл ещё не сохранён. Программа "
        "закончит работу, когда экспорт закончится.");
    const QString endNow = QString::fromUtf8("Закончить работу сейчас, не сохранив файл?");
    for (const bool confirm : {true, false}) {
      HeldExport e(confirm ? "[Params]\r\nParam04=1\r\n" : "[Params]\r\nParam04=0\r\n", "old\n");
      MainWindow& w = *e.r.window;
      const QString replace = QString::fromUtf8("Файл уже существует:\r\n\r\n") + e.target +
                              QString::fromUtf8(".\r\n\r\nЗаменить его?");
      e.start();
      e.verifyWaitShown();
      // The close's question is a real modal box here, open while the judgement ends: the
      // export's question waits behind it, however many times the window looks again.
      int askedWhileOpen = -1;
      e.answer = [&](const QString& question) {
        if (question == replace) return true;
        QMessageBox box(QMessageBox::Question, "Korvanta", question, QMessageBox::Yes | QMessageBox::No, &w);
        box.setWindowModality(Qt::ApplicationModal);
        int looks = 0;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &box, [&] {
          if (e.held.done > 0 && ++looks > 5) box.done(QMessageBox::Yes);
        });
        look.start(100);
        e.held.letGo();
        box.exec();
        askedWhileOpen = int(e.r.questions.size());
        // Yes to the close's question; No to ending without the file.
        return confirm;
      };
      QVERIFY(!w.close());
      QVERIFY(w.isVisible());
      QCOMPARE(askedWhileOpen, 1);
      QCOMPARE(e.r.questions[0], confirm ? closing + "\r\n\r\n" + waits : waits + "\r\n\r\n" + endNow);
      QTRY_VERIFY(!w.isVisible());
      QCOMPARE(e.r.questions, (QStringList{e.r.questions[0], replace}));
      QCOMPARE(e.infos.size(), qsizetype(1));
      QVERIFY(e.infos[0].startsWith(QString::fromUtf8("Готово, файл сохранён:")));
      QCOMPARE(e.infoOverWindow, QList<bool>{true});
      QVERIFY(e.errors.isEmpty());
      QVERIFY(e.written() != "old\n" && e.written().contains(';'));
      e.verifyWaitGone();
    }
  }

  // Closed again while the export still waits: the user is asked whether to end at once
  // without the file. No keeps the window waiting; Yes ends it, and nothing is written or
  // opens when the judgement comes. (A signal that ends the session: test_waiting_export.)
  void aCloseWhileAnExportStillWaitsMayEndWithoutTheFile() {
    const QString endNow = QString::fromUtf8("Закончить работу сейчас, не сохранив файл?");
    HeldExport e("[Params]\r\nParam04=1\r\n");
    MainWindow& w = *e.r.window;
    e.start();
    QVERIFY(!w.close());
    QCOMPARE(e.r.questions.size(), qsizetype(1));
    e.answer = [](const QString&) { return false; };
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QCOMPARE(e.r.questions.size(), qsizetype(2));
    QVERIFY2(e.r.questions[1].endsWith(endNow), qPrintable(e.r.questions[1]));
    e.verifyWaitShown();
    e.answer = [](const QString&) { return true; };
    QVERIFY(w.close());
    QCOMPARE(e.r.questions.size(), qsizetype(3));
    QVERIFY(e.r.questions[2].endsWith(endNow));
    QVERIFY(!w.isVisible());
    QVERIFY(!e.exporter->waiting());
    QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
    e.held.letGo();
    QTRY_VERIFY(e.held.done == e.held.begun);
    QTRY_VERIFY(!e.exporter->running());
    QCOMPARE(e.written(), QByteArray("(missing)"));
    QVERIFY(e.infos.isEmpty() && e.errors.isEmpty());
    QCOMPARE(e.r.questions.size(), qsizetype(3));
  }

  // A typed load whose lookup answers while the close's question is open, or in the very
  // pass it is answered in (the box hidden, its loop not yet returned, the close not yet
  // held), the close then held for the export: the late answer starts no load (which would
  // end the export unwritten), and the export writes its file and the window closes after it.
  void aLookupAnsweredBehindTheCloseQuestionLoadsNothingOnceTheCloseIsHeld_data() {
    QTest::addColumn<bool>("inTheAnswersPass");
    QTest::newRow("behind the question") << false;
    QTest::newRow("in the pass the question is answered in") << true;
  }
  void aLookupAnsweredBehindTheCloseQuestionLoadsNothingOnceTheCloseIsHeld() {
    QFETCH(bool, inTheAnswersPass);
    HeldExport e("[Params]\r\nParam04=1\r\n", "old\n");
    MainWindow& w = *e.r.window;
    // A copy of the log in a large folder of its own, not judged yet, its "ё" written with a
    // combining mark: typed with the composed letter, it is looked up beside the window.
    QVERIFY(QDir(e.out.path()).mkdir("logs"));
    for (int k = 0; k < 3000; ++k)
      std::ofstream((e.out.path() + "/logs/n" + QString::number(k) + ".log").toStdString().c_str());
    const QString copy = e.out.path() + QString::fromUtf8("/logs/Отче\u0308т.log");
    QVERIFY(QFile::copy(QStringLiteral(KORVANTA_TEST_DATA "/sample/me1797_sample.log"), copy));
    int loads = 0;
    QObject::connect(w.loadCommand(), &korvanta::ui::LoadCommand::loadFinished, [&loads] { ++loads; });
    e.start();
    korvanta::ui::LogPanel* panel = w.loadCommand()->panel();
    panel->logPath->setText(e.out.path() + QString::fromUtf8("/logs/Отчёт.log"));
    panel->load->click();
    QVERIFY(w.loadCommand()->loading());
    // Yes, once the lookup's answer has come and waits behind the question; or Yes, with the
    // lookup's answer handed over and taken in that same pass.
    e.answer = [&](const QString&) {
      QMessageBox box(QMessageBox::Question, "Korvanta", "?", QMessageBox::Yes | QMessageBox::No, &w);
      box.setWindowModality(Qt::ApplicationModal);
      if (inTheAnswersPass) {
        QTimer::singleShot(0, &box, [&box] {
          korvanta::ui::waitForFileSystemThreads();
          box.done(QMessageBox::Yes);
          QCoreApplication::processEvents();
        });
        box.exec();
        return true;
      }
      int looks = 0;
      QTimer look;
      QObject::connect(&look, &QTimer::timeout, &box, [&] {
        if (korvanta::names::FolderNames::shared().of(korvanta::ui::pathBytes(e.out.path() + "/logs"),
                                                      korvanta::names::FolderNames::Wait::No) &&
            ++looks > 5)
          box.done(QMessageBox::Yes);
      });
      look.start(100);
      box.exec();
      return true;
    };
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    // The answer's turn comes and goes: the inputs wait until it is taken, and a load it
    // started would run in that turn. Nothing is left beside the window to hand over.
    QTRY_VERIFY(!w.loadCommand()->loading());
    korvanta::ui::waitForFileSystemThreads();
    QCoreApplication::processEvents();
    QVERIFY(!w.loadCommand()->loading());
    QCOMPARE(loads, 0);
    e.held.letGo();
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(loads, 0);
    QVERIFY(e.errors.isEmpty());
    QCOMPARE(e.infos.size(), qsizetype(1));
    QVERIFY(e.written() != "old\n" && e.written().contains(';'));
  }

  // The wait shows from the moment the export waits, and is gone on every road it ends by:
  // the answer, a log loaded meanwhile (told). The focus the greyed button lost goes back
  // to it.
  void theExportsWaitShowsUntilItEnds() {
    for (const bool reload : {false, true}) {
      HeldExport e("[Params]\r\nParam04=1\r\n");
      MainWindow& w = *e.r.window;
      w.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&w));
      e.start();
      e.verifyWaitShown();
      // The focus rests on the button's panel meanwhile, where Space switches nothing on
      // (the next control, the frame sync's button, would take it).
      QCOMPARE(w.focusWidget(), e.button->parentWidget());
      auto* sync = e.r.find<QToolButton>("ButExpImp");
      const bool synced = sync->isChecked();
      QTest::keyClick(w.focusWidget(), Qt::Key_Space);
      QCOMPARE(sync->isChecked(), synced);
      if (reload) e.r.loadSample();
      e.held.letGo();
      QTRY_VERIFY(!e.exporter->running());
      e.verifyWaitGone();
      // A load meanwhile hands the focus to the frames, where it stays.
      if (!reload) QCOMPARE(w.focusWidget(), e.button);
      QCOMPARE(e.errors.size(), qsizetype(reload ? 1 : 0));
      QCOMPARE(e.infos.size(), qsizetype(reload ? 0 : 1));
      QVERIFY(w.isVisible());
    }
  }

  void closingWithoutConfirmationAsksNothing() {
    Run r;
    r.writeIni("[Params]\r\nParam04=0\r\n");
    MainWindow& w = r.start();
    QVERIFY(w.close());
    QVERIFY(r.questions.isEmpty());
    QCOMPARE(r.value("Param14"), QString("<missing>"));  // remembering is off
  }

  // A read-only settings file: every change takes effect, nothing reaches the file, and
  // the user hears it once.
  void readOnlySettingsFileIsKeptAndSaidOnce() {
    Run r;
    r.writeIni("[Params]\r\nParam02=0\r\n");
    QVERIFY(QFile::setPermissions(r.iniPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    r.start();
    QVERIFY(r.warnings.isEmpty());
    r.find<QCheckBox>("CBox02")->setChecked(true);
    r.find<QCheckBox>("CBox05")->setChecked(true);
    QTRY_COMPARE(r.warnings.size(), 1);
    QVERIFY(r.warnings[0].startsWith(
        QString::fromUtf8("Настройки не сохраняются: файл настроек доступен только для чтения:")));
    QVERIFY(r.warnings[0].contains(r.iniPath()));
    r.find<QCheckBox>("CBox05")->setChecked(false);
    QCoreApplication::processEvents();
    QCOMPARE(r.warnings.size(), 1);
    QVERIFY(r.find<QCheckBox>("CBox02")->isChecked());
    QFile f(r.iniPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[Params]\r\nParam02=0\r\n"));
  }

  // Another program holds the settings folder's lock: a change refused then is told,
  // with its cause, once the load that follows is over, never inside it; the close that
  // still finds the lock held says that the changes were not saved.
  void aRefusalIsToldOnceTheLoadIsOverAndAgainAtTheClose() {
    Run r;
    r.writeIni("[Params]\r\nParam02=0\r\n");
    r.startForSample();
    const LockHolder other(r.dir.path().toStdString());
    r.find<QCheckBox>("CBox02")->setChecked(true);
    r.loadSample();
    QVERIFY(r.warningsDuringLoads.isEmpty());
    QCOMPARE(r.warnings.size(), 1);
    QVERIFY(r.warnings[0].contains(QString::fromUtf8("занят другой программой или другим пользователем")));
    r.answer = true;
    QVERIFY(r.window->close());
    QCOMPARE(r.warnings.size(), 2);
    QVERIFY(r.warnings[1].startsWith(QString::fromUtf8("Изменения настроек не сохранены")));
    QCOMPARE(r.value("Param02"), QString("0"));
  }

  // Another program takes the lock just before the close, which writes the window's place:
  // the close is one action and waits for the lock once, not once more for the kept
  // changes. The window's place is no change of the user's: its refused write is dropped
  // without a word.
  void aCloseWaitsForAHeldLockOnce() {
    Run r;
    r.writeIni("[Params]\r\nParam13=1\r\n");
    r.startForSample();
    const LockHolder other(r.dir.path().toStdString());
    r.answer = true;
    const std::uint64_t waitsBefore = korvanta::app::lockWaitsBegun();
    QVERIFY(r.window->close());
    QCOMPARE(korvanta::app::lockWaitsBegun() - waitsBefore, std::uint64_t(1));
    QCoreApplication::processEvents();
    QVERIFY(r.warnings.isEmpty());
    QCOMPARE(r.value("Param14"), QString("<missing>"));
  }

  // Changes of the user's refused under a held lock are tried once more at the close; when
  // they still cannot be written the close says so once, while the window is still shown,
  // and never beside the promise that they would be written later. A refusal not told yet
  // opens over no question: it waits past it, and is then told by the close's outcome, or
  // after the question when the window stays. A read-only file was told to keep the
  // changes until the close: the close says nothing more, unless that was not told yet.
  void aCloseAfterARefusedChangeSaysItOnceBeforeTheWindowGoes() {
    const QString notSaved = QString::fromUtf8("Изменения настроек не сохранены");
    const QString later = QString::fromUtf8("будут записаны, когда файл освободится");
    const QString readOnly = QString::fromUtf8("файл настроек доступен только для чтения");
    const struct {
      const char* what;
      bool readOnlyFile;  // else another process holds the lock
      bool toldBefore;    // the refusal was told before the close
      bool asked;  // "Спрашивать подтверждение завершения работы" on
      bool answer;
      QStringList said;  // what the boxes said, in order, each by a piece of its text
      bool closes;
    } cases[] = {
        {"held lock, told before, no question", false, true, false, false, {later, notSaved}, true},
        {"held lock, not told yet, no question", false, false, false, false, {notSaved}, true},
        {"held lock, not told yet, the question answered Yes", false, false, true, true, {notSaved}, true},
        {"held lock, not told yet, the question answered No", false, false, true, false, {later}, false},
        {"read-only file, told before", true, true, false, false, {readOnly}, true},
        {"read-only file, not told yet", true, false, false, false, {readOnly}, true},
    };
    for (const auto& c : cases) {
      Run r;
      r.writeIni(QByteArray("[Params]\r\nParam13=1\r\nParam04=") + (c.asked ? "1" : "0") + "\r\n");
      StartUpOptions o = r.options();
      o.dialogs.beep = [] {};
      int boxesDuringQuestion = 0;
      o.dialogs.ask = [&](QWidget*, const QString& text) {
        r.questions << text;
        // A real question runs the window's events while it is open.
        const int before = r.warnings.size();
        QCoreApplication::processEvents();
        boxesDuringQuestion += r.warnings.size() - before;
        return c.answer;
      };
      r.startWith(o);
      const std::unique_ptr<LockHolder> other = r.refuseWrites(c.readOnlyFile);
      r.find<QCheckBox>("CBox05")->setChecked(true);
      if (c.toldBefore) QTRY_COMPARE(r.warnings.size(), 1);
      QCOMPARE(r.window->close(), c.closes);
      QCoreApplication::processEvents();
      QCOMPARE(boxesDuringQuestion, 0);
      QCOMPARE(r.questions.size(), c.asked ? 1 : 0);
      QVERIFY2(r.warnings.size() == c.said.size(), qPrintable(r.warnings.join(" | ")));
      for (int i = 0; i < c.said.size(); ++i) {
        QVERIFY2(r.warnings[i].contains(c.said[i]), qPrintable(r.warnings[i]));
        QVERIFY2(r.warnedOverWindow[i], c.what);
      }
      QVERIFY2(r.warnings.filter(r.iniPath()).size() == (c.readOnlyFile ? 1 : 0), c.what);
      QCOMPARE(r.value("Param05"), QString("<missing>"));
    }
  }

  // A load click that stops at a check, after it remembered the log's folder in a settings
  // file that refuses the write: one box, the check's message followed by the refusal. A
  // folder remembered already is nothing to write: the click waits for no lock and says
  // only what the check says.
  void aLoadClickStoppingAtACheckShowsOneBox() {
    const QString csv = QStringLiteral(KORVANTA_TEST_DATA "/csv/export_semicolon.csv");
    const QString folder = csv.left(csv.lastIndexOf('/') + 1);
    const QString order = QString::fromUtf8("Конечный кадр для загрузки не может быть меньше начального.");
    const struct {
      const char* what;
      bool readOnly;  // else another process holds the lock
      bool folderStored;
      const char* cause;  // a piece of the refusal told, or nothing told
    } cases[] = {
        {"a read-only file", true, false, "доступен только для чтения"},
        {"a held lock", false, false, "занят другой программой"},
        {"a held lock, the folder stored already", false, true, nullptr},
    };
    for (const auto& c : cases) {
      Run r;
      QByteArray ini = "[Params]\r\nParam02=1\r\n";
      if (c.folderStored) ini += "Param03=" + folder.toUtf8() + "\r\n";
      r.writeIni(ini);
      QStringList errors;
      StartUpOptions o = r.options();
      o.dialogs.beep = [] {};
      o.dialogs.error = [&](QWidget*, const QString& text) { errors << text; };
      o.dialogs.info = o.dialogs.error;
      o.dialogs.confirm = [&](QWidget*, const QString& text) {
        errors << text;
        return false;
      };
      o.dialogs.help = [&](const QString&, const QString& text) { errors << text; };
      // The CSV kind asks for its file at once.
      o.dialogs.openFile = [csv](QWidget*, const QString&, const QString&, const QString&, int) {
        return csv;
      };
      r.startWith(o);
      const std::unique_ptr<LockHolder> other = r.refuseWrites(c.readOnly);
      r.find<QRadioButton>("RCsv")->click();
      r.find<QLineEdit>("ELogTime1")->setText(csv);
      r.find<QLineEdit>("EOtv1")->setText("7");
      r.find<QLineEdit>("EOtv2")->setText("5");
      const std::uint64_t waitsBefore = korvanta::app::lockWaitsBegun();
      r.window->loadCommand()->panel()->load->click();
      const std::uint64_t waits = korvanta::app::lockWaitsBegun() - waitsBefore;
      QCoreApplication::processEvents();  // a message queued for later comes now
      QVERIFY2(errors.size() == 1 && r.warnings.isEmpty(), qPrintable((errors + r.warnings).join(" | ")));
      QVERIFY2(errors[0].startsWith(order), qPrintable(errors[0]));
      if (c.cause) {
        QVERIFY2(errors[0].contains(QString::fromUtf8(c.cause)), qPrintable(errors[0]));
      } else {
        QCOMPARE(errors[0], order);
        QCOMPARE(waits, std::uint64_t(0));
      }
    }
  }

  // A parameter set that cannot be written (a read-only file, a held lock) says why in the
  // selection window's own message, whether or not that cause was told before; that
  // message counts as the telling of its cause, so the next change refused for it is not
  // told again.
  void aSetThatCannotBeWrittenIsToldOnce() {
    const struct {
      const char* what;
      bool readOnly;    // else another process holds the lock
      bool toldBefore;  // a change refused for the same cause was told before the save
      const char* cause;
    } cases[] = {
        {"a read-only file", true, false, "файл настроек доступен только для чтения"},
        {"a read-only file told before", true, true, "файл настроек доступен только для чтения"},
        {"a held lock", false, false, "файл настроек занят другой программой"},
        {"a held lock told before", false, true, "файл настроек занят другой программой"},
    };
    for (const auto& c : cases) {
      Run r;
      r.writeIni("[Params]\r\nParam02=0\r\n");
      QStringList errors;
      StartUpOptions o = saveSetOptions(r, errors);
      r.startWith(o);
      r.window->loadCommand()->chooserPage()->choose(
          *korvanta::profiles::FindProfileRadio("RVazEbu_me1797v"));
      r.loadSample();
      const std::unique_ptr<LockHolder> other = r.refuseWrites(c.readOnly);
      if (c.toldBefore) {
        r.find<QCheckBox>("CBox02")->setChecked(true);
        QTRY_COMPARE(r.warnings.size(), 1);
      }
      const int before = r.warnings.size();
      saveASet(r);
      QCoreApplication::processEvents();  // a message queued for later comes now
      QVERIFY2(errors.size() == 1 && r.warnings.size() == before,
               qPrintable((errors + r.warnings).join(" | ")));
      QVERIFY2(errors[0].startsWith(QString::fromUtf8("Набор параметров")), qPrintable(errors[0]));
      QVERIFY2(errors[0].contains(QString::fromUtf8(c.cause)), qPrintable(errors[0]));
      QVERIFY2(errors[0].contains(c.readOnly ? r.iniPath() : r.dir.path()), qPrintable(errors[0]));
      r.find<QCheckBox>("CBox05")->setChecked(true);
      QCoreApplication::processEvents();  // a message queued for later comes now
      QCOMPARE(errors.size() + r.warnings.size(), before + 1);
    }
  }

  // A set save told its cause only: a change refused later for another cause is told with
  // that cause, and the close that cannot keep the promise a held lock made says so too.
  void aSetSaveTellsItsOwnCauseOnly() {
    Run r;
    r.writeIni("[Params]\r\nParam02=0\r\nParam04=0\r\n");
    QStringList errors;
    StartUpOptions o = saveSetOptions(r, errors);
    r.startWith(o);
    r.window->loadCommand()->chooserPage()->choose(*korvanta::profiles::FindProfileRadio("RVazEbu_me1797v"));
    r.loadSample();
    r.refuseWrites(true);
    saveASet(r);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(QString::fromUtf8("доступен только для чтения")), qPrintable(errors[0]));
    // The file writable again, but another program holds its lock.
    QVERIFY(QFile::setPermissions(r.iniPath(), QFile::ReadOwner | QFile::WriteOwner));
    const LockHolder other(r.dir.path().toStdString());
    r.find<QCheckBox>("CBox05")->setChecked(true);
    QTRY_COMPARE(r.warnings.size(), 1);
    QVERIFY2(r.warnings[0].contains(QString::fromUtf8("будут записаны, когда файл освободится")),
             qPrintable(r.warnings[0]));
    QVERIFY(r.window->close());
    QCOMPARE(r.warnings.size(), 2);
    QVERIFY2(
        r.warnings[1].startsWith(QString::fromUtf8("Изменения настроек не сохранены: файл настроек занят")),
        qPrintable(r.warnings[1]));
    QCOMPARE(errors.size(), 1);
  }

  // Changes kept under a lock another program held were promised to reach the file at the
  // latest at the close. The lock let go, whatever still stops the close from writing them
  // (the file made read-only, its folder made unwritable, a write error) is said once,
  // with why, while the window is still shown; the window then goes.
  void aCloseThatCannotKeepItsPromiseSaysWhy() {
    enum class Stop { ReadOnlyFile, UnwritableFolder, WriteError };
    const struct {
      const char* what;
      Stop stop;
      const char* cause;
    } cases[] = {
        {"a read-only file", Stop::ReadOnlyFile, "файл настроек доступен только для чтения"},
        {"an unwritable folder", Stop::UnwritableFolder, "нет прав на запись в папку файла настроек"},
        {"a write error", Stop::WriteError, "ошибка записи файла настроек"},
    };
    for (const auto& c : cases) {
      Run r;
      r.writeIni("[Params]\r\nParam04=1\r\nParam13=1\r\n");
      r.answer = true;
      StartUpOptions o = r.options();
      o.dialogs.beep = [] {};
      r.startWith(o);
      {
        const LockHolder other(r.dir.path().toStdString());
        r.find<QCheckBox>("CBox05")->setChecked(true);
        QTRY_COMPARE(r.warnings.size(), 1);
      }
      QVERIFY2(r.warnings[0].contains(QString::fromUtf8("будут записаны, когда файл освободится")), c.what);
      std::unique_ptr<UnwritableFolder> folder;
      switch (c.stop) {
        case Stop::ReadOnlyFile:
          r.refuseWrites(true);
          break;
        case Stop::UnwritableFolder:
          folder = std::make_unique<UnwritableFolder>(r.dir.path());
          if (!folder->made()) {
            QWARN("the file system takes no immutable flag: the unwritable folder is left out");
            continue;
          }
          break;
        case Stop::WriteError:
          r.settingsFile().setBeforeReplaceHook([] { return false; });
          break;
      }
      QVERIFY2(r.window->close(), c.what);
      QCoreApplication::processEvents();
      QVERIFY2(!r.window->isVisible(), c.what);
      QCOMPARE(r.questions.size(), 1);
      QVERIFY2(r.warnings.size() == 2, qPrintable(r.warnings.join(" | ")));
      QVERIFY2(r.warnings[1].startsWith(QString::fromUtf8("Изменения настроек не сохранены: ") +
                                        QString::fromUtf8(c.cause)),
               qPrintable(r.warnings[1]));
      QVERIFY2(r.warnedOverWindow[1], c.what);
      folder.reset();
      QCOMPARE(r.value("Param05"), QString("<missing>"));
    }
  }

  // A refusal met while a mouse button holds a control (a track bar dragged, a spin box's
  // arrow repeating) is told once the button is up, never over the held control.
  void aRefusalMetWhileAButtonIsHeldIsToldAfterTheRelease() {
    for (const char* control : {"TrackPar22", "Spin31"}) {
      Run r;
      r.writeIni("[Params]\r\nParam02=0\r\n");
      r.start();
      r.refuseWrites(true);
      r.window->pageAll()->setCurrentIndex(korvanta::app::pageIndex(korvanta::app::WindowPage::Settings));
      r.find<QTabWidget>("PageNastr")->setCurrentIndex(0);
      QCoreApplication::processEvents();
      QWidget* held = r.find<QWidget>(control);
      QPoint at;
      if (auto* bar = qobject_cast<QSlider*>(held)) {
        const int start = bar->value();
        at = sliderHandle(bar);
        mouseByWindowSystem(QTest::MousePress, bar, at);
        QVERIFY2(bar->isSliderDown(), control);
        for (int step = 1; step <= 4; ++step) {
          at += QPoint(bar->width() / 20, 0);
          mouseByWindowSystem(QTest::MouseMove, bar, at);
          QCoreApplication::processEvents();
        }
        QVERIFY2(bar->value() > start, control);
      } else {
        auto* spin = qobject_cast<QSpinBox*>(held);
        const int start = spin->value();
        at = spinUpArrow(spin);
        mouseByWindowSystem(QTest::MousePress, spin, at);
        // The arrow repeats while it is held.
        QTRY_VERIFY2(spin->value() >= start + 3, control);
      }
      QCoreApplication::processEvents();
      QVERIFY2(r.warnings.isEmpty(), qPrintable(r.warnings.join(" | ")));
      mouseByWindowSystem(QTest::MouseRelease, held, at);
      QTRY_COMPARE(r.warnings.size(), 1);
      QVERIFY2(r.warnings[0].contains(QString::fromUtf8("доступен только для чтения")),
               qPrintable(r.warnings[0]));
      QCoreApplication::processEvents();
      QCOMPARE(r.warnings.size(), 1);
    }
  }

  // The size the export's file dialog keeps is refused by a read-only settings file: the
  // refusal is told after the export, in its own last box, never over its progress.
  void aRefusalMetDuringAnExportIsToldByItsLastBox() {
    Run r;
    r.writeIni("[Params]\r\nParam02=0\r\n");
    StartUpOptions o = r.options();
    const QString sample = QStringLiteral(KORVANTA_TEST_DATA "/sample/me1797_sample.log");
    const QString exported = r.dir.path() + "/exported.csv";
    QStringList infos;
    int boxesDuringProgress = 0;
    o.dialogs.beep = [] {};
    o.dialogs.error = [](QWidget*, const QString& t) { QFAIL(qPrintable(t)); };
    o.dialogs.info = [&](QWidget*, const QString& text) { infos << text; };
    o.dialogs.help = [](const QString&, const QString&) {};
    o.dialogs.openFile = [sample](QWidget*, const QString&, const QString&, const QString&, int) {
      return sample;
    };
    // The dialog keeps the size the user gave it, as the real one does when it closes.
    o.dialogs.saveFile = [size = o.dialogs.fileDialogSize, exported](QWidget*, const QString&, const QString&,
                                                                     const QStringList&, int& filter) {
      filter = 1;
      size->keep(QSize(777, 555));
      return exported;
    };
    // A real progress dialog runs the window's events while it is shown.
    o.dialogs.progress = [&](qint64, qint64) {
      const int before = r.warnings.size() + infos.size();
      QCoreApplication::processEvents();
      boxesDuringProgress += r.warnings.size() + infos.size() - before;
      return true;
    };
    r.startWith(o);
    r.window->loadCommand()->chooserPage()->choose(*korvanta::profiles::FindProfileRadio("RVazEbu_me1797v"));
    r.loadSample();
    r.refuseWrites(true);
    r.find<QPushButton>("BSaveCsv")->click();
    // Checked and written beside the window.
    QTRY_VERIFY(!r.window->findChild<korvanta::ui::CsvExportCommand*>()->running());
    QCoreApplication::processEvents();  // a message queued for later comes now
    QVERIFY(QFile::exists(exported));
    QCOMPARE(boxesDuringProgress, 0);
    QVERIFY2(infos.size() == 1 && r.warnings.isEmpty(), qPrintable((infos + r.warnings).join(" | ")));
    QVERIFY2(infos[0].startsWith(QString::fromUtf8("Готово")), qPrintable(infos[0]));
    QVERIFY2(infos[0].contains(QString::fromUtf8("доступен только для чтения")), qPrintable(infos[0]));
  }

  // Two copies kept a change of "Поправка для разных ОС" while another process held the
  // lock; once it lets go, the other copy writes first: this copy's kept change gives way,
  // at its next write or at the close. Its window says so once, naming the setting, when
  // the action is over (at the close, in the close's last word, while the window is still
  // shown), and the settings tab and the value in force follow the other copy's value.
  void aChangeAnotherCopyWroteFirstIsToldOnceAndShown() {
    const QString named = QString::fromUtf8("настройка «Поправка для разных ОС»");
    const QString kept = QString::fromUtf8("Сохранено значение другой запущенной копии программы");
    for (const bool atTheClose : {false, true}) {
      Run r;
      r.writeIni("[Params]\r\nParam04=0\r\nParam22=40\r\n");
      StartUpOptions o = r.options();
      o.dialogs.beep = [] {};
      r.startWith(o);
      auto holder = std::make_unique<LockHolder>(r.dir.path().toStdString());
      QSlider* bar = r.find<QSlider>("TrackPar22");
      bar->setValue(45);
      QTRY_COMPARE(r.warnings.size(), 1);
      QVERIFY(r.warnings[0].contains(QString::fromUtf8("будут записаны, когда файл освободится")));
      {
        IniFile other(r.iniPath().toStdString());
        QVERIFY(!other.writeInteger("Params", "Param22", 30));  // the other copy keeps its change too
        holder.reset();
        QVERIFY(other.writePending());  // and writes first
      }
      QCOMPARE(r.window->settings().value(SettingId::RedrawInterval), 45);
      if (atTheClose) {
        QVERIFY(r.window->close());
      } else {
        r.find<QCheckBox>("CBox05")->setChecked(true);
        QVERIFY(r.warnings.size() == 1);  // nothing opens inside the action
        QTRY_COMPARE(r.warnings.size(), 2);
        QCOMPARE(bar->value(), 30);
        QCOMPARE(r.find<QLabel>("LPar222")->text(), QString("30"));
        QCOMPARE(r.window->settings().value(SettingId::RedrawInterval), 30);
        // Told once: later writes and the close say nothing more of it.
        r.find<QCheckBox>("CBox02")->setChecked(true);
        QCoreApplication::processEvents();
        QVERIFY(r.window->close());
        QCOMPARE(r.value("Param05"), QString("1"));
      }
      QCoreApplication::processEvents();
      QVERIFY2(r.warnings.size() == 2, qPrintable(r.warnings.join(" | ")));
      QVERIFY2(r.warnings[1].startsWith(kept) && r.warnings[1].contains(named), qPrintable(r.warnings[1]));
      QCOMPARE(r.warnings[1].contains(QString::fromUtf8("Теперь и здесь действует")), !atTheClose);
      QVERIFY(r.warnedOverWindow[1]);
      QCOMPARE(r.value("Param22"), QString("30"));
    }
  }

  // A press that opens a box from its press handler (the free area of an empty panel
  // sector, no log loaded) gives no control its release: the box open takes it. A track bar
  // held while the window is minimised gives the release to another window, and the
  // toolkit still counts the button held. Either way, once the user is back, a refusal met
  // without the mouse (a setting changed from the keyboard while the settings file is
  // read-only) is told at once: it waits for no click the user has no reason to give.
  void aRefusalMetWithoutTheMouseIsToldAtOnceAfterALostRelease() {
    enum class Lost { ToABoxThePressOpened, ToAnotherWindowWhileMinimised };
    for (const Lost lost : {Lost::ToABoxThePressOpened, Lost::ToAnotherWindowWhileMinimised}) {
      Run r;
      r.writeIni("[Params]\r\nParam02=0\r\n");
      StartUpOptions o = r.options();
      o.dialogs.beep = [] {};
      std::function<void()> whileTheBoxIsOpen;
      // Real modal boxes, each closed with Enter.
      o.dialogs.warn = [&](QWidget* parent, const QString& text) {
        r.warnings << text;
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Korvanta"), text, QMessageBox::Ok, parent);
        QTimer::singleShot(0, &box, [&] {
          if (whileTheBoxIsOpen) std::exchange(whileTheBoxIsOpen, {})();
          QTest::keyClick(&box, Qt::Key_Enter);
        });
        box.exec();
      };
      // What the window system says of the buttons: the X server's pointer state.
      Qt::MouseButtons down;
      o.windowSystemMouseButtons = [&down] { return std::optional<Qt::MouseButtons>(down); };
      r.startWith(o);
      QWidget* pressed = nullptr;
      QPoint at;
      if (lost == Lost::ToABoxThePressOpened) {
        r.window->pageAll()->setCurrentIndex(korvanta::app::pageIndex(korvanta::app::WindowPage::Parameters));
        QCoreApplication::processEvents();
        pressed = r.find<QWidget>("P1_1");
        at = pressed->rect().center();
        // The user lets the button go while the box is open.
        whileTheBoxIsOpen = [&] {
          down = Qt::NoButton;
          mouseByWindowSystem(QTest::MouseRelease, pressed, at);
        };
        down = Qt::LeftButton;
        mouseByWindowSystem(QTest::MousePress, pressed, at);
        QCOMPARE(r.warnings, QStringList{QString::fromUtf8("Выберите профиль и загрузите лог.")});
      } else {
        r.window->pageAll()->setCurrentIndex(korvanta::app::pageIndex(korvanta::app::WindowPage::Settings));
        r.find<QTabWidget>("PageNastr")->setCurrentIndex(0);
        QCoreApplication::processEvents();
        auto* bar = r.find<QSlider>("TrackPar22");
        pressed = bar;
        at = sliderHandle(bar);
        down = Qt::LeftButton;
        mouseByWindowSystem(QTest::MousePress, bar, at);
        QVERIFY(bar->isSliderDown());
        r.window->showMinimized();
        QCoreApplication::processEvents();
        // Let go over another window: the program hears nothing of it.
        down = Qt::NoButton;
        QCOMPARE(QGuiApplication::mouseButtons(), Qt::MouseButtons(Qt::LeftButton));
        r.window->showNormal();
        QCoreApplication::processEvents();
      }
      r.window->pageAll()->setCurrentIndex(korvanta::app::pageIndex(korvanta::app::WindowPage::Settings));
      r.find<QTabWidget>("PageNastr")->setCurrentIndex(0);
      r.refuseWrites(true);
      const int before = r.warnings.size();
      auto* box = r.find<QCheckBox>("CBox02");
      box->setFocus();
      QTest::keyClick(box, Qt::Key_Space);
      QVERIFY(box->isChecked());
      QTRY_COMPARE(r.warnings.size(), before + 1);
      QVERIFY2(r.warnings.last().contains(QString::fromUtf8("доступен только для чтения")),
               qPrintable(r.warnings.last()));
      // The button the toolkit still counts held goes up as the next click ends.
      if (QGuiApplication::mouseButtons() != Qt::NoButton)
        mouseByWindowSystem(QTest::MouseRelease, pressed, at);
    }
  }

  // Every setting a message can name is named as its tab shows it: a check box by its
  // text, a track bar and the combo box by the caption in front of them, the spin box by
  // the captions around it (its accessible name alike), each read as a name: the blanks
  // that line a caption up, the colon in front of a control and the mark of a note left
  // out, the spin box stood for by an ellipsis. The keys the program keeps of its own
  // accord have no control of their own.
  void everySettingAMessageNamesIsNamedAsItsTabShowsIt() {
    Run r;
    r.start();
    const IniFile file(r.iniPath().toStdString());
    const auto asName = [](QString caption) {
      caption = caption.simplified();
      if (caption.endsWith(QStringLiteral(" ***"))) caption.chop(4);
      if (caption.endsWith(':')) caption.chop(1);
      return caption;
    };
    // The name the message of a yield of the key gives.
    const auto named = [&file](std::string_view key) {
      const QString m = QString::fromStdString(
          korvanta::selection::yieldedChangesMessage({{"Params", std::string(key), "1"}}, file, {}, true));
      const qsizetype from = m.indexOf(QString::fromUtf8("«")) + 1;
      return m.mid(from, m.lastIndexOf(QString::fromUtf8("»")) - from);
    };
    const std::map<SettingId, const char*> captions{
        {SettingId::ChartHeightMin, "LPar061"},  {SettingId::ChartHeightMax, "LPar071"},
        {SettingId::ChartWidthLimit, "LPar091"}, {SettingId::RedrawInterval, "LPar221"},
        {SettingId::TabAfterLoad, "LPar08"},     {SettingId::CursorReadoutsOnAllCharts, "LParam19"}};
    const SettingId keptByTheProgram[] = {SettingId::LogFolder,    SettingId::FrameWindowWidth,
                                          SettingId::WindowLeft,   SettingId::WindowTop,
                                          SettingId::WindowHeight, SettingId::WindowWidth};
    for (const auto& key : korvanta::app::kSettingKeys) {
      const QString what = QString::fromLatin1(key.name.data(), static_cast<qsizetype>(key.name.size()));
      QString shown;
      if (const auto c = captions.find(key.id); c != captions.end())
        shown = asName(r.find<QLabel>(c->second)->text());
      else if (auto* box = r.find<QCheckBox>(QStringLiteral("CBox") + two(static_cast<int>(key.id))))
        shown = asName(box->text());
      else if (key.id == SettingId::StaleFrameCount)
        shown = asName(r.find<QLabel>("StPar311")->text()) + QString::fromUtf8(" … ") +
                asName(r.find<QLabel>("StPar312")->text());
      else
        QVERIFY2(std::find(std::begin(keptByTheProgram), std::end(keptByTheProgram), key.id) !=
                     std::end(keptByTheProgram),
                 qPrintable(what + " has no control on the tab"));
      if (!shown.isEmpty()) QCOMPARE(named(key.name), shown);
    }
    QCOMPARE(r.find<QSpinBox>("Spin31")->accessibleName(), named("Param31"));
  }

  // A parameter set this copy saved while another process held the lock gives way to the
  // set another running copy wrote first into its slot: the message names it by the name
  // this copy gave it, as its button showed, and its tab by the caption the selection
  // window shows for the loaded profile, which names some tabs otherwise than before a load.
  void aSetThatGaveWayIsNamedByTheCaptionOfItsTab() {
    Run r;
    r.writeIni("[Params]\r\nParam04=0\r\n");
    QStringList errors;
    StartUpOptions o = saveSetOptions(r, errors);
    const QString log = QStringLiteral(KORVANTA_TEST_DATA "/gaz23/m11e3.log");
    o.dialogs.openFile = [log](QWidget*, const QString&, const QString&, const QString&, int) { return log; };
    r.startWith(o);
    r.window->loadCommand()->chooserPage()->choose(*korvanta::profiles::FindProfileRadio("RGazEbu_m11e3et"));
    r.loadSample();
    korvanta::ui::SelectionWindow* selection = r.window->selectionWindow();
    auto* tabs = selection->findChild<QTabWidget*>("PageAllEbu");
    constexpr int tab = 5;
    QVERIFY(tabs->isTabVisible(tab));
    QVERIFY2(tabs->tabText(tab) != QString::fromUtf8("Парам. детонации"), qPrintable(tabs->tabText(tab)));
    {
      const LockHolder other(r.dir.path().toStdString());
      selection->prepareFor(1, tab, 0);
      for (int item : {0, 1}) selection->page(tab)->toggleItem(item);
      selection->saveSet(tab);
      QCOMPARE(errors.size(), 1);  // kept, to be written once the file is free
    }
    const QString button = selection->findChild<QPushButton*>(QStringLiteral("BDet_1"))->text();
    {
      IniFile theirs(r.iniPath().toStdString());
      QCOMPARE(korvanta::selection::writeUserSet(&theirs, r.window->session().profileCode(), tab, 1, "001",
                                                 korvanta::text::utf8ToCp1251("Их")),
               korvanta::selection::SetWrite::Written);
    }
    r.find<QCheckBox>("CBox05")->setChecked(true);
    QTRY_COMPARE(r.warnings.size(), 1);
    QVERIFY2(r.warnings[0].contains(QString::fromUtf8("набор параметров «") + button +
                                    QString::fromUtf8("» (вкладка «") + tabs->tabText(tab) +
                                    QString::fromUtf8("», набор 1)")),
             qPrintable(r.warnings[0]));
  }

  // The place written at the close is the one the window's last move left it at, even
  // when the window's frame is reported elsewhere at that moment (as while a box closes).
  void theCloseWritesThePlaceTheWindowLastStoodAt() {
    Run r;
    r.writeIni("[Params]\r\nParam04=0\r\nParam13=1\r\n");
    MainWindow& w = r.start();
    w.move(20, 30);
    QApplication::processEvents();
    QCOMPARE(w.frameGeometry().topLeft(), QPoint(20, 30));
    // The frame reported off by itself: no move reaches the window.
    struct NoMoves : QObject {
      bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::Move; }
    } noMoves;
    w.installEventFilter(&noMoves);
    w.move(40, 50);
    QApplication::processEvents();
    QVERIFY(w.frameGeometry().topLeft() != QPoint(20, 30));
    QVERIFY(w.close());
    QCOMPARE(r.value("Param14"), QString("20"));
    QCOMPARE(r.value("Param15"), QString("30"));
    QCOMPARE(r.value("Param17"), QString::number(w.frameGeometry().width()));
  }

  // "Запоминать путь" unticked while another program held the file: the untick is in force
  // for the run, so the next load leaves the remembered folder alone, and it reaches the
  // file at the close.
  void aRefusedUntickOfRememberingKeepsTheLoadFromRemembering() {
    Run r;
    const QString kept = r.dir.path() + "/logs";
    QVERIFY(QDir().mkpath(kept));
    r.writeIni("[Params]\r\nParam02=1\r\nParam03=" + kept.toUtf8() + "\r\n");
    r.startForSample();
    auto other = std::make_unique<LockHolder>(r.dir.path().toStdString());
    r.find<QCheckBox>("CBox02")->setChecked(false);
    QTRY_COMPARE(r.warnings.size(), 1);
    other.reset();
    r.loadSample();
    QCOMPARE(r.value("Param03"), kept);
    r.answer = true;
    QVERIFY(r.window->close());
    QCOMPARE(r.value("Param02"), QString("0"));
    QCOMPARE(r.value("Param03"), kept);
  }

  // A settings file beside the program that is the user's own link into a folder others
  // may write is set aside: the user is told once which file was not used and where the
  // settings are kept instead, and the trace is still written in the program's "Bug".
  void aSetAsideSettingsLinkIsToldOnceAndTheTraceStays() {
    Run r;
    const std::filesystem::path root = r.dir.path().toStdString();
    const std::filesystem::path program = root / "program", team = root / "team";
    std::filesystem::create_directories(program / "Bug");
    std::filesystem::create_directories(team);
    std::filesystem::permissions(team, std::filesystem::perms::all);
    std::filesystem::create_symlink("../team/Korvanta.ini", program / "Korvanta.ini");
    korvanta::app::ProgramFolder start =
        korvanta::app::holdProgramFolder(program / "korvanta", (root / "xdg").string(), "");
    const std::string used = korvanta::app::settingsFilePath(start.path).string();
    StartUpOptions o = r.options(QString::fromStdString(used));
    o.programFolder = start.path.string();
    o.settingsFolder = std::make_shared<korvanta::app::UniqueFd>(std::move(start.folder));
    o.traceFolder = std::make_shared<korvanta::app::UniqueFd>(std::move(start.traceFolder));
    o.traceFolderPath = start.tracePath.string();
    o.setAsideSettings = start.setAsideSettings.string();
    o.arguments = {"UseFileBug", "Yes"};
    r.startWith(o);
    // The warning names its paths as their folders are judged: at once where they are, else
    // once a folder changed in the same tick as its reading is judged beside the window.
    QTRY_COMPARE(r.warnings.size(), 1);
    korvanta::names::FolderNames::shared().settle();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(r.warnings.size(), 1);
    QVERIFY(r.warnings[0].contains(QString::fromStdString((program / "Korvanta.ini").string())));
    QVERIFY(r.warnings[0].contains(QString::fromStdString(used)));
    QVERIFY(r.window->settingsOpen());
    QVERIFY(QFileInfo(QString::fromStdString((program / "Bug" / "FileBug.log").string())).size() > 0);
    QVERIFY(!std::filesystem::exists(team / "Korvanta.ini"));
  }

  // The start's one message about the settings: a per-user folder that is refused is told
  // with its cause and what to do, never as the program's folder, with the settings link set
  // aside at the same start named in it; a per-user folder of the user's private group
  // (0775) is the user's own and is used without a word.
  void aRefusedPerUserFolderIsToldOnceWithItsCause() {
    using Kind = FakeAccounts::FilesGroup;
    struct Case {
      const char* what;
      Kind group;
      bool opened;
    } cases[] = {
        {"a group with another account in it", Kind::SharedWithAnother, false},
        {"the user's private group", Kind::UsersPrivate, true},
    };
    for (const Case& c : cases) {
      Run r;
      const FakeAccounts accounts(c.group);
      const std::filesystem::path root = r.dir.path().toStdString();
      const std::filesystem::path program = root / "program", team = root / "team";
      const std::filesystem::path perUser = root / "xdg" / "korvanta";
      std::filesystem::create_directories(program);
      std::filesystem::create_directories(team);
      std::filesystem::create_directories(perUser);
      std::filesystem::permissions(team, std::filesystem::perms::all);
      QCOMPARE(::chmod(perUser.c_str(), 0775), 0);
      std::filesystem::create_symlink("../team/Korvanta.ini", program / "Korvanta.ini");
      korvanta::app::ProgramFolder start =
          korvanta::app::holdProgramFolder(program / "korvanta", (root / "xdg").string(), "");
      StartUpOptions o =
          r.options(QString::fromStdString(korvanta::app::settingsFilePath(start.path).string()));
      o.programFolder = start.path.string();
      o.settingsFolder = std::make_shared<korvanta::app::UniqueFd>(std::move(start.folder));
      o.setAsideSettings = start.setAsideSettings.string();
      o.settingsFolderState = start.state;
      r.startWith(o);
      // Told once its folders are judged, beside the window where one is not judged yet.
      QTRY_COMPARE(r.warnings.size(), 1);
      korvanta::names::FolderNames::shared().settle();
      QCoreApplication::sendPostedEvents();
      QCOMPARE(r.warnings.size(), 1);
      const QString& told = r.warnings[0];
      QVERIFY2(told.contains(QString::fromStdString((program / "Korvanta.ini").string())), c.what);
      QCOMPARE(r.window->settingsOpen(), c.opened);
      QVERIFY2(!told.contains(QString::fromUtf8("папке программы")), c.what);
      if (!c.opened) {
        QVERIFY2(told.contains(QString::fromUtf8("В папку могут писать другие пользователи:\r\n") +
                               QString::fromStdString(perUser.string())),
                 qPrintable(told));
        QVERIFY2(told.contains(QString::fromUtf8("chmod go-w ") + QString::fromStdString(perUser.string())),
                 qPrintable(told));
      } else {
        QVERIFY2(told.contains(QString::fromStdString(korvanta::app::settingsFilePath(perUser).string())),
                 qPrintable(told));
      }
    }
  }

  void runsWithoutASettingsFile() {
    Run r;
    MainWindow& w = r.start(r.dir.path() + "/no/such/folder/Korvanta.ini");
    QCOMPARE(r.warnings.size(), 1);
    QVERIFY(r.warnings[0].contains(r.dir.path()));
    QVERIFY(r.warnings[0].contains(QString::fromUtf8("Убедитесь в наличии прав")));
    QVERIFY(!w.settingsOpen());
    QVERIFY(r.find<QCheckBox>("CBox04")->isChecked());
    r.find<QCheckBox>("CBox02")->setChecked(true);  // takes effect, nothing stored
    QVERIFY(!QFile::exists(r.dir.path() + "/no/such/folder/Korvanta.ini"));
    // Default geometry on the 1280 × 800 screen, the window's frame included.
    QCOMPARE(w.frameGeometry(), QRect(0, 0, 1280, 760));
    QVERIFY(!w.close());
    QCOMPARE(r.questions.size(), 1);
  }

  void restoredGeometryStaysOnScreen() {
    struct Case {
      QByteArray keys;
      QRect expected;
    } cases[] = {
        {"Param14=100\r\nParam15=50\r\nParam16=600\r\nParam17=900\r\n", QRect(100, 50, 900, 600)},
        // Past the far edge less 40: back to 0.
        {"Param14=1241\r\nParam15=761\r\nParam16=600\r\nParam17=900\r\n", QRect(0, 0, 900, 600)},
        // Far off to the left: brought back onto the screen.
        {"Param14=-5000\r\nParam15=10\r\nParam16=600\r\nParam17=900\r\n", QRect(0, 10, 900, 600)},
        // Top 30 over a tall window, and the built-in place for the missing keys: the
        // whole window moved into the screen.
        {"Param15=30\r\nParam16=790\r\n", QRect(111, 10, 1169, 790)},
        // Remembered on a larger screen: cut to this one.
        {"Param14=0\r\nParam15=0\r\nParam16=1400\r\nParam17=2560\r\n", QRect(0, 0, 1280, 800)},
        // The smallest window is 600 × 570.
        {"Param14=5\r\nParam15=5\r\nParam16=100\r\nParam17=100\r\n", QRect(5, 5, 600, 570)},
    };
    for (const Case& c : cases) {
      Run r;
      r.writeIni("[Params]\r\nParam13=1\r\n" + c.keys);
      MainWindow& w = r.start();
      // Place and size are those of the outer frame.
      QCOMPARE(w.frameGeometry(), c.expected);
    }
    // A few pixels off comes in: no part of the window is left off the screen.
    Run r;
    r.writeIni("[Params]\r\nParam13=1\r\nParam14=-20\r\nParam15=-20\r\n");
    MainWindow& w = r.start();
    QCOMPARE(w.frameGeometry().topLeft(), QPoint(0, 0));
  }

  void wheelScrollsTwoStepsAndSparesTrackBars() {
    Run r;
    MainWindow& w = r.start();
    w.resize(600, 570);
    w.pageAll()->setCurrentIndex(8);
    r.find<QTabWidget>("PageNastr")->setCurrentIndex(1);
    QApplication::processEvents();
    auto* box = r.find<QScrollArea>("SNastr1");
    box->setFixedHeight(150);  // a short box, so that the page scrolls
    QApplication::processEvents();
    QScrollBar* bar = box->verticalScrollBar();
    QVERIFY2(bar->maximum() > 4 * bar->singleStep(), "the page must be taller than its box");
    auto wheel = [](QWidget* target, int dy) {
      const QPointF pos(5, 5);
      QWheelEvent e(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
      QApplication::sendEvent(target, &e);
    };
    bar->setValue(0);
    wheel(box->viewport(), -120);
    QCOMPARE(bar->value(), 2 * bar->singleStep());
    wheel(box->viewport(), 120);
    QCOMPARE(bar->value(), 0);
    // An unfocused track bar leaves its value and scrolls the page instead.
    auto* t09 = r.find<QSlider>("TrackPar09");
    const int before = t09->value();
    wheel(t09, -120);
    QCOMPARE(t09->value(), before);
    QCOMPARE(bar->value(), 2 * bar->singleStep());
    // With a track bar focused the page does not scroll.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    r.find<QSlider>("TrackPar06")->setFocus();
    QVERIFY(r.find<QSlider>("TrackPar06")->hasFocus());
    const int shown = bar->value();  // where the box brought the focused bar into view
    wheel(box->viewport(), -120);
    QCOMPARE(bar->value(), shown);
  }

  // The frame and time labels stand one over the other and end above the raw line,
  // whatever the window's width.
  void frameRowLabelsClearTheRawLine() {
    Run r;
    MainWindow& w = r.start();
    for (int width : {900, 1280, 1900}) {
      w.resize(width, 700);
      QApplication::processEvents();
      const QRect frame = r.find<QLabel>("LKadrTrack")->geometry();
      const QRect time = r.find<QLabel>("LTimTrack")->geometry();
      const QRect raw = r.find<QLineEdit>("EStrLog")->geometry();
      QVERIFY2(!frame.intersects(time) && !time.intersects(raw) && !frame.intersects(raw),
               qPrintable(QString::number(width)));
      QVERIFY(time.height() >= QFontMetrics(r.find<QLabel>("LTimTrack")->font()).height());
    }
  }

  // The unit pages of the profile chooser take the focus under the mouse and scroll
  // by two steps; over the country pages the focus goes to the track bar or, while
  // it is disabled, to the raw line.
  void chooserBoxesJoinTheFocusFamily() {
    Run r;
    MainWindow& w = r.start();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* chooser = w.loadCommand()->chooserPage();
    QStringList names;
    int focused = 0;
    for (QScrollArea* box : chooser->unitBoxes()) {
      names << box->objectName();
      // Its unit, maker and country tabs shown, as the user would click them.
      for (QWidget* child = box; child->parentWidget(); child = child->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(child->parentWidget()->parentWidget()))
          tabs->setCurrentWidget(child);
      QApplication::processEvents();
      QEvent enter(QEvent::Enter);
      QApplication::sendEvent(box->viewport(), &enter);
      QVERIFY2(box->hasFocus(), qPrintable(box->objectName()));
      ++focused;
    }
    QCOMPARE(focused, 7);
    for (const char* n : {"ScrollVazEbu", "ScrollVazEmur", "ScrollVazKlimat", "ScrollGazEbu", "ScrollUazEbu",
                          "ScrollZazEbu", "ScrollRenaultEbu"})
      QVERIFY2(names.contains(n), n);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(chooser->countryPages(), &enter);
    QVERIFY(r.find<QLineEdit>("EStrLog")->hasFocus());
  }

  // The stale-frame count and every table's sync box draw the current frame again.
  void staleCountAndSyncBoxesRedrawTheFrame() {
    Run r;
    StartUpOptions o = r.options();
    const QString sample = QStringLiteral(KORVANTA_TEST_DATA "/sample/me1797_sample.log");
    o.dialogs.error = [](QWidget*, const QString& t) { QFAIL(qPrintable(t)); };
    o.dialogs.beep = [] {};
    o.dialogs.openFile = [&](QWidget*, const QString&, const QString&, const QString&, int) {
      return sample;
    };
    o.dialogs.help = [](const QString&, const QString&) {};
    MainWindow& w = r.startWith(o);
    w.loadCommand()->chooserPage()->choose(*korvanta::profiles::FindProfileRadio("RVazEbu_me1797v"));
    w.loadCommand()->panel()->load->click();
    QVERIFY(w.session().hasFrames());
    const int before = w.frameNavigation()->redrawCount();
    r.find<QSpinBox>("Spin31")->setValue(25);
    QCOMPARE(w.frameNavigation()->redrawCount(), before + 1);
    int expected = before + 1;
    for (const char* box : {"CBoxTbl_All", "CBoxTbl1_4", "CVertTbl1_2", "CBox27_3"}) {
      r.find<QCheckBox>(box)->toggle();
      QVERIFY2(w.frameNavigation()->redrawCount() == ++expected, box);
    }
  }

  // On "Параметры" the Tab key goes from one sector's "..." straight to the next, and each
  // shows the focus it has: the sector boxes around them are no tab stops.
  void parametersTabStopsShowTheirFocus() {
    Run r;
    MainWindow& w = r.start();
    w.pageAll()->setCurrentIndex(1);
    QApplication::processEvents();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QWidget* page = w.pageAll()->currentWidget();
    const QStringList buttons{"ButScroll1_1", "ButScroll1_4", "ButScroll1_2",
                              "ButScroll1_5", "ButScroll1_3", "ButScroll1_6"};
    std::map<QString, QImage> unfocused;
    for (const QString& name : buttons) unfocused[name] = r.find<QWidget>(name)->grab().toImage();
    // The keys come from the page control's tabs.
    w.pageAll()->tabBar()->setFocus();
    QTest::keyClick(w.pageAll()->tabBar(), Qt::Key_Tab);
    QStringList reached;
    for (QWidget* f = QApplication::focusWidget(); f && page->isAncestorOf(f) && reached.size() < 20;
         f = QApplication::focusWidget()) {
      reached << f->objectName();
      QVERIFY2(unfocused.count(f->objectName()) && f->grab().toImage() != unfocused[f->objectName()],
               qPrintable(f->objectName()));
      QTest::keyClick(f, Qt::Key_Tab);
    }
    QCOMPARE(reached, buttons);
  }

  void mouseOverGivesFocusUnlessGuarded() {
    Run r;
    MainWindow& w = r.start();
    w.pageAll()->setCurrentIndex(8);
    QApplication::processEvents();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* box = r.find<QScrollArea>("SNastr0");
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(box->viewport(), &enter);
    QVERIFY(box->hasFocus());
    auto* spin = r.find<QSpinBox>("Spin31");
    spin->setFocus();
    QApplication::sendEvent(box->viewport(), &enter);
    QVERIFY(spin->hasFocus());
    // Over the frame row with no log loaded, the focus stays.
    QApplication::sendEvent(r.find<QWidget>("PTrack"), &enter);
    QVERIFY(spin->hasFocus());
  }

  // The file refuses the window's place at the close ("Запоминать расположение окна" on,
  // no question): the window goes, nothing opens after it, and the program's event loop
  // ends with it. The warning box is a real modal box, which the user would close at once.
  // Last of all: the program's run ends here (the folder store stops, and nothing beside the
  // window hands the window an answer after it).
  void aCloseEndsTheProgramWithNothingShownAfterTheWindow() {
    enum class Refusal { ReadOnlyFile, LockOfAnotherProcess, LockOfAnotherUser };
    const std::pair<const char*, Refusal> cases[] = {
        {"a read-only file", Refusal::ReadOnlyFile},
        {"a lock another process holds", Refusal::LockOfAnotherProcess},
        {"a lock another user holds", Refusal::LockOfAnotherUser},
    };
    for (const auto& [what, refusal] : cases) {
      if (refusal == Refusal::LockOfAnotherUser && ::geteuid() != 0) continue;
      Run r;
      r.writeIni("[Params]\r\nParam04=0\r\nParam13=1\r\n");
      StartUpOptions o = r.options();
      o.dialogs.beep = [] {};
      o.dialogs.warn = [&r](QWidget* parent, const QString& text) {
        r.warnings << text;
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Korvanta"), text, QMessageBox::Ok, parent);
        QTimer::singleShot(50, &box, &QDialog::accept);
        box.exec();
      };
      r.startWith(o);
      std::unique_ptr<LockHolder> holder;
      if (refusal == Refusal::ReadOnlyFile) {
        QVERIFY(QFile::setPermissions(r.iniPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
      } else {
        // Another user must reach the folder to lock it.
        if (refusal == Refusal::LockOfAnotherUser)
          QVERIFY(QFile::setPermissions(
              r.dir.path(), QFile::permissions(r.dir.path()) | QFile::ReadOther | QFile::ExeOther));
        holder = std::make_unique<LockHolder>(r.dir.path().toStdString(),
                                              refusal == Refusal::LockOfAnotherUser ? 65534 : -1);
        QVERIFY2(holder->held(), what);
      }
      QTimer::singleShot(0, r.window.get(), &QWidget::close);
      QTimer lasting;
      lasting.setSingleShot(true);
      connect(&lasting, &QTimer::timeout, [] { QCoreApplication::exit(2); });
      lasting.start(10000);
      QCOMPARE(QApplication::exec(), 0);
      lasting.stop();
      QVERIFY2(!r.window->isVisible(), what);
      QVERIFY2(r.warnings.isEmpty(), qPrintable(r.warnings.join(" | ")));
      QCOMPARE(r.value("Param14"), QString("<missing>"));
    }
  }
};

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
