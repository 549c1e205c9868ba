#pragma once
// Sessions for the table tests: the sample ME17.9.7 log loaded as the load command
// loads it, or a long synthetic log whose every value names its frame; and dialogs that
// keep the warnings instead of showing them.
#include <QStringList>

#include <string>

#include "core/intake/log_tables.h"
#include "core/profiles/profile_application.h"
#include "tests/ui/common/sample_session.h"
#include "ui/common/dialogs.h"
#include "ui/session/log_session.h"

namespace korvanta::ui::testing {

// Silent dialogs: each warning's text is added to `warnings`.
inline Dialogs KeptWarnings(QStringList& warnings) {
  Dialogs d = Dialogs::standard();
  d.beep = [] {};
  d.warn = [&warnings](QWidget*, const QString& text) { warnings << text; };
  return d;
}

// `frames` frames of group 2101 with `columns` value columns; the cell of frame r in
// column c reads "<r>/<c>", so a row shows which frame it is. Group 2101 ages count up
// from each tenth frame.
inline void FillNumberedLog(LogSession& session, int frames, int columns) {
  intake::LoadedLog& log = session.beginLoad(false);
  log.clear();
  log.GroupColCount = {columns + 2, 2, 2, 2};
  log.FrameValueTable[0].setShape(frames, columns + 2);
  for (int r = 0; r < frames; ++r) {
    log.FrameValueTable[0].setCell(r, 1, std::to_string(r / 4) + ",5");
    for (int c = 0; c < columns; ++c)
      log.FrameValueTable[0].setCell(r, c + 2, std::to_string(r) + "/" + std::to_string(c));
  }
  log.FlagTextTable[0].rows[0].assign(static_cast<std::size_t>(columns + 2), std::string());
  log.FlagTextTable[0].rows[1].assign(static_cast<std::size_t>(columns + 2), std::string());
  log.GroupAgeTable.assign(static_cast<std::size_t>(frames), {0, 0, 0, 0});
  log.GroupTimeTable.assign(static_cast<std::size_t>(frames), {0, 0, 0, 0});
  for (int r = 0; r < frames; ++r) log.GroupAgeTable[static_cast<std::size_t>(r)][0] = r % 30;
  auto& g = log.generalColumns;
  g.clear();
  profiles::TabDescriptors tabs;
  for (int c = 0; c < columns; ++c) {
    g.GridColKind.push_back(0);
    g.GridColGroup.push_back(0);
    g.GridColHeaders.push_back("P" + std::to_string(c));
    g.GridColColumn.push_back(static_cast<std::uint16_t>(c + 2));
    tabs[0].push_back(
        {"0" + std::to_string(100 + c) + "P" + std::to_string(c) + "$" + std::to_string(c + 2) + "~2101",
         "Param " + std::to_string(c)});
  }
  g.GridColKind.push_back(0);
  g.GridColGroup.push_back(0);
  g.GridColHeaders.emplace_back();
  g.GridColColumn.push_back(0);
  log.LastFrameText = std::to_string(frames - 1);
  session.finishLoad(tabs, {}, "000test");
  session.setCurrentFrame(0, FrameOrigin::Local, LogSession::Announce::Always);
}

}  // namespace korvanta::ui::testing
