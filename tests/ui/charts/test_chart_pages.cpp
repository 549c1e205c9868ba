// The chart tabs and the multi-chart with the sample log loaded: a press on a chart
// picks the frame under the pointer, the read-outs show that frame's values, the
// chart-group chooser and the selection window hand changes to each other, the
// multi-chart draws its series in palette order on the common scale, and a log of one
// frame or of none shows no error.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "core/app/settings.h"
#include "core/app/window_pages.h"
#include "core/tables/chart_readout.h"
#include "tests/ui/charts/chart_fixture.h"
#include "tests/ui/common/controls.h"
#include "tests/ui/common/names_alike.h"
#include "ui/charts/chart_chooser.h"
#include "ui/charts/chart_column.h"
#include "ui/charts/chart_group_link.h"
#include "ui/charts/chart_row_page.h"
#include "ui/charts/multi_chart_page.h"
#include "ui/charts/painted_text.h"
#include "ui/charts/set_buttons_page.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/fitted_text.h"
#include "ui/common/widgets.h"
#include "ui/views/item_lists.h"

using namespace korvanta;
using namespace korvanta::ui;
using korvanta::ui::fromCp;
using korvanta::ui::testing::ChartFixture;
using korvanta::ui::testing::clickRow;
using korvanta::ui::testing::dragHandle;
using korvanta::ui::testing::showPage;

namespace {

void mouse(QWidget* w, QEvent::Type type, int x, Qt::MouseButton b = Qt::NoButton) {
  const QPointF p(x, w->height() / 2);
  QMouseEvent e(type, p, w->mapToGlobal(p), b, b, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
void leave(QWidget* w) {
  QEvent e(QEvent::Leave);
  QApplication::sendEvent(w, &e);
}

// The sample log loaded, and the chart group link that the pages of a test share.
struct LoadedCharts : ChartFixture {
  ChartGroupLink link;
  bool loaded = load();

  // Row page `row` (0 upper, 1 lower) or the multi-chart over the fixture and its link,
  // shown as showPage does; null when the load failed or the window is not exposed.
  ChartRowPage* showRow(int row) {
    return loaded ? showPage(*this, new ChartRowPage(row, services(), &link)) : nullptr;
  }
  MultiChartPage* showMultiChart() {
    return loaded ? showPage(*this, new MultiChartPage(services(), &link)) : nullptr;
  }
};

}  // namespace

class ChartPagesTest : public QObject {
  Q_OBJECT
 private slots:
  void aClickOnAColumnBoxOutsideItsSlotsAsksForTheChoiceOnceALogIsLoaded() {
    ChartFixture f;
    auto* page = showPage(f, new ChartRowPage(1, f.services()));
    QVERIFY(page);
    QList<int> asked;
    connect(&f.sectors, &SectorAssignment::choiceRequested, [&](int s) { asked << s; });
    auto clickBox = [&](int c) {
      ChartColumn* col = page->column(c);
      QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), col->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(col->viewport(), &e);
    };
    clickBox(0);
    QCOMPARE(f.warnings, QStringList{noLogMessage()});
    QVERIFY(asked.isEmpty());
    QVERIFY(f.load());
    f.warnings.clear();
    clickBox(0);
    QVERIFY(f.warnings.isEmpty());
    QCOMPARE(asked, QList<int>{4});
    // The row's stale mark is as wide as every other one.
    auto* mark = page->findChild<QWidget*>("PNoIzm1_9");
    QVERIFY(mark);
    QCOMPARE(mark->width(), kStaleMarkWidth);
  }

  void pressOnAChartMovesTheFrameToTheFrameUnderThePointer() {
    LoadedCharts f;
    QVERIFY(f.loaded);
    const int frames = f.session.frameCount();
    QVERIFY(frames > 2000);
    auto* page = f.showRow(0);
    QVERIFY(page);
    f.fill(1, 0, f.measured(0, 3));
    ChartView* chart = page->findChild<ChartView*>("Crt1_1_00");
    QVERIFY(chart && chart->isVisible());
    const int w = chart->width();
    QVERIFY(w > 100);

    struct Case {
      int current;
      bool axisValues;
      int x;
      int want;  // -2: the window's right edge, clamped to the last frame
    } cases[] = {
        {1000, false, 0, 900},    // left edge: first frame of the window (width 200)
        {1000, false, -1, 1100},  // right edge: last frame of the window
        {1000, true, 10, 900},    // inside the axis-label strip: the window's first frame
        {1000, true, -1, 1100},
        {5, false, 0, 0},                     // a window reaching before the log gives frame 0
        {frames - 3, false, -1, frames - 1},  // and past its end the last frame
    };
    for (const Case& c : cases) {
      f.settings.setFlag(app::SettingId::LeftAxisValues, c.axisValues, false);
      f.session.setCurrentFrame(c.current);
      const int x = c.x < 0 ? w - 1 : c.x;
      mouse(chart, QEvent::MouseButtonPress, x, Qt::LeftButton);
      QCOMPARE(f.session.currentFrame(), c.want);
      QCOMPARE(f.track->value(), c.want);
    }
    // The middle of the window maps to the frame shown there.
    f.settings.setFlag(app::SettingId::LeftAxisValues, false, false);
    f.session.setCurrentFrame(1000);
    mouse(chart, QEvent::MouseButtonPress, (w - 1) * 3 / 4, Qt::LeftButton);
    QCOMPARE(f.session.currentFrame(), tables::FrameAtChartX(900, 1100, (w - 1) * 3 / 4, w, 0, frames));
    QVERIFY(std::abs(f.session.currentFrame() - 1050) <= 1);
    // Other buttons leave the frame alone; the frame cursor follows the frame.
    mouse(chart, QEvent::MouseButtonPress, 0, Qt::RightButton);
    QVERIFY(std::abs(f.session.currentFrame() - 1050) <= 1);
    auto* panel = page->column(0)->panel(0);
    QCOMPARE(panel->series(ColumnSeries::FrameCursor).count(), 2);
    QCOMPARE(panel->series(ColumnSeries::FrameCursor).xValue(0), double(f.session.currentFrame()));
    QCOMPARE(chart->bottomAxis().minimum(), double(f.session.currentFrame() - 100));
    QVERIFY(f.warnings.isEmpty());
  }

  void readoutsShowTheValuesOfTheFrameUnderThePointer() {
    LoadedCharts f;
    auto* page = f.showRow(0);
    QVERIFY(page);
    const auto items = f.measured(0, 4);
    f.fill(1, 0, items);
    f.fill(3, 0, {items[3], items[1]});
    QCOMPARE(page->rowCode(), QString("101"));
    f.session.setCurrentFrame(1500);
    ChartColumn* left = page->column(0);
    ChartColumn* right = page->column(2);
    ChartView* chart = left->panel(1)->chart();
    const int x = chart->width() / 3;
    const int cursor = tables::FrameAtChartX(1400, 1600, x, chart->width(), 0, f.session.frameCount());
    auto expected = [&](ChartColumn* col, int slot) {
      const auto& p = f.sectors.sector(col->sector()).parameters[slot];
      return fromCp(f.cell(p.group, p.column, cursor));
    };

    struct Case {
      bool line, all;
      int readouts;  // read-outs shown on the row
      bool lines;    // dotted lines drawn
    } cases[] = {{false, false, 1, false}, {true, false, 1, true}, {true, true, 6, true}};
    for (const Case& c : cases) {
      f.settings.setFlag(app::SettingId::ChartCursorLine, c.line, false);
      f.settings.setFlag(app::SettingId::CursorReadoutsOnAllCharts, c.all, false);
      mouse(chart, QEvent::MouseMove, x);
      QCOMPARE(page->cursorFrame(), cursor);
      int shown = 0, drawn = 0;
      for (ChartColumn* col : {left, right})
        for (int k = 0; k < col->usedSlots(); ++k) {
          if (col->readoutVisible(k)) {
            ++shown;
            QCOMPARE(col->panel(k)->readout()->text(), expected(col, k));
          }
          const ChartSeries& m = col->panel(k)->series(ColumnSeries::MouseLine);
          if (m.count() == 2) {
            ++drawn;
            QCOMPARE(m.xValue(0), double(cursor));
          }
        }
      QCOMPARE(shown, c.readouts);
      QVERIFY(left->readoutVisible(1));
      QCOMPARE(drawn, c.lines ? 6 : 0);
      // The pointer leaves the charts: the read-outs and lines go.
      leave(chart);
      for (ChartColumn* col : {left, right})
        for (int k = 0; k < col->usedSlots(); ++k) {
          QVERIFY(!col->readoutVisible(k));
          if (c.line) QCOMPARE(col->panel(k)->series(ColumnSeries::MouseLine).count(), 0);
        }
    }
    // Left of the current frame by two or more frames the read-out moves right.
    f.settings.setFlag(app::SettingId::CursorReadoutsOnAllCharts, false, false);
    mouse(chart, QEvent::MouseMove, 1);
    QCOMPARE(left->panel(1)->readout()->x(), chart->width() / 2 + 35);
    mouse(chart, QEvent::MouseMove, chart->width() - 1);
    QCOMPARE(left->panel(1)->readout()->x(), 2);
  }

  void aConstantParameterDrawsInTheMiddleOfItsChart() {
    // Group 2102 holds values that never change over the sample, with frames before
    // the group's first answer: the gaps draw at the minimum, which must not open a
    // range of rounding error that pins the line to the chart's edge.
    LoadedCharts f;
    auto* page = f.showRow(0);
    QVERIFY(page);
    f.fill(3, 4, f.measured(4, 4));
    int constant = 0;
    for (int k = 0; k < page->column(2)->usedSlots(); ++k) {
      const auto& p = f.sectors.sector(3).parameters[k];
      const double mn = f.session.log().ParamMinTable[p.group][p.column];
      if (mn != f.session.log().ParamMaxTable[p.group][p.column]) continue;
      ++constant;
      ChartView* c = page->column(2)->panel(k)->chart();
      QCOMPARE(c->leftAxis().minimum(), mn - 1);
      QCOMPARE(c->leftAxis().maximum(), mn + 1);
    }
    QVERIFY(constant > 0);
  }

  void chartGroupEditsReachTheSelectionWindowAndComeBack() {
    LoadedCharts f;
    auto* page = f.showRow(0);
    QVERIFY(page);
    // A stand-in for the selection window: it records what is handed back and
    // answers a set button by applying that set.
    struct Edit {
      int sector, tab, set;
      std::vector<bool> ticks;
      std::vector<int> order;
    };
    std::vector<Edit> edits;
    QObject::connect(&f.link, &ChartGroupLink::editHandedBack,
                     [&](int s, int t, int set, auto& ticks, auto& order) {
                       edits.push_back({s, t, set, ticks, order});
                     });
    const auto items = f.measured(0, 14);
    QObject::connect(&f.link, &ChartGroupLink::setRequested, [&](int s, int t, int set) {
      f.fill(s, t, {items[5], items[6]}, set);
    });
    int chooses = 0;
    QObject::connect(&f.sectors, &SectorAssignment::choiceRequested, [&](int s) { chooses += s == 2; });

    f.fill(2, 0, {items[0], items[1], items[2]});
    QCOMPARE(page->rowCode(), QString("010"));
    QCOMPARE(page->boundSector(), 2);
    QVERIFY(page->chooserPanel()->isVisible());
    QVERIFY(!page->column(0)->isVisible() && page->column(1)->isVisible());
    ChartChooser* group = page->chartChooser();
    auto ticked = [&](int i) { return group->edit().items().ticked(i); };
    auto nodes = [&] { return page->orderTree()->model()->rowCount(); };
    QCOMPARE(page->chooserList()->model()->rowCount(), int(f.session.tabs()[0].size()));
    QCOMPARE(nodes(), 3);

    // A tick on the chooser: applied to sector 2 at once and handed back in order.
    group->toggle(items[3]);
    QCOMPARE(edits.size(), 1u);
    QCOMPARE(edits[0].sector, 2);
    QCOMPARE(edits[0].tab, 0);
    QCOMPARE(edits[0].order, (std::vector<int>{items[0], items[1], items[2], items[3]}));
    QVERIFY(edits[0].ticks[items[3]]);
    QCOMPARE(page->column(1)->usedSlots(), 4);
    QCOMPARE(f.sectors.sector(2).parameters[3].listIndex, items[3]);
    QCOMPARE(nodes(), 4);
    QCOMPARE(page->orderTree()->currentIndex().row(), 3);
    // A drop moves node 3 before node 1; unticking removes exactly its node.
    group->drop(3, 1);
    QCOMPARE(edits.back().order, (std::vector<int>{items[0], items[3], items[1], items[2]}));
    group->toggle(items[1]);
    QCOMPARE(edits.back().order, (std::vector<int>{items[0], items[3], items[2]}));
    QCOMPARE(page->column(1)->usedSlots(), 3);

    // A thirteenth tick is refused with a warning.
    for (int i = 4; i < 13; ++i) group->toggle(items[i]);
    QCOMPARE(f.sectors.sector(2).parameters.size(), 12u);
    QVERIFY(f.warnings.isEmpty());
    const std::size_t handedBack = edits.size();
    group->toggle(items[13]);
    QCOMPARE(f.beeps, 1);
    QCOMPARE(f.warnings.size(), 1);
    QVERIFY(!ticked(items[13]));
    QCOMPARE(edits.size(), handedBack);
    QCOMPARE(f.sectors.sector(2).parameters.size(), 12u);

    // Back from the selection window: a set applied there, its buttons' state.
    ChartGroupLink::TabSets sets = ChartGroupLink::designSets();
    sets.buttons[2].caption = QString::fromUtf8("Прогрев");
    sets.buttons[2].hint = "A\r\nB";
    sets.buttons[2].enabled = true;
    f.link.setTabSets(0, sets);
    page->setButtons()->button(3)->click();
    QCOMPARE(page->setButtons()->pressed(), 3);
    QCOMPARE(page->setButtons()->button(3)->text(), QString::fromUtf8("Прогрев"));
    QCOMPARE(nodes(), 2);
    QVERIFY(ticked(items[5]));
    QVERIFY(!ticked(items[0]));
    QCOMPARE(f.sectors.sector(2).set, 3);
    // The set's parameters changed in the selection window: no set is shown any more.
    sets.buttons[2].hint = "A\r\nC";
    ++sets.buttons[2].revision;
    f.link.setTabSets(0, sets);
    QCOMPARE(page->setButtons()->pressed(), 0);
    QCOMPARE(f.sectors.sector(2).set, 0);

    // Unticking everything empties the sector and asks for a new choice.
    group->toggle(items[5]);
    group->toggle(items[6]);
    QCOMPARE(chooses, 1);
    QVERIFY(f.sectors.sector(2).parameters.empty());
  }

  void rowLayoutFollowsTheColumnsInUseAndTheMenusOfferWhatFits() {
    LoadedCharts f;
    auto* page = f.showRow(1);
    QVERIFY(page);
    const auto items = f.measured(0, 3);
    struct Case {
      std::vector<int> sectors;
      QString code;
      bool chooser;
      int bound;
    } cases[] = {
        {{}, "000", true, 4},         {{5}, "010", true, 5}, {{4, 6}, "101", false, 5},
        {{4, 5, 6}, "111", false, 5}, {{6}, "001", true, 6},
    };
    for (const Case& c : cases) {
      for (int s = 4; s <= 6; ++s) f.sectors.clear(s);
      for (int s : c.sectors) f.fill(s, 0, items);
      QCOMPARE(page->rowCode(), c.code);
      QCOMPARE(page->chooserPanel()->isVisible(), c.chooser);
      if (c.chooser) QCOMPARE(page->boundSector(), c.bound);
      for (int k = 0; k < 3; ++k) {
        const bool used = c.code[k] == '1' || (c.code == "000" && k == 0);
        QCOMPARE(page->column(k)->isVisible(), used);
      }
    }
    // Columns 4 and 6 in use: the left column's menu offers to show column 2, not
    // column 3, which is on show.
    for (int s = 4; s <= 6; ++s) f.sectors.clear(s);
    f.fill(4, 0, items);
    f.fill(6, 0, items);
    QMenu* m = page->columnMenu(4);
    QVERIFY(m);
    auto action = [&](const char* name) { return m->findChild<QAction*>(name); };
    QVERIFY(action("NOn2Gr1Bot_L")->isEnabled());
    QVERIFY(!action("NOn3Gr1Bot_L")->isEnabled());
    QVERIFY(action("NIzmGr1Bot_L")->text().startsWith(QString::fromUtf8("Колонка графиков 1 (")));
    // Removing it leaves column 3 alone with the chooser bound to it.
    action("NOffGr1Bot_L")->trigger();
    QCOMPARE(page->rowCode(), QString("001"));
    QCOMPARE(page->boundSector(), 6);
    // The last column cannot be removed; sending it fills the multi-chart.
    m = page->columnMenu(6);
    QVERIFY(!m->findChild<QAction*>("NOffGr1Bot_R")->isEnabled());
    std::optional<app::WindowPage> pageAsked;
    QObject::connect(&f.session, &LogSession::pageRequested, [&](app::WindowPage p) { pageAsked = p; });
    m->findChild<QAction*>("NToGr2Gr1Bot_R")->trigger();
    QVERIFY(pageAsked == app::WindowPage::MultiChart);
    QCOMPARE(f.sectors.sector(7).order, f.sectors.sector(6).order);
  }

  // A column's change and remove items come from its pop-up and from the row picture
  // alike: remove is enabled while another column of the row shows; the picture, with
  // nothing to remove, asks for the choice at once and offers no menu.
  void bothColumnMenusOfferTheSameChangeAndRemoveItems() {
    LoadedCharts f;
    auto* page = f.showRow(1);
    QVERIFY(page);
    const auto items = f.measured(0, 3);
    int choices = 0;
    QObject::connect(&f.sectors, &SectorAssignment::choiceRequested, page, [&] { ++choices; });
    static const char* kSides[3] = {"_L", "_C", "_R"};
    struct Case {
      std::vector<int> shown;
      int origin;
      bool removable;
    } cases[] = {
        {{4}, 4, false},   {{5}, 5, false},   {{6}, 6, false},      {{4, 6}, 4, true},
        {{4, 6}, 6, true}, {{5, 6}, 5, true}, {{4, 5, 6}, 5, true},
    };
    for (const Case& c : cases) {
      for (int s = 4; s <= 6; ++s) f.sectors.clear(s);
      for (int s : c.shown) f.fill(s, 0, items);
      const int k = c.origin - 4;
      QMenu* own = page->columnMenu(c.origin);
      QVERIFY(own);
      QAction* change = own->findChild<QAction*>(QString("NIzmGr1Bot") + kSides[k]);
      QAction* off = own->findChild<QAction*>(QString("NOffGr1Bot") + kSides[k]);
      QVERIFY(change && off);
      QCOMPARE(off->isEnabled(), c.removable);

      choices = 0;
      page->pictureCellClicked(1, k + 1, false, QPoint());
      QCOMPARE(choices, c.removable ? 0 : 1);
      if (!c.removable) continue;
      auto* picture = page->findChild<QMenu*>("PMnImgGraf1");
      QVERIFY(picture);
      QAction* pictureChange = picture->findChild<QAction*>("NIzmGr1Bot");
      QAction* pictureOff = picture->findChild<QAction*>("NOffGr1Bot");
      QVERIFY(pictureChange && pictureOff);
      QCOMPARE(pictureChange->text(), change->text());
      QCOMPARE(pictureOff->text(), off->text());
      QCOMPARE(pictureOff->isEnabled(), off->isEnabled());
      pictureChange->trigger();
      QCOMPARE(choices, 1);
    }
  }

  void multiChartDrawsItsSeriesInPaletteOrderOnTheCommonScale() {
    LoadedCharts f;
    auto* page = f.showMultiChart();
    QVERIFY(page);
    QVERIFY(page->pageHasNothingToShow());
    // Tab 2 holds the measured values and the flags of group 2101.
    const auto& rows = f.session.tabs()[2];
    std::vector<int> chosen, flags;
    for (int i = 0; i < int(rows.size()); ++i) (rows[i].descriptor[0] == '0' ? chosen : flags).push_back(i);
    QVERIFY(chosen.size() >= 4 && flags.size() >= 2);
    chosen.resize(4);
    chosen.push_back(flags[1]);
    chosen.push_back(flags[0]);
    f.fill(7, 2, chosen);
    QCOMPARE(page->shownCount(), 6);
    QVERIFY(!page->pageHasNothingToShow());
    for (int k = 0; k < 12; ++k) {
      QCOMPARE(page->valueSeries(k).colour(), colours::chartPalette[k]);
      QCOMPARE(page->valueSeries(k).count(), k < 6 ? f.session.frameCount() : 0);
    }
    // Each value where the chart draws it: measured ones over -500..1000 of their range,
    // two-state ones at 10 × their rank among the tab's flags - 900 when set.
    const auto& log = f.session.log();
    for (int k = 0; k < 6; ++k) {
      const auto& p = f.sectors.sector(7).parameters[k];
      const double mn = log.ParamMinTable[p.group][p.column], mx = log.ParamMaxTable[p.group][p.column];
      const int rank = int(std::find(flags.begin(), flags.end(), p.listIndex) - flags.begin()) + 1;
      for (int frame : {0, 700, f.session.frameCount() - 1}) {
        const std::string v = f.cell(p.group, p.column, frame);
        double want;
        if (p.twoState)
          want = v == "0" || v == "---" ? -1000 : 10.0 * rank - 900;
        else if (v == "---")
          want = -500;
        else
          want = (*text::parseReal(v, ',') - mn) * (1500 / ((mx + 1e-7) - (mn - 1e-7))) - 500;
        QVERIFY2(std::fabs(page->plottedValue(k, frame) - want) < 0.05,
                 qPrintable(QString("position %1 frame %2").arg(k).arg(frame)));
      }
    }
    // The lists: the chosen ones in chart order with the values of the current frame.
    f.session.setCurrentFrame(700);
    const auto& p0 = f.sectors.sector(7).parameters[0];
    QCOMPARE(page->chosenList()->model()->rowCount(), 6);
    QCOMPARE(page->chosenText(0, 0), fromCp(f.cell(p0.group, p0.column, 700)));
    // Unticking position 0 moves the others up; each takes its new position's colour.
    const int second = page->listIndexAt(1);
    page->chartChooser()->toggle(page->listIndexAt(0));
    QCOMPARE(page->shownCount(), 5);
    QCOMPARE(page->listIndexAt(0), second);
    QCOMPARE(page->valueSeries(0).colour(), colours::chartPalette[0]);
    QCOMPARE(page->valueSeries(5).count(), 0);
    // A highlighted parameter draws twice as wide and keeps its mark when it moves.
    page->toggleHighlight(1);
    QCOMPARE(page->valueSeries(1).penWidth(), 2);
    page->chartChooser()->drop(1, 3);
    QVERIFY(page->highlighted(3));
    QCOMPARE(page->valueSeries(3).penWidth(), 2);
    QCOMPARE(page->valueSeries(1).penWidth(), 1);
    // The read-out: frame number from 1, one line per position in its colour.
    ChartView* chart = page->chart();
    mouse(chart, QEvent::MouseMove, 0);
    QCOMPARE(page->frameReadout()->text(), QString::fromUtf8("кадр=%1").arg(page->cursorFrame() + 1));
    QVERIFY(page->readout(0)->isVisible());
    QVERIFY(page->readout(3)->text().startsWith(">> "));
    // A screen reader reads the read-outs as they show.
    for (PaintedText* t : {page->frameReadout(), page->readout(3)}) {
      QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(t)->textInterface();
      QVERIFY(text);
      QCOMPARE(text->text(0, text->characterCount()), t->text());
    }
    QCOMPARE(page->readout(2)->textColour(), colours::chartPalette[2]);
    leave(chart);
    QVERIFY(!page->readout(0)->isVisible());
    // A click picks the frame.
    mouse(chart, QEvent::MouseButtonPress, chart->width() - 1, Qt::LeftButton);
    QCOMPARE(f.session.currentFrame(), 800);
  }

  void pressedSetStaysThroughTheGroupsOwnEditAndComesUpElsewhere() {
    LoadedCharts f;
    auto* multi = f.showMultiChart();
    QVERIFY(multi);
    auto* row = new ChartRowPage(0, f.services(), &f.link);
    f.window.layout()->addWidget(row);
    row->show();
    const auto items = f.measured(0, 5);
    ChartGroupLink::TabSets sets = ChartGroupLink::designSets();
    sets.buttons[1].hint = "A\nB";
    sets.buttons[1].enabled = true;
    f.link.setTabSets(0, sets);
    // The selection window's part: the edit goes into the down set, whose hint changes.
    // announced as the editing sector's own change.
    QObject::connect(&f.link, &ChartGroupLink::editHandedBack, [&](int s, int, int set, auto&, auto& order) {
      if (set != 2) return;
      sets.buttons[1].hint = QString("edited %1").arg(order.size());
      ++sets.buttons[1].revision;
      sets.buttons[1].changed = true;
      f.link.setTabSets(0, sets, s);
    });
    f.fill(7, 0, {items[0], items[1]}, 2);
    f.fill(1, 0, {items[0], items[1]}, 2);
    QCOMPARE(multi->setButtons()->pressed(), 2);
    QCOMPARE(row->setButtons()->pressed(), 2);

    multi->chartChooser()->toggle(items[2]);
    QCOMPARE(f.sectors.sector(7).order, (std::vector<int>{items[0], items[1], items[2]}));
    QCOMPARE(multi->setButtons()->pressed(), 2);
    QCOMPARE(f.sectors.sector(7).set, 2);
    QVERIFY(multi->setButtons()->button(2)->marked());
    // The row's group shows the same set, now changed elsewhere: it comes up.
    QCOMPARE(row->setButtons()->pressed(), 0);
    QCOMPARE(f.sectors.sector(1).set, 0);
    QCOMPARE(f.sectors.sector(1).order, (std::vector<int>{items[0], items[1]}));

    // A move on the multi-chart keeps it down as well.
    multi->chartChooser()->drop(2, 0);
    QCOMPARE(f.sectors.sector(7).order, (std::vector<int>{items[2], items[0], items[1]}));
    QCOMPARE(multi->setButtons()->pressed(), 2);
  }

  // A set button of a chart group and of the multi-chart loads its set once and stays
  // down, pressed by the mouse, by Space or through its accessibility action.
  void everyWayOfPressingAGroupSetButtonLoadsItOnce() {
    using Press = void (*)(QPushButton*);
    const std::pair<const char*, Press> ways[] = {
        {"mouse", [](QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }},
        {"Space", [](QPushButton* b) { QTest::keyClick(b, Qt::Key_Space); }},
        {"accessibility action",
         [](QPushButton* b) {
           QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(b);
           QVERIFY(iface && iface->actionInterface());
           QVERIFY(
               iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
           iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
         }},
    };
    for (const bool multiChart : {false, true}) {
      for (const auto& [way, press] : ways) {
        const QByteArray what = QByteArray(multiChart ? "multi-chart, " : "chart group, ") + way;
        LoadedCharts f;
        QVERIFY(f.loaded);
        const auto items = f.measured(0, 4);
        const int sector = multiChart ? 7 : 2;
        ChartChooser* group = nullptr;
        if (multiChart) {
          auto* page = f.showMultiChart();
          QVERIFY(page);
          group = page->chartChooser();
        } else {
          auto* page = f.showRow(0);
          QVERIFY(page);
          group = page->chartChooser();
        }
        int requests = 0;
        QObject::connect(&f.link, &ChartGroupLink::setRequested, [&](int s, int t, int set) {
          ++requests;
          f.fill(s, t, {items[2], items[3]}, set);
        });
        f.fill(sector, 0, {items[0], items[1]});
        ChartGroupLink::TabSets sets = ChartGroupLink::designSets();
        sets.buttons[2].caption = QString::fromUtf8("Прогрев");
        sets.buttons[2].hint = "A\r\nB";
        sets.buttons[2].enabled = true;
        f.link.setTabSets(0, sets);
        SetButtonsPage* buttons = group->setButtons();
        auto* tabs = qobject_cast<QTabWidget*>(buttons->parentWidget()->parentWidget());
        QVERIFY2(tabs, what);
        tabs->setCurrentWidget(buttons);
        QApplication::processEvents();
        QPushButton* b = buttons->button(3);
        QVERIFY2(b->isVisible(), what);
        press(b);
        QVERIFY2(requests == 1, what);
        QVERIFY2(buttons->pressed() == 3 && b->isChecked(), what);
        QVERIFY2(f.sectors.sector(sector).set == 3, what);
        QVERIFY2(f.sectors.sector(sector).order == (std::vector<int>{items[2], items[3]}), what);
      }
    }
  }

  // Two catalogue names that differ only at their end, in the Микас 12.3 profile's lists: the
  // upper chart group's order list, narrower than either, scrolls sideways as far as the
  // wider one needs, within the widest screen, and each row's hint is its whole name; so
  // is each row's of the multi-chart's list of the chosen parameters, which shows hints.
  void namesThatDifferAtTheirEndAreReadWholeInTheChartGroups() {
    const auto names = korvanta::ui::testing::catalogueNamesAlike();
    QVERIFY(names.tab >= 0);
    ChartFixture f;
    QVERIFY(korvanta::ui::testing::loadNamesAlikeLog(f.session, names));
    ChartGroupLink link;
    auto* box = new QWidget;
    auto* h = new QHBoxLayout(box);
    auto* row = new ChartRowPage(0, f.services(), &link);
    auto* multi = new MultiChartPage(f.services(), &link);
    h->addWidget(row);
    h->addWidget(multi);
    QVERIFY(showPage(f, box));
    f.fill(1, names.tab, {names.first, names.second});
    f.fill(7, names.tab, {names.first, names.second});
    QVERIFY(!f.window.grab().isNull());
    const QStringList whole{fromCp(names.firstName), fromCp(names.secondName)};

    QAbstractItemView* order = row->chartChooser()->orderList();
    QCOMPARE(order->objectName(), QString("TrListGr1Top"));
    QVERIFY(order->isVisible());
    QCOMPARE(order->model()->rowCount(), 2);
    const int need = std::max(drawnWidth(order->font(), whole[0]), drawnWidth(order->font(), whole[1]));
    QVERIFY2(
        order->viewport()->width() < need,
        qPrintable(QString("a list of %1 px for names of %2").arg(order->viewport()->width()).arg(need)));
    const QScrollBar* sideways = order->horizontalScrollBar();
    const int range = sideways->maximum() + sideways->pageStep();
    QVERIFY2(range >= need && range <= widestScreenWidth(),
             qPrintable(QString("%1 px to scroll over for names of %2").arg(range).arg(need)));
    for (int r = 0; r < 2; ++r) {
      const QModelIndex i = order->model()->index(r, 0);
      QVERIFY2(order->visualRect(i).width() >= drawnWidth(order->font(), whole[r]), qPrintable(whole[r]));
      QCOMPARE(i.data(Qt::ToolTipRole).toString(), whole[r]);
    }

    QAbstractItemView* chosen = multi->chosenList();
    QCOMPARE(chosen->model()->rowCount(), 2);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < chosen->model()->columnCount(); ++c)
        QCOMPARE(chosen->model()->index(r, c).data(Qt::ToolTipRole).toString(), whole[r]);
  }

  // The change mark is drawn as an icon: a screen reader is told it as the button's
  // description, ahead of the set's parameters, while the button's name stays the set's
  // name; an unchanged set's description is its parameters alone.
  void aChangedSetIsToldToAssistiveTechnology() {
    for (const bool multiChart : {false, true}) {
      const QByteArray what = multiChart ? "multi-chart" : "chart group";
      LoadedCharts f;
      QVERIFY(f.loaded);
      ChartChooser* group = multiChart ? f.showMultiChart()->chartChooser() : f.showRow(0)->chartChooser();
      f.fill(multiChart ? 7 : 1, 0, f.measured(0, 2));
      ChartGroupLink::TabSets sets = ChartGroupLink::designSets();
      for (auto& b : sets.buttons) b.enabled = true;
      sets.buttons[0].caption = QStringLiteral("Основные");
      sets.buttons[0].hint = QStringLiteral("Обороты двигателя");
      sets.buttons[0].changed = true;
      sets.buttons[1].caption = QStringLiteral("Дополнительные");
      sets.buttons[1].hint = QStringLiteral("Напряжение бортсети");
      f.link.setTabSets(0, sets);
      const struct {
        int slot;
        QString name, description;
      } cases[] = {
          {1, QStringLiteral("Основные"), QStringLiteral("Набор изменён\nОбороты двигателя")},
          {2, QStringLiteral("Дополнительные"), QStringLiteral("Напряжение бортсети")},
      };
      for (const auto& c : cases) {
        SetButton* b = group->setButtons()->button(c.slot);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(b);
        QVERIFY2(face, what);
        QCOMPARE(face->text(QAccessible::Name), c.name);
        QCOMPARE(face->text(QAccessible::Description), c.description);
      }
      // The mark gone, so is its word.
      sets.buttons[0].changed = false;
      f.link.setTabSets(0, sets);
      QCOMPARE(QAccessible::queryAccessibleInterface(group->setButtons()->button(1))
                   ->text(QAccessible::Description),
               QStringLiteral("Обороты двигателя"));
    }
  }

  // The set buttons of a chart group and of the multi-chart stand inside their column,
  // whatever their names: a name wider than its button shows its beginning and "…", and
  // the column never scrolls sideways (a name of 40 wide letters once pushed every button
  // past the column's left edge).
  void setButtonsStayInsideTheirColumnWithNamesWiderThanIt() {
    for (const bool multiChart : {false, true}) {
      const QByteArray what = multiChart ? "multi-chart" : "chart group";
      LoadedCharts f;
      QVERIFY(f.loaded);
      const int sector = multiChart ? 7 : 1;
      ChartChooser* group = multiChart ? f.showMultiChart()->chartChooser() : f.showRow(0)->chartChooser();
      f.fill(sector, 0, f.measured(0, 2));
      ChartGroupLink::TabSets sets = ChartGroupLink::designSets();
      sets.buttons[0].caption = QString(40, QChar(0x0429));  // "Щ"
      sets.buttons[0].changed = true;
      sets.buttons[1].caption = QString::fromUtf8("Основные: напряжение, температура, оборо");
      for (auto& b : sets.buttons) b.enabled = true;
      f.link.setTabSets(0, sets);
      SetButtonsPage* buttons = group->setButtons();
      auto* tabs = qobject_cast<QTabWidget*>(buttons->parentWidget()->parentWidget());
      QVERIFY2(tabs, what);
      tabs->setCurrentWidget(buttons);
      // The page is shown, and its layout's posted requests are carried out.
      QTRY_VERIFY2(buttons->isVisible(), what);
      QCoreApplication::processEvents();
      QVERIFY(!group->window()->grab().isNull());
      const QWidget* column = buttons->box()->viewport();
      QVERIFY2(buttons->box()->horizontalScrollBar()->maximum() == 0, what);
      for (SetButton* b : buttons->buttons()) {
        const QRect at(b->mapTo(column, QPoint(0, 0)), b->size());
        QVERIFY2(at.left() >= 0 && at.right() < column->width(),
                 qPrintable(QString("%1: %2 stands at %3..%4 of %5")
                                .arg(what, b->objectName())
                                .arg(at.left())
                                .arg(at.right())
                                .arg(column->width())));
      }
      SetButton* wide = buttons->button(1);
      QVERIFY2(wide->caption() == sets.buttons[0].caption, what);
      QVERIFY2(wide->shownCaption().endsWith(QString::fromUtf8("…")) &&
                   wide->caption().startsWith(wide->shownCaption().chopped(1)),
               qPrintable(what + ": " + wide->shownCaption()));
    }
  }

  void multiChartMarksFollowTheHighlightMemory() {
    LoadedCharts f;
    auto* page = f.showMultiChart();
    QVERIFY(page);
    auto* count = page->findChild<QLabel*>("LKolChTabParGr2");
    QVERIFY(count);
    QCOMPARE(count->text(), QString());  // an empty sector shows no count
    const auto items = f.measured(0, 3);
    // Panel sector 1 shows items[1] highlighted when it is filled again: recorded (the
    // selection window has been shown once).
    QVERIFY(f.sectors.beginChoice(1, selection::ChoiceOrigin::ChooseControl));
    f.sectors.endChoice();
    f.fill(1, 0, {items[0], items[1]});
    f.sectors.toggleHighlight(1, 1);
    f.fill(1, 0, {items[1], items[0]});
    QVERIFY(f.sectors.highlighted(1, 0));
    f.fill(7, 0, {items[0], items[1], items[2]});
    QCOMPARE(count->text(), QString::fromUtf8("Выбрано: 3 из 12"));
    QVERIFY(!page->highlighted(0));
    QVERIFY(page->highlighted(1));
    QCOMPARE(page->valueSeries(1).penWidth(), 2);
    // Switched off on the panel: off here too; and on again.
    f.sectors.toggleHighlight(1, 0);
    QVERIFY(!page->highlighted(1));
    QCOMPARE(page->valueSeries(1).penWidth(), 1);
    f.sectors.toggleHighlight(1, 0);
    QVERIFY(page->highlighted(1));
    // A new recording replaces the old marks.
    f.sectors.toggleHighlight(1, 0);
    f.fill(1, 0, {items[2]});
    f.fill(7, 0, {items[0], items[1], items[2]});
    QVERIFY(!page->highlighted(1));
    // A load of another profile forgets every sector and every mark.
    f.sectors.toggleHighlight(1, 0);
    f.fill(1, 0, {items[2]});
    f.fill(7, 0, {items[2]});
    QVERIFY(page->highlighted(0));
    f.sectors.reset();
    QCOMPARE(count->text(), QString());
    f.fill(7, 0, {items[2]});
    QVERIFY(!page->highlighted(0));
  }

  void multiChartHeaderWaitsWhileTheChoiceIsOpen() {
    LoadedCharts f;
    auto* page = f.showMultiChart();
    QVERIFY(page);
    const auto items = f.measured(0, 2);
    f.fill(7, 0, items);
    const QString caption = page->caption()->text();
    QString seen;
    bool apply = false;
    // The routes' part: the window runs between the owner's begin and end of the choice.
    QObject::connect(&f.sectors, &SectorAssignment::choiceRequested, [&](int s) {
      QCOMPARE(s, 7);
      QVERIFY(f.sectors.beginChoice(s, selection::ChoiceOrigin::ChooseControl));
      seen = page->caption()->text();
      if (apply) f.fill(7, 1, f.measured(1, 1));
      f.sectors.endChoice();
    });
    page->choose();
    QCOMPARE(seen, QString::fromUtf8("Ожидание выбора пользователя"));
    QCOMPARE(page->caption()->text(), caption);  // cancelled: the caption comes back
    apply = true;
    page->choose();
    QVERIFY(page->caption()->text() != caption);
    QVERIFY(page->caption()->text() != seen);
  }

  void chooserListsTakeTheirHeightsFromTheListRule() {
    LoadedCharts f;
    auto* multi = f.showMultiChart();
    QVERIFY(multi);
    auto* row = new ChartRowPage(0, f.services(), &f.link);
    f.window.layout()->addWidget(row);
    auto* rowPanel = row->findChild<QWidget*>("PTrButListGr1Top");
    auto* multiPanel = multi->findChild<QWidget*>("PTrButListGr2");
    QVERIFY(rowPanel && multiPanel);
    const auto items = f.measured(0, 6);
    f.fill(1, 0, items);
    f.fill(7, 0, items);
    QCOMPARE(rowPanel->height(), 19 * 6 + 19);
    QCOMPARE(multiPanel->height(), 18 * 6 + 3);
    f.settings.setFlag(app::SettingId::FixedSelectionListHeight, true, false);
    QCOMPARE(rowPanel->height(), 95);
    QCOMPARE(multiPanel->height(), 80);
    f.settings.setFlag(app::SettingId::FixedSelectionListHeight, false, false);
    f.fill(1, 0, {items[0], items[1]});
    QCOMPARE(rowPanel->height(), 95);
  }

  void rowEdgesAskNothingWithoutALogAndDropEmptyColumns() {
    LoadedCharts f;
    auto* page = f.showRow(1);
    QVERIFY(page);
    const auto items = f.measured(0, 3);
    // Two columns in use, one of them empty: it is cleared (keeping its ticks and order).
    f.fill(4, 0, items);
    f.fill(5, 0, {});
    QCOMPARE(page->rowCode(), QString("100"));
    QVERIFY(f.sectors.sector(5).empty());
    // Two and three columns take the set widths of the window.
    f.fill(6, 0, items);
    QCOMPARE(page->rowCode(), QString("101"));
    QCOMPARE(page->column(0)->width(), (page->width() - 10) / 2);
    f.fill(5, 0, items);
    QCOMPARE(page->column(0)->width(), (page->width() - 16) / 3);
    QCOMPARE(page->column(2)->width(), (page->width() - 16) / 3);

    // Without a log a click on the other row's half of the picture changes nothing.
    ChartFixture none;
    ChartGroupLink noLink;
    ChartRowPage lower(1, ViewServices{none.session, none.settings, none.sectors, f.dialogs}, &noLink);
    int pages = 0;
    QObject::connect(&none.session, &LogSession::pageRequested, [&](app::WindowPage) { ++pages; });
    lower.pictureCellClicked(0, 1, false, {});
    QCOMPARE(pages, 0);
    QCOMPARE(f.beeps, 1);
  }

  // Three columns of one row are within a few pixels of one width: at every width of
  // the row they label their bottom axes with one step, which changes for all at once.
  void columnsOfARowShareOneLabelStep() {
    LoadedCharts f;
    auto* page = f.showRow(0);
    QVERIFY(page);
    const auto items = f.measured(0, 3);
    for (int s = 1; s <= 3; ++s) f.fill(s, 0, {items[s - 1]});
    QCOMPARE(page->rowCode(), QString("111"));
    std::set<double> steps;
    for (int w = 1300; w <= 1800; w += 3) {
      f.window.resize(w, 900);
      QApplication::processEvents();
      QApplication::processEvents();
      const double step = page->column(0)->panel(0)->chart()->bottomTickStep();
      for (int c = 1; c < 3; ++c)
        QVERIFY2(page->column(c)->panel(0)->chart()->bottomTickStep() == step,
                 qPrintable(QString("width %1, column %2").arg(w).arg(c)));
      steps.insert(step);
    }
    QCOMPARE(steps.size(), 2u);  // the step changed on the way
  }

  void clickedParametersAreSelectedInTheOpenOrderLists() {
    LoadedCharts f;
    auto* page = f.showRow(0);
    QVERIFY(page);
    auto* multi = new MultiChartPage(f.services(), &f.link);
    f.window.layout()->addWidget(multi);
    const auto items = f.measured(0, 5);
    f.fill(2, 0, {items[0], items[1], items[2]});
    f.fill(5, 0, {items[3], items[2]});
    auto selected = [&] { return page->orderTree()->currentIndex().row(); };
    page->selectParameterInOrder(2, 1);
    QCOMPARE(selected(), 1);
    // A panel of another sector: the node of the same full name.
    page->selectParameterInOrder(5, 1);
    QCOMPARE(selected(), 2);
    // A parameter the tree does not hold leaves the selection alone.
    page->selectParameterInOrder(5, 0);
    QCOMPARE(selected(), 2);
    // A click in column C of the chart tab's table: node C.
    page->selectOrderNode(0);
    QCOMPARE(selected(), 0);
    page->selectOrderNode(7);
    QCOMPARE(selected(), 0);
    f.fill(7, 0, {items[4], items[1]});
    multi->selectOrderNode(1);
    QCOMPARE(multi->chosenList()->currentIndex().row(), 1);
    // The colour list tells a screen reader its hint, as every hinted control does.
    QAccessibleInterface* colours = QAccessible::queryAccessibleInterface(multi->chosenList());
    QVERIFY(colours && !multi->chosenList()->toolTip().isEmpty());
    QCOMPARE(colours->text(QAccessible::Description), multi->chosenList()->toolTip());
  }

  void chooserHeaderShowsTheAgeOfTheGroupOfItsSector() {
    LoadedCharts f;
    auto* page = f.showRow(0);
    QVERIFY(page);
    auto* mark = page->findChild<QWidget*>("PNoIzm1_8");
    auto* frames = page->findChild<QLabel*>("LKadr1_8");
    auto* header = page->findChild<QLabel*>("PanImgGr1Top");
    QVERIFY(mark && frames && header);
    // No parameters on show: the mark is empty and grey.
    QCOMPARE(frames->text(), QString());
    // Sector 2 alone shows the ADC codes (group 2103, index 2): the mark follows that group.
    f.fill(2, 3, f.measured(3, 2));
    QCOMPARE(page->boundSector(), 2);
    const auto& ages = f.session.log().GroupAgeTable;
    int fresh = -1, old = -1;
    for (int r = 0; r < int(ages.size()) && (fresh < 0 || old < 0); ++r) {
      if (ages[r][2] == 0 && fresh < 0) fresh = r;
      if (ages[r][2] >= 3 && old < 0) old = r;
    }
    QVERIFY(fresh >= 0 && old >= 0);
    f.session.setCurrentFrame(fresh);
    QCOMPARE(frames->text(), QString::fromUtf8("0 кадр"));
    QCOMPARE(header->palette().color(QPalette::WindowText), QColor(0, 255, 255));
    // Past the stale count the mark turns purple and the header's text white.
    f.settings.set(app::SettingId::StaleFrameCount, 1, false);
    f.session.setCurrentFrame(old);
    QCOMPARE(frames->text(), QString::number(ages[old][2]) + QString::fromUtf8(" кадр"));
    QCOMPARE(mark->palette().color(QPalette::Window), QColor(128, 0, 128));
    QCOMPARE(header->palette().color(QPalette::WindowText), QColor(Qt::white));
  }

  // The splitter beside a chart's chooser, a row's single column or the multi-chart,
  // keeps the chart wider than 110 pixels and narrower than the window less 220: a drag
  // beyond either bound leaves the handle where it stood.
  void chartSplittersRefuseADragPastTheirBounds() {
    for (const bool multiChart : {false, true}) {
      LoadedCharts f;
      QVERIFY(f.loaded);
      QSplitter* split = nullptr;
      if (multiChart) {
        MultiChartPage* page = f.showMultiChart();
        QVERIFY(page);
        f.fill(7, 0, f.measured(0, 2));
        split = page->split();
      } else {
        ChartRowPage* page = f.showRow(0);
        QVERIFY(page);
        f.fill(1, 0, f.measured(0, 2));
        split = page->split();
      }
      QApplication::processEvents();
      QCOMPARE(split->objectName(), QString(multiChart ? "SplitGr2" : "SplitGr1Top"));
      QVERIFY(split->handle(1)->isVisible());
      const int w = f.window.width();
      const struct {
        int to;
        int stands;
      } drags[] = {{500, 500},     {110, 500},         {111, 111},    {w - 220, 111},
                   {w + 100, 111}, {w - 300, w - 300}, {60, w - 300}, {600, 600}};
      for (const auto& d : drags) {
        dragHandle(split, d.to);
        QVERIFY2(split->sizes().first() == d.stands, qPrintable(QString("%1: drag to %2 stands at %3")
                                                                    .arg(split->objectName())
                                                                    .arg(d.to)
                                                                    .arg(split->sizes().first())));
      }
    }
  }

  // A row of the multi-chart's list moves only by a drag: a press released over the next
  // row before the pointer went the system's drag distance moves nothing; past it, the
  // pointer shows where a drop is taken (another row) and refused (the row itself, below
  // the rows), and the drop moves the row.
  void multiChartListMovesARowOnlyByADrag() {
    LoadedCharts f;
    MultiChartPage* page = f.showMultiChart();
    QVERIFY(page);
    const auto items = f.measured(0, 3);
    f.fill(7, 0, items);
    auto* list = page->findChild<QAbstractItemView*>("LVListGr2");
    QVERIFY(list);
    QWidget* port = list->viewport();
    const auto send = [port](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
      QMouseEvent e(type, QPointF(at), QPointF(port->mapToGlobal(at)), button, held, Qt::NoModifier);
      QApplication::sendEvent(port, &e);
    };
    const auto rowRect = [list](int row) { return list->visualRect(list->model()->index(row, 1)); };
    const int threshold = QApplication::startDragDistance();
    QVERIFY(rowRect(1).top() - rowRect(0).bottom() < threshold);

    // A shaky click: pressed at the foot of row 0, released at the head of row 1.
    const QPoint foot(rowRect(0).center().x(), rowRect(0).bottom() - 1);
    const QPoint head(foot.x(), rowRect(1).top() + 1);
    QVERIFY((head - foot).manhattanLength() < threshold);
    send(QEvent::MouseButtonPress, foot, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, head, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, head, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(f.sectors.sector(7).order, items);

    // A drag of row 0 onto row 2.
    send(QEvent::MouseButtonPress, rowRect(0).center(), Qt::LeftButton, Qt::LeftButton);
    const struct {
      QPoint at;
      Qt::CursorShape shows;
    } path[] = {{rowRect(2).center(), Qt::DragMoveCursor},
                {rowRect(0).center(), Qt::ForbiddenCursor},
                {QPoint(rowRect(2).center().x(), rowRect(2).bottom() + 40), Qt::ForbiddenCursor},
                {rowRect(1).center(), Qt::DragMoveCursor},
                {rowRect(2).center(), Qt::DragMoveCursor}};
    for (const auto& p : path) {
      send(QEvent::MouseMove, p.at, Qt::NoButton, Qt::LeftButton);
      QCOMPARE(port->cursor().shape(), p.shows);
    }
    QCOMPARE(f.sectors.sector(7).order, items);
    send(QEvent::MouseButtonRelease, rowRect(2).center(), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(f.sectors.sector(7).order, (std::vector<int>{items[1], items[2], items[0]}));
    QCOMPARE(port->cursor().shape(), Qt::ArrowCursor);

    // Dropped where it is refused, it stays.
    send(QEvent::MouseButtonPress, rowRect(0).center(), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, rowRect(2).center(), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, rowRect(0).center(), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, rowRect(0).center(), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(f.sectors.sector(7).order, (std::vector<int>{items[1], items[2], items[0]}));
  }

  // A drag moves the row it starts on, the one the press selects, also when another row
  // was clicked before: one clicked, then another one dragged onto a third, in the order
  // tree of a chart row and in the multi-chart's list.
  void aDragMovesThePressedRowNotTheRowClickedBefore() {
    const auto mouseAt = [](QAbstractItemView* list, QEvent::Type type, int row) {
      QWidget* port = list->viewport();
      const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
      const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
      QMouseEvent e(type, QPointF(at), QPointF(port->mapToGlobal(at)),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(port, &e);
    };
    struct Case {
      const char* name;
      int sector;
      std::function<QAbstractItemView*(LoadedCharts&)> show;
      // Pressed on row `from`, dragged and dropped on row `onto`.
      std::function<void(QAbstractItemView*, int from, int onto)> drag;
    };
    const Case cases[] = {
        {"order tree of the upper row", 2,
         [](LoadedCharts& f) -> QAbstractItemView* {
           ChartRowPage* page = f.showRow(0);
           return page ? page->orderTree() : nullptr;
         },
         [mouseAt](QAbstractItemView* list, int from, int onto) {
           auto* tree = qobject_cast<OrderListView*>(list);
           QVERIFY(tree);
           mouseAt(tree, QEvent::MouseButtonPress, from);
           QCOMPARE(tree->dragNode(), from);
           // What the drag carries, taken over the target and dropped there.
           std::unique_ptr<QMimeData> mime(tree->dragData());
           const QPoint at = tree->visualRect(tree->model()->index(onto, 0)).center();
           QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
           QApplication::sendEvent(tree->viewport(), &enter);
           QDragMoveEvent over(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
           QApplication::sendEvent(tree->viewport(), &over);
           QVERIFY(over.isAccepted());
           QDropEvent drop(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
           QApplication::sendEvent(tree->viewport(), &drop);
           mouseAt(tree, QEvent::MouseButtonRelease, onto);
         }},
        {"multi-chart list", 7,
         [](LoadedCharts& f) -> QAbstractItemView* {
           MultiChartPage* page = f.showMultiChart();
           return page ? page->chosenList() : nullptr;
         },
         [mouseAt](QAbstractItemView* list, int from, int onto) {
           mouseAt(list, QEvent::MouseButtonPress, from);
           mouseAt(list, QEvent::MouseMove, onto);
           mouseAt(list, QEvent::MouseButtonRelease, onto);
         }},
    };
    for (const Case& c : cases) {
      LoadedCharts f;
      QAbstractItemView* list = c.show(f);
      QVERIFY2(list, c.name);
      const auto items = f.measured(0, 4);
      f.fill(c.sector, 0, items);
      QApplication::processEvents();
      QVERIFY2(list->model()->rowCount() == 4, c.name);
      clickRow(list, 0);
      c.drag(list, 3, 1);
      QVERIFY2(f.sectors.sector(c.sector).order == (std::vector<int>{items[0], items[3], items[1], items[2]}),
               c.name);
    }
  }

  void logsOfOneFrameAndOfNoneShowNoError() {
    for (bool oneFrame : {true, false}) {
      ChartFixture f;
      if (oneFrame) {
        QVERIFY(f.load(10, 10));
        QCOMPARE(f.session.frameCount(), 1);
      } else {
        f.loadNothing();
        QCOMPARE(f.session.frameCount(), 0);
      }
      const auto shown = korvanta::ui::testing::showRowBesideMultiChart(f);
      ChartRowPage* row = shown.row;
      MultiChartPage* multi = shown.multi;
      QVERIFY(row && multi);
      const auto items = f.measured(0, 3);
      f.fill(1, 0, items);
      f.fill(7, 0, items);
      f.settings.setFlag(app::SettingId::ChartCursorLine, true, false);
      f.settings.setFlag(app::SettingId::CursorReadoutsOnAllCharts, true, false);
      ChartView* chart = row->findChild<ChartView*>("Crt1_1_00");
      for (int x : {0, 50, 10000}) {
        mouse(chart, QEvent::MouseMove, x);
        mouse(chart, QEvent::MouseButtonPress, x, Qt::LeftButton);
        mouse(multi->chart(), QEvent::MouseMove, x);
        mouse(multi->chart(), QEvent::MouseButtonPress, x, Qt::LeftButton);
      }
      QCOMPARE(f.session.currentFrame(), 0);
      if (oneFrame) {
        QCOMPARE(row->column(0)->usedSlots(), 3);
        QVERIFY(row->column(0)->readoutVisible(0));
        QCOMPARE(multi->valueSeries(0).count(), 1);
        QVERIFY(!multi->pageHasNothingToShow());
      } else {
        QCOMPARE(row->column(0)->usedSlots(), 0);
        QVERIFY(row->pageHasNothingToShow());
        QVERIFY(multi->pageHasNothingToShow());
        // Asking for a choice without a log answers with the warning.
        multi->choose();
        QCOMPARE(f.warnings, QStringList{noLogMessage()});
        f.warnings.clear();
      }
      QVERIFY(f.warnings.isEmpty());
      // A zero-width chart maps without dividing by zero.
      chart->resize(0, chart->height());
      mouse(chart, QEvent::MouseButtonPress, 5, Qt::LeftButton);
      QCOMPARE(f.session.currentFrame(), 0);
    }
  }
};

QTEST_MAIN(ChartPagesTest)
#include "test_chart_pages.moc"
