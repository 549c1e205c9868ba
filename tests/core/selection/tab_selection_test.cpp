// Ticks, order, set buttons, change marks and saving on one tab.
#include <gtest/gtest.h>

#include "core/selection/order_moves.h"
#include "core/selection/tab_selection.h"
#include "selection_fixture.h"

using namespace korvanta::selection;
using selection_test::cp;
using selection_test::number;
using selection_test::rows;

namespace {

TabSelection tabWith(int items) {
  TabSelection t(0);
  t.setRows(rows(items));
  t.restoreSets();
  return t;
}

// A set of the given items under `name`, stored and restored as loading does.
void storeSet(TabSelection& t, int slot, const std::vector<int>& items, const std::string& name) {
  std::string numbers;
  for (int i : items) numbers += number(i);
  t.storeSavedSet(slot, parseParamSet(numbers, name));
  t.restoreSets();
}

}  // namespace

TEST(TabSelection, OrderFollowsTheTicksNotTheList) {
  TabSelection t = tabWith(20);
  for (int i : {5, 2, 9}) t.toggle(i);
  EXPECT_EQ(t.order(), (std::vector<int>{5, 2, 9}));
  t.toggle(2);
  EXPECT_EQ(t.order(), (std::vector<int>{5, 9}));
  const TickOutcome o = t.toggle(2);
  EXPECT_EQ(t.order(), (std::vector<int>{5, 9, 2}));
  EXPECT_FALSE(o.refused);
  EXPECT_EQ(o.count, 3);
}

TEST(TabSelection, ThirteenthTickIsTakenBackWithTheWarning) {
  TabSelection t = tabWith(30);
  for (int i = 0; i < 12; ++i) EXPECT_FALSE(t.toggle(20 - i).refused);
  const std::vector<int> twelve = t.order();
  const TickOutcome o = t.toggle(25);
  EXPECT_TRUE(o.refused);
  EXPECT_FALSE(t.ticked(25));
  EXPECT_EQ(t.tickCount(), 12);
  EXPECT_EQ(t.order(), twelve);
  EXPECT_EQ(tooManyChosenMessage(),
            cp("Количество выбранных параметров не может превышать максимально возможное.\r\n"
               "Будут отображены выбранные первыми 12 параметров."));
  EXPECT_EQ(chosenCountText(12), cp("Выбрано: 12 парам. из 12"));
}

TEST(TabSelection, RepeatedNamesStayDistinctItems) {
  // A CSV header may name two columns alike: each is its own item.
  TabSelection t(0);
  auto r = rows(4);
  r[3].fullName = r[1].fullName;
  t.setRows(r);
  t.restoreSets();
  t.toggle(3);
  t.toggle(1);
  EXPECT_EQ(t.order(), (std::vector<int>{3, 1}));
  t.toggle(3);
  EXPECT_EQ(t.order(), (std::vector<int>{1}));
  const ParamSet saved = t.saveSet(1, "x", {1});
  EXPECT_EQ(saved.numberText(), number(1));
}

TEST(TabSelection, MovesAndDrops) {
  struct Case {
    const char* what;
    int op;  // 0 up, 1 down, 2 drop
    int from, onto;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"up on the first", 0, 0, 0, {0, 1, 2, 3, 4, 5}},
      {"up", 0, 3, 0, {0, 1, 3, 2, 4, 5}},
      {"down on the last", 1, 5, 0, {0, 1, 2, 3, 4, 5}},
      {"down on the second-to-last", 1, 4, 0, {0, 1, 2, 3, 5, 4}},
      {"node 4 onto node 1", 2, 3, 0, {3, 0, 1, 2, 4, 5}},
      {"node 1 onto node 4", 2, 0, 3, {1, 2, 3, 0, 4, 5}},
      {"node 2 onto the last", 2, 1, 5, {0, 2, 3, 4, 5, 1}},
      {"onto itself", 2, 2, 2, {0, 1, 2, 3, 4, 5}},
      {"no node under the pointer", 2, 2, -1, {0, 1, 2, 3, 4, 5}},
      {"no dragged node", 2, -1, 2, {0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    TabSelection t = tabWith(6);
    for (int i = 0; i < 6; ++i) t.toggle(i);
    if (c.op == 0) t.moveUp(c.from);
    if (c.op == 1) t.moveDown(c.from);
    if (c.op == 2) t.dropOnto(c.from, c.onto);
    EXPECT_EQ(t.order(), c.expected) << c.what;
  }
  EXPECT_TRUE(dropAccepted(3, 0, 6, false));
  EXPECT_FALSE(dropAccepted(3, 3, 6, true));
  EXPECT_FALSE(dropAccepted(3, -1, 6, true));
  EXPECT_TRUE(dropAccepted(-1, -1, 6, true));
}

TEST(TabSelection, SetLoadsInItsOwnOrderAndMarksFollowTheWorkingCopy) {
  TabSelection t = tabWith(10);
  t.storeSavedSet(1, parseParamSet(number(4) + number(2) + "999" + number(7), "A"));
  storeSet(t, 2, {1, 2, 3}, "B");
  EXPECT_EQ(t.button(1).caption, "A");
  EXPECT_EQ(t.button(1).hint, cp("Параметр 4\r\nПараметр 2\r\nПараметр 7"));
  EXPECT_TRUE(t.button(1).enabled);
  EXPECT_EQ(t.button(3).caption, cp("Набор параметров 3"));
  EXPECT_FALSE(t.button(3).enabled);

  // The number the tab lacks is skipped, and marks the set once the order is written back.
  EXPECT_EQ(t.pressSet(1), 3);
  EXPECT_EQ(t.order(), (std::vector<int>{4, 2, 7}));
  EXPECT_FALSE(t.button(1).marked);
  t.trackChanges();
  EXPECT_TRUE(t.button(1).marked);
  EXPECT_TRUE(t.cancelEnabled());

  // Up and back down again: the mark goes.
  t.pressSet(2);
  EXPECT_EQ(t.downSet(), 2);
  EXPECT_FALSE(t.button(1).down);
  t.moveUp(2);
  EXPECT_TRUE(t.button(2).marked);
  EXPECT_EQ(t.workSet(2).numberText(), number(1) + number(3) + number(2));
  t.moveDown(1);
  EXPECT_FALSE(t.button(2).marked);

  // Marks persist while other sets are pressed; a marked set reloads edited.
  t.toggle(9);
  t.pressSet(1);
  EXPECT_TRUE(t.button(2).marked);
  t.pressSet(2);
  EXPECT_EQ(t.order(), (std::vector<int>{1, 2, 3, 9}));

  // Cancelling releases the buttons, clears every mark, keeps the order.
  t.cancelChanges();
  EXPECT_EQ(t.downSet(), 0);
  EXPECT_FALSE(t.button(1).marked || t.button(2).marked);
  EXPECT_FALSE(t.cancelEnabled());
  EXPECT_EQ(t.order(), (std::vector<int>{1, 2, 3, 9}));
  EXPECT_EQ(t.workSet(2).numberText(), number(1) + number(2) + number(3));
}

TEST(TabSelection, UncheckAllKeepsMarks) {
  TabSelection t = tabWith(10);
  storeSet(t, 4, {1, 2}, "A");
  t.pressSet(4);
  t.toggle(5);
  ASSERT_TRUE(t.button(4).marked);
  t.uncheckAll();
  EXPECT_EQ(t.tickCount(), 0);
  EXPECT_TRUE(t.order().empty());
  EXPECT_EQ(t.downSet(), 0);
  EXPECT_TRUE(t.button(4).marked);
}

TEST(TabSelection, SaveOfferChoosesTheSlot) {
  struct Case {
    const char* what;
    int down;       // 0 none
    bool marked;    // the down set edited
    int emptyFrom;  // first slot without a set (10: all nine hold sets)
    int expected;
  };
  const Case cases[] = {
      {"down and marked", 2, true, 10, 2},
      {"down", 6, false, 10, 6},
      {"first disabled", 0, false, 4, 4},
      {"all enabled", 0, false, 10, 1},
  };
  for (const Case& c : cases) {
    TabSelection t = tabWith(10);
    for (int k = 1; k < c.emptyFrom && k <= 9; ++k)
      t.storeSavedSet(k, parseParamSet(number(k), "S" + std::to_string(k)));
    t.restoreSets();
    if (c.down) t.pressSet(c.down);
    if (c.marked) t.toggle(0);
    const SaveOffer o = t.saveOffer();
    EXPECT_EQ(o.slot, c.expected) << c.what;
    EXPECT_EQ(o.captions[c.expected - 1], c.emptyFrom <= c.expected
                                              ? cp("Набор параметров ") + std::to_string(c.expected)
                                              : "S" + std::to_string(c.expected))
        << c.what;
  }
}

TEST(TabSelection, SavingKeepsOtherMarksAndRevertsTheDownSet) {
  TabSelection t = tabWith(10);
  storeSet(t, 2, {1, 2}, "Two");
  storeSet(t, 3, {4}, "Three");
  t.pressSet(3);
  t.toggle(6);  // set 3 edited, unsaved
  t.pressSet(2);
  t.toggle(7);  // set 2 edited: down and marked
  ASSERT_TRUE(t.button(2).marked && t.button(3).marked);

  const ParamSet saved = t.saveSet(5, "   " + std::string(45, 'x') + "  ", t.order());
  EXPECT_EQ(saved.name, std::string(40, 'x'));
  EXPECT_EQ(saved.numberText(), number(1) + number(2) + number(7));
  EXPECT_EQ(t.downSet(), 5);
  EXPECT_FALSE(t.button(5).marked);
  EXPECT_EQ(t.button(5).caption, std::string(40, 'x'));
  EXPECT_EQ(t.order(), (std::vector<int>{1, 2, 7}));
  // The set that was down returns to its saved state; the other edited set keeps its mark.
  EXPECT_FALSE(t.button(2).marked);
  EXPECT_EQ(t.workSet(2).numberText(), number(1) + number(2));
  EXPECT_TRUE(t.button(3).marked);
  EXPECT_TRUE(t.cancelEnabled());
  // Its edit is still measured against the set as saved.
  t.pressSet(3);
  t.trackChanges();
  EXPECT_TRUE(t.button(3).marked);
}

TEST(TabSelection, SavingAnEmptyOrderNamesTheSlotAndReleasesTheButtons) {
  TabSelection t = tabWith(5);
  storeSet(t, 1, {0}, "One");
  t.pressSet(1);
  t.uncheckAll();
  t.pressSet(1);
  t.toggle(0);
  const ParamSet saved = t.saveSet(7, " Empty ", {});
  EXPECT_EQ(saved.name, "Empty");
  EXPECT_TRUE(saved.items.empty());
  EXPECT_EQ(t.button(7).caption, "Empty");
  EXPECT_FALSE(t.button(7).enabled);
  EXPECT_EQ(t.downSet(), 0);
}

TEST(TabSelection, RestoredChoiceIgnoresWhatTheListLacks) {
  TabSelection t = tabWith(5);
  std::vector<bool> ticks(1000, false);
  ticks[4] = ticks[2] = ticks[800] = true;
  t.restoreChoice(ticks, {4, 5000, 2, 4, 77, -1}, 3);
  EXPECT_EQ(t.order(), (std::vector<int>{4, 2}));
  EXPECT_EQ(t.tickCount(), 2);
  EXPECT_EQ(t.downSet(), 3);
}

// A tab of fewer than two parameters offers no sets: restored or saved, its buttons
// keep their cleared captions, disabled and without hints. Two parameters show them.
TEST(TabSelection, ATabOfFewerThanTwoParametersOffersNoSets) {
  for (const int items : {0, 1, 2}) {
    SCOPED_TRACE(items);
    TabSelection t = tabWith(items);
    storeSet(t, 2, {0}, "Stored");
    t.saveSet(4, "Saved", items > 0 ? std::vector<int>{0} : std::vector<int>{});
    const bool offered = items >= 2;
    for (const int slot : {2, 4}) {
      const SetButton& b = t.button(slot);
      EXPECT_EQ(b.caption,
                offered ? (slot == 2 ? "Stored" : "Saved") : cp("Набор параметров ") + std::to_string(slot));
      EXPECT_EQ(b.enabled, offered);
    }
    EXPECT_EQ(t.button(2).hint.empty(), !offered);
    // The sets themselves are kept: a profile of more parameters would show them.
    EXPECT_EQ(t.savedSet(2).name, "Stored");
    EXPECT_EQ(t.savedSet(4).name, "Saved");
  }
}

TEST(TabSelection, SetOfTwelveAndRepeatedNumbers) {
  TabSelection t = tabWith(20);
  std::string twelve;
  for (int i = 0; i < 12; ++i) twelve += number(i);
  t.storeSavedSet(1, parseParamSet(twelve, "Twelve"));
  t.storeSavedSet(2, parseParamSet(number(3) + number(3) + number(4), "Twice"));
  t.restoreSets();
  EXPECT_EQ(t.pressSet(1), 12);
  EXPECT_EQ(t.order().size(), 12u);
  EXPECT_EQ(t.pressSet(2), 2);
  EXPECT_EQ(t.order(), (std::vector<int>{3, 4}));
}
