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
  e.bind(2, shown(1, {7, 3, 11}, 4), rows(20), "A");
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
  e.bind(5, none, rows(20), "A");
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
  EXPECT_FALSE(e.handingBack()) << "nothing moved, nothing to hand back";
  EXPECT_EQ(e.moveDown(1), 2);
  EXPECT_EQ(e.order(), (std::vector<int>{1, 3, 2, 4}));
  EXPECT_EQ(e.dropOnto(3, 0), 0);
  EXPECT_EQ(e.order(), (std::vector<int>{4, 1, 3, 2}));
  EXPECT_EQ(e.dropOnto(0, 2), 2);
  EXPECT_EQ(e.order(), (std::vector<int>{1, 3, 4, 2}));
  EXPECT_TRUE(e.handingBack());
}

TEST(SectorEdit, PressedSetStaysThroughOwnEditsAndComesUpOnOthers) {
  SectorEdit e;
  e.bind(1, shown(0, {1, 2}, 3), rows(10), "P1\nP2");
  EXPECT_FALSE(e.setsCopied("P1\nP2")) << "an unchanged set keeps its button down";
  EXPECT_EQ(e.pressedSet(), 3);

  // Its own tick goes into the pressed set: the set's new hint keeps it down.
  e.toggle(5);
  EXPECT_FALSE(e.setsCopied("P1\nP2\nP5"));
  EXPECT_EQ(e.pressedSet(), 3);
  e.handedBack();
  EXPECT_FALSE(e.setsCopied("P1\nP2\nP5")) << "a re-copy after a rename leaves it";

  // A change made elsewhere (the selection window, another chart group).
  EXPECT_TRUE(e.setsCopied("P1"));
  EXPECT_EQ(e.pressedSet(), 0);
  EXPECT_FALSE(e.setsCopied("P2")) << "no set down, nothing comes up";

  // A refused tick is no edit.
  e.bind(1, shown(0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 2, 13), rows(13), "H");
  EXPECT_TRUE(e.toggle(12).refused);
  EXPECT_FALSE(e.handingBack());
  EXPECT_TRUE(e.setsCopied("other"));
}

TEST(SectorEdit, GuardedClearKeepsTicksAndOrderButNoSet) {
  SectorModel m;
  SectorSelection sel = shown(2, {6, 1, 4}, 5);
  m.apply(3, sel);
  m.clear(3, true);
  EXPECT_TRUE(m.sector(3).empty());
  EXPECT_EQ(m.sector(3).tab, 2);
  EXPECT_EQ(m.sector(3).set, 0) << "no set button down when the choice reopens";
  EXPECT_EQ(m.sector(3).order, (std::vector<int>{6, 1, 4}));
  EXPECT_EQ(m.sector(3).ticks, sel.ticks);

  // The chooser bound to it afterwards shows the old ticks and order.
  SectorEdit e;
  e.bind(3, m.sector(3), rows(20), "H");
  EXPECT_EQ(e.order(), (std::vector<int>{6, 1, 4}));
  EXPECT_EQ(e.pressedSet(), 0);

  m.apply(3, sel);
  m.clear(3);
  EXPECT_TRUE(m.sector(3).order.empty()) << "an unguarded clear forgets the choice";
  EXPECT_TRUE(m.sector(3).ticks.empty());
}
