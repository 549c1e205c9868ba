// korvanta_decode: loads one diagnostic log with a profile, as the program's load command
// does, and prints what the load leaves in the tables as tab-separated UTF-8 text. The
// golden tests compare its output; it is built with the tests and never installed.

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/decoders/load_dump.h"
#include "core/decoders/load_log.h"
#include "core/intake/load_context.h"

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

int Usage(const std::string& why) {
  std::cerr << "korvanta_decode: " << why << "\n(see --help)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  for (const std::string_view a : args) {
    if (a == "--help" || a == "-h") {
      std::cout << kHelp << decoders::kLoadDumpFormat;
      return 0;
    }
  }
  std::string error;
  const auto request = decoders::ParseDumpArguments(args, error);
  if (!request) return Usage(error);
  const intake::LoadOptions& options = request->options;

  intake::LoadedLog log;
  const decoders::DecodeOutcome out = decoders::LoadLogFile(request->logPath, options, log);
  const std::string o = decoders::DumpLoadedLog(out, log, options.ProfileCode, options.decimalSeparator);
  std::fwrite(o.data(), 1, o.size(), stdout);
  return out.ok ? 0 : 1;
}
