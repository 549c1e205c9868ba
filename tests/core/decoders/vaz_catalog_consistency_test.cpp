// Every VAZ engine table against its catalogue list: the i-th entry of a group describes
// the group's i-th parameter column, so kinds and counts must line up exactly.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "core/decoders/decoder_registry.h"
#include "core/profiles/catalog.h"
#include "core/profiles/profile_codes.h"

namespace korvanta::decoders {
namespace {

using profiles::DecoderId;

struct Expected {
  const char* key;
  DecoderId id;
  std::size_t entries;
};

const Expected kVaz[] = {
    {"b154r", DecoderId::Vaz1, 74},  {"b154e2", DecoderId::Vaz2, 83},
    {"mp7e2", DecoderId::Vaz3, 44},  {"mp7e3", DecoderId::Vaz4, 106},
    {"b797e2", DecoderId::Vaz5, 70}, {"b797", DecoderId::Vaz6, 79},
    {"b1797v", DecoderId::Vaz7, 114}, {"m74can", DecoderId::Vaz8, 114},
};

TEST(VazCatalogConsistency, KindsAndColumnsMatchTheFieldTables) {
  for (const auto& e : kVaz) {
    SCOPED_TRACE(e.key);
    const std::string code = profiles::MakeProfileCode(e.key);
    ASSERT_EQ(profiles::DecoderForProfileCode(code), e.id);
    const DecoderProfile* p = FindDecoderProfile(e.id);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(profiles::CatalogSize("vaz", code), e.entries);

    // Columns the table fills per group, with their kind.
    std::map<int, std::map<int, char>> tableKinds;
    for (int g = 0; g < kGroupCount; ++g) {
      for (const FieldSpec& f : p->groups[g].fields) {
        const char kind = f.kind == FieldKind::Value ? '0' : '1';
        EXPECT_TRUE(tableKinds[g].emplace(f.column, kind).second) << "column twice: " << f.column;
      }
    }
    for (const MemoryReadSpec& m : p->memoryReads) {
      EXPECT_TRUE(tableKinds[G2103].emplace(m.column, '0').second) << "column twice: " << m.column;
    }

    std::map<int, int> nextColumn;
    for (std::size_t i = 0; i < e.entries; ++i) {
      const auto d = profiles::ParseParamDescriptor(profiles::CatalogLookup("vaz", code, i));
      const int g = profiles::GroupIndexOfCode(d.groupCode);
      ASSERT_GE(g, 0) << "entry " << i;
      const int column = nextColumn.try_emplace(g, 2).first->second++;
      ASSERT_TRUE(d.column.has_value());
      EXPECT_EQ(*d.column, column) << "entry " << i;
      const auto it = tableKinds[g].find(column);
      ASSERT_NE(it, tableKinds[g].end()) << "group " << g << " column " << column << " not decoded";
      EXPECT_EQ(d.kind, it->second) << "group " << g << " column " << column;
    }
    for (int g = 0; g < kGroupCount; ++g) {
      const int entries = nextColumn.count(g) ? nextColumn[g] - 2 : 0;
      EXPECT_EQ(entries + 2, p->groups[g].columns) << "group " << g;
      EXPECT_EQ(static_cast<std::size_t>(entries), tableKinds[g].size()) << "group " << g;
    }
  }
}

TEST(VazCatalogConsistency, TwoStateTextsSitOnTwoStateColumns) {
  for (const auto& e : kVaz) {
    const DecoderProfile* p = FindDecoderProfile(e.id);
    for (const FlagText& t : p->flagTexts) {
      bool found = false;
      for (const FieldSpec& f : p->groups[t.group].fields) {
        found |= f.column == t.column && f.kind != FieldKind::Value;
      }
      EXPECT_TRUE(found) << e.key << " column " << t.column;
    }
  }
}

}  // namespace
}  // namespace korvanta::decoders
