// The page a load shows for each "tab after load" item: the items name the pages from
// "Параметры" to the general table in tab order; an item outside them shows "Параметры".
#include "core/app/window_pages.h"

#include <gtest/gtest.h>

namespace korvanta::app {
namespace {

TEST(WindowPages, TabAfterLoadItemsNameThePagesInTabOrder) {
  struct Case {
    int item;
    WindowPage page;
  };
  const Case cases[] = {
      {0, WindowPage::Parameters},  {1, WindowPage::UpperCharts},  {3, WindowPage::MultiChart},
      {4, WindowPage::UpperTables}, {6, WindowPage::GeneralTable}, {7, WindowPage::Parameters},
      {-1, WindowPage::Parameters},
  };
  for (const Case& c : cases) EXPECT_EQ(pageAfterLoad(c.item), c.page) << c.item;
  EXPECT_EQ(pageIndex(WindowPage::GeneralTable), 7);
  EXPECT_EQ(pageIndex(WindowPage::About), kWindowPageCount - 1);
  EXPECT_EQ(chartsPageOfRow(1), WindowPage::LowerCharts);
}

}  // namespace
}  // namespace korvanta::app
