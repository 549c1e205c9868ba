#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "ui/views/chart_view.h"

using korvanta::ui::AxisSide;
using korvanta::ui::ChartAxis;
using korvanta::ui::ChartView;
using korvanta::ui::SeriesSource;

namespace {

QImage paintOf(const ChartView& v) {
  QImage img(v.size(), QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  v.paintChart(p);
  return img;
}

QImage plainPaintOf(const ChartView& v) {
  QImage img(v.size(), QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  v.paintPlain(p);
  return img;
}

bool columnHas(const QImage& img, int x, QRgb colour) {
  for (int y = 0; y < img.height(); ++y)
    if (img.pixel(x, y) == colour) return true;
  return false;
}

int countColour(const QImage& img, QRgb colour) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == colour;
  return n;
}

// A chart as the chart pages build it: values from a shared column, a frame cursor
// and a dotted mouse line over them, both drawn on top (or, as on the multi-chart,
// the cursor first, under the values); `more` further thin series of the same values,
// each raised a little more, are drawn last, in `moreColours` while it lasts.
struct WindowChart {
  std::vector<float> values;
  ChartView view;
  int valuesAt = 0, cursorAt = 1;
  WindowChart(const std::vector<float>& v, QSize size, bool labels, bool cursorUnder = false,
              QColor lineColour = Qt::red, int penWidth = 1, int more = 0,
              const QList<QColor>& moreColours = {})
      : values(v) {
    if (cursorUnder) std::swap(valuesAt, cursorAt);
    view.resize(size);
    view.setBackColour(QColor(192, 192, 192));
    view.leftAxis().setLabelsVisible(labels);
    view.leftAxis().setLabelsSize(28);
    view.leftAxis().setGridVisible(true);
    view.bottomAxis().setGridVisible(true);
    view.bottomAxis().setLabelsVisible(labels);
    view.leftAxis().setAutomatic(false);
    view.leftAxis().setMinMax(-50, 150);  // values beyond it cross the plot's edges
    view.addSeries();
    view.addSeries();
    auto& series = view.series(valuesAt);
    series.setColour(lineColour);
    series.setPenWidth(penWidth);
    SeriesSource src;
    src.values = values;
    src.missingY = -20;
    series.setSource(src);
    auto& cursor = view.series(cursorAt);
    cursor.setColour(QColor(0, 0, 128));
    cursor.setPenWidth(2);
    cursor.setHorizontalAxis(AxisSide::Top);
    cursor.setVerticalAxis(AxisSide::Right);
    auto& mouse = view.addSeries();
    mouse.setPenStyle(Qt::DotLine);
    mouse.setUnderlayColour(Qt::black);
    mouse.setColour(Qt::white);
    for (int k = 1; k <= more; ++k) {
      auto& further = view.addSeries();
      further.setColour(k <= moreColours.size() ? moreColours[k - 1]
                                                : QColor::fromHsv(k * 30 % 360, 255, 160));
      SeriesSource raised = src;
      raised.offset = 7.0 * k;
      further.setSource(raised);
    }
  }
  void showWindow(int start, int width) {
    view.bottomAxis().setMinMax(start, start + width);
    view.topAxis().setMinMax(start, start + width);
    const int frame = start + width / 2;
    for (int k : {cursorAt, 2}) {
      auto& s = view.series(k);
      s.clear();
      s.addXY(k == cursorAt ? frame : frame + 3, view.leftAxis().minimum());
      s.addXY(k == cursorAt ? frame : frame + 3, view.leftAxis().maximum());
    }
  }
};

}  // namespace

class ChartViewTest : public QObject {
  Q_OBJECT
 private slots:
  void axisRefusesCrossedLimitsAndSetMinMaxRetries() {
    ChartView v;
    auto& b = v.bottomAxis();
    b.setMinMax(0, 100);
    QVERIFY(!b.setMaximum(-5));  // below the minimum: refused, kept
    QCOMPARE(b.maximum(), 100.0);
    QVERIFY(!b.setMinimum(150));
    QCOMPARE(b.minimum(), 0.0);
    // Moving the window past the old maximum needs the minimum-first order.
    b.setMinMax(200, 300);
    QCOMPARE(b.minimum(), 200.0);
    QCOMPARE(b.maximum(), 300.0);
    b.setMinMax(-100, 100);
    QCOMPARE(b.minimum(), -100.0);
    QCOMPARE(b.maximum(), 100.0);
    QVERIFY(!b.automatic());
  }

  void automaticAxesFollowTheirSeries() {
    ChartView v;
    auto& values = v.addSeries();
    auto& cursor = v.addSeries();
    cursor.setHorizontalAxis(AxisSide::Top);
    cursor.setVerticalAxis(AxisSide::Right);
    // No points yet: a unit range each way, never an empty one.
    QCOMPARE(v.leftAxis().minimum(), -1.0);
    QCOMPARE(v.leftAxis().maximum(), 1.0);
    values.addXY(0, 5);
    QCOMPARE(v.leftAxis().minimum(), 4.0);  // one value: widened by 1
    QCOMPARE(v.leftAxis().maximum(), 6.0);
    values.addXY(1, -3);
    values.addXY(2, 12);
    QCOMPARE(v.leftAxis().minimum(), -3.0);
    QCOMPARE(v.leftAxis().maximum(), 12.0);
    // The frame cursor spans the value range on its own (right) axis.
    cursor.addXY(1, v.leftAxis().minimum());
    cursor.addXY(1, v.leftAxis().maximum());
    QCOMPARE(v.rightAxis().minimum(), -3.0);
    QCOMPARE(v.rightAxis().maximum(), 12.0);
    QCOMPARE(v.leftAxis().maximum(), 12.0);  // the cursor does not widen the left axis
    v.leftAxis().setAutomatic(false);
    v.leftAxis().setMinMax(0, 1);
    QCOMPARE(v.leftAxis().maximum(), 1.0);
    values.clear();
    QCOMPARE(values.count(), 0);
  }

  void pointsKeepTheirColourLabelAndNextX() {
    ChartView v;
    auto& s = v.addSeries();
    s.setColour(Qt::red);
    s.add(7);
    s.add(8);
    s.addXY(10, 1, "ten", Qt::blue);
    s.add(2);
    QCOMPARE(s.count(), 4);
    QCOMPARE(s.xValue(1), 1.0);
    QCOMPARE(s.xValue(3), 11.0);
    QCOMPARE(s.label(2), QString("ten"));
    QCOMPARE(s.label(0), QString());
    QCOMPARE(s.pointColour(2), QColor(Qt::blue));
    // Points without a colour of their own follow the series colour.
    s.setColour(Qt::green);
    QCOMPARE(s.pointColour(0), QColor(Qt::green));
    QCOMPARE(s.pointColour(3), QColor(Qt::green));
    QCOMPARE(s.pointColour(2), QColor(Qt::blue));
  }

  void clickPositionMapsOntoTheBottomWindow() {
    ChartView v;
    v.resize(201, 100);
    v.bottomAxis().setMinMax(-100, 100);
    QCOMPARE(v.bottomValueAt(0), -100.0);
    QCOMPARE(v.bottomValueAt(200), 100.0);
    QCOMPARE(v.bottomValueAt(100), 0.0);
    // With left labels, the label strip is left out of the mapping.
    v.leftAxis().setLabelsSize(28);
    v.leftAxis().setLabelsVisible(true);
    QCOMPARE(v.bottomValueAt(10), -100.0);
    QCOMPARE(v.bottomValueAt(28), -100.0);
    QCOMPARE(v.bottomValueAt(200), 100.0);
    QCOMPARE(v.plotRect().left(), 28);
    // The frame under x: the label strip maps to the window's first frame, a place past
    // the log's end to its last frame; no frame without a log.
    v.bottomAxis().setMinMax(0, 200);
    QCOMPARE(v.frameAt(10, 150), 0);
    QCOMPARE(v.frameAt(114, 150), 100);
    QCOMPARE(v.frameAt(200, 150), 149);
    QCOMPARE(v.frameAt(114, 0), -1);
    v.leftAxis().setLabelsVisible(false);
    QCOMPARE(v.frameAt(100, 150), 100);
  }

  void paintsOnlyTheFrameWindow() {
    ChartView v;
    v.resize(101, 60);
    v.setBackColour(Qt::white);
    auto& s = v.addSeries();
    s.setColour(Qt::red);
    // A flat line at 0 with a high spike at frame 500, far outside the window.
    for (int i = 0; i < 1000; ++i) s.addXY(i, i == 500 ? 100 : 0);
    v.leftAxis().setAutomatic(false);
    v.leftAxis().setMinMax(-10, 10);
    v.bottomAxis().setMinMax(0, 100);
    QImage img = paintOf(v);
    const QRgb red = qRgb(255, 0, 0);
    // The flat line runs across the plot at the middle.
    QVERIFY(columnHas(img, 50, red));
    QCOMPARE(img.pixel(50, 30), red);
    // Moving the window onto the spike shows it as a vertical run of red.
    v.bottomAxis().setMinMax(450, 550);
    img = paintOf(v);
    int high = 0;
    for (int y = 0; y < 60; ++y) high += img.pixel(50, y) == red;
    QVERIFY2(high > 20, qPrintable(QString::number(high)));
  }

  void thinnedWindowKeepsEveryExtreme() {
    ChartView v;
    v.resize(100, 80);
    v.setBackColour(Qt::white);
    v.leftAxis().setAutomatic(false);
    v.leftAxis().setMinMax(-10, 110);
    auto& s = v.addSeries();
    s.setColour(Qt::red);
    for (int i = 0; i < 50000; ++i) s.addXY(i, i == 31337 ? 100 : 0);
    // 50,000 points across 100 pixels: one column per pixel, the spike kept.
    v.bottomAxis().setMinMax(0, 49999);
    const QImage img = paintOf(v);
    const QRgb red = qRgb(255, 0, 0);
    // The value 100 sits about 7 pixels below the top edge.
    bool spike = false;
    for (int x = 0; x < 100; ++x)
      for (int y = 0; y < 10; ++y) spike = spike || img.pixel(x, y) == red;
    QVERIFY(spike);
    QVERIFY(countColour(img, red) < 100 * 80 / 2);
  }

  void cursorSeriesDrawsAVerticalLine() {
    ChartView v;
    v.resize(101, 50);
    v.setBackColour(Qt::white);
    v.bottomAxis().setMinMax(-50, 50);
    v.topAxis().setMinMax(-50, 50);
    auto& values = v.addSeries();
    values.addXY(-50, 1);
    values.addXY(50, 3);
    auto& cursor = v.addSeries();
    cursor.setColour(QColor(0, 0, 128));
    cursor.setHorizontalAxis(AxisSide::Top);
    cursor.setVerticalAxis(AxisSide::Right);
    cursor.addXY(0, v.leftAxis().minimum());
    cursor.addXY(0, v.leftAxis().maximum());
    const QImage img = paintOf(v);
    int navy = 0;
    for (int y = 0; y < 50; ++y) navy += img.pixel(50, y) == qRgb(0, 0, 128);
    // From the lowest to the highest value: the value area's whole height.
    QVERIFY2(navy >= v.valueRect().height() - 1, qPrintable(QString::number(navy)));
  }

  // A series lying on its minimum and maximum is drawn inside the plot, clear of the
  // axis lines; labels of four digits and more are not cut by a narrow strip.
  void extremesStayInsideThePlotAndLabelsFit() {
    ChartView v;
    v.resize(200, 80);
    v.setBackColour(Qt::white);
    v.bottomAxis().setMinMax(0, 10);
    auto& values = v.addSeries();
    values.setColour(Qt::red);
    for (int x = 0; x <= 10; ++x) values.addXY(x, x < 5 ? 0 : 3000);
    v.leftAxis().setLabelsVisible(true);
    v.leftAxis().setLabelsSize(28);
    const QRect plot = v.plotRect();
    const QImage img = paintOf(v);
    const QRgb red = qRgb(255, 0, 0);
    int low = 0, high = 0;
    for (int x = plot.left() + 1; x < plot.right(); ++x) {
      low += img.pixel(x, plot.bottom() - 3) == red;
      high += img.pixel(x, plot.top() + 3) == red;
      QVERIFY(img.pixel(x, plot.bottom()) != red);
      QVERIFY(img.pixel(x, plot.top()) != red);
    }
    QVERIFY(low > 10);
    QVERIFY(high > 10);
    // "3 000" (or "3000") wants more than the 28 pixels asked for.
    const QString widest = QLocale().toString(3000.0, 'g', 6);
    QVERIFY(plot.left() >= v.fontMetrics().horizontalAdvance(widest));
    QVERIFY(plot.left() > 28);
  }

  // Every axis label shows whole: the labels at the ends of the left axis and of the
  // bottom axis are moved in from the chart's edges, none is cut by them.
  void labelsAtThePlotsEdgesAreWhole_data() {
    QTest::addColumn<bool>("leftLabels");
    QTest::newRow("left and bottom labels") << true;
    QTest::newRow("bottom labels only") << false;
  }
  void labelsAtThePlotsEdgesAreWhole() {
    QFETCH(bool, leftLabels);
    ChartView v;
    v.resize(300, 120);
    v.setBackColour(Qt::white);
    v.leftAxis().setAutomatic(false);
    v.leftAxis().setMinMax(0, 3000);  // labels at the plot's top and bottom
    v.leftAxis().setLabelsVisible(leftLabels);
    v.leftAxis().setLabelsSize(28);
    v.bottomAxis().setMinMax(1000, 1400);  // labels at the plot's left and right ends
    v.bottomAxis().setLabelsVisible(true);
    auto& values = v.addSeries();
    values.setColour(Qt::white);
    values.addXY(1000, 10);
    values.addXY(1400, 20);
    const QImage img = paintOf(v);
    auto text = [&](int x, int y) {
      const QRgb c = img.pixel(x, y);
      return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100;
    };
    const QRect plot = v.plotRect();
    // Text at an edge of the chart is text cut by it (the axis lines left aside).
    for (int y = 0; y < img.height(); ++y) {
      if (y == plot.bottom()) continue;
      if (plot.left() > 0 || y > plot.bottom())
        QVERIFY2(!text(0, y), qPrintable(QString("left edge, row %1").arg(y)));
      QVERIFY2(!text(img.width() - 1, y), qPrintable(QString("right edge, row %1").arg(y)));
    }
    for (int x = 0; x < img.width(); ++x) {
      if (x == plot.left()) continue;  // the axis line
      QVERIFY2(!text(x, 0), qPrintable(QString("top edge, column %1").arg(x)));
    }
    // The end labels are there: text near the right end of the bottom strip and, with
    // the left labels, near the top of the left strip.
    bool rightEnd = false, top = false;
    for (int x = img.width() - 12; x < img.width(); ++x)
      for (int y = plot.bottom() + 1; y < img.height(); ++y) rightEnd = rightEnd || text(x, y);
    for (int x = 0; x < plot.left() - 1; ++x)
      for (int y = 0; y < 8; ++y) top = top || text(x, y);
    QVERIFY(rightEnd);
    QCOMPARE(top, leftLabels);
  }

  // Each label reads the value of its line, as the number would be written: the middle
  // line of -1..1 reads 0, not a sum of steps such as -5.55112e-17, and both ends of a
  // range that lies on ticks are labelled alike. A left axis 294 pixels high puts its
  // ticks about 25 pixels apart, a bottom axis 600 pixels wide about 50. Labels read in
  // six significant digits (eight on the bottom axis) where those tell the lines apart
  // and no line lies from a million (a hundred million) up to 10^17;
  // the lines of a constant of sixteen digits read every digit they need, in the user's
  // locale.
  void everyLabelReadsTheValueOfItsLine_data() {
    QTest::addColumn<bool>("left");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<QList<double>>("lines");
    QTest::addColumn<QStringList>("written");  // '_' between groups, '.' the decimal point; empty: 'g'
    QList<double> tenths;
    for (int k = -10; k <= 10; k += 2) tenths << k / 10.0;
    const QStringList g;
    QTest::newRow("-1..1, left") << true << -1.0 << 1.0 << tenths << g;
    QTest::newRow("-1..1, bottom") << false << -1.0 << 1.0 << tenths << g;
    QTest::newRow("0..1") << true << 0.0 << 1.0
                          << QList<double>{0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1} << g;
    QTest::newRow("-0.3..0.3") << true << -0.3 << 0.3 << QList<double>{-0.3, -0.2, -0.1, 0, 0.1, 0.2, 0.3}
                               << g;
    QTest::newRow("-0.7..0.7") << true << -0.7 << 0.7 << QList<double>{-0.6, -0.4, -0.2, 0, 0.2, 0.4, 0.6}
                               << g;
    // From a million up the lines are written out in full, as on an axis whose step needs
    // more than six digits, so a column's labels keep one form on charts of every height.
    QTest::newRow("-3e6..1e6") << true << -3e6 << 1e6
                               << QList<double>{-3e6, -2.5e6, -2e6, -1.5e6, -1e6, -5e5, 0, 5e5, 1e6}
                               << QStringList{"-3_000_000", "-2_500_000", "-2_000_000",
                                              "-1_500_000", "-1_000_000", "-500_000",
                                              "0",          "500_000",    "1_000_000"};
    QTest::newRow("1e6..3e6") << true << 1e6 << 3e6 << QList<double>{1e6,   1.2e6, 1.4e6, 1.6e6, 1.8e6, 2e6,
                                                                     2.2e6, 2.4e6, 2.6e6, 2.8e6, 3e6}
                              << QStringList{"1_000_000", "1_200_000", "1_400_000", "1_600_000",
                                             "1_800_000", "2_000_000", "2_200_000", "2_400_000",
                                             "2_600_000", "2_800_000", "3_000_000"};
    QTest::newRow("-3e-5..3e-5") << true << -3e-5 << 3e-5
                                 << QList<double>{-3e-5, -2e-5, -1e-5, 0, 1e-5, 2e-5, 3e-5} << g;
    QTest::newRow("-0.0007..0.0007") << true << -0.0007 << 0.0007
                                     << QList<double>{-0.0006, -0.0004, -0.0002, 0, 0.0002, 0.0004, 0.0006}
                                     << g;
    // Constant series of large values, over their range widened by 1 each way: a line
    // on each double the range holds, each read in full.
    const double fourSix = 4600000168329216.0;  // 4600000000000000 as a float holds it
    QTest::newRow("constant 4600000000000000")
        << true << fourSix - 1 << fourSix + 1 << QList<double>{fourSix - 1, fourSix, fourSix + 1}
        << QStringList{"4_600_000_168_329_215", "4_600_000_168_329_216", "4_600_000_168_329_217"};
    const double minusTwo = -1999999973982208.0;  // -2000000000000000 as a float holds it
    QTest::newRow("constant -2000000000000000")
        << true << minusTwo - 1 << minusTwo + 1
        << QList<double>{minusTwo - 1, minusTwo - 0.5, minusTwo, minusTwo + 0.5, minusTwo + 1}
        << QStringList{"-1_999_999_973_982_209", "-1_999_999_973_982_208.5", "-1_999_999_973_982_208",
                       "-1_999_999_973_982_207.5", "-1_999_999_973_982_207"};
    const double two53 = 9007199254740992.0;  // 9007199254740993 as a double or a float holds it
    QTest::newRow("constant 9007199254740993")
        << true << two53 - 1 << two53 + 1 << QList<double>{two53} << QStringList{"9_007_199_254_740_992"};
    QTest::newRow("around 9007199254740993")
        << true << two53 - 2 << two53 + 4 << QList<double>{two53 - 2, two53, two53 + 2, two53 + 4}
        << QStringList{"9_007_199_254_740_990", "9_007_199_254_740_992", "9_007_199_254_740_994",
                       "9_007_199_254_740_996"};
    QTest::newRow("constant 1e300") << true << 1e300 - 1 << 1e300 + 1 << QList<double>{1e300} << g;
  }
  void everyLabelReadsTheValueOfItsLine() {
    QFETCH(bool, left);
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(QList<double>, lines);
    QFETCH(QStringList, written);
    ChartView v;
    v.resize(left ? QSize(300, 300) : QSize(600, 100));
    ChartAxis& axis = left ? v.leftAxis() : v.bottomAxis();
    axis.setAutomatic(false);
    axis.setMinMax(lo, hi);
    axis.setLabelsVisible(true);
    if (left) v.leftAxis().setLabelsSize(28);
    QCOMPARE(left ? v.valueRect().height() : v.plotRect().width(), left ? 294 : 600);
    QStringList shown, expected;
    for (const ChartView::AxisLabel& a : v.axisLabels(left ? AxisSide::Left : AxisSide::Bottom))
      shown << a.text;
    const QLocale locale;
    const QString group =
        locale.numberOptions() & QLocale::OmitGroupSeparator ? QString() : locale.groupSeparator();
    for (int i = 0; i < lines.size(); ++i) {
      if (written.isEmpty()) {
        expected << locale.toString(lines[i], 'g', left ? 6 : 8);
        continue;
      }
      QString t = written[i];
      expected << t.replace('.', '#').replace("_", group).replace("#", locale.decimalPoint());
    }
    QCOMPARE(shown, expected);
  }

  // Whatever the values of a chart (any size or sign, a range however narrow beside
  // its magnitude, a constant series whose range the doubles cannot widen), it finishes
  // its labels, its grid and its paint, and each left label reads the value of its row
  // (in six digits, give or take a row); a range of one value has its one label in the
  // middle, where the values are drawn.
  void labelsOfEveryRangeReadTheValueOfTheirRow() {
    struct Range {
      double lo, hi;
    };
    std::vector<Range> ranges;
    std::vector<double> constants;
    for (int e = -320; e <= 308; e += 4) {
      const double x = 1.2345678901 * std::pow(10.0, e);
      if (!std::isfinite(x)) continue;
      ranges.push_back({x, x + x * 0x1p-48});
      ranges.push_back({-x * 3, x});
      ranges.push_back({-x, -x / 2});
      constants.push_back(x);
      constants.push_back(-x);
    }
    for (double x : {4.6e15, -2e15, 9007199254740992.0, 9007199254740994.0, 0.0, -0.0,
                     std::numeric_limits<double>::denorm_min()})
      constants.push_back(x);
    const double largest = std::numeric_limits<double>::max();
    ranges.push_back({-largest, largest});
    ranges.push_back({0, largest});
    // A constant series draws over its automatic range, as the chart pages draw it.
    const int manual = int(ranges.size());
    for (double c : constants) ranges.push_back({c, c});
    for (int i = 0; i < int(ranges.size()); ++i) {
      const Range& r = ranges[i];
      ChartView v;
      v.resize(300, 300);
      v.leftAxis().setLabelsVisible(true);
      v.leftAxis().setLabelsSize(28);
      v.leftAxis().setGridVisible(true);
      v.bottomAxis().setMinMax(0, 10);
      v.bottomAxis().setGridVisible(true);
      auto& values = v.addSeries();
      if (i < manual) {
        v.leftAxis().setMinMax(r.lo, r.hi);
        values.addXY(0, r.lo);
        values.addXY(10, r.hi);
      } else {
        values.addXY(0, r.lo);
        values.addXY(10, r.lo);
      }
      // An infinite limit stands for the largest double.
      const double lo = std::max(v.leftAxis().minimum(), -largest),
                   hi = std::min(v.leftAxis().maximum(), largest);
      const QString where = QString("%1 .. %2").arg(lo, 0, 'g', 17).arg(hi, 0, 'g', 17);
      const QImage img = paintOf(v);
      QCOMPARE(img, plainPaintOf(v));
      const std::vector<ChartView::AxisLabel> labels = v.axisLabels(AxisSide::Left);
      QVERIFY2(!labels.empty() && labels.size() <= 100, qPrintable(where));
      const QRect vr = v.valueRect();
      QVERIFY2(v.plotRect().left() >= v.fontMetrics().horizontalAdvance(labels.front().text),
               qPrintable(where));
      for (const ChartView::AxisLabel& a : labels) {
        bool ok = false;
        const long double shown = QLocale().toDouble(a.text, &ok);
        QVERIFY2(ok, qPrintable(where + ": " + a.text));
        const long double row =
            hi > lo ? lo + (vr.bottom() - a.at) * ((long double)hi - lo) / (vr.height() - 1) : lo;
        const long double pixel = hi > lo ? ((long double)hi - lo) / (vr.height() - 1) : 0;
        QVERIFY2(std::fabs(shown - row) <= 5e-6L * std::fabs(row) + 1.5L * pixel + 1e-300L,
                 qPrintable(where + ": " + a.text + " at " + QString::number(a.at)));
        if (!(hi > lo)) QCOMPARE(a.at, int(std::lround(vr.top() + (vr.height() - 1) / 2.0)));
      }
    }
  }

  // A new font, the chart's own or the application's, measures and draws the left
  // labels again: a narrow strip widens to the new labels, a wide one keeps its width
  // and shows them in the new font.
  void aFontChangeRedrawsTheLeftLabels_data() {
    QTest::addColumn<int>("labelsSize");
    QTest::addColumn<bool>("applicationFont");
    QTest::newRow("narrow strip, chart font") << 10 << false;
    QTest::newRow("narrow strip, application font") << 10 << true;
    QTest::newRow("wide strip, chart font") << 150 << false;
    QTest::newRow("wide strip, application font") << 150 << true;
  }
  void aFontChangeRedrawsTheLeftLabels() {
    QFETCH(int, labelsSize);
    QFETCH(bool, applicationFont);
    const QFont before = QApplication::font();
    ChartView v;
    v.resize(300, 137);
    v.setBackColour(Qt::white);
    v.leftAxis().setAutomatic(false);
    v.leftAxis().setMinMax(0, 3000);
    v.leftAxis().setLabelsVisible(true);
    v.leftAxis().setLabelsSize(labelsSize);
    v.bottomAxis().setMinMax(0, 10);
    auto& values = v.addSeries();
    for (int x = 0; x <= 10; ++x) values.addXY(x, x * 300);
    const QImage small = paintOf(v);
    const int strip = v.plotRect().left();
    QFont big = v.font();
    big.setPixelSize(3 * QFontInfo(big).pixelSize());
    if (applicationFont) {
      QApplication::setFont(big);
      QCoreApplication::processEvents();
    } else {
      v.setFont(big);
    }
    const int bigStrip = v.plotRect().left();

    const QImage got = paintOf(v);
    const QImage want = plainPaintOf(v);
    QApplication::setFont(before);
    if (strip == labelsSize)
      QCOMPARE(bigStrip, strip);
    else
      QVERIFY(bigStrip > strip);
    QVERIFY(got != small);
    QCOMPARE(got, want);
  }

  // A log of one frame: its lone point shows as a short dash, also beside a frame
  // cursor that stands on it.
  void aLonePointDrawsADash() {
    for (bool cursorOver : {false, true}) {
      ChartView v;
      v.resize(201, 80);
      v.setBackColour(Qt::white);
      v.bottomAxis().setMinMax(-100, 100);
      v.topAxis().setMinMax(-100, 100);
      auto& values = v.addSeries();
      values.setColour(Qt::red);
      const std::vector<float> one{7.0f};
      SeriesSource src;
      src.values = one;
      values.setSource(src);
      if (cursorOver) {
        auto& cursor = v.addSeries();
        cursor.setColour(QColor(0, 0, 128));
        cursor.setPenWidth(2);
        cursor.setHorizontalAxis(AxisSide::Top);
        cursor.setVerticalAxis(AxisSide::Right);
        cursor.addXY(0, v.leftAxis().minimum());
        cursor.addXY(0, v.leftAxis().maximum());
      }
      const int red = countColour(paintOf(v), qRgb(255, 0, 0));
      QVERIFY2(red >= 3, qPrintable(QString("%1 red pixels, cursor %2").arg(red).arg(cursorOver)));
    }
  }

  // Steps of the frame window shift the kept picture and draw only what came into
  // view: every step must show the pixels the plain painter draws for that window.
  void shiftedWindowDrawsAsAWholeRepaint_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<int>("chartWidth");
    QTest::addColumn<bool>("labels");
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<bool>("cursorUnder");
    QTest::addColumn<QColor>("lineColour");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<int>("moreSeries");
    QTest::addColumn<QList<QColor>>("moreColours");
    QTest::addColumn<bool>("dashed");
    auto row = [](const char* name, int points, int windowWidth, int chartWidth, bool labels,
                  const QList<int>& steps, bool cursorUnder = false, QColor colour = Qt::red,
                  int penWidth = 1, int moreSeries = 0, const QList<QColor>& moreColours = {},
                  bool dashed = false) {
      QTest::newRow(name) << points << windowWidth << chartWidth << labels << steps << cursorUnder << colour
                          << penWidth << moreSeries << moreColours << dashed;
    };
    const QList<int> steps{1, 1, 1, 2, 5, -1, -3, 1, 40, -7, 1};
    row("dense, one column per pixel", 50000, 3000, 300, true, steps);
    row("dense, no labels", 50000, 1001, 257, false, steps);
    row("sparse, long lines past the edges", 2000, 17, 311, false, steps);
    row("sparse with labels", 2000, 60, 250, true, steps);
    row("about one point per pixel", 5000, 333, 301, true, steps);
    row("window past the log's end", 500, 120, 200, true, {1, 1, 30, 1, 1, -2});
    QList<int> walk;
    std::uint32_t seed = 7;
    for (int i = 0; i < 150; ++i) {
      seed = seed * 1103515245u + 12345u;
      const int r = int(seed >> 16) % 10;
      walk << (r < 6 ? 1 : r < 8 ? -1 : r - 5);
    }
    row("random walk, sparse", 3000, 45, 333, true, walk);
    row("random walk, dense", 50000, 2500, 419, false, walk);
    row("cursor under the values", 50000, 1500, 300, true, walk, true);
    row("cursor under sparse values", 3000, 40, 280, false, walk, true);
    // Lines in the grid's and the background's colours over the dotted rows.
    row("grey line", 3000, 45, 333, true, walk, false, QColor(128, 128, 128));
    row("background-coloured line", 50000, 1500, 300, true, walk, true, QColor(192, 192, 192));
    // A highlighted line: twice as wide, its corners bevelled; on the multi-chart
    // among eleven thin ones, over the cursor.
    row("wide line, dense", 50000, 2500, 419, true, steps, false, Qt::red, 2);
    row("wide line, sparse", 3000, 45, 333, false, walk, false, Qt::red, 2);
    row("wide line, about one point per pixel", 5000, 333, 301, true, steps, false, Qt::red, 2);
    row("wide line among thin ones, sparse", 3000, 60, 280, true, walk, true, Qt::red, 2, 11);
    row("wide line among thin ones, dense", 50000, 2000, 517, false, steps, true, Qt::red, 2, 11);
    // Lines in every colour the grid rows are marked in while new columns are drawn.
    const QList<QColor> marks{QColor(1, 254, 3), QColor(254, 3, 1), QColor(3, 1, 254), QColor(1, 254, 4),
                              QColor(1, 254, 5)};
    row("lines in the grid-row marks, sparse", 3000, 45, 333, true, walk, false, QColor(1, 254, 3), 1, 5,
        marks);
    row("lines in the grid-row marks, dense", 50000, 1500, 300, true, steps, true, QColor(1, 254, 3), 1, 5,
        marks);
    // A dashed line among the kept series: its dashes stay where a whole repaint puts
    // them, beside the left labels and in the columns a cursor under it draws again.
    row("dashed line, sparse, labels", 3000, 45, 333, true, walk, false, Qt::red, 1, 1, {}, true);
    row("dashed line, dense, labels", 50000, 1500, 300, true, steps, false, Qt::red, 1, 1, {}, true);
    row("dashed line, sparse, no labels", 2000, 17, 311, false, steps, false, Qt::red, 1, 1, {}, true);
    row("dashed line over the cursor", 3000, 60, 280, false, walk, true, Qt::red, 2, 2, {}, true);
    row("dashed line over the cursor, labels", 50000, 2000, 517, true, steps, true, Qt::red, 1, 3, {}, true);
  }
  void shiftedWindowDrawsAsAWholeRepaint() {
    QFETCH(int, points);
    QFETCH(int, windowWidth);
    QFETCH(int, chartWidth);
    QFETCH(bool, labels);
    QFETCH(QList<int>, steps);
    QFETCH(bool, cursorUnder);
    QFETCH(QColor, lineColour);
    QFETCH(int, penWidth);
    QFETCH(int, moreSeries);
    QFETCH(QList<QColor>, moreColours);
    QFETCH(bool, dashed);
    // Jumps, gaps and values far outside the axis range.
    std::vector<float> values(points);
    std::uint32_t seed = 12345;
    for (int i = 0; i < points; ++i) {
      seed = seed * 1103515245u + 12345u;
      const int r = int(seed >> 16) % 1000;
      values[i] = r < 20   ? std::numeric_limits<float>::quiet_NaN()
                  : r < 60 ? float(r * 10 - 300)
                           : float(r % 100);
    }
    const QSize size(chartWidth, 137);
    WindowChart chart(values, size, labels, cursorUnder, lineColour, penWidth, moreSeries, moreColours);
    if (dashed) {
      // The last of the further series, dashed over a solid underlay.
      auto& last = chart.view.series(chart.view.seriesCount() - 1);
      last.setPenStyle(Qt::DashLine);
      last.setUnderlayColour(Qt::yellow);
    }
    int start = points - windowWidth - 200 > 0 ? points / 3 : points - windowWidth - 20;
    chart.showWindow(start, windowWidth);
    QCOMPARE(paintOf(chart.view), plainPaintOf(chart.view));
    for (int step : steps) {
      start += step;
      chart.showWindow(start, windowWidth);
      const QImage got = paintOf(chart.view);
      const QImage want = plainPaintOf(chart.view);
      if (got != want) {
        int x = 0;
        while (x < got.width() && [&] {
          for (int y = 0; y < got.height(); ++y)
            if (got.pixel(x, y) != want.pixel(x, y)) return false;
          return true;
        }())
          ++x;
        QFAIL(qPrintable(QString("window start %1: column %2 differs").arg(start).arg(x)));
      }
    }
  }

  // A series is left out of the kept picture while it is a vertical line, and taken in
  // when it stops being one (and out again).
  void aSeriesJoinsThePictureWhenItStopsBeingAVerticalLine() {
    ChartView v;
    v.resize(151, 80);
    v.bottomAxis().setMinMax(0, 20);
    v.leftAxis().setGridVisible(true);
    auto& values = v.addSeries();
    for (int x = 0; x <= 20; ++x) values.addXY(x, x % 7);
    auto& line = v.addSeries();
    line.setColour(Qt::blue);
    line.addXY(5, 0);
    line.addXY(5, 6);
    QCOMPARE(paintOf(v), plainPaintOf(v));
    line.addXY(9, 2);
    QCOMPARE(paintOf(v), plainPaintOf(v));
    line.clear();
    line.addXY(12, 1);
    line.addXY(12, 5);
    QCOMPARE(paintOf(v), plainPaintOf(v));
    values.clear();
    values.addXY(3, 1);
    QCOMPARE(paintOf(v), plainPaintOf(v));
  }

  // An automatic axis follows every change to its series, read between the changes as a
  // paint reads it: points added, a series hidden or shown, moved to the other axis,
  // emptied or given shared values.
  void automaticRangeFollowsEverySeriesChange() {
    ChartView v;
    auto& a = v.addSeries();
    auto& b = v.addSeries();
    const std::vector<float> shared{-7, 3};
    auto range = [&] { return std::pair(v.leftAxis().minimum(), v.leftAxis().maximum()); };
    QCOMPARE(range(), std::pair(-1.0, 1.0));
    const struct {
      const char* what;
      std::function<void()> change;
      std::pair<double, double> want;
    } steps[] = {
        {"a point", [&] { a.addXY(0, 5); }, {4, 6}},
        {"another point", [&] { a.addXY(1, 9); }, {5, 9}},
        {"a second series", [&] { b.addXY(0, 2); }, {2, 9}},
        {"the first hidden", [&] { a.setVisible(false); }, {1, 3}},
        {"the first shown", [&] { a.setVisible(true); }, {2, 9}},
        {"the second on the right", [&] { b.setVerticalAxis(AxisSide::Right); }, {5, 9}},
        {"the first emptied", [&] { a.clear(); }, {-1, 1}},
        {"shared values",
         [&] {
           SeriesSource src;
           src.values = shared;
           a.setSource(src);
         },
         {-7, 3}},
    };
    for (const auto& step : steps) {
      step.change();
      QVERIFY2(range() == step.want, step.what);
    }
  }

  // A shared column's range: the extreme numbers and, when they occur, the fixed
  // places of missing values, texts that were no number, and steps.
  void sourceRangeMatchesEveryValue() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float notNumber = -std::numeric_limits<float>::infinity();
    const std::vector<std::vector<float>> columns{{3, -2, 7}, {nan, 5, 5}, {notNumber, 1, 2}, {0, 0, 0},
                                                  {nan, nan}, {0, 4, nan}, {notNumber},       {-0.0f, 2}};
    for (bool steps : {false, true})
      for (double scale : {1.0, 0.001, -2.0})
        for (const auto& values : columns) {
          ChartView v;
          auto& s = v.addSeries();
          SeriesSource src;
          src.values = values;
          src.scale = scale;
          src.offset = 10;
          src.missingY = -5;
          src.notNumberY = -9;
          src.steps = steps;
          src.stepY = 40;
          s.setSource(src);
          double lo = src.y(values[0]), hi = lo;
          for (float x : values) {
            lo = std::min(lo, src.y(x));
            hi = std::max(hi, src.y(x));
          }
          QCOMPARE(s.minY(), lo);
          QCOMPARE(s.maxY(), hi);
        }
  }

  // The kept picture is shifted, not drawn again: values changed behind the chart's
  // back show only in the columns a step brings into view; a highlighted (wide) line
  // is shifted as a thin one is.
  void aStepDrawsOnlyWhatCameIntoView_data() {
    QTest::addColumn<int>("penWidth");
    QTest::newRow("thin line") << 1;
    QTest::newRow("wide line") << 2;
  }
  void aStepDrawsOnlyWhatCameIntoView() {
    QFETCH(int, penWidth);
    std::vector<float> values(1000, 50.0f);
    WindowChart chart(values, QSize(201, 137), false, false, Qt::red, penWidth);
    chart.showWindow(100, 200);
    paintOf(chart.view);
    std::fill(chart.values.begin(), chart.values.end(), 120.0f);
    chart.showWindow(101, 200);
    const QImage img = paintOf(chart.view);
    const QRect plot = chart.view.valueRect();
    auto yOf = [&](double v) {
      return int(std::lround(plot.bottom() - (v + 50) * (plot.height() - 1) / 200));
    };
    const int oldY = yOf(50), newY = yOf(120);
    const QRgb red = qRgb(255, 0, 0);
    QCOMPARE(img.pixel(plot.left() + 20, oldY), red);
    QVERIFY(img.pixel(plot.left() + 20, newY) != red);
    QCOMPARE(img.pixel(plot.right() - 1, newY), red);
  }
};

QTEST_MAIN(ChartViewTest)
#include "test_chart_view.moc"
