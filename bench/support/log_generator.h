#pragma once
// Synthetic exchange logs for benchmarks and load tests: request/answer pairs of a
// unit's groups, in the proportions and answer lengths a given layout says, with
// exchange-time lines, written as the diagnostic programs write them (Windows-1251,
// a tab after each keyword, CR LF).
//
//   auto raw = korvanta::bench::generateLog(korvanta::bench::me1797Layout(), 10'000'000);
//   korvanta::intake::NormalisedLog n = korvanta::intake::normaliseLog(raw);
//
// Answer bytes are random but never form long zero runs, so every answer qualifies for
// its group's header under the decoders' line tests.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korvanta::bench {

struct GroupLayout {
  std::string requestBytes;  // service and local identifier, "21 01"
  std::string answerHeader;  // "61 01" (upper case as the logs write it)
  int dataBytes = 0;         // data bytes after the header
  int weight = 1;            // relative polling frequency
};

enum class LogKeywords : std::uint8_t { RequestAnswer, SendReceive };

struct LogLayout {
  std::vector<GroupLayout> groups;
  // K-line frame bytes written before the answer header ("80 F1 10 LL") and a checksum
  // byte after the data; 0 and false give bare answers.
  int framePrefixBytes = 4;
  bool checksum = true;
  bool exchangeTimes = true;  // an exchange-time line after every answer
  int minExchangeMs = 30;
  int maxExchangeMs = 120;
  LogKeywords keywords = LogKeywords::RequestAnswer;
};

// Bosch ME17.9.7 (profile key b1797v): answers 61 01 (data bytes 0x00..0x39), 61 02
// (..0x33), 61 03 (..0x13) and 61 07 (..0x1D), group 2101 polled most often.
LogLayout me1797Layout();

// A log of about `targetBytes` bytes (never more), whole frames only.
std::string generateLog(const LogLayout& layout, std::size_t targetBytes, std::uint32_t seed = 1);

}  // namespace korvanta::bench
