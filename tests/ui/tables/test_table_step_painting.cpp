// What a frame step paints on a page of sector tables inside the tab control: the rows,
// header cells, age read-outs and title colours that changed, and nothing around them (no tab control,
// page, panel or control of a panel is painted again), in frames and in times alike.
#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

#include "tests/ui/common/paint_counts.h"
#include "tests/ui/common/settled.h"
#include "tests/ui/tables/session_fixture.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/session/settings_binding.h"
#include "ui/session/view_services.h"
#include "ui/tables/sector_table.h"
#include "ui/tables/sector_table_title.h"
#include "ui/tables/table_panel.h"
#include "ui/tables/tables_page.h"

using namespace korvanta;
using namespace korvanta::ui;

class TestTableStepPainting : public QObject {
  Q_OBJECT
 private slots:
  void frameStepPaintsOnlyWhatChanged();
};

void TestTableStepPainting::frameStepPaintsOnlyWhatChanged() {
  LogSession session;
  SectorAssignment sectors(session);
  SettingsBinding settings(nullptr);
  QStringList warnings;
  const ViewServices services{session, settings, sectors, testing::KeptWarnings(warnings)};
  QWidget window;
  auto* v = new QVBoxLayout(&window);
  auto* tabs = new QTabWidget(&window);
  v->addWidget(tabs);
  auto* page = new SectorTablesPage(0, services);
  tabs->addTab(page, "Таблицы (верх)");
  window.resize(1400, 700);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  testing::FillNumberedLog(session, 5000, 8);
  QSet<const QWidget*> mayPaint;
  for (int c = 0; c < 3; ++c) {
    SectorTable* t = page->table(c);
    t->setColumns({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}});
    TableGrid* g = t->panel()->grid();
    const SectorTableTitle* title = t->title();
    for (const QWidget* w :
         {g->viewport(), g->frameColumn()->viewport(), g->titles()->viewport(),
          static_cast<QWidget*>(g->verticalScrollBar()), title->agePanel(),
          static_cast<QWidget*>(title->caption()), static_cast<QWidget*>(title->ageLabel()),
          static_cast<QWidget*>(title->timeLabel())})
      mayPaint.insert(w);
  }
  session.setCurrentFrame(100);
  QVERIFY(korvanta::ui::testing::waitUntilSettled());

  korvanta::ui::testing::PaintCounts log;
  qApp->installEventFilter(&log);
  for (bool frames : {true, false}) {
    for (int c = 0; c < 3; ++c) page->table(c)->panel()->timeRadio()->setChecked(!frames);
    QVERIFY(korvanta::ui::testing::waitUntilSettled());  // the frame column laid out again for its new texts
    log.counts.clear();
    log.on = true;
    for (int f = 101; f <= 140; ++f) {
      session.setCurrentFrame(f);
      QApplication::processEvents();
    }
    log.on = false;
    QVERIFY(!log.counts.isEmpty());
    for (auto it = log.counts.cbegin(); it != log.counts.cend(); ++it)
      QVERIFY2(mayPaint.contains(it.key()),
               qPrintable(korvanta::ui::testing::describeWidget(it.key()) + (frames ? " frames" : " times")));
    QVERIFY(log.counts.value(page->table(0)->title()->ageLabel()) > 0);  // the ages counted up and were shown
  }
  qApp->removeEventFilter(&log);
}

QTEST_MAIN(TestTableStepPainting)
#include "test_table_step_painting.moc"
