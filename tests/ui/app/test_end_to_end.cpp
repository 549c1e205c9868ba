// The program as a user drives it, through the main window and the controls' names:
// load the sample log, press a sector's choose button, tick parameters in the
// selection window and press its OK; the sector's panels, its chart column on the
// upper chart tab and its sector table show those parameters at the current frame and
// follow the track bar. A double click highlights the parameter on the table too. The
// loaded log is exported through "Сохранить загруженный лог в другом формате".
#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "core/intake/log_tables.h"
#include "core/selection/param_sets.h"
#include "core/selection/selection_texts.h"
#include "core/text/cp1251.h"
#include "tests/ui/common/controls.h"
#include "tests/ui/common/failing_logs.h"
#include "tests/ui/common/offscreen_screens.h"
#include "tests/ui/common/settled.h"
#include "ui/app/main_window.h"
#include "ui/charts/chart_column.h"
#include "ui/charts/chart_group_link.h"
#include "ui/charts/chart_row_page.h"
#include "ui/charts/multi_chart_page.h"
#include "ui/charts/painted_text.h"
#include "ui/charts/set_buttons_page.h"
#include "ui/common/colours.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/dialogs.h"
#include "ui/common/file_dialog/file_dialog.h"
#include "ui/intake/load_command.h"
#include "ui/sectors/parameters_page.h"
#include "ui/sectors/sector_panels_view.h"
#include "ui/selection/sector_chooser.h"
#include "ui/selection/selection_window.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/tables/chart_tab_mode.h"
#include "ui/tables/chart_tab_table.h"
#include "ui/tables/sector_table.h"
#include "ui/tables/sector_table_title.h"
#include "ui/tables/table_grid.h"
#include "ui/tables/table_panel.h"
#include "ui/tables/tables_page.h"

using namespace korvanta;
using namespace korvanta::ui;
using korvanta::ui::testing::child;
using korvanta::ui::testing::clickRow;
using korvanta::ui::testing::FailingLogs;
using korvanta::ui::testing::writeFailingLogs;

namespace {

// A program of its own: settings in a temporary folder, every dialog answered here.
struct Program {
  QTemporaryDir dir;
  QStringList errors;
  QStringList infos;
  QString exportPath;
  int exportFilter = 1;
  QString proposedExport;  // the name the save dialog was given
  QString logFile = QStringLiteral(KORVANTA_TEST_DATA "/sample/me1797_sample.log");
  // What the user does in the selection window (or the sector chooser) while it is shown.
  std::function<void(QDialog&)> inSelectionWindow;
  // The open dialog, when not answered with `logFile` at once.
  decltype(Dialogs::openFile) openFile;
  int dialogRuns = 0;
  // What a test changes in the options the program starts with.
  std::function<void(StartUpOptions&)> dressOptions;
  std::unique_ptr<MainWindow> window;

  MainWindow& start() {
    StartUpOptions o;
    o.settingsPath = dir.filePath("Korvanta.ini").toStdString();
    o.programFolder = dir.path().toStdString();
    o.screens = {QRect(0, 0, 1280, 800)};
    o.dialogs.ask = [](QWidget*, const QString&) { return true; };
    o.dialogs.warn = o.dialogs.error = [this](QWidget*, const QString& t) { errors << t; };
    o.dialogs.info = [this](QWidget*, const QString& t) { infos << t; };
    o.dialogs.beep = [] {};
    o.dialogs.openFile = [this](QWidget* parent, const QString& title, const QString& folder,
                                const QString& filter, int filterIndex) {
      return openFile ? openFile(parent, title, folder, filter, filterIndex) : logFile;
    };
    o.dialogs.help = [](const QString&, const QString&) {};
    o.dialogs.exec = [this](QDialog& d) {
      ++dialogRuns;
      d.show();
      if (inSelectionWindow) inSelectionWindow(d);
      const int result = d.result();
      d.hide();
      return result;
    };
    o.dialogs.saveFile = [this](QWidget*, const QString&, const QString& proposed, const QStringList&,
                                int& filter) {
      proposedExport = proposed;
      filter = exportFilter;
      return exportPath;
    };
    if (dressOptions) dressOptions(o);
    window = std::make_unique<MainWindow>(o);
    window->resize(1280, 760);
    window->show();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(window.get())); }();
    return *window;
  }

  // Chooses the ME17.9.7 profile by its radio (the file dialog answers the sample)
  // and presses the load button.
  void loadSample() {
    auto* radio = child<QRadioButton>(window.get(), "RVazEbu_me1797v");
    radio->click();
    child<QPushButton>(window.get(), "BZagrLogTime1")->click();
  }

  // Types `path` into the log field and presses the load button.
  void loadPath(const QString& path) {
    child<QLineEdit>(window.get(), "ELogTime1")->setText(path);
    child<QPushButton>(window.get(), "BZagrLogTime1")->click();
  }
  // Switches the log kind to CSV and imports an exported CSV file.
  void importCsv() {
    child<QRadioButton>(window.get(), "RCsv")->click();
    loadPath(QStringLiteral(KORVANTA_TEST_DATA "/csv/export_semicolon.csv"));
  }
  // Chooses the M7.9.7 e3 profile and loads a log of that unit.
  void loadAnotherProfile() {
    child<QRadioButton>(window.get(), "RVazEbu_m797e3")->click();
    loadPath(QStringLiteral(KORVANTA_TEST_DATA "/vaz/b797.log"));
  }
};

// Set 3 of `tab`, named "Three", saved with the tab's rows `rows`, as a settings file holds
// it, and the tab's sets read again. Returns the set's parameter numbers.
std::string saveSetThree(selection::TabSelection& tab, std::initializer_list<int> rows) {
  std::string numbers;
  for (int i : rows) numbers += std::string(tab.parameterNumber(i));
  tab.storeSavedSet(3, selection::parseParamSet(numbers, "Three"));
  tab.restoreSets();
  return numbers;
}

// The multi-chart draws the first nine parameters of the first tab.
void drawNineOnTheMultiChart(MainWindow& w) {
  std::vector<bool> ticks(w.session().tabs()[0].size(), false);
  std::vector<int> order;
  for (int i = 0; i < 9; ++i) {
    ticks[static_cast<std::size_t>(i)] = true;
    order.push_back(i);
  }
  w.sectors().apply(7, 0, 0, ticks, order);
}

// From "Мульти - график", a right click on the chart sends it through the sector chooser
// to the middle column of a row, sector 2 or 5; the window then shows that row's page,
// "Графики (верх)" or "Графики (низ)".
void sendTheMultiChartToSector(Program& p, MainWindow& w, int sector) {
  w.pageAll()->setCurrentIndex(4);
  QApplication::processEvents();
  p.inSelectionWindow = [sector](QDialog& d) {
    QCOMPARE(d.objectName(), QString("FVibNab"));
    auto* chooser = static_cast<SectorChooser*>(&d);
    chooser->pointerAt(d.width() / 2, sector == 2 ? d.height() / 4 : d.height() * 3 / 4);
    QCOMPARE(chooser->hoverSector(), sector);
    chooser->changeClicked();
  };
  const int runs = p.dialogRuns;
  auto* chart = child<QWidget>(&w, "Crt2");
  QTest::mouseClick(chart, Qt::RightButton, {}, chart->rect().center());
  QCOMPARE(p.dialogRuns, runs + 1);
  QCOMPARE(w.pageAll()->currentIndex(), sector == 2 ? 2 : 3);
}

void sendTheMultiChartToSectorTwo(Program& p, MainWindow& w) { sendTheMultiChartToSector(p, w, 2); }

// Pixels of `part` on the screen that differ from `part` painted whole: what the window
// still shows of an earlier state.
int pixelsOffFullRepaint(MainWindow& w, QWidget* part) {
  const QPoint at = part->mapTo(&w, QPoint(0, 0));
  const QImage shown = w.screen()
                           ->grabWindow(w.winId(), at.x(), at.y(), part->width(), part->height())
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
  const QImage full = part->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (shown.size() != full.size()) return -1;
  int off = 0;
  for (int y = 0; y < full.height(); ++y)
    for (int x = 0; x < full.width(); ++x) off += shown.pixel(x, y) != full.pixel(x, y);
  return off;
}

}  // namespace

class EndToEndTest : public QObject {
  Q_OBJECT
 private slots:
  void choiceFillsPanelsChartsAndTableAndFollowsTheFrame();
  void exportsTheLoadedLog();
  void theLoadedLogIsNeverExportedOverWhateverTheFieldSays();
  void chartGroupEditsReachTheSelectionWindow();
  void emptyPageOffersTheChoiceAfterALoad();
  void logKindSwitchForgetsTheChoices();
  void aFailedReloadKeepsTheSectorsTabAndSet();
  void multiChartGoesToAColumnThroughTheSectorChooser();
  void anEmptyMultiChartSentToAColumnEmptiesIt();
  void chartGroupSavesAndLoadsASet();
  void theCsvQuestionIsAskedAlikeOnBothRoads();
  void removedColumnReopensWithItsTicksAndOrder();
  void tablesAskForTheirOwnChoices();
  void aTableChoiceGivesTheTrackTheFocusBack();
  void uncheckingEverythingCountsNoTicks();
  void freeTablesFollowTheChartsQuietlyThroughLoads();
  void sectorViewsWaitWhileTheirChoiceIsOpen();
  void chartGroupEditNeverOverwritesAnotherSectorsSet();
  void sendingAHighlightedColumnMarksItOnTheMultiChart();
  void chartHeightsAreFittedAfterTicksAndAfterARemoval();
  void multiChartWaitsWhileItsChoiceIsOpenFromEveryOrigin();
  void chooseControlsWarnAfterTheLogKindIsSwitched();
  void aLoadRefillsEachChartOnce();
  void sectorChooserOpensWhereItsOpenerPutsIt();
  void chartGroupSetButtonsGiveTheTrackTheFocusBack();
  void chartHeightsAreFittedAfterAChoiceFromEveryOrigin();
  void aResizeLaysTheChartRowsOutAndRecordsTheirHighlights();
  void multiChartKeepsItsLinesThroughASetDiscard();
  void readoutsLeaveWithThePointer();
  void multiChartChooserKeepsItsShareThroughAResize();
  void chartsFitTheirColumnAfterAPageSwitch();
  void aChoiceFromAColumnMenuLeavesNoDottedLine();
  void aSingleColumnKeepsItsRoomInTheSmallestWindow();
  void aLogThatFailedToLoadIsNotNamedAsLoaded();
  void tabLeavesEveryTableGrid();
  void theUsersChartHeightStaysUnlessItsRowIsLaidOutAnew();
  void chartChoosersShowTheirFirstPageAfterAProfileIsAppliedAnew();
  void everyTabStopOfTheChartPagesShowsItsFocus();
  void everyTabStopOfTheLoadPageSelectionWindowAndLowerTablesShowsItsFocus();
  void theTimeSourceStaysATabStopThroughLoadsAndKindSwitches();
  void aRadioChosenByTheArrowKeysStaysInView();
  void thePointerOverAUnitBoxOfAnInactiveWindowScrollsNothingOnItsReturn();
  void anEmptiedMultiChartIsDrawnEmptyAtOnce();
};

void EndToEndTest::choiceFillsPanelsChartsAndTableAndFollowsTheFrame() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  QVERIFY2(p.errors.isEmpty(), qPrintable(p.errors.join("|")));
  QVERIFY(w.session().hasFrames());
  QVERIFY(w.windowTitle().contains(QString::fromUtf8("Bosch ME17.9.7 (ВАЗ)")));

  // The user ticks rows 3, 0 and 5 of the first tab, in that order, and presses OK.
  const std::vector<int> rows{3, 0, 5};
  p.inSelectionWindow = [&](QDialog& d) {
    QCOMPARE(d.objectName(), QString("FEbu"));
    QVERIFY(d.windowTitle().contains(QString::fromUtf8("1")));
    auto* list = child<QAbstractItemView>(&d, "ChEbu");
    for (int r : rows) clickRow(list, r);
    QCOMPARE(child<QLabel>(&d, "LKolChEbu")->text(), QString::fromUtf8("Выбрано: 3 парам. из 12"));
    child<QPushButton>(&d, "ButEbuOk")->click();
  };
  w.pageAll()->setCurrentIndex(1);
  child<QToolButton>(&w, "ButScroll1_1")->click();
  QCOMPARE(p.dialogRuns, 1);
  QVERIFY2(p.errors.isEmpty(), qPrintable(p.errors.join("|")));

  const selection::SectorSelection& sel = w.sectors().sector(1);
  QCOMPARE(sel.tab, 0);
  QCOMPARE(sel.order, rows);
  QCOMPARE(sel.parameters.size(), rows.size());

  auto* panels = child<SectorPanelsView>(&w, "P1_1");
  ChartColumn* column = w.chartRow(0)->column(0);
  QCOMPARE(column->objectName(), QString("PanGr1Top_L"));
  SectorTable* sectorTable = w.tablesPage(0)->table(0);
  TablePanel* table = sectorTable->panel();
  QCOMPARE(table->grid()->objectName(), QString("GTbl1_1"));
  QCOMPARE(column->usedSlots(), 3);
  QCOMPARE(table->model().parameterCount(), 3);
  // The table's title is the sector's caption after seven blanks.
  QCOMPARE(panels->captionText(), QString("Осн. парам. ЭБУ"));
  QCOMPARE(sectorTable->title()->caption()->text(), QString("       Осн. парам. ЭБУ"));

  // Each view shows the parameter's value text of the frame the track bar stands on.
  const intake::LoadedLog& log = w.session().log();
  auto* track = child<QSlider>(&w, "Track");
  const int last = w.session().frameCount() - 1;
  for (int frame : {0, last / 2, last}) {
    track->setValue(frame);
    QTRY_COMPARE(w.session().currentFrame(), frame);
    for (int k = 0; k < 3; ++k) {
      const selection::SectorParameter& par = sel.parameters[static_cast<std::size_t>(k)];
      const QString value = fromCp(text::trim1251(log.FrameValueTable[par.group].cell(frame, par.column)));
      const QString where = QString("frame %1 slot %2").arg(frame).arg(k);
      QVERIFY2(panels->slotVisible(k), qPrintable(where));
      QCOMPARE(panels->slotNameText(k), fromCp(par.shortName));
      QCOMPARE(panels->slotValueText(k), value);
      QVERIFY2(column->panel(k)->valueBox()->text().contains(value), qPrintable(where));
      QCOMPARE(table->model().data(table->model().index(frame, k), Qt::DisplayRole).toString(), value);
    }
    QCOMPARE(table->currentRow(), frame);
  }
  QVERIFY(!panels->slotVisible(3));

  // A double click on a panel highlights its parameter; the table's header and the
  // chart mark it as well, and a header click takes it back everywhere.
  w.pageAll()->setCurrentIndex(1);
  QApplication::processEvents();
  QTest::mouseDClick(panels, Qt::LeftButton, {}, panels->slotRect(1).center());
  QVERIFY(panels->slotHighlighted(1));
  QVERIFY(table->isHighlighted(1));
  QVERIFY(!table->isHighlighted(0));
  w.pageAll()->setCurrentIndex(5);
  QApplication::processEvents();
  QHeaderView* titles = table->grid()->horizontalHeader();
  QTest::mouseClick(
      titles->viewport(), Qt::LeftButton, {},
      QPoint(titles->sectionViewportPosition(1) + titles->sectionSize(1) / 2, titles->height() / 2));
  QVERIFY(!table->isHighlighted(1));
  QVERIFY(!w.sectors().highlighted(1, 1));
  QVERIFY(!panels->slotHighlighted(1));

  // On the chart tab a click on a chart's caption gives the full-name read-out, and a
  // double click on the caption or the value box toggles the highlight on the chart,
  // the panel and the table header alike.
  w.pageAll()->setCurrentWidget(w.chartRow(0));
  QApplication::processEvents();
  ChartPanel* chartPanel = column->panel(2);
  auto* fullName = child<QLabel>(&w, "LFullNameParam");
  fullName->clear();
  QTest::mouseClick(chartPanel->caption(), Qt::LeftButton);
  QVERIFY(fullName->text().startsWith("   " + fromCp(sel.parameters[2].fullName)));
  for (PaintedText* t : {chartPanel->caption(), chartPanel->valueBox()}) {
    QTest::mouseDClick(t, Qt::LeftButton);
    QVERIFY(panels->slotHighlighted(2));
    QVERIFY(table->isHighlighted(2));
    QCOMPARE(chartPanel->chart()->backColour(), colours::infoBk);
    QTest::mouseDClick(t, Qt::LeftButton);
    QVERIFY(!panels->slotHighlighted(2));
    QVERIFY(!table->isHighlighted(2));
    QCOMPARE(chartPanel->chart()->backColour(), colours::silver);
  }

  // The same choice on the chart tab's table, which follows the upper charts.
  ChartTabTable* chartTable = w.chartTable(1);
  QCOMPARE(chartTable->mode()->current(), 0);
  QCOMPARE(chartTable->panel()->model().parameterCount(), 3);
}

void EndToEndTest::exportsTheLoadedLog() {
  Program p;
  MainWindow& w = p.start();
  auto* save = child<QPushButton>(&w, "BSaveCsv");
  QVERIFY(!save->isEnabled());
  p.loadSample();
  QVERIFY(w.session().hasFrames());
  QVERIFY(save->isEnabled());
  p.exportPath = p.dir.filePath("sample.csv");
  save->click();
  // Checked and written beside the window: the last box tells it is over.
  QTRY_COMPARE(p.infos.size() + p.errors.size(), qsizetype(1));
  QVERIFY2(p.errors.isEmpty(), qPrintable(p.errors.join("|")));
  QFile f(p.exportPath);
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // A header line and one line per frame, Windows line ends.
  QCOMPARE(bytes.count("\r\n"), w.session().frameCount() + 1);
  QVERIFY(bytes.left(bytes.indexOf("\r\n"))
              .contains(QByteArray::fromStdString(text::utf8ToCp1251("Время (сек)"))));
  QCOMPARE(p.infos.size(), 1);
}

// The loaded log is known by its device and inode from the load on: a path typed into
// the log field afterwards changes neither the proposed name nor the refusal, and a
// second name of the log (a link, "..") is refused as well.
void EndToEndTest::theLoadedLogIsNeverExportedOverWhateverTheFieldSays() {
  Program p;
  const QString trip = p.dir.filePath("trip.txt");
  QVERIFY(QFile::copy(p.logFile, trip));
  QVERIFY(QFile::link(trip, p.dir.filePath("alias.txt")));
  p.logFile = trip;
  MainWindow& w = p.start();
  p.loadSample();
  QVERIFY(w.session().hasFrames());
  QFile log(trip);
  QVERIFY(log.open(QIODevice::ReadOnly));
  const QByteArray raw = log.readAll();
  log.close();
  // The next log is picked ("..." fills the field), not loaded yet.
  QTemporaryDir other;
  const QString next = other.filePath("next.txt");
  QVERIFY(QFile::copy(trip, next));
  child<QLineEdit>(&w, "ELogTime1")->setText(next);
  auto* save = child<QPushButton>(&w, "BSaveCsv");
  QVERIFY(save->isEnabled());
  const QString dirName = QFileInfo(p.dir.path()).fileName();
  for (const QString& chosen :
       {p.dir.filePath("trip"), p.dir.filePath("alias.txt"), p.dir.filePath("../" + dirName + "/trip.txt")}) {
    p.errors.clear();
    p.exportPath = chosen;
    p.exportFilter = 2;  // tab: ".txt"
    save->click();
    QCOMPARE(p.proposedExport, p.dir.filePath("trip"));
    QTRY_COMPARE(p.errors.size(), 1);
    QVERIFY2(p.errors[0].contains("Это загруженный файл"), qPrintable(p.errors[0]));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), raw);
    log.close();
  }
  QCOMPARE(p.infos.size(), 0);
}

// Unticking a parameter in the upper chart group changes sector 1 at once and shows
// the same ticks and order in the selection window's tab.
void EndToEndTest::chartGroupEditsReachTheSelectionWindow() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  p.inSelectionWindow = [&](QDialog& d) {
    auto* list = child<QAbstractItemView>(&d, "ChEbu");
    for (int r : {1, 4, 2}) clickRow(list, r);
    child<QPushButton>(&d, "ButEbuOk")->click();
  };
  child<QToolButton>(&w, "ButScroll1_1")->click();
  w.pageAll()->setCurrentIndex(2);
  QApplication::processEvents();
  auto* checks = child<QAbstractItemView>(&w, "ChParGr1Top");
  QCOMPARE(w.chartRow(0)->boundSector(), 1);
  QCOMPARE(checks->model()->index(4, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
  clickRow(checks, 4);
  QCOMPARE(checks->model()->index(4, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
  QCOMPARE(w.sectors().sector(1).order, (std::vector<int>{1, 2}));
  QCOMPARE(w.chartRow(0)->column(0)->usedSlots(), 2);
  QCOMPARE(w.tablesPage(0)->table(0)->panel()->model().parameterCount(), 2);
  const selection::TabSelection& tab = w.selectionWindow()->model().tab(0);
  QCOMPARE(tab.order(), (std::vector<int>{1, 2}));
  QVERIFY(!tab.ticked(4));
  // The chart tab's table follows the charts; a click in its column 1 selects node 1.
  TablePanel* table = w.chartTable(1)->panel();
  QCOMPARE(table->model().parameterCount(), 2);
  w.chartRow(0)->chooserPages()->setCurrentIndex(w.chartRow(0)->chooserPages()->count() - 1);
  QApplication::processEvents();
  w.chartRow(0)->selectOrderNode(0);
  QCOMPARE(w.chartRow(0)->orderTree()->currentIndex().row(), 0);
  QAbstractItemView* grid = table->grid();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualRect(grid->model()->index(3, 1)).center());
  QCOMPARE(w.chartRow(0)->orderTree()->currentIndex().row(), 1);
  // The keys moving across the columns select the nodes as well.
  QTest::keyClick(grid, Qt::Key_Left);
  QCOMPARE(w.chartRow(0)->orderTree()->currentIndex().row(), 0);
  QTest::keyClick(grid, Qt::Key_Right);
  QCOMPARE(w.chartRow(0)->orderTree()->currentIndex().row(), 1);
  // A click on the header of column 0 highlights its parameter on the charts and selects node 0.
  QHeaderView* titles = table->grid()->horizontalHeader();
  QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                    QPoint(titles->sectionViewportPosition(0) + 5, titles->height() / 2));
  QVERIFY(table->isHighlighted(0));
  QVERIFY(w.sectors().highlighted(1, 0));
  QCOMPARE(w.chartRow(0)->orderTree()->currentIndex().row(), 0);
}

// With "offer the choice when the page is empty" on, a load that shows the empty
// "Параметры" page opens the choice for sector 1; a page that shows something does not.
void EndToEndTest::emptyPageOffersTheChoiceAfterALoad() {
  Program p;
  MainWindow& w = p.start();
  child<QCheckBox>(&w, "CBox12")->setChecked(true);
  int target = 0;
  bool loadIdle = false;
  p.inSelectionWindow = [&](QDialog&) {
    target = w.selectionWindow()->model().targetSector();
    // The offer comes once the load has ended.
    loadIdle = !w.loadCommand()->loading() && child<QPushButton>(&w, "BZagrLogTime1")->isEnabled();
  };
  p.loadSample();
  QVERIFY(loadIdle);
  QCOMPARE(w.pageAll()->currentIndex(), 1);
  QCOMPARE(p.dialogRuns, 1);
  QCOMPARE(target, 1);
  p.inSelectionWindow = [&](QDialog& d) {
    clickRow(child<QAbstractItemView>(&d, "ChEbu"), 0);
    child<QPushButton>(&d, "ButEbuOk")->click();
  };
  child<QToolButton>(&w, "ButScroll1_1")->click();
  QCOMPARE(p.dialogRuns, 2);
  child<QPushButton>(&w, "BZagrLogTime1")->click();
  QCOMPARE(p.dialogRuns, 2);
  // The same profile: the choice is shown again over the new load.
  QCOMPARE(w.sectors().sector(1).parameters.size(), std::size_t{1});
}

// A reload of the same profile that fails empties every sector, its highlights too, but
// keeps its tab and set, so the next choice opens where the last one was made.
void EndToEndTest::aFailedReloadKeepsTheSectorsTabAndSet() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  // Set 3 of the flags tab holds two of its parameters; sector 1 is chosen by pressing it.
  selection::TabSelection& flags = w.selectionWindow()->model().tab(1);
  QVERIFY(flags.itemCount() > 3);
  saveSetThree(flags, {1, 3});
  p.inSelectionWindow = [&](QDialog& d) {
    w.selectionWindow()->pages()->setCurrentIndex(1);
    child<QPushButton>(&d, "BFlag_3")->click();
    child<QPushButton>(&d, "ButFlagOk")->click();
  };
  child<QToolButton>(&w, "ButScroll1_1")->click();
  const selection::SectorSelection before = w.sectors().sector(1);
  QCOMPARE(before.tab, 1);
  QCOMPARE(before.set, 3);
  QCOMPARE(before.order, (std::vector<int>{1, 3}));
  w.sectors().toggleHighlight(1, 1);
  QVERIFY(w.sectors().highlighted(1, 1));

  QFile bad(p.dir.filePath("bad.log"));
  QVERIFY(bad.open(QIODevice::WriteOnly));
  bad.write("not an exchange log\r\n");
  bad.close();
  child<QLineEdit>(&w, "ELogTime1")->setText(bad.fileName());
  p.errors.clear();
  child<QPushButton>(&w, "BZagrLogTime1")->click();
  QCOMPARE(p.errors.size(), 1);  // the load failed and said so
  QVERIFY(w.sectors().sector(1).empty());
  QVERIFY(!w.sectors().highlighted(1, 1));
  QVERIFY(!child<SectorPanelsView>(&w, "P1_1")->slotVisible(0));
  QCOMPARE(w.sectors().sector(1).tab, before.tab);
  QCOMPARE(w.sectors().sector(1).set, before.set);

  // The sample again: the choice of sector 1 opens on the flags tab with set 3 down.
  child<QLineEdit>(&w, "ELogTime1")->setText(QStringLiteral(KORVANTA_TEST_DATA "/sample/me1797_sample.log"));
  child<QPushButton>(&w, "BZagrLogTime1")->click();
  QVERIFY(w.session().hasFrames());
  int page = -1;
  int set = -1;
  p.inSelectionWindow = [&](QDialog&) {
    page = w.selectionWindow()->pages()->currentIndex();
    set = w.selectionWindow()->model().activeSet(1);
  };
  w.pageAll()->setCurrentIndex(1);
  QApplication::processEvents();
  child<QToolButton>(&w, "ButScroll1_1")->click();
  QCOMPARE(page, before.tab);
  QCOMPARE(set, before.set);
}

// Switching between diagnostic log and CSV file forgets what was chosen for the
// previous profile: sectors, the selection window's lists and sets.
void EndToEndTest::logKindSwitchForgetsTheChoices() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  p.inSelectionWindow = [&](QDialog& d) {
    clickRow(child<QAbstractItemView>(&d, "ChEbu"), 0);
    child<QPushButton>(&d, "ButEbuOk")->click();
  };
  child<QToolButton>(&w, "ButScroll1_1")->click();
  QVERIFY(!w.sectors().sector(1).empty());
  QVERIFY(!w.selectionWindow()->model().tab(0).empty());
  w.pageAll()->setCurrentIndex(0);
  p.exportPath.clear();
  child<QRadioButton>(&w, "RCsv")->click();
  QVERIFY(w.sectors().sector(1).empty());
  QCOMPARE(w.sectors().sector(1).tab, -1);
  QVERIFY(w.selectionWindow()->model().tab(0).empty());
  QVERIFY(!child<SectorPanelsView>(&w, "P1_1")->slotVisible(0));
  QCOMPARE(w.tablesPage(0)->table(0)->panel()->model().parameterCount(), 0);
}

// A right click on the multi-chart opens the sector chooser in its sending mode; a
// click on the lower middle sector copies the multi-chart's choice there and shows
// the lower chart tab.
void EndToEndTest::multiChartGoesToAColumnThroughTheSectorChooser() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  const auto& items = w.session().tabs()[0];
  std::vector<bool> ticks(items.size(), false);
  for (int i : {0, 1, 2}) ticks[static_cast<std::size_t>(i)] = true;
  w.sectors().apply(7, 0, 0, ticks, {2, 0, 1});
  sendTheMultiChartToSector(p, w, 5);
  QCOMPARE(w.sectors().sector(5).order, (std::vector<int>{2, 0, 1}));
  QCOMPARE(w.chartRow(1)->column(1)->usedSlots(), 3);
}

// The send of the multi-chart applies its choice as its selection window would open on
// it: an empty multi-chart empties the column picked, which keeps the multi-chart's tab
// (or the tab applied last, when the multi-chart never showed one).
void EndToEndTest::anEmptyMultiChartSentToAColumnEmptiesIt() {
  for (const bool shownBefore : {false, true}) {
    Program p;
    MainWindow& w = p.start();
    p.loadSample();
    std::vector<bool> ticks(w.session().tabs()[0].size(), false);
    for (int i : {0, 1, 2}) ticks[static_cast<std::size_t>(i)] = true;
    w.sectors().apply(5, 0, 0, ticks, {2, 0, 1});
    if (shownBefore) {
      std::vector<bool> acp(w.session().tabs()[3].size(), false);
      acp[1] = true;
      w.sectors().apply(7, 3, 0, acp, {1});
      w.sectors().clear(7);
    }
    QVERIFY(w.sectors().sector(7).empty());
    sendTheMultiChartToSector(p, w, 5);
    const selection::SectorSelection& column = w.sectors().sector(5);
    QVERIFY(column.parameters.empty());
    QVERIFY(column.order.empty());
    QCOMPARE(column.tab, shownBefore ? 3 : 0);
    QCOMPARE(w.pageAll()->currentIndex(), 3);
    QCOMPARE(w.chartRow(1)->column(1)->usedSlots(), 0);
  }
}

// The upper chart group's "Сохранить" saves the sector's choice as a set through the
// set-saving dialog; the set's button appears on the chart group and in the selection
// window. After another choice, the chart group's set button brings the set back.
void EndToEndTest::chartGroupSavesAndLoadsASet() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  auto choose = [&](std::vector<int> rows) {
    p.inSelectionWindow = [rows](QDialog& d) {
      auto* list = child<QAbstractItemView>(&d, "ChEbu");
      child<QPushButton>(&d, "ButEbuUnCheck")->click();
      for (int r : rows) clickRow(list, r);
      child<QPushButton>(&d, "ButEbuOk")->click();
    };
    child<QToolButton>(&w, "ButScroll1_1")->click();
  };
  choose({4, 1});
  w.pageAll()->setCurrentIndex(2);
  QApplication::processEvents();
  p.inSelectionWindow = [](QDialog& d) {
    QCOMPARE(d.objectName(), QString("FSvNab"));
    child<QRadioButton>(&d, "RB3")->click();
    child<QLineEdit>(&d, "ENameNab")->setText(QString::fromUtf8("Прогрев"));
    child<QPushButton>(&d, "ButSave")->click();
  };
  child<QPushButton>(&w, "ButSaveGr1Top")->click();
  QVERIFY2(p.errors.isEmpty(), qPrintable(p.errors.join("|")));
  auto* groupButton = child<QPushButton>(&w, "BNabGr1Top_3");
  QCOMPARE(groupButton->text(), QString::fromUtf8("Прогрев"));
  QVERIFY(groupButton->isEnabled());
  QVERIFY(groupButton->isChecked());
  QCOMPARE(child<QPushButton>(w.selectionWindow(), "BEbu_3")->text(), QString::fromUtf8("Прогрев"));
  QCOMPARE(w.sectors().sector(1).set, 3);

  choose({0});
  QCOMPARE(w.sectors().sector(1).order, std::vector<int>{0});
  groupButton->click();
  QCOMPARE(w.sectors().sector(1).order, (std::vector<int>{4, 1}));
  QCOMPARE(w.sectors().sector(1).set, 3);
  QCOMPARE(w.chartRow(0)->column(0)->usedSlots(), 2);

  // A tick on the chart group while the set is down: the edit goes into that set, which
  // stays down, marked as changed here and in the selection window.
  clickRow(child<QAbstractItemView>(&w, "ChParGr1Top"), 6);
  QCOMPARE(w.sectors().sector(1).order, (std::vector<int>{4, 1, 6}));
  QVERIFY(groupButton->isChecked());
  QCOMPARE(w.sectors().sector(1).set, 3);
  QCOMPARE(groupButton->text(), QString::fromUtf8("Прогрев"));
  QVERIFY(groupButton->property("changeMark").toBool());
  QCOMPARE(w.selectionWindow()->model().tab(0).downSet(), 3);
  QVERIFY(w.selectionWindow()->model().tab(0).button(3).marked);
}

// While a CSV file is loaded, saving a set asks first, the same way from the selection
// window and from a chart group: a plain question with "Нет" as its default button and
// no beep. Answered "Нет", nothing is saved.
void EndToEndTest::theCsvQuestionIsAskedAlikeOnBothRoads() {
  Program p;
  QStringList told;  // every beep and question, with the default button it was asked with
  p.dressOptions = [&told](StartUpOptions& o) {
    o.dialogs.beep = [&told] { told << "beep"; };
    o.dialogs.ask = [&told](QWidget*, const QString& text) {
      told << "default No: " + text;
      return false;
    };
    o.dialogs.confirm = [&told](QWidget*, const QString& text) {
      told << "default Yes: " + text;
      return false;
    };
  };
  MainWindow& w = p.start();
  p.importCsv();
  QVERIFY(w.session().hasFrames());
  const QStringList question{"default No: " + fromCp(selection::csvSaveQuestion())};
  QStringList fromWindow;
  p.inSelectionWindow = [&](QDialog& d) {
    if (d.objectName() != "FEbu") return;
    auto* list = child<QAbstractItemView>(&d, "ChEbu");
    for (int r : {0, 1}) clickRow(list, r);
    told.clear();
    child<QToolButton>(&d, "ButSaveEbu")->click();
    fromWindow = told;
    child<QPushButton>(&d, "ButEbuOk")->click();
  };
  child<QToolButton>(&w, "ButScroll1_1")->click();
  QCOMPARE(w.sectors().sector(1).order, (std::vector<int>{0, 1}));
  QCOMPARE(fromWindow, question);

  w.pageAll()->setCurrentIndex(2);
  QApplication::processEvents();
  const int runs = p.dialogRuns;
  auto* save = child<QPushButton>(&w, "ButSaveGr1Top");
  QVERIFY(save->isEnabled());
  told.clear();
  save->click();
  QCOMPARE(told, question);
  QCOMPARE(p.dialogRuns, runs);  // no set-saving dialog after "Нет"
  QCOMPARE(child<QPushButton>(w.selectionWindow(), "BEbu_1")->text(),
           QString::fromUtf8("Набор параметров 1"));
}

// "Убрать" on a column keeps the sector's ticks and order: its next choice opens on them
// with no set button down.
void EndToEndTest::removedColumnReopensWithItsTicksAndOrder() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  std::vector<int> rows;
  p.inSelectionWindow = [&](QDialog& d) {
    auto* list = child<QAbstractItemView>(&d, "ChEbu");
    child<QPushButton>(&d, "ButEbuUnCheck")->click();
    for (int r : rows) clickRow(list, r);
    child<QPushButton>(&d, "ButEbuOk")->click();
  };
  rows = {5, 2, 7};
  child<QToolButton>(&w, "ButScroll1_1")->click();
  rows = {1};
  child<QToolButton>(&w, "ButScroll1_2")->click();
  QCOMPARE(w.chartRow(0)->rowCode(), QString("110"));
  w.pageAll()->setCurrentIndex(5);
  w.chartRow(0)->removeColumn(1);
  QCOMPARE(w.pageAll()->currentIndex(), 2);
  QCOMPARE(w.chartRow(0)->rowCode(), QString("010"));
  QVERIFY(w.sectors().sector(1).parameters.empty());

  std::vector<int> shownOrder;
  int downSet = -1, ticks = 0;
  p.inSelectionWindow = [&](QDialog&) {
    const selection::TabSelection& tab = w.selectionWindow()->model().tab(0);
    shownOrder = tab.order();
    downSet = tab.downSet();
    ticks = tab.tickCount();
  };
  child<QToolButton>(&w, "ButScroll1_1")->click();
  QCOMPARE(shownOrder, (std::vector<int>{5, 2, 7}));
  QCOMPARE(ticks, 3);
  QCOMPARE(downSet, 0);
}

// A sector table's title opens the choice of its sector; a chart-tab table's "Изменить"
// opens the choice of its free set, starting from what its charts show, and shows the
// free set once confirmed; "Изменить" again starts from the free set.
void EndToEndTest::tablesAskForTheirOwnChoices() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  int target = 0;
  std::vector<int> rows;
  std::vector<int> shownOrder;  // the order the window opened on
  p.inSelectionWindow = [&](QDialog& d) {
    target = w.selectionWindow()->model().targetSector();
    shownOrder = w.selectionWindow()->model().tab(0).order();
    auto* list = child<QAbstractItemView>(&d, "ChEbu");
    child<QPushButton>(&d, "ButEbuUnCheck")->click();
    for (int r : rows) clickRow(list, r);
    child<QPushButton>(&d, "ButEbuOk")->click();
  };
  w.pageAll()->setCurrentIndex(5);
  QApplication::processEvents();
  rows = {2, 3};
  QTest::mouseClick(child<QLabel>(&w, "PScrTbl1_2"), Qt::LeftButton);
  QCOMPARE(target, 2);
  QCOMPARE(w.tablesPage(0)->table(1)->panel()->model().parameterCount(), 2);
  QCOMPARE(w.sectors().sector(2).order, (std::vector<int>{2, 3}));

  // The upper chart group shows sector 2 (the only column in use); its table follows.
  ChartTabTable* table = w.chartTable(1);
  QCOMPARE(table->panel()->model().parameterCount(), 2);
  w.pageAll()->setCurrentIndex(2);
  w.chartRow(0)->chooserPages()->setCurrentWidget(table);
  QApplication::processEvents();
  rows = {5, 6, 7};
  child<QPushButton>(&w, "BTbl01")->click();
  QCOMPARE(target, 8);
  QCOMPARE(shownOrder, (std::vector<int>{2, 3}));
  QCOMPARE(table->mode()->current(), 1);
  QCOMPARE(table->panel()->model().parameterCount(), 3);
  QCOMPARE(w.sectors().sector(8).order, (std::vector<int>{5, 6, 7}));
  // The charts keep their own choice.
  QCOMPARE(w.sectors().sector(2).order, (std::vector<int>{2, 3}));
  // A change of the free set starts from it.
  rows = {4};
  child<QPushButton>(&w, "BTbl01")->click();
  QCOMPARE(target, 8);
  QCOMPARE(shownOrder, (std::vector<int>{5, 6, 7}));
  QCOMPARE(table->panel()->model().parameterCount(), 1);
  QCOMPARE(w.sectors().sector(2).order, (std::vector<int>{2, 3}));
}

// A sector table's "..." on "Таблицы (верх)" or "(низ)", any of the three, and "Выбрать"
// or "Закрыть" in the selection window: the window closes over table 1's grid, and the
// pointer, standing still where the button was, enters the grid. The frame track bar keeps
// the focus the closing handed it, so the arrow keys step frames; a move of the pointer
// over the grid then gives the grid the focus, as it does everywhere.
void EndToEndTest::aTableChoiceGivesTheTrackTheFocusBack() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  auto* track = child<QSlider>(&w, "Track");
  bool accept = true;
  QPointF pointer;  // where the pointer stood when the window closed
  p.inSelectionWindow = [&](QDialog& d) {
    if (accept) {
      child<QPushButton>(&d, "ButEbuUnCheck")->click();
      auto* list = child<QAbstractItemView>(&d, "ChEbu");
      for (int r : {1, 2}) clickRow(list, r);
    }
    auto* button = child<QPushButton>(&d, accept ? "ButEbuOk" : "ButEbuNo");
    pointer = button->mapToGlobal(QPointF(button->rect().center()));
    QTest::mouseClick(button, Qt::LeftButton);
  };
  for (int row = 0; row < 2; ++row) {
    w.pageAll()->setCurrentIndex(5 + row);
    QApplication::processEvents();
    QTableView* firstGrid = w.tablesPage(row)->table(0)->panel()->grid();
    for (int table = 0; table < 3; ++table) {
      for (const bool chosen : {true, false}) {
        accept = chosen;
        const int sector = row * 3 + table + 1;
        const QString road = QString("table %1, %2").arg(sector).arg(chosen ? "Выбрать" : "Закрыть");
        auto* choose = child<QToolButton>(&w, QString("ButScrTbl1_%1").arg(sector));
        QTest::mouseClick(choose, Qt::LeftButton);
        QVERIFY2(!w.sectors().sector(row * 3 + 1).parameters.empty(), qPrintable(road));
        QVERIFY2(firstGrid->isVisible(), qPrintable(road));
        QEnterEvent still(QPointF(5, 5), QPointF(5, 5), pointer);
        QApplication::sendEvent(firstGrid->viewport(), &still);
        QVERIFY2(w.focusWidget() == track,
                 qPrintable(road + ": " + (w.focusWidget() ? w.focusWidget()->objectName() : "none")));
        QTest::mouseMove(firstGrid->viewport(), QPoint(20, 20));
        QVERIFY2(w.focusWidget() == firstGrid, qPrintable(road));
      }
    }
  }
}

// "Снять отметки" unticks every row and the count says so; "Выбрать" is left as the last
// tick left it, and pressed with nothing ticked gives the sector its tab's caption over
// no panels.
void EndToEndTest::uncheckingEverythingCountsNoTicks() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  p.inSelectionWindow = [&](QDialog& d) {
    auto* list = child<QAbstractItemView>(&d, "ChEbu");
    auto* count = child<QLabel>(&d, "LKolChEbu");
    auto* uncheck = child<QPushButton>(&d, "ButEbuUnCheck");
    for (int r : {2, 3}) clickRow(list, r);
    QCOMPARE(count->text(), QString::fromUtf8("Выбрано: 2 парам. из 12"));
    QTest::mouseClick(uncheck, Qt::LeftButton);
    QCOMPARE(count->text(), QString::fromUtf8("Выбрано: 0 парам. из 12"));
    QVERIFY(!uncheck->isEnabled());
    QCOMPARE(child<QAbstractItemView>(&d, "TrListEbu")->model()->rowCount(), 0);
    // A tick after it counts from none.
    clickRow(list, 5);
    QCOMPARE(count->text(), QString::fromUtf8("Выбрано: 1 парам. из 12"));
    QTest::mouseClick(uncheck, Qt::LeftButton);
    QCOMPARE(count->text(), QString::fromUtf8("Выбрано: 0 парам. из 12"));
    auto* ok = child<QPushButton>(&d, "ButEbuOk");
    QVERIFY(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
  };
  w.pageAll()->setCurrentIndex(1);
  QApplication::processEvents();
  QTest::mouseClick(child<QToolButton>(&w, "ButScroll1_1"), Qt::LeftButton);
  QCOMPARE(p.dialogRuns, 1);
  const selection::SectorSelection& sel = w.sectors().sector(1);
  QCOMPARE(fromCp(text::trim1251(sel.caption)), QString::fromUtf8("Осн. парам. ЭБУ"));
  QVERIFY(sel.parameters.empty());
  QCOMPARE(w.tablesPage(0)->table(0)->panel()->model().parameterCount(), 0);
}

// The three chart-tab tables in "Произвольный набор параметров": a load of another
// profile, a CSV file loaded again, a reload of the same profile that fails and a switch
// of the log kind each put them back on "Параметры - как на графиках" without opening the
// selection window and without a warning.
void EndToEndTest::freeTablesFollowTheChartsQuietlyThroughLoads() {
  struct Case {
    const char* road;
    std::function<void(Program&, MainWindow&)> before;
    std::function<void(Program&, MainWindow&)> road_;
    int loadErrors;  // the load's own failure message
  };
  const auto sample = [](Program& p, MainWindow&) { p.loadSample(); };
  const auto csv = [](Program& p, MainWindow&) { p.importCsv(); };
  const Case cases[] = {
      {"another profile", sample, [](Program& p, MainWindow&) { p.loadAnotherProfile(); }, 0},
      {"CSV loaded again", csv,
       [](Program&, MainWindow& w) { child<QPushButton>(&w, "BZagrLogTime1")->click(); }, 0},
      {"failed reload", sample,
       [](Program& p, MainWindow&) {
         QFile bad(p.dir.filePath("bad.log"));
         QVERIFY(bad.open(QIODevice::WriteOnly));
         bad.write("not an exchange log\r\n");
         bad.close();
         p.loadPath(bad.fileName());
       },
       1},
      {"log kind switched", sample, [](Program&, MainWindow& w) { child<QRadioButton>(&w, "RCsv")->click(); },
       0},
  };
  for (const Case& c : cases) {
    Program p;
    MainWindow& w = p.start();
    c.before(p, w);
    QVERIFY2(w.session().logLoaded(), c.road);
    p.inSelectionWindow = [](QDialog& d) {
      auto* list = child<QAbstractItemView>(&d, "ChEbu");
      for (int r : {0, 1}) clickRow(list, r);
      child<QPushButton>(&d, "ButEbuOk")->click();
    };
    for (int t = 1; t <= 3; ++t) {
      w.chartTable(t)->mode()->box()->setCurrentIndex(1);
      QVERIFY2(w.chartTable(t)->mode()->hasFreeSet(), c.road);
      QCOMPARE(w.chartTable(t)->panel()->model().parameterCount(), 2);
    }
    const int runs = p.dialogRuns;
    p.errors.clear();
    c.road_(p, w);
    QVERIFY2(p.dialogRuns == runs, c.road);
    QVERIFY2(!p.errors.contains(QString("Выберите профиль и загрузите лог.")), c.road);
    QVERIFY2(p.errors.size() == c.loadErrors, qPrintable(QString(c.road) + ": " + p.errors.join("|")));
    for (int t = 1; t <= 3; ++t) {
      const QString where = QString("%1, table %2").arg(c.road).arg(t);
      ChartTabMode* mode = w.chartTable(t)->mode();
      QVERIFY2(mode->current() == 0, qPrintable(where));
      QVERIFY2(mode->box()->currentText() == QString("Параметры - как на графиках"), qPrintable(where));
      QVERIFY2(!mode->hasFreeSet(), qPrintable(where));
      QVERIFY2(w.chartTable(t)->panel()->model().parameterCount() == 0, qPrintable(where));
    }
  }
}

// Wherever a sector's choice is asked for (its panels' choose button or body, its table's
// title or the title's "..." button, a chart column's box, menu or picture, the
// multi-chart's header), that sector's views read the waiting text while the selection
// window is open and no other control of the window does; they get their captions back
// when it is closed without a choice. A chart-tab table's free set (its mode box, its
// "Изменить") and a chart group's "Снять отметки" open the window with no view waiting.
void EndToEndTest::sectorViewsWaitWhileTheirChoiceIsOpen() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  QVERIFY(w.session().hasFrames());
  const QString waiting = QString::fromUtf8("Ожидание выбора пользователя");
  // Every control of the window that reads the waiting text now, by name, sorted.
  auto waitingViews = [&] {
    QStringList names;
    for (QWidget* c : w.findChildren<QWidget*>()) {
      QString text;
      if (auto* v = qobject_cast<SectorPanelsView*>(c))
        text = v->captionText();
      else if (auto* l = qobject_cast<QLabel*>(c))
        text = l->text();
      else if (auto* t = qobject_cast<PaintedText*>(c))
        text = t->text();
      else if (auto* b = qobject_cast<QAbstractButton*>(c))
        text = b->text();
      else if (auto* box = qobject_cast<QComboBox*>(c))
        text = box->currentText();
      if (text.trimmed() == waiting) names << c->objectName();
    }
    names.sort();
    return names;
  };
  QStringList seen;
  bool choose = false;
  p.inSelectionWindow = [&](QDialog& d) {
    seen = waitingViews();
    if (!choose) return;  // closed without OK
    clickRow(child<QAbstractItemView>(&d, "ChEbu"), 0);
    child<QPushButton>(&d, "ButEbuOk")->click();
  };
  auto showPage = [&](int page) {
    w.pageAll()->setCurrentIndex(page);
    QApplication::processEvents();
  };
  struct Case {
    const char* road;
    QStringList waits;
    std::function<void()> ask;
  };
  const Case cases[] = {
      {"panels' choose button",
       {"P1_5", "PScrTbl1_5"},
       [&] { child<QToolButton>(&w, "ButScroll1_5")->click(); }},
      {"table title",
       {"P1_2", "PScrTbl1_2"},
       [&] { QTest::mouseClick(child<QLabel>(&w, "PScrTbl1_2"), Qt::LeftButton); }},
      // The title's "..." pressed from the keyboard: a tab stop a screen reader names.
      {"table title's button",
       {"P1_1", "PScrTbl1_1"},
       [&] {
         auto* button = child<QToolButton>(&w, "ButScrTbl1_1");
         QVERIFY(button->focusPolicy() & Qt::TabFocus);
         QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
         QVERIFY(a && a->text(QAccessible::Name).contains(QString::fromUtf8("Выбор параметров")));
         w.activateWindow();
         QVERIFY(QTest::qWaitForWindowActive(&w));
         button->setFocus(Qt::TabFocusReason);
         QVERIFY(button->hasFocus());
         QTest::keyClick(button, Qt::Key_Space);
       }},
      {"panels' body",
       {"P1_4", "PScrTbl1_4"},
       [&] {
         showPage(1);
         auto* v = child<SectorPanelsView>(&w, "P1_4");
         QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(20, v->height() - 5));
       }},
      {"chart column's box",
       {"P1_1", "PScrTbl1_1"},
       [&] {
         showPage(2);
         auto* col = child<ChartColumn>(&w, "PanGr1Top_L");
         QTest::mousePress(col->viewport(), Qt::LeftButton, {}, QPoint(5, col->viewport()->height() - 5));
       }},
      {"chart column's menu",
       {"P1_6", "PScrTbl1_6"},
       [&] { w.chartRow(1)->columnMenu(4)->findChild<QAction*>("NOn3Gr1Bot_L")->trigger(); }},
      {"chart picture", {"P1_3", "PScrTbl1_3"}, [&] { w.chartRow(0)->pictureCellClicked(0, 3, false, {}); }},
      {"multi-chart header",
       {"LGr2"},
       [&] {
         showPage(4);
         QTest::mouseClick(child<QLabel>(&w, "LGr2"), Qt::LeftButton);
       }},
      // The first free set of a chart-tab table; the choice cancelled puts the box back.
      {"chart-tab table's mode box",
       {},
       [&] {
         showPage(2);
         w.chartRow(0)->chooserPages()->setCurrentWidget(w.chartTable(1));
         w.chartTable(1)->mode()->box()->setCurrentIndex(1);
         QCOMPARE(w.chartTable(1)->mode()->current(), 0);
       }},
      {"chart-tab table's change button", {}, [&] { child<QPushButton>(&w, "BTbl03")->click(); }},
      // The window opens on the group's tab with nothing ticked; the sector keeps its caption.
      {"lower chart group's uncheck button",
       {},
       [&] {
         showPage(3);
         child<QPushButton>(&w, "ButTabParUnChGr1Bot")->click();
       }},
      {"multi-chart group's uncheck button",
       {},
       [&] {
         showPage(4);
         child<QPushButton>(&w, "ButTabParUnChGr2")->click();
       }},
  };
  // The chart groups of the lower row and of the multi-chart show a choice to uncheck.
  w.sectors().apply(5, 0, 0, {true, true}, {0, 1});
  w.sectors().apply(7, 0, 0, {true, true}, {0, 1});
  showPage(5);
  for (const Case& c : cases) {
    // The table cases come first, on the tables page shown once.
    if (w.pageAll()->currentIndex() != 5) showPage(5);
    const QStringList captionsBefore = {child<SectorPanelsView>(&w, "P1_1")->captionText(),
                                        child<QLabel>(&w, "PScrTbl1_1")->text(),
                                        child<QLabel>(&w, "LGr2")->text()};
    seen.clear();
    const int runs = p.dialogRuns;
    c.ask();
    QVERIFY2(p.dialogRuns == runs + 1, c.road);
    QStringList waits = c.waits;
    waits.sort();
    QVERIFY2(seen == waits, qPrintable(QString(c.road) + ": " + seen.join(' ')));
    QVERIFY2(waitingViews().isEmpty(), c.road);
    const QStringList captionsAfter = {child<SectorPanelsView>(&w, "P1_1")->captionText(),
                                       child<QLabel>(&w, "PScrTbl1_1")->text(),
                                       child<QLabel>(&w, "LGr2")->text()};
    QVERIFY2(captionsAfter == captionsBefore, c.road);
  }
  // A choice made shows the chosen tab's caption on both instead.
  choose = true;
  w.sectors().requestChoice(3);
  const QString tab = fromCp(text::trim1251(w.sectors().sector(3).caption));
  QVERIFY(!tab.isEmpty());
  QCOMPARE(child<SectorPanelsView>(&w, "P1_3")->captionText(), tab);
  QCOMPARE(child<QLabel>(&w, "PScrTbl1_3")->text(), "       " + tab);
}

namespace {

// Sector s chosen through its "..." with list rows `rows` of the first tab ticked, and
// set button `set` of that tab pressed first when not 0.
void chooseThroughTheWindow(Program& p, MainWindow& w, int sector, std::vector<int> rows, int set = 0) {
  p.inSelectionWindow = [rows, set](QDialog& d) {
    if (set) child<QPushButton>(&d, QString("BEbu_%1").arg(set))->click();
    auto* list = child<QAbstractItemView>(&d, "ChEbu");
    for (int r : rows) clickRow(list, r);
    child<QPushButton>(&d, "ButEbuOk")->click();
  };
  const int page = w.pageAll()->currentIndex();
  w.pageAll()->setCurrentIndex(1);
  QApplication::processEvents();
  child<QToolButton>(&w, QString("ButScroll1_%1").arg(sector))->click();
  w.pageAll()->setCurrentIndex(page);
  QApplication::processEvents();
  p.inSelectionWindow = nullptr;
}

// The selection window opened for `sector` by its "..." on "Параметры" and shut without a
// choice: by "Закрыть" after a tick, or by Escape with nothing ticked; then the upper
// chart page again.
enum class Shut { CloseButton, Escape };
void openAndShutTheWindowFor(Program& p, MainWindow& w, int sector, Shut how) {
  int shown = 0;
  p.inSelectionWindow = [how, &shown](QDialog& d) {
    ++shown;
    auto* list = child<QAbstractItemView>(&d, "ChEbu");
    if (how == Shut::CloseButton) {
      clickRow(list, 9);
      child<QPushButton>(&d, "ButEbuNo")->click();
    } else {
      QTest::keyClick(list, Qt::Key_Escape);
    }
    QCOMPARE(d.result(), int(QDialog::Rejected));
  };
  w.pageAll()->setCurrentIndex(1);
  QApplication::processEvents();
  child<QToolButton>(&w, QString("ButScroll1_%1").arg(sector))->click();
  QCOMPARE(shown, 1);
  w.pageAll()->setCurrentIndex(2);
  QApplication::processEvents();
}

// The Tab stops from `start` on, in order, until the focus leaves `scope` or comes back
// to `start`: each by its name, a page control's tabs by the page control's name. A stop
// that looks the same as with the focus back on `start` shows no focus and is marked so;
// a dialog's default button is drawn with the focus look whether focused or not (Enter
// presses it), so its look is not compared.
QStringList tabStops(QWidget* start, QWidget* scope) {
  QStringList stops;
  start->setFocus(Qt::TabFocusReason);
  QTest::keyClick(start, Qt::Key_Tab);
  for (QWidget* f = QApplication::focusWidget();
       f && f != start && scope->isAncestorOf(f) && stops.size() < 60; f = QApplication::focusWidget()) {
    const bool tabs = qobject_cast<QTabBar*>(f) && f->parentWidget();
    QString name = tabs ? f->parentWidget()->objectName() : f->objectName();
    const auto* button = qobject_cast<QPushButton*>(f);
    if (!button || !button->isDefault()) {
      const QImage focused = f->grab().toImage();
      start->setFocus(Qt::TabFocusReason);
      if (f->grab().toImage() == focused) name += " (no focus shown)";
      f->setFocus(Qt::TabFocusReason);
    }
    stops << name;
    QTest::keyClick(f, Qt::Key_Tab);
  }
  return stops;
}

// Every shown chart of a column lies inside the column's view: their heights fit it.
bool chartsFit(ChartColumn* col) {
  const int n = col->usedSlots();
  return n > 0 && col->panel(n - 1)->geometry().bottom() <= col->viewport()->height() + 2;
}

}  // namespace

// A set left down on a tab by an earlier choice of sector 4 is never written by an
// edit of sector 1's chart group: sector 4 keeps its set, the set its parameters.
void EndToEndTest::chartGroupEditNeverOverwritesAnotherSectorsSet() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  selection::TabSelection& tab = w.selectionWindow()->model().tab(0);
  const std::string numbers = saveSetThree(tab, {3, 5});
  chooseThroughTheWindow(p, w, 1, {1, 2});
  chooseThroughTheWindow(p, w, 4, {}, 3);
  QCOMPARE(w.sectors().sector(4).set, 3);
  QCOMPARE(w.sectors().sector(4).order, (std::vector<int>{3, 5}));
  QCOMPARE(w.selectionWindow()->model().activeSet(0), 3);  // the window keeps set 3 down

  w.pageAll()->setCurrentIndex(2);
  QApplication::processEvents();
  QCOMPARE(w.chartRow(0)->boundSector(), 1);
  clickRow(child<QAbstractItemView>(&w, "ChParGr1Top"), 7);
  QCOMPARE(w.sectors().sector(1).order, (std::vector<int>{1, 2, 7}));
  QCOMPARE(tab.workSet(3).numberText(), numbers);
  QVERIFY(!tab.button(3).marked);
  QCOMPARE(w.sectors().sector(4).set, 3);
  QCOMPARE(w.chartRow(1)->setButtons()->pressed(), 3);
  QCOMPARE(w.chartRow(1)->setButtons()->button(3)->text(), QString("Three"));
}

// A highlighted panel's parameter sent with its column to the multi-chart is marked
// there; the multi-chart sent back to another column marks it there too.
void EndToEndTest::sendingAHighlightedColumnMarksItOnTheMultiChart() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  chooseThroughTheWindow(p, w, 1, {1, 4, 2});
  w.sectors().toggleHighlight(1, 1);  // the parameter of row 4
  w.pageAll()->setCurrentIndex(2);
  QApplication::processEvents();
  QMenu* menu = w.chartRow(0)->columnMenu(1);
  QVERIFY(menu);
  auto* send = menu->findChild<QAction*>("NToGr2Gr1Top_L");
  QVERIFY(send && send->isEnabled());
  send->trigger();
  QCOMPARE(w.pageAll()->currentIndex(), 4);
  MultiChartPage* multi = w.multiChartPage();
  QCOMPARE(multi->shownCount(), 3);
  QVERIFY(!multi->highlighted(0));
  QVERIFY(multi->highlighted(1));
  QVERIFY(!multi->highlighted(2));
  QCOMPARE(multi->valueSeries(1).penWidth(), 2);

  // Back to sector 5 through the sector chooser: the panel of row 4 is lit there.
  p.inSelectionWindow = [&](QDialog& d) {
    auto* chooser = static_cast<SectorChooser*>(&d);
    chooser->pointerAt(d.width() / 2, d.height() * 3 / 4);
    chooser->changeClicked();
  };
  auto* chart = child<QWidget>(&w, "Crt2");
  QTest::mouseClick(chart, Qt::RightButton, {}, chart->rect().center());
  QCOMPARE(w.sectors().sector(5).order, (std::vector<int>{1, 4, 2}));
  QVERIFY(w.sectors().highlighted(5, 1));
  QVERIFY(!w.sectors().highlighted(5, 0));
}

// The charts of a column are fitted to it after a tick on the chooser (whatever height
// the user set before) and after "Убрать" in the sector chooser; a move keeps the height.
void EndToEndTest::chartHeightsAreFittedAfterTicksAndAfterARemoval() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  chooseThroughTheWindow(p, w, 1, {1});
  w.pageAll()->setCurrentIndex(2);
  QApplication::processEvents();
  ChartRowPage* row = w.chartRow(0);
  // The one chart stands at the bar's maximum: the user's move is below it.
  row->heightBar()->setValue(row->heightBar()->maximum() - 1);
  QVERIFY(row->resizePending());
  auto* checks = child<QAbstractItemView>(&w, "ChParGr1Top");
  for (int r : {2, 3, 4, 5, 6}) clickRow(checks, r);
  ChartColumn* col = row->column(0);
  QCOMPARE(col->usedSlots(), 6);
  QTRY_VERIFY(chartsFit(col));
  QVERIFY(!row->resizePending());
  child<QToolButton>(&w, "ButUpGr1Top")->click();
  QVERIFY(row->resizePending());  // a move keeps the height the user set

  // Two columns, the user's height again; "Убрать" on the second in the sector chooser.
  chooseThroughTheWindow(p, w, 2, {7, 8, 9, 10, 11, 12});
  row->heightBar()->setValue(row->heightBar()->maximum());
  QVERIFY(!chartsFit(col));
  p.inSelectionWindow = [&](QDialog& d) {
    QCOMPARE(d.objectName(), QString("FVibNab"));
    auto* chooser = static_cast<SectorChooser*>(&d);
    chooser->pointerAt(d.width() / 2, d.height() / 4);
    QCOMPARE(chooser->hoverSector(), 2);
    chooser->removeClicked();
  };
  QTest::mouseClick(child<QWidget>(&w, "LGraf1Top"), Qt::LeftButton);
  QVERIFY(w.sectors().sector(2).empty());
  QCOMPARE(w.sectors().sector(2).order.size(), 6u);  // its ticks and order are kept
  QVERIFY(!row->resizePending());
  QTRY_VERIFY(chartsFit(col));
}

// The multi-chart's header reads the waiting text while its choice is open, whichever
// control asked for it, and its caption again afterwards.
void EndToEndTest::multiChartWaitsWhileItsChoiceIsOpenFromEveryOrigin() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  const auto& items = w.session().tabs()[0];
  std::vector<bool> ticks(items.size(), false);
  ticks[0] = true;
  w.sectors().apply(7, 0, 0, ticks, {0});
  w.pageAll()->setCurrentIndex(4);
  QApplication::processEvents();
  auto* caption = child<QLabel>(&w, "LGr2");
  const QString shown = caption->text();
  QStringList seen;
  p.inSelectionWindow = [&](QDialog&) { seen << caption->text(); };
  child<QToolButton>(&w, "ButScroll1_7")->click();
  QTest::mouseClick(caption, Qt::LeftButton);
  // The list emptied by its last untick opens the choice too.
  clickRow(child<QAbstractItemView>(&w, "LVParGr2"), 0);
  QCOMPARE(seen, QStringList(3, QString("Ожидание выбора пользователя")));
  QVERIFY(caption->text() != QString("Ожидание выбора пользователя"));
  ticks[0] = false;
  ticks[1] = true;
  w.sectors().apply(7, 0, 0, ticks, {1});
  QCOMPARE(caption->text(), shown);
}

// After the log kind is switched no log is loaded: every "choose" control warns and
// opens no selection window.
void EndToEndTest::chooseControlsWarnAfterTheLogKindIsSwitched() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  QVERIFY(w.session().logLoaded());
  child<QRadioButton>(&w, "RCsv")->click();
  QVERIFY(!w.session().logLoaded());
  // The pages warn through the window's dialogs.
  p.errors.clear();
  const int runs = p.dialogRuns;
  w.pageAll()->setCurrentIndex(1);
  QApplication::processEvents();
  child<QToolButton>(&w, "ButScroll1_1")->click();
  w.pageAll()->setCurrentIndex(4);
  QApplication::processEvents();
  child<QToolButton>(&w, "ButScroll1_7")->click();
  QCOMPARE(p.dialogRuns, runs);
  QCOMPARE(p.errors, QStringList(2, QString("Выберите профиль и загрузите лог.")));
}

// A reload of the same profile lays each chart column and the multi-chart anew exactly
// once, over the new tables (the start of the load only empties them), whether the
// sector shows parameters or not and whatever page is shown.
void EndToEndTest::aLoadRefillsEachChartOnce() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  chooseThroughTheWindow(p, w, 1, {1, 2});
  chooseThroughTheWindow(p, w, 5, {3});
  const auto& items = w.session().tabs()[0];
  std::vector<bool> ticks(items.size(), false);
  for (int i : {0, 4}) ticks[static_cast<std::size_t>(i)] = true;
  w.sectors().apply(7, 0, 0, ticks, {4, 0});
  for (int page : {2, 4}) {
    w.pageAll()->setCurrentIndex(page);
    QApplication::processEvents();
    std::map<QObject*, int> refills;
    std::vector<QObject*> charts{w.multiChartPage()};
    for (int row = 0; row < 2; ++row)
      for (int c = 0; c < 3; ++c) charts.push_back(w.chartRow(row)->column(c));
    QObject guard;
    for (QObject* chart : charts) {
      refills[chart] = 0;
      auto count = [&refills, chart] { ++refills[chart]; };
      if (auto* column = qobject_cast<ChartColumn*>(chart))
        QObject::connect(column, &ChartColumn::refilled, &guard, count);
      else
        QObject::connect(w.multiChartPage(), &MultiChartPage::refilled, &guard, count);
    }
    child<QPushButton>(&w, "BZagrLogTime1")->click();
    QApplication::processEvents();
    for (QObject* chart : charts) QCOMPARE(refills[chart], 1);
    QCOMPARE(w.chartRow(0)->column(0)->usedSlots(), 2);
    QCOMPARE(w.chartRow(1)->column(1)->usedSlots(), 1);
    QCOMPARE(w.multiChartPage()->shownCount(), 2);
    if (page == 2) {
      // Out of sight, the multi-chart builds no number column; it takes its two when its
      // page shows.
      const int read = w.session().numericColumns().readCount();
      w.pageAll()->setCurrentIndex(4);
      QApplication::processEvents();
      QCOMPARE(w.session().numericColumns().readCount(), read + 2);
      QCOMPARE(w.multiChartPage()->valueSeries(1).count(), w.session().frameCount());
    }
  }
}

// The sector chooser's place on the screen: opened from a chart tab's header strip, 100
// right of and 86 below the main window's corner; from a chart group's header or the
// multi-chart, 50 left of the upper size strip's left within its header and 118 below
// the window's top.
void EndToEndTest::sectorChooserOpensWhereItsOpenerPutsIt() {
  Program p;
  MainWindow& w = p.start();
  w.move(150, 60);
  p.loadSample();
  chooseThroughTheWindow(p, w, 1, {1, 2});
  chooseThroughTheWindow(p, w, 4, {3});
  std::vector<bool> ticks(w.session().tabs()[0].size(), false);
  ticks[0] = true;
  w.sectors().apply(7, 0, 0, ticks, {0});
  w.pageAll()->setCurrentIndex(2);
  QApplication::processEvents();
  QWidget* strip = w.chartRow(0)->sizePanel();
  QCOMPARE(strip->objectName(), QString("PGr1TopWH"));
  QCOMPARE(strip->parentWidget()->objectName(), QString("PGraf1Top"));
  const int stripLeft = strip->x();
  const QPoint byHeader(w.x() + 100, w.y() + 86);
  const QPoint byStrip(w.x() + stripLeft - 50, w.y() + 118);
  QPoint at;
  QString caption;
  p.inSelectionWindow = [&](QDialog& d) {
    QCOMPARE(d.objectName(), QString("FVibNab"));
    at = d.pos();
    caption = d.windowTitle();
  };
  const QString edit("Выбор сектора для отображения параметров");
  const QString send("Отправить параметры из \"Мульти - графика\" в сектор ...");
  const struct {
    const char* control;
    int page;
    Qt::MouseButton button;
    QPoint at;
    QString caption;
  } cases[] = {
      {"PGraf1Top", 2, Qt::LeftButton, byHeader, edit},   {"LGraf1Top", 2, Qt::LeftButton, byHeader, edit},
      {"LGraf1Bot", 3, Qt::LeftButton, byHeader, edit},   {"PanImgGr1Top", 2, Qt::LeftButton, byStrip, edit},
      {"PanImgGr1Bot", 3, Qt::LeftButton, byStrip, edit}, {"Crt2", 4, Qt::RightButton, byStrip, send},
  };
  for (const auto& c : cases) {
    w.pageAll()->setCurrentIndex(c.page);
    QApplication::processEvents();
    auto* control = child<QWidget>(&w, c.control);
    QVERIFY2(control->isVisible(), c.control);
    at = {};
    const int runs = p.dialogRuns;
    // The header strip is pressed at its own margin, beside its row picture and caption.
    const QPoint where =
        QString(c.control) == "PGraf1Top" ? QPoint(control->width() / 2, 1) : control->rect().center();
    QTest::mouseClick(control, c.button, {}, where);
    QVERIFY2(p.dialogRuns == runs + 1, c.control);
    QVERIFY2(at == c.at, qPrintable(QString("%1: %2,%3").arg(c.control).arg(at.x()).arg(at.y())));
    QCOMPARE(caption, c.caption);
  }
}

// However a button of a chart group's page "Наборы" ends, a set pressed, the sets'
// changes discarded, a save confirmed or given up, the frame track bar has the focus and
// the arrow keys step the frames.
void EndToEndTest::chartGroupSetButtonsGiveTheTrackTheFocusBack() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  selection::TabSelection& tab = w.selectionWindow()->model().tab(0);
  saveSetThree(tab, {3, 5});
  chooseThroughTheWindow(p, w, 1, {1, 2});
  w.pageAll()->setCurrentIndex(2);
  QApplication::processEvents();
  ChartRowPage* row = w.chartRow(0);
  SetButtonsPage* sets = row->setButtons();
  auto* track = child<QSlider>(&w, "Track");
  bool confirmSave = false;
  p.inSelectionWindow = [&](QDialog& d) {
    QCOMPARE(d.objectName(), QString("FSvNab"));
    if (!confirmSave) return;
    child<QRadioButton>(&d, "RB4")->click();
    child<QLineEdit>(&d, "ENameNab")->setText("Four");
    child<QPushButton>(&d, "ButSave")->click();
  };
  const struct {
    const char* way;
    std::function<QPushButton*()> prepare;
    std::function<void()> check;
  } cases[] = {
      {"set button", [&] { return sets->button(3); },
       [&] {
         QCOMPARE(w.sectors().sector(1).order, (std::vector<int>{3, 5}));
       }},
      {"discard",
       [&] {
         // A tick on the chart group changes set 3, which the discard takes back.
         row->chooserPages()->setCurrentIndex(0);
         QApplication::processEvents();
         clickRow(child<QAbstractItemView>(&w, "ChParGr1Top"), 7);
         return sets->discardButton();
       },
       [&] { QVERIFY(!sets->discardButton()->isEnabled()); }},
      {"save given up",
       [&] {
         confirmSave = false;
         return sets->saveButton();
       },
       [&] { QVERIFY(!tab.button(4).enabled); }},
      {"save confirmed",
       [&] {
         confirmSave = true;
         return sets->saveButton();
       },
       [&] { QCOMPARE(sets->button(4)->text(), QString("Four")); }},
  };
  for (const auto& c : cases) {
    QPushButton* button = c.prepare();
    row->chooserPages()->setCurrentWidget(sets);
    QApplication::processEvents();
    QVERIFY2(button->isEnabled(), c.way);
    button->setFocus(Qt::MouseFocusReason);
    QVERIFY2(w.focusWidget() == button, c.way);
    QTest::mouseClick(button, Qt::LeftButton);
    c.check();
    QVERIFY2(w.focusWidget() == track, qPrintable(QString("%1: %2").arg(
                                           c.way, w.focusWidget() ? w.focusWidget()->objectName() : "none")));
  }
}

// Whatever opens the selection window, the charts of the column it fills are fitted to
// the column over the height the user set: the column's pop-up on the chart tab, "..."
// on "Параметры" with the chart tab shown after, and the row picture.
void EndToEndTest::chartHeightsAreFittedAfterAChoiceFromEveryOrigin() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  ChartRowPage* row = w.chartRow(0);
  ChartColumn* col = row->column(0);
  struct Origin {
    const char* name;
    std::vector<int> rows;  // toggled in the window: six ticked after each
    std::function<void()> open;
  };
  const std::vector<Origin> origins{
      {"column pop-up",
       {0, 1, 2, 3, 4, 5},
       [&] { row->columnMenu(1)->findChild<QAction*>("NIzmGr1Top_L")->trigger(); }},
      {"Параметры",
       {5, 6},
       [&] {
         w.pageAll()->setCurrentIndex(1);
         QApplication::processEvents();
         child<QToolButton>(&w, "ButScroll1_1")->click();
         w.pageAll()->setCurrentIndex(2);
       }},
      {"row picture", {6, 7}, [&] { row->pictureCellClicked(0, 1, false, {}); }},
  };
  for (const Origin& o : origins) {
    w.pageAll()->setCurrentIndex(2);
    QApplication::processEvents();
    row->heightBar()->setValue(row->heightBar()->maximum());  // the user's height
    p.inSelectionWindow = [&](QDialog& d) {
      auto* list = child<QAbstractItemView>(&d, "ChEbu");
      for (int r : o.rows) clickRow(list, r);
      child<QPushButton>(&d, "ButEbuOk")->click();
    };
    const int runs = p.dialogRuns;
    o.open();
    p.inSelectionWindow = nullptr;
    QVERIFY2(p.dialogRuns == runs + 1, o.name);
    QCOMPARE(col->usedSlots(), 6);
    QTRY_VERIFY2(chartsFit(col), o.name);
    QVERIFY2(row->heightBar()->value() < row->heightBar()->maximum(), o.name);
  }
}

// A window resize lays the chart rows out: the highlights of the sector a row's chooser
// shows are recorded while the memory is empty. A chart tab shown at another width than
// its last layout's fits its charts to the columns anew.
void EndToEndTest::aResizeLaysTheChartRowsOutAndRecordsTheirHighlights() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  const auto& items = w.session().tabs()[0];
  std::vector<bool> ticks(items.size(), false);
  for (int i = 0; i < 6; ++i) ticks[i] = true;
  w.sectors().apply(1, 0, 0, ticks, {0, 1, 2, 3, 4, 5});  // the window never shown: nothing recorded
  w.sectors().toggleHighlight(1, 2);
  QVERIFY(w.sectors().highlightMemory().empty());
  w.resize(1200, 740);
  QTRY_VERIFY(!w.sectors().highlightMemory().empty());
  const selection::SectorParameter& lit = w.sectors().sector(1).parameters[2];
  QVERIFY(w.sectors().highlightMemory().marks(w.sectors().sector(1).groupCode, lit.column));
  QCOMPARE(w.sectors().highlightMemory().rows().size(), 1u);

  // The user's height on the chart tab; a resize while another page shows; back.
  ChartRowPage* row = w.chartRow(0);
  w.pageAll()->setCurrentIndex(2);
  QApplication::processEvents();
  row->heightBar()->setValue(row->heightBar()->maximum());
  QVERIFY(!chartsFit(row->column(0)));
  w.pageAll()->setCurrentIndex(1);
  QApplication::processEvents();
  w.resize(1280, 780);
  QApplication::processEvents();
  w.pageAll()->setCurrentIndex(2);
  QTRY_VERIFY(chartsFit(row->column(0)));
  // A resize on the chart tab keeps the height the user set.
  row->heightBar()->setValue(row->heightBar()->maximum());
  w.resize(1240, 760);
  QApplication::processEvents();
  QCOMPARE(row->column(0)->panel(0)->height(), row->heightBar()->maximum());
}

// Releasing or discarding the multi-chart's set changes only the sets and their
// buttons: a line made thick by a double click stays thick, the parameters stay.
void EndToEndTest::multiChartKeepsItsLinesThroughASetDiscard() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  selection::TabSelection& tab = w.selectionWindow()->model().tab(0);
  saveSetThree(tab, {3, 5});
  // The multi-chart shows set 3; a parameter ticked on its list changes the set.
  w.pageAll()->setCurrentIndex(4);
  QApplication::processEvents();
  p.inSelectionWindow = [](QDialog& d) {
    child<QPushButton>(&d, "BEbu_3")->click();
    child<QPushButton>(&d, "ButEbuOk")->click();
  };
  child<QToolButton>(&w, "ButScroll1_7")->click();
  p.inSelectionWindow = nullptr;
  MultiChartPage* multi = w.multiChartPage();
  QCOMPARE(w.sectors().sector(7).set, 3);
  QCOMPARE(multi->shownCount(), 2);
  child<QTabWidget>(&w, "PageParGr2")->setCurrentIndex(0);
  QApplication::processEvents();
  clickRow(child<QAbstractItemView>(&w, "LVParGr2"), 7);
  QCOMPARE(multi->shownCount(), 3);
  QVERIFY(tab.button(3).marked);
  // A double click makes the second line thick; the changes of every set are discarded.
  auto* chosen = child<QAbstractItemView>(&w, "LVListGr2");
  const QRect r1 = chosen->visualRect(chosen->model()->index(1, 1));
  QTest::mouseClick(chosen->viewport(), Qt::LeftButton, {}, r1.center());
  QTest::mouseDClick(chosen->viewport(), Qt::LeftButton, {}, r1.center());
  QVERIFY(multi->highlighted(1));
  QCOMPARE(multi->valueSeries(1).penWidth(), 2);
  child<QPushButton>(&w, "ButNoIzmGr2")->click();
  QVERIFY(!tab.button(3).marked);
  QCOMPARE(w.sectors().sector(7).set, 0);  // set 3 holds other parameters now
  QCOMPARE(multi->shownCount(), 3);
  QVERIFY(multi->highlighted(1));
  QCOMPARE(multi->valueSeries(1).penWidth(), 2);
}

// The chart tab's read-outs and dotted lines show only while the pointer is over its
// charts: a column sent to the multi-chart through its pop-up leaves none behind.
void EndToEndTest::readoutsLeaveWithThePointer() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  chooseThroughTheWindow(p, w, 1, {1, 2});
  w.pageAll()->setCurrentIndex(2);
  QApplication::processEvents();
  ChartColumn* col = w.chartRow(0)->column(0);
  ChartView* chart = col->panel(0)->chart();
  // A move the chart hears while a pop-up holds the pointer: no leave follows it.
  const QPointF at = chart->rect().center();
  QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(chart, &move);
  QVERIFY(col->readoutVisible(0));
  QVERIFY(!col->panel(1)->series(ColumnSeries::MouseLine).empty());
  w.chartRow(0)->columnMenu(1)->findChild<QAction*>("NToGr2Gr1Top_L")->trigger();
  QCOMPARE(w.pageAll()->currentIndex(), 4);
  w.pageAll()->setCurrentIndex(2);
  QApplication::processEvents();
  QVERIFY(!col->readoutVisible(0));
  QVERIFY(col->panel(1)->series(ColumnSeries::MouseLine).empty());
}

// The multi-chart's chooser keeps its share of the width, the size panel's width and
// 16 pixels, from about 1000 pixels on; with nine parameters drawn, the smallest window
// leaves the chart half the page and the chooser its room: on a page first shown there
// and made large after, and on a window made small step by step and large again.
void EndToEndTest::multiChartChooserKeepsItsShareThroughAResize() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  drawNineOnTheMultiChart(w);
  w.setMinimumSize(600, 570);  // the smallest window the layout rules allow
  w.resize(600, 570);
  QApplication::processEvents();
  w.pageAll()->setCurrentIndex(4);
  QApplication::processEvents();
  auto* split = child<QSplitter>(&w, "SplitGr2");
  QWidget* chart = child<QWidget>(&w, "PanGr2_L");
  QWidget* chooser = child<QWidget>(&w, "PanGr2_Par");
  const auto smallest = [&](const char* road) {
    QVERIFY2(chart->width() >= 250, qPrintable(QString("%1: chart %2").arg(road).arg(chart->width())));
    QVERIFY2(chooser->width() >= chooser->minimumSizeHint().width() && chooser->width() < 506, road);
  };
  smallest("first shown");
  w.resize(1280, 760);
  QApplication::processEvents();
  QCOMPARE(split->sizes()[1], 506);
  for (int width : {1000, 800, 700, 600}) {
    w.resize(width, 570);
    QApplication::processEvents();
  }
  smallest("made small");
  w.resize(1600, 1000);
  QApplication::processEvents();
  QCOMPARE(split->sizes()[1], 506);
}

// The multi-chart takes nine parameters through its "...", sector 1 six through the
// selection window; the multi-chart's parameters go to sector 2 through the sector
// chooser. Every page switch on the way lays the rows out without taking the height
// the bar shows for the user's: both columns end fitted, every chart inside the page.
void EndToEndTest::chartsFitTheirColumnAfterAPageSwitch() {
  Program p;
  MainWindow& w = p.start();
  // Nine charts of the lowest height the bar allows fit the column of a window this tall.
  w.resize(1280, 1000);
  p.loadSample();
  w.pageAll()->setCurrentIndex(4);
  QApplication::processEvents();
  p.inSelectionWindow = [](QDialog& d) {
    auto* list = child<QAbstractItemView>(&d, "ChEbu");
    for (int r = 0; r < 9; ++r) clickRow(list, r);
    child<QPushButton>(&d, "ButEbuOk")->click();
  };
  child<QToolButton>(&w, "ButScroll1_7")->click();
  QCOMPARE(w.sectors().sector(7).parameters.size(), 9u);
  chooseThroughTheWindow(p, w, 1, {0, 1, 2, 3, 4, 5});
  ChartRowPage* row = w.chartRow(0);
  w.pageAll()->setCurrentIndex(2);
  QTRY_VERIFY(chartsFit(row->column(0)));
  w.pageAll()->setCurrentIndex(4);
  QApplication::processEvents();
  QVERIFY(!row->resizePending());  // a page switch is no resize of the window

  sendTheMultiChartToSectorTwo(p, w);
  if (QTest::currentTestFailed()) return;
  QCOMPARE(row->column(1)->usedSlots(), 9);
  for (int c : {0, 1}) {
    ChartColumn* col = row->column(c);
    QTRY_VERIFY2(chartsFit(col), qPrintable(QString("column %1").arg(c + 1)));
    QVERIFY(col->verticalScrollBar()->maximum() == 0 || !col->verticalScrollBar()->isVisible());
    ChartPanel* last = col->panel(col->usedSlots() - 1);
    const int bottom = last->mapTo(row, QPoint(0, last->height())).y();
    QVERIFY2(bottom <= row->height(), qPrintable(QString("%1 below %2").arg(bottom).arg(row->height())));
  }
}

// The pointer over a chart draws the dotted line on every column of the row; "Изменить"
// from the column's menu and "Выбрать" in the selection window leave no column with a
// dotted line or a read-out, the pointer being elsewhere.
void EndToEndTest::aChoiceFromAColumnMenuLeavesNoDottedLine() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  chooseThroughTheWindow(p, w, 1, {1, 2});
  chooseThroughTheWindow(p, w, 2, {3, 4});
  w.pageAll()->setCurrentIndex(2);
  QApplication::processEvents();
  ChartRowPage* row = w.chartRow(0);
  ChartColumn* first = row->column(0);
  ChartColumn* second = row->column(1);
  QVERIFY(second->isVisible());
  ChartView* chart = first->panel(0)->chart();
  const QPointF at = chart->rect().center();
  QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(chart, &move);
  QVERIFY(first->readoutVisible(0));
  QVERIFY(!second->panel(0)->series(ColumnSeries::MouseLine).empty());

  p.inSelectionWindow = [](QDialog& d) {
    clickRow(child<QAbstractItemView>(&d, "ChEbu"), 5);
    child<QPushButton>(&d, "ButEbuOk")->click();
  };
  bool chosen = false;
  QTimer::singleShot(0, &w, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    QAction* change = menu->findChild<QAction*>("NIzmGr1Top_L");
    menu->close();
    if (change) change->trigger();
    chosen = true;
  });
  const QPoint inColumn = first->viewport()->rect().center();
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, inColumn, first->viewport()->mapToGlobal(inColumn));
  QApplication::sendEvent(first->viewport(), &menuEvent);
  QVERIFY(chosen);
  QCOMPARE(w.sectors().sector(1).parameters.size(), 3u);
  for (ChartColumn* col : {first, second})
    for (int k = 0; k < col->usedSlots(); ++k) {
      QVERIFY(!col->readoutVisible(k));
      QVERIFY2(col->panel(k)->series(ColumnSeries::MouseLine).empty(), qPrintable(col->objectName()));
    }
}

// In the smallest window a row's single column shares the row with its chooser instead of
// keeping the strip the size panel's share leaves it; from about 1000 pixels on the
// chooser takes the size panel's width and 16 pixels.
void EndToEndTest::aSingleColumnKeepsItsRoomInTheSmallestWindow() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  chooseThroughTheWindow(p, w, 1, {1, 2, 3});
  w.setMinimumSize(600, 570);
  w.resize(600, 570);
  QApplication::processEvents();
  w.pageAll()->setCurrentIndex(2);
  QApplication::processEvents();
  ChartRowPage* row = w.chartRow(0);
  QSplitter* split = row->split();
  const int page = split->width();
  QTRY_COMPARE(split->sizes()[0], page - 340);
  QVERIFY(row->chooserPanel()->width() >= 200);
  QCOMPARE(row->column(0)->panel(0)->width(), row->column(0)->viewport()->width());
  w.resize(1280, 760);
  QApplication::processEvents();
  QTRY_COMPARE(split->sizes()[0], split->width() - 506);
}

// A load of an empty file or of random bytes with the profile of the sample fails and
// empties every view: the caption keeps the profile and says that the file was not loaded.
// The next load that succeeds names its log as before.
void EndToEndTest::aLogThatFailedToLoadIsNotNamedAsLoaded() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  const QString caption = QString::fromUtf8("Korvanta, v.1.5.4. Профиль: Bosch ME17.9.7 (ВАЗ) -> ВАЗ,   лог");
  QCOMPARE(w.windowTitle(), caption + ": " + p.logFile + ".");
  FailingLogs logs;
  QVERIFY(writeFailingLogs(p.dir.path(), logs));
  const QString& empty = logs.empty;
  const QString& noise = logs.noise;
  auto* path = child<QLineEdit>(&w, "ELogTime1");
  auto* load = child<QPushButton>(&w, "BZagrLogTime1");
  for (const QString& bad : {empty, noise}) {
    p.errors.clear();
    path->setText(bad);
    load->click();
    QCOMPARE(p.errors.size(), 1);  // the load failed and said so
    QVERIFY(!w.session().hasFrames());
    QCOMPARE(w.windowTitle(), caption + QString::fromUtf8(" не загружен: ") + bad + ".");

    p.errors.clear();
    path->setText(p.logFile);
    load->click();
    QVERIFY2(p.errors.isEmpty(), qPrintable(p.errors.join("|")));
    QVERIFY(w.session().hasFrames());
    QCOMPARE(w.windowTitle(), caption + ": " + p.logFile + ".");
  }
}

// Tab and Shift+Tab leave every grid for the next and previous control, as they do
// everywhere else in the window, and never move the current frame: on each table page the
// keys pass through every table, and back again in the opposite order; in each chart
// tab's table likewise. The arrow keys still move inside a grid.
void EndToEndTest::tabLeavesEveryTableGrid() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  p.inSelectionWindow = [&](QDialog& d) {
    child<QPushButton>(&d, "ButEbuUnCheck")->click();
    auto* list = child<QAbstractItemView>(&d, "ChEbu");
    for (int r : {1, 2, 3}) clickRow(list, r);
    child<QPushButton>(&d, "ButEbuOk")->click();
  };
  child<QSlider>(&w, "Track")->setValue(741);
  QTRY_COMPARE(w.session().currentFrame(), 741);

  const std::array<QWidget*, 3> chartPages{w.chartRow(0), w.chartRow(1), w.multiChartPage()};
  const std::array<QTabWidget*, 3> choosers{w.chartRow(0)->chooserPages(), w.chartRow(1)->chooserPages(),
                                            w.multiChartPage()->chooserPages()};
  // A chart tab's table, on its chooser's page "Таблица", given a free set of its own; the
  // chooser shows while the chart row has at most one column, so before the sectors are chosen.
  const auto chartTable = [&](int t) {
    return [&w, &chartPages, &choosers, t] {
      w.pageAll()->setCurrentWidget(chartPages[static_cast<std::size_t>(t - 1)]);
      choosers[static_cast<std::size_t>(t - 1)]->setCurrentWidget(w.chartTable(t));
      QApplication::processEvents();
      child<QPushButton>(&w, QString("BTbl0%1").arg(t))->click();
      return static_cast<QWidget*>(w.chartTable(t));
    };
  };
  // A table page, its sector tables given three parameters each by their "...".
  const auto tablePage = [&](int index, std::vector<int> sectors) {
    return [&w, index, sectors] {
      w.pageAll()->setCurrentIndex(index);
      QApplication::processEvents();
      for (int s : sectors) child<QToolButton>(&w, QString("ButScrTbl1_%1").arg(s))->click();
      return w.pageAll()->currentWidget();
    };
  };
  struct Case {
    const char* road;
    std::function<QWidget*()> show;  // shows the tables; the walk stays in what it returns
    const char* first;               // the first stop, where the walk starts
    QStringList grids;               // the grids the walk passes, in order
  };
  const std::vector<Case> cases{
      {"chart tab table 1", chartTable(1), "CBox27_1", {"GTbl01"}},
      {"chart tab table 2", chartTable(2), "CBox27_2", {"GTbl02"}},
      {"chart tab table 3", chartTable(3), "CBox27_3", {"GTbl03"}},
      {"Таблицы (верх)", tablePage(5, {1, 2, 3}), "ButScrTbl1_1", {"GTbl1_1", "GTbl1_2", "GTbl1_3"}},
      {"Таблицы (низ)", tablePage(6, {4, 5, 6}), "ButScrTbl1_4", {"GTbl1_4", "GTbl1_5", "GTbl1_6"}},
      {"Общая таблица", tablePage(7, {}), "CBoxTbl_All", {"GTbl_All"}},
  };
  const auto focused = [] { return QApplication::focusWidget(); };
  for (const Case& c : cases) {
    QWidget* scope = c.show();
    QApplication::processEvents();
    QApplication::setActiveWindow(&w);  // the selection window has closed
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(w.session().currentFrame(), 741);
    child<QWidget>(&w, c.first)->setFocus(Qt::TabFocusReason);
    QStringList forward;
    while (focused() && scope->isAncestorOf(focused()) && forward.size() < 60) {
      forward << focused()->objectName();
      QTest::keyClick(focused(), Qt::Key_Tab);
    }
    const QString walk = QString(c.road) + ": " + forward.join(",");
    QVERIFY2(w.session().currentFrame() == 741, qPrintable(walk));
    QStringList gridsReached;
    for (int i = 0; i < forward.size(); ++i) {
      if (!forward[i].startsWith("GTbl")) continue;
      gridsReached << forward[i];
      // The next stop after a grid is its frames radio, over its frame column.
      auto* grid = child<TableGrid>(&w, forward[i]);
      QVERIFY2(i + 1 < forward.size() && forward[i + 1] == grid->framesRadio()->objectName(),
               qPrintable(walk));
    }
    QVERIFY2(gridsReached == c.grids, qPrintable(walk));

    // Back from the last stop: the same stops in the opposite order.
    child<QWidget>(&w, forward.last())->setFocus(Qt::TabFocusReason);
    QStringList backward;
    while (focused() && scope->isAncestorOf(focused()) && backward.size() < 60) {
      backward.prepend(focused()->objectName());
      QTest::keyClick(focused(), Qt::Key_Backtab);
    }
    QVERIFY2(backward == forward, qPrintable(QString(c.road) + ": " + backward.join(",")));
    QVERIFY2(w.session().currentFrame() == 741, c.road);

    // The arrow keys move the cell: down a row (the frame follows), up, and right a column.
    for (const QString& name : c.grids) {
      auto* grid = child<TableGrid>(&w, name);
      grid->setFocus(Qt::TabFocusReason);
      const QModelIndex at = grid->currentIndex();
      QVERIFY2(at.row() == 741, qPrintable(name));
      QTest::keyClick(grid, Qt::Key_Down);
      QVERIFY2(grid->currentIndex().row() == 742 && w.session().currentFrame() == 742, qPrintable(name));
      QTest::keyClick(grid, Qt::Key_Up);
      QVERIFY2(w.session().currentFrame() == 741, qPrintable(name));
      QTest::keyClick(grid, Qt::Key_Right);
      QVERIFY2(grid->currentIndex().column() == at.column() + 1 && grid->currentIndex().row() == 741,
               qPrintable(name));
    }
  }
}

// Sector 1 (and sector 2 where the road says) shows six charts on the upper row at
// 1280 × 1000, the multi-chart nine. Each road starts with the user's height on the
// "Высота" bar or without it: a send of the multi-chart into a column the row shows and
// a choice in the selection window for a sector of the lower row or for the multi-chart
// keep the user's height; a send that opens a column of the hidden row, a choice for a
// sector of the row and a window resized while another page shows fit the charts to
// their columns, every chart inside the page.
void EndToEndTest::theUsersChartHeightStaysUnlessItsRowIsLaidOutAnew() {
  struct Road {
    const char* name;
    bool twoColumns;  // sector 2 shows six charts before the road
    std::function<void(Program&, MainWindow&)> go;
    bool keepsTheUsersHeight;
  };
  const Road roads[] = {
      {"send into a shown column", true, sendTheMultiChartToSectorTwo, true},
      {"send that opens a column", false, sendTheMultiChartToSectorTwo, false},
      {"choice for a sector of the row", true,
       [](Program& p, MainWindow& w) {
         chooseThroughTheWindow(p, w, 2, {6, 7, 8});
       },
       false},
      {"choice for a sector of the other row", true,
       [](Program& p, MainWindow& w) {
         chooseThroughTheWindow(p, w, 4, {0, 1, 2});
       },
       true},
      {"choice for the multi-chart", true,
       [](Program& p, MainWindow& w) {
         w.pageAll()->setCurrentIndex(4);
         QApplication::processEvents();
         p.inSelectionWindow = [](QDialog& d) {
           clickRow(child<QAbstractItemView>(&d, "ChEbu"), 9);
           child<QPushButton>(&d, "ButEbuOk")->click();
         };
         child<QToolButton>(&w, "ButScroll1_7")->click();
         QCOMPARE(w.sectors().sector(7).order.size(), std::size_t{10});
         w.pageAll()->setCurrentIndex(2);
       },
       true},
      {"the window for a sector of the row shut with Закрыть", true,
       [](Program& p, MainWindow& w) { openAndShutTheWindowFor(p, w, 2, Shut::CloseButton); }, true},
      {"the window for a sector of the row shut with Escape", true,
       [](Program& p, MainWindow& w) { openAndShutTheWindowFor(p, w, 2, Shut::Escape); }, true},
      {"window resized while another page shows", true,
       [](Program&, MainWindow& w) {
         w.pageAll()->setCurrentIndex(1);
         QApplication::processEvents();
         w.resize(1240, 980);
         QApplication::processEvents();
         w.pageAll()->setCurrentIndex(2);
       },
       false},
  };
  for (const Road& road : roads)
    for (bool usersHeight : {false, true}) {
      const QString where = QString("%1, %2").arg(road.name, usersHeight ? "the user's height" : "fitted");
      Program p;
      MainWindow& w = p.start();
      w.resize(1280, 1000);
      p.loadSample();
      drawNineOnTheMultiChart(w);
      chooseThroughTheWindow(p, w, 1, {0, 1, 2, 3, 4, 5});
      if (road.twoColumns) chooseThroughTheWindow(p, w, 2, {0, 1, 2, 3, 4, 5});
      w.pageAll()->setCurrentIndex(2);
      ChartRowPage* row = w.chartRow(0);
      QTRY_VERIFY2(chartsFit(row->column(0)), qPrintable(where));
      const int top = row->heightBar()->maximum();
      if (usersHeight) row->heightBar()->setValue(top);

      road.go(p, w);
      p.inSelectionWindow = nullptr;
      QCOMPARE(w.pageAll()->currentIndex(), 2);
      // The page's late layouts and the frame it shows once painted (its timer "Tmr1").
      auto* frameAfterShow = row->findChild<QTimer*>("Tmr1");
      QTRY_VERIFY2(!frameAfterShow->isActive(), qPrintable(where));
      QApplication::processEvents();
      const bool kept = usersHeight && road.keepsTheUsersHeight;
      for (int c : {0, 1}) {
        ChartColumn* col = row->column(c);
        const QString at = QString("%1, column %2").arg(where).arg(c + 1);
        QVERIFY2(col->isVisible() && col->usedSlots() >= 6, qPrintable(at));
        if (kept) {
          QVERIFY2(col->panel(0)->height() == top, qPrintable(at));
          continue;
        }
        QVERIFY2(chartsFit(col), qPrintable(at));
        ChartPanel* last = col->panel(col->usedSlots() - 1);
        QVERIFY2(last->mapTo(row, QPoint(0, last->height())).y() <= row->height(), qPrintable(at));
      }
      QVERIFY2((row->heightBar()->value() == top) == kept, qPrintable(where));
    }
}

// Both chart groups' choosers left on "Наборы": a CSV file imported, a log of another
// profile loaded and a switch of the log kind show "Параметры" again, as at start-up; a
// reload of the same profile keeps the sectors and the page the user left.
void EndToEndTest::chartChoosersShowTheirFirstPageAfterAProfileIsAppliedAnew() {
  const auto sample = [](Program& p, MainWindow&) { p.loadSample(); };
  const auto csv = [](Program& p, MainWindow&) { p.importCsv(); };
  const auto loadAgain = [](Program&, MainWindow& w) { child<QPushButton>(&w, "BZagrLogTime1")->click(); };
  struct Case {
    const char* road;
    std::function<void(Program&, MainWindow&)> before, road_;
    int page;
  };
  const Case cases[] = {
      {"CSV file imported again", csv, loadAgain, 0},
      {"another profile", sample, [](Program& p, MainWindow&) { p.loadAnotherProfile(); }, 0},
      {"log kind switched", sample, [](Program&, MainWindow& w) { child<QRadioButton>(&w, "RCsv")->click(); },
       0},
      {"same profile reloaded", sample, loadAgain, 1},
  };
  for (const Case& c : cases) {
    Program p;
    MainWindow& w = p.start();
    c.before(p, w);
    QVERIFY2(w.session().logLoaded(), c.road);
    chooseThroughTheWindow(p, w, 4, {0, 1});
    for (int r : {0, 1}) w.chartRow(r)->chooserPages()->setCurrentIndex(1);
    c.road_(p, w);
    QVERIFY2(p.errors.isEmpty(), qPrintable(QString(c.road) + ": " + p.errors.join("|")));
    QVERIFY2(w.sectors().sector(4).parameters.empty() == (c.page == 0), c.road);
    for (int r : {0, 1})
      QVERIFY2(w.chartRow(r)->chooserPages()->currentIndex() == c.page,
               qPrintable(QString("%1, row %2").arg(c.road).arg(r)));
  }
}

// Tab from the page control through each chart page, its chooser on "Параметры" and on
// "Наборы", with nothing chosen and with both rows and the multi-chart showing
// parameters: every stop draws its focus (its picture changes as it takes the focus).
// The chart columns, the set buttons' box and the empty lists are no stops.
void EndToEndTest::everyTabStopOfTheChartPagesShowsItsFocus() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  for (bool chosen : {false, true}) {
    if (chosen) {
      chooseThroughTheWindow(p, w, 1, {0, 1, 2});
      chooseThroughTheWindow(p, w, 4, {3, 4});
      const auto& items = w.session().tabs()[0];
      std::vector<bool> ticks(items.size(), false);
      for (int i : {0, 1, 2}) ticks[static_cast<std::size_t>(i)] = true;
      w.sectors().apply(7, 0, 0, ticks, {0, 1, 2});
    }
    for (int page : {2, 3, 4})
      for (int chooserPage : {0, 1}) {
        QTabWidget* chooser =
            page == 4 ? w.multiChartPage()->chooserPages() : w.chartRow(page - 2)->chooserPages();
        chooser->setCurrentIndex(chooserPage);
        w.pageAll()->setCurrentIndex(page);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QApplication::processEvents();
        QWidget* shown = w.pageAll()->currentWidget();
        QTabBar* pageTabs = w.pageAll()->tabBar();
        pageTabs->setFocus();
        QTest::keyClick(pageTabs, Qt::Key_Tab);
        const QString where = QString("page %1, chooser page %2, %3").arg(page).arg(chooserPage).arg(chosen);
        QStringList reached;
        for (QWidget* f = QApplication::focusWidget(); f && shown->isAncestorOf(f) && reached.size() < 30;
             f = QApplication::focusWidget()) {
          reached << f->objectName();
          const QImage focused = f->grab().toImage();
          pageTabs->setFocus();
          const QImage plain = f->grab().toImage();
          QVERIFY2(focused != plain, qPrintable(where + ": " + reached.join(" > ")));
          f->setFocus(Qt::TabFocusReason);
          QTest::keyClick(f, Qt::Key_Tab);
        }
        // The walk went through the page, past the chooser's own tabs, and out of it.
        QVERIFY2(reached.contains("qt_tabwidget_tabbar") && reached.size() < 30,
                 qPrintable(where + ": " + reached.join(" > ")));
      }
  }
}

// "Выбор профиля, лога", the selection window with nothing ticked and with two ticks
// (set 3 saved), and "Таблицы (низ)" with its sectors empty and with sector 5 showing a
// table: Tab runs down each column, left to right, every stop showing its focus. The
// boxes around the profile radios and the set buttons and an empty order list are no
// stops; a sector's vertical sync box comes under its frame sync box, before the width
// bar below them.
void EndToEndTest::everyTabStopOfTheLoadPageSelectionWindowAndLowerTablesShowsItsFocus() {
  Program p;
  MainWindow& w = p.start();
  p.loadSample();
  saveSetThree(w.selectionWindow()->model().tab(0), {3, 5});
  QTabBar* pageTabs = w.pageAll()->tabBar();
  const auto pageStops = [&](int page) {
    w.pageAll()->setCurrentIndex(page);
    QApplication::setActiveWindow(&w);  // the selection window may have closed
    QApplication::processEvents();
    return tabStops(pageTabs, w.pageAll()->currentWidget());
  };

  const QStringList loadPage = pageStops(0);
  QVERIFY2(loadPage ==
               (QStringList{"PageStrana", "PageModelRus", "PageBlokVaz", "RVazEbu_No", "RLogDiag",
                            "ELogTime1", "ButLogTime1", "RBTimeLog", "ButHelpRBTimeLog", "ButHelpRBTimeAvi",
                            "EOtv1", "EOtv2", "ButAllOtv", "CBoxBug", "BZagrLogTime1", "BSaveCsv"}),
           qPrintable(loadPage.join(", ")));

  for (bool ticked : {false, true}) {
    QStringList stops;
    p.inSelectionWindow = [&](QDialog& d) {
      QApplication::setActiveWindow(&d);
      QVERIFY(QTest::qWaitForWindowActive(&d));
      if (ticked)
        for (int r : {0, 1}) clickRow(child<QAbstractItemView>(&d, "ChEbu"), r);
      stops = tabStops(child<QTabWidget>(&d, "PageAllEbu")->tabBar(), &d);
      child<QPushButton>(&d, "ButEbuNo")->click();
    };
    w.pageAll()->setCurrentIndex(1);
    QApplication::processEvents();
    const int runs = p.dialogRuns;
    child<QToolButton>(&w, "ButScroll1_1")->click();
    QCOMPARE(p.dialogRuns, runs + 1);
    p.inSelectionWindow = nullptr;
    QStringList expected{"ChEbu", "ButEbuOk", "ButEbuNo"};
    if (ticked) expected += "ButEbuUnCheck";
    expected += QStringList{"ButSaveEbu", "BEbu_3", "ButUpEbu", "ButDownEbu"};
    if (ticked) expected += "TrListEbu";
    QVERIFY2(stops == expected, qPrintable(QString("ticked %1: %2").arg(ticked).arg(stops.join(", "))));
  }

  for (bool table : {false, true}) {
    if (table) chooseThroughTheWindow(p, w, 5, {0, 1});
    QStringList expected;
    for (int s : {4, 5, 6}) {
      expected << QString("ButScrTbl1_%1").arg(s) << QString("CBoxTbl1_%1").arg(s)
               << QString("CVertTbl1_%1").arg(s) << QString("TrackTbl1_%1").arg(s);
      if (table && s == 5) expected += QStringList{"GTbl1_5", "RBKadr1_5"};
    }
    const QStringList stops = pageStops(6);
    QVERIFY2(stops == expected, qPrintable(QString("table %1: %2").arg(table).arg(stops.join(", "))));
    // Down each sector's column, every stop below the one before it; then the next
    // sector's "..." to the right.
    for (int i = 1; i < stops.size(); ++i) {
      const QPoint before = child<QWidget>(&w, stops[i - 1])->mapTo(&w, QPoint());
      const QPoint next = child<QWidget>(&w, stops[i])->mapTo(&w, QPoint());
      const bool nextSector = stops[i].startsWith("ButScrTbl");
      QVERIFY2(nextSector ? next.x() > before.x() : next.y() > before.y(),
               qPrintable(stops[i - 1] + " > " + stops[i]));
    }
  }
}

// Tab and Shift+Tab between the log field and the first frame field pass the time
// source as on a fresh start: "...", the checked time radio (one stop for the pair),
// its "?", the other "?", "загружать кадры с". So they do after the sample is loaded, after
// a click on "Лог с разделителями…" whose file dialog is given up and a click back on the
// diagnostic log, and after the load that follows; no click on a time radio needed.
void EndToEndTest::theTimeSourceStaysATabStopThroughLoadsAndKindSwitches() {
  const auto clickOn = [](MainWindow& w, const char* name) {
    auto* radio = child<QRadioButton>(&w, name);
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
  };
  const auto kindSwitchedAndBack = [clickOn](Program& p, MainWindow& w) {
    const QString log = std::exchange(p.logFile, QString());  // the file dialog given up
    clickOn(w, "RCsv");
    clickOn(w, "RLogDiag");
    p.logFile = log;
  };
  struct Road {
    const char* name;
    std::function<void(Program&, MainWindow&)> go;
  };
  const Road roads[] = {
      {"fresh start", [](Program&, MainWindow&) {}},
      {"sample loaded", [](Program& p, MainWindow&) { p.loadSample(); }},
      {"kind switched to CSV and back", kindSwitchedAndBack},
      {"loaded, kind switched and back, loaded again",
       [kindSwitchedAndBack](Program& p, MainWindow& w) {
         p.loadSample();
         kindSwitchedAndBack(p, w);
         p.loadSample();
       }},
  };
  for (const Road& road : roads) {
    Program p;
    MainWindow& w = p.start();
    road.go(p, w);
    QVERIFY2(p.errors.isEmpty(), qPrintable(QString(road.name) + ": " + p.errors.join("|")));
    w.pageAll()->setCurrentIndex(0);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const auto walk = [](QWidget* from, Qt::Key key) {
      QStringList names;
      from->setFocus(key == Qt::Key_Tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), key);
        names << QApplication::focusWidget()->objectName();
      }
      return names;
    };
    const QStringList forth = walk(child<QWidget>(&w, "ELogTime1"), Qt::Key_Tab);
    QVERIFY2(
        forth == (QStringList{"ButLogTime1", "RBTimeLog", "ButHelpRBTimeLog", "ButHelpRBTimeAvi", "EOtv1"}),
        qPrintable(QString(road.name) + ": " + forth.join(" > ")));
    const QStringList back = walk(child<QWidget>(&w, "EOtv1"), Qt::Key_Backtab);
    QVERIFY2(back == (QStringList{"ButHelpRBTimeAvi", "ButHelpRBTimeLog", "RBTimeLog", "ButLogTime1",
                                  "ELogTime1"}),
             qPrintable(QString(road.name) + ": " + back.join(" < ")));
  }
}

// In a 600 × 570 window the arrow keys run over the radios of "ВАЗ, ЭБУ", down from the
// checked "Bosch ME17.9.7 (ВАЗ)" past the box's lower edge and up from "Итэлма M75" past
// its upper edge. Each radio reached opens the program's own file dialog, which Escape
// closes; the focus comes back with the window's activation, and every radio reached
// is focused, checked and inside the boxes around it, which scroll along.
void EndToEndTest::aRadioChosenByTheArrowKeysStaysInView() {
  keepNoFileDialogState();
  struct Way {
    Qt::Key key;
    const char* from;
    int steps;
    const char* to;
  };
  const Way ways[] = {{Qt::Key_Down, "RVazEbu_me1797v", 7, "RVazEbu_m74can"},
                      {Qt::Key_Up, "RVazEbu_m75", 16, "RVazEbu_m154r"}};
  for (const Way& way : ways) {
    Program p;
    p.logFile.clear();  // every file dialog given up
    MainWindow& w = p.start();
    w.resize(600, 570);
    w.pageAll()->setCurrentIndex(0);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* start = child<QRadioButton>(&w, way.from);
    start->click();
    // From here on the program's own dialog opens, and Escape gives it up once it is up
    // and holds the keyboard.
    int escaped = 0;
    const Dialogs standard = Dialogs::standard();
    p.openFile = [&standard, &escaped](QWidget* parent, const QString& title, const QString& folder,
                                       const QString& filter, int filterIndex) {
      QTimer escape;
      QObject::connect(&escape, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<korvanta::ui::FileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isActiveWindow() || !QApplication::focusWidget()) return;
        escape.stop();
        ++escaped;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      });
      escape.start(10);
      return standard.openFile(parent, title, folder, filter, filterIndex);
    };
    QApplication::processEvents();
    start->setFocus(way.key == Qt::Key_Down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    QVERIFY(start->hasFocus());
    QList<QScrollArea*> boxes;
    for (QWidget* a = start->parentWidget(); a; a = a->parentWidget())
      if (auto* box = qobject_cast<QScrollArea*>(a)) boxes << box;
    QCOMPARE(boxes.size(), 2);  // the unit page's box inside the chooser's box
    const auto scrolledTo = [&boxes] {
      QList<int> at;
      for (QScrollArea* box : boxes) at << box->verticalScrollBar()->value();
      return at;
    };
    const QList<int> startedAt = scrolledTo();
    // The pointer rests beside the window: only the keys move the focus.
    QCursor::setPos(w.frameGeometry().topRight() + QPoint(100, 100));
    for (int step = 1; step <= way.steps; ++step) {
      const QString at = QString("%1 step %2").arg(way.key == Qt::Key_Down ? "down" : "up").arg(step);
      QTest::keyClick(QApplication::focusWidget(), way.key);
      // The window manager gives the window back its activation once the dialog is gone.
      QVERIFY2(!w.isActiveWindow(), qPrintable(at + ": the window kept its activation"));
      w.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&w));
      QApplication::processEvents();
      QVERIFY2(escaped == step, qPrintable(at + ": the file dialog did not open and close"));
      auto* radio = qobject_cast<QRadioButton*>(QApplication::focusWidget());
      QVERIFY2(radio && radio != start && radio->isChecked(), qPrintable(at));
      for (QScrollArea* box : boxes) {
        const QRect place(radio->mapTo(box->viewport(), QPoint(0, 0)), radio->size());
        QVERIFY2(box->viewport()->rect().contains(place),
                 qPrintable(QString("%1: %2 outside %3").arg(at, radio->objectName(), box->objectName())));
      }
      if (step == way.steps) QCOMPARE(radio->objectName(), QString(way.to));
    }
    QVERIFY2(scrolledTo() != startedAt, "the radios reached must run past the first view of a box");
  }
}

// While another window is active, the pointer crosses the unit box of "ВАЗ, ЭБУ", which
// takes the focus without a word. The window comes back with that box focused and the
// profile box where the user left it. (The profile box is given contents taller than
// it, so that it has a range to move in.)
void EndToEndTest::thePointerOverAUnitBoxOfAnInactiveWindowScrollsNothingOnItsReturn() {
  Program p;
  MainWindow& w = p.start();
  w.resize(600, 570);
  w.pageAll()->setCurrentIndex(0);
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  auto* profileBox = child<QScrollArea>(&w, "ScrollProfil");
  auto* unitBox = child<QScrollArea>(&w, "ScrollVazEbu");
  profileBox->widget()->setMinimumHeight(2 * profileBox->viewport()->height());
  QApplication::processEvents();
  QScrollBar* bar = profileBox->verticalScrollBar();
  QVERIFY2(bar->maximum() > 0, "the profile box must have a range");
  auto* rawLine = child<QLineEdit>(&w, "EStrLog");
  rawLine->setFocus(Qt::OtherFocusReason);
  QVERIFY(rawLine->hasFocus());

  QWidget other;
  other.resize(100, 100);
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  QVERIFY(!w.isActiveWindow());
  const int left = bar->value();
  QWidget* surface = unitBox->viewport();
  const QPointF at(20, 20);
  QMouseEvent move(QEvent::MouseMove, at, surface->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(surface, &move);
  QCOMPARE(w.focusWidget(), unitBox);

  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  QApplication::processEvents();
  QVERIFY(unitBox->hasFocus());
  QCOMPARE(bar->value(), left);
}

// Whichever road empties the multi-chart while its page shows, the chart is drawn
// without its curves at once, before the pointer comes near it: the screen shows what a
// whole repaint of the chart side gives, and no series keeps a point.
void EndToEndTest::anEmptiedMultiChartIsDrawnEmptyAtOnce() {
  // The selection window's answer: "Снять отметки" there when asked, then "Выбрать"; a
  // window opened again by the empty choice is given up.
  const auto chooseNothing = [](Program& p, bool uncheckThere) {
    p.inSelectionWindow = [&p, uncheckThere](QDialog& d) {
      p.inSelectionWindow = nullptr;
      if (uncheckThere) child<QPushButton>(&d, "ButEbuUnCheck")->click();
      QCOMPARE(child<QLabel>(&d, "LKolChEbu")->text(), QString::fromUtf8("Выбрано: 0 парам. из 12"));
      child<QPushButton>(&d, "ButEbuOk")->click();
    };
  };
  struct Road {
    const char* name;
    std::function<void(Program&, MainWindow&)> empty;
  };
  const Road roads[] = {
      {"the chooser's \"Снять отметки\", then \"Выбрать\"",
       [chooseNothing](Program& p, MainWindow& w) {
         chooseNothing(p, false);
         child<QPushButton>(&w, "ButTabParUnChGr2")->click();
       }},
      {"\"...\", then \"Снять отметки\" and \"Выбрать\" in the selection window",
       [chooseNothing](Program& p, MainWindow& w) {
         chooseNothing(p, true);
         child<QToolButton>(&w, "ButScroll1_7")->click();
       }},
      {"every parameter unticked in the list, the choice given up",
       [](Program&, MainWindow& w) {
         auto* list = child<QAbstractItemView>(&w, "LVParGr2");
         for (int row = 0; row < 9; ++row) clickRow(list, row);
       }},
      {"the sector cleared", [](Program&, MainWindow& w) { w.sectors().clear(7); }},
      {"another profile loaded", [](Program& p, MainWindow&) { p.loadAnotherProfile(); }},
      {"the log kind switched",
       [](Program& p, MainWindow& w) {
         p.logFile.clear();
         child<QRadioButton>(&w, "RCsv")->click();
       }},
  };
  QStringList faults;
  for (const Road& road : roads) {
    Program p;
    MainWindow& w = p.start();
    p.loadSample();
    drawNineOnTheMultiChart(w);
    w.pageAll()->setCurrentIndex(4);
    MultiChartPage* multi = w.multiChartPage();
    auto* side = child<QWidget>(&w, "PanGr2_L");
    QVERIFY(testing::waitUntilSettled());
    QVERIFY2(multi->chart()->isVisible() && multi->valueSeries(0).count() > 0, road.name);
    QVERIFY2(pixelsOffFullRepaint(w, side) == 0, road.name);

    road.empty(p, w);
    // A load shows the page the settings name after it.
    w.pageAll()->setCurrentIndex(4);
    QVERIFY(testing::waitUntilSettled());
    QVERIFY2(multi->shownCount() == 0, road.name);
    QString kept;
    for (int k = 0; k < 12; ++k)
      if (multi->chart()->isVisible() && multi->valueSeries(k).count() > 0) kept += QString(" %1").arg(k);
    if (!kept.isEmpty()) faults << QString("%1: series kept%2").arg(road.name, kept);
    const int off = pixelsOffFullRepaint(w, side);
    if (off != 0) faults << QString("%1: %2 pixels of the old chart").arg(road.name).arg(off);
  }
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
}

// The offscreen platform shows the screen the program is told of: the selection window
// fits itself to the screen it opens on.
int main(int argc, char** argv) {
  const korvanta::ui::testing::OffscreenScreens screens{QRect(0, 0, 1280, 800)};
  QApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  EndToEndTest t;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&t, argc, argv);
}
#include "test_end_to_end.moc"
