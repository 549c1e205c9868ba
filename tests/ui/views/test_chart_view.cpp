#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QtTest>

#include "ui/views/chart_view.h"

using korvanta::ui::AxisSide;
using korvanta::ui::ChartView;

namespace {

QImage paintOf(const ChartView& v) {
  QImage img(v.size(), QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  v.paintChart(p);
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
};

QTEST_MAIN(ChartViewTest)
#include "test_chart_view.moc"
