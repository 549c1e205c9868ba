// The catalogue against the decoders' column layout: per list, the entries of each
// request group fill the columns 2.. of that group without a gap, their number is the
// decoder's column count minus 2, and (where the decoder's two-state columns are
// known) the flag entries sit exactly on those columns.

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/profiles/catalog.h"
#include "core/profiles/profile_codes.h"

namespace korvanta::profiles {
namespace {

using Ranges = std::vector<std::pair<int, int>>;  // inclusive column ranges

// One row per catalogue list: the family and key it is looked up by, its entry count, and the
// column count the decoder expects for each request group. Entries fill columns from 2, so a group
// holds colCount minus 2 entries; for example, b154r holds 68 + 0 + 6 + 0 = 74.
struct ListCase {
  const char* family;
  const char* key;
  std::size_t entries;
  std::array<int, 4> colCount;  // GroupColCount of 2101, 2102, 2103, 2107
  // When false, flagColumns stays empty and no flag column is checked here; the flag totals of
  // those lists are checked by count in FlagCountsOfDopAndVazLists.
  bool flagsKnown;              // the two-state columns below are the decoder's
  // Inclusive ranges per group, in the same group order as colCount; an empty Ranges means the
  // group must hold no flag entry at all.
  std::array<Ranges, 4> flagColumns;
};

const std::vector<ListCase>& Cases() {
  // Built once, on the first call. The test below asserts 26 rows and 1919 entries in total, so
  // adding or changing a row means updating those numbers as well.
  static const std::vector<ListCase> cases = {
      {"vaz", "b154r", 74, {70, 2, 8, 2}, false, {}},
      {"vaz", "b154e2", 83, {79, 2, 8, 2}, false, {}},
      {"vaz", "mp7e2", 44, {40, 2, 8, 2}, false, {}},
      {"vaz", "mp7e3", 106, {100, 2, 10, 2}, false, {}},
      {"vaz", "b797e2", 70, {61, 2, 13, 2}, false, {}},
      {"vaz", "b797", 79, {70, 2, 13, 2}, false, {}},
      {"vaz", "b1797v", 114, {69, 26, 15, 12}, false, {}},
      {"vaz", "m74can", 114, {69, 26, 15, 12}, false, {}},
      {"dop", "kaluga", 16, {18, 2, 2, 2}, false, {}},
      {"dop", "mahahkala", 15, {17, 2, 2, 2}, false, {}},
      {"dop", "daaz", 17, {19, 2, 2, 2}, false, {}},
      {"dop", "mando", 6, {8, 2, 2, 2}, false, {}},
      {"dop", "2110", 22, {24, 2, 2, 2}, false, {}},
      {"dop", "2170", 21, {23, 2, 2, 2}, false, {}},
      {"dop", "panas", 33, {35, 2, 2, 2}, false, {}},
      {"dop", "halla", 25, {27, 2, 2, 2}, false, {}},
      {"gaz", "b1797g", 100, {63, 18, 13, 14}, true, {Ranges{{31, 44}, {46, 52}, {55, 62}}, {}, {}, {}}},
      {"gaz", "mik76", 58, {41, 8, 15, 2}, true, {Ranges{{2, 20}}, {}, {}, {}}},
      {"gaz", "m103e2", 122, {36, 12, 12, 70}, true, {Ranges{{2, 20}}, {}, {}, Ranges{{55, 55}}}},
      {"gaz", "m103e3", 120, {36, 12, 10, 70}, true, {Ranges{{2, 20}}, {}, {}, Ranges{{55, 55}}}},
      {"gaz11", "m11e2", 84, {42, 38, 10, 2}, true,
       {Ranges{{16, 20}, {25, 25}, {30, 34}, {37, 39}}, Ranges{{6, 17}}, {}, {}}},
      {"gaz11", "m11e3mt", 96, {42, 38, 12, 12}, true,
       {Ranges{{16, 20}, {25, 25}, {30, 34}, {37, 39}}, Ranges{{6, 17}}, {}, Ranges{{2, 6}}}},
      {"gaz11", "m11e3", 119, {42, 38, 20, 27}, true,
       {Ranges{{16, 20}, {25, 25}, {30, 34}, {37, 39}}, Ranges{{6, 17}}, {}, Ranges{{2, 6}, {17, 17}, {21, 25}}}},
      {"gaz12", "m12z405", 148, {66, 38, 20, 32}, true,
       {Ranges{{16, 20}, {25, 25}, {30, 34}, {37, 39}, {43, 47}, {58, 63}}, Ranges{{6, 17}}, {},
        Ranges{{11, 15}, {21, 23}, {26, 26}}}},
      {"gaz12", "m12_409", 122, {48, 38, 12, 32}, true,
       {Ranges{{16, 18}, {23, 23}, {28, 32}, {35, 37}, {41, 41}}, Ranges{{6, 17}}, {},
        Ranges{{11, 15}, {21, 23}, {26, 26}}}},
      {"gaz12", "mik123", 111, {82, 17, 18, 2}, true, {Ranges{{38, 57}}, {}, {}, {}}},
  };
  return cases;
}

// Asks for index 0, 1, 2, ... until the lookup returns an empty string, which is taken as the end.
// Every collected entry is therefore non-empty, and callers check the count against CatalogSize on
// their own.
std::vector<std::string> ReadAll(const char* family, const std::string& code) {
  std::vector<std::string> out;
  for (std::size_t i = 0;; ++i) {
    std::string e = CatalogLookup(family, code, i);
    if (e.empty()) break;
    out.push_back(std::move(e));
  }
  return out;
}

TEST(CatalogConsistency, EveryListMatchesItsDecoderColumns) {
  ASSERT_EQ(Cases().size(), 26u);
  std::size_t total = 0;
  for (const ListCase& c : Cases()) {
    SCOPED_TRACE(std::string(c.family) + "~" + c.key);
    const std::string code = MakeProfileCode(c.key);
    const std::vector<std::string> entries = ReadAll(c.family, code);
    ASSERT_EQ(entries.size(), c.entries);
    EXPECT_EQ(CatalogSize(c.family, code), c.entries);
    total += entries.size();

    // Holds the next expected column of each group, starting at 2. Entries of different groups may
    // interleave in the list, but within a group each must take the next column. After the loop
    // each counter is one past the group's last column, which is the group's column count.
    std::array<int, 4> next{2, 2, 2, 2};
    std::array<std::set<int>, 4> flags;
    std::set<std::string> numbers;
    std::string previousNumber;
    for (const std::string& e : entries) {
      const ParamDescriptorFields f = ParseParamDescriptor(e);
      SCOPED_TRACE(e);
      ASSERT_TRUE(f.kind == '0' || f.kind == '1');
      const int g = GroupIndexOfCode(f.groupCode);
      ASSERT_GE(g, 0);
      EXPECT_EQ(f.groupCode, GroupCodeOfIndex(g));
      ASSERT_TRUE(f.column.has_value());
      // A skipped, repeated or out-of-order column within a group fails here.
      EXPECT_EQ(*f.column, next[static_cast<std::size_t>(g)]++);
      if (f.kind == '1') flags[static_cast<std::size_t>(g)].insert(*f.column);
      EXPECT_EQ(f.number.size(), 3u);
      // All numbers are three characters long, so string order equals numeric order. The empty
      // start value is below any number, and gaps such as a skipped 070 still pass.
      EXPECT_GT(f.number, previousNumber);  // unique and ascending
      previousNumber = f.number;
      EXPECT_FALSE(f.shortName.empty());
      EXPECT_FALSE(f.fullName.empty());
    }
    for (std::size_t g = 0; g < 4; ++g) {
      EXPECT_EQ(next[g], c.colCount[g]) << "group " << GroupCodeOfIndex(static_cast<int>(g));
      if (!c.flagsKnown) continue;
      std::set<int> expected;
      // Expands the ranges into single columns. For example, m103e2's group 2107 range {55, 55}
      // yields {55}, so that group must have a flag at column 55 and nowhere else.
      for (const auto& [from, to] : c.flagColumns[g])
        for (int col = from; col <= to; ++col) expected.insert(col);
      EXPECT_EQ(flags[g], expected) << "group " << GroupCodeOfIndex(static_cast<int>(g));
    }
  }
  EXPECT_EQ(total, 1919u);
}

// The flag counts the dop and vaz tables state, per list.
TEST(CatalogConsistency, FlagCountsOfDopAndVazLists) {
  struct Row {
    const char* family;
    const char* key;
    int flags;
  };
  const Row rows[] = {
      {"dop", "kaluga", 6}, {"dop", "mahahkala", 6}, {"dop", "daaz", 6}, {"dop", "mando", 0},
      {"dop", "2110", 17},  {"dop", "2170", 13},     {"dop", "panas", 14}, {"dop", "halla", 14},
      {"vaz", "b154r", 50}, {"vaz", "b154e2", 58},   {"vaz", "mp7e2", 11}, {"vaz", "mp7e3", 38},
      {"vaz", "b797e2", 21}, {"vaz", "b797", 24},    {"vaz", "b1797v", 44}, {"vaz", "m74can", 44},
  };
  for (const Row& r : rows) {
    int flags = 0;
    // The kind character is an entry's first byte, so this counts the '1' entries over the whole
    // list, all groups together; ReadAll never yields an empty entry.
    for (const std::string& e : ReadAll(r.family, MakeProfileCode(r.key))) flags += e[0] == '1';
    EXPECT_EQ(flags, r.flags) << r.family << "~" << r.key;
  }
}

// Every list's code is unique across the whole catalogue and dispatches to a decoder.
TEST(CatalogConsistency, EveryListHasADecoderAndNoCodeRepeats) {
  std::set<std::string> codes;
  for (const ListCase& c : Cases()) {
    const std::string code = MakeProfileCode(c.key);
    // insert() reports false for a code already seen, so a second list mapping to the same code
    // fails.
    EXPECT_TRUE(codes.insert(code).second) << code;
    EXPECT_NE(DecoderForProfileCode(code), DecoderId::None) << code;
  }
  // The CSV profile's code must not coincide with any catalogue list's code.
  EXPECT_EQ(codes.count(std::string(kCsvProfileCode)), 0u);
}

}  // namespace
}  // namespace korvanta::profiles
