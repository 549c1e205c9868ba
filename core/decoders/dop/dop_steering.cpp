// Field tables of the four VAZ electric power-steering units. DecodeLog reads them;
// the trailing comments give each column's catalogue parameter number.
#include "core/decoders/dop/dop_profiles.h"

namespace korvanta::decoders {
namespace dop {
namespace {

// Value columns first, then six flags of one status byte (bits 0 to 5).
constexpr FieldSpec kDop1Fields[] = {
    Value(2, "21010000FI_1", Formula::PidInt05),        // 001
    Value(3, "21010100FO_1", Formula::PidInt06),        // 002
    Value(4, "21010300_D_1", Formula::PidU16Scale51),   // 003
    Value(5, "21010700N2_1", Formula::PidU16Scale29),   // 004
    Value(6, "21010900N2_1", Formula::PidU16Scale29),   // 005
    Value(7, "21010B00N2_1", Formula::PidU16Scale29),   // 006
    Value(8, "21010D00N2_1", Formula::PidU16Scale29),   // 007
    Value(9, "21010F00_E_1", Formula::PidU16Scale52),   // 008
    Value(10, "21011500_A_1", Formula::PidS16Scale12),  // 009
    Value(11, "21011700FI_1", Formula::PidInt05),       // 010
    Bit(12, "21011A08B8_1"),                            // 011
    Bit(13, "21011A09B8_1"),                            // 012
    Bit(14, "21011A0AB8_1"),                            // 013
    Bit(15, "21011A0BB8_1"),                            // 014
    Bit(16, "21011A0CB8_1"),                            // 015
    Bit(17, "21011A0DB8_1"),                            // 016
};

// This power-steering table starts with two reciprocal formulas at bytes 0 and 2. Its value fields
// use the default byte order 0, high byte first. Offsets jump from 0x07 to 0x0F. The six flags are
// bits 0..5 of byte 0x19 = 25, one byte earlier than in kDop1Fields and kDop3Fields. The catalogue
// numbers jump from 004 to 008, but the columns stay consecutive.
constexpr FieldSpec kDop2Fields[] = {
    Value(2, "21010000_O_1", Formula::PidRecip01),     // 001
    Value(3, "21010200_P_1", Formula::PidRecip02),     // 002
    Value(4, "21010400_Q_1", Formula::PidU8Scale45),   // 003
    Value(5, "21010700_R_1", Formula::PidU16Scale53),  // 004
    Value(6, "21010F00_S_1", Formula::PidU16Scale54),  // 008
    Value(7, "21011100_S_1", Formula::PidU16Scale54),  // 009
    Value(8, "21011300_S_1", Formula::PidU16Scale54),  // 010
    Value(9, "21011500_T_1", Formula::PidU8Scale46),   // 011
    Value(10, "21011600FI_1", Formula::PidInt05),      // 012
    Bit(11, "21011908B8_1"),                           // 013
    Bit(12, "21011909B8_1"),                           // 014
    Bit(13, "2101190AB8_1"),                           // 015
    Bit(14, "2101190BB8_1"),                           // 016
    Bit(15, "2101190CB8_1"),                           // 017
    Bit(16, "2101190DB8_1"),                           // 018
};

// The layout follows kDop1Fields with one more value at offset 0x05: words run from 0x03 to 0x0F,
// a value sits at 0x15 and the byte at 0x17. Then come bits 0..5 of byte 0x1A = 26 in columns
// 13..18.
constexpr FieldSpec kDop3Fields[] = {
    Value(2, "21010000FI_1", Formula::PidInt05),        // 001
    Value(3, "21010100FO_1", Formula::PidInt06),        // 002
    Value(4, "21010300V5_1", Formula::PidU16Scale33),   // 003
    Value(5, "21010500F8_1", Formula::PidU16Scale17),   // 004
    Value(6, "21010700V5_1", Formula::PidU16Scale33),   // 005
    Value(7, "21010900N3_1", Formula::PidU16Scale30),   // 006
    Value(8, "21010B00N3_1", Formula::PidU16Scale30),   // 007
    Value(9, "21010D00N3_1", Formula::PidU16Scale30),   // 008
    Value(10, "21010F00V5_1", Formula::PidU16Scale33),  // 009
    Value(11, "21011500X4_1", Formula::PidInt14),       // 010
    Value(12, "21011700FI_1", Formula::PidInt05),       // 011
    Bit(13, "21011A08B8_1"),                            // 012
    Bit(14, "21011A09B8_1"),                            // 013
    Bit(15, "21011A0AB8_1"),                            // 014
    Bit(16, "21011A0BB8_1"),                            // 015
    Bit(17, "21011A0CB8_1"),                            // 016
    Bit(18, "21011A0DB8_1"),                            // 017
};

// One-byte values only, under the unit's own answer header; no flags.
constexpr FieldSpec kDop4Fields[] = {
    Value(2, "21010000_F_1", Formula::PidU8Scale42),  // 001
    Value(3, "21010100_G_1", Formula::PidU8Scale43),  // 002
    Value(4, "21010200_H_1", Formula::PidU8Scale44),  // 003
    Value(5, "21010300FI_1", Formula::PidInt05),      // 004
    Value(6, "21010400Cp_3", Formula::PidInt02),      // 005
    Value(7, "21010500_H_1", Formula::PidU8Scale44),  // 006
};

// The flag units answer "61 01" with at least 40 characters, header within position 26.
constexpr HeaderRule k6101[] = {Header(G2101, "61 01")};

// This unit's answer is shorter, and an empty answer is a fixed run of eight zero
// bytes whatever the line length.
constexpr HeaderRule k61c2[] = {Header(G2101, "61 c2", 26, 35)};

}  // namespace

// The 18 columns are raw text, time and kDop1Fields' 16 parameter columns 2..17. The other three
// groups are off, so this unit builds fresh rows only from "61 01" answers. With no flagTexts, its
// six flag columns read "нет"/"да".
extern const DecoderProfile kDopKaluga{
    .name = "DecodeLogDop1",
    .group2102TabCaption = "Доп. парам. 1",
    .group2107TabCaption = "Доп. парам. 2",
    .groups = {{{18, kDop1Fields}, {2, {}}, {2, {}}, {2, {}}}},
    .headers = k6101,
};

// The 17 columns cover kDop2Fields' columns 2..16. The profile reuses the same "61 01" rule, so a
// header found past position 26 or in a line under 40 characters does not qualify.
extern const DecoderProfile kDopMahahkala{
    .name = "DecodeLogDop2",
    .group2102TabCaption = "Доп. парам. 1",
    .group2107TabCaption = "Доп. парам. 2",
    .groups = {{{17, kDop2Fields}, {2, {}}, {2, {}}, {2, {}}}},
    .headers = k6101,
};

// The 19 columns cover kDop3Fields' columns 2..18.
extern const DecoderProfile kDopDaaz{
    .name = "DecodeLogDop3",
    .group2102TabCaption = "Доп. парам. 1",
    .group2107TabCaption = "Доп. парам. 2",
    .groups = {{{19, kDop3Fields}, {2, {}}, {2, {}}, {2, {}}}},
    .headers = k6101,
};

// The 8 columns hold the six one-byte values in columns 2..7. The k61c2 rule accepts "61 c2" lines
// from 35 characters, with the header within position 26. fixedZeroRun replaces the empty-answer
// text DecodeLog would otherwise build from the line length, so every empty answer is compared
// against the same eight zero bytes.
extern const DecoderProfile kDopMando{
    .name = "DecodeLogDop4",
    .group2102TabCaption = "Доп. парам. 1",
    .group2107TabCaption = "Доп. парам. 2",
    .groups = {{{8, kDop4Fields}, {2, {}}, {2, {}}, {2, {}}}},
    .headers = k61c2,
    .fixedZeroRun = "00 00 00 00 00 00 00 00",
};

}  // namespace dop

}  // namespace korvanta::decoders
