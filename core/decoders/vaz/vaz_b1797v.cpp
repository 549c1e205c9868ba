// Field tables of one VAZ engine unit; the trailing comments give each column's catalogue
// parameter number. DecodeLog reads them; nothing here is code.
#include "core/decoders/vaz/vaz_engine_profiles.h"

namespace korvanta::decoders::vaz {
namespace {

// Columns 2 to 68 of group 2101 are numbered in step with catalogue 001 to 067, so here each
// column is its catalogue number plus one (catalogue 033 sits at column 34). The table holds
// thirty-two Value rows, then Bit rows at columns 34 to 66, then two more Value rows at 67 and 68.
// A new row shifts every later column and the count 69 paired with k2101 in both kVazB1797v and
// kVazM74can.
constexpr FieldSpec k2101[] = {
    Value(2, "21010000FI_1", Formula::PidInt05),        // 001
    Value(3, "21010100CV_1", Formula::PidU8Scale10),    // 002
    Value(4, "21010200VX_1", Formula::PidU16Scale47),   // 003
    Value(5, "21010400FR_1", Formula::PidU16Scale19),   // 004
    Value(6, "21010600b1_2", Formula::PidU8Scale02),    // 005
    Value(7, "21010700b2_2", Formula::PidS8Scale01),    // 006
    Value(8, "21010800VE_1", Formula::PidU16Scale39),   // 007
    Value(9, "21010A00VF_1", Formula::PidU16Scale41),   // 008
    Value(10, "21010C00X2_1", Formula::PidU16Scale48),  // 009
    Value(11, "21010E00b4_2", Formula::PidU16Scale01),  // 010
    Value(12, "21011000V5_1", Formula::PidU16Scale33),  // 011
    Value(13, "21011200VG_1", Formula::PidU8Scale33),   // 012
    Value(14, "21011300VH_1", Formula::PidU8Scale34),   // 013
    Value(15, "21011400VH_1", Formula::PidU8Scale34),   // 014
    Value(16, "21011500VH_1", Formula::PidU8Scale34),   // 015
    Value(17, "21011600bC_3", Formula::PidU16Scale04),  // 016
    Value(18, "21011800b6_2", Formula::PidU8Scale04),   // 017
    Value(19, "21011900VI_1", Formula::PidS16Scale10),  // 018
    Value(20, "21011B00bC_3", Formula::PidU16Scale04),  // 019
    Value(21, "21011D00VJ_1", Formula::PidS8Scale06),   // 020
    Value(22, "21011E00VK_1", Formula::PidU8Scale37),   // 021
    Value(23, "21011F00VL_1", Formula::PidU16Scale43),  // 022
    Value(24, "21012100bT_3", Formula::PidU8Scale08),   // 023
    Value(25, "21012200X2_1", Formula::PidU16Scale48),  // 024
    Value(26, "21012400VM_1", Formula::PidS16Scale11),  // 025
    Value(27, "21012600b2_2", Formula::PidS8Scale01),   // 026
    Value(28, "21012700NC_1", Formula::PidInt11),       // 027
    Value(29, "21012800bA_3", Formula::PidS16Scale01),  // 028
    Value(30, "21012A00V5_1", Formula::PidU16Scale33),  // 029
    Value(31, "21012C00bA_3", Formula::PidS16Scale01),  // 030
    Value(32, "21012E00bA_3", Formula::PidS16Scale01),  // 031
    Value(33, "21013000bT_3", Formula::PidU8Scale08),   // 032
    Bit(34, "21013108B8_1"),                            // 033
    Bit(35, "2101310AB8_1"),                            // 034
    Bit(36, "2101310DB8_1"),                            // 035
    Bit(37, "2101310EB8_1"),                            // 036
    Bit(38, "21013208B8_1"),                            // 037
    Bit(39, "21013209B8_1"),                            // 038
    Bit(40, "2101320AB8_1"),                            // 039
    Bit(41, "2101320BB8_1"),                            // 040
    Bit(42, "2101320CB8_1"),                            // 041
    Bit(43, "2101320DB8_1"),                            // 042
    Bit(44, "21013308B8_1"),                            // 043
    Bit(45, "21013309B8_1"),                            // 044
    Bit(46, "2101330AB8_1"),                            // 045
    Bit(47, "2101330BB8_1"),                            // 046
    Bit(48, "2101330CB8_1"),                            // 047
    Bit(49, "2101330DB8_1"),                            // 048
    Bit(50, "2101330EB8_1"),                            // 049
    Bit(51, "2101330FB8_1"),                            // 050
    Bit(52, "21013408B8_1"),                            // 051
    Bit(53, "21013409B8_1"),                            // 052
    Bit(54, "2101340AB8_1"),                            // 053
    Bit(55, "2101340BB8_1"),                            // 054
    Bit(56, "2101340CB8_1"),                            // 055
    Bit(57, "2101340DB8_1"),                            // 056
    Bit(58, "2101340EB8_1"),                            // 057
    Bit(59, "2101340FB8_1"),                            // 058
    Bit(60, "21013508B8_1"),                            // 059
    Bit(61, "21013509B8_1"),                            // 060
    Bit(62, "2101350AB8_1"),                            // 061
    Bit(63, "2101350BB8_1"),                            // 062
    Bit(64, "2101350CB8_1"),                            // 063
    Bit(65, "2101350EB8_1"),                            // 064
    Bit(66, "2101350FB8_1"),                            // 065
    Value(67, "21013600V5_1", Formula::PidU16Scale33),  // 066
    Value(68, "21013800F5_1", Formula::PidInt04),       // 067
};

// Group 2102 uses columns 2 to 25 and catalogue 068 to 091, continuing where k2101 stops. The rows
// are four PidU32Scale01 values, then five PidInt04 values, then eleven Bit rows at columns 11 to
// 21, then four more PidInt04 values. The paired count is 26, one past column 25.
constexpr FieldSpec k2102[] = {
    Value(2, "21021000VO_1", Formula::PidU32Scale01),  // 068
    Value(3, "21021400VO_1", Formula::PidU32Scale01),  // 069
    Value(4, "21021800VO_1", Formula::PidU32Scale01),  // 070
    Value(5, "21021C00VO_1", Formula::PidU32Scale01),  // 071
    Value(6, "21022000F5_1", Formula::PidInt04),       // 072
    Value(7, "21022200F5_1", Formula::PidInt04),       // 073
    Value(8, "21022400F5_1", Formula::PidInt04),       // 074
    Value(9, "21022600F5_1", Formula::PidInt04),       // 075
    Value(10, "21022800F5_1", Formula::PidInt04),      // 076
    Bit(11, "21022A08B8_1"),                           // 077
    Bit(12, "21022A09B8_1"),                           // 078
    Bit(13, "21022A0AB8_1"),                           // 079
    Bit(14, "21022A0BB8_1"),                           // 080
    Bit(15, "21022A0CB8_1"),                           // 081
    Bit(16, "21022A0DB8_1"),                           // 082
    Bit(17, "21022A0EB8_1"),                           // 083
    Bit(18, "21022B08B8_1"),                           // 084
    Bit(19, "21022B09B8_1"),                           // 085
    Bit(20, "21022B0AB8_1"),                           // 086
    Bit(21, "21022B0BB8_1"),                           // 087
    Value(22, "21022C00F5_1", Formula::PidInt04),      // 088
    Value(23, "21022E00F5_1", Formula::PidInt04),      // 089
    Value(24, "21023000F5_1", Formula::PidInt04),      // 090
    Value(25, "21023200F5_1", Formula::PidInt04),      // 091
};

// Group 2103 uses columns 2 to 14 and carries catalogue 102 to 114, after k2107's 092 to 101.
// Catalogue order therefore differs from the groups array, where 2103 comes before 2107. The
// paired count is 15.
constexpr FieldSpec k2103[] = {
    Value(2, "21030000VQ_1", Formula::PidU8Scale39),   // 102
    Value(3, "21030100VA_1", Formula::PidU8Scale26),   // 103
    Value(4, "21030200VA_1", Formula::PidU8Scale26),   // 104
    Value(5, "21030300V5_1", Formula::PidU16Scale33),  // 105
    Value(6, "21030500VR_1", Formula::PidU16Scale45),  // 106
    Value(7, "21030700VR_1", Formula::PidU16Scale45),  // 107
    Value(8, "21030900VS_1", Formula::PidU16Scale46),  // 108
    Value(9, "21030B00VS_1", Formula::PidU16Scale46),  // 109
    Value(10, "21030D00VT_1", Formula::PidU8Scale40),  // 110
    Value(11, "21030E00bN_3", Formula::PidInt01),      // 111
    Value(12, "21031000VT_1", Formula::PidU8Scale40),  // 112
    Value(13, "21031100bN_3", Formula::PidInt01),      // 113
    Value(14, "21031300VA_1", Formula::PidU8Scale26),  // 114
};

// Group 2107 uses columns 2 to 11 and catalogue 092 to 101, with four PidU16Scale44 values
// followed by six PidU8Scale03 values. The paired count is 12, one past column 11.
constexpr FieldSpec k2107[] = {
    Value(2, "21071000VP_1", Formula::PidU16Scale44),  // 092
    Value(3, "21071200VP_1", Formula::PidU16Scale44),  // 093
    Value(4, "21071400VP_1", Formula::PidU16Scale44),  // 094
    Value(5, "21071600VP_1", Formula::PidU16Scale44),  // 095
    Value(6, "21071800b5_2", Formula::PidU8Scale03),   // 096
    Value(7, "21071900b5_2", Formula::PidU8Scale03),   // 097
    Value(8, "21071A00b5_2", Formula::PidU8Scale03),   // 098
    Value(9, "21071B00b5_2", Formula::PidU8Scale03),   // 099
    Value(10, "21071C00b5_2", Formula::PidU8Scale03),  // 100
    Value(11, "21071D00b5_2", Formula::PidU8Scale03),  // 101
};

// These header rules belong to kVazB1797v only. Each gives just a group and a header text, while
// kCanHeaders below adds three more numbers to every rule.
constexpr HeaderRule kHeaders[] = {
    Header(G2101, "61 01"),
    Header(G2102, "61 02"),
    Header(G2103, "61 03"),
    Header(G2107, "61 07"),
};
}  // namespace

// All four groups are filled here, each count one past its table's last column (69, 26, 15, 12).
// kVazM74can below points at the same four arrays, so any edit to a table changes both profiles.
extern const DecoderProfile kVazB1797v{
    .name = "DecodeLogVaz7",
    .group2102TabCaption = "Парам. воспламенения",
    .group2107TabCaption = "Парам. детонации",
    .groups = {{{69, k2101}, {26, k2102}, {15, k2103}, {12, k2107}}},
    .headers = kHeaders,
};

// The CAN variant answers with three-byte headers; its fields are the K-line unit's,
// counted from the first byte after the header.
namespace {
// Reopening the unnamed namespace within one file continues the same namespace, so k2101 to k2107
// from above stay visible to kVazM74can. The four rules follow kHeaders' group order, each with a
// three-byte header text and the same extra arguments 32, 40 and 3.
constexpr HeaderRule kCanHeaders[] = {
    Header(G2101, "62 00 01", 32, 40, 3),
    Header(G2102, "62 00 02", 32, 40, 3),
    Header(G2103, "62 00 03", 32, 40, 3),
    Header(G2107, "62 00 07", 32, 40, 3),
};
}  // namespace

// This profile differs from kVazB1797v only in name and headers. The tab captions and group counts
// are written out again rather than shared, so a change made to one profile must be repeated in
// the other to keep them alike.
extern const DecoderProfile kVazM74can{
    .name = "DecodeLogVaz8",
    .group2102TabCaption = "Парам. воспламенения",
    .group2107TabCaption = "Парам. детонации",
    .groups = {{{69, k2101}, {26, k2102}, {15, k2103}, {12, k2107}}},
    .headers = kCanHeaders,
};

}  // namespace korvanta::decoders::vaz
