// The 26 catalogue lists against the decoder tables, in one table of cases. Per list:
// its profile code dispatches to the decoder and the registered table; the entries of
// each request group describe that group's columns 2, 3, ... in list order, with the kind
// of the column ('1' exactly on the table's two-state columns); every column is described
// once; the groups come in the list's own block order; and what each list says of its
// entries (count, two-state count, numbers, names) holds.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/decoders/dop/dop_profiles.h"
#include "core/decoders/gaz/gaz_family1.h"
#include "core/decoders/gaz/gaz_family23.h"
#include "core/decoders/vaz/vaz_engine_profiles.h"
#include "core/profiles/profile_chooser.h"
#include "decode_fixture.h"

namespace korvanta::decoders {
namespace {

using namespace testing;
using profiles::DecoderId;

using Ranges = std::vector<std::pair<int, int>>;  // inclusive column ranges

struct ListCase {
  const char* family;
  const char* key;
  DecoderId id;
  const DecoderProfile* table;
  std::size_t entries;
  std::array<int, 4> columns;  // GroupColCount of 2101, 2102, 2103, 2107
  int flags;                   // two-state entries
  // Group indexes of the list's blocks of entries in list order (0 = 2101, 1 = 2102,
  // 2 = 2103, 3 = 2107): "020" is 2101 entries, then 2103's, then 2101's again.
  const char* blocks;
  int byteOrder;  // of every value field; -1 where the table mixes them
  // Where given, the two-state columns as the unit descriptions list them (a second
  // source beside the table's field kinds).
  std::array<Ranges, 4> flagColumns{};
};

const ListCase kLists[] = {
    {"vaz", "b154r", DecoderId::Vaz1, &vaz::kVazB154r, 74, {70, 2, 8, 2}, 50, "020", -1},
    {"vaz", "b154e2", DecoderId::Vaz2, &vaz::kVazB154e2, 83, {79, 2, 8, 2}, 58, "020", -1},
    {"vaz", "mp7e2", DecoderId::Vaz3, &vaz::kVazMp7e2, 44, {40, 2, 8, 2}, 11, "02", -1},
    {"vaz", "mp7e3", DecoderId::Vaz4, &vaz::kVazMp7e3, 106, {100, 2, 10, 2}, 38, "02", -1},
    {"vaz", "b797e2", DecoderId::Vaz5, &vaz::kVazB797e2, 70, {61, 2, 13, 2}, 21, "02", -1},
    {"vaz", "b797", DecoderId::Vaz6, &vaz::kVazB797, 79, {70, 2, 13, 2}, 24, "02", -1},
    {"vaz", "b1797v", DecoderId::Vaz7, &vaz::kVazB1797v, 114, {69, 26, 15, 12}, 44, "0132", -1},
    {"vaz", "m74can", DecoderId::Vaz8, &vaz::kVazM74can, 114, {69, 26, 15, 12}, 44, "0132", -1},
    {"dop", "kaluga", DecoderId::Dop1, &dop::kDopKaluga, 16, {18, 2, 2, 2}, 6, "0", 0},
    {"dop", "mahahkala", DecoderId::Dop2, &dop::kDopMahahkala, 15, {17, 2, 2, 2}, 6, "0", 0},
    {"dop", "daaz", DecoderId::Dop3, &dop::kDopDaaz, 17, {19, 2, 2, 2}, 6, "0", 0},
    {"dop", "mando", DecoderId::Dop4, &dop::kDopMando, 6, {8, 2, 2, 2}, 0, "0", 0},
    {"dop", "2110", DecoderId::Dop5, &dop::kDop2110, 22, {24, 2, 2, 2}, 17, "0", 1},
    {"dop", "2170", DecoderId::Dop6, &dop::kDop2170, 21, {23, 2, 2, 2}, 13, "0", 1},
    {"dop", "panas", DecoderId::Dop7, &dop::kDopPanas, 33, {35, 2, 2, 2}, 14, "0", 1},
    {"dop", "halla", DecoderId::Dop8, &dop::kDopHalla, 25, {27, 2, 2, 2}, 14, "0", 1},
    {"gaz",
     "b1797g",
     DecoderId::Gaz1,
     &gaz::kGazB1797g,
     100,
     {63, 18, 13, 14},
     29,
     "02013010",
     0,
     {Ranges{{31, 44}, {46, 52}, {55, 62}}, {}, {}, {}}},
    {"gaz",
     "mik76",
     DecoderId::Gaz2,
     &gaz::kGazMik76,
     58,
     {41, 8, 15, 2},
     19,
     "012",
     0,
     {Ranges{{2, 20}}, {}, {}, {}}},
    {"gaz",
     "m103e2",
     DecoderId::Gaz3,
     &gaz::kGazM103e2,
     122,
     {36, 12, 12, 70},
     20,
     "0123",
     0,
     {Ranges{{2, 20}}, {}, {}, Ranges{{55, 55}}}},
    {"gaz",
     "m103e3",
     DecoderId::Gaz4,
     &gaz::kGazM103e3,
     120,
     {36, 12, 10, 70},
     20,
     "0123",
     0,
     {Ranges{{2, 20}}, {}, {}, Ranges{{55, 55}}}},
    {"gaz11",
     "m11e2",
     DecoderId::Gaz5,
     &gaz::kGazM11e2,
     84,
     {42, 38, 10, 2},
     26,
     "021",
     -1,
     {Ranges{{16, 20}, {25, 25}, {30, 34}, {37, 39}}, Ranges{{6, 17}}, {}, {}}},
    {"gaz11",
     "m11e3mt",
     DecoderId::Gaz6,
     &gaz::kGazM11e3mt,
     96,
     {42, 38, 12, 12},
     31,
     "0321",
     -1,
     {Ranges{{16, 20}, {25, 25}, {30, 34}, {37, 39}}, Ranges{{6, 17}}, {}, Ranges{{2, 6}}}},
    {"gaz11",
     "m11e3",
     DecoderId::Gaz7,
     &gaz::kGazM11e3,
     119,
     {42, 38, 20, 27},
     37,
     "0321",
     -1,
     {Ranges{{16, 20}, {25, 25}, {30, 34}, {37, 39}},
      Ranges{{6, 17}},
      {},
      Ranges{{2, 6}, {17, 17}, {21, 25}}}},
    {"gaz12",
     "m12z405",
     DecoderId::Gaz8,
     &gaz::kGazM12z405,
     148,
     {66, 38, 20, 32},
     46,
     "0321",
     -1,
     {Ranges{{16, 20}, {25, 25}, {30, 34}, {37, 39}, {43, 47}, {58, 63}},
      Ranges{{6, 17}},
      {},
      Ranges{{11, 15}, {21, 23}, {26, 26}}}},
    {"gaz12",
     "m12_409",
     DecoderId::Gaz9,
     &gaz::kGazM12_409,
     122,
     {48, 38, 12, 32},
     34,
     "0321",
     -1,
     {Ranges{{16, 18}, {23, 23}, {28, 32}, {35, 37}, {41, 41}},
      Ranges{{6, 17}},
      {},
      Ranges{{11, 15}, {21, 23}, {26, 26}}}},
    {"gaz12",
     "mik123",
     DecoderId::Gaz10,
     &gaz::kGazMik123,
     111,
     {82, 17, 18, 2},
     20,
     "021",
     -1,
     {Ranges{{38, 57}}, {}, {}, {}}},
};

const FieldSpec* FieldOfColumn(const DecoderProfile& p, int group, int column) {
  for (const FieldSpec& f : p.groups[group].fields)
    if (f.column == column) return &f;
  return nullptr;
}

TEST(CatalogConsistency, EveryListMatchesItsDecoderTable) {
  ASSERT_EQ(std::size(kLists), 26u);
  std::size_t total = 0;
  for (const ListCase& c : kLists) {
    SCOPED_TRACE(std::string(c.family) + "~" + c.key);
    const std::string code = profiles::MakeProfileCode(c.key);

    // Dispatch: code -> decoder -> the registered table, which the load runs.
    ASSERT_NO_FATAL_FAILURE(ExpectListedDecoder(c.family, c.key, c.id, c.entries));
    ASSERT_EQ(FindDecoderProfile(c.id), c.table);
    EXPECT_EQ(DecoderProfileForCode(code), c.table);
    EXPECT_EQ(c.table->name, profiles::DecoderName(c.id));
    EXPECT_TRUE(profiles::CatalogLookup(c.family, code, c.entries).empty());
    const DecoderProfile& p = *c.table;
    for (int g = 0; g < kGroupCount; ++g) EXPECT_EQ(p.groups[g].columns, c.columns[g]) << "group " << g;

    // Each group's fields are evaluated in column order, each column once.
    for (int g = 0; g < kGroupCount; ++g) {
      int previous = 1;
      for (const FieldSpec& f : p.groups[g].fields) {
        EXPECT_GT(f.column, previous) << "group " << g;
        previous = f.column;
      }
    }

    // The memory reads fill value columns of group 2103 besides the field table.
    ColumnKinds kinds = KindsOfTable(p);
    for (const MemoryReadSpec& m : p.memoryReads) {
      EXPECT_TRUE(kinds[G2103].emplace(m.column, '0').second) << "column twice: " << m.column;
    }

    // The entries themselves, and the list's blocks of groups.
    std::array<int, 4> next{2, 2, 2, 2};
    std::array<std::set<int>, 4> flags;
    std::string previousNumber, blocks;
    int flagCount = 0;
    ASSERT_NO_FATAL_FAILURE(
        ExpectListNamesColumns(c.family, c.key, p, kinds,
                               [&](std::size_t, const profiles::ParamDescriptorFields& d, int g, int column) {
                                 ASSERT_TRUE(d.kind == '0' || d.kind == '1');
                                 EXPECT_EQ(d.groupCode, intake::kGroupCodes[static_cast<std::size_t>(g)]);
                                 EXPECT_EQ(column, next[static_cast<std::size_t>(g)]++);
                                 if (blocks.empty() || blocks.back() != static_cast<char>('0' + g))
                                   blocks += static_cast<char>('0' + g);
                                 if (d.kind == '1') {
                                   flags[static_cast<std::size_t>(g)].insert(column);
                                   ++flagCount;
                                 }
                                 EXPECT_EQ(d.number.size(), 3u);
                                 EXPECT_GT(d.number, previousNumber);  // unique and ascending
                                 previousNumber = d.number;
                                 EXPECT_FALSE(d.shortName.empty());
                                 EXPECT_FALSE(d.fullName.empty());
                                 // Hour meters keep their whole seconds: an integer text the views turn into
                                 // h:mm:ss.
                                 static const std::string kHours = text::utf8ToCp1251("(ч:м:с)");
                                 if (d.shortName.find(kHours) != std::string::npos) {
                                   EXPECT_EQ(c.id, DecoderId::Gaz10);
                                   EXPECT_EQ(g, G2102);
                                   const FieldSpec* f = FieldOfColumn(p, g, column);
                                   ASSERT_NE(f, nullptr);
                                   EXPECT_EQ(f->formula, Formula::PidInt13);
                                 }
                               }));
    EXPECT_EQ(blocks, c.blocks);
    EXPECT_EQ(flagCount, c.flags);
    for (std::size_t g = 0; g < 4; ++g) {
      EXPECT_EQ(next[g], c.columns[g]) << "group " << intake::kGroupCodes[g];
      if (c.flagColumns == std::array<Ranges, 4>{}) continue;
      std::set<int> expected;
      for (const auto& [from, to] : c.flagColumns[g])
        for (int col = from; col <= to; ++col) expected.insert(col);
      EXPECT_EQ(flags[g], expected) << "group " << intake::kGroupCodes[g];
    }

    // Non-default two-state texts sit on two-state columns; value fields share one byte
    // order where the family reads every word alike.
    for (const FlagText& t : p.flagTexts) {
      const FieldSpec* f = FieldOfColumn(p, t.group, t.column);
      EXPECT_TRUE(f != nullptr && f->kind != FieldKind::Value) << "column " << t.column;
    }
    if (c.byteOrder >= 0) {
      for (int g = 0; g < kGroupCount; ++g) {
        for (const FieldSpec& f : p.groups[g].fields) {
          if (f.kind == FieldKind::Value) {
            EXPECT_EQ(f.byteOrder, c.byteOrder) << "column " << f.column;
          }
        }
      }
    }
    total += c.entries;
  }
  EXPECT_EQ(total, 1919u);
}

// Every list's code is unique across the whole catalogue and dispatches to a decoder.
TEST(CatalogConsistency, EveryListHasADecoderAndNoCodeRepeats) {
  std::set<std::string> codes;
  for (const ListCase& c : kLists) {
    const std::string code = profiles::MakeProfileCode(c.key);
    EXPECT_TRUE(codes.insert(code).second) << code;
    EXPECT_NE(profiles::DecoderForProfileCode(code), DecoderId::None) << code;
  }
  EXPECT_EQ(codes.count(std::string(profiles::kCsvProfileCode)), 0u);
}

// With these decoders every profile radio that start-up enables has a decoder.
TEST(CatalogConsistency, EveryEnabledProfileHasItsDecoder) {
  int enabled = 0;
  for (const auto& radio : profiles::ProfileRadios()) {
    const auto served = profiles::RadioServedByCatalog(radio.hint);
    if (!served || !*served) continue;
    ++enabled;
    const auto parts = profiles::SplitProfileKey(radio.hint);
    EXPECT_NE(FindDecoderProfile(profiles::DecoderForProfileCode(parts.code)), nullptr) << radio.name;
  }
  EXPECT_GT(enabled, 40);
}

// The power-steering, heater/climate and first-family GAZ tables: the options that tell
// them from the run's defaults, and nothing else.
TEST(CatalogConsistency, OptionsOfTheAuxiliaryAndFirstFamilyGazTables) {
  for (const ListCase& c : kLists) {
    const std::string_view family = c.family;
    if (family != "dop" && family != "gaz") continue;
    SCOPED_TRACE(c.key);
    const DecoderProfile& p = *c.table;
    for (int g = 0; g < kGroupCount; ++g)
      for (const FieldSpec& f : p.groups[g].fields) EXPECT_NE(f.kind, FieldKind::FlagValue);
    EXPECT_TRUE(p.flagTexts.empty());
    EXPECT_TRUE(p.memoryReads.empty());
    EXPECT_TRUE(p.requestModes.empty());
    const bool mando = std::string_view(c.key) == "mando";
    const bool single = std::string_view(c.key) == "b1797g";
    EXPECT_EQ(p.fixedZeroRun, mando ? "00 00 00 00 00 00 00 00" : "");
    EXPECT_EQ(p.sharedAge, single);
    for (const HeaderRule& h : p.headers) {
      EXPECT_EQ(h.minLength, mando ? 35 : 40);
      EXPECT_EQ(h.shift, 0);
      EXPECT_EQ(h.alsoFills, single ? (1u << G2102) | (1u << G2103) | (1u << G2107) : 0u);
    }
    EXPECT_EQ(p.group2102TabCaption, single ? "Парам. воспламенения" : "Доп. парам. 1");
    EXPECT_EQ(p.group2107TabCaption, single ? "Парам. детонации" : "Доп. парам. 2");
  }
}

}  // namespace
}  // namespace korvanta::decoders
