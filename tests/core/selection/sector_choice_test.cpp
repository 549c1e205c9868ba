// The owner's rules of a sector's choice: one choice open at a time with its
// origin, when highlights are recorded before a refill, and when a pressed set
// of a chart group comes up because the set changed elsewhere.
#include <gtest/gtest.h>

#include "core/selection/param_sets.h"
#include "core/selection/sector_choice.h"
#include "core/selection/selection_model.h"
#include "selection_fixture.h"

using namespace korvanta::selection;
using selection_test::number;
using selection_test::rows;

namespace {

TEST(SectorChoice, OneChoiceOpenAtATimeWithItsOrigin) {
  SectorChoice c;
  EXPECT_FALSE(c.anyOpen());
  EXPECT_FALSE(c.highlightPending()) << "nothing recorded before the window was ever shown";
  EXPECT_FALSE(c.open(0, ChoiceOrigin::ChooseControl));
  EXPECT_FALSE(c.open(11, ChoiceOrigin::ChooseControl));
  EXPECT_FALSE(c.highlightPending()) << "a refused opening shows no window";

  ASSERT_TRUE(c.open(4, ChoiceOrigin::ChooseControl));
  EXPECT_TRUE(c.choiceOpen(4));
  EXPECT_FALSE(c.choiceOpen(1));
  EXPECT_TRUE(c.waitingShown(4));
  EXPECT_FALSE(c.waitingShown(1)) << "only the views of the sector chosen wait";
  EXPECT_FALSE(c.open(7, ChoiceOrigin::ChooseControl)) << "a second choice waits for the first to close";
  EXPECT_FALSE(c.open(7, ChoiceOrigin::UncheckButton)) << "a second choice waits for the first to close";
  EXPECT_EQ(c.openSector(), 4);

  c.close();
  EXPECT_FALSE(c.choiceOpen(4));
  EXPECT_FALSE(c.waitingShown(4));
  EXPECT_TRUE(c.highlightPending()) << "stays set once the window has been shown";

  // "Снять отметки" of a chart group opens the window with the sector's views unchanged.
  SectorChoice unchecked;
  ASSERT_TRUE(unchecked.open(7, ChoiceOrigin::UncheckButton));
  EXPECT_TRUE(unchecked.choiceOpen(7));
  EXPECT_FALSE(unchecked.waitingShown(7));
  EXPECT_TRUE(unchecked.highlightPending()) << "the window has been shown";
  EXPECT_FALSE(unchecked.open(2, ChoiceOrigin::ChooseControl));
  unchecked.close();
  ASSERT_TRUE(unchecked.open(7, ChoiceOrigin::ChooseControl));
  EXPECT_TRUE(unchecked.waitingShown(7)) << "the next choice says what it was opened by";
}

TEST(SectorChoice, HighlightsAreRecordedOnlyWhereTheRulesSay) {
  SectorChoice fresh;
  SectorChoice shown;
  shown.open(1, ChoiceOrigin::ChooseControl);
  shown.close();
  struct Case {
    const char* what;
    const SectorChoice& choice;
    ChangeOrigin how;
    int target, source, records;
  } cases[] = {
      {"window OK before any showing", fresh, ChangeOrigin::Window, 2, 0, 0},
      {"window OK after a showing", shown, ChangeOrigin::Window, 2, 0, 2},
      {"a chart group's edit after a showing", shown, ChangeOrigin::ChartGroup, 5, 0, 5},
      {"a load's re-apply after a showing", shown, ChangeOrigin::Load, 3, 0, 3},
      {"window OK into the multi-chart", shown, ChangeOrigin::Window, 7, 0, 0},
      {"window OK into a table's free set", shown, ChangeOrigin::Window, 9, 0, 0},
      {"a column sent to the multi-chart records the column", fresh, ChangeOrigin::SendToMulti, 7, 5, 5},
      {"the multi-chart sent to a column records nothing", shown, ChangeOrigin::SendToColumn, 4, 7, 0},
      {"a removal", shown, ChangeOrigin::Removed, 2, 0, 0},
      {"a released set", shown, ChangeOrigin::SetReleased, 2, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.choice.recordsBeforeApply(c.how, c.target, c.source), c.records) << c.what;

  EXPECT_EQ(SectorChoice::recordsOnRowLayout(2, true), 2);
  EXPECT_EQ(SectorChoice::recordsOnRowLayout(2, false), 0) << "a memory with rows is kept";
  EXPECT_EQ(SectorChoice::recordsOnRowLayout(0, true), 0);
}

TEST(SectorChoice, PressedSetComesUpOnlyOnAChangeFromElsewhere) {
  struct Case {
    const char* what;
    int pressed, taken, now, sector, by;
    bool released;
  } cases[] = {
      {"unchanged", 3, 4, 4, 1, 0, false},           {"its own edit", 3, 4, 5, 1, 1, false},
      {"the selection window", 3, 4, 5, 1, 0, true}, {"another sector's chart group", 3, 4, 5, 1, 6, true},
      {"no set down", 0, 4, 5, 1, 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pressedSetReleased(c.pressed, c.taken, c.now, c.sector, c.by), c.released) << c.what;
}

TEST(SetRevision, MovesOnExactlyWhenTheSetsParametersChange) {
  TabSelection t(0);
  t.setRows(rows(10));
  t.storeSavedSet(2, parseParamSet(number(1) + number(2), "B"));
  t.restoreSets();
  const int r0 = t.button(2).revision;
  t.pressSet(2);
  EXPECT_EQ(t.button(2).revision, r0) << "pressing loads, it changes nothing";
  t.toggle(5);
  const int r1 = t.button(2).revision;
  EXPECT_NE(r1, r0) << "a tick written into the down set";
  t.moveUp(2);
  EXPECT_NE(t.button(2).revision, r1) << "a move changes what the set holds";
  const int r2 = t.button(2).revision;
  t.restoreSets();
  EXPECT_NE(t.button(2).revision, r2) << "restoring the stored set";
  const int r3 = t.button(2).revision;
  t.restoreSets();
  EXPECT_EQ(t.button(2).revision, r3) << "restoring again changes nothing";
}

// Two parameters whose names differ only beyond what a set's hint keeps of a name (or not
// at all): a set that holds the other one now (another running copy stored it) is
// another set, though its hint reads the same; the same one stored again is not.
TEST(SetRevision, IsToldFromTheParametersNotFromTheHint) {
  const std::string common(600, 'x');
  for (const auto& [first, second] : {std::pair{common + "A", common + "B"}, std::pair{common, common}}) {
    auto r = rows(4);
    r[1].fullName = first;
    r[2].fullName = second;
    TabSelection t(0);
    t.setRows(r);
    t.storeSavedSet(2, parseParamSet(number(0) + number(1), "B"));
    t.restoreSets();
    const SetButton before = t.button(2);
    t.takeStoredSet(2, parseParamSet(number(0) + number(1), "B"));
    EXPECT_EQ(t.button(2).revision, before.revision) << "the same parameters";
    t.takeStoredSet(2, parseParamSet(number(0) + number(2), "B"));
    EXPECT_EQ(t.button(2).hint, before.hint) << "the hint keeps the names' beginnings";
    EXPECT_EQ(t.button(2).items, (std::vector<int>{0, 2}));
    EXPECT_NE(t.button(2).revision, before.revision) << "another parameter is another set";
  }
}

// A chart group's edit of sector 1 mirrored into the window while an earlier choice
// of another sector left set 3 down on that tab: the edit goes into sector 1's set
// (here none), never into set 3.
TEST(SelectionModelMirror, AnEditNeverOverwritesASetAnotherSectorLeftDown) {
  SelectionModel m;
  korvanta::profiles::TabDescriptors tabs;
  tabs[0] = rows(10);
  m.applyProfile(tabs, "x");
  m.tab(0).storeSavedSet(3, parseParamSet(number(1) + number(2), "C"));
  m.tab(0).restoreSets();
  // Sector 4 chose set 3 through the window.
  m.prepareForSector(4, 0, 0, {}, {});
  m.tab(0).pressSet(3);
  ASSERT_EQ(m.activeSet(0), 3);
  const std::string before = m.tab(0).workSet(3).numberText();
  const int revision = m.tab(0).button(3).revision;

  std::vector<bool> ticks(10, false);
  ticks[6] = ticks[7] = true;
  m.mirrorChoice(1, 0, 0, ticks, {6, 7});
  EXPECT_EQ(m.activeSet(0), 0) << "sector 1 shows no set";
  EXPECT_EQ(m.tab(0).workSet(3).numberText(), before);
  EXPECT_EQ(m.tab(0).button(3).revision, revision);
  EXPECT_FALSE(m.tab(0).button(3).marked);
  EXPECT_EQ(m.targetSector(), 1);

  // Into its own pressed set, the edit is written and marked.
  m.mirrorChoice(1, 0, 3, ticks, {6, 7});
  EXPECT_EQ(m.activeSet(0), 3);
  EXPECT_EQ(m.tab(0).workSet(3).numberText(), number(6) + number(7));
  EXPECT_TRUE(m.tab(0).button(3).marked);
}

}  // namespace
