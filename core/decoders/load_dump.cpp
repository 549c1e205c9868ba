/*
 * Turns a finished load into the tab-separated record text that kLoadDumpFormat describes, and
 * turns the test tool's arguments into a DumpRequest. DumpLoadedLog writes the header records
 * (profile, status, tabs, columns, rows, duration) and then the sections in a fixed order: raw,
 * group, ages, times, extremes, flag texts. Every Windows-1251 text is converted to UTF-8 on
 * output. ParseDumpArguments walks the arguments once, letting each option take the next argument
 * as its value. After the walk it checks the rules that span options, and it resolves the profile
 * code last.
 */
#include "core/decoders/load_dump.h"

#include <charconv>

#include "core/decoders/load_log.h"
#include "core/profiles/profile_codes.h"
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

// Writes CR, LF and TAB as two-character escapes so a message cannot break the
// one-record-per-line, tab-separated layout; "a\r\nb" becomes "a\\r\\nb".
std::string Escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out;
}

std::string Int(long long v) { return std::to_string(v); }

}  // namespace

std::string DumpLoadedLog(const DecodeOutcome& outcome, const intake::LoadedLog& log,
                          std::string_view profileCode, char sep) {
  const DecoderProfile* profile = DecoderProfileForCode(profileCode);
  std::string o;
  // Puts a tab before each value, so a record's fields follow its keyword and no record ends in a
  // tab.
  auto field = [&](std::string_view s) {
    o += '\t';
    o += s;
  };
  o += "profile\t";
  o += profileCode;
  // DecoderProfileForCode gives nullptr for a code no decoder serves; "-" is printed in its place.
  field(profile ? profile->name : "-");
  // Only a failed load carries a third field with its message; an ok status line has none.
  o += outcome.ok ? "\nstatus\tok" : "\nstatus\tfailed\t" + Escape(Utf8(outcome.message));
  o += "\ntabs";
  for (const auto& t : outcome.tabCaptions) field(Utf8(t));
  o += "\ncolumns";
  for (int c : log.GroupColCount) field(Int(c));
  const int rows = log.rowCount();
  o += "\nrows\t" + Int(rows) + "\nduration\t" + Utf8(log.LogDurationText) + '\n';

  o += "[raw]\n";
  // The raw text comes from column 0 of the first group's table, for log.rowCount() frames.
  for (int r = 0; r < rows; ++r) o += Int(r) + '\t' + Utf8(log.FrameValueTable[0].cell(r, 0)) + '\n';
  for (int g = 0; g < intake::kGroupCount; ++g) {
    const auto& t = log.FrameValueTable[g];
    // An inactive group, or one whose table has no columns, gets no section, not even its header.
    if (!log.groupActive(g) || t.columnCount() == 0) continue;
    o += "[group " + std::string(intake::kGroupCodes[g]) + "]\n";
    for (int r = 0; r < t.rowCount(); ++r) {
      o += Int(r);
      // Column 0 is left out; per the format, column 1 is the time and the values follow it.
      for (int c = 1; c < t.columnCount(); ++c) field(Utf8(t.cell(r, c)));
      o += '\n';
    }
  }
  o += "[ages]\n";
  // Rows here are counted by the age table's own size, not by log.rowCount().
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
    // Column 0 is skipped; the max table is read at the same index, so it must be at least as long
    // as the min table.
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
    // Bounded by the shorter of the two text rows. The header is written only once some column has
    // a text, so a group with no two-state columns prints nothing, whether or not it is active.
    for (std::size_t c = 0; c < texts[0].size() && c < texts[1].size(); ++c) {
      // A column with both texts empty is not two-state.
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

namespace {

// The whole string must be a non-negative decimal that fits int32_t. "", "12x", "-3" and an
// overflowing value all give nullopt.
std::optional<std::int32_t> ParseCount(std::string_view s) {
  std::int32_t v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < 0) return std::nullopt;
  return v;
}

std::optional<std::int32_t> ParseClockMs(std::string_view s) {
  // hh:mm:ss, as the masked time fields of the load panel hold it.
  if (s.size() != 8 || s[2] != ':' || s[5] != ':') return std::nullopt;
  const auto h = ParseCount(s.substr(0, 2)), m = ParseCount(s.substr(3, 2)), sec = ParseCount(s.substr(6, 2));
  if (!h || !m || !sec) return std::nullopt;
  // Hours and minutes are not bounded: "01:02:03" gives (3600+120+3)*1000 = 3723000, and even
  // "99:99:99" (362439000) fits int32_t.
  return (*h * 3600 + *m * 60 + *sec) * 1000;
}

// A model key becomes its full profile code; anything else is taken as a code.
std::string ProfileCodeOf(std::string_view arg) {
  for (const auto& k : profiles::ModelKeys())
    if (k.key == arg) return profiles::MakeProfileCode(arg);
  return std::string(arg);
}

}  // namespace

std::optional<DumpRequest> ParseDumpArguments(std::span<const std::string_view> args, std::string& error) {
  DumpRequest request;
  intake::LoadOptions& options = request.options;
  std::string profileArg;
  std::optional<std::int32_t> start, end;
  // Stores the reason in the caller's `error` and yields the failed result, so every check can
  // return it directly.
  const auto fail = [&error](std::string why) -> std::optional<DumpRequest> {
    error = std::move(why);
    return std::nullopt;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    // Consumes the next argument by advancing the loop index, so it is not read again as an option
    // or log path. Any next argument is taken, even one starting with '-'; at the end of the list
    // this gives nullopt.
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (a == "--profile") {
      const auto v = value();
      if (!v) return fail("--profile needs a value");
      profileArg = std::string(*v);
    } else if (a == "--sep") {
      const auto v = value();
      if (!v || (*v != "," && *v != ".")) return fail("--sep takes ',' or '.'");
      // Only "," and "." pass the check above, so the first character is the whole separator.
      options.decimalSeparator = (*v)[0];
    } else if (a == "--from" || a == "--to") {
      const auto v = value();
      const auto n = v ? ParseCount(*v) : std::nullopt;
      if (!n) return fail(std::string(a) + " takes a frame number");
      (a == "--from" ? options.LoadFromFrame : options.LoadToFrame) = *n;
    } else if (a == "--skip-bad-frames") {
      options.SkipBadFrames = true;
    } else if (a == "--start" || a == "--end") {
      const auto v = value();
      const auto ms = v ? ParseClockMs(*v) : std::nullopt;
      if (!ms) return fail(std::string(a) + " takes HH:MM:SS");
      (a == "--start" ? start : end) = ms;
    } else if (!a.empty() && a[0] == '-') {
      return fail("unknown option " + std::string(a));
    } else if (request.logPath.empty()) {
      request.logPath = std::string(a);
    } else {
      return fail("more than one log file");
    }
  }
  if (request.logPath.empty()) return fail("no log file");
  if (profileArg.empty()) return fail("no --profile");
  // The rules that span options are checked after the walk, so options may come in any order;
  // "--from 5 --to 3" fails here.
  if (options.LoadToFrame < options.LoadFromFrame) return fail("--to is below --from");
  if (start.has_value() != end.has_value()) return fail("--start and --end go together");
  if (start) {
    if (*start >= *end) return fail("--start must be before --end");
    // A clock window replaces the log's own times: TimeFromLog goes off and the window is set in
    // milliseconds.
    options.TimeFromLog = false;
    options.DiagStartMs = *start;
    options.DiagEndMs = *end;
  }
  // A model key is expanded to its profile code only now, after all arguments are known.
  options.ProfileCode = ProfileCodeOf(profileArg);
  return request;
}

}  // namespace korvanta::decoders
