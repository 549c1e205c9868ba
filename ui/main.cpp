#include <QApplication>

#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app/file_safety.h"
#include "core/app/paths.h"
#include "core/app/version.h"
#include "ui/app/look.h"
#include "ui/app/main_window.h"
#include "ui/app/session_end.h"
#include "ui/common/dialogs.h"

int main(int argc, char** argv) {
  // A file-size limit makes a write fail with its own message, never ends the program.
  korvanta::app::ignoreFileSizeSignal();
  // One allocator arena for every thread: each further arena holds 64 MB of address
  // space whether used or not, which a memory cap (ulimit -v) counts against the loads.
  ::mallopt(M_ARENA_MAX, 1);
  QApplication app(argc, argv);
  QApplication::setApplicationName(korvanta::kAppTitle);
  korvanta::ui::applyLook(app);
  korvanta::ui::installRussianTranslations(app);
  // The file dialogs keep nothing of their own on disk: the toolkit's file for them lies
  // outside the judged folders, and its lock file could hold the window for good.
  korvanta::ui::keepNoFileDialogState();

  korvanta::ui::StartUpOptions options;
  // Judged once and held for the run: the settings file is read and written in this folder.
  auto folder = korvanta::app::holdProgramFolder(korvanta::app::executablePath());
  options.programFolder = folder.path.string();
  options.settingsPath = korvanta::app::settingsFilePath(folder.path).string();
  options.settingsFolder = std::make_shared<korvanta::app::UniqueFd>(std::move(folder.folder));
  options.traceFolder = std::make_shared<korvanta::app::UniqueFd>(std::move(folder.traceFolder));
  options.traceFolderPath = folder.tracePath.string();
  options.setAsideSettings = folder.setAsideSettings.string();
  options.settingsFolderState = folder.state;
  for (int i = 1; i < argc; ++i) options.arguments.emplace_back(argv[i]);

  korvanta::ui::MainWindow w(options);
  // A logout or a shutdown (SIGTERM, SIGHUP) ends the program as its close does.
  korvanta::ui::SessionEnd sessionEnd(w);
  w.show();
  return sessionEnd.run();
}
