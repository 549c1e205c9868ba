#include "core/decoders/load_dump.h"

#include "core/decoders/load_log.h"
#include "core/text/cp1251.h"
#include "core/text/numbers.h"

namespace korvanta::decoders {

const char* const kLoadDumpFormat = R"(Output, one record per line, fields separated by TAB:
  profile  CODE  DECODER              the profile code and the decoder that ran (- for none)
  status   ok | failed  [MESSAGE]     failed: the message the program shows (CR LF as \r\n)
  tabs     T0 .. T5                   captions of the six group tabs
  columns  C2101 C2102 C2103 C2107    GroupColCount of the four groups (2 = group off)
  rows     N                          loaded frames
  duration TEXT                       longest frame time as h:mm:ss.s
  [raw]                               then per frame: FRAME  RAW-ANSWER-TEXT
  [group G]                           per active group G: FRAME  TIME  VALUE(col 2) .. VALUE(last)
  [ages]                              per frame: FRAME  AGE2101  AGE2102  AGE2103  AGE2107
  [times]                             per frame: FRAME  T2101  T2102  T2103  T2107 (seconds, 1 decimal)
  [extremes G]                        per column >= 1 of active group G: COLUMN  MIN  MAX (3 decimals)
  [flag texts G]                      per two-state column of group G: COLUMN  TEXT-FOR-0  TEXT-FOR-1
Frames count from 0; numbers use the decimal separator of the load.
)";

namespace {

std::string Utf8(std::string_view cp1251) { return text::cp1251ToUtf8(cp1251); }

std::string Escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out;
}

std::string Int(long long v) { return std::to_string(v); }

}  // namespace

std::string DumpLoadedLog(const DecodeOutcome& outcome, const intake::LoadedLog& log,
                          std::string_view profileCode, char sep) {
  const DecoderProfile* profile = DecoderProfileForCode(profileCode);
  std::string o;
  auto field = [&](std::string_view s) {
    o += '\t';
    o += s;
  };
  o += "profile\t";
  o += profileCode;
  field(profile ? profile->name : "-");
  o += outcome.ok ? "\nstatus\tok" : "\nstatus\tfailed\t" + Escape(Utf8(outcome.message));
  o += "\ntabs";
  for (const auto& t : outcome.tabCaptions) field(Utf8(t));
  o += "\ncolumns";
  for (int c : log.GroupColCount) field(Int(c));
  const int rows = log.rowCount();
  o += "\nrows\t" + Int(rows) + "\nduration\t" + Utf8(log.LogDurationText) + '\n';

  o += "[raw]\n";
  for (int r = 0; r < rows; ++r) o += Int(r) + '\t' + Utf8(log.FrameValueTable[0].cell(r, 0)) + '\n';
  for (int g = 0; g < intake::kGroupCount; ++g) {
    const auto& t = log.FrameValueTable[g];
    if (!log.groupActive(g) || t.columnCount() == 0) continue;
    o += "[group " + std::string(intake::kGroupCodes[g]) + "]\n";
    for (int r = 0; r < t.rowCount(); ++r) {
      o += Int(r);
      for (int c = 1; c < t.columnCount(); ++c) field(Utf8(t.cell(r, c)));
      o += '\n';
    }
  }
  o += "[ages]\n";
  for (std::size_t r = 0; r < log.GroupAgeTable.size(); ++r) {
    o += Int(static_cast<long long>(r));
    for (auto a : log.GroupAgeTable[r]) field(Int(a));
    o += '\n';
  }
  o += "[times]\n";
  for (std::size_t r = 0; r < log.GroupTimeTable.size(); ++r) {
    o += Int(static_cast<long long>(r));
    for (double v : log.GroupTimeTable[r]) field(text::formatFixed(v, 1, sep));
    o += '\n';
  }
  for (int g = 0; g < intake::kGroupCount; ++g) {
    if (!log.groupActive(g) || log.ParamMinTable[g].empty()) continue;
    o += "[extremes " + std::string(intake::kGroupCodes[g]) + "]\n";
    for (std::size_t c = 1; c < log.ParamMinTable[g].size(); ++c) {
      o += Int(static_cast<long long>(c));
      field(text::formatFixed(log.ParamMinTable[g][c], 3, sep));
      field(text::formatFixed(log.ParamMaxTable[g][c], 3, sep));
      o += '\n';
    }
  }
  for (int g = 0; g < intake::kGroupCount; ++g) {
    const auto& texts = log.FlagTextTable[g].rows;
    bool header = false;
    for (std::size_t c = 0; c < texts[0].size() && c < texts[1].size(); ++c) {
      if (texts[0][c].empty() && texts[1][c].empty()) continue;
      if (!header) o += "[flag texts " + std::string(intake::kGroupCodes[g]) + "]\n";
      header = true;
      o += Int(static_cast<long long>(c));
      field(Utf8(texts[0][c]));
      field(Utf8(texts[1][c]));
      o += '\n';
    }
  }
  return o;
}

}  // namespace korvanta::decoders
