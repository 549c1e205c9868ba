// Field tables of one VAZ engine unit; the trailing comments give each column's catalogue
// parameter number. DecodeLog reads them; nothing here is code.
#include "core/decoders/vaz/vaz_engine_profiles.h"

namespace korvanta::decoders::vaz {
namespace {

// Columns of group 2101, numbered 2 to 78 without gaps in the order the rows appear: nineteen
// Value rows first (columns 2 to 20), then Bit rows from column 21 to the end. The trailing
// catalogue numbers jump from 019 to 041 and from 074 to 105, so a column number cannot be worked
// out from its catalogue number. Inserting a row means renumbering every later column and raising
// the count 79 paired with k2101 in kVazB154e2. Only columns 15 to 20 pass the extra trailing
// argument 1.
constexpr FieldSpec k2101[] = {
    Value(2, "21010800FT_1", Formula::PidInt08),           // 001
    Value(3, "21010900VC_1", Formula::PidU8Scale29),       // 002
    Value(4, "21010A00FI_1", Formula::PidInt05),           // 003
    Value(5, "21010B00V1_1", Formula::PidInt12),           // 004
    Value(6, "21010C00NC_1", Formula::PidInt11),           // 005
    Value(7, "21010D00FI_1", Formula::PidInt05),           // 006
    Value(8, "21010E00FI_1", Formula::PidInt05),           // 007
    Value(9, "21010F00V2_1", Formula::PidU8Scale18),       // 008
    Value(10, "21011000XZ_1", Formula::PidS8Scale07),      // 009
    Value(11, "21011100FI_1", Formula::PidInt05),          // 010
    Value(12, "21011200V3_1", Formula::PidU8Scale20),      // 011
    Value(13, "21011300NC_1", Formula::PidInt11),          // 012
    Value(14, "21011400VD_1", Formula::PidU8Scale31),      // 013
    Value(15, "21011600V4_1", Formula::PidU16Scale31, 1),  // 014
    Value(16, "21011800V5_1", Formula::PidU16Scale33, 1),  // 015
    Value(17, "21011A00V6_1", Formula::PidU16Scale34, 1),  // 016
    Value(18, "21011C00V7_1", Formula::PidU16Scale35, 1),  // 017
    Value(19, "21011E00V8_1", Formula::PidU16Scale36, 1),  // 018
    Value(20, "21012000F5_1", Formula::PidInt04, 1),       // 019
    Bit(21, "21011508B8_1"),                               // 041
    Bit(22, "21011509B8_1"),                               // 042
    Bit(23, "21010008B8_1"),                               // 045
    Bit(24, "21010009B8_1"),                               // 046
    Bit(25, "2101000AB8_1"),                               // 047
    Bit(26, "2101000CB8_1"),                               // 048
    Bit(27, "2101000BB8_1"),                               // 049
    Bit(28, "2101000DB8_1"),                               // 050
    Bit(29, "2101000EB8_1"),                               // 051
    Bit(30, "2101000FB8_1"),                               // 052
    Bit(31, "21010108B8_1"),                               // 053
    Bit(32, "21010109B8_1"),                               // 054
    Bit(33, "2101010AB8_1"),                               // 055
    Bit(34, "2101010BB8_1"),                               // 056
    Bit(35, "2101010CB8_1"),                               // 057
    Bit(36, "2101010DB8_1"),                               // 058
    Bit(37, "2101010EB8_1"),                               // 059
    Bit(38, "21010208B8_1"),                               // 060
    Bit(39, "21010209B8_1"),                               // 061
    Bit(40, "2101020AB8_1"),                               // 062
    Bit(41, "2101020BB8_1"),                               // 063
    Bit(42, "2101020CB8_1"),                               // 064
    Bit(43, "2101020DB8_1"),                               // 065
    Bit(44, "2101020EB8_1"),                               // 066
    Bit(45, "2101020FB8_1"),                               // 067
    Bit(46, "21010309B8_1"),                               // 068
    Bit(47, "2101030AB8_1"),                               // 069
    Bit(48, "2101030BB8_1"),                               // 070
    Bit(49, "2101030CB8_1"),                               // 071
    Bit(50, "2101030DB8_1"),                               // 072
    Bit(51, "2101030EB8_1"),                               // 073
    Bit(52, "2101030FB8_1"),                               // 074
    Bit(53, "21010408B8_1"),                               // 105
    Bit(54, "2101040AB8_1"),                               // 106
    Bit(55, "2101040BB8_1"),                               // 107
    Bit(56, "2101040CB8_1"),                               // 108
    Bit(57, "2101040DB8_1"),                               // 109
    Bit(58, "2101040EB8_1"),                               // 110
    Bit(59, "2101040FB8_1"),                               // 111
    Bit(60, "21010508B8_1"),                               // 112
    Bit(61, "2101050BB8_1"),                               // 113
    Bit(62, "2101050CB8_1"),                               // 114
    Bit(63, "2101050DB8_1"),                               // 115
    Bit(64, "2101050EB8_1"),                               // 116
    Bit(65, "2101050FB8_1"),                               // 117
    Bit(66, "21010608B8_1"),                               // 118
    Bit(67, "2101060CB8_1"),                               // 119
    Bit(68, "2101060BB8_1"),                               // 120
    Bit(69, "2101060DB8_1"),                               // 121
    Bit(70, "2101060EB8_1"),                               // 122
    Bit(71, "2101060FB8_1"),                               // 123
    Bit(72, "21010708B8_1"),                               // 124
    Bit(73, "21010709B8_1"),                               // 125
    Bit(74, "2101070BB8_1"),                               // 126
    Bit(75, "2101070CB8_1"),                               // 127
    Bit(76, "2101070DB8_1"),                               // 128
    Bit(77, "2101070EB8_1"),                               // 129
    Bit(78, "2101070FB8_1"),                               // 130
};

// Columns 2 to 7 of group 2103 carry catalogue 035 to 040, which fall inside the jump from 019 to
// 041 in k2101. Five rows share Formula::PidU8Scale26, and column 5 alone uses PidU8Scale41. Its
// count in kVazB154e2 is 8, one past the last column 7.
constexpr FieldSpec k2103[] = {
    Value(2, "21030000VA_1", Formula::PidU8Scale26),  // 035
    Value(3, "21030100VA_1", Formula::PidU8Scale26),  // 036
    Value(4, "21030200VA_1", Formula::PidU8Scale26),  // 037
    Value(5, "21030300_C_1", Formula::PidU8Scale41),  // 038
    Value(6, "21030400VA_1", Formula::PidU8Scale26),  // 039
    Value(7, "21030500VA_1", Formula::PidU8Scale26),  // 040
};

// One rule per group, listed in the same order as the four entries of groups below, each pairing a
// group constant with that group's header text. The rules for G2102 and G2107 stay listed even
// though this unit gives those groups no fields.
constexpr HeaderRule kHeaders[] = {
    Header(G2101, "61 01"),
    Header(G2102, "61 02"),
    Header(G2103, "61 03"),
    Header(G2107, "61 07"),
};
}  // namespace

// extern gives this namespace-scope const object external linkage, which it would otherwise lack,
// so other translation units can name kVazB154e2. Each groups entry pairs a count with a table, in
// the order 2101, 2102, 2103, 2107. The count is one past the table's last column (79 after column
// 78, 8 after column 7), and the empty tables of 2102 and 2107 use 2, the column every filled
// table starts at. C++ requires the designators to follow DecoderProfile's member order.
extern const DecoderProfile kVazB154e2{
    .name = "DecodeLogVaz2",
    .group2102TabCaption = "Доп. парам. 1",
    .group2107TabCaption = "Доп. парам. 2",
    .groups = {{{79, k2101}, {2, {}}, {8, k2103}, {2, {}}}},
    .headers = kHeaders,
};

}  // namespace korvanta::decoders::vaz
