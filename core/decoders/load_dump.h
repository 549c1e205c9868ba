#pragma once
// A loaded log as plain text: every table a load leaves, tab-separated UTF-8, one record
// per line. The command-line test tool prints it and the golden tests compare it; the
// format is told in the tool's --help (kLoadDumpFormat).

#include <string>
#include <string_view>

#include "core/decoders/decode_log.h"
#include "core/intake/log_tables.h"

namespace korvanta::decoders {

extern const char* const kLoadDumpFormat;

std::string DumpLoadedLog(const DecodeOutcome& outcome, const intake::LoadedLog& log,
                          std::string_view profileCode, char decimalSeparator);

}  // namespace korvanta::decoders
