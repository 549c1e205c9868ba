// What a frame step paints on a chart page of the main window, every column full: each
// chart in view once (its frame window moved), its caption and value box at most once
// (when their text or colour changed), a chart scrolled out of view never, and nothing
// around them (no panel, column, page or tab control) but the frame row.
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "core/profiles/profile_chooser.h"
#include "tests/ui/common/paint_counts.h"
#include "tests/ui/common/settled.h"
#include "ui/app/frame_navigation.h"
#include "ui/app/main_window.h"
#include "ui/charts/chart_column.h"
#include "ui/charts/chart_row_page.h"
#include "ui/charts/painted_text.h"
#include "ui/intake/load_command.h"
#include "ui/intake/log_panel.h"
#include "ui/intake/profile_chooser_page.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"

using namespace korvanta;
using namespace korvanta::ui;

// Qt's test runner calls each private slot below as one test case.
class TestChartStepPainting : public QObject {
  Q_OBJECT
 private slots:
  void aStepPaintsEachChartInViewOnce();
};

// Builds a main window whose dialogs are answered in code, loads the sample log, puts twelve
// charts in every column, then on each of two chart tabs counts paints per widget over four frame
// steps.
void TestChartStepPainting::aStepPaintsEachChartInViewOnce() {
  QTemporaryDir dir;
  StartUpOptions o;
  // Settings and program folder point into a fresh temporary folder, so each run starts without
  // earlier settings.
  o.settingsPath = dir.filePath("Korvanta.ini").toStdString();
  o.programFolder = dir.path().toStdString();
  o.screens = {QRect(0, 0, 1920, 1080)};
  const QString sample = QStringLiteral(KORVANTA_TEST_DATA "/sample/me1797_sample.log");
  QStringList messages;
  // Errors and warnings are collected rather than shown, so a failed load can report them in its
  // check message.
  o.dialogs.error = o.dialogs.warn = [&](QWidget*, const QString& t) { messages << t; };
  // Questions are answered yes and dialogs return at once, so no modal window waits for input.
  o.dialogs.ask = [](QWidget*, const QString&) { return true; };
  o.dialogs.beep = [] {};
  o.dialogs.openFile = [sample](QWidget*, const QString&, const QString&, const QString&, int) {
    return sample;
  };
  o.dialogs.help = [](const QString&, const QString&) {};
  o.dialogs.exec = [](QDialog&) { return 0; };
  MainWindow w(o);
  w.resize(1600, 1000);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  // Picks the profile, then presses load; the open-file hook returns the sample log path.
  w.loadCommand()->chooserPage()->choose(*profiles::FindProfileRadio("RVazEbu_me1797v"));
  w.loadCommand()->panel()->load->click();
  QVERIFY2(w.session().hasFrames(), qPrintable(messages.join("|")));
  // Twelve parameters in every column: more charts than a column shows at once.
  const int rows = static_cast<int>(w.session().tabs()[0].size());
  // With fewer than twelve rows the columns could not overflow, and the out-of-view case would
  // never occur.
  QVERIFY(rows >= 12);
  std::vector<bool> ticks(static_cast<std::size_t>(rows), false);
  std::vector<int> order;
  // The first twelve parameters are ticked, and they are listed in order 0 to 11.
  for (int i = 0; i < 12; ++i) ticks[static_cast<std::size_t>(i)] = true, order.push_back(i);
  for (int s = 1; s <= 6; ++s) w.sectors().apply(s, 0, 0, ticks, order);
  // Every step drawn, however close the steps come.
  w.frameNavigation()->setRedrawIntervalUnits(0);
  auto* track = w.findChild<QSlider*>("Track");
  QWidget* frameRow = w.findChild<QWidget*>("PTrack");
  QVERIFY(track && frameRow);
  constexpr int kSteps = 4;
  // The upper tab starts at frame 200 and the lower at 300 before stepping.
  for (int r : {0, 1}) {
    ChartRowPage* row = w.chartRow(r);
    w.pageAll()->setCurrentWidget(row);
    track->setValue(200 + r * 100);
    // Waits out the tab switch and the seek, so their paints fall before counting starts.
    QVERIFY(testing::waitUntilSettled());
    korvanta::ui::testing::PaintCounts paints;
    qApp->installEventFilter(&paints);
    paints.on = true;
    for (int i = 0; i < kSteps; ++i) {
      // Each Right press and release moves the slider one step; processing events after each step
      // keeps the four steps from merging into one paint.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
      QApplication::sendEvent(track, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
      QApplication::sendEvent(track, &release);
      QApplication::processEvents();
    }
    QVERIFY(testing::waitUntilSettled());
    paints.on = false;
    qApp->removeEventFilter(&paints);
    int inView = 0, outOfView = 0;
    for (int c = 0; c < 3; ++c) {
      ChartColumn* col = row->column(c);
      QCOMPARE(col->usedSlots(), 12);
      for (int k = 0; k < 12; ++k) {
        ChartPanel* p = col->panel(k);
        const QRect shown =
            QRect(p->chart()->mapTo(col->viewport(), QPoint()), p->chart()->size()) & col->viewport()->rect();
        const int expected = shown.isEmpty() ? 0 : kSteps;
        (shown.isEmpty() ? outOfView : inView) += 1;
        QVERIFY2(paints.counts.value(p->chart()) == expected,
                 qPrintable(QString("%1 painted %2 times")
                                .arg(korvanta::ui::testing::describeWidget(p->chart()))
                                .arg(paints.counts.value(p->chart()))));
      }
    }
    // Both cases must occur, or the test says nothing about scrolled-out charts.
    QVERIFY(inView > 0 && outOfView > 0);
    for (auto it = paints.counts.cbegin(); it != paints.counts.cend(); ++it) {
      const QWidget* painted = it.key();
      // Chart views and painted texts may paint; any other painted widget must lie inside the
      // frame row.
      const bool chartPart =
          qobject_cast<const ChartView*>(painted) || qobject_cast<const PaintedText*>(painted);
      QVERIFY2(chartPart || frameRow->isAncestorOf(painted),
               qPrintable(korvanta::ui::testing::describeWidget(painted)));
      // No widget paints more than once per step.
      QVERIFY2(it.value() <= kSteps, qPrintable(QString("%1 painted %2 times")
                                                    .arg(korvanta::ui::testing::describeWidget(painted))
                                                    .arg(it.value())));
    }
  }
}

// Creates the application object and runs every test slot of the class.
QTEST_MAIN(TestChartStepPainting)
#include "test_chart_step_painting.moc"
