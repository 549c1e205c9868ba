// Pictures of the main window for a person to look at: every page at the default size,
// at 1280 × 800, at 1600 × 1000 and at the smallest size allowed; then every page at
// those sizes with the sample log loaded, three sectors chosen, the multi-chart and
// the chart tabs' tables filled, and the selection window as a user opens it; and the
// warning box a chart tab shows when asked for a choice with no log loaded. With
// KORVANTA_SCREENSHOT_DIR set (scripts/screenshot.sh does, under Xvfb) the
// PNGs are saved there; otherwise the pages are only rendered and checked
// for controls cut off by their own page.
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <QAbstractItemView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

#include "core/app/version.h"
#include "core/profiles/profile_chooser.h"
#include "tests/ui/common/settled.h"
#include "ui/app/look.h"
#include "ui/app/main_window.h"
#include "ui/charts/chart_column.h"
#include "ui/charts/chart_row_page.h"
#include "ui/charts/multi_chart_page.h"
#include "ui/intake/load_command.h"
#include "ui/intake/log_panel.h"
#include "ui/intake/profile_chooser_page.h"
#include "ui/sectors/sector_panels_view.h"
#include "ui/selection/selection_window.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/tables/table_panel.h"

using korvanta::ui::MainWindow;
using korvanta::ui::StartUpOptions;

class ScreenshotTest : public QObject {
  Q_OBJECT

  void shoot(MainWindow& w, const QString& tag, std::vector<int> pages = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
    const QString dir = qEnvironmentVariable("KORVANTA_SCREENSHOT_DIR");
    for (int page : pages) {
      w.pageAll()->setCurrentIndex(page);
      QApplication::processEvents();
      const QPixmap pix = w.grab();
      QVERIFY(!pix.isNull());
      // Every visible control of the page lies inside the page.
      QWidget* p = w.pageAll()->currentWidget();
      for (QWidget* c : p->findChildren<QWidget*>()) {
        if (!c->isVisible() || c->isWindow() || c->objectName().isEmpty()) continue;
        if (!c->parentWidget() || c->parentWidget() != p) continue;
        const QRect r = c->geometry();
        QVERIFY2(p->rect().contains(r), qPrintable(tag + " " + c->objectName()));
      }
      if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        pix.save(QString("%1/%2-page%3.png").arg(dir, tag).arg(page));
      }
    }
  }

  static void save(QWidget& w, const QString& name) {
    const QString dir = qEnvironmentVariable("KORVANTA_SCREENSHOT_DIR");
    QApplication::processEvents();
    const QPixmap pix = w.grab();
    QVERIFY(!pix.isNull());
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    pix.save(QString("%1/%2.png").arg(dir, name));
  }

  static std::vector<bool> ticks(std::size_t n, const std::vector<int>& items) {
    std::vector<bool> t(n, false);
    for (int i : items) t[static_cast<std::size_t>(i)] = true;
    return t;
  }

 private slots:
  void defaultAndSmallWindow() {
    QTemporaryDir tmp;
    StartUpOptions o;
    o.settingsPath = (tmp.path() + "/Korvanta.ini").toStdString();
    o.programFolder = tmp.path().toStdString();
    MainWindow w(o);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(korvanta::ui::testing::waitUntilSettled());
    shoot(w, "default");
    w.resize(1280, 800);
    QVERIFY(korvanta::ui::testing::waitUntilSettled());
    shoot(w, "1280x800");
    w.resize(1600, 1000);
    QVERIFY(korvanta::ui::testing::waitUntilSettled());
    shoot(w, "1600x1000");
    // The smallest window the program allows.
    w.resize(w.minimumSize());
    QVERIFY(korvanta::ui::testing::waitUntilSettled());
    shoot(w, "minimum");
  }

  // The sample log loaded; sectors 1 and 2 (upper row) and 4 (lower row) chosen from
  // three tabs; six parameters on the multi-chart; the lower chart group and the
  // multi-chart show their tables; the frame in the middle of the log.
  // A chart tab's warning is a real box with the program's name as its title, pictured
  // with the window manager's frame when one runs.
  void warningBoxOfAChartTab() {
    QApplication::setApplicationName(korvanta::kAppTitle);
    QTemporaryDir tmp;
    StartUpOptions o;
    o.settingsPath = (tmp.path() + "/Korvanta.ini").toStdString();
    o.programFolder = tmp.path().toStdString();
    o.dialogs.beep = [] {};
    MainWindow w(o);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.pageAll()->setCurrentIndex(2);
    QVERIFY(korvanta::ui::testing::waitUntilSettled());
    QString title, text;
    QTimer reader;
    connect(&reader, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !QTest::qWaitForWindowExposed(box)) return;
      reader.stop();
      korvanta::ui::testing::waitUntilSettled();
      title = box->windowTitle();
      text = box->text();
      const QString dir = qEnvironmentVariable("KORVANTA_SCREENSHOT_DIR");
      if (!dir.isEmpty()) {
        const QRect frame = box->frameGeometry();
        QDir().mkpath(dir);
        box->screen()
            ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
            .save(dir + "/warning-box.png");
      }
      box->done(QMessageBox::Ok);
    });
    reader.start(20);
    QWidget* box = w.chartRow(0)->column(0)->viewport();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(title, QString::fromUtf8(korvanta::kAppTitle));
    QCOMPARE(text, QString::fromUtf8("Выберите профиль и загрузите лог."));
  }

  void everyPageWithTheSampleLog() {
    QTemporaryDir tmp;
    StartUpOptions o;
    o.settingsPath = (tmp.path() + "/Korvanta.ini").toStdString();
    o.programFolder = tmp.path().toStdString();
    const QString sample = QStringLiteral(KORVANTA_TEST_DATA "/sample/me1797_sample.log");
    o.dialogs.openFile = [sample](QWidget*, const QString&, const QString&, const QString&, int) {
      return sample;
    };
    o.dialogs.error = [](QWidget*, const QString& t) { QFAIL(qPrintable(t)); };
    o.dialogs.beep = [] {};
    o.dialogs.help = [](const QString&, const QString&) {};
    // The selection window is pictured while shown, with three items ticked.
    o.dialogs.exec = [this](QDialog& d) {
      d.show();
      korvanta::ui::testing::waitUntilSettled();
      auto* list = d.findChild<QAbstractItemView*>("ChEbu");
      for (int row : {2, 0, 4}) {
        const QModelIndex i = list->model()->index(row, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(i).center());
      }
      save(d, "loaded-selection-window");
      d.findChild<QPushButton*>("ButEbuOk")->click();
      return d.result();
    };
    MainWindow w(o);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Sized once shown: the start-up places the window by its settings first.
    w.resize(1280, 800);
    QVERIFY(korvanta::ui::testing::waitUntilSettled());
    w.findChild<QRadioButton*>("RVazEbu_me1797v")->click();
    w.findChild<QPushButton*>("BZagrLogTime1")->click();
    QVERIFY(w.session().hasFrames());

    // Sector 1 through its choose button and the selection window, as a user does.
    w.pageAll()->setCurrentIndex(1);
    w.findChild<QToolButton*>("ButScroll1_1")->click();
    QCOMPARE(w.sectors().sector(1).parameters.size(), std::size_t{3});
    korvanta::ui::SectorAssignment& sectors = w.sectors();
    const auto& tabs = w.session().tabs();
    auto fill = [&](int sector, int tab, int count) {
      std::vector<int> order;
      for (int i = 0; i < count && i < static_cast<int>(tabs[tab].size()); ++i) order.push_back(i);
      sectors.apply(sector, tab, 0, ticks(tabs[tab].size(), order), order);
    };
    fill(2, 1, 8);
    fill(4, 3, 10);
    fill(7, 0, 6);
    sectors.toggleHighlight(1, 1);
    // The chooser pages show the chart-tab tables where a single column leaves room.
    w.chartRow(1)->chooserPages()->setCurrentIndex(2);
    w.multiChartPage()->chooserPages()->setCurrentIndex(2);
    w.findChild<QSlider*>("Track")->setValue(w.session().frameCount() / 2);
    QTRY_COMPARE(w.session().currentFrame(), w.session().frameCount() / 2);
    // A click on a panel shows its full name and range under the pages.
    w.pageAll()->setCurrentIndex(1);
    QApplication::processEvents();
    auto* panels = w.findChild<korvanta::ui::SectorPanelsView*>("P1_1");
    QTest::mouseClick(panels, Qt::LeftButton, {}, panels->slotRect(0).center());
    QVERIFY(!w.findChild<QLabel*>("LFullNameParam")->text().isEmpty());
    shoot(w, "loaded", {0, 1, 2, 3, 4, 5, 6, 7});
    // The upper chart group with one column: its chooser and its table.
    sectors.clear(2);
    w.chartRow(0)->chooserPages()->setCurrentIndex(0);
    shoot(w, "loaded-upper-chooser", {2});
    w.chartRow(0)->chooserPages()->setCurrentIndex(2);
    shoot(w, "loaded-upper-table", {2});
    w.resize(1600, 1000);
    QVERIFY(korvanta::ui::testing::waitUntilSettled());
    shoot(w, "loaded-1600x1000");
    w.resize(w.minimumSize());
    QVERIFY(korvanta::ui::testing::waitUntilSettled());
    shoot(w, "loaded-minimum");
  }

  // The sector chooser where the upper chart group's header and the upper chart tab's
  // header strip open it, pictured on the whole screen over the main window.
  void sectorChooserOverTheWindow() {
    QTemporaryDir tmp;
    StartUpOptions o;
    o.settingsPath = (tmp.path() + "/Korvanta.ini").toStdString();
    o.programFolder = tmp.path().toStdString();
    const QString sample = QStringLiteral(KORVANTA_TEST_DATA "/sample/me1797_sample.log");
    o.dialogs.openFile = [sample](QWidget*, const QString&, const QString&, const QString&, int) {
      return sample;
    };
    o.dialogs.beep = [] {};
    QString name;
    o.dialogs.exec = [&name](QDialog& d) {
      d.show();
      korvanta::ui::testing::waitUntilSettled();
      if (d.objectName() == "FVibNab") {
        const QString dir = qEnvironmentVariable("KORVANTA_SCREENSHOT_DIR");
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        if (!dir.isEmpty()) screen.save(QString("%1/%2.png").arg(dir, name));
      }
      d.hide();
      return int(QDialog::Rejected);
    };
    MainWindow w(o);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.findChild<QRadioButton*>("RVazEbu_me1797v")->click();
    w.findChild<QPushButton*>("BZagrLogTime1")->click();
    QVERIFY(w.session().hasFrames());
    const auto& tabs = w.session().tabs();
    w.sectors().apply(1, 0, 0, ticks(tabs[0].size(), {0, 1}), {0, 1});
    w.pageAll()->setCurrentIndex(2);
    QVERIFY(korvanta::ui::testing::waitUntilSettled());
    for (const char* opener : {"PanImgGr1Top", "LGraf1Top"}) {
      name = QString("sector-chooser-from-%1").arg(opener);
      auto* control = w.findChild<QWidget*>(opener);
      QVERIFY(control);
      QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    }
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  korvanta::ui::applyLook(app);
  ScreenshotTest t;
  return QTest::qExec(&t, argc, argv);
}
#include "test_screenshots.moc"
