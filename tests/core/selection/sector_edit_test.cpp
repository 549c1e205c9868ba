// The chart-group chooser of one sector: ticks, order, the limit, moves, the
// pressed set kept or released, and what a guarded clear leaves to it.
#include <gtest/gtest.h>

#include "core/selection/sector_edit.h"
#include "core/selection/sector_model.h"
#include "selection_fixture.h"

using namespace korvanta::selection;
using selection_test::cp;
using selection_test::rows;

namespace {

SectorSelection shown(int tab, std::vector<int> order, int set = 0, int items = 20) {
  SectorSelection sel;
  sel.tab = tab;
  sel.set = set;
  sel.groupCode = "2101";
  sel.ticks.assign(static_cast<std::size_t>(items), false);
  for (int i : order) sel.ticks[static_cast<std::size_t>(i)] = true;
  sel.order = std::move(order);
  return sel;
}

}  // namespace

TEST(SectorEdit, BindShowsTheSectorsTicksOrderAndSet) {
  SectorEdit e;
  e.bind(2, shown(1, {7, 3, 11}, 4), rows(20), 7);
  EXPECT_EQ(e.sector(), 2);
  EXPECT_EQ(e.tab(), 1);
  EXPECT_EQ(e.itemCount(), 20);
  EXPECT_EQ(e.order(), (std::vector<int>{7, 3, 11}));
  EXPECT_EQ(e.pressedSet(), 4);
  EXPECT_EQ(e.positionOf(3), 1);
  EXPECT_EQ(e.positionOf(4), -1);
  EXPECT_EQ(e.countText(), cp("Выбрано: 3 из 12"));

  // A sector without a tab: empty lists, no count, no set.
  SectorSelection none;
  none.set = 3;
  e.bind(5, none, rows(20), 7);
  EXPECT_EQ(e.itemCount(), 0);
  EXPECT_EQ(e.pressedSet(), 0);
  EXPECT_EQ(e.countText(), "");
  EXPECT_EQ(e.toggle(0).count, 0) << "nothing to tick";
}

TEST(SectorEdit, TicksFollowTheOrderRulesAndTheLimit) {
  SectorEdit e;
  e.bind(1, shown(0, {}), rows(30));
  for (int i : {5, 2, 9}) EXPECT_FALSE(e.toggle(i).refused);
  EXPECT_EQ(e.order(), (std::vector<int>{5, 2, 9}));
  e.toggle(2);
  EXPECT_EQ(e.order(), (std::vector<int>{5, 9})) << "an untick leaves the order, the others stay";
  for (int i = 10; i < 20; ++i) e.toggle(i);
  ASSERT_EQ(e.tickCount(), 12);
  const std::vector<int> twelve = e.order();
  const TickOutcome o = e.toggle(25);
  EXPECT_TRUE(o.refused) << "a thirteenth tick is warned about";
  EXPECT_EQ(e.tickCount(), 12);
  EXPECT_FALSE(e.items().ticked(25));
  EXPECT_EQ(e.order(), twelve);
}

TEST(SectorEdit, MovesKeepEveryItemAndReportTheNewPlace) {
  SectorEdit e;
  e.bind(4, shown(0, {1, 2, 3, 4}), rows(10));
  EXPECT_EQ(e.moveUp(0), 0) << "the first stays";
  EXPECT_EQ(e.moveDown(1), 2);
  EXPECT_EQ(e.order(), (std::vector<int>{1, 3, 2, 4}));
  EXPECT_EQ(e.dropOnto(3, 0), 0);
  EXPECT_EQ(e.order(), (std::vector<int>{4, 1, 3, 2}));
  EXPECT_EQ(e.dropOnto(0, 2), 2);
  EXPECT_EQ(e.order(), (std::vector<int>{1, 3, 4, 2}));
}

TEST(SectorEdit, PressedSetStaysThroughOwnEditsAndComesUpOnOthers) {
  SectorEdit e;
  e.bind(1, shown(0, {1, 2}, 3), rows(10), 4);
  EXPECT_FALSE(e.setsCopied(4, 0)) << "an unchanged set keeps its button down";
  EXPECT_EQ(e.pressedSet(), 3);

  // Its own tick goes into the pressed set, announced as sector 1's edit: it stays down.
  e.toggle(5);
  EXPECT_FALSE(e.setsCopied(5, 1));
  EXPECT_EQ(e.pressedSet(), 3);
  EXPECT_FALSE(e.setsCopied(5, 0)) << "a re-copy with the set unchanged (a rename elsewhere) leaves it";

  // A change made elsewhere: the selection window (no sector) or another sector's chart group.
  struct Case {
    const char* what;
    int bySector;
  } cases[] = {{"the selection window", 0}, {"another chart group", 4}};
  for (const auto& c : cases) {
    SectorEdit other;
    other.bind(1, shown(0, {1, 2}, 3), rows(10), 4);
    EXPECT_TRUE(other.setsCopied(5, c.bySector)) << c.what;
    EXPECT_EQ(other.pressedSet(), 0) << c.what;
    EXPECT_FALSE(other.setsCopied(6, c.bySector)) << "no set down, nothing comes up: " << c.what;
  }
}

TEST(SectorEdit, GuardedClearKeepsTicksAndOrderButNoSet) {
  SectorModel m;
  SectorSelection sel = shown(2, {6, 1, 4}, 5);
  m.apply(3, sel);
  m.clear(3, SectorModel::NextChoice::TicksAndOrder);
  EXPECT_TRUE(m.sector(3).empty());
  EXPECT_EQ(m.sector(3).tab, 2);
  EXPECT_EQ(m.sector(3).set, 0) << "no set button down when the choice reopens";
  EXPECT_EQ(m.sector(3).order, (std::vector<int>{6, 1, 4}));
  EXPECT_EQ(m.sector(3).ticks, sel.ticks);

  // The chooser bound to it afterwards shows the old ticks and order.
  SectorEdit e;
  e.bind(3, m.sector(3), rows(20), 7);
  EXPECT_EQ(e.order(), (std::vector<int>{6, 1, 4}));
  EXPECT_EQ(e.pressedSet(), 0);

  m.apply(3, sel);
  m.clear(3);
  EXPECT_TRUE(m.sector(3).order.empty()) << "an unguarded clear forgets the choice";
  EXPECT_TRUE(m.sector(3).ticks.empty());
}
