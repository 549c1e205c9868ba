// CSV files charted. Rows shorter than the header and empty lines: where the table shows
// an empty cell the charts draw no value of another row; the multi-chart puts the empty
// cell at its bottom, a sector chart at its minimum, as any cell that is no number.
// Numbers too large for the doubles to tell a value from its neighbours: the charts are
// laid out and follow the frames, and neighbouring values are drawn on rows of their own.
#include <QAbstractItemView>
#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/app/settings.h"
#include "core/profiles/csv_import.h"
#include "core/text/cp1251.h"
#include "tests/ui/charts/chart_fixture.h"
#include "ui/charts/chart_column.h"
#include "ui/charts/chart_row_page.h"
#include "ui/charts/multi_chart_page.h"
#include "ui/charts/painted_text.h"
#include "ui/common/colours.h"
#include "ui/common/fitted_text.h"
#include "ui/sectors/full_name_readout.h"
#include "ui/views/chart_view.h"

using namespace korvanta;
using namespace korvanta::ui;
using korvanta::ui::testing::ChartFixture;
using korvanta::ui::testing::showPage;

namespace {

// A constant 123456, a counter from 1000000 by one, a constant of sixteen digits and a
// constant of the largest double written out (CSV cells read no exponent), 21 rows.
std::string bigValuesCsv() {
  const std::string largest = "-17976931348623157" + std::string(292, '0');
  std::string csv = "k;c;s;m\n";
  for (int r = 0; r <= 20; ++r)
    csv += "123456;" + std::to_string(1000000 + r) + ";4600000000000000;" + largest + "\n";
  return csv;
}

}  // namespace

class CsvChartsTest : public QObject {
  Q_OBJECT
 private slots:
  void emptyCellsOfShortRowsDrawNoOtherRowsValue() {
    ChartFixture f;
    // Rows 1 and 3 (the empty line) and the last one (the trailing empty line) have no b.
    const std::string csv = "a;b\n1;100\n2\n3;300\n\n5;500\n\n";
    QVERIFY(f.importCsv(csv));
    QCOMPARE(f.session.frameCount(), 6);
    const std::vector<int> items = f.measured(0, 2);
    QCOMPARE(int(items.size()), 2);

    const auto shown = korvanta::ui::testing::showRowBesideMultiChart(f);
    ChartRowPage* row = shown.row;
    MultiChartPage* multi = shown.multi;
    QVERIFY(row && multi);
    f.fill(1, 0, items);
    f.fill(7, 0, items);
    QCOMPARE(multi->shownCount(), 2);
    QCOMPARE(row->column(0)->usedSlots(), 2);

    // b: 100 .. 500 over the multi-chart's band -500 .. 1000; an empty cell at -1000.
    const int b = f.sectors.sector(7).parameters[1].column;
    QCOMPARE(f.sectors.sector(1).parameters[1].column, b);
    const double scale = 1500 / ((500 + 1e-7) - (100 - 1e-7));
    const double bottom = -1000;
    const std::vector<double> want{(100 - 100) * scale - 500, bottom, (300 - 100) * scale - 500, bottom,
                                   (500 - 100) * scale - 500, bottom};
    ChartSeries& sector = row->column(0)->panel(1)->series(ColumnSeries::Values);
    QCOMPARE(multi->valueSeries(1).count(), 6);
    QCOMPARE(sector.count(), 6);
    for (int frame = 0; frame < 6; ++frame) {
      const bool empty = f.cell(0, b, frame).empty();
      QCOMPARE(empty, want[frame] == bottom);
      QVERIFY2(std::fabs(multi->plottedValue(1, frame) - want[frame]) < 0.05,
               qPrintable(QString("frame %1: %2").arg(frame).arg(multi->plottedValue(1, frame))));
      // The sector chart draws an empty cell at the column's minimum, 100.
      QVERIFY2(std::fabs(sector.yValue(frame) - (empty ? 100 : std::stod(f.cell(0, b, frame)))) < 1e-9,
               qPrintable(QString("frame %1: %2").arg(frame).arg(sector.yValue(frame))));
    }
  }

  // A two-state cell on the multi-chart: at the bottom for "0", "---" and a word that
  // is no number; in the item's band for any other number, another spelling of zero too.
  void twoStateCellsDrawWhereTheirTextsSay() {
    ChartFixture f;
    QVERIFY(
        f.importCsv(text::utf8ToCp1251("a;флаг\n1;нет\n2;да\n3;0,0\n4;00\n5;-0\n6;---\n7;0\n8;авто\n9;1\n")));
    const auto shown = korvanta::ui::testing::showRowBesideMultiChart(f);
    QVERIFY(shown.multi);
    // Tab 1 holds the two-state items; the flag is its first.
    QVERIFY(!f.session.tabs()[1].empty());
    f.fill(7, 1, {0});
    QVERIFY(f.sectors.sector(7).parameters[0].twoState);
    const int c = f.sectors.sector(7).parameters[0].column;
    const double on = 10 - 900, off = -1000;
    const std::map<std::string, double> where{{"0", off}, {"1", on},  {"0,0", on},
                                              {"00", on}, {"-0", on}, {"---", off}};
    int words = 0;
    for (int frame = 0; frame < f.session.frameCount(); ++frame) {
      const std::string text = f.cell(0, c, frame);
      const auto known = where.find(text);
      words += known == where.end();
      QCOMPARE(shown.multi->plottedValue(0, frame), known == where.end() ? off : known->second);
    }
    QVERIFY(words > 0);  // a word left as it is: no number
  }

  // Columns of numbers so large that the doubles barely tell a value from its
  // neighbours (4600000000000000, -2000000000000000, values around 9007199254740993;
  // each column constant as its floats hold it), charted on the upper row through
  // sector 1's selection and on the multi-chart, with the value labels and the grids
  // off (the column measures its labels all the same) and on: the charts are laid out,
  // a frame step draws them, and each value label reads its column's number.
  void hugeValuesChartAndFollowAFrameStep_data() {
    QTest::addColumn<bool>("labelsAndGrids");
    QTest::newRow("labels and grids off") << false;
    QTest::newRow("labels and grids on") << true;
  }
  void hugeValuesChartAndFollowAFrameStep() {
    QFETCH(bool, labelsAndGrids);
    ChartFixture f;
    for (app::SettingId id : {app::SettingId::LeftAxisValues, app::SettingId::HorizontalGrid,
                              app::SettingId::VerticalGrid, app::SettingId::BottomAxisValues})
      f.settings.setFlag(id, labelsAndGrids, false);
    const std::string csv =
        "serial;debt;big;near\n"
        "4600000000000000;-2000000000000000;9007199254740993;9007199254740990\n"
        "4600000000000000;-2000000000000000;9007199254740993;9007199254740993\n"
        "4600000000000000;-2000000000000000;9007199254740993;9007199254740996\n";
    const std::vector<double> numbers{4.6e15, -2e15, 9007199254740992.0, 9007199254740992.0};
    QVERIFY(f.importCsv(csv));
    const std::vector<int> items = f.measured(0, 4);
    QCOMPARE(int(items.size()), 4);

    const auto shown = korvanta::ui::testing::showRowBesideMultiChart(f);
    QVERIFY(shown.row && shown.multi);
    f.fill(1, 0, items);
    f.fill(7, 0, items);
    ChartColumn* column = shown.row->column(0);
    QCOMPARE(column->usedSlots(), 4);
    QCOMPARE(shown.multi->shownCount(), 4);
    f.track->setValue(1);
    QCOMPARE(f.session.currentFrame(), 1);
    QApplication::processEvents();
    QVERIFY(!shown.row->grab().isNull());
    QVERIFY(!shown.multi->grab().isNull());
    for (int k = 0; k < 4; ++k) {
      const std::vector<ChartView::AxisLabel> labels = column->panel(k)->chart()->axisLabels(AxisSide::Left);
      QCOMPARE(labels.empty(), !labelsAndGrids);
      for (const ChartView::AxisLabel& a : labels) {
        bool ok = false;
        const double shownNumber = QLocale().toDouble(a.text, &ok);
        QVERIFY2(ok && std::fabs(shownNumber - numbers[k]) <= 5e-6 * std::fabs(numbers[k]),
                 qPrintable(QString("chart %1: %2").arg(k).arg(a.text)));
      }
    }
  }

  // Columns of any size and sign, rising, falling or constant, charted on the upper row and
  // on the multi-chart with every label and grid on, then the same charts with nothing
  // chosen: each is laid out and follows two frame steps, and every left label reads a
  // number inside its chart's range.
  void valuesOfAnySizeAndSignChartAndStep_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::newRow("1e15 and 2^53, rising by one") << QByteArray(
        "a;b\n1000000000000000;9007199254740992\n1000000000000001;9007199254740993\n"
        "1000000000000002;9007199254740994\n1000000000000003;9007199254740995\n");
    // The CSV cells read no exponent: 1e300 is written out digit by digit.
    const QByteArray e300 = "1" + QByteArray(300, '0');
    const QByteArray e308 = "17" + QByteArray(307, '0');
    QTest::newRow("-1e300 to 1e300") << "w;n\n-" + e300 + ";0\n" + e300 + ";1\n0;2\n-" + e300 + ";3\n";
    QTest::newRow("the largest doubles")
        << "m;n\n-" + e308 + ";0\n" + e308 + ";1\n" + e308 + ";2\n-" + e308 + ";3\n";
    QTest::newRow("constants") << "c;d;e\n-" + e300 + ";0,000001;0\n-" + e300 + ";0,000001;0\n-" + e300 +
                                      ";0,000001;0\n";
    QTest::newRow("one part in 1e16 of 1e300") << "t;n\n" + e300 + ";0\n" + e300 + ";1\n10000000000000002" +
                                                      QByteArray(284, '0') + ";2\n" + e300 + ";3\n";
  }
  void valuesOfAnySizeAndSignChartAndStep() {
    QFETCH(QByteArray, csv);
    ChartFixture f;
    for (app::SettingId id : {app::SettingId::LeftAxisValues, app::SettingId::HorizontalGrid,
                              app::SettingId::VerticalGrid, app::SettingId::BottomAxisValues})
      f.settings.setFlag(id, true, false);
    QVERIFY(f.importCsv(csv.toStdString()));
    const std::vector<int> items = f.measured(0, 12);
    // Every column a number column, each charted.
    QCOMPARE(int(items.size()), int(f.session.tabs()[0].size()));
    const auto shown = korvanta::ui::testing::showRowBesideMultiChart(f);
    QVERIFY(shown.row && shown.multi);
    for (const bool chosen : {true, false}) {
      f.fill(1, 0, chosen ? items : std::vector<int>{});
      f.fill(7, 0, chosen ? items : std::vector<int>{});
      for (int frame : {1, 2}) {
        f.track->setValue(frame);
        QApplication::processEvents();
        QVERIFY(!shown.row->grab().isNull());
        QVERIFY(!shown.multi->grab().isNull());
      }
      ChartColumn* column = shown.row->column(0);
      QCOMPARE(column->usedSlots(), chosen ? int(items.size()) : 0);
      for (int k = 0; k < column->usedSlots(); ++k) {
        ChartView* chart = column->panel(k)->chart();
        const double lo = chart->leftAxis().minimum(), hi = chart->leftAxis().maximum();
        const std::vector<ChartView::AxisLabel> labels = chart->axisLabels(AxisSide::Left);
        QVERIFY(!labels.empty());
        for (const ChartView::AxisLabel& a : labels) {
          bool ok = false;
          const double v = QLocale().toDouble(a.text, &ok);
          // Six significant digits: a label may read its value rounded by half a unit of the sixth.
          const double slack = 5e-6 * std::max(std::fabs(lo), std::fabs(hi));
          QVERIFY2(ok && v >= lo - slack && v <= hi + slack,
                   qPrintable(QString("chart %1 (%2 .. %3): %4").arg(k).arg(lo).arg(hi).arg(a.text)));
        }
      }
    }
  }

  // Columns whose neighbouring values a float cannot tell apart (a counter near 2^53,
  // Unix times) or hold at all (1e-300, ±1e300, the largest doubles), charted over a
  // window of seven frames on the upper row and on the multi-chart: at each frame the line
  // stands on a row of its own, above the row before where the value rises and below it
  // where it falls. The multi-chart spans the logged range, whose 1e-7 margin merges 0 with
  // 1e-300 and whose minimum is 0 for a column of numbers all above 10,000,000 (so there a
  // counter near 2^53 and Unix times lie flat at the top); half steps just below
  // 10,000,000, which a float rounds to whole numbers, lie apart on it.
  void neighbouringValuesLieOnRowsOfTheirOwn_data() {
    QTest::addColumn<QByteArrayList>("cells");
    QTest::addColumn<QList<int>>("ranks");  // the order of the cells' values
    QTest::addColumn<bool>("multiChartApart");
    const QList<int> rising{0, 1, 2, 3, 4, 5, 6}, turns{0, 1, 0, 1, 0, 1, 0};
    QTest::newRow("9007199254740990 .. 996")
        << QByteArrayList{"9007199254740990", "9007199254740991", "9007199254740992", "9007199254740993",
                          "9007199254740994", "9007199254740995", "9007199254740996"}
        << rising << false;
    QTest::newRow("Unix times by the second")
        << QByteArrayList{"1700000000", "1700000001", "1700000002", "1700000003",
                          "1700000004", "1700000005", "1700000006"}
        << rising << false;
    QTest::newRow("9999990 .. 9999993 by halves")
        << QByteArrayList{"9999990", "9999990,5", "9999991", "9999991,5", "9999992", "9999992,5", "9999993"}
        << rising << true;
    // The CSV cells read no exponent: the numbers are written out digit by digit.
    const QByteArray tiny = "0," + QByteArray(299, '0') + "1", e300 = "1" + QByteArray(300, '0');
    const QByteArray e308 = "17" + QByteArray(307, '0');
    QTest::newRow("0 and 1e-300 in turn")
        << QByteArrayList{"0", tiny, "0", tiny, "0", tiny, "0"} << turns << false;
    QTest::newRow("-1e300 and 1e300 in turn")
        << QByteArrayList{"-" + e300, e300, "-" + e300, e300, "-" + e300, e300, "-" + e300} << turns << true;
    QTest::newRow("the largest doubles in turn")
        << QByteArrayList{"-" + e308, e308, "-" + e308, e308, "-" + e308, e308, "-" + e308} << turns << true;
  }
  void neighbouringValuesLieOnRowsOfTheirOwn() {
    QFETCH(QByteArrayList, cells);
    QFETCH(QList<int>, ranks);
    QFETCH(bool, multiChartApart);
    ChartFixture f;
    QVERIFY(f.importCsv(("v\n" + cells.join('\n') + '\n').toStdString()));
    QCOMPARE(f.session.frameCount(), 7);
    const auto shown = korvanta::ui::testing::showRowBesideMultiChart(f);
    QVERIFY(shown.row && shown.multi);
    f.fill(1, 0, f.measured(0, 1));
    f.fill(7, 0, f.measured(0, 1));
    // Frames 0 .. 6 across every chart.
    f.session.setFrameWindowWidth(6);
    f.track->setValue(3);
    QApplication::processEvents();
    struct Chart {
      const char* name;
      ChartView* view;
      QColor line;
    };
    std::vector<Chart> charts{{"chart row", shown.row->column(0)->panel(0)->chart(), colours::chartLine}};
    if (multiChartApart) charts.push_back({"multi-chart", shown.multi->chart(), colours::chartPalette[0]});
    for (const Chart& c : charts) {
      QCOMPARE(c.view->bottomAxis().minimum(), 0.0);
      QCOMPARE(c.view->bottomAxis().maximum(), 6.0);
      const QImage img = c.view->grab().toImage();
      const QRect plot = c.view->valueRect();
      // The mean row of the line's pixels within three columns of a frame's place (the
      // frame cursor covers frame 3's own column).
      auto rowAt = [&](int frame) {
        const int x = plot.left() + int(std::lround(frame * (plot.width() - 1) / 6.0));
        double sum = 0;
        int n = 0;
        for (int cx = std::max(plot.left(), x - 3); cx <= std::min(plot.right(), x + 3); ++cx)
          for (int y = plot.top(); y <= plot.bottom(); ++y)
            if (img.pixel(cx, y) == c.line.rgb()) {
              sum += y;
              ++n;
            }
        return n > 0 ? sum / n : -1.0;
      };
      for (int frame = 1; frame < 7; ++frame) {
        const double before = rowAt(frame - 1), at = rowAt(frame);
        const QString where = QString("%1, frames %2 and %3: rows %4 and %5")
                                  .arg(c.name)
                                  .arg(frame - 1)
                                  .arg(frame)
                                  .arg(before)
                                  .arg(at);
        QVERIFY2(before >= 0 && at >= 0, qPrintable(where));
        // A higher value stands higher: on a row of a smaller number, two pixels or more apart.
        QVERIFY2(ranks[frame] > ranks[frame - 1] ? at <= before - 2 : at >= before + 2, qPrintable(where));
      }
    }
  }

  // Values as a user charts them with the left-axis labels on: a constant 123456, a
  // counter from 1000000 by one, a constant of sixteen digits and a constant of the
  // largest double written out. The labels of each chart tell its lines apart: no two
  // alike, read in ascending order, each inside its chart's range, none wider than the
  // strip.
  void leftLabelsTellTheLinesOfOrdinaryAndHugeValuesApart() {
    ChartFixture f;
    f.settings.setFlag(app::SettingId::LeftAxisValues, true, false);
    QVERIFY(f.importCsv(bigValuesCsv()));
    const std::vector<int> items = f.measured(0, 4);
    QCOMPARE(int(items.size()), 4);
    const auto shown = korvanta::ui::testing::showRowBesideMultiChart(f);
    QVERIFY(shown.row && shown.multi);
    f.fill(1, 0, items);
    QApplication::processEvents();
    ChartColumn* column = shown.row->column(0);
    for (int k = 0; k < 4; ++k) {
      ChartView* chart = column->panel(k)->chart();
      const double lo = chart->leftAxis().minimum(), hi = chart->leftAxis().maximum();
      const std::vector<ChartView::AxisLabel> labels = chart->axisLabels(AxisSide::Left);
      QVERIFY(!labels.empty());
      QStringList texts;
      double last = -std::numeric_limits<double>::infinity();
      for (const ChartView::AxisLabel& a : labels) {
        const QString where =
            QString("chart %1 (%2 .. %3): %4").arg(k).arg(lo, 0, 'g', 17).arg(hi, 0, 'g', 17).arg(a.text);
        QVERIFY2(!texts.contains(a.text), qPrintable(where));
        texts << a.text;
        bool ok = false;
        const double v = QLocale().toDouble(a.text, &ok);
        QVERIFY2(ok && v > last && v >= lo && v <= hi, qPrintable(where));
        last = v;
        QVERIFY2(chart->plotRect().left() >= chart->fontMetrics().horizontalAdvance(a.text),
                 qPrintable(where));
      }
    }
  }

  // A value too wide for the 67-pixel value box (sixteen digits, the largest double
  // written out) shows its beginning and "…", never a slice of its middle; a value that
  // fits stands whole with a blank on each side, and one that fits only without its
  // blanks (seven digits in bold) stands whole without them. The cursor read-outs of a sector chart
  // and of the multi-chart end in "…" at the chart's edge, and so does the full name and
  // range line. Assistive technology reads every whole value.
  void longValuesShowTheirBeginningAndAnEllipsis() {
    ChartFixture f;
    QVERIFY(f.importCsv(bigValuesCsv()));
    const std::vector<int> items = f.measured(0, 4);
    QCOMPARE(int(items.size()), 4);
    const auto shown = korvanta::ui::testing::showRowBesideMultiChart(f);
    QVERIFY(shown.row && shown.multi);
    f.fill(1, 0, items);
    f.fill(7, 0, items);
    f.track->setValue(20);
    QApplication::processEvents();
    ChartColumn* column = shown.row->column(0);
    const QString ellipsis = QString::fromUtf8("…");
    auto wholeForAssistiveTechnology = [](PaintedText* t) {
      QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(t)->textInterface();
      return text && text->text(0, text->characterCount()) == t->text();
    };
    // What the box paints is its drawn text, centred in its text area by the width it is
    // drawn at, on the baseline of a line centred in the box.
    auto paintsDrawnText = [](PaintedText* box) {
      QImage want(box->size(), QImage::Format_ARGB32_Premultiplied);
      want.fill(box->backColour());
      QPainter p(&want);
      p.setFont(box->font());
      p.setPen(box->textColour());
      const QFontMetrics fm(box->font());
      const int x = 2 + (box->width() - 4 - drawnWidth(box->font(), box->drawnText())) / 2;
      p.drawText(QPoint(x, (box->height() - fm.height()) / 2 + fm.ascent()), box->drawnText());
      p.end();
      return box->grab().toImage().convertToFormat(want.format()) == want;
    };
    const QString fourSix = QString::fromStdString(f.cell(0, f.sectors.sector(1).parameters[2].column, 20));
    QCOMPARE(fourSix.size(), 16);
    for (int k = 0; k < 4; ++k) {
      PaintedText* box = column->panel(k)->valueBox();
      const QString value = QString::fromStdString(f.cell(0, f.sectors.sector(1).parameters[k].column, 20));
      QCOMPARE(box->text(), " " + value + " ");
      QVERIFY(wholeForAssistiveTechnology(box));
      const QString drawn = box->drawnText();
      const int room = box->width() - 4;
      const bool fits = drawnWidth(box->font(), box->text()) <= room;
      QVERIFY(k < 2 || !fits);
      if (k == 1) QCOMPARE(drawn.trimmed(), value);
      if (fits) {
        QCOMPARE(drawn, box->text());
        continue;
      }
      if (drawnWidth(box->font(), value) <= room) {
        QCOMPARE(drawn, value);
        QVERIFY(paintsDrawnText(box));
        continue;
      }
      QVERIFY2(drawn.endsWith(ellipsis) && drawn.size() > 4 && value.startsWith(drawn.chopped(1)),
               qPrintable(drawn));
      QVERIFY(drawnWidth(box->font(), drawn) <= box->width() - 4);
      QVERIFY(paintsDrawnText(box));
    }
    // The read-out of the largest double, at the right half of its chart (the cursor left
    // of the current frame).
    ChartView* chart = column->panel(3)->chart();
    column->showReadout(3, 0);
    PaintedText* readout = column->panel(3)->readout();
    QVERIFY(readout->isVisible());
    QVERIFY(readout->geometry().right() < chart->width());
    QVERIFY2(readout->drawnText().endsWith(ellipsis), qPrintable(readout->drawnText()));
    QVERIFY(wholeForAssistiveTechnology(readout));
    // The multi-chart's read-out lines.
    MultiChartPage* multi = shown.multi;
    const QPointF at(2, multi->chart()->height() / 2);
    QMouseEvent move(QEvent::MouseMove, at, multi->chart()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(multi->chart(), &move);
    for (int k : {2, 3}) {
      PaintedText* line = multi->readout(k);
      QVERIFY(line->isVisible());
      QVERIFY(line->geometry().right() < multi->chart()->width());
      QVERIFY2(line->drawnText().endsWith(ellipsis), qPrintable(line->drawnText()));
      QVERIFY(wholeForAssistiveTechnology(line));
    }
    // The full name and range line of the largest double, in a place too narrow for it,
    // is painted as a line holding its beginning and "…" is.
    FullNameReadout fullName(f.session, f.sectors);
    fullName.resize(300, 18);
    fullName.showPanel(1, 3);
    QVERIFY2(fullName.text().contains("min...max = -1,79769313486232E308..."), qPrintable(fullName.text()));
    QVERIFY(fullName.fontMetrics().horizontalAdvance(fullName.text()) > fullName.width());
    QLabel cut(fittedText(fullName.font(), fullName.text(), fullName.contentsRect().width()));
    cut.resize(fullName.size());
    QVERIFY(cut.text().endsWith(ellipsis));
    QCOMPARE(fullName.grab().toImage(), cut.grab().toImage());
  }

  // Two columns of one name are two parameters: each chart, list row and order node
  // shows its own column.
  void columnsOfOneNameKeepTheirOwnValues() {
    ChartFixture f;
    QVERIFY(f.importCsv("p;n;p\n1;10;3\n2;20;4\n"));
    const auto shown = korvanta::ui::testing::showRowBesideMultiChart(f);
    QVERIFY(shown.row && shown.multi);
    f.fill(1, 0, {2, 0});
    f.fill(7, 0, {0, 2});
    ChartColumn* column = shown.row->column(0);
    QCOMPARE(column->usedSlots(), 2);
    QCOMPARE(column->panel(0)->series(ColumnSeries::Values).yValue(1), 4.0);
    QCOMPARE(column->panel(1)->series(ColumnSeries::Values).yValue(1), 2.0);
    QCOMPARE(shown.multi->shownCount(), 2);
    QCOMPARE(shown.multi->listIndexAt(0), 0);
    QCOMPARE(shown.multi->listIndexAt(1), 2);
    QVERIFY(shown.multi->chosenText(0, 0) != shown.multi->chosenText(1, 0));
    // A click on the second chart selects the second node, not the first of its name.
    shown.row->selectParameterInOrder(1, 1);
    QCOMPARE(shown.row->orderTree()->currentIndex().row(), 1);
    shown.row->selectParameterInOrder(1, 0);
    QCOMPARE(shown.row->orderTree()->currentIndex().row(), 0);
  }
};

QTEST_MAIN(CsvChartsTest)
#include "test_csv_charts.moc"
