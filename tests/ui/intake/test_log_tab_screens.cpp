// The main road in the real main window: choose ВАЗ, ЭБУ, "Bosch ME17.9.7 (ВАЗ)", load
// the sample log, step frames. Checks what the user sees; with
// KORVANTA_SCREENSHOT_DIR set it also saves pictures of each step.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include "core/intake/log_tables.h"
#include "core/profiles/profile_chooser.h"
#include "ui/app/frame_navigation.h"
#include "ui/app/main_window.h"
#include "ui/intake/load_command.h"
#include "ui/intake/log_panel.h"
#include "ui/intake/profile_chooser_page.h"
#include "ui/session/log_session.h"
#include "ui/tables/table_panel.h"
#include "ui/tables/tables_page.h"

#include "tests/ui/common/shown_hint.h"

using namespace korvanta;
using namespace korvanta::ui;

class TestLogTabScreens : public QObject {
  Q_OBJECT
 private slots:
  void chooseLoadAndStep();
  void tabStopsAfterAKindSwitch();
  void timeSourcesKeepTheirHeightAfterAResizeOnAnotherPage();

 private:
  void shot(QWidget& w, const QString& name) {
    const QString dir = qEnvironmentVariable("KORVANTA_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QApplication::processEvents();
    QVERIFY(w.grab().save(QDir(dir).filePath(name + ".png")));
  }
};

void TestLogTabScreens::chooseLoadAndStep() {
  QTemporaryDir settings;
  const QString sample = QStringLiteral(KORVANTA_TEST_DATA "/sample/me1797_sample.log");
  StartUpOptions options;
  options.settingsPath = settings.filePath("Korvanta.ini").toStdString();
  QStringList errors;
  options.dialogs.error = [&](QWidget*, const QString& t) { errors << t; };
  options.dialogs.beep = [] {};
  options.dialogs.openFile = [&](QWidget*, const QString&, const QString&, const QString&, int) {
    return sample;
  };
  options.dialogs.help = [](const QString&, const QString&) {};
  options.dialogs.ask = [](QWidget*, const QString&) { return true; };
  options.dialogs.warn = [](QWidget*, const QString&) {};
  MainWindow w(options);
  w.resize(1366, 768);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  LoadCommand* cmd = w.loadCommand();
  QVERIFY(cmd);
  shot(w, "01_start");

  cmd->chooserPage()->choose(*profiles::FindProfileRadio("RVazEbu_me1797v"));
  QCOMPARE(cmd->panel()->logPath->text(), sample);
  shot(w, "02_profile_chosen");

  cmd->panel()->load->click();
  QVERIFY2(errors.isEmpty(), qPrintable(errors.join("|")));
  // The load and export buttons show their captions whole, so they hint nothing; cut by a
  // narrow room, the caption.
  for (QPushButton* b : {cmd->panel()->load, cmd->panel()->saveCsv}) {
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());  // a tip put away goes after a moment
    QVERIFY2(testing::hintAt(b, QPoint(5, 5)).isEmpty(), qPrintable(b->objectName()));
    const int width = b->width();
    b->setFixedWidth(width / 2);
    QTRY_COMPARE(b->width(), width / 2);
    QCOMPARE(testing::shownHintText(testing::hintAt(b, QPoint(5, 5))), b->text());
    b->setFixedWidth(width);
  }
  const int rows = w.session().log().rowCount();
  QVERIFY(rows > 3);
  QVERIFY(w.windowTitle().contains("Профиль: Bosch ME17.9.7 (ВАЗ) -> ВАЗ,   лог: "));
  auto* frame = w.findChild<QLabel*>("LKadrTrack");
  QVERIFY(frame);
  QCOMPARE(frame->text(), QString("кадр: 0 / %1").arg(rows - 1));
  w.pageAll()->setCurrentIndex(0);
  shot(w, "03_loaded");

  w.pageAll()->setCurrentIndex(7);
  auto* track = w.findChild<QSlider*>("Track");
  for (int f = 1; f <= 3; ++f) {
    track->setValue(f);
    QTRY_COMPARE(frame->text(), QString("кадр: %1 / %2").arg(f).arg(rows - 1));
    QCOMPARE(w.generalTablePage()->table()->currentRow(), f);
    shot(w, QString("04_general_table_frame_%1").arg(f));
  }
  w.findChild<QWidget*>("RStrLogChar")->setProperty("checked", true);
  shot(w, "05_raw_as_characters");
}

// The sample loaded, the log kind switched to CSV (its file dialog given up) and back by
// clicks: a picture of the log panel at each Tab stop from the log field to the first
// frame field, named after the stop.
void TestLogTabScreens::tabStopsAfterAKindSwitch() {
  QTemporaryDir settings;
  QString file = QStringLiteral(KORVANTA_TEST_DATA "/sample/me1797_sample.log");
  StartUpOptions options;
  options.settingsPath = settings.filePath("Korvanta.ini").toStdString();
  options.dialogs.beep = [] {};
  options.dialogs.error = options.dialogs.warn = [](QWidget*, const QString&) {};
  options.dialogs.openFile = [&](QWidget*, const QString&, const QString&, const QString&, int) {
    return file;
  };
  options.dialogs.help = [](const QString&, const QString&) {};
  options.dialogs.ask = [](QWidget*, const QString&) { return true; };
  MainWindow w(options);
  w.resize(1366, 768);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  LoadCommand* cmd = w.loadCommand();
  cmd->chooserPage()->choose(*profiles::FindProfileRadio("RVazEbu_me1797v"));
  cmd->panel()->load->click();
  QVERIFY(w.session().hasFrames());
  w.pageAll()->setCurrentIndex(0);
  file.clear();
  for (QWidget* radio :
       {static_cast<QWidget*>(cmd->panel()->csvKind), static_cast<QWidget*>(cmd->panel()->logKind)})
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
  QWidget* panel = cmd->panel();
  cmd->panel()->logPath->setFocus(Qt::TabFocusReason);
  for (int stop = 1; stop <= 5; ++stop) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    shot(
        *panel,
        QString("load_tab_after_kind_switch_%1_%2").arg(stop).arg(QApplication::focusWidget()->objectName()));
  }
}

// At 600 x 570 with the CSV kind chosen, the window resized while another page shows,
// then the log kind chosen again: its profile lines come back, and the panel grows for
// them instead of squeezing the two time-source radios into half their height, one over
// the other.
void TestLogTabScreens::timeSourcesKeepTheirHeightAfterAResizeOnAnotherPage() {
  QTemporaryDir settings;
  StartUpOptions options;
  options.settingsPath = settings.filePath("Korvanta.ini").toStdString();
  options.dialogs.beep = [] {};
  options.dialogs.error = options.dialogs.warn = [](QWidget*, const QString&) {};
  options.dialogs.openFile = [](QWidget*, const QString&, const QString&, const QString&, int) {
    return QString();
  };
  options.dialogs.ask = [](QWidget*, const QString&) { return true; };
  MainWindow w(options);
  w.resize(600, 570);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  LogPanel* panel = w.loadCommand()->panel();
  const auto click = [](QRadioButton* radio) {
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
  };
  const auto whole = [panel] {
    const QRect a(panel->timeFromLog->mapTo(panel, QPoint(0, 0)), panel->timeFromLog->size());
    const QRect b(panel->timeGiven->mapTo(panel, QPoint(0, 0)), panel->timeGiven->size());
    return !a.intersects(b) && a.height() >= panel->timeFromLog->sizeHint().height() &&
           b.height() >= panel->timeGiven->sizeHint().height();
  };
  click(panel->csvKind);
  QVERIFY(panel->csvKind->isChecked());
  QTRY_VERIFY(whole());
  for (const QSize size : {QSize(640, 600), QSize(600, 570)}) {
    w.pageAll()->setCurrentIndex(1);
    w.resize(size);
    QTRY_COMPARE(w.size(), size);
    w.pageAll()->setCurrentIndex(0);
    click(panel->logKind);
    QVERIFY(panel->logKind->isChecked() && panel->newProfile->isVisible());
    QTRY_VERIFY2(whole(),
                 qPrintable(QString("after a resize to %1 x %2").arg(size.width()).arg(size.height())));
    shot(w, QString("time_sources_after_resize_%1").arg(size.width()));
    click(panel->csvKind);
  }
}

QTEST_MAIN(TestLogTabScreens)
#include "test_log_tab_screens.moc"
