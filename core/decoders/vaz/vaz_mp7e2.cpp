// Field tables of one VAZ engine unit; the trailing comments give each column's catalogue
// parameter number. DecodeLog reads them; nothing here is code.
#include "core/decoders/vaz/vaz_engine_profiles.h"

namespace korvanta::decoders::vaz {
namespace {

// Columns of group 2101, numbered 2 to 39 with no gap. Each column is one more than the catalogue
// number in its trailing comment: column 2 is parameter 001 and column 39 is 038. Value rows carry
// the Formula that converts their field, and Bit rows carry none. Entries 022 to 024 use PidInt05
// here, where the e3 unit's table gives them scaled formulas instead. The rows are in column
// order, so a row added in the middle shifts every column after it.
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
    Value(23, "21011A00FI_1", Formula::PidInt05),       // 022
    Value(24, "21011B00FI_1", Formula::PidInt05),       // 023
    Value(25, "21011C00FI_1", Formula::PidInt05),       // 024
    Value(26, "21011D00bM_3", Formula::PidU8Scale07),   // 025
    Value(27, "21012100v6_2", Formula::PidU8Scale23),   // 026
    Value(28, "21012200VK_1", Formula::PidU8Scale37),   // 027
    Bit(29, "21011E08B8_1"),                            // 028
    Bit(30, "21011E09B8_1"),                            // 029
    Bit(31, "21011E0AB8_1"),                            // 030
    Bit(32, "21011E0BB8_1"),                            // 031
    Bit(33, "21011E0DB8_1"),                            // 032
    Bit(34, "21011E0FB8_1"),                            // 033
    Bit(35, "2101200EB8_1"),                            // 034
    Bit(36, "21011F08B8_1"),                            // 035
    Bit(37, "2101230AB8_1"),                            // 036
    Bit(38, "2101230DB8_1"),                            // 037
    Bit(39, "2101230EB8_1"),                            // 038
};

// Each row gives an address text, the column it fills, its Formula, and a trailing 0 that every
// row shares. Columns restart at 2 and run to 7. The catalogue numbers go on from the last of
// k2101, 039 to 044. The address ending 06 appears in the e3 table but not here.
constexpr MemoryReadSpec kMemoryReads[] = {
    {"23400000", 2, Formula::PidU8Scale48, 0},  // 039
    {"23400002", 3, Formula::PidU8Scale26, 0},  // 040
    {"23400003", 4, Formula::PidU8Scale26, 0},  // 041
    {"23400004", 5, Formula::PidU8Scale26, 0},  // 042
    {"23400005", 6, Formula::PidU8Scale49, 0},  // 043
    {"23400007", 7, Formula::PidU8Scale26, 0},  // 044
};

// Four rules, one per group. Each pairs the group with the text "61" followed by the group's last
// two digits, as in the e3 profile.
constexpr HeaderRule kHeaders[] = {
    Header(G2101, "61 01"),
    Header(G2102, "61 02"),
    Header(G2103, "61 03"),
    Header(G2107, "61 07"),
};
}  // namespace

// The first number of each group is one more than its highest column. For k2101 that is 40 after
// column 39, and the third group's 8 comes after the memory reads' column 7. Adding a column to
// either table means raising that number with it. Unlike kVazMp7e3, this profile sets no flagTexts
// and leaves loopRequestCapture false.
extern const DecoderProfile kVazMp7e2{
    .name = "DecodeLogVaz3",
    .group2102TabCaption = "Доп. парам. 1",
    .group2107TabCaption = "Доп. парам. 2",
    .groups = {{{40, k2101}, {2, {}}, {8, {}}, {2, {}}}},
    .headers = kHeaders,
    .memoryReads = kMemoryReads,
    .loopRequestCapture = false,
};

}  // namespace korvanta::decoders::vaz
