/*
 * Checks MakeProfileCode and DecoderForProfileCode. MakeProfileCode trims a key and puts its
 * three-digit number in front, gives AAABBBCCC for an unknown key and an empty code for a blank
 * one. DecoderForProfileCode maps whole codes to a DecoderId, in the order of the load command's
 * table, and DecoderName names each decoder.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/profiles/profile_codes.h"

namespace korvanta::profiles {
namespace {

TEST(MakeProfileCode, KeysBlanksCaseAndUnknownKeys) {
  struct Case {
    const char* key;
    const char* code;
  };
  // Keys match whole and case-sensitive: MIK123, a key with an inner blank and the prefix b79 are
  // unknown, while spaces and a TAB at the ends are dropped.
  const Case cases[] = {
      {"b797", "230b797"},
      {" mik123 ", "280mik123"},
      {"\tmik123", "280mik123"},
      {"MIK123", "AAABBBCCC"},
      {"   ", ""},
      {"", ""},
      {"m12_409", "275m12_409"},
      {"2110", "1202110"},
      {"largus", "260largus"},
      {"logan", "270logan"},
      {"b797 x", "AAABBBCCC"},
      {"b79", "AAABBBCCC"},
  };
  // Quotes make blank keys visible in a failure message.
  for (const Case& c : cases) EXPECT_EQ(MakeProfileCode(c.key), c.code) << "'" << c.key << "'";
}

// The load command's dispatch table, in its order.
TEST(DecoderForProfileCode, FollowsTheDispatchTable) {
  struct Row {
    const char* key;
    const char* number;
    DecoderId decoder;
    const char* name;
  };
  const Row rows[] = {
      {"b154r", "110", DecoderId::Vaz1, "DecodeLogVaz1"},
      {"b154e2", "190", DecoderId::Vaz2, "DecodeLogVaz2"},
      {"mp7e2", "070", DecoderId::Vaz3, "DecodeLogVaz3"},
      {"mp7e3", "210", DecoderId::Vaz4, "DecodeLogVaz4"},
      {"b797e2", "030", DecoderId::Vaz5, "DecodeLogVaz5"},
      {"b797", "230", DecoderId::Vaz6, "DecodeLogVaz6"},
      {"b1797v", "150", DecoderId::Vaz7, "DecodeLogVaz7"},
      {"m74can", "010", DecoderId::Vaz8, "DecodeLogVaz8"},
      {"kaluga", "080", DecoderId::Dop1, "DecodeLogDop1"},
      {"mahahkala", "160", DecoderId::Dop2, "DecodeLogDop2"},
      {"daaz", "020", DecoderId::Dop3, "DecodeLogDop3"},
      {"mando", "090", DecoderId::Dop4, "DecodeLogDop4"},
      {"2110", "120", DecoderId::Dop5, "DecodeLogDop5"},
      {"2170", "200", DecoderId::Dop6, "DecodeLogDop6"},
      {"panas", "050", DecoderId::Dop7, "DecodeLogDop7"},
      {"halla", "170", DecoderId::Dop8, "DecodeLogDop8"},
      {"b1797g", "040", DecoderId::Gaz1, "DecodeLogGaz1"},
      {"mik76", "130", DecoderId::Gaz2, "DecodeLogGaz2"},
      {"m103e2", "220", DecoderId::Gaz3, "DecodeLogGaz3"},
      {"m103e3", "180", DecoderId::Gaz4, "DecodeLogGaz4"},
      {"m11e2", "100", DecoderId::Gaz5, "DecodeLogGaz5"},
      {"m11e3mt", "060", DecoderId::Gaz6, "DecodeLogGaz6"},
      {"m11e3", "140", DecoderId::Gaz7, "DecodeLogGaz7"},
      {"m12z405", "250", DecoderId::Gaz8, "DecodeLogGaz8"},
      {"m12_409", "275", DecoderId::Gaz9, "DecodeLogGaz9"},
      {"mik123", "280", DecoderId::Gaz10, "DecodeLogGaz10"},
  };
  // Each code is the number followed by the key, for example "230" + "b797" = "230b797", and that
  // code picks the row's decoder.
  for (const Row& r : rows) {
    const std::string code = MakeProfileCode(r.key);
    EXPECT_EQ(code, std::string(r.number) + r.key);
    EXPECT_EQ(DecoderForProfileCode(code), r.decoder) << code;
    EXPECT_EQ(DecoderName(r.decoder), r.name);
  }
  // Known codes with no decoder (Largus, Megane, Logan), the csv pseudo code, AAABBBCCC and codes
  // with a leading blank or upper case all give None: the lookup neither trims nor folds case.
  for (const char* code :
       {"260largus", "240megane", "270logan", "AAABBBCCC", "", "000csv", " 230b797", "230B797"})
    EXPECT_EQ(DecoderForProfileCode(code), DecoderId::None) << "'" << code << "'";
}

}  // namespace
}  // namespace korvanta::profiles
