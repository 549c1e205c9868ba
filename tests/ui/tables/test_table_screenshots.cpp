// Pictures of the two tables pages and the general table with the sample log loaded,
// for a person to look at. With KORVANTA_SCREENSHOT_DIR set (scripts/take_pictures.sh
// does, under Xvfb) the PNGs are saved there; otherwise the pages are only rendered and
// checked: every row's frame number stands beside that row's values.
#include <QDir>
#include <QHeaderView>
#include <QTabWidget>
#include <QtTest>

#include "tests/ui/common/settled.h"
#include "tests/ui/tables/session_fixture.h"
#include "ui/app/look.h"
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

class TableScreenshots : public QObject {
  Q_OBJECT
 private slots:
  void tablesPagesWithTheSampleLog() {
    LogSession session;
    SettingsBinding settings(nullptr);
    SectorAssignment assignment(session);
    QStringList warnings;
    const ViewServices services{session, settings, assignment, testing::KeptWarnings(warnings)};
    QTabWidget pages;
    auto* upper = new SectorTablesPage(0, services);
    auto* lower = new SectorTablesPage(1, services);
    auto* general = new GeneralTablePage(services);
    pages.addTab(upper, "Таблицы (верх)");
    pages.addTab(lower, "Таблицы (низ)");
    pages.addTab(general, "Общая таблица");
    pages.resize(1400, 800);
    pages.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pages));
    QVERIFY(testing::loadSample(session));
    // Sector tables as the sector assignment fills them: groups 2101 and 2103 / 2102.
    const std::vector<std::vector<tables::ColumnRef>> sectors = {
        {{0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}},
        {{0, 7}, {0, 8}, {0, 9}, {0, 10}},
        {{0, 20}, {0, 21}, {0, 22}},
        {{2, 2}, {2, 3}, {2, 4}, {2, 5}},
        {{1, 2}, {1, 3}, {1, 4}},
        {{3, 2}, {3, 3}},
    };
    for (int s = 0; s < 6; ++s) {
      SectorTablesPage* page = s < 3 ? upper : lower;
      page->table(s % 3)->setColumns(sectors[static_cast<std::size_t>(s)]);
      page->table(s % 3)->title()->setCaption(QString("Сектор %1").arg(s + 1));
    }
    const int frame = session.frameCount() - 5;
    session.setCurrentFrame(frame);
    const QString dir = qEnvironmentVariable("KORVANTA_SCREENSHOT_DIR");
    const char* names[] = {"tables-upper", "tables-lower", "general-table"};
    for (int i = 0; i < 3; ++i) {
      pages.setCurrentIndex(i);
      QVERIFY(korvanta::ui::testing::waitUntilSettled());
      // Every table of a page shown for the first time stands on the current frame, in view.
      std::vector<TablePanel*> shown = {general->table()};
      if (i < 2) {
        SectorTablesPage* page = i == 0 ? upper : lower;
        shown = {page->table(0)->panel(), page->table(1)->panel(), page->table(2)->panel()};
      }
      for (TablePanel* t : shown) {
        QCOMPARE(t->currentRow(), frame);
        TableGrid* g = t->grid();
        QVERIFY(g->viewport()->rect().contains(g->visualRect(g->model()->index(frame, 0))));
      }
      const QPixmap pix = pages.grab();
      QVERIFY(!pix.isNull());
      if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        pix.save(QString("%1/%2.png").arg(dir, names[i]));
      }
    }
    // Beside every visible row of the general table stands its own frame number.
    TableGrid* g = general->table()->grid();
    for (int y = 0; y < g->viewport()->height(); y += 4) {
      const int row = g->rowAt(y);
      if (row < 0) break;
      QCOMPARE(g->verticalHeader()->logicalIndexAt(y), row);
    }
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  korvanta::ui::applyLook(app);
  TableScreenshots t;
  return QTest::qExec(&t, argc, argv);
}
#include "test_table_screenshots.moc"
