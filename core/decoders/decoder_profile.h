#pragma once
// DecoderProfile: everything that tells one unit's decoder from another, held as
// constant data. One routine (DecodeLog) reads the normalised log with it; a unit's
// decoder is nothing but its table.
//
// How a unit's table is written
// -----------------------------
// One .cpp per unit (or per family of near-identical units) in the family's folder, e.g.
// core/decoders/vaz/vaz_b1797v.cpp, core/decoders/gaz/gaz_family1_three_answers.cpp:
//
//   namespace korvanta::decoders::vaz {
//   namespace {
//   constexpr FieldSpec k2101[] = {          // evaluated in column order
//       Value(2, "21010800FT_1", Formula::PidInt08),            // byte order 0 by default
//       Value(14, "21011400V4_1", Formula::PidU16Scale31, 1),   // low byte first
//       Bit(20, "21010008B8_1"),                         // bit 0 of data byte 0
//       FlagValue(30, "21013200_b_2", Formula::PidFlag01),      // a formula giving "0"/"1"
//   };
//   constexpr FieldSpec k2103[] = { Value(2, "21030000VA_1", Formula::PidU8Scale26) };
//   constexpr HeaderRule kHeaders[] = {      // trial order; one rule per decoded answer
//       Header(G2101, "61 01"), Header(G2102, "61 02"),
//       Header(G2103, "61 03"), Header(G2107, "61 07"),
//   };
//   constexpr FlagText kTexts[] = {          // only the pairs that are not "нет"/"да"
//       {G2101, 76, "EUR", "RUS"},
//   };
//   }  // namespace
//   extern const DecoderProfile kMyUnit{
//       .name = "DecodeLogVaz1",
//       .group2102TabCaption = "Доп. парам. 1", .group2107TabCaption = "Доп. парам. 2",
//       .groups = {{{70, k2101}, {2, {}}, {8, k2103}, {2, {}}}},
//       .headers = kHeaders,
//       .flagTexts = kTexts,
//   };
//   }
//
// Rules of the format:
// - Texts (captions, two-state texts) are written in UTF-8 as the unit descriptions give them; the
//   routine converts them to the log's code page once per load.
// - `groups[g].columns` is the GroupColCount of group g (raw text, time, one column per
//   parameter); 2 switches the group off: no table, its header never qualifies.
// - A group's field list is evaluated in its order. Every bit field's column is a
//   two-state column (min 0, max 1, texts "нет"/"да" unless `flagTexts` says otherwise);
//   so is every FlagValue column. A column that no field names keeps the previous row's
//   text in a fresh row.
// - A FieldCode is the unit description's twelve characters; only characters 5-6 (the
//   byte offset, hex, from the first data byte after the header) and 7-8 (the bit code,
//   "08".."0F" = bit 0..7) are read. Formulas are named by the intake library's
//   enumeration (Formula::PidU16Scale31), so a misspelt routine stops the build.
// - Header texts are lower case; they are sought in the line's first 32 characters,
//   lower-cased. `maxPos` is the highest accepted 1-based position, `minLength` the
//   shortest accepted line, `shift` the characters added to the header position once it
//   qualifies (3 for three-byte CAN headers, so data byte n starts at pos + shift + 6 + 3n).
//   When the headers of several rules qualify in one line, the one that stands first in
//   the line is the answer's header (a tie goes to the rule tried first).
//
// Options for the other families (all off by default):
// - `fixedZeroRun`: a fixed empty-answer text in place of the one made from the line
//   length (one power-steering unit uses "00 00 00 00 00 00 00 00").
// - `HeaderRule::alsoFills` + `sharedAge`: one answer that carries several groups' data
//   (the companions are filled after the main group's row is complete) and ages kept
//   through group 2101's counters only.
// - `requestModes` + `initialMode` + `HeaderRule::mode`: request lines that switch the
//   layout an answer header is read with.
// - `memoryReads` + `loopRequestCapture`: answers to memory-read requests (marker
//   "234000" in the preceding request) turned into rows of group 2103.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/intake/formulas.h"
#include "core/intake/log_tables.h"

namespace korvanta::decoders {

using intake::Formula;

// Request groups by their index in every per-group table (kGroupCount of them).
enum GroupIndex : std::uint8_t { G2101 = 0, G2102 = 1, G2103 = 2, G2107 = 3 };
using intake::kGroupCount;

enum class FieldKind : std::uint8_t {
  Value,      // formula routine over the 11-character window at the field's byte
  Bit,        // one bit of the field's byte, "0"/"1"; an unreadable byte holds the row
  FlagValue,  // a value field whose column is also a two-state column (PidFlag..)
};

struct FieldSpec {
  std::uint16_t column = 2;  // column of the group's table, 2 .. columns - 1
  std::string_view code{};   // twelve-character FieldCode
  FieldKind kind = FieldKind::Value;
  Formula formula{};           // formula routine; not read for a bit field
  std::uint8_t byteOrder = 0;  // 0: first byte most significant; 1: least significant
};

constexpr FieldSpec Value(std::uint16_t column, std::string_view code, Formula formula,
                          std::uint8_t byteOrder = 0) {
  return {column, code, FieldKind::Value, formula, byteOrder};
}
constexpr FieldSpec Bit(std::uint16_t column, std::string_view code) {
  return {column, code, FieldKind::Bit, {}, 0};
}
constexpr FieldSpec FlagValue(std::uint16_t column, std::string_view code, Formula formula,
                              std::uint8_t byteOrder = 0) {
  return {column, code, FieldKind::FlagValue, formula, byteOrder};
}

struct GroupSpec {
  std::uint16_t columns = 2;            // GroupColCount; 2 = group off
  std::span<const FieldSpec> fields{};  // evaluation order
};

struct HeaderRule {
  GroupIndex group = G2101;
  std::string_view header{};    // lower case: "61 01", "62 00 01", "61 c2"
  std::uint8_t maxPos = 26;     // highest accepted 1-based position in the head
  std::uint8_t minLength = 40;  // shortest accepted line (keyword included)
  std::uint8_t shift = 0;       // added to the header position once it qualifies
  std::int8_t mode = -1;        // request mode the rule needs; -1 = any
  std::uint8_t alsoFills = 0;   // bit g set: group g's fields read from this answer too
};

constexpr HeaderRule Header(GroupIndex g, std::string_view header, std::uint8_t maxPos = 26,
                            std::uint8_t minLength = 40, std::uint8_t shift = 0) {
  return {g, header, maxPos, minLength, shift, -1, 0};
}

// Display texts of one two-state column that are not the default "нет"/"да".
struct FlagText {
  GroupIndex group = G2101;
  std::uint16_t column = 2;
  std::string_view off{};  // shown for "0"
  std::string_view on{};   // shown for "1"
};

// One memory-read address: the request argument holds `address` ("23400007"), the
// answer's last data byte goes through `formula` into group 2103's `column`.
struct MemoryReadSpec {
  std::string_view address{};
  std::uint16_t column = 2;
  Formula formula{};
  std::uint8_t byteOrder = 0;
};

// A request line of at least `minLength` characters whose head holds `pattern` (lower
// case) at position 1..maxPos sets the request mode to `mode`; rules tried in order.
struct RequestModeRule {
  std::string_view pattern{};
  std::uint8_t maxPos = 12;
  std::uint8_t minLength = 40;
  std::int8_t mode = 1;
};

struct DecoderProfile {
  std::string_view name{};                      // "DecodeLogVaz1", for messages and traces
  std::string_view group2102TabCaption{};       // caption of group tab 4 (UTF-8)
  std::string_view group2107TabCaption{};       // caption of group tab 5 (UTF-8)
  std::array<GroupSpec, kGroupCount> groups{};  // 2101, 2102, 2103, 2107
  std::span<const HeaderRule> headers{};        // trial order
  std::span<const FlagText> flagTexts{};        // non-default two-state texts

  // Memory-read records (empty: the branch is never taken).
  std::span<const MemoryReadSpec> memoryReads{};
  bool loopRequestCapture = false;  // the line loop captures requests itself

  // Options of other families.
  std::string_view fixedZeroRun{};  // empty: made from the line length
  bool sharedAge = false;           // ages and times through group 2101 only
  std::span<const RequestModeRule> requestModes{};
  std::int8_t initialMode = 1;
};

}  // namespace korvanta::decoders
