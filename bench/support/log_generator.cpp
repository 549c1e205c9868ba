/*
 * Builds synthetic diagnostic exchange logs from a LogLayout and prepares decode options for
 * benchmarks. generateLog expands group weights into a repeating poll schedule and draws pauses
 * and data bytes from a seeded mt19937, so one seed always gives the same log. It writes each
 * request/answer frame in one of two keyword styles and adds whole frames until the next would
 * pass the target. The four layout functions return fixed group tables. optionsWithEveryTab
 * applies a profile and fills four grid descriptor lists from its tabs, which decodeWithEveryTab
 * uses on the normalised text.
 */
#include "bench/support/log_generator.h"

#include "core/decoders/load_log.h"
#include "core/intake/normalised_log.h"
#include "core/profiles/profile_codes.h"

#include <charconv>
#include <random>
#include <string_view>

#include "core/text/cp1251.h"

namespace korvanta::bench {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Writes the low byte of v as two upper-case hex digits, e.g. 0xA5 gives "A5".
void appendByte(std::string& out, unsigned v) {
  out.push_back(kHex[(v >> 4) & 15]);
  out.push_back(kHex[v & 15]);
}

// A 24-char buffer holds any 64-bit long with its sign, so to_chars cannot fail here.
void appendInt(std::string& out, long v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// "0:05:12,345" from milliseconds.
void appendClock(std::string& out, long ms) {
  // Hours are not wrapped or padded, e.g. 3723004 ms gives "1:02:03,004".
  appendInt(out, ms / 3600000);
  out.push_back(':');
  const long m = ms / 60000 % 60, s = ms / 1000 % 60, f = ms % 1000;
  out.push_back(static_cast<char>('0' + m / 10));
  out.push_back(static_cast<char>('0' + m % 10));
  out.push_back(':');
  out.push_back(static_cast<char>('0' + s / 10));
  out.push_back(static_cast<char>('0' + s % 10));
  out.push_back(',');
  out.push_back(static_cast<char>('0' + f / 100));
  out.push_back(static_cast<char>('0' + f / 10 % 10));
  out.push_back(static_cast<char>('0' + f % 10));
}

}  // namespace

LogLayout me1797Layout() {
  LogLayout l;
  l.groups = {
      {"21 01", "61 01", 0x3A, 6},
      {"21 02", "61 02", 0x34, 1},
      {"21 03", "61 03", 0x14, 2},
      {"21 07", "61 07", 0x1E, 1},
  };
  return l;
}

LogLayout m154Layout() {
  LogLayout l;
  l.groups = {
      {"21 01", "61 01", 0x20, 6},
      {"21 03", "61 03", 0x08, 1},
  };
  return l;
}

LogLayout climatePanasLayout() {
  LogLayout l;
  l.groups = {{"21 01", "61 01", 0x24, 1}};
  return l;
}

LogLayout gazM11e3Layout() {
  LogLayout l;
  l.groups = {
      {"21 07", "61 07", 0x40, 6},
      {"21 04", "61 04", 0x44, 1},
      {"21 03", "61 03", 0x26, 2},
      {"21 08", "61 08", 0x1E, 1},
  };
  return l;
}

std::string generateLog(const LogLayout& layout, std::size_t targetBytes, std::uint32_t seed) {
  const bool ra = layout.keywords == LogKeywords::RequestAnswer;
  // The diagnostic programs put a tab after their keywords; the load stages read an
  // exchange time only from a line that begins "Время обмена:" and a tab.
  const std::string request = ra ? text::utf8ToCp1251("Запрос:\t") : "send: ";
  const std::string answer = ra ? text::utf8ToCp1251("Ответ:\t") : "receive: ";
  const std::string exchange = text::utf8ToCp1251("Время обмена:\t");
  const std::string total = text::utf8ToCp1251("Общее время диагностики: ");

  // Weights 6,1,2,1 give ten polls per cycle: group 0 six times, then 1, 2, 2 and 3; a weight of
  // zero or less leaves a group out.
  std::vector<std::size_t> schedule;  // group per poll, by weight
  for (std::size_t g = 0; g < layout.groups.size(); ++g)
    for (int w = 0; w < layout.groups[g].weight; ++w) schedule.push_back(g);
  std::string out;
  // With no scheduled group, the modulo below would divide by zero.
  if (schedule.empty()) return out;
  out.reserve(targetBytes);

  std::mt19937 rng(seed);
  // Drawing from 1..254 never yields a zero byte.
  std::uniform_int_distribution<unsigned> byte(1, 254);
  // max keeps the range valid when maxExchangeMs is below minExchangeMs.
  std::uniform_int_distribution<int> pause(layout.minExchangeMs,
                                           std::max(layout.minExchangeMs, layout.maxExchangeMs));
  std::string frame;
  long clockMs = 0;
  for (std::size_t poll = 0;; ++poll) {
    const GroupLayout& g = layout.groups[schedule[poll % schedule.size()]];
    const int ms = pause(rng);
    clockMs += ms;
    frame.clear();
    frame += request;
    if (layout.framePrefixBytes > 0) frame += "80 10 F1 02 ";
    frame += g.requestBytes;
    if (layout.checksum) frame += " A5";
    frame += "\r\n";
    if (!ra) {
      frame += "time: ";
      appendClock(frame, clockMs);
      frame += "\r\n";
    }
    frame += answer;
    // Counts header bytes from their text, e.g. "61 01": (5+1)/3 = 2.
    const int headerBytes = static_cast<int>((g.answerHeader.size() + 1) / 3);
    for (int i = 0; i < layout.framePrefixBytes; ++i) {
      static constexpr unsigned kPrefix[] = {0x80, 0xF1, 0x10};
      // Bytes after the first three carry the answer length, e.g. header 2 + 0x3A data = 60,
      // written "3C".
      appendByte(frame, i < 3 ? kPrefix[i] : static_cast<unsigned>(headerBytes + g.dataBytes));
      frame.push_back(' ');
    }
    frame += g.answerHeader;
    for (int i = 0; i < g.dataBytes; ++i) {
      frame.push_back(' ');
      appendByte(frame, byte(rng));
    }
    if (layout.checksum) {
      frame.push_back(' ');
      appendByte(frame, byte(rng));
    }
    frame += "\r\n";
    if (ra && layout.exchangeTimes) {
      frame += exchange;
      appendInt(frame, ms);
      frame += "\r\n";
    }
    // Keeps room for the total line and 16 bytes for its clock and CR LF, so the output never
    // exceeds targetBytes.
    if (out.size() + frame.size() + total.size() + 16 > targetBytes) break;
    out += frame;
  }
  // The total is the sum of every pause drawn, including that of the dropped frame.
  if (ra) {
    out += total;
    appendClock(out, clockMs);
    out += "\r\n";
  }
  return out;
}

intake::LoadOptions optionsWithEveryTab(const char* profileKey, profiles::TabDescriptors& tabs) {
  const std::string code = profiles::MakeProfileCode(profileKey);
  tabs = profiles::ApplyProfile("vaz", code).tabs;
  intake::LoadOptions o;
  o.ProfileCode = code;
  o.decimalSeparator = ',';
  const auto rows = [&](std::size_t tab) {
    std::vector<std::string> v;
    for (const auto& r : tabs[tab]) v.emplace_back(r.descriptor.view());
    return v;
  };
  // Indexes tabs 0 to 5; grid 0 falls back to tab 0 when tab 2 is empty.
  o.gridDescriptors[0] = tabs[2].empty() ? rows(0) : rows(2);
  o.gridDescriptors[1] = rows(4);
  o.gridDescriptors[2] = rows(3);
  o.gridDescriptors[3] = rows(5);
  return o;
}

profiles::TabDescriptors decodeWithEveryTab(const char* profileKey, const std::string& raw,
                                            intake::LoadedLog& log) {
  profiles::TabDescriptors tabs;
  // optionsWithEveryTab fills tabs before it is returned.
  decoders::DecodeNormalisedLog(intake::normaliseLog(raw), optionsWithEveryTab(profileKey, tabs), log);
  return tabs;
}

}  // namespace korvanta::bench
