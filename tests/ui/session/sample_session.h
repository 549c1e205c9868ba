#pragma once
// A log session loaded the way the load command fills it, without the windows:
// the sample ME17.9.7 log decoded by its profile, then the session told the
// load is over.
#include <filesystem>

#include "core/decoders/load_log.h"
#include "core/intake/load_context.h"
#include "core/profiles/profile_codes.h"
#include "ui/session/log_session.h"

namespace korvanta::ui::testing {

inline std::filesystem::path sampleLogPath(const std::filesystem::path& dataFolder) {
  return dataFolder / "sample" / "me1797_sample.log";
}

// Loads answer lines up to `lastLine` (all when 0); returns the frame count.
inline int loadSampleLog(LogSession& session, const std::filesystem::path& dataFolder, int lastLine = 0) {
  intake::LoadOptions o;
  o.ProfileCode = profiles::MakeProfileCode("b1797v");
  if (lastLine > 0) o.LoadToFrame = lastLine;
  session.beginLoad();
  decoders::LoadLogFile(sampleLogPath(dataFolder), o, session.log());
  session.finishLoad({}, {}, o.ProfileCode, false);
  session.setCurrentFrame(0, FrameOrigin::Local, true);
  return session.frameCount();
}

}  // namespace korvanta::ui::testing
