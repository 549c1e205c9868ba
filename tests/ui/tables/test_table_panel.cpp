// The frame tables offscreen: the frame column beside its rows at the end of a long log,
// sector and chart-tab tables following the frame and highlighting columns, the wheel
// over the frame column, the chart-tab modes and the sibling alignment of a page.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

#include "core/intake/log_tables.h"
#include "core/tables/title_layout.h"
#include "core/text/cp1251.h"
#include "core/text/text_room.h"
#include "tests/ui/tables/session_fixture.h"
#include "ui/app/table_routes.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/focus_wheel.h"
#include "ui/common/text_room.h"
#include "ui/common/widgets.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/session/settings_binding.h"
#include "ui/session/view_services.h"
#include "ui/tables/chart_tab_mode.h"
#include "ui/tables/chart_tab_table.h"
#include "ui/tables/sector_table.h"
#include "ui/tables/sector_table_title.h"
#include "ui/tables/table_panel.h"
#include "ui/tables/tables_page.h"

using namespace korvanta;
using namespace korvanta::ui;

namespace {

// A shown window holding one table of the kind: the general table's page, a sector
// table or a chart-tab table; `table` is its frame table. Warnings are kept.
struct OneTable {
  LogSession session;
  SettingsBinding settings{nullptr};
  SectorAssignment sectors{session};
  QStringList warnings;
  ViewServices services{session, settings, sectors, testing::KeptWarnings(warnings)};
  QWidget window;
  QWidget* whole = nullptr;
  TablePanel* table = nullptr;
  SectorTable* sector = nullptr;
  ChartTabTable* chart = nullptr;
  OneTable(TableKind kind, int index) {
    auto* v = new QVBoxLayout(&window);
    switch (kind) {
      case TableKind::General: {
        auto* page = new GeneralTablePage(services, &window);
        whole = page;
        table = page->table();
        break;
      }
      case TableKind::Sector:
        whole = sector = new SectorTable(index, services, &window);
        table = sector->panel();
        break;
      case TableKind::ChartTab:
        whole = chart = new ChartTabTable(index, services, &window);
        table = chart->panel();
        break;
    }
    v->addWidget(whole);
    window.resize(900, 600);
    window.show();
  }
};

void wheel(QWidget* target, int notches) {
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &e);
}

void clickHeader(TablePanel* t, int column) {
  QHeaderView* h = t->grid()->horizontalHeader();
  const QPoint at(h->sectionViewportPosition(column) + 5, h->height() / 2);
  QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// A click on the frame number of `row` in the table's frame column.
void clickFrame(TablePanel* t, int row) {
  QHeaderView* frames = t->grid()->verticalHeader();
  const QPoint at(frames->width() / 2, frames->sectionViewportPosition(row) + frames->sectionSize(row) / 2);
  QTest::mouseClick(frames->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void clickCell(TablePanel* t, int row, int column) {
  TableGrid* g = t->grid();
  const QRect r = g->visualRect(g->model()->index(row, column));
  QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

}  // namespace

class TestTablePanel : public QObject {
  Q_OBJECT
 private slots:
  void frameColumnBesideItsRowsAtTheEndOfALongLog_data();
  void frameColumnBesideItsRowsAtTheEndOfALongLog();
  void sectorAndChartTablesFollowTheFrameAndHighlight();
  void rowChosenInATableMovesTheFrameAndTheOtherTables();
  void wheelOverFrameColumnStepsFramesAndOverValuesOnlyScrolls();
  void frameNumberClickedChoosesItsRowInEveryKindOfTable();
  void pointerOverASectorTablesControlsFocusesTheTrackBar();
  void titleColoursResetWhenTheSectorOrTheLogIsCleared();
  void chartTabModesAndTheirFallbacks();
  void newLoadStartsAtTheFirstColumnAndWidthBarSetsEveryColumn();
  void siblingsFollowOnlyWhenPaired();
  void sectorTitleAsksForTheChoiceOnlyOnceALogIsLoaded();
  void staleMarkAndSyncBoxHints();
  void titlesKeepTheirHintsWhenTheTablesHintsAreOff();
  void sectorTableShowsHexValuesBeyondThirtyTwoBits();
  void firstShowPlacesTheRowAsAFrameStepDoes();
  void siblingsWithAndWithoutSidewaysScrollShowTheSameFirstRow();
  void currentRowStaysInViewWhenTheWindowShrinks();
  void titlesTakeTheLargestSizeAtWhichEveryTitleFitsItsRoom();
  void aNameOfAnyLengthIsLaidOutByItsRoom_data();
  void aNameOfAnyLengthIsLaidOutByItsRoom();
  void aSectorCaptionOfAnyLengthIsGivenBounded();
  void cornerRadiosAreReachedAndSwitchedThroughAccessibility_data();
  void cornerRadiosAreReachedAndSwitchedThroughAccessibility();
  void tabKeyReachesTheControlsInTheirOrder_data();
  void tabKeyReachesTheControlsInTheirOrder();
};

namespace {
// Whether the row stands in the grid's viewport, whole.
bool rowShown(TablePanel* t, int row) {
  TableGrid* g = t->grid();
  return g->viewport()->rect().contains(g->visualRect(g->model()->index(row, 0)));
}
}  // namespace

void TestTablePanel::frameColumnBesideItsRowsAtTheEndOfALongLog_data() {
  QTest::addColumn<int>("rowHeight");
  QTest::addColumn<int>("pointSize");
  QTest::newRow("default") << 18 << 0;
  QTest::newRow("tall rows, large font") << 31 << 15;
  QTest::newRow("short rows") << 13 << 7;
}

// Every visible row of the values has its own frame number beside it, down to the
// last of 49,000 frames: the frame column and the values scroll as one.
void TestTablePanel::frameColumnBesideItsRowsAtTheEndOfALongLog() {
  QFETCH(int, rowHeight);
  QFETCH(int, pointSize);
  OneTable w(TableKind::General, 0);
  TableGrid* g = w.table->grid();
  g->verticalHeader()->setDefaultSectionSize(rowHeight);
  if (pointSize > 0) {
    QFont f = g->font();
    f.setPointSize(pointSize);
    g->setFont(f);
  }
  testing::FillNumberedLog(w.session, 49'000, 30);
  QVERIFY(QTest::qWaitForWindowExposed(&w.window));
  for (int frame : {48'999, 48'990, 24'000, 48'999}) {
    w.session.setCurrentFrame(frame);
    QApplication::processEvents();
    QCOMPARE(w.table->currentRow(), frame);
    QHeaderView* frames = g->verticalHeader();
    int checked = 0;
    for (int y = 0; y < g->viewport()->height(); y += 3) {
      const int row = g->rowAt(y);
      if (row < 0) break;
      QCOMPARE(frames->logicalIndexAt(y), row);
      QCOMPARE(w.table->model().frameText(row), QString::number(row));
      const QModelIndex cell = g->indexAt(QPoint(5, y));
      QCOMPARE(cell.data().toString(), QString("%1/0").arg(row));
      ++checked;
    }
    QVERIFY(checked > 3);
    // The current frame is on screen.
    QVERIFY(g->rowAt(g->visualRect(g->currentIndex()).center().y()) == frame);
  }
  // The last frame is the last row shown at the bottom.
  w.session.setCurrentFrame(48'999);
  QApplication::processEvents();
  QVERIFY(g->viewport()->rect().contains(g->visualRect(g->model()->index(48'999, 0))));
  QCOMPARE(g->verticalHeader()->logicalIndexAt(g->visualRect(g->model()->index(48'999, 0)).center().y()),
           48'999);
}

void TestTablePanel::sectorAndChartTablesFollowTheFrameAndHighlight() {
  LogSession session;
  SettingsBinding settings(nullptr);
  SectorAssignment sectors(session);
  QStringList warnings;
  const ViewServices services{session, settings, sectors, testing::KeptWarnings(warnings)};
  QWidget window;
  auto* v = new QHBoxLayout(&window);
  auto* sectorTable = new SectorTable(2, services, &window);
  auto* chartTable = new ChartTabTable(1, services, &window);
  auto* unsyncedTable = new SectorTable(3, services, &window);
  for (QWidget* t : {static_cast<QWidget*>(sectorTable), static_cast<QWidget*>(chartTable),
                     static_cast<QWidget*>(unsyncedTable)})
    v->addWidget(t);
  TablePanel* sector = sectorTable->panel();
  TablePanel* chart = chartTable->panel();
  TablePanel* unsynced = unsyncedTable->panel();
  window.resize(1200, 600);
  window.show();
  QVERIFY(testing::loadSample(session));
  QVERIFY(session.frameCount() > 100);
  sectorTable->setColumns({{0, 2}, {0, 3}, {0, 4}});
  chartTable->mode()->setChartSource(2, {0, 1, 2, 3}, {false, true, false, false});
  unsyncedTable->setColumns({{0, 2}});
  unsynced->syncBox()->setChecked(false);
  QCOMPARE(sector->model().columnCount(), 4);  // three parameters and the spacer
  QCOMPARE(chart->model().columnCount(), 5);
  QVERIFY(chart->isHighlighted(1));  // the chart list's highlight
  QCOMPARE(sector->grid()->objectName(), QString("GTbl1_2"));
  QCOMPARE(sector->grid()->verticalHeader()->objectName(), QString("GTblL1_2"));
  QCOMPARE(chartTable->mode()->box()->objectName(), QString("ComboTbl01"));

  for (int frame : {25, 90, 3}) {
    session.setCurrentFrame(frame);
    QCOMPARE(sector->currentRow(), frame);
    QCOMPARE(chart->currentRow(), frame);
    QCOMPARE(unsynced->currentRow(), 0);
    // The header colours and the sector title take the ages of that frame.
    const int age = session.log().GroupAgeTable[static_cast<std::size_t>(frame)][0];
    QCOMPARE(sector->model().headerColours(0), tables::HeaderColoursByAge(age, 20, false));
    QCOMPARE(sectorTable->title()->ageLabel()->text(), QString("%1 кадр").arg(age));
  }

  // A header click highlights the column and makes it current; a second one clears it.
  QSignalSpy toggled(sector, &TablePanel::headerToggled);
  clickHeader(sector, 2);
  QVERIFY(sector->isHighlighted(2));
  QCOMPARE(sector->model().headerColours(2).background, tables::kHeaderBlack);
  QCOMPARE(sector->grid()->currentIndex().column(), 2);
  QCOMPARE(sector->currentRow(), 3);
  QCOMPARE(session.currentFrame(), 3);
  clickHeader(sector, 2);
  QVERIFY(!sector->isHighlighted(2));
  QCOMPARE(toggled.count(), 2);
  QCOMPARE(toggled.at(0).at(1).toBool(), true);
  QCOMPARE(toggled.at(1).at(1).toBool(), false);
  clickHeader(sector, 3);  // the spacer has no highlight
  QCOMPARE(toggled.count(), 2);
  // A highlighted header keeps its black through every frame change.
  clickHeader(chart, 0);
  session.setCurrentFrame(60);
  QCOMPARE(chart->model().headerColours(0).background, tables::kHeaderBlack);
}

void TestTablePanel::rowChosenInATableMovesTheFrameAndTheOtherTables() {
  LogSession session;
  SettingsBinding settings(nullptr);
  SectorAssignment sectors(session);
  QStringList warnings;
  const ViewServices services{session, settings, sectors, testing::KeptWarnings(warnings)};
  QWidget window;
  auto* v = new QHBoxLayout(&window);
  auto* generalPage = new GeneralTablePage(services, &window);
  auto* chartTable = new ChartTabTable(3, services, &window);
  v->addWidget(generalPage, 2);
  v->addWidget(chartTable, 1);
  TablePanel* general = generalPage->table();
  TablePanel* chart = chartTable->panel();
  window.resize(1200, 600);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  testing::FillNumberedLog(session, 500, 8);
  chartTable->mode()->setChartSource(0, {2, 4});
  session.setCurrentFrame(200);
  QApplication::processEvents();
  const int top = general->topRow();
  // A click on a visible row: the frame moves there, the chosen table keeps its scroll,
  // the other table centres the frame.
  const int row = top + 3;
  clickCell(general, row, 1);
  QCOMPARE(session.currentFrame(), row);
  QCOMPARE(general->currentRow(), row);
  QCOMPARE(general->topRow(), top);
  QCOMPARE(chart->currentRow(), row);
  QCOMPARE(chart->model().index(row, 0).data().toString(), QString("%1/2").arg(row));
  // With its sync box off the table moves alone.
  general->syncBox()->setChecked(false);
  clickCell(general, row + 1, 1);
  QCOMPARE(session.currentFrame(), row);
  QCOMPARE(chart->currentRow(), row);
}

void TestTablePanel::wheelOverFrameColumnStepsFramesAndOverValuesOnlyScrolls() {
  OneTable w(TableKind::General, 0);
  QVERIFY(QTest::qWaitForWindowExposed(&w.window));
  testing::FillNumberedLog(w.session, 300, 5);
  w.session.setCurrentFrame(100);
  QApplication::processEvents();
  TableGrid* g = w.table->grid();
  const int top = w.table->topRow();
  wheel(g->verticalHeader()->viewport(), -1);  // one notch down
  QCOMPARE(w.session.currentFrame(), 101);
  QCOMPARE(w.table->currentRow(), 101);
  QCOMPARE(w.table->topRow(), top + 1);       // the row stays under the pointer
  wheel(g->verticalHeader()->viewport(), 3);  // three notches up
  QCOMPARE(w.session.currentFrame(), 98);
  // Over the values the wheel scrolls one row a notch; row and frame stay.
  const int before = w.table->topRow();
  wheel(g->viewport(), -2);
  QCOMPARE(w.table->topRow(), before + 2);
  QCOMPARE(w.session.currentFrame(), 98);
  QCOMPARE(w.table->currentRow(), 98);
  // The ends: the first frame does not step below 0.
  w.session.setCurrentFrame(0);
  wheel(g->verticalHeader()->viewport(), 1);
  QCOMPARE(w.session.currentFrame(), 0);
}

// A click on a frame number selects its row as a click on a value cell does, in the
// general, a sector and a chart-tab table alike: the frame moves there, the clicked table
// keeps its scroll, the others follow; the keys then go on from that row.
void TestTablePanel::frameNumberClickedChoosesItsRowInEveryKindOfTable() {
  LogSession session;
  SettingsBinding settings(nullptr);
  SectorAssignment sectors(session);
  QStringList warnings;
  const ViewServices services{session, settings, sectors, testing::KeptWarnings(warnings)};
  QWidget window;
  auto* v = new QHBoxLayout(&window);
  auto* generalPage = new GeneralTablePage(services, &window);
  auto* sectorTable = new SectorTable(4, services, &window);
  auto* chartTable = new ChartTabTable(2, services, &window);
  for (QWidget* t : {static_cast<QWidget*>(generalPage), static_cast<QWidget*>(sectorTable),
                     static_cast<QWidget*>(chartTable)})
    v->addWidget(t);
  TablePanel* general = generalPage->table();
  TablePanel* sector = sectorTable->panel();
  TablePanel* chart = chartTable->panel();
  window.resize(1500, 600);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  testing::FillNumberedLog(session, 3000, 6);
  sectorTable->setColumns({{0, 2}, {0, 3}});
  chartTable->mode()->setChartSource(0, {1, 3});
  const std::vector<TablePanel*> tables{general, sector, chart};
  int frame = 1500;
  for (TablePanel* clicked : tables) {
    session.setCurrentFrame(frame);
    QApplication::processEvents();
    const int top = clicked->topRow();
    const int row = frame + 3;
    clickFrame(clicked, row);
    QCOMPARE(session.currentFrame(), row);
    QCOMPARE(clicked->topRow(), top);
    for (TablePanel* t : tables) QCOMPARE(t->currentRow(), row);
    QCOMPARE(sectorTable->title()->ageLabel()->text(), QString("%1 кадр").arg(row % 30));
    // The keys move on from the clicked row.
    QVERIFY(clicked->grid()->hasFocus());
    QTest::keyClick(clicked->grid(), Qt::Key_Down);
    QCOMPARE(session.currentFrame(), row + 1);
    for (TablePanel* t : tables) QCOMPARE(t->currentRow(), row + 1);
    frame += 100;
  }
  // Scrolled sideways, a click on a frame keeps the columns where they are.
  general->grid()->horizontalScrollBar()->setValue(general->grid()->horizontalScrollBar()->maximum());
  const int sideways = general->grid()->horizontalScrollBar()->value();
  clickFrame(general, general->topRow() + 1);
  QCOMPARE(general->grid()->horizontalScrollBar()->value(), sideways);
  QCOMPARE(session.currentFrame(), general->topRow() + 1);
  // With the table's sync box off only the table's own row moves.
  general->syncBox()->setChecked(false);
  const int before = session.currentFrame();
  clickFrame(general, general->topRow() + 2);
  QCOMPARE(general->currentRow(), general->topRow() + 2);
  QCOMPARE(session.currentFrame(), before);
}

// Over a sector table's title, stale mark and sync boxes the frame track bar takes the
// focus and the wheel there steps frames; over the grid the grid takes it.
void TestTablePanel::pointerOverASectorTablesControlsFocusesTheTrackBar() {
  LogSession session;
  SectorAssignment sectors(session);
  SettingsBinding settings(nullptr);
  QStringList warnings;
  const ViewServices services{session, settings, sectors, testing::KeptWarnings(warnings)};
  QWidget window;
  auto* v = new QVBoxLayout(&window);
  SectorTablesPage page(0, services);
  auto* track = new QSlider(Qt::Horizontal, &window);
  track->setFocusPolicy(Qt::StrongFocus);
  track->setRange(0, 99);
  auto* raw = new QLineEdit(&window);
  v->addWidget(&page);
  v->addWidget(track);
  v->addWidget(raw);
  for (FocusWheel* family : window.findChildren<FocusWheel*>()) family->setFrameRow(track, raw);
  window.resize(1200, 600);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  testing::FillNumberedLog(session, 100, 4);
  SectorTable* table = page.table(1);
  table->setColumns({{0, 2}});
  QApplication::processEvents();
  auto enter = [](QWidget* w) {
    QEvent e(QEvent::Enter);
    QApplication::sendEvent(w, &e);
  };
  for (QWidget* w :
       {static_cast<QWidget*>(table->title()->caption()), table->title()->agePanel(),
        static_cast<QWidget*>(table->panel()->syncBox()), static_cast<QWidget*>(table->verticalSyncBox())}) {
    raw->setFocus();
    enter(w);
    QVERIFY2(track->hasFocus(), qPrintable(w->objectName()));
  }
  track->setValue(10);
  wheel(table->title()->caption(), -1);
  QVERIFY(track->value() != 10);
  enter(table->panel()->grid()->viewport());
  QVERIFY(table->panel()->grid()->hasFocus());
}

// The title of a sector table reads white on grey again when the sector or the log is
// cleared, whatever colours the last frame gave it.
void TestTablePanel::titleColoursResetWhenTheSectorOrTheLogIsCleared() {
  LogSession session;
  SettingsBinding settings(nullptr);
  SectorAssignment sectors(session);
  QStringList warnings;
  const ViewServices services{session, settings, sectors, testing::KeptWarnings(warnings)};
  SectorTablesPage upper(0, services);
  TableRoutes::Views views;
  views.sectorTables = {&upper, nullptr};
  TableRoutes routes(sectors, views);
  upper.resize(1200, 600);
  upper.show();
  QVERIFY(QTest::qWaitForWindowExposed(&upper));
  SectorTableTitle* title = upper.table(0)->title();
  TablePanel* table = upper.table(0)->panel();
  auto font = [&] { return title->caption()->palette().color(QPalette::WindowText); };
  auto mark = [&] { return title->agePanel()->palette().color(QPalette::Window); };
  const QColor white(255, 255, 255), aqua(0, 255, 255), grey(128, 128, 128), purple(128, 0, 128);
  struct Clear {
    const char* what;
    std::function<void()> run;
  };
  const Clear clears[] = {{"sector", [&] { sectors.clear(1); }}, {"log", [&] { session.clearViews(); }}};
  for (const Clear& c : clears) {
    // Fresh data gives an aqua title; data older than 20 frames a purple mark.
    for (int frame : {30, 25}) {
      testing::FillNumberedLog(session, 100, 4);
      sectors.apply(1, 0, 0, {true, true}, {0, 1});
      QCOMPARE(table->model().parameterCount(), 2);
      session.setCurrentFrame(frame);
      QCOMPARE(font(), frame == 30 ? aqua : white);
      QCOMPARE(mark(), frame == 30 ? grey : purple);
      c.run();
      QVERIFY2(font() == white, c.what);
      QVERIFY2(mark() == grey, c.what);
      QCOMPARE(title->ageLabel()->palette().color(QPalette::WindowText), white);
      QVERIFY(title->ageLabel()->text().isEmpty());
    }
  }
}

void TestTablePanel::chartTabModesAndTheirFallbacks() {
  OneTable w(TableKind::ChartTab, 2);
  ChartTabMode* mode = w.chart->mode();
  // No log: the free mode warns and the box returns to the charts mode.
  mode->box()->setCurrentIndex(1);
  QCOMPARE(w.warnings, QStringList{"Выберите профиль и загрузите лог."});
  QCOMPARE(mode->current(), 0);

  testing::FillNumberedLog(w.session, 50, 6);
  mode->setChartSource(0, {0, 1});
  QCOMPARE(w.table->model().parameterCount(), 2);
  // First free choice cancelled: back to the charts, no second question. The choice
  // asked for is the one of the table's free sector, 9.
  QList<int> asked;
  auto cancel = connect(&w.sectors, &SectorAssignment::choiceRequested, [&](int s) { asked << s; });
  mode->box()->setCurrentIndex(1);
  QCOMPARE(asked, QList<int>{9});
  QCOMPARE(mode->current(), 0);
  QCOMPARE(w.table->model().parameterCount(), 2);
  disconnect(cancel);
  // Confirmed: the free set's columns, in its order.
  connect(&w.sectors, &SectorAssignment::choiceRequested, [&](int s) {
    asked << s;
    mode->setFreeSet(0, {5, 3, 1});
  });
  asked.clear();
  mode->box()->setCurrentIndex(1);
  QCOMPARE(asked, QList<int>{9});
  QCOMPARE(mode->current(), 1);
  QCOMPARE(w.table->model().parameterCount(), 3);
  QCOMPARE(w.table->model().index(7, 0).data().toString(), QString("7/5"));
  // Switching back and forth once a free set exists asks nothing.
  asked.clear();
  mode->box()->setCurrentIndex(0);
  mode->box()->setCurrentIndex(1);
  QVERIFY(asked.isEmpty());
  QCOMPARE(w.table->model().parameterCount(), 3);
  // "Изменить" with a free set opens the choice on it.
  w.chart->findChild<QPushButton*>("BTbl02")->click();
  QCOMPARE(asked, QList<int>{9});
  // A load of another profile: the free set is gone, the box is back on the charts.
  testing::FillNumberedLog(w.session, 40, 3);
  QCOMPARE(mode->current(), 0);
  QVERIFY(!mode->hasFreeSet());
  QCOMPARE(w.warnings.size(), 1);
}

void TestTablePanel::newLoadStartsAtTheFirstColumnAndWidthBarSetsEveryColumn() {
  OneTable w(TableKind::General, 0);
  QVERIFY(QTest::qWaitForWindowExposed(&w.window));
  testing::FillNumberedLog(w.session, 100, 40);
  TableGrid* g = w.table->grid();
  g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
  QVERIFY(g->horizontalScrollBar()->value() > 0);
  testing::FillNumberedLog(w.session, 100, 40);
  QCOMPARE(g->horizontalScrollBar()->value(), 0);
  for (int width : {30, 110, 55}) {
    w.table->widthBar()->setValue(width);
    QHeaderView* h = g->horizontalHeader();
    for (int c = 0; c < 40; ++c) QCOMPARE(h->sectionSize(c), width);
    QCOMPARE(h->sectionSize(40), tables::kSpacerColumnWidth);
  }
  // Times in place of frame numbers, and back.
  w.table->timeRadio()->setChecked(true);
  QCOMPARE(w.table->model().frameText(9), QString("0:00:02,5"));
  w.table->framesRadio()->setChecked(true);
  QCOMPARE(w.table->model().frameText(9), QString("9"));
}

void TestTablePanel::siblingsFollowOnlyWhenPaired() {
  LogSession session;
  SectorAssignment sectors(session);
  SettingsBinding settings(nullptr);
  QStringList warnings;
  const ViewServices services{session, settings, sectors, testing::KeptWarnings(warnings)};
  SectorTablesPage page(0, services);
  auto panel = [&](int c) { return page.table(c)->panel(); };
  page.resize(1400, 700);
  page.show();
  QVERIFY(QTest::qWaitForWindowExposed(&page));
  testing::FillNumberedLog(session, 400, 4);
  for (int c = 0; c < 3; ++c) page.table(c)->setColumns({{0, 2 + c}});
  QCOMPARE(page.objectName(), QString("TabTblTop"));
  QCOMPARE(panel(2)->grid()->objectName(), QString("GTbl1_3"));
  // Sector 1 without frame sync but with vertical sync, like sector 2; sector 3 has
  // neither vertical sync nor, paired with 1, frame sync.
  panel(0)->syncBox()->setChecked(false);
  page.table(2)->verticalSyncBox()->setChecked(false);
  session.setCurrentFrame(150);
  QApplication::processEvents();
  const int third = panel(2)->currentRow();
  clickCell(panel(0), panel(0)->topRow() + 2, 0);
  const int row = panel(0)->currentRow();
  QCOMPARE(session.currentFrame(), 150);  // no frame sync in sector 1
  QCOMPARE(panel(1)->currentRow(), row);
  QCOMPARE(panel(1)->topRow(), panel(0)->topRow());
  QCOMPARE(panel(2)->currentRow(), third);
  // Scrolling one scrolls its paired sibling.
  wheel(panel(0)->grid()->viewport(), -4);
  QCOMPARE(panel(1)->topRow(), panel(0)->topRow());
}

// A click on a sector table's title, or on its column beside the controls, warns before
// any load and opens nothing; once a log is loaded it opens the sector's choice, the
// title waiting meanwhile, and shows the chosen tab after seven blanks.
void TestTablePanel::sectorTitleAsksForTheChoiceOnlyOnceALogIsLoaded() {
  LogSession session;
  SettingsBinding settings(nullptr);
  SectorAssignment sectors(session);
  QStringList warnings;
  const ViewServices services{session, settings, sectors, testing::KeptWarnings(warnings)};
  SectorTablesPage upper(0, services);
  SectorTablesPage lower(1, services);
  TableRoutes::Views views;
  views.sectorTables = {&upper, &lower};
  QList<int> asked;
  QStringList waiting;
  std::function<void(int)> onChoice;
  TableRoutes routes(sectors, views);
  // The selection routes' part: the choice is open while the window would run.
  QObject::connect(&sectors, &SectorAssignment::choiceRequested, &upper, [&](int s) {
    asked << s;
    QVERIFY(sectors.beginChoice(s, selection::ChoiceOrigin::ChooseControl));
    waiting << upper.table(1)->title()->caption()->text();
    if (onChoice) onChoice(s);
    sectors.endChoice();
  });
  upper.resize(1200, 600);
  upper.show();
  QVERIFY(QTest::qWaitForWindowExposed(&upper));
  SectorTable* table = upper.table(1);
  QLabel* title = table->title()->caption();
  QCOMPARE(title->objectName(), QString("PScrTbl1_2"));
  QCOMPARE(title->text(), QString("       Выбор набора отображаемых параметров"));

  // The empty part of the column, below the table's controls.
  QWidget* below = upper.column(1)->childAt(upper.column(1)->width() / 2, 400);
  QCOMPARE(below, static_cast<QWidget*>(table->panel()));
  QTest::mouseClick(title, Qt::LeftButton);
  QTest::mouseClick(below, Qt::LeftButton, Qt::NoModifier, below->mapFrom(upper.column(1), QPoint(5, 400)));
  QCOMPARE(warnings, QStringList({"Выберите профиль и загрузите лог.", "Выберите профиль и загрузите лог."}));
  QVERIFY(asked.isEmpty());

  QVERIFY(testing::loadSample(session));
  const QString tab0 = QString::fromStdString(text::cp1251ToUtf8(session.tabCaptions()[0])).trimmed();
  QVERIFY(!tab0.isEmpty());
  // Cancelled: the caption it had comes back.
  QTest::mouseClick(title, Qt::LeftButton);
  QCOMPARE(asked, QList<int>{2});
  QCOMPARE(waiting, QStringList{"       Ожидание выбора пользователя"});
  QCOMPARE(title->text(), QString("       Выбор набора отображаемых параметров"));
  // Chosen: seven blanks and the tab's caption, also through a click on the column.
  onChoice = [&](int s) { sectors.apply(s, 0, 0, {true, true}, {1, 0}); };
  QTest::mouseClick(below, Qt::LeftButton, Qt::NoModifier, below->mapFrom(upper.column(1), QPoint(5, 400)));
  QCOMPARE(asked, QList<int>({2, 2}));
  QCOMPARE(title->text(), "       " + tab0);
  QCOMPARE(table->panel()->model().parameterCount(), 2);
  QCOMPARE(warnings.size(), 2);
  sectors.clear(2);
  QCOMPARE(title->text(), QString("       Выбор набора отображаемых параметров"));
}

void TestTablePanel::staleMarkAndSyncBoxHints() {
  LogSession session;
  SectorAssignment sectors(session);
  SettingsBinding settings(nullptr);
  QStringList warnings;
  const ViewServices services{session, settings, sectors, testing::KeptWarnings(warnings)};
  SectorTablesPage lower(1, services);
  SectorTable* table = lower.table(2);
  QWidget* mark = table->title()->agePanel();
  QCOMPARE(mark->objectName(), QString("PNoIzmTbl1_6"));
  QCOMPARE(mark->width(), kStaleMarkWidth);
  settings.set(app::SettingId::StaleFrameCount, 7, false);
  QVERIFY(mark->toolTip().startsWith(
      "Для таблицы (не для графиков).\nКоличество кадров и времени, когда в логе нет\n"));
  QVERIFY(mark->toolTip().contains("Окрашивается фиолетовым после 7 таких кадров."));
  // The vertical sync box shows its hint while the tables' hints are on.
  QCheckBox* vertical = table->verticalSyncBox();
  QCOMPARE(vertical->objectName(), QString("CVertTbl1_6"));
  QVERIFY(vertical->toolTip().startsWith("Синхронизация вертикальной прокрутки таблиц на этой\n"));
  settings.setFlag(app::SettingId::TablePageHints, false, false);
  QCOMPARE(vertical->property(kShowHint).toBool(), false);
  settings.setFlag(app::SettingId::TablePageHints, true, false);
  QCOMPARE(vertical->property(kShowHint).toBool(), true);
}

// The tables' hint setting governs the values and the frame column; every title keeps
// its caption and the click it takes as its hint, on two lines, and the pointer shows it.
void TestTablePanel::titlesKeepTheirHintsWhenTheTablesHintsAreOff() {
  OneTable w(TableKind::General, 0);
  QVERIFY(QTest::qWaitForWindowExposed(&w.window));
  testing::FillNumberedLog(w.session, 10, 3);
  TableModel& m = w.table->model();
  for (const bool on : {true, false}) {
    w.settings.setFlag(app::SettingId::TablePageHints, on, false);
    for (int c = 0; c < 3; ++c)
      QCOMPARE(m.headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString(),
               QString("P%1\nЛевый клик для подсветки/снятия.").arg(c));
    QVERIFY(!m.headerData(3, Qt::Horizontal, Qt::ToolTipRole).isValid());  // the spacer
    QCOMPARE(m.data(m.index(0, 1), Qt::ToolTipRole).toString().isEmpty(), !on);
    QCOMPARE(m.headerData(0, Qt::Vertical, Qt::ToolTipRole).toString().isEmpty(), !on);
  }
  QHeaderView* titles = w.table->grid()->horizontalHeader();
  const QPoint at(titles->sectionViewportPosition(1) + 5, titles->height() / 2);
  QHelpEvent e(QEvent::ToolTip, at, titles->viewport()->mapToGlobal(at));
  QApplication::sendEvent(titles->viewport(), &e);
  QTRY_COMPARE(QToolTip::text(), QString("P1\nЛевый клик для подсветки/снятия."));
  QToolTip::hideText();
}

void TestTablePanel::sectorTableShowsHexValuesBeyondThirtyTwoBits() {
  LogSession session;
  SectorAssignment sectors(session);
  SettingsBinding settings(nullptr);
  QStringList warnings;
  const ViewServices services{session, settings, sectors, testing::KeptWarnings(warnings)};
  SectorTable sector(1, services);
  testing::FillNumberedLog(session, 4, 2);
  // The same tables loaded again with a hexadecimal column.
  intake::LoadedLog& log = session.beginLoad(false);
  log.generalColumns.GridColHeaders[1] = "K (hex)";
  const char* values[] = {"255", "4294967296", "-1", "12.5"};
  for (int r = 0; r < 4; ++r) log.FrameValueTable[0].setCell(r, 3, values[r]);
  session.finishLoad(session.tabs(), session.tabCaptions(), session.profileCode());
  sector.setColumns({{0, 3}});
  const QStringList want = {"00FF", "100000000", "FFFFFFFFFFFFFFFF", "---"};
  for (int r = 0; r < 4; ++r) QCOMPARE(sector.panel()->model().index(r, 0).data().toString(), want[r]);
}

// A page shown for the first time after the frame moved: the current row stands where
// a frame step puts it, in the middle of the rows shown.
void TestTablePanel::firstShowPlacesTheRowAsAFrameStepDoes() {
  LogSession session;
  SettingsBinding settings(nullptr);
  SectorAssignment sectors(session);
  QTabWidget pages;
  pages.addTab(new QWidget, "first");
  QStringList warnings;
  const ViewServices services{session, settings, sectors, testing::KeptWarnings(warnings)};
  auto* page = new SectorTablesPage(0, services);
  pages.addTab(page, "tables");
  pages.resize(1200, 800);
  pages.show();
  QVERIFY(QTest::qWaitForWindowExposed(&pages));
  testing::FillNumberedLog(session, 2000, 4);
  page->table(0)->setColumns({{0, 2}});
  session.setCurrentFrame(900);
  QApplication::processEvents();
  pages.setCurrentIndex(1);
  QApplication::processEvents();
  TablePanel* t = page->table(0)->panel();
  QCOMPARE(t->currentRow(), 900);
  const int top = t->topRow();
  QVERIFY(t->visibleRowCount() > 10);
  QVERIFY(std::abs(900 - (top + t->visibleRowCount() / 2)) <= 1);
  session.setCurrentFrame(901);
  session.setCurrentFrame(900);
  QCOMPARE(t->topRow(), top);
}

// Two sibling tables side by side follow the frame to the same first row, also when
// one of them scrolls sideways and so shows a row fewer.
void TestTablePanel::siblingsWithAndWithoutSidewaysScrollShowTheSameFirstRow() {
  LogSession session;
  SectorAssignment sectors(session);
  SettingsBinding settings(nullptr);
  QStringList warnings;
  const ViewServices services{session, settings, sectors, testing::KeptWarnings(warnings)};
  SectorTablesPage page(0, services);
  auto panel = [&](int c) { return page.table(c)->panel(); };
  page.resize(1200, 700);
  page.show();
  QVERIFY(QTest::qWaitForWindowExposed(&page));
  testing::FillNumberedLog(session, 3000, 12);
  std::vector<tables::ColumnRef> wide;
  for (int c = 0; c < 12; ++c) wide.push_back({0, 2 + c});
  page.table(0)->setColumns(wide);
  page.table(1)->setColumns({{0, 2}});
  QApplication::processEvents();
  QVERIFY(panel(0)->grid()->horizontalScrollBar()->isVisible());
  QVERIFY(!panel(1)->grid()->horizontalScrollBar()->isVisible());
  // Heights a row apart: the row counts of the two tables differ in evenness at some.
  for (int height : {700, 709, 718, 727}) {
    page.resize(1200, height);
    for (int frame : {1500, 37, 2001, 2990}) {
      session.setCurrentFrame(frame);
      QApplication::processEvents();
      QCOMPARE(panel(0)->topRow(), panel(1)->topRow());
      QVERIFY(rowShown(panel(0), frame));
    }
    // The last row: in view in both, whatever their first rows.
    session.setCurrentFrame(2999);
    QVERIFY(rowShown(panel(0), 2999));
    QVERIFY(rowShown(panel(1), 2999));
  }
}

void TestTablePanel::currentRowStaysInViewWhenTheWindowShrinks() {
  OneTable w(TableKind::General, 0);
  QVERIFY(QTest::qWaitForWindowExposed(&w.window));
  testing::FillNumberedLog(w.session, 1000, 5);
  // A row centred by the frame, and one chosen at the bottom of the view.
  w.session.setCurrentFrame(500);
  QApplication::processEvents();
  w.window.resize(900, 300);
  QApplication::processEvents();
  QVERIFY(rowShown(w.table, 500));
  w.window.resize(900, 600);
  QApplication::processEvents();
  const int bottom = w.table->topRow() + w.table->visibleRowCount() - 1;
  clickCell(w.table, bottom, 1);
  QCOMPARE(w.session.currentFrame(), bottom);
  w.window.resize(900, 250);
  QApplication::processEvents();
  QVERIFY(rowShown(w.table, bottom));
}

// Every title is broken only between its words, and all are drawn in one font that
// fits the header: the sample log's titles at every width of the bar.
// One font for every title of a table: the largest at which each title, broken at its
// blanks and, for a word wider than its column, between letters, fits the header row's
// lines; a long word takes more lines instead of a smaller font for the whole table.
void TestTablePanel::titlesTakeTheLargestSizeAtWhichEveryTitleFitsItsRoom() {
  OneTable w(TableKind::General, 0);
  QVERIFY(QTest::qWaitForWindowExposed(&w.window));
  testing::FillNumberedLog(w.session, 10, 4);
  // Titles with words longer than a column: the names as the catalogue has them.
  auto& headers = w.session.beginLoad(false).generalColumns.GridColHeaders;
  headers[0] = text::utf8ToCp1251("Темп. нейтрализатора (С)");
  headers[1] = text::utf8ToCp1251("Ток потребляемый (мА)");
  headers[2] = text::utf8ToCp1251("Обороты");
  w.session.finishLoad(w.session.tabs(), {}, "000test");
  TableHeaderView* titles = w.table->grid()->titles();
  const double room = titles->height() - 2;
  auto fitsAt = [&](int points) {
    QFont f = titles->font();
    f.setPointSize(points);
    const QFontMetricsF fm(f);
    const int lines = static_cast<int>(room / fm.lineSpacing());
    for (int c = 0; c < w.table->model().parameterCount(); ++c) {
      const std::string title = text::utf8ToCp1251(
          w.table->model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
      const tables::TitleMeasure measure{
          [&](std::string_view t) {
            return fm.horizontalAdvance(QString::fromStdString(text::cp1251ToUtf8(t)));
          },
          narrowestLetter(f)};
      const auto broken =
          tables::BreakTitle(title, titles->sectionSize(c) - 4, measure, static_cast<std::size_t>(lines) + 1);
      if (static_cast<int>(broken.size()) > lines) return false;
    }
    return true;
  };
  for (int width : {70, 45, 110, 8}) {
    w.table->widthBar()->setValue(width);
    const int points = titles->titleFont().pointSize();
    QVERIFY(points >= 6 && points <= titles->font().pointSize());
    if (points > 6 || fitsAt(6)) QVERIFY2(fitsAt(points), qPrintable(QString::number(width)));
    if (points < titles->font().pointSize())
      QVERIFY2(!fitsAt(points + 1), qPrintable(QString::number(width)));
    const QFontMetricsF fm(titles->titleFont());
    for (int c = 0; c < w.table->model().parameterCount(); ++c) {
      const QString text = w.table->model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
      const QStringList lines = titles->titleLines(c);
      QVERIFY(fm.lineSpacing() * lines.size() <= room + 0.5);
      for (const QString& line : lines)
        QVERIFY(fm.horizontalAdvance(line) <= titles->sectionSize(c) - 4 + 0.5);
      if (fitsAt(points)) {
        // Nothing is cut: the lines hold the title's letters in order.
        QCOMPARE(lines.join(QString()).remove(' '), QString(text).remove(' '));
      } else if (lines.join(QString()).remove(' ') != QString(text).remove(' ')) {
        QVERIFY(lines.last().endsWith(QChar(0x2026)));
      }
      // The full name stays in the hint.
      QVERIFY(!w.table->model().headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty());
    }
  }
  // At the usual width the long words break, and the table keeps the header's 8 points.
  w.table->widthBar()->setValue(70);
  QCOMPARE(titles->titleFont().pointSize(), 8);
}

// A parameter's name and a value from a file of any length: the header lays out the lines
// its room shows, each within the column and its letters bounded, a cut title ending in
// "…"; Qt is given the title, its hint and the value bounded; the data keeps the name
// whole. Letters with no width (soft hyphens) are not counted among a line's letters, but a
// run of them longer than a line reads beside its letters is cut as well.
void TestTablePanel::aNameOfAnyLengthIsLaidOutByItsRoom_data() {
  QTest::addColumn<QByteArray>("title");  // Windows-1251
  constexpr int kLetters = 100'000;
  QByteArray word(kLetters, 'a');
  QByteArray words(kLetters, ' ');
  for (int i = 0; i < kLetters; ++i) {
    word[i] =
        "\xC0\xE1\xE2"
        "abcXYZ"[i % 9];
    if (i % 8 != 7) words[i] = word[i];
  }
  QTest::newRow("one word") << word;
  QTest::newRow("many words") << words;
  QTest::newRow("soft hyphens") << QByteArray(kLetters, '\xAD');
}

void TestTablePanel::aNameOfAnyLengthIsLaidOutByItsRoom() {
  QFETCH(QByteArray, title);
  const std::string name = title.toStdString();
  OneTable w(TableKind::General, 0);
  QVERIFY(QTest::qWaitForWindowExposed(&w.window));
  testing::FillNumberedLog(w.session, 10, 3);
  intake::LoadedLog& log = w.session.beginLoad(false);
  log.generalColumns.GridColHeaders[0] = name;
  log.FrameValueTable[0].setCell(0, 2, name);
  w.session.finishLoad(w.session.tabs(), {}, "000test");
  TableModel& m = w.table->model();
  TableHeaderView* titles = w.table->grid()->titles();
  constexpr qsizetype kBounded = static_cast<qsizetype>(text::kLongestWholeText) + 1;
  for (const QSize size : {QSize(900, 600), QSize(600, 570)}) {
    w.window.resize(size);
    QVERIFY(!w.window.grab().isNull());
    const QFontMetricsF fm(titles->titleFont());
    const double width = titles->sectionSize(0) - 4;
    const QStringList lines = titles->titleLines(0);
    QVERIFY(!lines.isEmpty());
    QVERIFY(fm.lineSpacing() * lines.size() <= titles->height() - 2 + 0.5);
    QVERIFY(lines.last().endsWith(QChar(0x2026)));
    const std::size_t letters = lettersARoomCanShow(titles->titleFont(), width);
    const auto most = static_cast<qsizetype>(letters + text::NoWidthLettersARoomReads(letters));
    for (const QString& line : lines) {
      QVERIFY2(line.size() <= most, qPrintable(QString::number(line.size())));
      QVERIFY(!longerThanRoomShows(line, titles->titleFont(), width));
      QVERIFY(fm.horizontalAdvance(line) <= width + 0.5);
    }
  }
  for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole)})
    QVERIFY(m.headerData(0, Qt::Horizontal, role).toString().size() <= kBounded);
  const QString hint = m.headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString();
  const QString firstLine = hint.section('\n', 0, 0);
  QVERIFY(firstLine.size() > 40 && fromCp(std::string_view(name).substr(0, 200)).startsWith(firstLine));
  QVERIFY(hint.endsWith(QString("…\nЛевый клик для подсветки/снятия.")));
  QVERIFY(m.data(m.index(0, 0), Qt::DisplayRole).toString().size() <= kBounded);
  QCOMPARE(m.titleOfCp(0), std::string_view(name));
}

void TestTablePanel::aSectorCaptionOfAnyLengthIsGivenBounded() {
  OneTable w(TableKind::Sector, 1);
  const QString caption(100'000, QChar(0x0416));
  w.sector->title()->setCaption(caption);
  const QString shown = w.sector->title()->caption()->text();
  QCOMPARE(shown.size(), static_cast<qsizetype>(text::kLongestWholeText) + 1);
  QVERIFY(caption.startsWith(shown.chopped(1)));
  QVERIFY(!w.window.grab().isNull());
}

namespace {
// The accessible object named `name` under `root`, as a screen reader walks the tree;
// the cells of tables and lists are not walked.
QAccessibleInterface* findByName(QAccessibleInterface* root, const QString& name) {
  if (!root) return nullptr;
  if (root->text(QAccessible::Name) == name) return root;
  if (root->role() == QAccessible::Table || root->role() == QAccessible::List) return nullptr;
  for (int i = 0; i < root->childCount(); ++i)
    if (QAccessibleInterface* found = findByName(root->child(i), name)) return found;
  return nullptr;
}
}  // namespace

void TestTablePanel::cornerRadiosAreReachedAndSwitchedThroughAccessibility_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("index");
  QTest::newRow("general") << static_cast<int>(TableKind::General) << 0;
  QTest::newRow("sector 4") << static_cast<int>(TableKind::Sector) << 4;
}

// The "кадры"/"время" pair in the table's corner is on the accessibility tree under the
// table with its captions, stands over the grid's corner, and its toggle action switches
// the frame column as a click does.
void TestTablePanel::cornerRadiosAreReachedAndSwitchedThroughAccessibility() {
  QFETCH(int, kind);
  QFETCH(int, index);
  OneTable w(static_cast<TableKind>(kind), index);
  QVERIFY(QTest::qWaitForWindowExposed(&w.window));
  testing::FillNumberedLog(w.session, 100, 3);
  if (w.sector) w.sector->setColumns({{0, 2}, {0, 3}});
  w.window.resize(700, 500);
  QApplication::processEvents();
  TableGrid* g = w.table->grid();
  QVERIFY(g->isVisible());
  QCOMPARE(g->corner()->geometry().topLeft(), g->pos() + QPoint(g->frameWidth(), g->frameWidth()));
  QVERIFY(g->corner()->isVisible());

  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(w.whole);
  QAccessibleInterface* frames = findByName(table, QStringLiteral("кадры"));
  QAccessibleInterface* time = findByName(table, QStringLiteral("время"));
  QVERIFY(frames && time);
  QCOMPARE(frames->object(), g->framesRadio());
  QCOMPARE(time->role(), QAccessible::RadioButton);
  QVERIFY(frames->state().checked && !time->state().checked);
  const QRect gridArea = QAccessible::queryAccessibleInterface(g)->rect();
  QVERIFY(gridArea.contains(frames->rect()) && gridArea.contains(time->rect()));
  QCOMPARE(g->model()->headerData(9, Qt::Vertical).toString(), QString("9"));

  QAccessibleActionInterface* timeAction = time->actionInterface();
  QVERIFY(timeAction && timeAction->actionNames().contains(QAccessibleActionInterface::toggleAction()));
  timeAction->doAction(QAccessibleActionInterface::toggleAction());
  QVERIFY(time->state().checked && !frames->state().checked);
  QCOMPARE(g->model()->headerData(9, Qt::Vertical).toString(), QString("0:00:02,5"));
  frames->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  QVERIFY(frames->state().checked && !time->state().checked);
  QCOMPARE(g->model()->headerData(9, Qt::Vertical).toString(), QString("9"));
}

void TestTablePanel::tabKeyReachesTheControlsInTheirOrder_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("index");
  QTest::addColumn<QStringList>("order");
  QTest::newRow("general") << static_cast<int>(TableKind::General) << 0
                           << QStringList{"CBoxTbl_All", "TrackTbl_All", "GTbl_All", "RBKadr_All",
                                          "RBTime_All"};
  QTest::newRow("sector 5") << static_cast<int>(TableKind::Sector) << 5
                            << QStringList{"ButScrTbl1_5", "CBoxTbl1_5", "CVertTbl1_5", "TrackTbl1_5",
                                           "GTbl1_5",      "RBKadr1_5",  "RBTime1_5"};
  QTest::newRow("chart tab 3") << static_cast<int>(TableKind::ChartTab) << 3
                               << QStringList{"CBox27_3", "TrackPar28_3", "ComboTbl03", "BTbl03",
                                              "GTbl03",   "RBKadr03",     "RBTime03"};
}

// The Tab key goes through a table's controls from a sector table's "..." on its title,
// its sync box and width bar with the owner's own controls in the order they stand (a
// sector table's vertical sync box under its frame sync box, above the width bar), into
// the grid and its corner.
void TestTablePanel::tabKeyReachesTheControlsInTheirOrder() {
  QFETCH(int, kind);
  QFETCH(int, index);
  QFETCH(QStringList, order);
  OneTable w(static_cast<TableKind>(kind), index);
  QStringList reached;
  for (QWidget* f = w.whole->nextInFocusChain(); f != w.whole && reached.size() < 20;
       f = f->nextInFocusChain())
    if ((f->focusPolicy() & Qt::TabFocus) && w.whole->isAncestorOf(f)) reached << f->objectName();
  QCOMPARE(reached, order);
}

QTEST_MAIN(TestTablePanel)
#include "test_table_panel.moc"
