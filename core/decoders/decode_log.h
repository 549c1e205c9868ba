#pragma once
// DecodeLog: the one routine that turns a normalised log into the row-aligned group
// tables, driven by a DecoderProfile. Every answer line within the frame range becomes
// one row in every active group: the group whose answer qualified gets a fresh row
// decoded from the answer bytes, the others repeat their previous values; a bad answer
// gives a held row in which every group repeats. Any other failure empties every table
// and returns the fatal-load message.
//
// The context must have been made with options().captureNextRequest set for a profile
// with memory reads (LoadOptionsFor does it); DecodeLog runs beginLoad and finishLoad.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/decoders/decoder_profile.h"
#include "core/intake/load_context.h"
#include "core/text/numbers.h"

namespace korvanta::decoders {

// How a load ended.
enum class DecodeResult : std::uint8_t {
  Loaded,    // at least one frame
  NoFrames,  // the log was read and decoded, but no answer line in the range made a frame
             // (an empty file, a binary file, a log without answers, a range past its end)
  Failed,    // unreadable file, no decoder, decoder failure
};

struct DecodeOutcome {
  // result == Loaded. A load without frames is no loaded log: the tables are empty and
  // `message` says why, as for a failure.
  bool ok = false;
  DecodeResult result = DecodeResult::Failed;
  // Windows-1251. Empty on success; otherwise the text for the error box, which holds
  // "Фатальная ошибка" for a decoder failure and NoFramesMessage() for a load without
  // frames.
  std::string message;
  // Captions of the selection window's six group tabs (Windows-1251); set even when the
  // run fails, as the window keeps them.
  std::array<std::string, 6> tabCaptions;
  // What went wrong, for the trace file (not for the user).
  std::string failureDetail;
  // Frames in which an answer of one of the profile's groups was found (its header, or
  // a memory-read record); 0 when no answer in the range matched the profile.
  std::int32_t answeredFrameCount = 0;
  // Windows-1251 texts to tell the user after a successful load, which goes on
  // regardless: the log was cut at the read limit, no answer matched the profile.
  std::vector<std::string> notices;
};

// The fatal-load message, Windows-1251.
const std::string& FatalLoadMessage();
// The message of a load that found no frame, Windows-1251.
const std::string& NoFramesMessage();

// `options` with what the profile needs of the load stages.
intake::LoadOptions LoadOptionsFor(const DecoderProfile& profile, intake::LoadOptions options);

DecodeOutcome DecodeLog(const DecoderProfile& profile, intake::LoadContext& ctx);

namespace detail {
// A value text read back as a number for the extremes, with the load's separator.
std::optional<double> readValueNumber(std::string_view text, char sep);
// The number readValueNumber reads from text::tenthsText(tenths, sep), made without
// the text: for a separator that is no digit and no '-' and |tenths| below 10^15;
// nullopt elsewhere (the caller reads the text then).
std::optional<double> tenthsSeconds(text::DecimalUnits tenths, char sep);
}  // namespace detail

}  // namespace korvanta::decoders
