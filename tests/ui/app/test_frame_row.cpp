// The frame row repaints only what a step changes: the track bar repaints when its
// handle moves by a pixel and not otherwise, and whatever a step changes (handle,
// labels, raw line, the raw line's frame taking the focus colour) the screen shows
// the pixels of a full repaint.
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSlider>
#include <QtTest>

#include <algorithm>

#include "ui/app/frame_row.h"

using namespace korvanta::ui;

namespace {

int pixelsOffFullRepaint(QWidget& w) {
  const QImage shown = w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage full = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (shown.size() != full.size()) return -1;
  int off = 0;
  for (int y = 0; y < full.height(); ++y)
    for (int x = 0; x < full.width(); ++x) off += shown.pixel(x, y) != full.pixel(x, y);
  return off;
}

class PaintCounter : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    count += e->type() == QEvent::Paint;
    return false;
  }
};

}  // namespace

class FrameRowTest : public QObject {
  Q_OBJECT

 private slots:
  void stepsRepaintWhatChangesAndLeaveAFullRepaintsPixels() {
    FrameRow row;
    row.resize(1200, row.height());
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    QSlider* track = row.track();
    track->setEnabled(true);
    track->setRange(0, 60000);
    QApplication::processEvents();
    PaintCounter paints;
    track->installEventFilter(&paints);

    // One frame on in a long log leaves the handle where it is: no repaint.
    track->setValue(1000);
    QApplication::processEvents();
    paints.count = 0;
    track->setValue(1001);
    QApplication::processEvents();
    QCOMPARE(paints.count, 0);
    QCOMPARE(pixelsOffFullRepaint(row), 0);

    // A move of the handle repaints the bar; the screen matches a full repaint after
    // short and long moves both ways with the texts changing.
    int frame = 1001;
    for (int step : {1, 40, 200, 1, -7000, 30000, -60000, 60000}) {
      frame = std::clamp(frame + step, 0, 60000);
      track->setValue(frame);
      row.frameLabel()->setText(QString::number(frame));
      row.timeLabel()->setText(QString::number(frame / 10.0, 'f', 1));
      row.rawLine()->setText(QString("61 07 %1").arg(frame, 0, 16).repeated(1 + frame % 9));
      row.rawLine()->setCursorPosition(0);
      QApplication::processEvents();
      QVERIFY2(pixelsOffFullRepaint(row) == 0, qPrintable(QString::number(step)));
    }
    QVERIFY(paints.count > 0);

    // The raw line's frame follows its focus.
    row.activateWindow();
    row.rawLine()->setFocus();
    QApplication::processEvents();
    QCOMPARE(pixelsOffFullRepaint(row), 0);
    row.track()->setFocus();
    QApplication::processEvents();
    QCOMPARE(pixelsOffFullRepaint(row), 0);
  }
};

QTEST_MAIN(FrameRowTest)
#include "test_frame_row.moc"
