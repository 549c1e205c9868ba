// Field tables of one VAZ engine unit; the trailing comments give each column's catalogue
// parameter number. DecodeLog reads them; nothing here is code.
#include "core/decoders/vaz/vaz_engine_profiles.h"

namespace korvanta::decoders::vaz {
namespace {

// Columns 2 to 99 with no gap, each one more than its catalogue number: column 2 is parameter 001
// and column 99 is 098. Value rows take columns 2 to 61 and bit rows 62 to 99. Entries 001 to 021
// and 025 to 027 repeat the e2 table row for row. Entries 022 to 024 use PidU8Scale38 and
// PidU8Scale24 where e2 uses PidInt05. Rows follow column order, not the order of their field
// texts: the 21015208 bits come before the 21012308 ones. Columns 76 and 81 are also named in
// kTexts, so renumbering rows here must move those numbers too.
constexpr FieldSpec k2101[] = {
    Value(2, "21010000FI_1", Formula::PidInt05),        // 001
    Value(3, "21010100FO_1", Formula::PidInt06),        // 002
    Value(4, "21010500FO_1", Formula::PidInt06),        // 003
    Value(5, "21010700v0_2", Formula::PidU8Scale16),    // 004
    Value(6, "21010800v1_2", Formula::PidU8Scale17),    // 005
    Value(7, "21010900v2_2", Formula::PidU8Scale19),    // 006
    Value(8, "21010A00bT_3", Formula::PidU8Scale08),    // 007
    Value(9, "21010B00v3_2", Formula::PidU8Scale21),    // 008
    Value(10, "21010C00b5_2", Formula::PidU8Scale03),   // 009
    Value(11, "21010D00_k_2", Formula::PidU8Scale47),   // 010
    Value(12, "21010E00FI_1", Formula::PidInt05),       // 011
    Value(13, "21010F00V1_1", Formula::PidInt12),       // 012
    Value(14, "21011000v4_2", Formula::PidU16Scale32),  // 013
    Value(15, "21011200FI_1", Formula::PidInt05),       // 014
    Value(16, "21011300NC_1", Formula::PidInt11),       // 015
    Value(17, "21011400NA_1", Formula::PidInt10),       // 016
    Value(18, "21011500NA_1", Formula::PidInt10),       // 017
    Value(19, "21011600NC_1", Formula::PidInt11),       // 018
    Value(20, "21011700v5_2", Formula::PidU8Scale22),   // 019
    Value(21, "21011800v5_2", Formula::PidU8Scale22),   // 020
    Value(22, "21011900v6_2", Formula::PidU8Scale23),   // 021
    Value(23, "21011A00vM_3", Formula::PidU8Scale38),   // 022
    Value(24, "21011B00v7_2", Formula::PidU8Scale24),   // 023
    Value(25, "21011C00vM_3", Formula::PidU8Scale38),   // 024
    Value(26, "21011D00bM_3", Formula::PidU8Scale07),   // 025
    Value(27, "21012100v6_2", Formula::PidU8Scale23),   // 026
    Value(28, "21012200VK_1", Formula::PidU8Scale37),   // 027
    Value(29, "21012700V5_1", Formula::PidU16Scale33),  // 028
    Value(30, "21012900v8_2", Formula::PidU16Scale37),  // 029
    Value(31, "21012B00bT_3", Formula::PidU8Scale08),   // 030
    Value(32, "21012C00bT_3", Formula::PidU8Scale08),   // 031
    Value(33, "21012D00v9_2", Formula::PidU8Scale25),   // 032
    Value(34, "21012E00v1_2", Formula::PidU8Scale17),   // 033
    Value(35, "21012F00vA_3", Formula::PidU8Scale27),   // 034
    Value(36, "21013000vB_3", Formula::PidU8Scale28),   // 035
    Value(37, "21013100vB_3", Formula::PidU8Scale28),   // 036
    Value(38, "21013200FO_1", Formula::PidInt06),       // 037
    Value(39, "21013400FO_1", Formula::PidInt06),       // 038
    Value(40, "21013600vC_3", Formula::PidU8Scale30),   // 039
    Value(41, "21013700vC_3", Formula::PidU8Scale30),   // 040
    Value(42, "21013800vC_3", Formula::PidU8Scale30),   // 041
    Value(43, "21013900vC_3", Formula::PidU8Scale30),   // 042
    Value(44, "21013A00v3_2", Formula::PidU8Scale21),   // 043
    Value(45, "21013B00v3_2", Formula::PidU8Scale21),   // 044
    Value(46, "21013C00v3_2", Formula::PidU8Scale21),   // 045
    Value(47, "21013D00v3_2", Formula::PidU8Scale21),   // 046
    Value(48, "21013E00vD_3", Formula::PidU16Scale38),  // 047
    Value(49, "21014000VM_1", Formula::PidS16Scale11),  // 048
    Value(50, "21014200v1_2", Formula::PidU8Scale17),   // 049
    Value(51, "21014300vE_3", Formula::PidU16Scale40),  // 050
    Value(52, "21014600vF_3", Formula::PidU8Scale32),   // 051
    Value(53, "21014700vF_3", Formula::PidU8Scale32),   // 052
    Value(54, "21014800bC_3", Formula::PidU16Scale04),  // 053
    Value(55, "21014A00vG_3", Formula::PidU16Scale42),  // 054
    Value(56, "21014C00vH_3", Formula::PidU8Scale35),   // 055
    Value(57, "21014D00vH_3", Formula::PidU8Scale35),   // 056
    Value(58, "21014E00vH_3", Formula::PidU8Scale35),   // 057
    Value(59, "21014F00vI_3", Formula::PidU8Scale36),   // 058
    Value(60, "21015000FP_1", Formula::PidInt07),       // 059
    Value(61, "21015100FI_1", Formula::PidInt05),       // 060
    Bit(62, "21011E08B8_1"),                            // 061
    Bit(63, "21011E09B8_1"),                            // 062
    Bit(64, "21011E0AB8_1"),                            // 063
    Bit(65, "21011E0BB8_1"),                            // 064
    Bit(66, "21011E0CB8_1"),                            // 065
    Bit(67, "21011E0DB8_1"),                            // 066
    Bit(68, "21011E0EB8_1"),                            // 067
    Bit(69, "21011F08B8_1"),                            // 068
    Bit(70, "21011F09B8_1"),                            // 069
    Bit(71, "21011F0AB8_1"),                            // 070
    Bit(72, "21011F0BB8_1"),                            // 071
    Bit(73, "21011F0CB8_1"),                            // 072
    Bit(74, "21011F0DB8_1"),                            // 073
    Bit(75, "21011F0EB8_1"),                            // 074
    Bit(76, "21011F0FB8_1"),                            // 075
    Bit(77, "21012008B8_1"),                            // 076
    Bit(78, "21012009B8_1"),                            // 077
    Bit(79, "2101200AB8_1"),                            // 078
    Bit(80, "2101200BB8_1"),                            // 079
    Bit(81, "2101200CB8_1"),                            // 080
    Bit(82, "2101200DB8_1"),                            // 081
    Bit(83, "2101200EB8_1"),                            // 082
    Bit(84, "21015208B8_1"),                            // 083
    Bit(85, "21015209B8_1"),                            // 084
    Bit(86, "2101520AB8_1"),                            // 085
    Bit(87, "2101520BB8_1"),                            // 086
    Bit(88, "2101520CB8_1"),                            // 087
    Bit(89, "2101520DB8_1"),                            // 088
    Bit(90, "2101520EB8_1"),                            // 089
    Bit(91, "2101520FB8_1"),                            // 090
    Bit(92, "21012308B8_1"),                            // 091
    Bit(93, "21012309B8_1"),                            // 092
    Bit(94, "2101230AB8_1"),                            // 093
    Bit(95, "2101230BB8_1"),                            // 094
    Bit(96, "21014508B8_1"),                            // 095
    Bit(97, "21014509B8_1"),                            // 096
    Bit(98, "2101450AB8_1"),                            // 097
    Bit(99, "2101450BB8_1"),                            // 098
};

// Rows as in the e2 table with two more, the addresses ending 06 and 0d. That gives columns 2 to
// 9, and the catalogue numbers 099 to 106 go on from k2101's last. The trailing 0 is the same in
// every row. Each address row fills exactly one column, so adding one raises the third group's
// count in kVazMp7e3.
constexpr MemoryReadSpec kMemoryReads[] = {
    {"23400000", 2, Formula::PidU8Scale48, 0},  // 099
    {"23400002", 3, Formula::PidU8Scale26, 0},  // 100
    {"23400003", 4, Formula::PidU8Scale26, 0},  // 101
    {"23400004", 5, Formula::PidU8Scale26, 0},  // 102
    {"23400005", 6, Formula::PidU8Scale49, 0},  // 103
    {"23400006", 7, Formula::PidU8Scale49, 0},  // 104
    {"23400007", 8, Formula::PidU8Scale26, 0},  // 105
    {"2340000d", 9, Formula::PidU8Scale26, 0},  // 106
};

// The same four rules as the e2 profile: "61" followed by the last two digits of each group, one
// rule per group.
constexpr HeaderRule kHeaders[] = {
    Header(G2101, "61 01"),
    Header(G2102, "61 02"),
    Header(G2103, "61 03"),
    Header(G2107, "61 07"),
};
// Each row names a group and one of its columns, with two texts for that column. Both columns are
// bit rows of k2101: 76 is parameter 075 and 81 is parameter 080. Neither is a Value row, so these
// texts stand in for a bit's state rather than a scaled number. The tables here do not show which
// of the two texts goes with which state.
constexpr FlagText kTexts[] = {
    {G2101, 76, "EUR", "RUS"},
    {G2101, 81, "Альт.", "Осн."},
};
}  // namespace

// The count 100 is one past k2101's highest column, 99, and 10 is one past the memory reads'
// highest column, 9. This is the same relation the e2 profile keeps with 40 and 8. Unlike
// kVazMp7e2, this profile sets flagTexts and turns loopRequestCapture on. Its name matches the
// fourth entry of the header's dispatch list, and its two tab captions are the same as e2's.
extern const DecoderProfile kVazMp7e3{
    .name = "DecodeLogVaz4",
    .group2102TabCaption = "Доп. парам. 1",
    .group2107TabCaption = "Доп. парам. 2",
    .groups = {{{100, k2101}, {2, {}}, {10, {}}, {2, {}}}},
    .headers = kHeaders,
    .flagTexts = kTexts,
    .memoryReads = kMemoryReads,
    .loopRequestCapture = true,
};

}  // namespace korvanta::decoders::vaz
