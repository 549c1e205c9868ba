// A chart group's set, save and discard buttons act on the selection model: the
// sector shows what the button gave it while the selection window stays hidden, and
// the chart groups' copy of the set buttons follows.
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <vector>

#include "core/app/settings.h"
#include "core/selection/param_sets.h"
#include "tests/ui/common/controls.h"
#include "tests/ui/common/sample_session.h"
#include "ui/app/selection_routes.h"
#include "ui/charts/chart_group_link.h"
#include "ui/selection/selection_window.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/session/settings_binding.h"

using namespace korvanta;
using namespace korvanta::ui;
using korvanta::ui::testing::child;

namespace {

// The roads of the main window without it: the sample loaded, set 3 of tab 0 saved
// with the tab's items 3 and 5, and sector 1 showing items 1 and 2 of tab 0 as its
// chart group's own edit left them. The window is never shown: the only modal run
// allowed is the set-saving dialog, which `inSaveDialog` answers.
struct Routes {
  LogSession session;
  app::SettingsStore store;
  SettingsBinding settings{&store};
  SectorAssignment sectors{session};
  ChartGroupLink link;
  QWidget host;
  QStringList modalRuns;  // object names of every dialog run
  std::function<void(QDialog&)> inSaveDialog;
  SelectionWindow window{&session, &settings, nullptr, dialogs(), &host};
  SelectionRoutes routes{settings, sectors, window, link, dialogs(), {}, &host};

  Dialogs dialogs() {
    Dialogs d;
    d.beep = [] {};
    d.exec = [this](QDialog& dialog) {
      modalRuns << dialog.objectName();
      if (dialog.objectName() == "FSvNab" && inSaveDialog) inSaveDialog(dialog);
      return dialog.result();
    };
    return d;
  }

  bool start() {
    if (!testing::loadSample(session)) return false;
    selection::TabSelection& tab = window.model().tab(0);
    tab.storeSavedSet(
        3, selection::parseParamSet(std::string(tab.parameterNumber(3)) + std::string(tab.parameterNumber(5)),
                                    "Three"));
    tab.restoreSets();
    editOnChartGroup(1, 0, {1, 2});
    return true;
  }

  std::vector<bool> ticksOf(const std::vector<int>& order) const {
    std::vector<bool> ticks(session.tabs()[0].size(), false);
    for (int item : order) ticks[static_cast<std::size_t>(item)] = true;
    return ticks;
  }

  // What a chart group's tick does: applied to the sector, then handed back.
  void editOnChartGroup(int sector, int set, const std::vector<int>& order) {
    sectors.apply(sector, 0, set, ticksOf(order), order, selection::ChangeOrigin::ChartGroup);
    link.handBack(sector, 0, set, ticksOf(order), order);
  }
};

}  // namespace

class SelectionRoutesTest : public QObject {
  Q_OBJECT
 private slots:
  void groupButtonsActOnTheModelWithTheWindowHidden();
};

// One table: the tab as earlier actions left it × the group button pressed for
// sector 1 → what sector 1 then shows and whether its group marks set 3 as changed.
void SelectionRoutesTest::groupButtonsActOnTheModelWithTheWindowHidden() {
  enum class State { Fresh, SetThreeChangedHere, SetThreeDownForSectorFour };
  enum class Button { SetThree, Save, SaveCancelled, Discard };
  struct Case {
    const char* name;
    State state;
    Button button;
    int set;                 // sector 1's set afterwards
    std::vector<int> order;  // sector 1's order afterwards
    bool markedThree;        // set 3 marked as changed on the group
  };
  // clang-format off
  const Case cases[] = {
      {"set on a fresh tab loads the stored set", State::Fresh, Button::SetThree, 3, {3, 5}, false},
      {"set loads the changed working copy", State::SetThreeChangedHere, Button::SetThree, 3, {3, 5, 7}, true},
      {"set another sector left down", State::SetThreeDownForSectorFour, Button::SetThree, 3, {3, 5}, false},
      {"save with no set down takes the first free slot", State::Fresh, Button::Save, 1, {1, 2}, false},
      {"save of a changed set stores it under its button", State::SetThreeChangedHere, Button::Save, 3,
       {3, 5, 7}, false},
      {"save never takes the set another sector left down", State::SetThreeDownForSectorFour, Button::Save,
       1, {1, 2}, false},
      {"save cancelled on a fresh tab changes nothing", State::Fresh, Button::SaveCancelled, 0, {1, 2}, false},
      {"save cancelled keeps the changed set down", State::SetThreeChangedHere, Button::SaveCancelled, 3,
       {3, 5, 7}, true},
      {"discard on a fresh tab changes nothing", State::Fresh, Button::Discard, 0, {1, 2}, false},
      {"discard forgets the change, the sector keeps its items", State::SetThreeChangedHere, Button::Discard, 3,
       {3, 5, 7}, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    Routes r;
    QVERIFY2(r.start(), c.name);
    QSignalSpy shown(&r.window, &SelectionWindow::shownForChoice);
    switch (c.state) {
      case State::Fresh:
        break;
      case State::SetThreeChangedHere:
        r.link.requestSet(1, 0, 3);
        r.editOnChartGroup(1, 3, {3, 5, 7});
        break;
      case State::SetThreeDownForSectorFour:
        r.link.requestSet(4, 0, 3);
        break;
    }
    switch (c.button) {
      case Button::SetThree:
        r.link.requestSet(1, 0, 3);
        break;
      case Button::Save:
      case Button::SaveCancelled:
        r.inSaveDialog = [&c](QDialog& d) {
          child<QLineEdit>(&d, "ENameNab")->setText("Saved");
          child<QPushButton>(&d, c.button == Button::Save ? "ButSave" : "ButNo")->click();
        };
        r.link.requestSave(1, 0);
        break;
      case Button::Discard:
        r.link.requestDiscard(1, 0);
        break;
    }
    const selection::SectorSelection& s = r.sectors.sector(1);
    QVERIFY2(s.tab == 0, c.name);
    QVERIFY2(s.set == c.set, c.name);
    QVERIFY2(s.order == c.order, c.name);
    QVERIFY2(r.link.tabSets(0).buttons[2].changed == c.markedThree, c.name);
    QVERIFY2(r.link.tabSets(0).discardEnabled == c.markedThree, c.name);
    if (c.button == Button::Save) QVERIFY2(r.link.tabSets(0).buttons[c.set - 1].caption == "Saved", c.name);
    // Another sector's set stays as that sector chose it.
    if (c.state == State::SetThreeDownForSectorFour) {
      QVERIFY2(r.sectors.sector(4).set == 3, c.name);
      QVERIFY2(r.sectors.sector(4).order == (std::vector<int>{3, 5}), c.name);
    }
    const bool saving = c.button == Button::Save || c.button == Button::SaveCancelled;
    QVERIFY2(r.modalRuns == (saving ? QStringList{"FSvNab"} : QStringList{}), c.name);
    QVERIFY2(shown.isEmpty() && !r.window.isVisible(), c.name);
  }
}

QTEST_MAIN(SelectionRoutesTest)
#include "test_selection_routes.moc"
