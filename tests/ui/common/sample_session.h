#pragma once
// A log of a Bosch ME17.9.7 unit (profile b1797v) loaded into a log session the way
// the load command loads it: the profile applied, the general table's columns made
// from its tab lists, the log decoded with the session's decimal separator, the
// session told the load is over (tab lists, the decoder's captions) and frame 0
// made current. The tests load the sample log; the benchmarks a generated one.
#include <filesystem>
#include <string>

#include "core/decoders/load_log.h"
#include "core/intake/load_context.h"
#include "core/intake/normalised_log.h"
#include "core/profiles/profile_application.h"
#include "core/profiles/profile_codes.h"
#include "ui/session/log_session.h"

namespace korvanta::ui::testing {

inline const std::string& sampleProfileCode() {
  static const std::string code = profiles::MakeProfileCode("b1797v");
  return code;
}

#ifdef KORVANTA_TEST_DATA
inline std::filesystem::path sampleLogPath() {
  return std::filesystem::path(KORVANTA_TEST_DATA) / "sample" / "me1797_sample.log";
}
#endif

// Which answer lines are loaded and what the session hears about the profile.
struct LoadChoice {
  int fromFrame = 0;
  int toFrame = intake::kOpenEndFrame;
  bool profileUnchanged = false;
};

// Runs `decode(options, log)` inside the load; a profile that cannot be applied
// decodes nothing and fails.
template <typename Decode>
decoders::DecodeOutcome loadMe1797With(LogSession& session, const LoadChoice& choice, Decode decode) {
  const profiles::AppliedProfile applied = profiles::ApplyProfile("vaz", sampleProfileCode());
  intake::LoadOptions o;
  o.ProfileCode = sampleProfileCode();
  o.LoadFromFrame = choice.fromFrame;
  o.LoadToFrame = choice.toFrame;
  o.decimalSeparator = session.decimalSeparator();
  o.gridDescriptors = profiles::GridDescriptors(applied.tabs);
  intake::LoadedLog& log = session.beginLoad(choice.profileUnchanged);
  decoders::DecodeOutcome out;
  if (applied.outcome == profiles::ApplyOutcome::Applied) out = decode(o, log);
  session.finishLoad(applied.tabs, out.tabCaptions, sampleProfileCode());
  session.setCurrentFrame(0, FrameOrigin::Local, LogSession::Announce::Always);
  return out;
}

// Loads the log file at `path`.
inline decoders::DecodeOutcome loadMe1797(LogSession& session, const std::filesystem::path& path,
                                          const LoadChoice& choice = {}) {
  return loadMe1797With(session, choice, [&](const intake::LoadOptions& o, intake::LoadedLog& log) {
    return decoders::LoadLogFile(path, o, log);
  });
}

// Loads a log already held in memory.
inline decoders::DecodeOutcome loadMe1797(LogSession& session, const intake::NormalisedLog& lines,
                                          const LoadChoice& choice = {}) {
  return loadMe1797With(session, choice, [&](const intake::LoadOptions& o, intake::LoadedLog& log) {
    return decoders::DecodeNormalisedLog(lines, o, log);
  });
}

#ifdef KORVANTA_TEST_DATA
// The sample log; false when it could not be decoded or left no frame.
inline bool loadSample(LogSession& session, const LoadChoice& choice = {}) {
  return loadMe1797(session, sampleLogPath(), choice).ok && session.hasFrames();
}
#endif

}  // namespace korvanta::ui::testing
