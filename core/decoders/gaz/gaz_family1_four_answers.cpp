// Field tables of the two GAZ units with four answers, each filling its own group. The
// two answer alike but for the converter channels of "61 e2" (ten and eight) and that
// header's position limit. DecodeLog reads the tables; the trailing comments give each
// column's catalogue parameter number, as "first unit / second unit" where they differ.
#include "core/decoders/gaz/gaz_family1.h"

namespace korvanta::decoders {
namespace gaz {
namespace {

// Group 2101 table used by both profiles below. Each row gives a profile column and a field code,
// and Value rows also give the Formula applied to that field. The columns run from 2 to 35 and
// none repeats. Both profiles declare 36 columns for this group, which is one past the last row,
// so no row here holds columns 0 or 1. A row added past column 35 also needs the count 36 raised
// in both profiles.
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
    Value(33, "21012400FO_1", Formula::PidInt06),       // 032
    Value(34, "21012700VD_1", Formula::PidU8Scale31),   // 033
    Value(35, "21012800CV_1", Formula::PidU8Scale10),   // 034
};

// Group 2102 table, also used by both profiles. Its rows sit at columns 2 to 11 against a declared
// count of 12. Its catalogue numbers, 035 to 044, follow straight on from the last 2101 row (034).
constexpr FieldSpec k2102[] = {
    Value(2, "21021000MB_1", Formula::PidU16Scale26),   // 035
    Value(3, "21021E00FO_1", Formula::PidInt06),        // 036
    Value(4, "21022000MB_1", Formula::PidU16Scale26),   // 037
    Value(5, "21022400MA_1", Formula::PidS16Scale08),   // 038
    Value(6, "21022800MC_1", Formula::PidS8Scale04),    // 039
    Value(7, "21022900MC_1", Formula::PidS8Scale04),    // 040
    Value(8, "21022A00MC_1", Formula::PidS8Scale04),    // 041
    Value(9, "21022B00MC_1", Formula::PidS8Scale04),    // 042
    Value(10, "21022C00bJ_3", Formula::PidU16Scale10),  // 043
    Value(11, "21022E00FO_1", Formula::PidInt06),       // 044
};

// Group 2107 table, used unchanged by both profiles. Its rows sit at columns 2 to 69 against a
// declared count of 70. The two units differ here only in the trailing catalogue numbers, because
// those follow on from the 2103 rows. The first unit's ten 2103 rows end at 054, so its 2107
// numbering starts at 055. The second unit's eight rows end at 052, so its numbering starts at
// 053. Column 55 is the only Bit row among the Value rows.
constexpr FieldSpec k2107[] = {
    Value(2, "21070000X4_1", Formula::PidInt14),        // 055 / 053
    Value(3, "21070200X4_1", Formula::PidInt14),        // 056 / 054
    Value(4, "21070400X4_1", Formula::PidInt14),        // 057 / 055
    Value(5, "21070600X4_1", Formula::PidInt14),        // 058 / 056
    Value(6, "21070800X4_1", Formula::PidInt14),        // 059 / 057
    Value(7, "21070A00V5_1", Formula::PidU16Scale33),   // 060 / 058
    Value(8, "21070C00FI_1", Formula::PidInt05),        // 061 / 059
    Value(9, "21070D00FO_1", Formula::PidInt06),        // 062 / 060
    Value(10, "21070F00FO_1", Formula::PidInt06),       // 063 / 061
    Value(11, "21071100bJ_3", Formula::PidU16Scale10),  // 064 / 062
    Value(12, "21071300MD_1", Formula::PidS16Scale09),  // 065 / 063
    Value(13, "21071500MD_1", Formula::PidS16Scale09),  // 066 / 064
    Value(14, "21071700MD_1", Formula::PidS16Scale09),  // 067 / 065
    Value(15, "21071900FI_1", Formula::PidInt05),       // 068 / 066
    Value(16, "21071A00X4_1", Formula::PidInt14),       // 069 / 067
    Value(17, "21071C00MA_1", Formula::PidS16Scale08),  // 070 / 068
    Value(18, "21071E00FO_1", Formula::PidInt06),       // 071 / 069
    Value(19, "21072000MD_1", Formula::PidS16Scale09),  // 072 / 070
    Value(20, "21072200bJ_3", Formula::PidU16Scale10),  // 073 / 071
    Value(21, "21072400bJ_3", Formula::PidU16Scale10),  // 074 / 072
    Value(22, "21072600N3_1", Formula::PidU16Scale30),  // 075 / 073
    Value(23, "21072800N3_1", Formula::PidU16Scale30),  // 076 / 074
    Value(24, "21072A00X4_1", Formula::PidInt14),       // 077 / 075
    Value(25, "21072C00X4_1", Formula::PidInt14),       // 078 / 076
    Value(26, "21072E00FO_1", Formula::PidInt06),       // 079 / 077
    Value(27, "21073000X4_1", Formula::PidInt14),       // 080 / 078
    Value(28, "21073200FO_1", Formula::PidInt06),       // 081 / 079
    Value(29, "21073400FI_1", Formula::PidInt05),       // 082 / 080
    Value(30, "21073500FO_1", Formula::PidInt06),       // 083 / 081
    Value(31, "21073700FO_1", Formula::PidInt06),       // 084 / 082
    Value(32, "21073900FO_1", Formula::PidInt06),       // 085 / 083
    Value(33, "21073B00X4_1", Formula::PidInt14),       // 086 / 084
    Value(34, "21073D00FO_1", Formula::PidInt06),       // 087 / 085
    Value(35, "21073F00MB_1", Formula::PidU16Scale26),  // 088 / 086
    Value(36, "21074100V5_1", Formula::PidU16Scale33),  // 089 / 087
    Value(37, "21074300FI_1", Formula::PidInt05),       // 090 / 088
    Value(38, "21074400FI_1", Formula::PidInt05),       // 091 / 089
    Value(39, "21074500FI_1", Formula::PidInt05),       // 092 / 090
    Value(40, "21074600FI_1", Formula::PidInt05),       // 093 / 091
    Value(41, "21074700MA_1", Formula::PidS16Scale08),  // 094 / 092
    Value(42, "21074900ME_1", Formula::PidU8Scale13),   // 095 / 093
    Value(43, "21074A00ME_1", Formula::PidU8Scale13),   // 096 / 094
    Value(44, "21074B00CV_1", Formula::PidU8Scale10),   // 097 / 095
    Value(45, "21074C00N3_1", Formula::PidU16Scale30),  // 098 / 096
    Value(46, "21074E00V5_1", Formula::PidU16Scale33),  // 099 / 097
    Value(47, "21075000V5_1", Formula::PidU16Scale33),  // 100 / 098
    Value(48, "21075200V5_1", Formula::PidU16Scale33),  // 101 / 099
    Value(49, "21075400MA_1", Formula::PidS16Scale08),  // 102 / 100
    Value(50, "21075600MA_1", Formula::PidS16Scale08),  // 103 / 101
    Value(51, "21075800MA_1", Formula::PidS16Scale08),  // 104 / 102
    Value(52, "21075A00N3_1", Formula::PidU16Scale30),  // 105 / 103
    Value(53, "21075C00MA_1", Formula::PidS16Scale08),  // 106 / 104
    Value(54, "21075E00MA_1", Formula::PidS16Scale08),  // 107 / 105
    Bit(55, "21076008B8_1"),                            // 108 / 106
    Value(56, "21076100MA_1", Formula::PidS16Scale08),  // 109 / 107
    Value(57, "21076300bJ_3", Formula::PidU16Scale10),  // 110 / 108
    Value(58, "21076500MA_1", Formula::PidS16Scale08),  // 111 / 109
    Value(59, "21076700bJ_3", Formula::PidU16Scale10),  // 112 / 110
    Value(60, "21076900bJ_3", Formula::PidU16Scale10),  // 113 / 111
    Value(61, "21076B00bJ_3", Formula::PidU16Scale10),  // 114 / 112
    Value(62, "21076D00bJ_3", Formula::PidU16Scale10),  // 115 / 113
    Value(63, "21076F00bJ_3", Formula::PidU16Scale10),  // 116 / 114
    Value(64, "21077100bJ_3", Formula::PidU16Scale10),  // 117 / 115
    Value(65, "21077300bJ_3", Formula::PidU16Scale10),  // 118 / 116
    Value(66, "21077500bJ_3", Formula::PidU16Scale10),  // 119 / 117
    Value(67, "21077700bJ_3", Formula::PidU16Scale10),  // 120 / 118
    Value(68, "21077900bJ_3", Formula::PidU16Scale10),  // 121 / 119
    Value(69, "21077B00bJ_3", Formula::PidU16Scale10),  // 122 / 120
};

// Group 2103 table of the first profile: ten rows at columns 2 to 11, declared as 12 columns.
// Codes 21030800, 21030E00 and 21031600 are read here but not by the second unit's table, which
// reads 21030600 instead. The PidU16Scale50 row sits at column 3 here. Its catalogue numbers, 045
// to 054, lie between 2102 (ending at 044) and this unit's 2107 (starting at 055).
constexpr FieldSpec kGaz3_2103[] = {
    Value(2, "21030000bJ_3", Formula::PidU16Scale10),   // 045
    Value(3, "21030200_B_1", Formula::PidU16Scale50),   // 046
    Value(4, "21030400bJ_3", Formula::PidU16Scale10),   // 047
    Value(5, "21030800bJ_3", Formula::PidU16Scale10),   // 048
    Value(6, "21030A00bJ_3", Formula::PidU16Scale10),   // 049
    Value(7, "21030C00bJ_3", Formula::PidU16Scale10),   // 050
    Value(8, "21030E00bJ_3", Formula::PidU16Scale10),   // 051
    Value(9, "21031000bJ_3", Formula::PidU16Scale10),   // 052
    Value(10, "21031200bJ_3", Formula::PidU16Scale10),  // 053
    Value(11, "21031600bJ_3", Formula::PidU16Scale10),  // 054
};

// Group 2103 table of the second profile: eight rows at columns 2 to 9, declared as 10 columns.
// Here the PidU16Scale50 row is column 9 (code 21031200), while column 3 is a plain PidU16Scale10
// row. So the same column of this group holds different fields in the two units. Because its
// catalogue ends at 052, this unit's 2107 numbering sits two lower.
constexpr FieldSpec kGaz4_2103[] = {
    Value(2, "21030000bJ_3", Formula::PidU16Scale10),  // 045
    Value(3, "21030200bJ_3", Formula::PidU16Scale10),  // 046
    Value(4, "21030400bJ_3", Formula::PidU16Scale10),  // 047
    Value(5, "21030600bJ_3", Formula::PidU16Scale10),  // 048
    Value(6, "21030A00bJ_3", Formula::PidU16Scale10),  // 049
    Value(7, "21030C00bJ_3", Formula::PidU16Scale10),  // 050
    Value(8, "21031000bJ_3", Formula::PidU16Scale10),  // 051
    Value(9, "21031200_B_1", Formula::PidU16Scale50),  // 052
};

// Answer headers of the first profile, one rule per group. The third argument is the highest
// position at which the header is accepted, the field that the single-answer table sets as
// .maxPos. Here "61 01" is accepted up to position 26 and the other three headers up to 29.
constexpr HeaderRule kGaz3Headers[] = {
    Header(G2101, "61 01", 26),
    Header(G2102, "61 e0", 29),
    Header(G2103, "61 e2", 29),
    Header(G2107, "61 f0", 29),
};

// Headers of the second profile. They match the first profile's except that "61 e2", the answer of
// group 2103, is accepted only up to position 26 instead of 29. No rule here sets alsoFills,
// unlike the single-answer unit's rule.
constexpr HeaderRule kGaz4Headers[] = {
    Header(G2101, "61 01", 26),
    Header(G2102, "61 e0", 29),
    Header(G2103, "61 e2", 26),
    Header(G2107, "61 f0", 29),
};

}  // namespace

// First profile. Groups are listed in the order 2101, 2102, 2103, 2107, each as a declared column
// count and its table. The counts 36, 12, 12 and 70 are each the table's last column plus one. The
// two captions title the tabs of groups 2102 and 2107.
extern const DecoderProfile kGazM103e2{
    .name = "DecodeLogGaz3",
    .group2102TabCaption = "Доп. парам. 1",
    .group2107TabCaption = "Доп. парам. 2",
    .groups = {{{36, k2101}, {12, k2102}, {12, kGaz3_2103}, {70, k2107}}},
    .headers = kGaz3Headers,
};

// Second profile. It shares the name pattern, captions and the 2101, 2102 and 2107 tables with the
// first. Group 2103 differs: its count drops to 10 to match eight rows ending at column 9. The
// headers differ in the lower "61 e2" limit.
extern const DecoderProfile kGazM103e3{
    .name = "DecodeLogGaz4",
    .group2102TabCaption = "Доп. парам. 1",
    .group2107TabCaption = "Доп. парам. 2",
    .groups = {{{36, k2101}, {12, k2102}, {10, kGaz4_2103}, {70, k2107}}},
    .headers = kGaz4Headers,
};

}  // namespace gaz

}  // namespace korvanta::decoders
