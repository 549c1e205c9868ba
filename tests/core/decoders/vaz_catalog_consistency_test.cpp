// Every VAZ engine table against its catalogue list: the i-th entry of a group describes
// the group's i-th parameter column, so kinds and counts must line up exactly.
#include <gtest/gtest.h>

#include "decode_fixture.h"

namespace korvanta::decoders {
namespace {

using namespace testing;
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
    ASSERT_NO_FATAL_FAILURE(ExpectListedDecoder("vaz", e.key, e.id, e.entries));
    const DecoderProfile& p = *FindDecoderProfile(e.id);
    // The memory reads fill value columns of group 2103 besides the field table.
    ColumnKinds kinds = KindsOfTable(p);
    for (const MemoryReadSpec& m : p.memoryReads) {
      EXPECT_TRUE(kinds[G2103].emplace(m.column, '0').second) << "column twice: " << m.column;
    }
    ASSERT_NO_FATAL_FAILURE(ExpectListNamesColumns("vaz", e.key, p, kinds));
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
