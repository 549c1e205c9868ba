// The sector model: the fill plan of an apply for each kind of sector, the
// highlight memory across a refill, and which pages offer a choice after a load.
#include <gtest/gtest.h>

#include "core/profiles/csv_import.h"
#include "core/profiles/profile_codes.h"
#include "core/selection/sector_model.h"
#include "core/text/cp1251.h"

namespace korvanta::selection {
namespace {

// Test texts are written in UTF-8 and turned into CP1251 here, so they compare equal to the rows
// and captions the code under test reads.
std::string cp(std::string_view utf8) { return text::utf8ToCp1251(utf8); }

// Both the descriptor and the full name are converted. In a descriptor, the number after "$" is
// the item's column and the code after "~" is its group.
profiles::TabRow row(std::string_view utf8Descriptor, std::string_view utf8FullName) {
  return {cp(utf8Descriptor), cp(utf8FullName)};
}

// Tab 0 and tab 2 both list group 2101 (tab 2 numbers its items differently);
// tab 3 holds group 2103 with a column 7 of its own; tab 4 group 2102 with an hour
// counter; tab 5 is empty.
struct Profile {
  // Each tab's rows are indexed by list position. Tab 5 is left empty for the empty-tab case.
  profiles::TabDescriptors tabs;
  std::array<std::string, profiles::kTabCount> captions;
  Profile() {
    // Item 5 repeats item 1's full name, for the name-matching cases. Item 6 has "x" for a column,
    // so the planner must pass it over.
    tabs[0] = {row("0001Обороты (об/мин)$2~2101", "Обороты двигателя"),
               row("0002Тв (°C)$3~2101", "Температура ОЖ"),
               row("0003УОЗ (°)$4~2101", "Угол опережения"),
               row("0004Сумма ПЗУ (hex)$5~2101", "Контрольная сумма"),
               row("0005Нагрузка (%)$7~2101", "Нагрузка"),
               row("0006Тв (°C)$6~2101", "Температура ОЖ"),  // same full name as item 1
               row("0007Плохой$x~2101", "Без колонки")};
    tabs[1] = {row("1010Флаг ХХ$8~2101", "Флаг холостого хода")};
    // Tab 2 reuses rows of tabs 1 and 0, so one column appears under another list index. For
    // example, ticks {0,1} with order {1,0} give columns 7 (row 4 of tab 0) and 8 (row 0 of tab
    // 1).
    tabs[2] = {tabs[1][0], tabs[0][4], tabs[0][0]};
    // Column 7 again, but in group 2103. This shows that a highlight is matched by group as well
    // as column.
    tabs[3] = {row("0020АЦП ДТОЖ$7~2103", "АЦП датчика температуры")};
    tabs[4] = {row("0097Время работы (ч:м:с)$2~2102", "Общее время работы (ч:м:с)")};
    const char* names[] = {"Осн. парам. ЭБУ", "Флаги ЭБУ", "Осн. парам. и Флаги ЭБУ",
                           "Коды АЦП",        "Моточасы",  "Доп. парам."};
    // The loop writes six captions, one for each name above.
    for (int t = 0; t < 6; ++t) captions[t] = cp(names[t]);
  }
  // Builds the request as the selection window would and returns the planned selection. The
  // profile code defaults to one that does not show hour meters.
  SectorSelection plan(int sector, int tab, std::vector<int> ticked, std::vector<int> order, int set = 0,
                       std::string_view code = "230b1797v") const {
    ApplyRequest r;
    r.sector = sector;
    r.tab = tab;
    r.set = set;
    // Only `ticked` indexes the tick vector, so `order` may name entries outside the list, as one
    // case does.
    r.ticks.assign(tabs[tab].size(), false);
    for (int i : ticked) r.ticks[i] = true;
    r.order = std::move(order);
    return planApply(r, tabs, captions, code);
  }
};

// Lists the columns of the laid-in parameters in display order, so one vector checks both which
// items were kept and where they stand.
std::vector<int> columnsOf(const SectorSelection& s) {
  std::vector<int> c;
  for (const auto& p : s.parameters) c.push_back(p.column);
  return c;
}

// Each case is planned independently. In the redirected case, order {1} with only item 5 ticked
// ends as order {5} and column 6, because item 5 is the ticked item sharing item 1's name.
TEST(SectorPlan, EachSectorKindGetsItsGroupCaptionOrderAndColumns) {
  const Profile p;
  struct Case {
    const char* what;
    int sector, tab;
    std::vector<int> ticked, order;
    int set;
    std::string group, caption;
    std::vector<int> order_, columns;
  } cases[] = {
      {"panel sector, user's order kept",
       1,
       0,
       {3, 1},
       {3, 1},
       4,
       "2101",
       cp("Осн. парам. ЭБУ"),
       {3, 1},
       {5, 3}},
      {"lower panel sector from the ADC tab", 4, 3, {0}, {0}, 0, "2103", cp("Коды АЦП"), {0}, {7}},
      {"both-kinds tab reads group 2101 too",
       2,
       2,
       {0, 1},
       {1, 0},
       9,
       "2101",
       cp("Осн. парам. и Флаги ЭБУ"),
       {1, 0},
       {7, 8}},
      {"multi-chart keeps the caption", 7, 4, {0}, {0}, 2, "2102", cp("Моточасы"), {0}, {2}},
      {"chart-tab table has no caption", 9, 0, {0, 2}, {2, 0}, 0, "2101", "", {2, 0}, {4, 2}},
      {"ticks without order show nothing", 3, 0, {0}, {}, 0, "2101", cp("Осн. парам. ЭБУ"), {}, {}},
      {"an entry naming an unticked item is passed over",
       1,
       0,
       {0, 2},
       {0, 4, 2},
       0,
       "2101",
       cp("Осн. парам. ЭБУ"),
       {0, 2},
       {2, 4}},
      {"an entry goes to the first ticked item of its name",
       1,
       0,
       {5},
       {1},
       0,
       "2101",
       cp("Осн. парам. ЭБУ"),
       {5},
       {6}},
      {"two ticked items of one name each keep their own column",
       1,
       0,
       {1, 5},
       {5, 1},
       0,
       "2101",
       cp("Осн. парам. ЭБУ"),
       {5, 1},
       {6, 3}},
      {"an item whose column is no number is passed over",
       1,
       0,
       {6, 0},
       {6, 0},
       0,
       "2101",
       cp("Осн. парам. ЭБУ"),
       {0},
       {2}},
      {"entries outside the list are passed over",
       1,
       0,
       {0},
       {-1, 40, 0},
       0,
       "2101",
       cp("Осн. парам. ЭБУ"),
       {0},
       {2}},
  };
  for (const auto& c : cases) {
    const SectorSelection s = p.plan(c.sector, c.tab, c.ticked, c.order, c.set);
    EXPECT_EQ(s.tab, c.tab) << c.what;
    EXPECT_EQ(s.set, c.set) << c.what;
    EXPECT_EQ(s.groupCode, c.group) << c.what;
    EXPECT_EQ(s.caption, c.caption) << c.what;
    EXPECT_EQ(s.order, c.order_) << c.what;
    EXPECT_EQ(columnsOf(s), c.columns) << c.what;
    // The tick vector keeps the tab's size even when the order is trimmed, so a reopened choice
    // still shows every item.
    EXPECT_EQ(s.ticks.size(), p.tabs[c.tab].size()) << c.what;
  }
}

// A CSV file may name two columns alike; each of them shows its own values.
TEST(SectorPlan, RepeatedCsvColumnNamesKeepTheirOwnColumns) {
  intake::LoadedLog log;
  // Two columns share the name "Давление". Matching by name would send both entries to one column.
  const profiles::CsvImportResult csv =
      profiles::ImportCsvText(cp("Давление;Обороты;Давление\n1;800;3\n"), {}, log);
  ASSERT_EQ(csv.outcome, profiles::CsvImportOutcome::Imported);
  ApplyRequest r;
  r.sector = 7;
  r.tab = 0;
  r.ticks = {true, true, true};
  // The reversed order shows that each parameter keeps its own column when the list positions are
  // reordered.
  r.order = {2, 1, 0};
  const SectorSelection s = planApply(r, csv.tabs, csv.tabCaptions, "");
  ASSERT_EQ(s.parameters.size(), 3u);
  EXPECT_EQ(s.order, (std::vector<int>{2, 1, 0}));
  EXPECT_NE(s.parameters[0].column, s.parameters[2].column);
  for (const SectorParameter& p : s.parameters) {
    SCOPED_TRACE(p.listIndex);
    // Row 0 of frame table 0 holds the CSV's first data line. The cell at each planned column must
    // be the value written under that parameter's own heading.
    const std::string cell(log.FrameValueTable[0].cell(0, p.column));
    EXPECT_EQ(cell, std::vector<std::string>({"1", "800", "3"})[static_cast<std::size_t>(p.listIndex)]);
  }
}

// Whether `part` lies within the letters of `whole`: held there, not copied.
bool heldIn(std::string_view part, std::string_view whole) {
  // Compares addresses, not text. An empty view never counts as held.
  return !part.empty() && part.data() >= whole.data() &&
         part.data() + part.size() <= whole.data() + whole.size();
}

// A CSV file's name is held once whatever its length: the tab lists (both tabs that list a
// column), the general table's header and every sector that shows it hold the letters of
// the one entry the import made, and copies of them share the letters too.
TEST(SectorPlan, ACsvNameIsHeldOnceByEveryListAndSector) {
  intake::LoadedLog log;
  // A long name makes any copy show up as a different address. The trailing blank is kept in the
  // descriptor but trimmed from the full name.
  const std::string name = std::string(1 << 20, 'N') + " ";  // kept with its blank in the entry
  const profiles::CsvImportResult csv = profiles::ImportCsvText(name + ";Flag\n1;on\n2;off\n", {}, log);
  ASSERT_EQ(csv.outcome, profiles::CsvImportOutcome::Imported);
  const profiles::TabRow& row = csv.tabs[0][0];
  const std::string_view entry = row.descriptor;
  // The imported descriptor has no group code after "~".
  ASSERT_TRUE(entry == "0001" + name + "$2~");
  EXPECT_TRUE(row.fullName == text::trim1251(name));
  EXPECT_TRUE(heldIn(row.fullName, entry));
  EXPECT_EQ(csv.tabs[2][0].fullName.data(), row.fullName.data());
  EXPECT_EQ(log.generalColumns.GridColHeaders[0].data(), row.fullName.data());
  // Copying the tab lists copies the rows, yet the descriptor's address stays the same, so the
  // copies share the letters.
  const profiles::TabDescriptors copied = csv.tabs;
  EXPECT_EQ(copied[0][0].descriptor.data(), entry.data());

  ApplyRequest r;
  r.sector = 1;
  r.tab = 2;
  r.ticks = {true, true};
  r.order = {0, 1};
  // The plan uses the copied lists and tab 2, which also lists the CSV column.
  const SectorSelection s = planApply(r, copied, csv.tabCaptions, "");
  ASSERT_EQ(s.parameters.size(), 2u);
  EXPECT_TRUE(s.parameters[0].shortName == text::trim1251(name));
  EXPECT_TRUE(heldIn(s.parameters[0].shortName, entry));
  EXPECT_TRUE(heldIn(s.parameters[0].fullName, entry));
  // Copying a planned selection shares its names' letters as well.
  const SectorSelection again = s;
  EXPECT_EQ(again.parameters[0].fullName.data(), s.parameters[0].fullName.data());
}

// An empty tab plans no parameters but keeps tab and set for reopening. Sectors 0 and 11, outside
// the ten, leave tab at -1.
TEST(SectorPlan, EmptyTabOrSectorOutsideTheTenLeavesNothingToShow) {
  const Profile p;
  const SectorSelection emptyTab = p.plan(5, 5, {}, {}, 3);
  EXPECT_TRUE(emptyTab.empty());
  EXPECT_EQ(emptyTab.tab, 5);  // the choice reopens on this tab and set
  EXPECT_EQ(emptyTab.set, 3);
  EXPECT_TRUE(emptyTab.parameters.empty());
  for (int sector : {0, 11}) {
    const SectorSelection s = p.plan(sector, 0, {0}, {0});
    EXPECT_TRUE(s.empty()) << sector;
    EXPECT_EQ(s.tab, -1) << sector;
  }
}

TEST(SectorPlan, AtMostTwelveParametersAreLaidIn) {
  Profile p;
  p.tabs[0].clear();
  std::vector<int> all;
  // Fifteen rows with columns 2 to 16. Only the first twelve are laid in, so the last one planned
  // has column 11 + 2 = 13.
  for (int i = 0; i < 15; ++i) {
    p.tabs[0].push_back({cp("0100П$") + std::to_string(i + 2) + "~2101", "P" + std::to_string(i)});
    all.push_back(i);
  }
  const SectorSelection s = p.plan(1, 0, all, all);
  ASSERT_EQ(s.parameters.size(), 12u);
  EXPECT_EQ(s.parameters.back().column, 13);
}

TEST(SectorPlan, DisplayMarkersFollowKindNamesGroupAndProfile) {
  const Profile p;
  // The profile code is built from a string here. profileShowsHourMeters then decides whether
  // "(ч:м:с)" counts as a clock.
  const std::string gaz10 = profiles::MakeProfileCode("mik123");
  struct Case {
    const char* what;
    int tab, item;
    std::string profile;
    bool twoState, hex, clock;
  } cases[] = {
      {"a measured value", 0, 0, "230b1797v", false, false, false},
      {"kind 1 is two-state", 1, 0, "230b1797v", true, false, false},
      {"(hex) in the short name", 0, 3, "230b1797v", false, true, false},
      {"(ч:м:с) in group 2102 of the hour-meter profile", 4, 0, gaz10, false, false, true},
      {"(ч:м:с) under another profile stays a number", 4, 0, "230b1797v", false, false, false},
  };
  for (const auto& c : cases) {
    // Arguments: the row, its item index, the tab index and whether hour meters are shown. Kind 1
    // (two-state) follows the tab index here.
    const auto d = describeParameter(p.tabs[c.tab][c.item], c.item, c.tab, profileShowsHourMeters(c.profile));
    ASSERT_TRUE(d) << c.what;
    EXPECT_EQ(d->twoState, c.twoState) << c.what;
    EXPECT_EQ(d->hex, c.hex) << c.what;
    EXPECT_EQ(d->clockTime, c.clock) << c.what;
  }
  // The marker only counts in group 2102: the same name on the main tab is a number.
  const auto onMain = describeParameter(p.tabs[4][0], 0, 0, true);
  ASSERT_TRUE(onMain);
  EXPECT_FALSE(onMain->clockTime);
  // "(hex)" in the full name alone marks it as well.
  const auto fullOnly = describeParameter(row("0030Код$9~2101", "Код ошибки (hex)"), 0, 0, false);
  ASSERT_TRUE(fullOnly);
  EXPECT_TRUE(fullOnly->hex);
  // The short name is the descriptor text between the leading number and "$".
  EXPECT_EQ(fullOnly->shortName, cp("Код"));
}

struct Highlights : ::testing::Test {
  Profile p;
  SectorModel model;
  // An apply through the selection window once it has been shown: recorded first.
  void apply(int sector, int tab, std::vector<int> items) {
    // Records the sector's current highlights before refilling it, as an apply through a window
    // already shown does. Without this step, the refill would restore nothing.
    model.recordHighlights(sector);
    model.apply(sector, p.plan(sector, tab, items, items));
  }
  // Collects the sector's highlighted slots from 0 up to kSlotsPerSector - 1.
  std::vector<int> marked(int sector) {
    std::vector<int> out;
    for (int k = 0; k < kSlotsPerSector; ++k)
      if (model.highlighted(sector, k)) out.push_back(k);
    return out;
  }
};

TEST_F(Highlights, FollowTheParameterAcrossRefillsByGroupAndColumn) {
  // Items 0, 1 and 4 fill slots 0, 1 and 2.
  apply(1, 0, {0, 1, 4});                    // columns 2, 3, 7
  ASSERT_TRUE(model.toggleHighlight(1, 2));  // column 7
  ASSERT_TRUE(model.toggleHighlight(1, 0));  // column 2

  // The steps run in turn on one model, so each step starts from what the previous one left.
  struct Step {
    const char* what;
    int tab;
    std::vector<int> items;
    std::vector<int> want;
  } steps[] = {
      {"moved to the front, one dropped", 0, {4, 3}, {0}},
      {"the same column from the both-kinds tab (another list index)", 2, {1, 2}, {0}},
      {"another group's column 7 takes no highlight", 3, {0}, {}},
      {"a refill after that restores nothing", 0, {4, 0}, {}},
  };
  // Each refill records only what is highlighted now. In the second step, column 2 was already
  // dropped, so only column 7 comes back. In the last step, nothing was highlighted, so nothing is
  // restored.
  for (const auto& s : steps) {
    apply(1, s.tab, s.items);
    EXPECT_EQ(marked(1), s.want) << s.what;
  }
}

TEST_F(Highlights, OtherSectorsAndNonPanelAppliesKeepThem) {
  apply(1, 0, {0, 1});
  apply(2, 0, {1, 0});
  model.toggleHighlight(1, 1);
  model.toggleHighlight(2, 0);
  apply(2, 0, {1, 0});  // records column 3 and restores it
  ASSERT_FALSE(model.highlightMemory().empty());
  const auto before = model.highlightMemory().rows();
  apply(7, 0, {1});  // the multi-chart records nothing
  apply(9, 0, {1});  // nor does a table
  EXPECT_EQ(model.highlightMemory().rows(), before);
  apply(2, 0, {0, 1});  // refilling sector 2 leaves sector 1 alone
  EXPECT_EQ(marked(1), std::vector<int>{1});
  EXPECT_EQ(marked(2), std::vector<int>{1});
  ASSERT_EQ(model.highlightMemory().rows().size(), 1u);
  // The memory holds a group and column only for the sector just recorded (sector 2's column 3).
  // Sector 1's highlight stays on its panel without being recorded.
  EXPECT_EQ(model.highlightMemory().rows()[0], (HighlightMark{"2101", 3}));

  // Clearing removes the sector's parameters and highlights but keeps its tab.
  model.clear(1);
  EXPECT_TRUE(marked(1).empty());
  EXPECT_FALSE(model.toggleHighlight(1, 0)) << "an empty slot takes no highlight";
  // Sector 7 refuses a highlight even though it was filled above.
  EXPECT_FALSE(model.toggleHighlight(7, 0));
  EXPECT_EQ(model.sector(1).tab, 0) << "a cleared sector remembers its tab";
  EXPECT_TRUE(model.sector(1).empty());
}

TEST(SectorPages, NothingToShowFollowsTheSectorsOfEachPage) {
  using app::WindowPage;
  const Profile p;
  SectorModel m;
  const WindowPage pages[] = {WindowPage::Parameters,  WindowPage::UpperCharts, WindowPage::LowerCharts,
                              WindowPage::MultiChart,  WindowPage::UpperTables, WindowPage::LowerTables,
                              WindowPage::GeneralTable};
  // On a fresh model, every page but the general table has nothing to show.
  for (int k = 0; k < 7; ++k) EXPECT_EQ(m.pageHasNothingToShow(pages[k]), k != 6) << k;
  // Filling sector 5 gives the parameters, lower charts and lower tables pages something to show.
  m.apply(5, p.plan(5, 0, {0}, {0}));
  const bool want[] = {false, true, false, true, true, false, false};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(m.pageHasNothingToShow(pages[k]), want[k]) << k;
  const int sectors[] = {1, 1, 4, 7, 1, 4, 0};
  // Gives the sector a choice opens on for each page. The general table and the load log give 0.
  for (int k = 0; k < 7; ++k) EXPECT_EQ(choiceSectorForPage(pages[k]), sectors[k]) << k;
  EXPECT_EQ(choiceSectorForPage(WindowPage::LoadLog), 0);
  EXPECT_FALSE(m.pageHasNothingToShow(WindowPage::Settings));
  // A selection with nothing ticked shows no panel either.
  SectorModel n;
  // A plan with nothing ticked fills no parameters, so the panel page still counts as empty.
  n.apply(1, p.plan(1, 0, {}, {}));
  EXPECT_TRUE(n.pageHasNothingToShow(WindowPage::Parameters));
}

}  // namespace
}  // namespace korvanta::selection
