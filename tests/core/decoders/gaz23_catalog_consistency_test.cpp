// The six later GAZ tables against their catalogue lists: the lists name the columns
// group by group in the order 2101, 2107, 2103, 2102, one entry per column, two-state
// entries exactly on two-state columns. And every profile the chooser enables loads.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/decoders/decoder_registry.h"
#include "core/profiles/catalog.h"
#include "core/profiles/profile_chooser.h"
#include "core/profiles/profile_codes.h"
#include "core/text/cp1251.h"

namespace korvanta::decoders {
namespace {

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
    const std::string code = profiles::MakeProfileCode(e.key);
    ASSERT_EQ(profiles::DecoderForProfileCode(code), e.id);
    const DecoderProfile* p = FindDecoderProfile(e.id);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(profiles::CatalogSize(e.family, code), e.entries);

    // Each group's table fills columns 2.. once each, in ascending order.
    for (int g = 0; g < kGroupCount; ++g) {
      int next = 2;
      for (const FieldSpec& f : p->groups[g].fields) EXPECT_EQ(f.column, next++) << "group " << g;
      EXPECT_EQ(next, p->groups[g].columns) << "group " << g;
    }

    const std::vector<int> blockOrder = {G2101, G2107, G2103, G2102};
    std::size_t block = 0;
    std::map<int, int> nextColumn;
    for (std::size_t i = 0; i < e.entries; ++i) {
      SCOPED_TRACE("entry " + std::to_string(i));
      const auto d = profiles::ParseParamDescriptor(profiles::CatalogLookup(e.family, code, i));
      const int g = profiles::GroupIndexOfCode(d.groupCode);
      ASSERT_GE(g, 0);
      while (block < blockOrder.size() && blockOrder[block] != g) ++block;
      ASSERT_LT(block, blockOrder.size()) << "group " << g << " out of the order 2101, 2107, 2103, 2102";
      const int column = nextColumn.try_emplace(g, 2).first->second++;
      ASSERT_TRUE(d.column.has_value());
      EXPECT_EQ(*d.column, column);
      const FieldSpec* f = FieldOfColumn(*p, g, column);
      ASSERT_NE(f, nullptr) << "group " << g << " column " << column << " not decoded";
      EXPECT_EQ(d.kind, f->kind == FieldKind::Value ? '0' : '1') << "group " << g << " column " << column;
      // Hour meters keep their whole seconds: an integer text the views turn into h:mm:ss.
      static const std::string kHours = text::utf8ToCp1251("(ч:м:с)");
      if (d.shortName.find(kHours) != std::string::npos) {
        EXPECT_EQ(e.id, DecoderId::Gaz10);
        EXPECT_EQ(g, G2102);
        EXPECT_EQ(f->formula, "PidInt13");
      }
    }
    for (int g = 0; g < kGroupCount; ++g) {
      const int described = nextColumn.count(g) ? nextColumn[g] : 2;
      EXPECT_EQ(described, p->groups[g].columns) << "group " << g;
    }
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
