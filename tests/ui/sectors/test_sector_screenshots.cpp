// Pictures of the "Параметры" page for a person to look at: the sample log loaded,
// three sectors filled from three tabs (main values, flags, ADC codes), a frame in
// the middle of the log shown, one panel highlighted and one read out. With
// KORVANTA_SCREENSHOT_DIR set (scripts/take_pictures.sh does, under Xvfb) the PNGs
// are saved there; otherwise the page is only rendered and checked for panels whose
// texts do not fit.
#include <QDir>
#include <QFontMetrics>
#include <QVBoxLayout>
#include <QtTest>

#include "core/intake/log_tables.h"
#include "tests/ui/common/sample_session.h"
#include "tests/ui/common/settled.h"
#include "ui/app/look.h"
#include "ui/common/dialogs.h"
#include "ui/sectors/full_name_readout.h"
#include "ui/sectors/parameters_page.h"
#include "ui/sectors/sector_panels_view.h"
#include "ui/session/sector_assignment.h"
#include "ui/session/settings_binding.h"
#include "ui/session/view_services.h"

using namespace korvanta;
using namespace korvanta::ui;

class SectorScreenshotTest : public QObject {
  Q_OBJECT

  // The first `count` items of `tab` in list order.
  static void fill(SectorAssignment& a, const LogSession& session, int sector, int tab, int count) {
    const int size = static_cast<int>(session.tabs()[tab].size());
    std::vector<bool> ticks(size, false);
    std::vector<int> order;
    for (int i = 0; i < size && i < count; ++i) {
      ticks[i] = true;
      order.push_back(i);
    }
    a.apply(sector, tab, 0, ticks, order);
  }

 private slots:
  void parametersPageWithThreeSectors() {
    LogSession session;
    SettingsBinding settings(nullptr);
    SectorAssignment assignment(session);
    QWidget window;
    window.setWindowTitle(QString::fromUtf8("Параметры"));
    auto* page = new ParametersPage(ViewServices{session, settings, assignment, Dialogs{}}, &window);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    QVERIFY(testing::loadSample(session));
    fill(assignment, session, 1, 0, 12);
    fill(assignment, session, 2, 1, 12);
    fill(assignment, session, 4, 3, 12);
    session.setCurrentFrame(session.frameCount() / 2);
    assignment.toggleHighlight(1, 2);
    page->readout()->showPanel(1, 0);

    const QString dir = qEnvironmentVariable("KORVANTA_SCREENSHOT_DIR");
    for (QSize size : {QSize(1280, 800), QSize(1600, 1000)}) {
      window.resize(size);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QVERIFY(korvanta::ui::testing::waitUntilSettled());
      // Every value and name fits its box; every panel lies inside its sector's view.
      for (int s : {1, 2, 4}) {
        SectorPanelsView* v = page->sectorView(s);
        const QFontMetrics names(v->font());
        for (int k = 0; k < 12; ++k) {
          if (!v->slotVisible(k)) continue;
          QVERIFY2(v->rect().contains(v->slotRect(k)),
                   qPrintable(QString("sector %1 slot %2").arg(s).arg(k)));
          QVERIFY2(names.horizontalAdvance(v->slotNameText(k)) <= v->width() - 83 - 10,
                   qPrintable(v->slotNameText(k)));
        }
      }
      const QPixmap pix = window.grab();
      QVERIFY(!pix.isNull());
      if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        pix.save(QString("%1/parameters-%2x%3.png").arg(dir).arg(size.width()).arg(size.height()));
      }
    }
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  korvanta::ui::applyLook(app);
  SectorScreenshotTest t;
  return QTest::qExec(&t, argc, argv);
}
#include "test_sector_screenshots.moc"
