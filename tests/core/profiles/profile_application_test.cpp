/*
 * Checks how a maker and profile code become catalogue descriptor lists split over six tabs (main
 * values, flags, both, ADC, group 2102, group 2107). SplitIntoTabs turns raw catalogue entries
 * into rows of descriptor and full name, ApplyProfile runs that split on a profile's catalogue,
 * and GridDescriptors gathers per-group lists for the general table from the tabs. A profile
 * without catalogue entries comes back NotConnected with every list empty. TabCounts reduces the
 * six tabs to their sizes, so a whole split is compared in one expectation.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/profiles/catalog.h"
#include "core/profiles/profile_application.h"
#include "core/text/cp1251.h"

namespace korvanta::profiles {
namespace {

using Counts = std::array<std::size_t, kTabCount>;

// Each tab's size in tab order; an empty TabDescriptors gives all zeros.
Counts TabCounts(const TabDescriptors& tabs) {
  Counts c{};
  for (std::size_t t = 0; t < kTabCount; ++t) c[t] = tabs[t].size();
  return c;
}

TEST(ApplyProfile, SixTabSplitOfWholeLists) {
  struct Case {
    const char* maker;
    const char* code;
    Counts tabs;  // main values, flags, both, ADC, 2102, 2107
  };
  // In every row tab 2 holds tab 0 plus tab 1, for example 18 + 50 = 68 for 110b154r and 34 + 33 =
  // 67 for 150b1797v.
  const Case cases[] = {
      {"vaz", "110b154r", {18, 50, 68, 6, 0, 0}},     {"vaz", "150b1797v", {34, 33, 67, 13, 24, 10}},
      {"dop", "090mando", {6, 0, 6, 0, 0, 0}},        {"dop", "050panas", {19, 14, 33, 0, 0, 0}},
      {"gaz", "220m103e2", {15, 19, 34, 10, 10, 68}}, {"gaz12", "280mik123", {60, 20, 80, 16, 15, 0}},
  };
  for (const Case& c : cases) {
    const AppliedProfile p = ApplyProfile(c.maker, c.code);
    EXPECT_EQ(p.outcome, ApplyOutcome::Applied) << c.code;
    EXPECT_TRUE(p.logLoaded);
    // ProfileDescriptors keeps the whole catalogue list, so its size matches what CatalogSize
    // reports for the same maker and code.
    EXPECT_EQ(p.ProfileDescriptors.size(), CatalogSize(c.maker, c.code));
    EXPECT_EQ(TabCounts(p.tabs), c.tabs) << c.code;
  }
}

TEST(ApplyProfile, RowsHoldDescriptorAndFullName) {
  const AppliedProfile p = ApplyProfile("vaz", "110b154r");
  // Tab 3 is the ADC tab; this profile has 6 such rows.
  ASSERT_EQ(p.tabs[3].size(), 6u);
  // The descriptor is the entry up to "^", and the full name is what follows it.
  EXPECT_EQ(p.tabs[3][0].descriptor, text::utf8ToCp1251("0034АЦП Датчик детонации (В)$2~2103"));
  EXPECT_EQ(p.tabs[3][0].fullName, text::utf8ToCp1251("АЦП канала датчика детонации (В)"));
  // Tab 2 keeps catalogue order across the ADC block: values, then the flags.
  EXPECT_EQ(p.tabs[2][17].descriptor.substr(0, 4), "0018");
  EXPECT_EQ(p.tabs[2][18].descriptor.substr(0, 4), "1040");
  // Tab 2 lists the 18 values at indexes 0 to 17 and then the flags, so tab 1's first flag sits at
  // index 18 in tab 2.
  EXPECT_EQ(p.tabs[1][0], p.tabs[2][18]);
}

TEST(ApplyProfile, ProfilesWithoutEntriesAreNotConnected) {
  for (auto [maker, code] : std::vector<std::pair<const char*, const char*>>{
           {"fra", "240megane"}, {"vaz", "260largus"}, {"vaz", "AAABBBCCC"}, {"csv", "000csv"}, {"", ""}}) {
    const AppliedProfile p = ApplyProfile(maker, code);
    EXPECT_EQ(p.outcome, ApplyOutcome::NotConnected) << maker << " " << code;
    EXPECT_FALSE(p.logLoaded);
    EXPECT_TRUE(p.ProfileDescriptors.empty());
    EXPECT_EQ(TabCounts(p.tabs), (Counts{}));
  }
  // Only NotConnected has a message; Applied has an empty one.
  EXPECT_EQ(ApplyOutcomeMessage(ApplyOutcome::NotConnected),
            text::utf8ToCp1251("Выбранный Вами профиль не подключен к системе."));
  EXPECT_EQ(ApplyOutcomeMessage(ApplyOutcome::Applied), "");
}

TEST(SplitIntoTabs, GroupsKindsAndStrayEntries) {
  const std::vector<std::string> entries = {
      "0001a$2~2101^A",  // value of 2101: tabs 0 and 2
      "1002b$3~2101^B",  // flag: tabs 1 and 2
      "x003c$4~2101^C",  // any other kind counts as a flag
      "0004d$2~2105^D",  // unknown group: no tab
      "0005e$2~2102^E",  // tab 4
      "0006f$2~2107^F",  // tab 5
      "0007g$2~2103^G",  // tab 3
      "  0008h $ 3 ~ 2103 ^ H  ",
      "   ",  // ends the split
      "0009i$4~2103^I",
  };
  // Traced: 0001a gives tabs 0 and 2, 1002b and x003c give tabs 1 and 2, 0004d none, 0005e tab 4,
  // 0006f tab 5, and 0007g and 0008h tab 3; the blank entry stops the split before 0009i. That
  // yields 1, 2, 3, 2, 1, 1.
  const TabDescriptors tabs = SplitIntoTabs(entries);
  EXPECT_EQ(TabCounts(tabs), (Counts{1, 2, 3, 2, 1, 1}));
  EXPECT_EQ(tabs[0][0], (TabRow{"0001a$2~2101", "A"}));
  EXPECT_EQ(tabs[1][1], (TabRow{"x003c$4~2101", "C"}));
  // Blanks at the ends and around "^" are dropped, but blanks inside the descriptor are kept.
  EXPECT_EQ(tabs[3][1], (TabRow{"0008h $ 3 ~ 2103", "H"}));
}

// The general table takes group 2101 from the combined tab, or from the main values
// when a profile has no combined tab; the other groups come from their own tabs.
TEST(GridDescriptors, GroupsFromTheirTabs) {
  TabDescriptors tabs;
  tabs[0] = {{"0001a$2~2101", "A"}};
  tabs[2] = {{"0001a$2~2101", "A"}, {"1002b$3~2101", "B"}};
  tabs[3] = {{"0003c$2~2103", "C"}};
  tabs[4] = {{"0004d$2~2102", "D"}};
  tabs[5] = {{"0005e$2~2107", "E"}};
  auto grid = GridDescriptors(tabs);
  EXPECT_EQ(grid[0], (std::vector<std::string>{"0001a$2~2101", "1002b$3~2101"}));
  // The grid's order is 2101, 2102, 2103, 2107, so grid[1] comes from tab 4 and grid[2] from tab
  // 3.
  EXPECT_EQ(grid[1], (std::vector<std::string>{"0004d$2~2102"}));
  EXPECT_EQ(grid[2], (std::vector<std::string>{"0003c$2~2103"}));
  EXPECT_EQ(grid[3], (std::vector<std::string>{"0005e$2~2107"}));
  tabs[2].clear();
  grid = GridDescriptors(tabs);
  EXPECT_EQ(grid[0], (std::vector<std::string>{"0001a$2~2101"}));
}

}  // namespace
}  // namespace korvanta::profiles
