// The chart columns as the user sees them with the sample log loaded: each caption
// carries the value of the frame in front of the parameter's range and name and takes
// the freshness colour of its group, each value box turns purple while the group is
// stale, the dotted mouse line is drawn as the mouse moves and shows on a grid, the
// hint switch rules the captions' hints only, the multi-chart's read-outs follow the
// see-through setting, a new width limit reads the chart width anew and keeps it, and
// a screen reader reads every caption, value box and read-out as the text it shows.
#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <limits>

#include "core/app/ini_file.h"
#include "core/app/layout.h"
#include "core/app/settings.h"
#include "core/selection/sector_texts.h"
#include "tests/ui/charts/chart_fixture.h"
#include "ui/charts/chart_column.h"
#include "ui/charts/chart_row_page.h"
#include "ui/charts/frame_window_bar.h"
#include "ui/charts/multi_chart_page.h"
#include "ui/charts/painted_text.h"
#include "ui/common/colours.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/widgets.h"

using namespace korvanta;
using namespace korvanta::ui;
using korvanta::ui::testing::ChartFixture;

namespace {

void mouseMove(QWidget* w, int x) {
  const QPointF p(x, w->height() / 2);
  QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

ChartRowPage* showRow(ChartFixture& f, int row) {
  return korvanta::ui::testing::showPage(f, new ChartRowPage(row, f.services()));
}

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    paints += e->type() == QEvent::Paint;
    return false;
  }
};

}  // namespace

class ChartColumnsTest : public QObject {
  Q_OBJECT
 private slots:
  void captionsAndValueBoxesFollowTheFrame() {
    ChartFixture f;
    QVERIFY(f.load());
    ChartRowPage* page = showRow(f, 0);
    QVERIFY(page);
    f.settings.set(app::SettingId::StaleFrameCount, 1, false);
    // Tab 0 answers in every frame and its values move; tab 4's group answers seldom.
    f.fill(1, 0, f.measured(0, 6));
    f.fill(2, 4, f.measured(4, 3));
    const intake::LoadedLog& log = f.session.log();
    const char sep = f.session.decimalSeparator();
    bool sawFresh = false, sawStale = false, sawChange = false;
    std::vector<QString> before(12);
    const int frames = f.session.frameCount();
    for (int frame = 1000; frame < std::min(frames, 1400); ++frame) {
      f.session.setCurrentFrame(frame);
      for (int s : {1, 2}) {
        ChartColumn* col = page->columnOf(s);
        const selection::SectorSelection& sel = f.sectors.sector(s);
        int group = -1;
        for (int g = 0; g < intake::kGroupCount; ++g)
          if (sel.groupCode == intake::kGroupCodes[g]) group = g;
        QVERIFY(group >= 0);
        const selection::GroupAge age = selection::groupAge(log, group, frame, 1, sep);
        sawFresh = sawFresh || age.fresh;
        sawStale = sawStale || age.stale;
        QVERIFY(col->usedSlots() > 0);
        for (int k = 0; k < col->usedSlots(); ++k) {
          const selection::SectorParameter& p = sel.parameters[k];
          const std::string value = selection::panelValue(log, p, frame, sep).text;
          const auto extremes = selection::extremeTexts(log, p, sep, true);
          PaintedText* caption = col->panel(k)->caption();
          PaintedText* box = col->panel(k)->valueBox();
          const QString where = QString("frame %1 sector %2 slot %3").arg(frame).arg(s).arg(k);
          // "value     <min...max> name", the value box " value ".
          QCOMPARE(caption->text(), fromCp(selection::chartCaption(value, extremes, p.shortName)));
          QVERIFY2(caption->text().startsWith(fromCp(value) + "     <"), qPrintable(where));
          QCOMPARE(box->text(), " " + fromCp(value) + " ");
          QCOMPARE(caption->textColour(), age.fresh ? colours::aqua : QColor(Qt::white));
          QCOMPARE(box->backColour(), age.stale ? colours::purple : colours::infoBk);
          QCOMPARE(box->textColour(), age.stale ? QColor(Qt::white) : colours::navy);
          if (s == 1) {
            sawChange = sawChange || (!before[k].isEmpty() && before[k] != caption->text());
            before[k] = caption->text();
          }
        }
      }
    }
    QVERIFY2(sawFresh && sawStale && sawChange,
             qPrintable(QString("%1 %2 %3").arg(sawFresh).arg(sawStale).arg(sawChange)));

    // A refill shows the value of the frame at once.
    f.fill(1, 0, f.measured(0, 1));
    const selection::SectorParameter& p = f.sectors.sector(1).parameters[0];
    const std::string value = selection::panelValue(log, p, f.session.currentFrame(), sep).text;
    QCOMPARE(page->column(0)->panel(0)->caption()->text(),
             fromCp(selection::chartCaption(value, selection::extremeTexts(log, p, sep, true), p.shortName)));
  }

  // Each caption, value box and read-out is a static text whose name and text interface
  // give the text shown now; a caption's Press action asks for the read-out once, as a
  // click does.
  void captionsValueBoxesAndReadoutsAnswerTheirTextsThroughAccessibility() {
    ChartFixture f;
    QVERIFY(f.load());
    ChartRowPage* page = showRow(f, 0);
    QVERIFY(page);
    f.fill(1, 0, f.measured(0, 3));
    ChartColumn* col = page->columnOf(1);
    auto shown = [](PaintedText* t) {
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(t);
      if (!iface || !iface->textInterface() || iface->role() != QAccessible::StaticText) return QString("?");
      const QString text = iface->textInterface()->text(0, iface->textInterface()->characterCount());
      return iface->text(QAccessible::Name) == text ? text : QString("name differs");
    };
    for (int frame : {1000, 1200}) {
      f.session.setCurrentFrame(frame);
      for (int k = 0; k < col->usedSlots(); ++k) {
        ChartPanel* panel = col->panel(k);
        QVERIFY(!panel->caption()->text().isEmpty());
        QCOMPARE(shown(panel->caption()), panel->caption()->text());
        QCOMPARE(shown(panel->valueBox()), panel->valueBox()->text());
      }
    }
    ChartView* chart = col->panel(1)->chart();
    mouseMove(chart, chart->width() / 3);
    PaintedText* readout = col->panel(1)->readout();
    QVERIFY(readout->isVisible() && !readout->text().isEmpty());
    QCOMPARE(shown(readout), readout->text());

    QList<std::pair<int, int>> clicked;
    connect(page, &ChartRowPage::parameterClicked, this, [&](int s, int k) { clicked.append({s, k}); });
    QAccessibleActionInterface* press =
        QAccessible::queryAccessibleInterface(col->panel(2)->caption())->actionInterface();
    QVERIFY(press && press->actionNames().contains(QAccessibleActionInterface::pressAction()));
    press->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicked, (QList<std::pair<int, int>>{{1, 2}}));
    // A read-out answers no clicks and offers no press.
    QVERIFY(!QAccessible::queryAccessibleInterface(readout)->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
  }

  void captionClicksAskForTheReadoutAndDoubleClicksToggleTheHighlight() {
    ChartFixture f;
    QVERIFY(f.load());
    ChartRowPage* page = showRow(f, 1);
    QVERIFY(page);
    f.fill(5, 0, f.measured(0, 3));
    ChartPanel* panel = page->columnOf(5)->panel(2);
    QList<std::pair<int, int>> clicked;
    connect(page, &ChartRowPage::parameterClicked, this, [&](int s, int k) { clicked.append({s, k}); });
    for (PaintedText* t : {panel->caption(), panel->valueBox()}) {
      clicked.clear();
      QTest::mouseClick(t, Qt::LeftButton);
      QCOMPARE(clicked, (QList<std::pair<int, int>>{{5, 2}}));
      QTest::mouseDClick(t, Qt::LeftButton);
      QVERIFY(f.sectors.highlighted(5, 2));
      QCOMPARE(panel->chart()->backColour(), colours::infoBk);
      QTest::mouseDClick(t, Qt::LeftButton);
      QVERIFY(!f.sectors.highlighted(5, 2));
      QCOMPARE(panel->chart()->backColour(), colours::silver);
    }
    QVERIFY(!f.sectors.highlighted(5, 1));
  }

  void hintSwitchRulesTheCaptionsButNotTheStaleMark() {
    ChartFixture f;
    QVERIFY(f.load());
    ChartRowPage* page = showRow(f, 0);
    QVERIFY(page);
    f.fill(1, 0, f.measured(0, 2));
    PaintedText* caption = page->column(0)->panel(0)->caption();
    QWidget* stale = page->findChild<QWidget*>("PNoIzm1_8");
    QVERIFY(stale);
    QCOMPARE(caption->toolTip(), QString::fromUtf8("Двойной клик для подсветки/снятия"));
    for (bool on : {false, true}) {
      f.settings.setFlag(app::SettingId::ChartPageHints, on, false);
      QCOMPARE(caption->property(kShowHint).toBool(), on);
      QVERIFY(!stale->toolTip().isEmpty());
      const QVariant staleShows = stale->property(kShowHint);
      QVERIFY(!staleShows.isValid() || staleShows.toBool());
    }
  }

  void mouseLineIsDrawnAsTheMouseMovesAndShowsOverAGrid() {
    ChartFixture f;
    QVERIFY(f.load());
    ChartRowPage* page = showRow(f, 0);
    QVERIFY(page);
    f.settings.setFlag(app::SettingId::ChartCursorLine, true, false);
    f.settings.setFlag(app::SettingId::HorizontalGrid, true, false);
    const auto items = f.measured(0, 2);
    f.fill(1, 0, items);
    f.fill(2, 0, items);
    f.session.setCurrentFrame(1000);
    QApplication::processEvents();
    ChartView* moved = page->column(0)->panel(0)->chart();
    ChartView* other = page->column(1)->panel(1)->chart();  // shows no read-out, only the line
    PaintCounter counter;
    other->installEventFilter(&counter);
    const int x = moved->width() / 4;
    mouseMove(moved, x);
    QApplication::processEvents();
    QVERIFY(counter.paints > 0);
    const ChartSeries& line = page->column(1)->panel(1)->series(ColumnSeries::MouseLine);
    QCOMPARE(line.count(), 2);

    // Over the silver chart with its grid the line still shows: its column holds
    // black dots.
    QImage img(other->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    other->paintChart(p);
    p.end();
    const QRect plot = other->valueRect();
    const double lo = other->bottomAxis().minimum(), hi = other->bottomAxis().maximum();
    const int lx = int(std::lround(plot.left() + (line.xValue(0) - lo) * (plot.width() - 1) / (hi - lo)));
    int dark = 0;
    for (int y = plot.top(); y <= plot.bottom(); ++y) dark += qGray(img.pixel(lx, y)) < 64;
    QVERIFY2(dark > plot.height() / 3, qPrintable(QString::number(dark)));
    other->removeEventFilter(&counter);
  }

  // With the left-axis values on, the charts of a column take one label strip, the
  // widest their labels need: their plots, and the frame cursor on them, line up in time.
  void chartsOfAColumnShareOneLabelStrip() {
    ChartFixture f;
    QVERIFY(f.load());
    ChartRowPage* page = showRow(f, 0);
    QVERIFY(page);
    f.settings.setFlag(app::SettingId::LeftAxisValues, true, false);
    f.fill(1, 0, f.measured(0, 12));
    f.session.setCurrentFrame(1000);
    QApplication::processEvents();
    ChartColumn* col = page->columnOf(1);
    QVERIFY(col->usedSlots() >= 6);
    int narrowest = std::numeric_limits<int>::max(), widest = 0;
    for (int k = 0; k < col->usedSlots(); ++k) {
      const int w = col->panel(k)->chart()->leftLabelsWidth();
      narrowest = std::min(narrowest, w);
      widest = std::max(widest, w);
    }
    QVERIFY2(narrowest < widest, "the parameters' labels should differ in width");
    auto cursorColumn = [](ChartView* chart) {
      QImage img(chart->size(), QImage::Format_ARGB32_Premultiplied);
      QPainter p(&img);
      chart->paintChart(p);
      p.end();
      const QRect plot = chart->valueRect();
      for (int x = plot.left() + 1; x <= plot.right(); ++x) {
        int navy = 0;
        for (int y = plot.top(); y <= plot.bottom(); ++y) navy += img.pixel(x, y) == colours::navy.rgb();
        if (navy > plot.height() / 2) return x;
      }
      return -1;
    };
    const int cursorX = cursorColumn(col->panel(0)->chart());
    QVERIFY(cursorX > 0);
    for (int k = 0; k < col->usedSlots(); ++k) {
      ChartView* chart = col->panel(k)->chart();
      QCOMPARE(chart->plotRect().left(), std::max(28, widest));
      QCOMPARE(cursorColumn(chart), cursorX);
      QCOMPARE(col->valueLeftEdge(k), col->valueLeftEdge(0));
    }
    // Another font asks the labels for another width (a larger one also spaces them
    // wider, so fewer and other labels show): the strip fits them again, one for the
    // column.
    QFont big = col->font();
    big.setPixelSize(2 * QFontInfo(big).pixelSize());
    col->setFont(big);
    int refitted = 0;
    for (int k = 0; k < col->usedSlots(); ++k)
      refitted = std::max(refitted, col->panel(k)->chart()->leftLabelsWidth());
    QVERIFY(refitted != widest);
    for (int k = 0; k < col->usedSlots(); ++k)
      QCOMPARE(col->panel(k)->chart()->plotRect().left(), std::max(28, refitted));
    // A column of narrow labels only keeps the narrower strip.
    f.fill(1, 0, {f.measured(0, 12)[0]});
    QApplication::processEvents();
    QCOMPARE(col->panel(0)->chart()->plotRect().left(),
             std::max(28, col->panel(0)->chart()->leftLabelsWidth()));
  }

  // A log of one frame: every chart, column and multi-chart, shows its one value.
  void aLogOfOneFrameShowsItsValueOnEveryChart() {
    ChartFixture f;
    QVERIFY(f.load(10, 10));
    QCOMPARE(f.session.frameCount(), 1);
    const auto shown = korvanta::ui::testing::showRowBesideMultiChart(f);
    ChartRowPage* row = shown.row;
    MultiChartPage* multi = shown.multi;
    QVERIFY(row && multi);
    const auto items = f.measured(0, 3);
    f.fill(1, 0, items);
    f.fill(7, 0, items);
    QApplication::processEvents();
    auto pixelsOf = [](ChartView* chart, const QColor& c) {
      QImage img(chart->size(), QImage::Format_ARGB32_Premultiplied);
      QPainter p(&img);
      chart->paintChart(p);
      p.end();
      int n = 0;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == c.rgb();
      return n;
    };
    QCOMPARE(row->column(0)->usedSlots(), 3);
    for (int k = 0; k < 3; ++k)
      QVERIFY2(pixelsOf(row->column(0)->panel(k)->chart(), colours::chartLine) >= 3,
               qPrintable(QString::number(k)));
    // On the multi-chart each value is its parameter's minimum and draws at -500: the
    // last position's colour lies over the others.
    for (int k = 0; k < 3; ++k) QCOMPARE(multi->plottedValue(k, 0), -500.0);
    QVERIFY(pixelsOf(multi->chart(), colours::chartPalette[2]) >= 3);
  }

  void multiChartReadoutsFollowTheSeeThroughSetting() {
    ChartFixture f;
    QVERIFY(f.load());
    MultiChartPage page(f.services());
    for (bool on : {false, true}) {
      f.settings.setFlag(app::SettingId::TransparentReadouts, on, false);
      for (const char* name : {"LG2_kadr", "LG2_00", "LG2_11"})
        QCOMPARE(page.findChild<PaintedText*>(name)->transparent(), on);
    }
    // Yellow and silver letters are ringed; red ones are not.
    QVERIFY(page.findChild<PaintedText*>("LG2_04")->outlineColour().isValid());
    QVERIFY(page.findChild<PaintedText*>("LG2_12") == nullptr);
    QVERIFY(page.findChild<PaintedText*>("LG2_11")->outlineColour().isValid());
    QVERIFY(!page.findChild<PaintedText*>("LG2_00")->outlineColour().isValid());
  }

  void aNewWidthLimitReadsTheWidthAnewAndKeepsIt() {
    QTemporaryDir dir;
    app::IniFile ini((dir.path() + "/Korvanta.ini").toStdString());
    app::SettingsStore store(&ini);
    LogSession session;
    SettingsBinding settings(&store);
    QWidget holder;
    FrameWindowBar top("TrackGr1TopW", session, settings, &holder);
    FrameWindowBar multi("TrackGr2W", session, settings, &holder);
    session.setFrameWindowWidth(200);
    const int lower = top.minimum();
    settings.setFlag(app::SettingId::RememberChartWidth, true);

    // The bars stand beyond the new limit: they come down to it.
    settings.set(app::SettingId::ChartWidthLimit, 300);
    QCOMPARE(top.maximum(), 300);
    QCOMPARE(multi.maximum(), 300);
    QCOMPARE(top.value(), 300);
    const int narrow = layout::frameWindowWidth(lower, 300, 300);
    QCOMPARE(session.frameWindowWidth(), narrow);
    QCOMPARE(store.readInt(app::SettingId::FrameWindowWidth), std::optional<int>(narrow));
    QCOMPARE(multi.value(), top.value());

    // A higher limit leaves the bars where they stand: the window widens by the distance.
    settings.set(app::SettingId::ChartWidthLimit, 500);
    const int wide = layout::frameWindowWidth(lower, 500, 300);
    QCOMPARE(session.frameWindowWidth(), wide);
    QCOMPARE(store.readInt(app::SettingId::FrameWindowWidth), std::optional<int>(wide));
    QCOMPARE(multi.value(), 300);

    // Not kept while the user does not ask for it.
    settings.setFlag(app::SettingId::RememberChartWidth, false);
    settings.set(app::SettingId::ChartWidthLimit, 400);
    QCOMPARE(session.frameWindowWidth(), layout::frameWindowWidth(lower, 400, 300));
    QCOMPARE(store.readInt(app::SettingId::FrameWindowWidth), std::optional<int>(wide));
  }

  // The bars of one session stand alike, a bar made later among them; a limit or a
  // move reaches no bar of another session.
  void widthBarsFollowTheirOwnSessionOnly() {
    LogSession session;
    LogSession other;
    SettingsBinding settings(nullptr);
    QWidget holder;
    FrameWindowBar top("TrackGr1TopW", session, settings, &holder);
    FrameWindowBar apart("TrackGr1TopW", other, settings, &holder);
    top.setValue(top.value() - 40);
    FrameWindowBar multi("TrackGr2W", session, settings, &holder);
    QCOMPARE(multi.value(), top.value());
    QCOMPARE(multi.minimum(), top.minimum());
    QCOMPARE(session.frameWindowWidth(), layout::frameWindowWidth(top.minimum(), top.maximum(), top.value()));
    QCOMPARE(other.frameWindowWidth(), 200);

    multi.setValue(multi.value() + 25);
    QCOMPARE(top.value(), multi.value());
    QCOMPARE(session.frameWindowWidth(), layout::frameWindowWidth(top.minimum(), top.maximum(), top.value()));

    // Each session's bars come down to the limit, and each session reads its own width.
    settings.set(app::SettingId::ChartWidthLimit, 150);
    for (const FrameWindowBar* b : {&top, &multi, &apart}) QCOMPARE(b->maximum(), 150);
    QCOMPARE(multi.value(), top.value());
    QCOMPARE(other.frameWindowWidth(),
             layout::frameWindowWidth(apart.minimum(), apart.maximum(), apart.value()));
    QCOMPARE(session.frameWindowWidth(), layout::frameWindowWidth(top.minimum(), top.maximum(), top.value()));
  }
};

QTEST_MAIN(ChartColumnsTest)
#include "test_chart_columns.moc"
