/*
 * Checks that InterpolateStaleRuns turns stale values lying between two fresh rows into an even
 * ramp in the value column. Fixture builds a one-group log from per-row ages and texts and runs
 * the pass in its constructor. The cases cover run length, both decimal separators, rounding,
 * decimal places and runs lacking a fresh row on either side, and each also checks that the other
 * columns keep what Fixture wrote.
 */
#include "core/intake/interpolation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvanta::intake {
namespace {

// Group 2101 with one value column (2) and one column preset as two-state (3); `ages`
// per row, `texts` the value column as decoded (a stale row repeats its left value).
struct Fixture {
  LoadedLog log;
  // `texts` must hold at least as many entries as `ages`, since each row reads both at its index.
  Fixture(const std::vector<int>& ages, const std::vector<std::string>& texts, char sep = ',') {
    const int rows = static_cast<int>(ages.size());
    log.GroupColCount = {4, 2, 2, 2};
    log.FrameValueTable[0].setShape(rows, 4);
    log.ParamMinTable[0] = {0, 0, -100, 0};
    log.ParamMaxTable[0] = {0, 0, 100, 1};
    log.GroupAgeTable.assign(static_cast<std::size_t>(rows), {});
    for (int r = 0; r < rows; ++r) {
      log.GroupAgeTable[static_cast<std::size_t>(r)][0] = ages[static_cast<std::size_t>(r)];
      log.FrameValueTable[0].setCell(r, 2, texts[static_cast<std::size_t>(r)]);
      // Odd rows get "1" and even rows "0", so the test can see any change the pass makes to
      // column 3.
      log.FrameValueTable[0].setCell(r, 3, r % 2 ? "1" : "0");
      log.FrameValueTable[0].setCell(r, 1, "1,0");
    }
    // The pass runs inside the constructor, so column() already returns its result.
    InterpolateStaleRuns(log, sep);
  }
  std::vector<std::string> column(int c) const {
    std::vector<std::string> out;
    for (int r = 0; r < log.rowCount(); ++r) out.emplace_back(log.FrameValueTable[0].cell(r, c));
    return out;
  }
};

using Texts = std::vector<std::string>;

// Four stale rows between 0 and 10 give five equal steps of 2. A half-way value rounds to even:
// 6.5 gives 6 and 7.5 gives 8. Runs of five stale rows, runs next to a dash, and runs without a
// fresh row at each end stay as decoded.
TEST(Interpolation, ShortStaleRunsBetweenFreshRowsBecomeRamps) {
  struct Case {
    const char* name;
    std::vector<int> ages;
    Texts texts, expected;
    char sep;
  } cases[] = {
      {"one stale row", {0, 1, 0}, {"10", "10", "20"}, {"10", "15", "20"}, ','},
      {"four stale rows",
       {0, 1, 2, 3, 4, 0},
       {"0", "0", "0", "0", "0", "10"},
       {"0", "2", "4", "6", "8", "10"},
       ','},
      {"five stale rows stay", {0, 1, 2, 3, 4, 5, 0}, Texts(6, "0"), {}, ','},
      {"three rows with decimals",
       {0, 1, 2, 3, 0},
       {"1,00", "1,00", "1,00", "1,00", "2,00"},
       {"1,00", "1,25", "1,50", "1,75", "2,00"},
       ','},
      {"three rows, point separator",
       {0, 1, 2, 3, 0},
       {"1.00", "1.00", "1.00", "1.00", "2.00"},
       {"1.00", "1.25", "1.50", "1.75", "2.00"},
       '.'},
      {"half to even, down", {0, 1, 0}, {"6", "6", "7"}, {"6", "6", "7"}, ','},
      {"half to even, up", {0, 1, 0}, {"7", "7", "8"}, {"7", "8", "8"}, ','},
      {"finer neighbour's decimals", {0, 1, 0}, {"1", "1", "2,2"}, {"1", "1,6", "2,2"}, ','},
      {"dash on one side", {0, 1, 0}, {"---", "---", "5"}, {"---", "---", "5"}, ','},
      {"run at the start", {1, 2, 0, 0}, {"1", "1", "5", "9"}, {"1", "1", "5", "9"}, ','},
      {"run at the end", {0, 0, 1, 2}, {"1", "5", "5", "5"}, {"1", "5", "5", "5"}, ','},
      {"two runs", {0, 1, 0, 1, 2, 0}, {"0", "0", "4", "4", "4", "7"}, {"0", "2", "4", "5", "6", "7"}, ','},
      {"two rows", {0, 1}, {"0", "0"}, {"0", "0"}, ','},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty expected marks a case whose column stays unchanged. The closing fresh row's "0" is
    // appended here so the texts match its seven ages.
    if (c.expected.empty()) {
      c.expected = c.texts;
      c.expected.push_back("0");
      c.texts.push_back("0");
    }
    Fixture f(c.ages, c.texts, c.sep);
    EXPECT_EQ(f.column(2), c.expected);
    // The two-state column and the times are never touched.
    for (int r = 0; r < f.log.rowCount(); ++r) {
      EXPECT_EQ(f.log.FrameValueTable[0].cell(r, 3), r % 2 ? "1" : "0");
      EXPECT_EQ(f.log.FrameValueTable[0].cell(r, 1), "1,0");
    }
  }
}

}  // namespace
}  // namespace korvanta::intake
