// The power-steering, heater/climate and first-family GAZ tables against their
// catalogue lists: the entries of one group, in catalogue order, describe that group's
// columns 2, 3, ... in order, with the kind of the column ('1' exactly on the two-state
// columns); and the options each unit needs are set on its table.
#include <gtest/gtest.h>

#include <string_view>

#include "core/decoders/dop/dop_profiles.h"
#include "core/decoders/gaz/gaz_family1.h"
#include "decode_fixture.h"

namespace korvanta::decoders {
namespace {

using namespace testing;
using profiles::DecoderId;

struct Expected {
  const char* family;
  const char* key;
  DecoderId id;
  const DecoderProfile* table;
  std::array<int, 4> columns;  // GroupColCount
  std::size_t entries;
  int byteOrder;  // of every value field: 1 = low byte first
};

const Expected kProfiles[] = {
    {"dop", "kaluga", DecoderId::Dop1, &dop::kDop1, {18, 2, 2, 2}, 16, 0},
    {"dop", "mahahkala", DecoderId::Dop2, &dop::kDop2, {17, 2, 2, 2}, 15, 0},
    {"dop", "daaz", DecoderId::Dop3, &dop::kDop3, {19, 2, 2, 2}, 17, 0},
    {"dop", "mando", DecoderId::Dop4, &dop::kDop4, {8, 2, 2, 2}, 6, 0},
    {"dop", "2110", DecoderId::Dop5, &dop::kDop5, {24, 2, 2, 2}, 22, 1},
    {"dop", "2170", DecoderId::Dop6, &dop::kDop6, {23, 2, 2, 2}, 21, 1},
    {"dop", "panas", DecoderId::Dop7, &dop::kDop7, {35, 2, 2, 2}, 33, 1},
    {"dop", "halla", DecoderId::Dop8, &dop::kDop8, {27, 2, 2, 2}, 25, 1},
    {"gaz", "b1797g", DecoderId::Gaz1, &gaz::kGaz1, {63, 18, 13, 14}, 100, 0},
    {"gaz", "mik76", DecoderId::Gaz2, &gaz::kGaz2, {41, 8, 15, 2}, 58, 0},
    {"gaz", "m103e2", DecoderId::Gaz3, &gaz::kGaz3, {36, 12, 12, 70}, 122, 0},
    {"gaz", "m103e3", DecoderId::Gaz4, &gaz::kGaz4, {36, 12, 10, 70}, 120, 0},
};

TEST(DopGaz1CatalogConsistency, DispatchAndColumnsMatchTheCatalogueLists) {
  for (const auto& e : kProfiles) {
    SCOPED_TRACE(e.key);
    ASSERT_NO_FATAL_FAILURE(ExpectListedDecoder(e.family, e.key, e.id, e.entries));
    ASSERT_EQ(FindDecoderProfile(e.id), e.table);
    EXPECT_EQ(e.table->name, profiles::DecoderName(e.id));
    for (int g = 0; g < kGroupCount; ++g) EXPECT_EQ(e.table->groups[g].columns, e.columns[g]) << "group " << g;
    ASSERT_NO_FATAL_FAILURE(ExpectListNamesColumns(e.family, e.key, *e.table, KindsOfTable(*e.table)));
    EXPECT_TRUE(profiles::CatalogLookup(e.family, profiles::MakeProfileCode(e.key), e.entries).empty());
  }
}

// The options that tell these units from the run's defaults, and nothing else.
TEST(DopGaz1CatalogConsistency, AnswersAndOptionsOfTheTables) {
  for (const auto& e : kProfiles) {
    SCOPED_TRACE(e.key);
    const DecoderProfile& p = *e.table;
    for (int g = 0; g < kGroupCount; ++g) {
      for (const FieldSpec& f : p.groups[g].fields) {
        EXPECT_NE(f.kind, FieldKind::FlagValue);
        if (f.kind == FieldKind::Value) {
          EXPECT_EQ(f.byteOrder, e.byteOrder) << "column " << f.column;
        }
      }
    }
    EXPECT_TRUE(p.flagTexts.empty());
    EXPECT_TRUE(p.memoryReads.empty());
    EXPECT_TRUE(p.requestModes.empty());
    const bool mando = std::string_view(e.key) == "mando";
    const bool single = std::string_view(e.key) == "b1797g";
    EXPECT_EQ(p.fixedZeroRun, mando ? "00 00 00 00 00 00 00 00" : "");
    EXPECT_EQ(p.sharedAge, single);
    for (const HeaderRule& h : p.headers) {
      EXPECT_EQ(h.minLength, mando ? 35 : 40);
      EXPECT_EQ(h.shift, 0);
      EXPECT_EQ(h.alsoFills, single ? (1u << G2102) | (1u << G2103) | (1u << G2107) : 0u);
    }
    EXPECT_EQ(p.tabZaj, single ? "Парам. воспламенения" : "Доп. парам. 1");
    EXPECT_EQ(p.tabDet, single ? "Парам. детонации" : "Доп. парам. 2");
  }
}

}  // namespace
}  // namespace korvanta::decoders
