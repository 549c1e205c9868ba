// Size rules of the selection window and the pointer rules of the sector chooser.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/selection/save_dialog.h"
#include "core/selection/window_rules.h"
#include "selection_fixture.h"

using namespace korvanta::selection;
using selection_test::cp;

TEST(WindowRules, PanelHeightsAndWidths) {
  struct Case {
    int n;
    bool fixed;
    int tree, listView;
  };
  const Case cases[] = {{0, false, 95, 80},    {4, false, 95, 80}, {5, false, 114, 93},
                        {12, false, 247, 219}, {12, true, 95, 80}, {5, true, 95, 80}};
  for (const Case& c : cases) {
    EXPECT_EQ(orderPanelHeight(c.n, c.fixed), c.tree) << c.n << c.fixed;
    EXPECT_EQ(listViewPanelHeight(c.n, c.fixed), c.listView) << c.n << c.fixed;
  }
  EXPECT_EQ(listPanelWidth(993), 594);
  EXPECT_EQ(listPanelWidth(1000), 600);
  EXPECT_FALSE(splitterAccepts(440, 1000, 996));
  EXPECT_TRUE(splitterAccepts(441, 1000, 996));
  EXPECT_TRUE(splitterAccepts(664, 1000, 996));
  EXPECT_FALSE(splitterAccepts(665, 1000, 996));
}

// The window's least width holds both panels side by side and leaves the splitter room to
// move; a narrower screen takes from the list panel first.
TEST(WindowRules, LeastWidthsOfTheWindowAndItsPanels) {
  struct Case {
    int frame, room;
    SelectionWidths widths;
  };
  const Case cases[] = {
      // From 834 on the share is under width - 335 and over 440: 834 gives 498 < 499
      // (828 gives 492 < 493, but 830 gives 498, not under 495).
      {4, 1920, {834, {430, 315}}},
      {0, 834, {834, {430, 315}}},
      {16, 1920, {834, {430, 315}}},
      // A wider frame: the tree panel's 315 beside the share decides.
      {17, 1920, {841, {430, 315}}},
      {30, 1920, {872, {430, 315}}},
      // Narrow screens: the window takes the screen; the panels fit it, the list first.
      {4, 833, {833, {430, 315}}},
      {4, 754, {754, {430, 315}}},
      {4, 753, {753, {429, 315}}},
      {4, 700, {700, {376, 315}}},
      {4, 0, {500, {176, 315}}},
      {200, 400, {500, {1, 294}}},
  };
  for (const Case& c : cases) {
    const SelectionWidths w = selectionWindowWidths(c.frame, c.room);
    EXPECT_EQ(w, c.widths) << c.frame << " " << c.room << ": " << w.window << " " << w.panels.list << " "
                           << w.panels.tree;
    // Both panels and the splitter always fit the window's least width.
    EXPECT_LE(w.panels.list + kSplitterWidth + w.panels.tree + std::max(c.frame, 0), w.window);
  }
}

// The list panel takes its share of the window as far as the tree panel keeps its least
// width; the splitter keeps its rule and never takes the tree panel under its least.
TEST(WindowRules, ListPanelWidthAndSplitterWithinTheMinima) {
  struct Width {
    int window, splitter;
    PanelMinima least;
    int list;
  };
  const Width widths[] = {
      {993, 989, {}, 594}, {1000, 996, {}, 600},        {834, 830, {}, 498}, {800, 796, {}, 476},
      {760, 756, {}, 436}, {700, 696, {376, 315}, 376}, {754, 750, {}, 430},
  };
  for (const Width& w : widths)
    EXPECT_EQ(listPanelWidth(w.window, w.splitter, w.least), w.list) << w.window << " " << w.splitter;

  struct Move {
    int proposed, window, splitter;
    PanelMinima least;
    bool accepted;
  };
  const Move moves[] = {
      {441, 834, 830, {}, true},          {498, 834, 830, {}, true},
      {499, 834, 830, {}, false},         {440, 834, 830, {}, false},
      {580, 1000, 900, {}, true},         {581, 1000, 900, {}, false},
      {387, 800, 796, {376, 315}, true},  {386, 800, 796, {376, 315}, false},
      {465, 800, 796, {376, 315}, false},
  };
  for (const Move& m : moves)
    EXPECT_EQ(splitterAccepts(m.proposed, m.window, m.splitter, m.least), m.accepted)
        << m.proposed << " in " << m.window << "/" << m.splitter;
}

TEST(WindowRules, ChooserSectorUnderThePointer) {
  struct Case {
    int x, y, sector;  // 0: outside
  };
  const Case cases[] = {{8, 8, 1},     {159, 119, 1}, {160, 119, 2}, {319, 119, 2}, {320, 119, 3},
                        {471, 224, 6}, {100, 120, 4}, {7, 50, 0},    {472, 50, 0},  {100, 225, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(sectorAt(c.x, c.y, 480, 240).value_or(0), c.sector) << c.x << "," << c.y;
}

TEST(WindowRules, ChooserButtonsOnlyBesideAnotherUsedSector) {
  const std::array<bool, 6> onlySecond{false, true, false, false, false, false};
  for (int s = 1; s <= 3; ++s) EXPECT_FALSE(editButtonsPlace(s, onlySecond)) << s;
  const std::array<bool, 6> firstTwo{true, true, false, false, false, false};
  EXPECT_EQ(editButtonsPlace(1, firstTwo), (Point{35, 40}));
  EXPECT_EQ(editButtonsPlace(2, firstTwo), (Point{190, 40}));
  EXPECT_FALSE(editButtonsPlace(3, firstTwo));
  const std::array<bool, 6> lower{false, false, false, false, true, true};
  EXPECT_EQ(editButtonsPlace(6, lower), (Point{340, 145}));
  EXPECT_EQ(chooserLabelText("       " + cp("Выбор набора отображаемых параметров")), cp("Не выбрано"));
  EXPECT_EQ(chooserLabelText("       " + cp("Коды АЦП")), cp("Коды АЦП"));
}

TEST(WindowRules, SectorTexts) {
  EXPECT_EQ(sectorPanelText(9), std::string(17, ' ') + cp("Нижний ряд, таблица"));
  EXPECT_EQ(selectionWindowCaption(sectorPanelText(9)),
            cp("Выбор набора отображаемых параметров: Нижний ряд, таблица"));
  EXPECT_EQ(sectorPictureInfo(sectorPanelText(7)), cp("Сектор для отображения параметров был выбран ранее "
                                                      "(Мульти - график).\r\nЗдесь только информация об "
                                                      "этом Вашем выборе."));
  EXPECT_EQ(sectorName(11), "");
}

TEST(SaveDialog, SlotProposesItsCaptionAndBlankNamesAreRefused) {
  SaveOffer offer;
  for (int k = 0; k < kSetCount; ++k) offer.captions[k] = defaultSetCaption(k + 1);
  offer.captions[1] = "  Named  ";
  offer.slot = 4;
  offer.items = {5, 1, 3};
  SaveDialogState d;
  d.open(offer);
  EXPECT_EQ(d.slot(), 4);
  EXPECT_EQ(d.name(), cp("Набор параметров 4"));
  d.chooseSlot(2);
  EXPECT_EQ(d.name(), "Named");
  d.setName(std::string(50, 'n'));
  EXPECT_EQ(d.name().size(), kMaxSetNameLength);
  EXPECT_EQ(d.confirm(), "");
  d.setName("   ");
  EXPECT_EQ(d.confirm(), cp("Введите наименование сохраняемого набора параметров."));
  EXPECT_EQ(d.items(), (std::vector<int>{5, 1, 3}));
}
