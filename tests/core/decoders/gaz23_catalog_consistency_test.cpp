// The six later GAZ tables against their catalogue lists: the lists name the columns
// group by group in the order 2101, 2107, 2103, 2102, one entry per column, two-state
// entries exactly on two-state columns. And every profile the chooser enables loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/profiles/profile_chooser.h"
#include "core/text/cp1251.h"
#include "decode_fixture.h"

namespace korvanta::decoders {
namespace {

using namespace testing;
using profiles::DecoderId;

struct Expected {
  const char* key;
  const char* family;
  DecoderId id;
  std::size_t entries;
};

const Expected kLists[] = {
    {"m11e2", "gaz11", DecoderId::Gaz5, 84},     {"m11e3mt", "gaz11", DecoderId::Gaz6, 96},
    {"m11e3", "gaz11", DecoderId::Gaz7, 119},    {"m12z405", "gaz12", DecoderId::Gaz8, 148},
    {"m12_409", "gaz12", DecoderId::Gaz9, 122},  {"mik123", "gaz12", DecoderId::Gaz10, 111},
};

const FieldSpec* FieldOfColumn(const DecoderProfile& p, int group, int column) {
  for (const FieldSpec& f : p.groups[group].fields)
    if (f.column == column) return &f;
  return nullptr;
}

TEST(Gaz23CatalogConsistency, ListsNameEveryColumnOnceInGroupOrder) {
  for (const Expected& e : kLists) {
    SCOPED_TRACE(e.key);
    ASSERT_NO_FATAL_FAILURE(ExpectListedDecoder(e.family, e.key, e.id, e.entries));
    const DecoderProfile& p = *FindDecoderProfile(e.id);

    // Each group's table fills columns 2.. once each, in ascending order.
    for (int g = 0; g < kGroupCount; ++g) {
      int next = 2;
      for (const FieldSpec& f : p.groups[g].fields) EXPECT_EQ(f.column, next++) << "group " << g;
      EXPECT_EQ(next, p.groups[g].columns) << "group " << g;
    }

    const std::vector<int> blockOrder = {G2101, G2107, G2103, G2102};
    std::size_t block = 0;
    ASSERT_NO_FATAL_FAILURE(ExpectListNamesColumns(
        e.family, e.key, p, KindsOfTable(p),
        [&](std::size_t, const profiles::ParamDescriptorFields& d, int g, int column) {
          while (block < blockOrder.size() && blockOrder[block] != g) ++block;
          ASSERT_LT(block, blockOrder.size()) << "group " << g << " out of the order 2101, 2107, 2103, 2102";
          // Hour meters keep their whole seconds: an integer text the views turn into h:mm:ss.
          static const std::string kHours = text::utf8ToCp1251("(ч:м:с)");
          if (d.shortName.find(kHours) != std::string::npos) {
            EXPECT_EQ(e.id, DecoderId::Gaz10);
            EXPECT_EQ(g, G2102);
            EXPECT_EQ(FieldOfColumn(p, g, column)->formula, Formula::PidInt13);
          }
        }));
  }
}

// With these decoders every profile radio that start-up enables has a decoder.
TEST(Gaz23CatalogConsistency, EveryEnabledProfileHasItsDecoder) {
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

}  // namespace
}  // namespace korvanta::decoders
