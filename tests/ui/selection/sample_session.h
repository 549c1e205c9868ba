#pragma once
// A log session holding the sample log of the Bosch ME17.9.7 profile, loaded the
// way the load command does it, for the selection window's tests and pictures.
#include <QString>

#include <string>
#include <vector>

#include "core/decoders/load_log.h"
#include "core/profiles/profile_application.h"
#include "core/profiles/profile_codes.h"
#include "ui/session/log_session.h"

namespace korvanta::ui::testing {

inline const std::string& sampleProfileCode() {
  static const std::string code = profiles::MakeProfileCode("b1797v");
  return code;
}

// Applies the profile, decodes the sample log and reports the load to the session.
// False when the log could not be decoded.
inline bool loadSample(LogSession& session) {
  const profiles::AppliedProfile applied = profiles::ApplyProfile("vaz", sampleProfileCode());
  if (applied.outcome != profiles::ApplyOutcome::Applied) return false;
  intake::LoadOptions options;
  options.ProfileCode = sampleProfileCode();
  const auto rows = [&](std::size_t tab) {
    std::vector<std::string> v;
    for (const auto& r : applied.tabs[tab]) v.push_back(r.descriptor);
    return v;
  };
  options.gridDescriptors[0] = applied.tabs[2].empty() ? rows(0) : rows(2);
  options.gridDescriptors[1] = rows(4);
  options.gridDescriptors[2] = rows(3);
  options.gridDescriptors[3] = rows(5);
  session.beginLoad();
  const decoders::DecodeOutcome result =
      decoders::LoadLogFile(KORVANTA_TEST_DATA "/sample/me1797_sample.log", options, session.log());
  session.finishLoad(applied.tabs, result.tabCaptions, sampleProfileCode(), false);
  return result.ok;
}

}  // namespace korvanta::ui::testing
