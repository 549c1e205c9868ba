// The decoding run as the gaz11 and gaz12 GAZ units use it: their compositions, which answer a
// group takes (the header that stands first in the line, header limits, off groups),
// held rows, two-state
// presets.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/decoders/gaz/gaz_family23.h"
#include "tests/core/decoders/gaz23_support.h"

namespace korvanta::decoders {
namespace {

using namespace testing;

struct Composition {
  const char* unit;
  std::array<int, 4> columns;
  std::array<int, 4> twoState;  // per group: bit columns + PidFlag columns
  const char* group2102TabCaption;
  const char* group2107TabCaption;
};

const Composition kUnits[] = {
    {"m11e2", {42, 38, 10, 2}, {14, 12, 0, 0}, "Парам. воспламенения", "Доп. парам."},
    {"m11e3mt", {42, 38, 12, 12}, {14, 12, 0, 5}, "Парам. воспламенения", "Доп. парам."},
    {"m11e3", {42, 38, 20, 27}, {14, 12, 0, 11}, "Парам. воспламенения", "Доп. парам."},
    {"m12z405", {66, 38, 20, 32}, {25, 12, 0, 9}, "Парам. воспламенения", "Газовое оборудование"},
    {"m12_409", {48, 38, 12, 32}, {13, 12, 0, 9}, "Парам. воспламенения", "Газовое оборудование"},
    {"mik123", {82, 17, 18, 2}, {20, 0, 0, 0}, "Моточасы", "Доп. парам."},
};

// After a load every two-state column, and no other, is preset: extremes 0 and 1 and the
// texts "нет"/"да", whatever the answers held.
TEST(Gaz23Run, CompositionCaptionsAndTwoStatePresets) {
  for (const Composition& u : kUnits) {
    SCOPED_TRACE(u.unit);
    // One answer of the unit's group 2101 with every flag byte set, so the flags read "1".
    const std::string header = std::string(u.unit) == "m11e2"    ? "61 01"
                               : std::string(u.unit) == "mik123" ? "61 f0"
                                                                 : "61 07";
    const Loaded l = Load(u.unit, {Answer(header, 146, {{0x00, "FF"}})});
    ASSERT_TRUE(l.outcome.ok);
    const std::array<std::string, 6> tabs = {"Осн. парам. ЭБУ",         "Флаги ЭБУ",
                                             "Осн. парам. и Флаги ЭБУ", "Коды АЦП",
                                             u.group2102TabCaption,     u.group2107TabCaption};
    for (std::size_t t = 0; t < tabs.size(); ++t)
      EXPECT_EQ(text::cp1251ToUtf8(l.outcome.tabCaptions[t]), tabs[t]) << "tab " << t;
    for (int g = 0; g < 4; ++g) {
      SCOPED_TRACE(g);
      EXPECT_EQ(l.log->GroupColCount[g], u.columns[g]);
      if (!l.log->groupActive(g)) {
        EXPECT_EQ(l.log->FrameValueTable[g].rowCount(), 0);
        continue;
      }
      int presets = 0;
      const auto& texts = l.log->FlagTextTable[g].rows;
      for (int c = 2; c < u.columns[g]; ++c) {
        const auto cc = static_cast<std::size_t>(c);
        const bool twoState = cc < texts[0].size() && !texts[0][cc].empty();
        if (!twoState) continue;
        ++presets;
        EXPECT_EQ(text::cp1251ToUtf8(texts[0][cc]), "нет") << c;
        EXPECT_EQ(text::cp1251ToUtf8(texts[1][cc]), "да") << c;
        EXPECT_EQ(l.log->ParamMinTable[g][cc], 0) << c;
        EXPECT_EQ(l.log->ParamMaxTable[g][cc], 1) << c;
      }
      EXPECT_EQ(presets, u.twoState[g]);
    }
  }
}

// Which group takes an answer line, row by row (-1: a row without a fresh group).
struct Routing {
  const char* name;
  const char* unit;
  std::vector<std::string> lines;
  std::vector<int> fresh;
};

const std::string k22x6 = "22 22 22 22 22 22 ";
const std::string_view kZeros30 =
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";

const Routing kRoutings[] = {
    // Twelve bytes after "Ответ:\t" make the shortest line a group takes (42 characters);
    // eleven (39 characters) make a row without a fresh group.
    {"shortest answer", "m11e2", {Answer("61 03", 10), Answer("61 03", 9)}, {2, -1}},
    // The head holds 32 characters: a header in the seventh byte (position 26) is found,
    // one in the eighth (position 29) is cut off.
    {"header at 26", "m11e2", {"Ответ:\t" + k22x6 + AnswerBytes("61 01", 62)}, {0}},
    {"header at 29", "m11e2", {"Ответ:\t" + k22x6 + "22 " + AnswerBytes("61 01", 62)}, {-1}},
    // A line of 62 data bytes is empty when it holds a run of 30 zero bytes.
    {"zero run", "m11e2", {Answer("61 01", 62, {{0x04, kZeros30}})}, {-1}},
    {"29 zeros", "m11e2", {Answer("61 01", 62, {{0x04, kZeros30.substr(3)}})}, {0}},
    {"double blank", "m11e2", {Answer("61 01", 62) + "  1"}, {-1}},
    {"cut mid-byte", "m11e2", {Answer("61 01", 62) + " 1"}, {-1}},
    // Each unit knows only its own group 2101 header.
    {"61 07 to m11e2", "m11e2", {Answer("61 07", 62)}, {-1}},
    {"61 01 to m11e3", "m11e3", {Answer("61 01", 62)}, {-1}},
    // Off groups never take an answer.
    {"61 08 to m11e2", "m11e2", {Answer("61 08", 28)}, {-1}},
    {"61 08 to mik123", "mik123", {Answer("61 08", 28)}, {-1}},
    {"61 09 to m11e3", "m11e3", {Answer("61 09", 46)}, {-1}},
    {"61 08 to m12_409", "m12_409", {Answer("61 08", 46)}, {-1}},
    // The header that stands first in the line decides, whatever the order of the rules.
    {"2102 header first", "m11e3mt", {Answer("61 04", 68, {{0x00, "61 07"}})}, {1}},
    {"2101 header first", "m11e3mt", {Answer("61 07", 68, {{0x00, "61 04"}})}, {0}},
    {"every group",
     "m12z405",
     {Answer("61 07", 91), Answer("61 04", 68), Answer("61 03", 38), Answer("61 09", 46),
      Answer("61 f0", 60)},
     {0, 1, 2, 3, -1}},
    {"mik123 ADC", "mik123", {Answer("61 f1", 31), Answer("61 03", 38)}, {2, -1}},
};

TEST(Gaz23Run, WhichGroupTakesAnAnswer) {
  for (const Routing& c : kRoutings) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.unit);
    std::vector<std::string> lines;
    for (const auto& a : c.lines) {
      lines.push_back(Request("21 01"));
      lines.push_back(a);
      lines.push_back(Exchange("50"));
    }
    const Loaded l = Load(c.unit, lines);
    ASSERT_TRUE(l.outcome.ok);
    ASSERT_EQ(l.rows(), static_cast<int>(c.fresh.size()));
    for (int r = 0; r < l.rows(); ++r)
      EXPECT_EQ(l.freshGroup(r), c.fresh[static_cast<std::size_t>(r)]) << "row " << r;
  }
}

// Fields are read from the header the group found: with the answer bytes after a header
// at position 26 the values come out as if the header stood first; "61 07" standing
// behind "61 04" is data of the 2102 answer, not a header of its own.
TEST(Gaz23Run, FieldsFollowTheHeaderPosition) {
  const std::string data = Answer("61 01", 62, {{0x00, "10 0E"}, {0x32, "02"}});
  const Loaded shifted =
      Load("m11e2", {"Ответ:\t" + k22x6 + AnswerBytes("61 01", 62, {{0x00, "10 0E"}, {0x32, "02"}})});
  const Loaded plain = Load("m11e2", {data});
  ASSERT_EQ(shifted.freshGroup(0), 0);
  EXPECT_EQ(shifted.cells(0, 0, 2, 41), plain.cells(0, 0, 2, 41));
  EXPECT_EQ(shifted.cell(0, 0, 2), "1800.0");

  const Loaded behind = Load("m11e3mt", {"Ответ:\t61 04 " + AnswerBytes("61 07", 62, {{0x00, "10 0E"}})});
  ASSERT_EQ(behind.freshGroup(0), 1);
  EXPECT_EQ(behind.cell(0, 0, 2), "---");
}

// Rows of groups that did not answer repeat their previous row, "---" before any answer;
// a held row repeats every group and ages all four.
TEST(Gaz23Run, RepeatedAndHeldRows) {
  const Loaded l =
      Load("m11e3", {
                        Answer("61 08", 4),  // too short: no group, first row
                        Answer("61 07", 62, {{0x00, "10 0E"}}), Answer("61 03", 38, {{0x00, "00 0E"}}),
                        Answer("61 04", 20),  // flag bytes missing: held
                    });
  ASSERT_TRUE(l.outcome.ok);
  ASSERT_EQ(l.rows(), 4);
  for (int g = 0; g < 4; ++g) {
    const int last = l.log->GroupColCount[g] - 1;
    EXPECT_EQ(l.cells(g, 0, 2, last), std::vector<std::string>(static_cast<std::size_t>(last - 1), "---"))
        << g;
  }
  EXPECT_EQ(l.cell(0, 2, 2), "1800.0");
  EXPECT_EQ(l.cell(2, 2, 2), "14.000");
  EXPECT_EQ(l.cells(1, 2, 2, 37), std::vector<std::string>(36, "---"));
  EXPECT_EQ(l.cells(0, 3, 2, 41), l.cells(0, 2, 2, 41));
  EXPECT_EQ(l.cells(2, 3, 2, 19), l.cells(2, 2, 2, 19));
  EXPECT_EQ(l.cells(1, 3, 2, 37), std::vector<std::string>(36, "---"));
  // Raw text of the held row in every group.
  for (int g = 0; g < 4; ++g) EXPECT_EQ(l.cell(g, 3, 0), AnswerBytes("61 04", 20)) << g;
  using Ages = std::array<std::int32_t, 4>;
  EXPECT_EQ(l.ages(0), (Ages{1, 1, 1, 1}));
  EXPECT_EQ(l.ages(1), (Ages{0, 2, 2, 2}));
  EXPECT_EQ(l.ages(2), (Ages{1, 3, 0, 3}));
  EXPECT_EQ(l.ages(3), (Ages{2, 4, 1, 4}));
}

// A short answer: missing values are "---" and stay, unless bad frames are skipped, which
// holds the row; a missing flag byte holds it either way.
TEST(Gaz23Run, ShortAnswers) {
  const std::vector<std::string> adc = {Answer("61 03", 38, {{0x00, "00 0E"}}),
                                        Answer("61 03", 20, {{0x00, "80 0D"}})};
  const Loaded kept = Load("m11e3", adc);
  ASSERT_EQ(kept.freshGroup(1), 2);
  EXPECT_EQ(kept.cell(2, 1, 2), "13.500");
  EXPECT_EQ(kept.cells(2, 1, 11, 19), std::vector<std::string>(9, "---"));
  // The "---" leaves the extremes to the full answer.
  EXPECT_EQ(kept.log->ParamMaxTable[2][11], kept.log->ParamMinTable[2][11]);

  const Loaded held = Load("m11e3", adc, {.skipBadFrames = true});
  EXPECT_EQ(held.freshGroup(1), -1);
  EXPECT_EQ(held.cells(2, 1, 2, 19), held.cells(2, 0, 2, 19));

  // m12z405 reading a 74-byte main answer: the flags of bytes 55 and 56 are missing.
  for (bool skip : {false, true}) {
    const Loaded l = Load("m12z405", {Answer("61 07", 74)}, {.skipBadFrames = skip});
    EXPECT_EQ(l.freshGroup(0), -1) << skip;
    EXPECT_EQ(l.cell(0, 0, 2), "---") << skip;
  }
  // mik123 answer ending after byte 5E: every flag present, columns 71 to 81 missing.
  const Loaded mik = Load("mik123", {Answer("61 f0", 0x5F, {{0x48, "A5"}})});
  ASSERT_EQ(mik.freshGroup(0), 0);
  EXPECT_EQ(mik.cells(0, 0, 71, 81), std::vector<std::string>(11, "---"));
  EXPECT_EQ(mik.cell(0, 0, 50), "1");
  EXPECT_EQ(Load("mik123", {Answer("61 f0", 0x5F)}, {.skipBadFrames = true}).freshGroup(0), -1);
  // Data stopping after byte 41: the first flag byte is missing.
  EXPECT_EQ(Load("mik123", {Answer("61 f0", 0x42)}).freshGroup(0), -1);
}

// A value field that is no hex number gives "---" in its column only.
TEST(Gaz23Run, UnreadableByteSpoilsOnlyItsColumn) {
  const Loaded l = Load("mik123", {Answer("61 f0", 146, {{0x1B, "ZZ"}, {0x00, "01 02"}})});
  ASSERT_EQ(l.freshGroup(0), 0);
  EXPECT_EQ(l.cell(0, 0, 16), "---");
  EXPECT_EQ(l.cell(0, 0, 2), "258");
  EXPECT_EQ(l.cell(0, 0, 17), "-23");         // byte 1C = 11
  EXPECT_EQ(l.log->ParamMinTable[0][16], 0);  // never a number: 0 after the load
  EXPECT_EQ(l.log->ParamMaxTable[0][16], 0);
}

}  // namespace
}  // namespace korvanta::decoders
