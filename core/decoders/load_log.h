#pragma once
// Loading a diagnostic log without any window: read the file, normalise it, run the
// decoder that the profile code selects and finish the tables. The load command of the
// program and the command-line test tool both go through here.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/decoders/decode_log.h"
#include "core/intake/load_context.h"
#include "core/intake/log_tables.h"
#include "core/intake/normalised_log.h"

namespace korvanta::decoders {

// The table that options.ProfileCode selects, or nullptr when no decoder serves it.
const DecoderProfile* DecoderProfileForCode(std::string_view profileCode);

// The message shown when no decoder serves the profile (Windows-1251).
const std::string& NoDecoderMessage();

// The notice of a log cut at the read limit: `bytesRead` of `fileBytes` (0: size
// unknown) were loaded (Windows-1251).
std::string LogCutNotice(std::size_t bytesRead, std::uintmax_t fileBytes);
// The notice of a load in which no answer matched the profile (Windows-1251).
const std::string& NoProfileAnswerNotice();
// Frames of `log` in which some group answered (its age 0 in that frame).
std::int32_t AnsweredFrameCount(const intake::LoadedLog& log);

// Decodes already normalised lines with the decoder of options.ProfileCode. On failure
// the tables are empty and outcome.message says why. A load in which no answer matched
// the profile keeps its frames and carries NoProfileAnswerNotice().
DecodeOutcome DecodeNormalisedLog(const intake::NormalisedLog& lines, intake::LoadOptions options,
                                  intake::LoadedLog& log, intake::ProgressSink progress = {});

// Reads at most intake::kMaxLogBytes of `path`, normalises and decodes them. A file that
// cannot be read leaves the tables untouched and reports the read error; a larger file
// is loaded from its head and the load carries LogCutNotice().
DecodeOutcome LoadLogFile(const std::filesystem::path& path, intake::LoadOptions options,
                          intake::LoadedLog& log, intake::ProgressSink progress = {});
// The same from a file opened (or read ahead) before, from its first byte; `path` names
// it in the failure's detail only.
DecodeOutcome LoadLogFile(intake::RegularFile& file, const std::filesystem::path& path,
                          intake::LoadOptions options, intake::LoadedLog& log,
                          intake::ProgressSink progress = {});

}  // namespace korvanta::decoders
