// The frame row repaints only what a step changes: the track bar repaints when its
// handle moves by a pixel and not otherwise, and whatever a step changes (handle,
// labels, raw line, the raw line's frame taking the focus colour) the screen shows
// the pixels of a full repaint. A time too long for the label beside the bar shows its
// beginning and "…", at the narrowest window and at full screen. The raw line is cut
// where a plain measure of each head, as the field draws it, cuts it.
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QtTest>

#include <algorithm>

#include "core/profiles/csv_import.h"
#include "core/tables/frame_view.h"
#include "core/text/cp1251.h"
#include "ui/app/frame_navigation.h"
#include "ui/app/frame_row.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/fitted_text.h"
#include "ui/session/log_session.h"

using namespace korvanta;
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

  // A CSV whose time column holds Unix seconds: the time beside the bar runs to hundreds
  // of thousands of hours. The label's room is the same at every window width (the bar
  // takes the rest); in it the label shows the whole text where it fits, else its
  // beginning and "…" as a plain label shows that shorter text, no letter past the
  // label's edge; assistive technology reads the whole text.
  void aLongTimeShowsItsBeginningAndAnEllipsis() {
    LogSession session;
    FrameRow row;
    FrameNavigation navigation(session, row.widgets());
    intake::LoadedLog& log = session.beginLoad(false);
    profiles::CsvImportOptions o;
    o.decimalSeparator = session.decimalSeparator();
    const auto r = profiles::ImportCsvText(
        text::utf8ToCp1251("Обороты;Время (сек)\n800;1765000000,0\n801;1765000399,5\n"), o, log);
    QVERIFY(r.outcome == profiles::CsvImportOutcome::Imported);
    session.finishLoad(r.tabs, r.tabCaptions, {});
    QLabel* time = row.timeLabel();
    const QString whole = time->text();
    QVERIFY2(whole.startsWith("490277:46:40") && whole.contains(" / 490277:53:19"), qPrintable(whole));
    // The rows of the smallest window (600) and of a full screen.
    for (int width : {600, 1920}) {
      row.resize(width, row.height());
      row.show();
      QVERIFY(QTest::qWaitForWindowExposed(&row));
      QApplication::processEvents();
      const QString where = QString("row %1").arg(width);
      QVERIFY2(
          time->geometry().right() < row.width() && time->geometry().left() > row.track()->geometry().right(),
          qPrintable(where));
      QCOMPARE(time->text(), whole);
      QCOMPARE(QAccessible::queryAccessibleInterface(time)->text(QAccessible::Name), whole);
      const int room = time->contentsRect().width();
      const QString shown = fittedText(time->font(), whole, room);
      QVERIFY2(
          shown == whole || (shown.endsWith(QString::fromUtf8("…")) && whole.startsWith(shown.chopped(1))),
          qPrintable(where + ": " + shown));
      QLabel plain(shown);
      plain.setFont(time->font());
      plain.setPalette(time->palette());
      plain.setAutoFillBackground(true);
      plain.resize(time->width() + 100, time->height());
      const QImage want = plain.grab().toImage().copy(QRect(QPoint(), time->size()));
      QVERIFY2(time->grab().toImage().convertToFormat(QImage::Format_RGB32) ==
                   want.convertToFormat(QImage::Format_RGB32),
               qPrintable(where + ": " + shown));
      QVERIFY2(drawnWidth(time->font(), shown) <= room, qPrintable(where));
    }
  }

  // Read as characters, the raw line holds capitals that the font kerns together
  // ("AV", "AW", "LT"): at every width the field shows the head and " ..." that
  // measuring every head as drawn gives.
  void theRawLineIsCutWhereEveryHeadMeasuredAsDrawnCutsIt() {
    LogSession session;
    FrameRow row;
    FrameNavigation navigation(session, row.widgets());
    row.rawLine()->setFont(QApplication::font());
    std::string line = "41 56 41 57 41 59 c0 d2 c0 d2 c3 c0 cb c0 4c 54 50 41";
    for (int k = 0; k < 6; ++k) line += " 20 " + line;
    intake::LoadedLog& log = session.beginLoad(false);
    profiles::CsvImportOptions o;
    o.decimalSeparator = session.decimalSeparator();
    const auto r = profiles::ImportCsvText("a;b\n" + line + ";1\n", o, log);
    QVERIFY(r.outcome == profiles::CsvImportOutcome::Imported);
    session.finishLoad(r.tabs, r.tabCaptions, {});
    row.widgets().rawChar->setChecked(true);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    const std::string raw(text::trim1251(session.log().FrameValueTable[0].cell(0, 0)));
    for (int width = 600; width <= 1100; ++width) {
      row.resize(width, row.height());
      QApplication::processEvents();
      QLineEdit* field = row.rawLine();
      const QMargins m = field->textMargins();
      const int room = field->contentsRect().width() - m.left() - m.right() - 5;
      const auto fits = [&](std::string_view t) { return drawnWidth(field->font(), fromCp(t)) <= room; };
      const QString want = fromCp(tables::FittedRawLineText(raw, false, fits));
      QVERIFY2(field->text() == want,
               qPrintable(QString("row %1: %2 | %3").arg(width).arg(field->text(), want)));
    }
  }
};

QTEST_MAIN(FrameRowTest)
#include "test_frame_row.moc"
