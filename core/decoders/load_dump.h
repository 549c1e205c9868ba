#pragma once
// A loaded log as plain text: every table a load leaves, tab-separated UTF-8, one record
// per line. The command-line test tool prints it and the golden tests compare it; the
// format is told in the tool's --help (kLoadDumpFormat).

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/decoders/decode_log.h"
#include "core/intake/load_context.h"
#include "core/intake/log_tables.h"

namespace korvanta::decoders {

extern const char* const kLoadDumpFormat;

// What one run of the command-line test tool loads: the log file and the load options.
struct DumpRequest {
  std::string logPath;
  intake::LoadOptions options;
};

// The tool's arguments (without the program name; --help is the tool's own):
//   --profile KEY|CODE  --sep , | .  --from N  --to N  --skip-bad-frames
//   --start HH:MM:SS --end HH:MM:SS  LOGFILE
// std::nullopt and `error` set when they do not make one request. The golden tests read
// their cases' arguments with it, so a case runs exactly as the tool runs it.
std::optional<DumpRequest> ParseDumpArguments(std::span<const std::string_view> args, std::string& error);

std::string DumpLoadedLog(const DecodeOutcome& outcome, const intake::LoadedLog& log,
                          std::string_view profileCode, char decimalSeparator);

}  // namespace korvanta::decoders
