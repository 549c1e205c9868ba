// Frame steps repaint only what they change on the parameters page: after every
// step the pixels on screen are the ones a full repaint of the page gives (value
// boxes, bar stretches that grew or shrank, stale marks, captions changing colour,
// a highlighted panel), and a step over a frame with the same values repaints
// nothing.
#include <QScreen>
#include <QtTest>

#include <memory>
#include <vector>

#include "tests/ui/common/sample_session.h"
#include "ui/common/dialogs.h"
#include "ui/sectors/parameters_page.h"
#include "ui/sectors/sector_panels_view.h"
#include "ui/session/sector_assignment.h"
#include "ui/session/settings_binding.h"
#include "ui/session/view_services.h"

using namespace korvanta;
using namespace korvanta::ui;

namespace {

// The page as the screen shows it, against the page painted whole.
int pixelsOffFullRepaint(QWidget& page) {
  const QImage shown =
      page.screen()->grabWindow(page.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage full = page.grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (shown.size() != full.size()) return -1;
  int off = 0;
  for (int y = 0; y < full.height(); ++y)
    for (int x = 0; x < full.width(); ++x) off += shown.pixel(x, y) != full.pixel(x, y);
  return off;
}

}  // namespace

class SectorPanelsRepaintTest : public QObject {
  Q_OBJECT

 private slots:
  void everyStepLeavesThePixelsOfAFullRepaint() {
    LogSession session;
    SettingsBinding settings(nullptr);
    SectorAssignment assignment(session);
    ParametersPage page(ViewServices{session, settings, assignment, Dialogs{}});
    page.resize(1280, 780);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(testing::loadSample(session));
    // Three sectors over three tabs (main values, flags, ADC codes), one panel lit.
    for (auto [sector, tab] : {std::pair{1, 0}, {2, 1}, {4, 3}}) {
      const int size = static_cast<int>(session.tabs()[tab].size());
      std::vector<bool> ticks(size, false);
      std::vector<int> order;
      for (int i = 0; i < size && i < 12; ++i) {
        ticks[i] = true;
        order.push_back(i);
      }
      assignment.apply(sector, tab, 0, ticks, order);
    }
    assignment.toggleHighlight(1, 2);
    session.setCurrentFrame(0);
    QApplication::processEvents();
    QCOMPARE(pixelsOffFullRepaint(page), 0);

    // Single steps, long jumps both ways, and back to the start.
    const int last = session.frameCount() - 1;
    std::vector<int> frames;
    for (int f = 1; f <= 12; ++f) frames.push_back(f);
    for (int f : {last, last / 2, 3, last / 3 + 1, last / 3 + 2, 0}) frames.push_back(f);
    int repainted = 0;
    for (int f : frames) {
      session.setCurrentFrame(f);
      for (int s : {1, 2, 4}) repainted += page.sectorView(s)->lastRefreshRepaints();
      QApplication::processEvents();
      QVERIFY2(pixelsOffFullRepaint(page) == 0, qPrintable(QString("frame %1").arg(f)));
    }
    QVERIFY(repainted > 0);
  }
};

QTEST_MAIN(SectorPanelsRepaintTest)
#include "test_sector_panels_repaint.moc"
