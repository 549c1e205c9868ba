#pragma once
// The sample ME17.9.7 log loaded into a log session as the load command leaves it:
// tables decoded, the profile's tab lists and captions, frame 0 shown.
#include <QString>

#include <filesystem>

#include "core/decoders/load_log.h"
#include "core/profiles/profile_application.h"
#include "core/profiles/profile_codes.h"
#include "ui/session/log_session.h"

namespace korvanta::ui::testing {

inline std::filesystem::path sampleLogPath() {
  return std::filesystem::path(KORVANTA_TEST_DATA) / "sample" / "me1797_sample.log";
}

// False when the log could not be decoded.
inline bool loadSample(LogSession& session, bool profileUnchanged) {
  const std::string code = profiles::MakeProfileCode("b1797v");
  session.beginLoad();
  intake::LoadOptions options;
  options.ProfileCode = code;
  options.decimalSeparator = session.decimalSeparator();
  const decoders::DecodeOutcome out = decoders::LoadLogFile(sampleLogPath(), options, session.log());
  const profiles::AppliedProfile profile = profiles::ApplyProfile("vaz", code);
  session.finishLoad(profile.tabs, out.tabCaptions, code, profileUnchanged);
  session.setCurrentFrame(0, FrameOrigin::Local, true);
  return out.ok && session.hasFrames();
}

}  // namespace korvanta::ui::testing
