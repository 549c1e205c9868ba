// The four decoders of the first GAZ family and their frame-field routines. The fixture
// logs in tests/data/gaz1 come with the texts every fresh row must show (worked out
// independently from the formula definitions) and the frames that must be held.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "decode_fixture.h"

namespace korvanta::decoders {
namespace {

using namespace testing;

// Dispatch order: b1797g runs the single-answer decoder.
const char* const kGazKeys[] = {"b1797g", "mik76", "m103e2", "m103e3"};

class Gaz1Fixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(Gaz1Fixture, FreshRowsCellByCellHeldRowsAndExtremes) {
  const auto [key, sep, skip] = GetParam();
  CheckFixture("gaz1", key, sep, skip, std::string_view(key) == "b1797g");
}

INSTANTIATE_TEST_SUITE_P(Gaz1, Gaz1Fixture, EveryFixtureCase(kGazKeys), FixtureCaseName());

// --- the single answer that fills four groups ----------------------------------

constexpr int kFullGaz1 = 0x73;  // data bytes 0x00..0x72

TEST(Gaz1SingleAnswer, OneAnswerFillsFourGroupsWithOneAgeAndTime) {
  const Loaded l = LoadFixture("gaz1", "b1797g", Options("b1797g"));
  ASSERT_TRUE(l.outcome.ok);
  const auto& log = *l.log;
  // Frame 0 complete, frame 1 another request's answer, frame 2 complete with a "---".
  EXPECT_EQ(log.GroupAgeTable[0], (std::array<std::int32_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(log.GroupTimeTable[0], (std::array<double, 4>{0, 0, 0, 0}));
  EXPECT_EQ(log.GroupAgeTable[1], (std::array<std::int32_t, 4>{1, 1, 1, 1}));
  const double dt = *Number(l.cell(0, 1, 1), ',') - *Number(l.cell(0, 0, 1), ',');
  ASSERT_GT(dt, 0);
  for (int g = 0; g < 4; ++g) EXPECT_DOUBLE_EQ(log.GroupTimeTable[1][g], dt);
  EXPECT_EQ(log.GroupAgeTable[2], (std::array<std::int32_t, 4>{0, 0, 0, 0}));
  for (int g = 0; g < 4; ++g)
    for (int r = 0; r < l.rows(); ++r) EXPECT_EQ(l.cell(g, r, 1), l.cell(0, r, 1));
}

// With bad frames skipped, a "---" in group 2107 holds the whole row after group 2101
// was already fresh: every group repeats the row before, at age 1 and time 0.
TEST(Gaz1SingleAnswer, HoldInALaterGroupAfterTheFreshOne) {
  const Loaded held = LoadFixture("gaz1", "b1797g", Options("b1797g", ',', true));
  const Loaded kept = LoadFixture("gaz1", "b1797g", Options("b1797g", ',', false));
  ASSERT_TRUE(held.outcome.ok);
  EXPECT_EQ(held.log->GroupAgeTable[2], (std::array<std::int32_t, 4>{1, 1, 1, 1}));
  EXPECT_EQ(held.log->GroupTimeTable[2], (std::array<double, 4>{0, 0, 0, 0}));
  ExpectRepeatsRowBefore(held, 2);
  EXPECT_NE(kept.values(0, 2), kept.values(0, 1)) << "group 2101 of frame 2 would have been fresh";
  EXPECT_EQ(kept.log->GroupAgeTable[2], (std::array<std::int32_t, 4>{0, 0, 0, 0}));
}

TEST(Gaz1SingleAnswer, AnswerEndingBeforeTheFlagBytesIsHeld) {
  for (const bool skip : {false, true}) {
    const Loaded l =
        DecodeText(LogOf({AnswerLine("61 01", Bytes(20)), AnswerLine("61 01", Bytes(kFullGaz1))}),
                   Options("b1797g", ',', skip));
    ASSERT_EQ(l.rows(), 2);
    EXPECT_EQ(l.log->GroupAgeTable[0], (std::array<std::int32_t, 4>{1, 1, 1, 1}));
    ExpectRepeatsRowBefore(l, 0);  // "---" in every column of every group
    EXPECT_EQ(l.log->GroupAgeTable[1], (std::array<std::int32_t, 4>{0, 0, 0, 0}));
  }
}

// --- values from the unit descriptions --------------------------------------------

struct GazCase {
  const char* key;
  const char* header;
  int dataBytes;
  std::vector<std::pair<int, int>> bytes;                // data byte, value
  std::vector<std::tuple<int, int, const char*>> cells;  // group, column, text with "."
};

const GazCase kGazCases[] = {
    {"b1797g",
     "61 01",
     kFullGaz1,
     {{6, 0x01}, {7, 0x00}, {0x2F, 0x7B}, {0x54, 0xFC}, {0x6E, 0xFF}},
     {{0, 5, "144.00"}, {2, 2, "12.3"}, {3, 2, "-3.00"}, {1, 14, "100.000"}}},
    // Column 52 takes bit 7 of byte 0x69; bit 6 is not decoded.
    {"b1797g",
     "61 01",
     kFullGaz1,
     {{0x69, 0x40}},
     {{0, 46, "0"}, {0, 47, "0"}, {0, 48, "0"}, {0, 49, "0"}, {0, 50, "0"}, {0, 51, "0"}, {0, 52, "0"}}},
    {"b1797g",
     "61 01",
     kFullGaz1,
     {{0x69, 0x81}, {0x72, 0x80}},
     {{0, 46, "1"}, {0, 52, "1"}, {0, 55, "0"}, {0, 62, "1"}}},
    {"mik76", "61 01", 52, {{0x1C, 0x5A}, {0x0C, 0x80}}, {{0, 27, "50"}, {0, 2, "0"}, {0, 7, "1"}}},
    {"mik76", "61 e2", 26, {{0, 0x02}, {1, 0x00}}, {{2, 2, "2.500"}}},
    {"m103e2", "61 01", 41, {{0x1C, 0x5A}}, {{0, 27, "50"}}},
    {"m103e2",
     "61 e2",
     24,
     {{2, 0x02}, {3, 0x00}, {0, 0x02}, {1, 0x00}},
     {{2, 3, "11.500"}, {2, 2, "2.500"}}},
    {"m103e2", "61 f0", 125, {{0x13, 0xFF}, {0x14, 0x9C}, {0x60, 0x01}}, {{3, 12, "-1.00"}, {3, 55, "1"}}},
    {"m103e3",
     "61 e2",
     20,
     {{0x12, 0x02}, {0x13, 0x00}, {0, 0x02}, {1, 0x00}},
     {{2, 9, "11.500"}, {2, 2, "2.500"}}},
    // Nineteen data bytes: the last column reads byte 0x12 alone.
    {"m103e3", "61 e2", 19, {{0x12, 0x02}}, {{2, 9, "0.045"}}},
    {"m103e3", "61 F0", 125, {{0x13, 0xFF}, {0x14, 0x9C}, {0x60, 0xFE}}, {{3, 12, "-1.00"}, {3, 55, "0"}}},
};

TEST(Gaz1Decoders, ValuesOfTheUnitDescriptionsWithBothSeparators) {
  for (const char sep : {',', '.'}) {
    for (const GazCase& c : kGazCases) {
      SCOPED_TRACE(std::string(c.key) + " " + c.header + " sep " + sep);
      const Loaded l =
          DecodeText(LogOf({AnswerLine(c.header, Bytes(c.dataBytes, c.bytes))}), Options(c.key, sep));
      ASSERT_TRUE(l.outcome.ok) << l.outcome.failureDetail;
      ASSERT_EQ(l.rows(), 1);
      for (auto [g, column, text] : c.cells) {
        EXPECT_EQ(l.log->GroupAgeTable[0][g], 0) << "group " << g << " not fresh";
        EXPECT_EQ(l.cell(g, 0, column), WithSep(text, sep)) << "group " << g << " column " << column;
      }
    }
  }
}

// "61 f0" answers that end after and before the flag byte 0x60.
TEST(Gaz1Decoders, ShortFourthAnswer) {
  const Loaded l = DecodeText(LogOf({AnswerLine("61 f0", Bytes(0x61)), AnswerLine("61 f0", Bytes(0x60))}),
                              Options("m103e2"));
  ASSERT_EQ(l.rows(), 2);
  EXPECT_EQ(l.log->GroupAgeTable[0][3], 0);
  for (int c = 2; c <= 55; ++c) EXPECT_NE(l.cell(3, 0, c), "---") << c;
  for (int c = 56; c <= 69; ++c) EXPECT_EQ(l.cell(3, 0, c), "---") << c;
  EXPECT_EQ(l.log->GroupAgeTable[1][3], 1);
  ExpectRepeatsRowBefore(l, 1);
}

// Every answer line is a row of every group: groups that did not answer repeat, "---"
// until their first answer, and grow older frame by frame.
TEST(Gaz1Decoders, GroupsWithoutAnswerRepeatAndAge) {
  const Loaded l = DecodeText(LogOf({AnswerLine("61 e2", Bytes(26)), AnswerLine("61 e2", Bytes(26, {}, 0x22)),
                                     AnswerLine("61 e2", Bytes(26, {}, 0x33))}),
                              Options("mik76"));
  ASSERT_EQ(l.rows(), 3);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(l.log->GroupAgeTable[r], (std::array<std::int32_t, 4>{r + 1, r + 1, 0, r + 1}));
    for (int g : {0, 1})
      for (const std::string& v : l.values(g, r)) EXPECT_EQ(v, "---");
  }
  EXPECT_NE(l.values(2, 0), l.values(2, 1));
  EXPECT_EQ(l.log->GroupColCount[3], 2);

  const Loaded first = DecodeText(LogOf({AnswerLine("61 e0", Bytes(48))}), Options("m103e2"));
  EXPECT_EQ(first.log->GroupAgeTable[0], (std::array<std::int32_t, 4>{1, 0, 1, 1}));
  for (int g : {0, 2, 3})
    for (const std::string& v : first.values(g, 0)) EXPECT_EQ(v, "---");
}

// Header limits and the answer tests, per decoder.
TEST(Gaz1Decoders, WhichAnswersQualify) {
  struct Case {
    const char* key;
    std::string line;
    int freshGroup;  // -1: frame without answer
  };
  // Header at position 27 behind an odd token; the line stays a multiple of three long.
  const auto at27 = [](const char* header, int dataBytes) {
    std::string line = "Ответ: AB CD EF 01 02 ABC " + std::string(header);
    for (int i = 0; i < dataBytes; ++i) line += " 11";
    return line + " 1234";
  };
  const Case cases[] = {
      {"b1797g", at27("61 01", kFullGaz1), 0},  // limit 29
      {"mik76", at27("61 01", 52), -1},         // limit 26
      {"mik76", at27("61 e0", 53), 1},
      {"m103e2", at27("61 e2", 24), 2},
      {"m103e3", at27("61 e2", 20), -1},
      {"m103e3", at27("61 f0", 125), 3},
      {"mik76", AnswerLine("61 f0", Bytes(125)), -1},  // group 2107 off
      {"b1797g", AnswerLine("61 e0", Bytes(60)), -1},
      // Six bytes before the header: position 26; seven would end past the line head.
      {"m103e3", AnswerLine("80 11 F1 10 22 33 61 e2", Bytes(20)), 2},
      {"m103e2", AnswerLine("80 11 F1 10 22 33 07 61 e2", Bytes(24)), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.line.substr(0, 40));
    const Loaded l = DecodeText(LogOf({c.line}), Options(c.key));
    ASSERT_TRUE(l.outcome.ok);
    ASSERT_EQ(l.rows(), 1);
    // The single-answer decoder makes all four groups fresh at once.
    const bool allFresh = c.freshGroup == 0 && std::string_view(c.key) == "b1797g";
    for (int g = 0; g < 4; ++g) {
      const bool fresh = c.freshGroup >= 0 && (g == c.freshGroup || allFresh);
      EXPECT_EQ(l.log->GroupAgeTable[0][g], fresh ? 0 : 1) << "group " << g;
    }
  }
  // A 39-character answer line is a frame without answer in every decoder.
  for (const char* key : kGazKeys) {
    for (const char* header : {"61 01", "61 e0", "61 e2", "61 f0"}) {
      SCOPED_TRACE(std::string(key) + " " + header);
      const Loaded l = DecodeText(LogOf({AnswerLine(header, Bytes(9))}), Options(key));
      ASSERT_EQ(l.rows(), 1);
      EXPECT_EQ(l.log->GroupAgeTable[0][0], 1);
    }
  }
}

}  // namespace
}  // namespace korvanta::decoders
