// korvanta_decode: loads one diagnostic log with a profile, as the program's load command
// does, and prints what the load leaves in the tables as tab-separated UTF-8 text. The
// golden tests compare its output; it is built with the tests and never installed.

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "core/decoders/load_dump.h"
#include "core/decoders/load_log.h"
#include "core/intake/load_context.h"
#include "core/profiles/profile_codes.h"

namespace {

using namespace korvanta;

constexpr const char* kHelp = R"(Usage: korvanta_decode --profile KEY|CODE [options] LOGFILE

Loads LOGFILE (a diagnostic exchange log, either keyword style) with the decoder of the
profile and prints the loaded tables as tab-separated UTF-8 text.

Options:
  --profile KEY|CODE   model key (b1797v, mp7e3, ...) or full profile code (150b1797v)
  --sep C              decimal separator of value texts: ',' (default) or '.'
  --from N             first answer line (frame) to load, from 0 (default 0)
  --to N               last answer line to load (default: to the end of the log)
  --skip-bad-frames    hold a frame whose value reads "---" (as the option of the load panel)
  --start HH:MM:SS     with --end: frame times spread between the given start and end
  --end HH:MM:SS       instead of the times of the log
  --help               this text

Exit status: 0 loaded, 1 load failed, 2 bad arguments.

)";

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
  return (*h * 3600 + *m * 60 + *sec) * 1000;
}

std::string ProfileCodeOf(std::string_view arg) {
  for (const auto& k : profiles::ModelKeys())
    if (k.key == arg) return profiles::MakeProfileCode(arg);
  return std::string(arg);
}

int Usage(const std::string& why) {
  std::cerr << "korvanta_decode: " << why << "\n(see --help)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  intake::LoadOptions options;
  std::string profileArg, path;
  std::optional<std::int32_t> start, end;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    if (a == "--help" || a == "-h") {
      std::cout << kHelp << decoders::kLoadDumpFormat;
      return 0;
    } else if (a == "--profile") {
      const auto v = value();
      if (!v) return Usage("--profile needs a value");
      profileArg = std::string(*v);
    } else if (a == "--sep") {
      const auto v = value();
      if (!v || (*v != "," && *v != ".")) return Usage("--sep takes ',' or '.'");
      options.decimalSeparator = (*v)[0];
    } else if (a == "--from" || a == "--to") {
      const auto v = value();
      const auto n = v ? ParseCount(*v) : std::nullopt;
      if (!n) return Usage(std::string(a) + " takes a frame number");
      (a == "--from" ? options.LoadFromFrame : options.LoadToFrame) = *n;
    } else if (a == "--skip-bad-frames") {
      options.SkipBadFrames = true;
    } else if (a == "--start" || a == "--end") {
      const auto v = value();
      const auto ms = v ? ParseClockMs(*v) : std::nullopt;
      if (!ms) return Usage(std::string(a) + " takes HH:MM:SS");
      (a == "--start" ? start : end) = ms;
    } else if (!a.empty() && a[0] == '-') {
      return Usage("unknown option " + std::string(a));
    } else if (path.empty()) {
      path = std::string(a);
    } else {
      return Usage("more than one log file");
    }
  }
  if (path.empty()) return Usage("no log file");
  if (profileArg.empty()) return Usage("no --profile");
  if (options.LoadToFrame < options.LoadFromFrame) return Usage("--to is below --from");
  if (start.has_value() != end.has_value()) return Usage("--start and --end go together");
  if (start) {
    if (*start >= *end) return Usage("--start must be before --end");
    options.TimeFromLog = false;
    options.DiagStartMs = *start;
    options.DiagEndMs = *end;
  }
  options.ProfileCode = ProfileCodeOf(profileArg);
  const char sep = options.decimalSeparator;
  const std::string code = options.ProfileCode;

  intake::LoadedLog log;
  const decoders::DecodeOutcome out = decoders::LoadLogFile(path, options, log);
  const std::string o = decoders::DumpLoadedLog(out, log, code, sep);
  std::fwrite(o.data(), 1, o.size(), stdout);
  return out.ok ? 0 : 1;
}
