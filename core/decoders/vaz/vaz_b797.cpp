// Field tables of one VAZ engine unit; the trailing comments give each column's catalogue
// parameter number. DecodeLog reads them; nothing here is code.
#include "core/decoders/vaz/vaz_engine_profiles.h"

namespace korvanta::decoders::vaz {
namespace {

// Columns 2 to 69 of group 2101 carry catalogue 001 to 068, so each column is its catalogue number
// plus one. Value and Bit rows interleave: Bits sit at columns 36 to 39 and 44 to 63, and Values
// fill the rest. Columns 53 and 54 are named in kTexts, so inserting or removing a row before them
// must also change kTexts, along with the count 70 in kVazB797.
constexpr FieldSpec k2101[] = {
    Value(2, "21010000FI_1", Formula::PidInt05),        // 001
    Value(3, "21010100bT_3", Formula::PidU8Scale08),    // 002
    Value(4, "21010200bT_3", Formula::PidU8Scale08),    // 003
    Value(5, "21010300bT_3", Formula::PidU8Scale08),    // 004
    Value(6, "21010400b0_2", Formula::PidU8Scale01),    // 005
    Value(7, "21010500b1_2", Formula::PidU8Scale02),    // 006
    Value(8, "21010600bM_3", Formula::PidU8Scale07),    // 007
    Value(9, "21010700V1_1", Formula::PidInt12),        // 008
    Value(10, "21010800V5_1", Formula::PidU16Scale33),  // 009
    Value(11, "21010A00b2_2", Formula::PidS8Scale01),   // 010
    Value(12, "21010B00b3_2", Formula::PidS8Scale02),   // 011
    Value(13, "21010C00b4_2", Formula::PidU16Scale01),  // 012
    Value(14, "21010E00b5_2", Formula::PidU8Scale03),   // 013
    Value(15, "21010F00b6_2", Formula::PidU8Scale04),   // 014
    Value(16, "21011000bI_3", Formula::PidU16Scale09),  // 015
    Value(17, "21011200NC_1", Formula::PidInt11),       // 016
    Value(18, "21011300FI_1", Formula::PidInt05),       // 017
    Value(19, "21011400b9_2", Formula::PidU16Scale03),  // 018
    Value(20, "21011600bA_3", Formula::PidS16Scale01),  // 019
    Value(21, "21011800bB_3", Formula::PidU8Scale05),   // 020
    Value(22, "21011900bC_3", Formula::PidU16Scale04),  // 021
    Value(23, "21011B00XI_1", Formula::PidU16Scale49),  // 022
    Value(24, "21011D00bM_3", Formula::PidU8Scale07),   // 023
    Value(25, "21011E00bd_2", Formula::PidU16Scale05),  // 024
    Value(26, "21012000bD_3", Formula::PidU16Scale06),  // 025
    Value(27, "21012200bD_3", Formula::PidU16Scale06),  // 026
    Value(28, "21012400F5_1", Formula::PidInt04),       // 027
    Value(29, "21012600F5_1", Formula::PidInt04),       // 028
    Value(30, "21012800F5_1", Formula::PidInt04),       // 029
    Value(31, "21012A00F5_1", Formula::PidInt04),       // 030
    Value(32, "21012C00F5_1", Formula::PidInt04),       // 031
    Value(33, "21012E00V5_1", Formula::PidU16Scale33),  // 032
    Value(34, "21013000F5_1", Formula::PidInt04),       // 033
    Value(35, "21013200bE_3", Formula::PidU16Scale07),  // 034
    Bit(36, "21013408B8_1"),                            // 035
    Bit(37, "2101340AB8_1"),                            // 036
    Bit(38, "2101340DB8_1"),                            // 037
    Bit(39, "2101340EB8_1"),                            // 038
    Value(40, "21013500bA_3", Formula::PidS16Scale01),  // 039
    Value(41, "21013700bA_3", Formula::PidS16Scale01),  // 040
    Value(42, "21013900bC_3", Formula::PidU16Scale04),  // 041
    Value(43, "21013B00bF_3", Formula::PidS16Scale02),  // 042
    Bit(44, "21013E08B8_1"),                            // 043
    Bit(45, "21013E09B8_1"),                            // 044
    Bit(46, "21013E0AB8_1"),                            // 045
    Bit(47, "21013E0BB8_1"),                            // 046
    Bit(48, "21013E0CB8_1"),                            // 047
    Bit(49, "21013E0DB8_1"),                            // 048
    Bit(50, "21013E0EB8_1"),                            // 049
    Bit(51, "21013E0FB8_1"),                            // 050
    Bit(52, "21013F08B8_1"),                            // 051
    Bit(53, "21013F09B8_1"),                            // 052
    Bit(54, "21013F0AB8_1"),                            // 053
    Bit(55, "21013F0BB8_1"),                            // 054
    Bit(56, "21013F0CB8_1"),                            // 055
    Bit(57, "21013F0DB8_1"),                            // 056
    Bit(58, "21013F0EB8_1"),                            // 057
    Bit(59, "21013F0FB8_1"),                            // 058
    Bit(60, "21014008B8_1"),                            // 059
    Bit(61, "21014009B8_1"),                            // 060
    Bit(62, "2101400AB8_1"),                            // 061
    Bit(63, "2101400BB8_1"),                            // 062
    Value(64, "21014100NC_1", Formula::PidInt11),       // 063
    Value(65, "21014200bB_3", Formula::PidU8Scale05),   // 064
    Value(66, "21014300N6_1", Formula::PidU8Scale15),   // 065
    Value(67, "21014400bG_3", Formula::PidS8Scale03),   // 066
    Value(68, "21014500V0_1", Formula::PidS8Scale05),   // 067
    Value(69, "21014600bH_3", Formula::PidU16Scale08),  // 068
};

// Group 2103 uses columns 2 to 12 and catalogue 069 to 079, carrying on from k2101, with a paired
// count of 13. PidU16Scale10 appears at four columns (4, 6, 8, 11) and PidInt01 at two (9 and 12).
constexpr FieldSpec k2103[] = {
    Value(2, "21030000b7_2", Formula::PidU16Scale02),   // 069
    Value(3, "21030200VA_1", Formula::PidU8Scale26),    // 070
    Value(4, "21030300bJ_3", Formula::PidU16Scale10),   // 071
    Value(5, "21030500VP_1", Formula::PidU16Scale44),   // 072
    Value(6, "21030700bJ_3", Formula::PidU16Scale10),   // 073
    Value(7, "21030900VA_1", Formula::PidU8Scale26),    // 074
    Value(8, "21030A00bJ_3", Formula::PidU16Scale10),   // 075
    Value(9, "21030C00bN_3", Formula::PidInt01),        // 076
    Value(10, "21030E00bL_3", Formula::PidU8Scale06),   // 077
    Value(11, "21030F00bJ_3", Formula::PidU16Scale10),  // 078
    Value(12, "21031100bN_3", Formula::PidInt01),       // 079
};

// These are the same four header rules as in the other profiles. They are kept for G2102 and G2107
// even though this unit has no fields in those groups.
constexpr HeaderRule kHeaders[] = {
    Header(G2101, "61 01"),
    Header(G2102, "61 02"),
    Header(G2103, "61 03"),
    Header(G2107, "61 07"),
};
// Two text pairs for group 2101 are keyed by 53 and 54, which match the column numbers of the Bit
// rows 21013F09B8_1 (catalogue 052) and 21013F0AB8_1 (catalogue 053). Both keys depend on k2101's
// layout, so they must move whenever those rows change column.
constexpr FlagText kTexts[] = {
    {G2101, 53, "Альт.", "Осн."},
    {G2101, 54, "RUS", "EUR"},
};
}  // namespace

// This is the only profile here that sets flagTexts. The others leave that member out of their
// designated initializers, so it takes its default member initializer or is value-initialized. As
// in kVazB154e2, groups 2102 and 2107 are empty tables with count 2 while their tab captions stay
// set. k2101 and k2103 take counts one past their last columns (70 after 69, 13 after 12).
extern const DecoderProfile kVazB797{
    .name = "DecodeLogVaz6",
    .group2102TabCaption = "Доп. парам. 1",
    .group2107TabCaption = "Доп. парам. 2",
    .groups = {{{70, k2101}, {2, {}}, {13, k2103}, {2, {}}}},
    .headers = kHeaders,
    .flagTexts = kTexts,
};

}  // namespace korvanta::decoders::vaz
