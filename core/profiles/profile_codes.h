#pragma once
// Profile codes: the model key of a profile radio, its three-digit profile number,
// and the decoder that serves it. The catalogue and the load command both compare
// codes made here, so this table is the one place a key is tied to a number.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korvanta::profiles {

// Decoder that serves a profile code. The decoders bind their entry points to
// these values; the catalogue itself never depends on them.
enum class DecoderId : std::uint8_t {
  None = 0,
  Vaz1,
  Vaz2,
  Vaz3,
  Vaz4,
  Vaz5,
  Vaz6,
  Vaz7,
  Vaz8,
  Dop1,
  Dop2,
  Dop3,
  Dop4,
  Dop5,
  Dop6,
  Dop7,
  Dop8,
  Gaz1,
  Gaz2,
  Gaz3,
  Gaz4,
  Gaz5,
  Gaz6,
  Gaz7,
  Gaz8,
  Gaz9,
  Gaz10,
};

// One row of the key table, in the load command's dispatch order (keys without a
// decoder last).
struct ModelKeyInfo {
  std::string_view key;     // model key, as after the "~" of a radio's profile key
  std::string_view family;  // maker family: "vaz", "dop", "gaz", "gaz11", "gaz12", "fra"
  std::string_view number;  // three-digit profile number
  DecoderId decoder;        // DecoderId::None for largus, logan, megane
};

std::span<const ModelKeyInfo> ModelKeys();

// Code of a key that is not in the table: equals no catalogue list and no decoder.
inline constexpr std::string_view kUnknownProfileCode = "AAABBBCCC";

// Profile code of a loaded CSV file. It names the settings section that keeps the
// user's parameter sets of CSV files, so it must never change once released.
inline constexpr std::string_view kCsvProfileCode = "000csv";

// Profile number followed by the trimmed key ("230b797"); "" for an empty key,
// kUnknownProfileCode for a key not in the table. Keys match case-sensitively.
std::string MakeProfileCode(std::string_view modelKey);

// The decoder the load command runs for a profile code, by exact equality with the
// codes of the key table; DecoderId::None when no decoder serves it.
DecoderId DecoderForProfileCode(std::string_view profileCode);

// Decoder name as the code names it ("DecodeLogVaz1"), for messages and traces.
std::string_view DecoderName(DecoderId id);

}  // namespace korvanta::profiles
