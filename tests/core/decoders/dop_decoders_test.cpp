// The eight decoders of the VAZ power-steering and heater/climate units. The fixture
// logs in tests/data/dop come with the texts every fresh row must show (worked out
// independently from the formula definitions) and the frames that must be held.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "decode_fixture.h"

namespace korvanta::decoders {
namespace {

using namespace testing;

const char* const kDopKeys[] = {"kaluga", "mahahkala", "daaz", "mando", "2110", "2170", "panas", "halla"};

class DopFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(DopFixture, FreshRowsCellByCellHeldRowsAndExtremes) {
  const auto [key, sep, skip] = GetParam();
  CheckFixture("dop", key, sep, skip);
}

INSTANTIATE_TEST_SUITE_P(Dop, DopFixture, EveryFixtureCase(kDopKeys), FixtureCaseName("k"));

// One answer each, bytes as the unit descriptions give them; every other data byte 0x11.
struct UnitCase {
  const char* key;
  const char* header;
  int dataBytes;
  std::vector<std::pair<int, int>> bytes;          // data byte, value
  std::vector<std::pair<int, const char*>> cells;  // column, text with "."
};

const UnitCase kUnitCases[] = {
    // Power steering, high byte first.
    {"kaluga", "61 01", 28, {{21, 0x80}, {22, 0x00}}, {{10, "-128.000"}}},
    {"kaluga", "61 01", 28, {{21, 0xFF}, {22, 0xFF}}, {{10, "-0.004"}}},
    {"kaluga",
     "61 01",
     28,
     {{0, 0x3C}, {1, 0x0B}, {2, 0xB8}, {26, 0x2A}},
     {{2, "60"}, {3, "3000"}, {12, "0"}, {13, "1"}, {14, "0"}, {15, "1"}, {16, "0"}, {17, "1"}}},
    {"mahahkala", "61 01", 27, {{0, 0x00}, {1, 0x00}, {2, 0x00}, {3, 0x00}}, {{2, "47200"}, {3, "2400000"}}},
    {"mahahkala", "61 01", 27, {{0, 0xFF}, {1, 0xFF}, {25, 0x01}}, {{2, "0"}, {11, "1"}, {16, "0"}}},
    {"daaz", "61 01", 28, {{21, 0xFF}, {22, 0x38}, {26, 0x20}}, {{11, "-200"}, {17, "0"}, {18, "1"}}},
    // The unit answering "61 c2": one-byte values.
    {"mando", "61 c2", 8, {{0, 0x64}, {4, 0x2A}, {2, 0x0B}}, {{2, "11.804"}, {6, "840"}, {4, "3.3"}}},
    {"mando", "61 C2", 8, {{1, 0x00}, {3, 0xFF}, {5, 0x02}}, {{3, "-35.776"}, {5, "255"}, {7, "0.6"}}},
    // Heater/climate, low byte first.
    {"2110", "61 01", 12, {{0, 0x5A}}, {{2, "0"}, {3, "1"}, {4, "0"}, {5, "1"}, {6, "5"}}},
    {"2110",
     "61 01",
     12,
     {{2, 0x10}, {3, 0x02}, {4, 0x10}, {5, 0x02}, {6, 0xF6}, {7, 0xFF}},
     {{13, "222"}, {14, "222"}, {15, "272"}, {16, "-1.0"}}},
    {"2110", "61 01", 12, {{6, 0x0A}, {7, 0x01}}, {{16, "26.6"}}},
    {"2170", "61 01", 12, {{0, 0x5A}}, {{2, "0"}, {3, "1"}, {4, "0"}, {5, "1"}, {6, "5"}}},
    {"2170",
     "61 01",
     12,
     {{2, 0x10}, {3, 0x02}, {4, 0x10}, {5, 0x02}, {6, 0xF6}, {7, 0xFF}},
     {{11, "222"}, {12, "222"}, {13, "222"}, {14, "-1.0"}}},
    {"2170",
     "61 01",
     12,
     {{8, 0xE5}, {10, 0x34}, {11, 0x12}},
     {{15, "1"}, {16, "0"}, {17, "1"}, {18, "0"}, {19, "0"}, {20, "7"}, {22, "4660"}}},
    {"panas",
     "61 01",
     34,
     {{6, 0x0A}, {7, 0xFF}, {13, 0x0B}, {14, 0x8C}, {21, 0xA4}},
     {{12, "-24.6"}, {19, "11"}, {20, "14.0"}, {24, "0"}, {25, "1"}, {26, "0"}}},
    {"panas",
     "61 01",
     34,
     {{29, 0x2C}, {30, 0x05}, {31, 0x5B}, {2, 0x34}, {3, 0x12}},
     {{31, "13.24"}, {32, "45.5"}, {10, "4660"}}},
    {"halla",
     "61 01",
     38,
     {{6, 0x0A}, {7, 0xFF}, {13, 0x0B}, {21, 0xA4}},
     {{8, "-24.6"}, {14, "3"}, {17, "1"}, {18, "0"}, {19, "1"}, {20, "0"}, {21, "1"}}},
    {"halla",
     "61 01",
     38,
     {{29, 0x2C}, {30, 0x05}, {31, 0x5B}, {34, 0xE8}, {35, 0x03}},
     {{23, "13.24"}, {24, "45.5"}, {25, "10.00"}}},
    // An answer that ends right after byte 36 reads that byte alone.
    {"halla", "61 01", 37, {{36, 0x7B}}, {{26, "1.23"}}},
};

TEST(DopDecoders, ValuesOfTheUnitDescriptionsWithBothSeparators) {
  for (const char sep : {',', '.'}) {
    for (const UnitCase& c : kUnitCases) {
      SCOPED_TRACE(std::string(c.key) + " " + c.header + " sep " + sep);
      const Loaded l =
          DecodeText(LogOf({AnswerLine(c.header, Bytes(c.dataBytes, c.bytes))}), Options(c.key, sep));
      ASSERT_TRUE(l.outcome.ok) << l.outcome.failureDetail;
      ASSERT_EQ(l.rows(), 1);
      EXPECT_EQ(l.log->GroupAgeTable[0][0], 0) << "the answer was not decoded";
      for (auto [column, text] : c.cells)
        EXPECT_EQ(l.cell(0, 0, column), WithSep(text, sep)) << "column " << column;
    }
  }
}

// The "61 c2" unit: an empty answer is eight zero bytes in a row, whatever the line's
// length, so shorter runs of zeros decode where the run made from the length would
// reject the line.
TEST(DopDecoders, FixedZeroRunOfThe61c2Unit) {
  struct Case {
    int dataBytes;
    std::vector<std::pair<int, int>> zeros;
    bool decoded;
  };
  const Case cases[] = {
      {8, ZerosAt(0, 3), true},   // 36 characters: a run made from the length is three zeros
      {13, ZerosAt(2, 7), true},  // 51 characters: it would be five
      {8, ZerosAt(0, 8), false},   {13, ZerosAt(5, 8), false},  // anywhere in the line
      {20, ZerosAt(12, 8), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dataBytes) + " bytes");
    const Loaded l = DecodeText(LogOf({AnswerLine("61 C2", Bytes(c.dataBytes, c.zeros))}), Options("mando"));
    ASSERT_TRUE(l.outcome.ok);
    ASSERT_EQ(l.rows(), 1);
    EXPECT_EQ(l.log->GroupAgeTable[0][0], c.decoded ? 0 : 1);
  }
  const Loaded l = DecodeText(LogOf({AnswerLine("61 C2", Bytes(8, ZerosAt(0, 6)))}), Options("mando", '.'));
  EXPECT_EQ(l.values(0, 0), (std::vector<std::string>{"0.000", "-35.776", "0.0", "0", "0", "0.0"}));
}

// The flag units reject an answer holding the run made from the line length, and take
// "61 01" only: the "61 c2" answer is a frame without answer for them, and theirs for it.
TEST(DopDecoders, EachUnitTakesOnlyItsOwnAnswer) {
  struct Case {
    const char* key;
    const char* header;
    int dataBytes;
    bool decoded;
  };
  const Case cases[] = {
      {"kaluga", "61 01", 28, true}, {"kaluga", "61 c2", 28, false}, {"kaluga", "61 02", 28, false},
      {"panas", "61 07", 34, false}, {"mando", "61 01", 8, false},   {"mando", "61 03", 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.header);
    const Loaded l = DecodeText(LogOf({AnswerLine(c.header, Bytes(c.dataBytes))}), Options(c.key));
    ASSERT_TRUE(l.outcome.ok);
    ASSERT_EQ(l.rows(), 1);
    EXPECT_EQ(l.log->GroupAgeTable[0][0], c.decoded ? 0 : 1);
    if (!c.decoded) ExpectRepeatsRowBefore(l, 0);
  }
  // 28 data bytes make a line of 96 characters, whose empty-answer run is 13 zero bytes.
  const Loaded twelve =
      DecodeText(LogOf({AnswerLine("61 01", Bytes(28, ZerosAt(3, 12)))}), Options("kaluga"));
  EXPECT_EQ(twelve.log->GroupAgeTable[0][0], 0);
  const Loaded thirteen =
      DecodeText(LogOf({AnswerLine("61 01", Bytes(28, ZerosAt(3, 13)))}), Options("kaluga"));
  EXPECT_EQ(thirteen.log->GroupAgeTable[0][0], 1);
}

// An answer that qualifies but ends before a flag byte is held whatever the option says;
// one too short to qualify is a frame without answer. Both repeat the row before.
TEST(DopDecoders, ShortAnswersHold) {
  struct Case {
    const char* key;
    int dataBytes;  // one byte short of the highest flag byte, or of a qualifying line
  };
  const Case cases[] = {{"kaluga", 26}, {"mahahkala", 25}, {"daaz", 26},  {"2110", 9}, {"2170", 9},
                        {"panas", 21},  {"halla", 21},     {"panas", 10}, {"mando", 6}};
  for (const Case& c : cases) {
    for (const bool skip : {false, true}) {
      SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.dataBytes) + (skip ? " skip" : ""));
      const char* header = std::string_view(c.key) == "mando" ? "61 c2" : "61 01";
      const std::vector<std::string> answers = {AnswerLine(header, Bytes(c.dataBytes)),
                                                AnswerLine(header, Bytes(40)),
                                                AnswerLine(header, Bytes(c.dataBytes, {}, 0x22))};
      const Loaded l = DecodeText(LogOf(answers), Options(c.key, ',', skip));
      ASSERT_TRUE(l.outcome.ok);
      ASSERT_EQ(l.rows(), 3);
      EXPECT_EQ(l.log->GroupAgeTable[0][0], 1);
      ExpectRepeatsRowBefore(l, 0);
      EXPECT_EQ(l.log->GroupAgeTable[1][0], 0);
      EXPECT_EQ(l.log->GroupAgeTable[2][0], 1);
      ExpectRepeatsRowBefore(l, 2);
    }
  }
}

// Bytes a table does not read change no cell.
TEST(DopDecoders, UnreadBytesChangeNothing) {
  struct Case {
    const char* key;
    int dataBytes;
    std::vector<int> unread;
  };
  const Case cases[] = {
      {"kaluga", 28, {5, 6, 17, 18, 19, 20, 24, 25, 27}},
      {"mahahkala", 27, {5, 6, 9, 10, 11, 12, 13, 14, 23, 24, 26}},
      {"daaz", 28, {17, 18, 19, 20, 24, 25, 27}},
      {"halla", 38, {2, 3, 4, 5, 10, 11, 14, 19, 20, 22, 23, 24, 25, 26, 27, 32, 33}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::vector<std::pair<int, int>> changed;
    for (int b : c.unread) changed.push_back({b, 0xC7});
    const Loaded l = DecodeText(
        LogOf({AnswerLine("61 01", Bytes(c.dataBytes)), AnswerLine("61 01", Bytes(c.dataBytes, changed))}),
        Options(c.key));
    ASSERT_EQ(l.rows(), 2);
    EXPECT_EQ(l.log->GroupAgeTable[1][0], 0);
    EXPECT_EQ(l.values(0, 0), l.values(0, 1));
  }
}

}  // namespace
}  // namespace korvanta::decoders
