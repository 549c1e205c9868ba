/*
 * Ties each model key to its family, three-digit profile number and decoder through one fixed
 * table, and derives every code and decoder lookup from it. MakeProfileCode puts a row's number in
 * front of the trimmed key, DecoderForProfileCode goes the other way by matching a code against
 * number plus key of each row, and DecoderName indexes a name array that runs parallel to the
 * DecoderId enumerators. Table order is the load command's dispatch order.
 */
#include "core/profiles/profile_codes.h"

#include <array>

#include "core/profiles/text_util.h"

namespace korvanta::profiles {
namespace {

using D = DecoderId;

// The first row whose key equals the trimmed key wins, so keys must stay unique; the "b797" row
// yields "230b797" and the "b797e2" row "030b797e2".
constexpr std::array<ModelKeyInfo, 29> kModelKeys{{
    {"b154r", "vaz", "110", D::Vaz1},     {"b154e2", "vaz", "190", D::Vaz2},
    {"mp7e2", "vaz", "070", D::Vaz3},     {"mp7e3", "vaz", "210", D::Vaz4},
    {"b797e2", "vaz", "030", D::Vaz5},    {"b797", "vaz", "230", D::Vaz6},
    {"b1797v", "vaz", "150", D::Vaz7},    {"m74can", "vaz", "010", D::Vaz8},
    {"kaluga", "dop", "080", D::Dop1},    {"mahahkala", "dop", "160", D::Dop2},
    {"daaz", "dop", "020", D::Dop3},      {"mando", "dop", "090", D::Dop4},
    {"2110", "dop", "120", D::Dop5},      {"2170", "dop", "200", D::Dop6},
    {"panas", "dop", "050", D::Dop7},     {"halla", "dop", "170", D::Dop8},
    {"b1797g", "gaz", "040", D::Gaz1},    {"mik76", "gaz", "130", D::Gaz2},
    {"m103e2", "gaz", "220", D::Gaz3},    {"m103e3", "gaz", "180", D::Gaz4},
    {"m11e2", "gaz11", "100", D::Gaz5},   {"m11e3mt", "gaz11", "060", D::Gaz6},
    {"m11e3", "gaz11", "140", D::Gaz7},   {"m12z405", "gaz12", "250", D::Gaz8},
    {"m12_409", "gaz12", "275", D::Gaz9}, {"mik123", "gaz12", "280", D::Gaz10},
    {"largus", "vaz", "260", D::None},    {"megane", "fra", "240", D::None},
    {"logan", "fra", "270", D::None},
}};

// Indexed by the numeric DecoderId: slot 0 is the empty name of None, then one name per enumerator
// in declaration order, so inserting an enumerator anywhere but the end shifts every later name.
constexpr std::array<std::string_view, 27> kDecoderNames{
    "",
    "DecodeLogVaz1",
    "DecodeLogVaz2",
    "DecodeLogVaz3",
    "DecodeLogVaz4",
    "DecodeLogVaz5",
    "DecodeLogVaz6",
    "DecodeLogVaz7",
    "DecodeLogVaz8",
    "DecodeLogDop1",
    "DecodeLogDop2",
    "DecodeLogDop3",
    "DecodeLogDop4",
    "DecodeLogDop5",
    "DecodeLogDop6",
    "DecodeLogDop7",
    "DecodeLogDop8",
    "DecodeLogGaz1",
    "DecodeLogGaz2",
    "DecodeLogGaz3",
    "DecodeLogGaz4",
    "DecodeLogGaz5",
    "DecodeLogGaz6",
    "DecodeLogGaz7",
    "DecodeLogGaz8",
    "DecodeLogGaz9",
    "DecodeLogGaz10",
};

}  // namespace

std::span<const ModelKeyInfo> ModelKeys() { return kModelKeys; }

std::string MakeProfileCode(std::string_view modelKey) {
  const std::string_view key = detail::Trim(modelKey);
  // A blank key gives "" before any scan, not kUnknownProfileCode.
  if (key.empty()) return {};
  for (const ModelKeyInfo& row : kModelKeys) {
    if (row.key == key) {
      std::string code(row.number);
      code += key;
      return code;
    }
  }
  return std::string(kUnknownProfileCode);
}

DecoderId DecoderForProfileCode(std::string_view profileCode) {
  for (const ModelKeyInfo& row : kModelKeys) {
    // Rows without a decoder are skipped, so the codes of largus, megane and logan fall through to
    // None.
    if (row.decoder == DecoderId::None) continue;
    // The length test makes the match exact: "230b797" has the length of the b797 row only, so a
    // shorter key never matches as a prefix of a longer one; the code is not trimmed here.
    if (profileCode.size() == row.number.size() + row.key.size() &&
        profileCode.substr(0, row.number.size()) == row.number &&
        profileCode.substr(row.number.size()) == row.key) {
      return row.decoder;
    }
  }
  return DecoderId::None;
}

std::string_view DecoderName(DecoderId id) {
  const auto i = static_cast<std::size_t>(id);
  // Values past the array yield an empty name instead of reading beyond it.
  return i < kDecoderNames.size() ? kDecoderNames[i] : std::string_view{};
}

}  // namespace korvanta::profiles
