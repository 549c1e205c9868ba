#pragma once
// Two full names of one profile's catalogue that differ only at their end: "Отскок угла
// опережения зажигания при детонации, цилиндр 1 (°ПКВ)" and "…, цилиндр 2 (°ПКВ)" of the
// Микас 12.3 unit. A row that shows only their beginning shows them alike.
#include <filesystem>
#include <string>

#include "core/decoders/load_log.h"
#include "core/intake/load_context.h"
#include "core/profiles/profile_application.h"
#include "core/profiles/profile_codes.h"
#include "core/text/cp1251.h"
#include "ui/session/log_session.h"

namespace korvanta::ui::testing {

struct NamesAlike {
  std::string profileCode;
  profiles::TabDescriptors tabs;
  int tab = -1;                       // the tab that lists both
  int first = -1, second = -1;        // their items in it
  std::string firstName, secondName;  // Windows-1251
};

// The profile's lists and where the two names stand in them; tab -1 when they are not found.
inline NamesAlike catalogueNamesAlike() {
  NamesAlike n;
  n.profileCode = profiles::MakeProfileCode("mik123");
  n.tabs = profiles::ApplyProfile("gaz12", n.profileCode).tabs;
  n.firstName = text::utf8ToCp1251("Отскок угла опережения зажигания при детонации, цилиндр 1 (°ПКВ)");
  n.secondName = text::utf8ToCp1251("Отскок угла опережения зажигания при детонации, цилиндр 2 (°ПКВ)");
  for (int t = 0; t < int(n.tabs.size()); ++t) {
    int a = -1, b = -1;
    for (int i = 0; i < int(n.tabs[t].size()); ++i) {
      if (n.tabs[t][i].fullName == n.firstName) a = i;
      if (n.tabs[t][i].fullName == n.secondName) b = i;
    }
    if (a >= 0 && b >= 0) {
      n.tab = t;
      n.first = a;
      n.second = b;
      return n;
    }
  }
  return n;
}

#ifdef KORVANTA_TEST_DATA
// The profile's log of the test data loaded into `session` as the load command loads it;
// false when it left no frame.
inline bool loadNamesAlikeLog(LogSession& session, const NamesAlike& names) {
  intake::LoadOptions o;
  o.ProfileCode = names.profileCode;
  o.decimalSeparator = session.decimalSeparator();
  o.gridDescriptors = profiles::GridDescriptors(names.tabs);
  intake::LoadedLog& log = session.beginLoad(false);
  const decoders::DecodeOutcome out =
      decoders::LoadLogFile(std::filesystem::path(KORVANTA_TEST_DATA) / "gaz23" / "mik123.log", o, log);
  session.finishLoad(names.tabs, out.tabCaptions, names.profileCode);
  session.setCurrentFrame(0, FrameOrigin::Local, LogSession::Announce::Always);
  return out.ok && session.hasFrames();
}
#endif

}  // namespace korvanta::ui::testing
