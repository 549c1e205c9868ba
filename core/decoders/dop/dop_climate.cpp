// Field tables of the four VAZ heater/climate units. Their flags sit in the first data
// bytes, so flag and value columns interleave in byte order; every word is read low byte
// first. DecodeLog reads them; the trailing comments give each column's catalogue
// parameter number.
#include "core/decoders/dop/dop_profiles.h"

namespace korvanta::decoders {
namespace dop {
namespace {

// Group 2101 of the 2110 unit fills columns 2..23. In each code, characters 5-6 give the byte
// offset and 7-8 the bit. For example, "21010008B8_1" is bit 0 of data byte 0 and "2101010EB8_1"
// is bit 6 of byte 1. Byte 0 yields bits 0..3 in columns 2..5, and column 6 then reads the same
// byte again through PidBits02. Byte 8 gives bits 0 and 2..7. Every value field passes byte order
// 1, so words are read low byte first.
constexpr FieldSpec kDop5Fields[] = {
    Bit(2, "21010008B8_1"),                                // 001
    Bit(3, "21010009B8_1"),                                // 002
    Bit(4, "2101000AB8_1"),                                // 003
    Bit(5, "2101000BB8_1"),                                // 004
    Value(6, "21010000_J_1", Formula::PidBits02, 1),       // 005
    Bit(7, "21010109B8_1"),                                // 006
    Bit(8, "2101010AB8_1"),                                // 007
    Bit(9, "2101010BB8_1"),                                // 008
    Bit(10, "2101010CB8_1"),                               // 009
    Bit(11, "2101010DB8_1"),                               // 010
    Bit(12, "2101010EB8_1"),                               // 011
    Value(13, "21010200_K_1", Formula::PidU14Int01, 1),    // 013
    Value(14, "21010200_L_1", Formula::PidU14Int01, 1),    // 014
    Value(15, "21010400_M_1", Formula::PidU14Int02, 1),    // 015
    Value(16, "21010600MA_1", Formula::PidS16Scale08, 1),  // 016
    Bit(17, "21010808B8_1"),                               // 017
    Bit(18, "2101080AB8_1"),                               // 018
    Bit(19, "2101080BB8_1"),                               // 019
    Bit(20, "2101080CB8_1"),                               // 020
    Bit(21, "2101080DB8_1"),                               // 021
    Bit(22, "2101080EB8_1"),                               // 022
    Bit(23, "2101080FB8_1"),                               // 023
};

// Group 2101 of the 2170 unit fills columns 2..22. Byte 1 contributes bits 1, 2, 3 and 6 only.
// Byte 8 gives bits 0..4 in columns 15..19 and is then read whole by PidBits03 in column 20, so
// both views of that byte land in the same row. Bytes 9 and 10 follow as single values.
constexpr FieldSpec kDop6Fields[] = {
    Bit(2, "21010008B8_1"),                                // 001
    Bit(3, "21010009B8_1"),                                // 002
    Bit(4, "2101000AB8_1"),                                // 003
    Bit(5, "2101000BB8_1"),                                // 004
    Value(6, "21010000_J_1", Formula::PidBits02, 1),       // 005
    Bit(7, "21010109B8_1"),                                // 006
    Bit(8, "2101010AB8_1"),                                // 007
    Bit(9, "2101010BB8_1"),                                // 008
    Bit(10, "2101010EB8_1"),                               // 009
    Value(11, "21010200_K_1", Formula::PidU14Int01, 1),    // 011
    Value(12, "21010200_L_1", Formula::PidU14Int01, 1),    // 012
    Value(13, "21010400_K_1", Formula::PidU14Int01, 1),    // 013
    Value(14, "21010600MA_1", Formula::PidS16Scale08, 1),  // 014
    Bit(15, "21010808B8_1"),                               // 015
    Bit(16, "21010809B8_1"),                               // 016
    Bit(17, "2101080AB8_1"),                               // 017
    Bit(18, "2101080BB8_1"),                               // 018
    Bit(19, "2101080CB8_1"),                               // 019
    Value(20, "21010800_N_1", Formula::PidBits03, 1),      // 020
    Value(21, "21010900FI_1", Formula::PidInt05, 1),       // 021
    Value(22, "21010A00FO_1", Formula::PidInt06, 1),       // 022
};

// Group 2101 of the panas unit fills columns 2..34, the widest of the four climate tables. Offsets
// climb from byte 0 to 0x21 = 33, the 34th data byte, in column order. Byte 1 gives bits 0, 1, 5
// and 7, and byte 0x15 gives bits 0, 2 and 3. A bit field whose byte cannot be read holds the
// whole row.
constexpr FieldSpec kDop7Fields[] = {
    Bit(2, "21010008B8_1"),                                // 001
    Bit(3, "21010009B8_1"),                                // 002
    Bit(4, "2101000AB8_1"),                                // 003
    Bit(5, "2101000BB8_1"),                                // 004
    Bit(6, "21010108B8_1"),                                // 005
    Bit(7, "21010109B8_1"),                                // 006
    Bit(8, "2101010DB8_1"),                                // 007
    Bit(9, "2101010FB8_1"),                                // 008
    Value(10, "21010200FO_1", Formula::PidInt06, 1),       // 009
    Value(11, "21010400FO_1", Formula::PidInt06, 1),       // 010
    Value(12, "21010600MA_1", Formula::PidS16Scale08, 1),  // 011
    Bit(13, "21010808B8_1"),                               // 012
    Bit(14, "2101080AB8_1"),                               // 013
    Bit(15, "2101080BB8_1"),                               // 014
    Value(16, "21010900FI_1", Formula::PidInt05, 1),       // 015
    Value(17, "21010A00FO_1", Formula::PidInt06, 1),       // 016
    Value(18, "21010C00FI_1", Formula::PidInt05, 1),       // 017
    Value(19, "21010D00FI_1", Formula::PidInt05, 1),       // 018
    Value(20, "21010E00CV_1", Formula::PidU8Scale10, 1),   // 019
    Value(21, "21010F00MA_1", Formula::PidS16Scale08, 1),  // 020
    Value(22, "21011100MA_1", Formula::PidS16Scale08, 1),  // 021
    Value(23, "21011300MA_1", Formula::PidS16Scale08, 1),  // 022
    Bit(24, "21011508B8_1"),                               // 023
    Bit(25, "2101150AB8_1"),                               // 024
    Bit(26, "2101150BB8_1"),                               // 025
    Value(27, "21011600FO_1", Formula::PidInt06, 1),       // 026
    Value(28, "21011800FO_1", Formula::PidInt06, 1),       // 027
    Value(29, "21011A00FO_1", Formula::PidInt06, 1),       // 028
    Value(30, "21011C00FI_1", Formula::PidInt05, 1),       // 029
    Value(31, "21011D00FF_1", Formula::PidU16Scale18, 1),  // 030
    Value(32, "21011F00N5_1", Formula::PidU8Scale14, 1),   // 031
    Value(33, "21012000CV_1", Formula::PidU8Scale10, 1),   // 032
    Value(34, "21012100CV_1", Formula::PidU8Scale10, 1),   // 033
};

// Group 2101 of the halla unit fills columns 2..26. It shares many offsets with the panas table:
// 0x06, 0x09, 0x0C, 0x0F, 0x11, 0x1C, 0x1D and 0x1F. It adds PidBits01 at byte 0x0D and words at
// 0x22 and 0x24 = 36, its highest offset. Byte 0x15 here gives bits 2, 4, 5, 6 and 7.
constexpr FieldSpec kDop8Fields[] = {
    Bit(2, "21010008B8_1"),                                // 001
    Bit(3, "21010009B8_1"),                                // 002
    Bit(4, "2101000AB8_1"),                                // 003
    Bit(5, "21010108B8_1"),                                // 004
    Bit(6, "21010109B8_1"),                                // 005
    Bit(7, "2101010FB8_1"),                                // 006
    Value(8, "21010600MA_1", Formula::PidS16Scale08, 1),   // 007
    Bit(9, "21010808B8_1"),                                // 008
    Bit(10, "2101080AB8_1"),                               // 009
    Bit(11, "2101080BB8_1"),                               // 010
    Value(12, "21010900FI_1", Formula::PidInt05, 1),       // 011
    Value(13, "21010C00FI_1", Formula::PidInt05, 1),       // 012
    Value(14, "21010D00_I_1", Formula::PidBits01, 1),      // 013
    Value(15, "21010F00MA_1", Formula::PidS16Scale08, 1),  // 014
    Value(16, "21011100MA_1", Formula::PidS16Scale08, 1),  // 015
    Bit(17, "2101150AB8_1"),                               // 016
    Bit(18, "2101150CB8_1"),                               // 017
    Bit(19, "2101150DB8_1"),                               // 018
    Bit(20, "2101150EB8_1"),                               // 019
    Bit(21, "2101150FB8_1"),                               // 020
    Value(22, "21011C00FI_1", Formula::PidInt05, 1),       // 021
    Value(23, "21011D00FF_1", Formula::PidU16Scale18, 1),  // 022
    Value(24, "21011F00N5_1", Formula::PidU8Scale14, 1),   // 023
    Value(25, "21012200FF_1", Formula::PidU16Scale18, 1),  // 024
    Value(26, "21012400FF_1", Formula::PidU16Scale18, 1),  // 025
};

// All four climate profiles share this one rule with the Header defaults. "61 01" must stand at
// position 1..26 of a line of at least 40 characters, with shift 0, any request mode and no
// companion groups.
constexpr HeaderRule k6101[] = {Header(G2101, "61 01")};

}  // namespace

// A group's column count is two more than its parameter columns, because raw text and time come
// first: 24 here covers columns 2..23. The three other groups have 2 columns, which switches them
// off, so only "61 01" answers make fresh rows. With no flagTexts, every bit column shows the
// default "нет"/"да".
extern const DecoderProfile kDop2110{
    .name = "DecodeLogDop5",
    .group2102TabCaption = "Доп. парам. 1",
    .group2107TabCaption = "Доп. парам. 2",
    .groups = {{{24, kDop5Fields}, {2, {}}, {2, {}}, {2, {}}}},
    .headers = k6101,
};

// The 23 columns cover kDop6Fields' columns 2..22. Otherwise this profile is built like kDop2110.
extern const DecoderProfile kDop2170{
    .name = "DecodeLogDop6",
    .group2102TabCaption = "Доп. парам. 1",
    .group2107TabCaption = "Доп. парам. 2",
    .groups = {{{23, kDop6Fields}, {2, {}}, {2, {}}, {2, {}}}},
    .headers = k6101,
};

// The 35 columns cover kDop7Fields' columns 2..34, under the same single "61 01" rule.
extern const DecoderProfile kDopPanas{
    .name = "DecodeLogDop7",
    .group2102TabCaption = "Доп. парам. 1",
    .group2107TabCaption = "Доп. парам. 2",
    .groups = {{{35, kDop7Fields}, {2, {}}, {2, {}}, {2, {}}}},
    .headers = k6101,
};

// The 27 columns cover kDop8Fields' columns 2..26. As in the other three, memoryReads and
// requestModes stay empty, so DecodeLog never takes those branches for this unit.
extern const DecoderProfile kDopHalla{
    .name = "DecodeLogDop8",
    .group2102TabCaption = "Доп. парам. 1",
    .group2107TabCaption = "Доп. парам. 2",
    .groups = {{{27, kDop8Fields}, {2, {}}, {2, {}}, {2, {}}}},
    .headers = k6101,
};

}  // namespace dop

}  // namespace korvanta::decoders
