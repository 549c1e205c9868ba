// Field tables of the GAZ unit with three answers, each filling its own group; group
// 2107 is off, so its answer "61 f0" never qualifies. DecodeLog reads the tables; the
// trailing comments give each column's catalogue parameter number.
#include "core/decoders/gaz/gaz_family1.h"

namespace korvanta::decoders {
namespace gaz {
namespace {

// Group 2101 table, with columns 2 to 40 under a declared count of 41. Through column 32 its rows
// match the four-answer units' 2101 table row for row. From column 33 on it reads other fields:
// 21012400 uses PidInt05 where those units use PidInt06, and the rows continue up to 21013100.
constexpr FieldSpec k2101[] = {
    Bit(2, "21010C08B8_1"),                             // 001
    Bit(3, "21010C09B8_1"),                             // 002
    Bit(4, "21010C0AB8_1"),                             // 003
    Bit(5, "21010C0BB8_1"),                             // 004
    Bit(6, "21010C0CB8_1"),                             // 005
    Bit(7, "21010C0FB8_1"),                             // 006
    Bit(8, "21010D08B8_1"),                             // 007
    Bit(9, "21010D09B8_1"),                             // 008
    Bit(10, "21010D0AB8_1"),                            // 009
    Bit(11, "21010D0BB8_1"),                            // 010
    Bit(12, "21010D0EB8_1"),                            // 011
    Bit(13, "21010E08B8_1"),                            // 012
    Bit(14, "21010E09B8_1"),                            // 013
    Bit(15, "21010E0AB8_1"),                            // 014
    Bit(16, "21010E0BB8_1"),                            // 015
    Bit(17, "21010E0CB8_1"),                            // 016
    Bit(18, "21010E0DB8_1"),                            // 017
    Bit(19, "21010E0EB8_1"),                            // 018
    Bit(20, "21010E0FB8_1"),                            // 019
    Value(21, "21011000FO_1", Formula::PidInt06),       // 020
    Value(22, "21011200V5_1", Formula::PidU16Scale33),  // 021
    Value(23, "21011400MA_1", Formula::PidS16Scale08),  // 022
    Value(24, "21011600FF_1", Formula::PidU16Scale18),  // 023
    Value(25, "21011800V5_1", Formula::PidU16Scale33),  // 024
    Value(26, "21011A00FO_1", Formula::PidInt06),       // 025
    Value(27, "21011C00FT_1", Formula::PidInt08),       // 026
    Value(28, "21011D00FT_1", Formula::PidInt08),       // 027
    Value(29, "21011E00FF_1", Formula::PidU16Scale18),  // 028
    Value(30, "21012000V5_1", Formula::PidU16Scale33),  // 029
    Value(31, "21012200FI_1", Formula::PidInt05),       // 030
    Value(32, "21012300CV_1", Formula::PidU8Scale10),   // 031
    Value(33, "21012400FI_1", Formula::PidInt05),       // 032
    Value(34, "21012500FO_1", Formula::PidInt06),       // 033
    Value(35, "21012700bJ_3", Formula::PidU16Scale10),  // 034
    Value(36, "21012900V5_1", Formula::PidU16Scale33),  // 035
    Value(37, "21012B00FO_1", Formula::PidInt06),       // 036
    Value(38, "21012D00FO_1", Formula::PidInt06),       // 037
    Value(39, "21012F00FO_1", Formula::PidInt06),       // 038
    Value(40, "21013100FO_1", Formula::PidInt06),       // 039
};

// Group 2102 table: six rows at columns 2 to 7 with a count of 8. The first three rows and the
// 21022C00 row match rows of the four-answer 2102 table, but 21022C00 sits at column 5 here and at
// column 10 there. Codes 21023100 and 21023300 appear only here.
constexpr FieldSpec k2102[] = {
    Value(2, "21021000MB_1", Formula::PidU16Scale26),  // 040
    Value(3, "21021E00FO_1", Formula::PidInt06),       // 041
    Value(4, "21022000MB_1", Formula::PidU16Scale26),  // 042
    Value(5, "21022C00bJ_3", Formula::PidU16Scale10),  // 043
    Value(6, "21023100FI_1", Formula::PidInt05),       // 044
    Value(7, "21023300FO_1", Formula::PidInt06),       // 045
};

// Group 2103 table: thirteen PidU16Scale10 rows whose codes step by 0200 from 21030000 to
// 21031800. They sit at columns 2 to 14 with a declared count of 15.
constexpr FieldSpec k2103[] = {
    Value(2, "21030000bJ_3", Formula::PidU16Scale10),   // 046
    Value(3, "21030200bJ_3", Formula::PidU16Scale10),   // 047
    Value(4, "21030400bJ_3", Formula::PidU16Scale10),   // 048
    Value(5, "21030600bJ_3", Formula::PidU16Scale10),   // 049
    Value(6, "21030800bJ_3", Formula::PidU16Scale10),   // 050
    Value(7, "21030A00bJ_3", Formula::PidU16Scale10),   // 051
    Value(8, "21030C00bJ_3", Formula::PidU16Scale10),   // 052
    Value(9, "21030E00bJ_3", Formula::PidU16Scale10),   // 053
    Value(10, "21031000bJ_3", Formula::PidU16Scale10),  // 054
    Value(11, "21031200bJ_3", Formula::PidU16Scale10),  // 055
    Value(12, "21031400bJ_3", Formula::PidU16Scale10),  // 056
    Value(13, "21031600bJ_3", Formula::PidU16Scale10),  // 057
    Value(14, "21031800bJ_3", Formula::PidU16Scale10),  // 058
};

// The same four rules as the first four-answer profile: "61 01" up to position 26 and the others
// up to 29. The "61 f0" rule is kept even though group 2107 has no rows.
constexpr HeaderRule kHeaders[] = {
    Header(G2101, "61 01", 26),
    Header(G2102, "61 e0", 29),
    Header(G2103, "61 e2", 29),
    Header(G2107, "61 f0", 29),
};

}  // namespace

// Profile of the three-answer unit. The counts 41, 8 and 15 are each the table's last column plus
// one. Group 2107 gets count 2 and an empty table, the same form these files use for each group
// that is off.
extern const DecoderProfile kGazMik76{
    .name = "DecodeLogGaz2",
    .group2102TabCaption = "Доп. парам. 1",
    .group2107TabCaption = "Доп. парам. 2",
    .groups = {{{41, k2101}, {8, k2102}, {15, k2103}, {2, {}}}},
    .headers = kHeaders,
};

}  // namespace gaz

}  // namespace korvanta::decoders
