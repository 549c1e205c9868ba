#include "core/decoders/load_log.h"

#include "core/decoders/decoder_registry.h"
#include "core/profiles/profile_codes.h"
#include "core/text/cp1251.h"

namespace korvanta::decoders {

const DecoderProfile* DecoderProfileForCode(std::string_view profileCode) {
  return FindDecoderProfile(profiles::DecoderForProfileCode(profileCode));
}

const std::string& NoDecoderMessage() {
  static const std::string m = text::utf8ToCp1251("Для выбранного профиля нет декодера лога.");
  return m;
}

DecodeOutcome DecodeNormalisedLog(const intake::NormalisedLog& lines, intake::LoadOptions options,
                                  intake::LoadedLog& log, intake::ProgressSink progress) {
  const DecoderProfile* profile = DecoderProfileForCode(options.ProfileCode);
  if (profile == nullptr) {
    DecodeOutcome out;
    out.message = NoDecoderMessage();
    out.failureDetail = "no decoder for profile code " + options.ProfileCode;
    log.clear();
    return out;
  }
  intake::LoadContext ctx(log, lines, LoadOptionsFor(*profile, std::move(options)), std::move(progress));
  return DecodeLog(*profile, ctx);
}

DecodeOutcome LoadLogFile(const std::filesystem::path& path, intake::LoadOptions options,
                          intake::LoadedLog& log, intake::ProgressSink progress) {
  intake::NormalisedLogRead read = intake::readNormalisedLog(path);
  if (!read.ok) {
    DecodeOutcome out;
    out.message = read.errorText;
    out.failureDetail = "cannot read " + path.string();
    return out;
  }
  const intake::NormalisedLog lines = std::move(read.log);
  // The lines are dropped after the load: their memory goes back while the tables grow.
  options.releaseDecodedLines = true;
  return DecodeNormalisedLog(lines, std::move(options), log, std::move(progress));
}

}  // namespace korvanta::decoders
