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

#include "core/intake/load_context.h"
#include "core/intake/log_tables.h"
#include "core/profiles/profile_application.h"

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

// Bosch M1.5.4 (profile key b154r, a K-line unit): answers 61 01 (data bytes
// 0x00..0x1F) and 61 03 (..0x07), group 2101 polled most often.
LogLayout m154Layout();

// Panasonic climate unit (profile key panas): one answer, 61 01 (data bytes 0x00..0x23).
LogLayout climatePanasLayout();

// GAZ M11E3 (profile key m11e3): answers 61 07 (data bytes 0x00..0x3F), 61 04
// (..0x43), 61 03 (..0x25) and 61 08 (..0x1D).
LogLayout gazM11e3Layout();

// A log of about `targetBytes` bytes (never more), whole frames only.
std::string generateLog(const LogLayout& layout, std::size_t targetBytes, std::uint32_t seed = 1);

// The load options of VAZ profile `profileKey` as the program makes them, the general
// table holding every parameter of the profile's tabs (returned in `tabs`).
intake::LoadOptions optionsWithEveryTab(const char* profileKey, profiles::TabDescriptors& tabs);

// Decodes `raw` with VAZ profile `profileKey` as the program loads it, the general table
// holding every parameter of the profile's tabs; returns the tabs.
profiles::TabDescriptors decodeWithEveryTab(const char* profileKey, const std::string& raw,
                                            intake::LoadedLog& log);

}  // namespace korvanta::bench
