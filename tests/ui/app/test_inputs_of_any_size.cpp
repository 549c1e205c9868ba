// Inputs of any size through the whole window: a settings file whose frame window width
// and window place were edited to the ends of 32 bits and past them, and a CSV file of
// the largest doubles, values past the floats, values at the ends of 32 bits and cells
// such as "nan", "inf" and "-inf". The window opens on the work area with a frame window
// the width bars can give, and the panels with their gauges, the upper charts and the
// multi-chart show those columns frame after frame (the sanitizer build stops at any
// undefined behaviour on the way).
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>
#include <vector>

#include "core/app/window_pages.h"
#include "tests/ui/common/controls.h"
#include "tests/ui/common/csv_window.h"
#include "ui/app/main_window.h"
#include "ui/charts/chart_column.h"
#include "ui/charts/chart_row_page.h"
#include "ui/charts/multi_chart_page.h"
#include "ui/sectors/parameters_page.h"
#include "ui/sectors/sector_panels_view.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/views/chart_view.h"

using namespace korvanta;
using namespace korvanta::ui;
using korvanta::ui::testing::child;
using korvanta::ui::testing::csvWindowStartUp;

namespace {

// Columns, in header order: the largest doubles of both signs, a minimum past the floats,
// the ends of 32 bits and one past, words a CSV may hold for the special reals (a
// two-state column), the same words among numbers, and an everyday column.
QByteArray csvOfAnySize() {
  const QByteArray big = "17" + QByteArray(307, '0');
  const QByteArray e39 = "1" + QByteArray(39, '0');
  const QByteArrayList rows = {
      "huge;low;edge;words;mixed;plain",                // the header
      "-" + big + ";-" + e39 + ";2147483647;nan;1;10",  // frame 0
      big + ";5;-2147483648;inf;nan;20",                // frame 1
      "0;0;2147483648;-inf;2;30",                       // frame 2
      big + ";-" + e39 + ";0;1;-inf;40",                // frame 3
  };
  return rows.join('\n') + '\n';
}
constexpr int kFrames = 4;
constexpr int kColumns = 6;

}  // namespace

class InputsOfAnySizeTest : public QObject {
  Q_OBJECT
 private slots:
  void windowOpensOnTheWorkAreaAndShowsEveryColumn_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<int>("frameWindow");
    // The screen is 1280 × 800; the window is at least 600 × 570.
    QTest::newRow("no place kept") << QByteArray() << QRect(0, 0, 1280, 760) << 200;
    QTest::newRow("2147483647") << QByteArray("2147483647") << QRect(0, 0, 1280, 800) << 1260;
    QTest::newRow("-2147483648") << QByteArray("-2147483648") << QRect(0, 0, 600, 570) << 2;
    // No integer of 32 bits: the keys' read defaults.
    QTest::newRow("2147483648") << QByteArray("2147483648") << QRect(0, 0, 1280, 760) << 200;
    QTest::newRow("-2147483649") << QByteArray("-2147483649") << QRect(0, 0, 1280, 760) << 200;
  }
  void windowOpensOnTheWorkAreaAndShowsEveryColumn() {
    QFETCH(QByteArray, value);
    QFETCH(QRect, frame);
    QFETCH(int, frameWindow);
    QTemporaryDir dir;
    if (!value.isEmpty()) {
      QFile ini(dir.filePath("Korvanta.ini"));
      QVERIFY(ini.open(QIODevice::WriteOnly));
      QByteArray keys = "[Params]\r\nParam10=1\r\nParam13=1\r\n";
      for (const char* key : {"Param11", "Param14", "Param15", "Param16", "Param17"})
        keys += QByteArray(key) + "=" + value + "\r\n";
      ini.write(keys);
    }
    QFile csv(dir.filePath("any_size.csv"));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write(csvOfAnySize());
    csv.close();

    QStringList told;
    const QString csvPath = csv.fileName();
    auto window = std::make_unique<MainWindow>(csvWindowStartUp(dir, csvPath, told));
    MainWindow& w = *window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.frameGeometry(), frame);
    QCOMPARE(w.session().frameWindowWidth(), frameWindow);

    child<QRadioButton>(&w, "RCsv")->click();
    QCOMPARE(child<QLineEdit>(&w, "ELogTime1")->text(), csvPath);
    child<QPushButton>(&w, "BZagrLogTime1")->click();
    QVERIFY2(told.isEmpty(), qPrintable(told.join('\n')));
    QCOMPARE(w.session().frameCount(), kFrames);
    // Tab 2 holds every column in header order; the first of them charted everywhere.
    QCOMPARE(int(w.session().tabs()[2].size()), kColumns);
    std::vector<int> order;
    for (int i = 0; i < kColumns; ++i) order.push_back(i);
    const std::vector<bool> ticks(kColumns, true);
    w.sectors().apply(1, 2, 0, ticks, order);
    w.sectors().apply(7, 2, 0, ticks, order);

    SectorPanelsView* panels = w.parametersPage()->sectorView(1);
    ChartColumn* charts = w.chartRow(0)->column(0);
    MultiChartPage* multi = w.multiChartPage();
    QCOMPARE(charts->usedSlots(), kColumns);
    QCOMPARE(multi->shownCount(), kColumns);
    auto* track = child<QSlider>(&w, "Track");
    // Where each gauge stands, frame by frame: the largest doubles from end to end, a
    // minimum past the floats at the bottom, the 32-bit column (-2^31 .. 2^31) in its
    // place, and the column of words, two-state, at one end or the other.
    const double top32 = (2147483647.0 + 2147483648.0) / 4294967296.0;
    const double gauges[kFrames][4] = {{0, 0, top32, 1}, {1, 1, 0, 0}, {0.5, 1, 1, 0}, {1, 0, 0.5, 1}};
    for (const app::WindowPage page :
         {app::WindowPage::Parameters, app::WindowPage::UpperCharts, app::WindowPage::MultiChart}) {
      w.pageAll()->setCurrentIndex(app::pageIndex(page));
      for (int f = 0; f < kFrames; ++f) {
        // A move within the redraw interval is drawn when the interval is over.
        track->setValue(f);
        QTRY_COMPARE(w.session().currentFrame(), f);
        QVERIFY(!w.grab().isNull());
        for (int k = 0; k < 4; ++k) {
          const double g = panels->slotGaugeFraction(k);
          QVERIFY2(std::fabs(g - gauges[f][k]) < 1e-9,
                   qPrintable(QString("frame %1 gauge %2: %3").arg(f).arg(k).arg(g)));
        }
        // The frame window holds the frame with some width on each side of it: a chart
        // whose window has no width draws nothing.
        const ChartAxis& frames = charts->panel(0)->chart()->bottomAxis();
        QVERIFY2(
            frames.minimum() < f && f < frames.maximum(),
            qPrintable(QString("frame %1: %2 .. %3").arg(f).arg(frames.minimum()).arg(frames.maximum())));
        // Every curve of the multi-chart keeps its points inside the chart (a column as
        // wide as the doubles is held to a float's precision of its spread, which may put
        // its top a hundred-thousandth of a unit above 1000, far less than a pixel); the
        // column whose minimum lies past the floats draws that minimum at the foot of its
        // band.
        for (int k = 0; k < kColumns; ++k) {
          const double y = multi->plottedValue(k, f);
          QVERIFY2(std::isfinite(y) && y >= -1000.01 && y <= 1000.01,
                   qPrintable(QString("frame %1 curve %2: %3").arg(f).arg(k).arg(y, 0, 'g', 17)));
        }
        if (f == 0 || f == 3) QVERIFY(std::fabs(multi->plottedValue(1, f) + 500) < 0.5);
      }
    }
  }
};

QTEST_MAIN(InputsOfAnySizeTest)
#include "test_inputs_of_any_size.moc"
