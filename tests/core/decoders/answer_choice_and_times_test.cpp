// Which header an answer is read by when several stand in it, memory-read answers of
// any length, and frame times added exactly as the decimals they are written as, each
// with both decimal separators.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/decoders/decode_fixture.h"
#include "tests/core/decoders/gaz23_support.h"

namespace korvanta::decoders {
namespace {

using namespace testing;

constexpr char kSeparators[] = {',', '.'};

Loaded LoadLines(std::string_view key, const std::vector<std::string>& utf8Lines, char sep,
                 intake::LoadOptions options = {}) {
  std::string raw;
  for (const auto& l : utf8Lines) raw += l + "\r\n";
  intake::LoadOptions o = Options(key, sep);
  o.TimeFromLog = options.TimeFromLog;
  o.DiagStartMs = options.DiagStartMs;
  o.DiagEndMs = options.DiagEndMs;
  return DecodeText(raw, o);
}

// When the headers of two groups both qualify in one line, the one standing first in the
// line is the answer's header, whatever the order the groups are tried in.
TEST(AnswerChoice, EarliestHeaderInTheLineTakesTheAnswer) {
  struct Case {
    const char* key;
    std::string answer;
    int group;  // fresh group of the row
  } cases[] = {
      // The answer that group 2101 used to take, reading its fields from position 14.
      {"m11e3mt", Answer("61 04", 60, {{0, "61 07 0B 30 55"}}), 1},
      {"m11e3mt", Answer("61 07", 60, {{0, "61 04 0B 30 55"}}), 0},
      {"m11e2", Answer("61 04", 90, {{0, "61 01"}}), 1},
      {"m11e3", Answer("61 03", 90, {{0, "61 07"}}), 2},
      {"m12z405", Answer("61 09", 90, {{0, "61 07"}}), 3},
      {"m12_409", Answer("61 04", 90, {{0, "61 07"}}), 1},
      {"mik123", Answer("61 f1", 90, {{0, "61 f0"}}), 2},
  };
  for (char sep : kSeparators) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.key) + " " + c.answer.substr(0, 30) + " sep " + sep);
      const Loaded l = LoadLines(c.key, {Request("21 01"), c.answer, Exchange("50")}, sep);
      ASSERT_TRUE(l.outcome.ok);
      ASSERT_EQ(l.rows(), 1);
      EXPECT_EQ(l.freshGroup(0), c.group);
      // The other groups hold nothing: no field was read from the header behind.
      for (int g = 0; g < intake::kGroupCount; ++g) {
        if (g == c.group || !l.log->groupActive(g)) continue;
        EXPECT_EQ(l.values(g, 0),
                  std::vector<std::string>(static_cast<std::size_t>(l.log->GroupColCount[g] - 2), "---"))
            << "group " << g;
      }
    }
  }
}

// A memory-read answer gives its last data byte, however long the answer; its raw text
// is kept whole.
TEST(MemoryReads, LastDataByteOfAnAnswerOfAnyLength) {
  struct Case {
    const char* key;
    int column;  // group 2103 column of address 07
  } cases[] = {{"mp7e2", 7}, {"mp7e3", 8}};
  std::string longAnswer = "63";
  for (int i = 0; i < 1699; ++i) longAnswer += " 11";
  longAnswer += " 80";
  for (char sep : kSeparators) {
    for (const Case& c : cases) {
      for (const std::string& bytes : {std::string("63 80"), std::string("63 11 80"), longAnswer}) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(bytes.size()) + " sep " + sep);
        const Loaded l = LoadLines(c.key,
                                   {Request("21 01"), Answer("61 01", 90), Exchange("50"),
                                    Request("23 40 00 07 01"), "Ответ:\t" + bytes, Exchange("50")},
                                   sep);
        ASSERT_TRUE(l.outcome.ok);
        ASSERT_EQ(l.rows(), 2);
        EXPECT_EQ(l.freshGroup(1), 2);
        EXPECT_EQ(l.cell(2, 1, c.column), WithSep("2.500", sep));  // 0x80 * 10 / 512
        EXPECT_EQ(l.cell(2, 1, 0), bytes);
      }
    }
  }
}

std::string Exch(std::string_view ms, char sep) { return Exchange(WithSep(std::string(ms), sep)); }

// Exchange times add up as the decimals they are written as: 0.1 + 128.2 + 21.7 ms is
// 150 ms, shown 0.2 s (in binary it is 149.99999999999997, shown 0.1 s).
TEST(FrameTimes, ExchangeTimesAddExactly) {
  struct Case {
    const char* name;
    std::vector<const char*> exchanges;  // one after each answer
    std::vector<const char*> times;      // time texts of the rows, written with "."
  } cases[] = {
      {"the example", {"0.1", "128.2", "21.7"}, {"0.0", "0.1", "0.2"}},
      {"halves round up", {"50", "100", "100"}, {"0.1", "0.2", "0.3"}},
      {"many tenths", {"0.1", "0.1", "0.1", "0.1", "49.6"}, {"0.0", "0.0", "0.0", "0.0", "0.1"}},
      {"negative step", {"250", "-300"}, {"0.3", "-0.1"}},
  };
  for (char sep : kSeparators) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " sep " + sep);
      std::vector<std::string> lines;
      for (std::size_t i = 0; i < c.exchanges.size(); ++i) {
        lines.push_back(Request("21 01"));
        lines.push_back(Answer("61 01", 90));
        lines.push_back(Exch(c.exchanges[i], sep));
      }
      const Loaded l = LoadLines("b1797v", lines, sep);
      ASSERT_TRUE(l.outcome.ok);
      ASSERT_EQ(l.rows(), static_cast<int>(c.times.size()));
      for (int r = 0; r < l.rows(); ++r)
        EXPECT_EQ(l.cell(0, r, 1), WithSep(c.times[static_cast<std::size_t>(r)], sep)) << "row " << r;
    }
  }
}

// With user-given times the rows spread over the window exactly: the last row lands on
// the end time, a row halfway between two tenths rounds up.
TEST(FrameTimes, UserTimesSpreadExactly) {
  for (char sep : kSeparators) {
    SCOPED_TRACE(sep);
    std::vector<std::string> lines;
    for (const char* ms : {"0.1", "128.2", "21.7"}) {
      lines.push_back(Request("21 01"));
      lines.push_back(Answer("61 01", 90));
      lines.push_back(Exch(ms, sep));
    }
    intake::LoadOptions o;
    o.TimeFromLog = false;
    o.DiagStartMs = 36000000;
    o.DiagEndMs = 36000450;  // pause (450 - 149.9) / 3 = 100.0333.. ms
    const Loaded l = LoadLines("b1797v", lines, sep, o);
    ASSERT_EQ(l.rows(), 3);
    // 100.033 ms; 128.2 + 200.067 = 328.267 ms; 149.9 + 300.1 = 450 ms.
    const char* times[] = {"36000.1", "36000.3", "36000.5"};
    for (int r = 0; r < 3; ++r) EXPECT_EQ(l.cell(0, r, 1), WithSep(times[r], sep)) << r;
  }
}

// A time is written with every digit, however long; one that cannot be held exactly
// ends the load with the fatal-load message instead of showing a wrong number.
TEST(FrameTimes, LongTimesInFullAndTimesBeyondRefused) {
  struct Case {
    const char* exchange;
    const char* time;  // nullptr: the load is refused
  } cases[] = {
      {"1e26", "100000000000000000000000.0"},
      {"-1e26", "-100000000000000000000000.0"},
      {"12345678", "12345.7"},
      {"1e-9", "0.0"},
      {"1e-10", nullptr},  // finer than the time's units
      {"1e30", nullptr},   // beyond its range
      {"1e9999", "0.3"},   // no number at all: the 250 ms of an unreadable time
  };
  for (char sep : kSeparators) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.exchange) + " sep " + sep);
      const Loaded l =
          LoadLines("b1797v", {Request("21 01"), Answer("61 01", 90), Exch(c.exchange, sep)}, sep);
      if (!c.time) {
        EXPECT_FALSE(l.outcome.ok);
        EXPECT_EQ(l.outcome.message, FatalLoadMessage());
        EXPECT_EQ(l.rows(), 0);
        continue;
      }
      ASSERT_TRUE(l.outcome.ok);
      EXPECT_EQ(l.cell(0, 0, 1), WithSep(c.time, sep));
    }
  }
}

}  // namespace
}  // namespace korvanta::decoders
