#include <QApplication>

#include <malloc.h>

#include <string>
#include <vector>

#include "core/app/file_safety.h"
#include "core/app/paths.h"
#include "core/app/version.h"
#include "ui/app/look.h"
#include "ui/app/main_window.h"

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

  korvanta::ui::StartUpOptions options;
  const auto folder = korvanta::app::programFolder(korvanta::app::executablePath());
  options.programFolder = folder.string();
  options.settingsPath = korvanta::app::settingsFilePath(folder).string();
  for (int i = 1; i < argc; ++i) options.arguments.emplace_back(argv[i]);

  korvanta::ui::MainWindow w(options);
  w.show();
  return app.exec();
}
