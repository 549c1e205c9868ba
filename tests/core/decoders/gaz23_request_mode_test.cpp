// mik123 answers "61 f0" in two layouts; the last definition request before an answer
// says which: main parameters (group 2101) or hour meters and mileage (group 2102).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/decoders/gaz23_support.h"

namespace korvanta::decoders {
namespace {

using namespace testing;

// A main-parameter answer and an hour-meter answer of recognisable content.
const std::string kMain = Answer("61 f0", 146, {{0x00, "01 02"}});
const std::string kHours = Answer("61 f0", 60, {{0x00, "10 0E 00 00 00 00 27 10"}});
const std::string kAdc = Answer("61 f1", 31, {{0x00, "01 00"}});

// A log that switches between the two layouts, with and without exchange-time lines
// between an answer and the request after it.
TEST(Gaz23RequestMode, EachAnswerTakesTheLayoutOfTheLastDefinitionRequest) {
  const Loaded l = Load("mik123", {
                                      Request("21 01"),
                                      kMain,
                                      Exchange("40"),  // no request yet: main
                                      kHourRequest,
                                      kHours,
                                      Exchange("40"),
                                      Request("21 01"),
                                      kHours,  // a request that defines nothing
                                      kAdc,    // either mode
                                      kHourRequest,
                                      kHours,  // right after an answer
                                      kMainRequest,
                                      kMain,
                                      kHourRequest,
                                      Exchange("40"),
                                      kHours,
                                  });
  ASSERT_TRUE(l.outcome.ok);
  const std::vector<int> fresh = {0, 1, 1, 2, 1, 0, 1};
  ASSERT_EQ(l.rows(), static_cast<int>(fresh.size()));
  for (int r = 0; r < l.rows(); ++r)
    EXPECT_EQ(l.freshGroup(r), fresh[static_cast<std::size_t>(r)]) << "row " << r;

  // The hour meters land in group 2102 as whole seconds, the mileage with two decimals;
  // group 2101 keeps its last main answer meanwhile.
  EXPECT_EQ(l.cells(1, 1, 2, 3), (std::vector<std::string>{"3600", "100.00"}));
  EXPECT_EQ(l.cell(0, 1, 2), "258");
  EXPECT_EQ(l.cell(1, 0, 2), "---");
  EXPECT_EQ(l.cell(2, 3, 2), "1.250");
  EXPECT_EQ(l.cells(1, 5, 2, 16), l.cells(1, 4, 2, 16));
  EXPECT_EQ(l.cell(0, 5, 2), "258");
  // Hour meters are read with the first byte least significant, main values with the
  // first byte most significant: the same bytes mean different numbers.
  EXPECT_EQ(l.log->ParamMinTable[1][2], 3600);
  EXPECT_EQ(l.log->ParamMaxTable[0][2], 258);
}

// Which requests change the mode: the table of request lines, each followed by an
// answer "61 f0" (1 = read as main parameters, 0 = as hour meters), starting from the
// hour-meter mode so that a request that counts shows as a change.
TEST(Gaz23RequestMode, DefinitionRequests) {
  struct Case {
    const char* name;
    std::string request;
    int freshGroup;  // of the answer after it
  };
  const Case cases[] = {
      {"upper-case digits", Request("80 10 F1 FF 2C F0 01 02 03 04 05"), 0},
      {"exactly 40 characters", Request("80 10 f1 ff 2c f0 01 02 03 04 05"), 0},
      {"39 characters", Request("80 10 f1 ff 2c f0 01 02 03 04 5"), 1},
      {"three more bytes", Request("80 10 f1 ff 2c f0 01 02 03"), 1},
      {"pattern at 12", Request("aa 80 10 f1 ff 2c f0 01 02 03 04 05"), 0},
      {"pattern at 15", Request("aa bb 80 10 f1 ff 2c f0 01 02 03 04 05"), 1},
      {"other byte before 2c f0", Request("80 10 f1 7f 2c f0 01 02 03 04 05"), 1},
      {"other local identifier", Request("80 10 f1 ff 2c f1 01 02 03 04 05"), 1},
      {"not a request", "Время обмена:\t80 10 f1 ff 2c f0 01 02 03 04 05", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded l = Load("mik123", {kHourRequest, kHours, c.request, kMain});
    ASSERT_TRUE(l.outcome.ok);
    ASSERT_EQ(l.rows(), 2);
    EXPECT_EQ(l.freshGroup(0), 1);
    EXPECT_EQ(l.freshGroup(1), c.freshGroup);
  }
}

// The request test sees every line read: a definition request ahead of the frame range
// still sets the mode of the answers inside it. Every load starts in the main mode.
TEST(Gaz23RequestMode, ModeFollowsTheWholeLogAndStartsAfreshEveryLoad) {
  const Loaded ranged = Load("mik123", {kMain, kHourRequest, kHours, kHours}, {.from = 2});
  ASSERT_EQ(ranged.rows(), 1);
  EXPECT_EQ(ranged.freshGroup(0), 1);

  const Loaded after = Load("mik123", {kMain});
  EXPECT_EQ(after.freshGroup(0), 0);
}

// An answer "61 f0" that fails the answer tests in the current mode is not given to the
// group of the other mode.
TEST(Gaz23RequestMode, BadAnswerIsNotReadInTheOtherLayout) {
  const std::string doubleBlank = Answer("61 f0", 60) + "  1";
  const Loaded main = Load("mik123", {kMain, doubleBlank});
  EXPECT_EQ(main.freshGroup(1), -1);
  EXPECT_EQ(main.cells(1, 1, 2, 16), std::vector<std::string>(15, "---"));

  const Loaded hours = Load("mik123", {kHourRequest, kHours, Answer("61 f0", 146) + " 1"});
  EXPECT_EQ(hours.freshGroup(1), -1);
  EXPECT_EQ(hours.cell(0, 1, 2), "---");

  // A short hour-meter answer: the missing meters are "---", or the row is held when bad
  // frames are skipped.
  const std::vector<std::string> shortHours = {kHourRequest, Answer("61 f0", 20)};
  const Loaded kept = Load("mik123", shortHours);
  ASSERT_EQ(kept.freshGroup(0), 1);
  EXPECT_EQ(kept.cell(1, 0, 6), "286331153");  // bytes 10..13, all 11
  EXPECT_EQ(kept.cells(1, 0, 7, 16), std::vector<std::string>(10, "---"));
  EXPECT_EQ(Load("mik123", shortHours, {.skipBadFrames = true}).freshGroup(0), -1);
}

}  // namespace
}  // namespace korvanta::decoders
