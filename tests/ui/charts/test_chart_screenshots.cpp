// Pictures of the chart tabs and the multi-chart with the sample log loaded, for a
// person to look at: both chart tabs with three columns filled, one tab with a single
// column and its chooser, and the multi-chart with six series, each with the cursor
// read-outs on show. With KORVANTA_SCREENSHOT_DIR set (scripts/take_pictures.sh does,
// under Xvfb) the PNGs are saved there; in every run the captions, value boxes and
// read-outs are checked to fit their strips.
#include <QDir>
#include <QMouseEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

#include "tests/ui/charts/chart_fixture.h"
#include "tests/ui/common/settled.h"
#include "ui/charts/chart_column.h"
#include "ui/charts/chart_row_page.h"
#include "ui/charts/multi_chart_page.h"
#include "ui/charts/painted_text.h"

using namespace korvanta;
using namespace korvanta::ui;
using korvanta::ui::testing::ChartFixture;

class ChartScreenshotTest : public QObject {
  Q_OBJECT

  void moveOver(QWidget* w, int x) {
    const QPointF p(x, w->height() / 2);
    QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }

  // Every painted text on show holds its whole text; a caption too long for its strip
  // ends in "…" and carries the full name in its hint.
  void checkTexts(QWidget* page, const QString& tag) {
    for (PaintedText* t : page->findChildren<PaintedText*>()) {
      if (!t->isVisible() || t->text().isEmpty()) continue;
      if (t->objectName().startsWith("SG")) {
        QVERIFY2(t->elided() && !t->toolTip().isEmpty(), qPrintable(tag + " " + t->objectName()));
        continue;
      }
      QVERIFY2(t->drawnText() == t->text(), qPrintable(tag + " " + t->objectName() + ": " + t->drawnText()));
      QVERIFY2(t->sizeHint().width() <= t->width() + 1,
               qPrintable(tag + " " + t->objectName() + ": " + t->text()));
      QVERIFY2(t->parentWidget()->rect().contains(t->geometry()) || t->objectName().startsWith("LG"),
               qPrintable(tag + " " + t->objectName()));
    }
  }

  void save(QWidget& w, const QString& name) {
    const QString dir = qEnvironmentVariable("KORVANTA_SCREENSHOT_DIR");
    const QPixmap pix = w.grab();
    QVERIFY(!pix.isNull());
    if (!dir.isEmpty()) {
      QDir().mkpath(dir);
      pix.save(dir + "/" + name + ".png");
    }
  }

 private slots:
  void chartTabsAndMultiChart() {
    ChartFixture f;
    QVERIFY(f.load());
    auto* v = new QVBoxLayout(&f.window);
    auto* pages = new QTabWidget(&f.window);
    auto* upper = new ChartRowPage(0, f.services());
    auto* lower = new ChartRowPage(1, f.services());
    auto* multi = new MultiChartPage(f.services());
    pages->addTab(upper, QString::fromUtf8("Графики (верх)"));
    pages->addTab(lower, QString::fromUtf8("Графики (низ)"));
    pages->addTab(multi, QString::fromUtf8("Мульти - график"));
    v->addWidget(pages, 1);
    v->addWidget(f.track);
    f.window.resize(1400, 860);
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.settings.setFlag(app::SettingId::ChartCursorLine, true, false);
    f.settings.setFlag(app::SettingId::CursorReadoutsOnAllCharts, true, false);
    f.settings.setFlag(app::SettingId::TransparentReadouts, true, false);
    f.settings.setFlag(app::SettingId::HorizontalGrid, true, false);
    f.settings.setFlag(app::SettingId::VerticalGrid, true, false);

    f.fill(1, 0, f.measured(0, 4));
    f.fill(2, 3, f.measured(3, 4));
    f.fill(3, 4, f.measured(4, 4));
    f.fill(4, 5, f.measured(5, 5));
    f.fill(5, 1, {0, 1, 2, 3, 4});
    f.fill(6, 0, {f.measured(0, 8)[4], f.measured(0, 8)[5], f.measured(0, 8)[6], f.measured(0, 8)[7]});
    const auto& rows = f.session.tabs()[2];
    std::vector<int> multiItems, flags;
    for (int i = 0; i < int(rows.size()); ++i)
      (rows[i].descriptor[0] == '0' ? multiItems : flags).push_back(i);
    multiItems.resize(4);
    multiItems.push_back(flags[0]);
    multiItems.push_back(flags[3]);
    f.fill(7, 2, multiItems);
    f.session.setCurrentFrame(1500);
    QVERIFY(korvanta::ui::testing::waitUntilSettled());

    struct Shot {
      QWidget* page;
      const char* name;
    } shots[] = {{upper, "charts-upper"}, {lower, "charts-lower"}, {multi, "multi-chart"}};
    for (const Shot& s : shots) {
      pages->setCurrentWidget(s.page);
      QVERIFY(korvanta::ui::testing::waitUntilSettled());
      if (s.page == multi) {
        moveOver(multi->chart(), multi->chart()->width() * 2 / 5);
      } else {
        auto* row = static_cast<ChartRowPage*>(s.page);
        moveOver(row->column(0)->panel(0)->chart(), row->column(0)->panel(0)->chart()->width() / 3);
      }
      QApplication::processEvents();
      checkTexts(s.page, s.name);
      save(f.window, s.name);
    }
    // One column alone: the chooser beside it.
    f.sectors.clear(2);
    f.sectors.clear(3);
    pages->setCurrentWidget(upper);
    QVERIFY(korvanta::ui::testing::waitUntilSettled());
    QVERIFY(upper->chooserPanel()->isVisible());
    checkTexts(upper, "charts-upper-single");
    save(f.window, "charts-upper-single");
  }
};

QTEST_MAIN(ChartScreenshotTest)
#include "test_chart_screenshots.moc"
