// Field table of the GAZ unit whose one answer "61 01" carries the data of all four
// request groups: group 2101 is decoded first, then 2102, 2103 and 2107 from the same
// line, and the four groups share one age and one time. Every field code names request
// 2101, as the unit knows only that one. DecodeLog reads the table; the trailing comments
// give each column's catalogue parameter number (the catalogue interleaves the groups).
#include "core/decoders/gaz/gaz_family1.h"

namespace korvanta::decoders {
namespace gaz {
namespace {

// Group 2101 table, with columns 2 to 62 under a declared count of 63. Its catalogue numbers jump
// (001-037, 049-054, 079-088, 093-100) because the catalogue numbers rise with the field code
// across all four tables. For example, code 21012F00 (038) belongs to the 2103 table and falls
// between this table's 21012E bits (037) and 21013F bits (049). The codes of the four tables do
// not overlap.
constexpr FieldSpec k2101[] = {
    Value(2, "21010000FR_1", Formula::PidU16Scale19),   // 001
    Value(3, "21010200FR_1", Formula::PidU16Scale19),   // 002
    Value(4, "21010400bY_3", Formula::PidS16Scale04),   // 003
    Value(5, "21010600VX_1", Formula::PidU16Scale47),   // 004
    Value(6, "21010800bT_3", Formula::PidU8Scale08),    // 005
    Value(7, "21010900bT_3", Formula::PidU8Scale08),    // 006
    Value(8, "21010A00b6_2", Formula::PidU8Scale04),    // 007
    Value(9, "21010B00b2_2", Formula::PidS8Scale01),    // 008
    Value(10, "21010C00b2_2", Formula::PidS8Scale01),   // 009
    Value(11, "21010D00b2_2", Formula::PidS8Scale01),   // 010
    Value(12, "21010E00b2_2", Formula::PidS8Scale01),   // 011
    Value(13, "21010F00F8_1", Formula::PidU16Scale17),  // 012
    Value(14, "21011100V5_1", Formula::PidU16Scale33),  // 013
    Value(15, "21011300V5_1", Formula::PidU16Scale33),  // 014
    Value(16, "21011500X2_1", Formula::PidU16Scale48),  // 015
    Value(17, "21011700bO_3", Formula::PidU16Scale11),  // 016
    Value(18, "21011900bP_3", Formula::PidU16Scale12),  // 017
    Value(19, "21011B00bQ_3", Formula::PidU16Scale13),  // 018
    Value(20, "21011D00bF_3", Formula::PidS16Scale02),  // 019
    Value(21, "21011F00BQ_1", Formula::PidS16Scale03),  // 020
    Value(22, "21012100bA_3", Formula::PidS16Scale01),  // 021
    Value(23, "21012300bC_3", Formula::PidU16Scale04),  // 022
    Value(24, "21012500bZ_3", Formula::PidU8Scale09),   // 023
    Value(25, "21012600bZ_3", Formula::PidU8Scale09),   // 024
    Value(26, "21012700VG_1", Formula::PidU8Scale33),   // 025
    Value(27, "21012800bC_3", Formula::PidU16Scale04),  // 026
    Value(28, "21012A00bZ_3", Formula::PidU8Scale09),   // 027
    Value(29, "21012B00bZ_3", Formula::PidU8Scale09),   // 028
    Value(30, "21012C00b9_2", Formula::PidU16Scale03),  // 029
    Bit(31, "21012E08B8_1"),                            // 030
    Bit(32, "21012E09B8_1"),                            // 031
    Bit(33, "21012E0AB8_1"),                            // 032
    Bit(34, "21012E0BB8_1"),                            // 033
    Bit(35, "21012E0CB8_1"),                            // 034
    Bit(36, "21012E0DB8_1"),                            // 035
    Bit(37, "21012E0EB8_1"),                            // 036
    Bit(38, "21012E0FB8_1"),                            // 037
    Bit(39, "21013F08B8_1"),                            // 049
    Bit(40, "21013F09B8_1"),                            // 050
    Bit(41, "21013F0AB8_1"),                            // 051
    Bit(42, "21013F0BB8_1"),                            // 052
    Bit(43, "21013F0CB8_1"),                            // 053
    Bit(44, "21013F0DB8_1"),                            // 054
    Value(45, "21016800FI_1", Formula::PidInt05),       // 079
    Bit(46, "21016908B8_1"),                            // 080
    Bit(47, "21016909B8_1"),                            // 081
    Bit(48, "2101690AB8_1"),                            // 082
    Bit(49, "2101690BB8_1"),                            // 083
    Bit(50, "2101690CB8_1"),                            // 084
    Bit(51, "2101690DB8_1"),                            // 085
    Bit(52, "2101690FB8_1"),                            // 086
    Value(53, "21016A00V8_1", Formula::PidU16Scale36),  // 087
    Value(54, "21016C00bX_3", Formula::PidU16Scale16),  // 088
    Bit(55, "21017208B8_1"),                            // 093
    Bit(56, "21017209B8_1"),                            // 094
    Bit(57, "2101720AB8_1"),                            // 095
    Bit(58, "2101720BB8_1"),                            // 096
    Bit(59, "2101720CB8_1"),                            // 097
    Bit(60, "2101720DB8_1"),                            // 098
    Bit(61, "2101720EB8_1"),                            // 099
    Bit(62, "2101720FB8_1"),                            // 100
};

// Group 2102 table, cut from the same "61 01" answer. It holds two runs of codes: 21014000 to
// 21015200 (catalogue 055-066) and 21016E00 to 21017100 (089-092). Both runs sit at consecutive
// columns 2 to 17 under a declared count of 18. Between the runs in the answer lie the 2107
// table's codes and the 2101 rows numbered 079 to 088.
constexpr FieldSpec k2102[] = {
    Value(2, "21014000FO_1", Formula::PidInt06),       // 055
    Value(3, "21014200FO_1", Formula::PidInt06),       // 056
    Value(4, "21014400FO_1", Formula::PidInt06),       // 057
    Value(5, "21014600FO_1", Formula::PidInt06),       // 058
    Value(6, "21014800FI_1", Formula::PidInt05),       // 059
    Value(7, "21014900FI_1", Formula::PidInt05),       // 060
    Value(8, "21014A00FI_1", Formula::PidInt05),       // 061
    Value(9, "21014B00FI_1", Formula::PidInt05),       // 062
    Value(10, "21014C00FO_1", Formula::PidInt06),      // 063
    Value(11, "21014E00FO_1", Formula::PidInt06),      // 064
    Value(12, "21015000FO_1", Formula::PidInt06),      // 065
    Value(13, "21015200FO_1", Formula::PidInt06),      // 066
    Value(14, "21016E00F1_1", Formula::PidU8Scale11),  // 089
    Value(15, "21016F00F1_1", Formula::PidU8Scale11),  // 090
    Value(16, "21017000F1_1", Formula::PidU8Scale11),  // 091
    Value(17, "21017100F1_1", Formula::PidU8Scale11),  // 092
};

// Group 2103 table: eleven rows, codes 21012F00 to 21013E00 (catalogue 038-048), at columns 2 to
// 12 with a declared count of 13. These codes fall inside the 2101 table's span, between its
// 21012E and 21013F bit rows. So a field moved between groups keeps its code but changes its
// column.
constexpr FieldSpec k2103[] = {
    Value(2, "21012F00CV_1", Formula::PidU8Scale10),   // 038
    Value(3, "21013000bJ_3", Formula::PidU16Scale10),  // 039
    Value(4, "21013200bR_3", Formula::PidU16Scale14),  // 040
    Value(5, "21013400bR_3", Formula::PidU16Scale14),  // 041
    Value(6, "21013600bR_3", Formula::PidU16Scale14),  // 042
    Value(7, "21013800bR_3", Formula::PidU16Scale14),  // 043
    Value(8, "21013A00FD_1", Formula::PidU8Scale12),   // 044
    Value(9, "21013B00FD_1", Formula::PidU8Scale12),   // 045
    Value(10, "21013C00VK_1", Formula::PidU8Scale37),  // 046
    Value(11, "21013D00bZ_3", Formula::PidU8Scale09),  // 047
    Value(12, "21013E00VJ_1", Formula::PidS8Scale06),  // 048
};

// Group 2107 table: twelve rows, codes 21015400 to 21016600 (catalogue 067-078), at columns 2 to
// 13 with a declared count of 14. The first four rows read single bytes with PidS8Scale01, and the
// rest read two-byte steps with PidU16Scale15.
constexpr FieldSpec k2107[] = {
    Value(2, "21015400b2_2", Formula::PidS8Scale01),    // 067
    Value(3, "21015500b2_2", Formula::PidS8Scale01),    // 068
    Value(4, "21015600b2_2", Formula::PidS8Scale01),    // 069
    Value(5, "21015700b2_2", Formula::PidS8Scale01),    // 070
    Value(6, "21015800bS_3", Formula::PidU16Scale15),   // 071
    Value(7, "21015A00bS_3", Formula::PidU16Scale15),   // 072
    Value(8, "21015C00bS_3", Formula::PidU16Scale15),   // 073
    Value(9, "21015E00bS_3", Formula::PidU16Scale15),   // 074
    Value(10, "21016000bS_3", Formula::PidU16Scale15),  // 075
    Value(11, "21016200bS_3", Formula::PidU16Scale15),  // 076
    Value(12, "21016400bS_3", Formula::PidU16Scale15),  // 077
    Value(13, "21016600bS_3", Formula::PidU16Scale15),  // 078
};

// The only answer rule: "61 01" is accepted up to position 29, in lines of at least 40 characters.
// alsoFills is a bit mask indexed by the group constants, so the same line is also decoded into
// groups 2102, 2103 and 2107. No rule names a header of its own for those three groups.
constexpr HeaderRule kHeaders[] = {
    {.group = G2101,
     .header = "61 01",
     .maxPos = 29,
     .minLength = 40,
     .alsoFills = (1u << G2102) | (1u << G2103) | (1u << G2107)},
};

}  // namespace

// Profile of the single-answer unit. The counts 63, 18, 13 and 14 are each the table's last column
// plus one. Among the profiles shown, only this one sets sharedAge. Its two captions differ from
// the "Доп. парам." ones used by the GAZ units with three and four answers.
extern const DecoderProfile kGazB1797g{
    .name = "DecodeLogGaz1",
    .group2102TabCaption = "Парам. воспламенения",
    .group2107TabCaption = "Парам. детонации",
    .groups = {{{63, k2101}, {18, k2102}, {13, k2103}, {14, k2107}}},
    .headers = kHeaders,
    .sharedAge = true,
};

}  // namespace gaz

}  // namespace korvanta::decoders
