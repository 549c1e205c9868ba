#include <QApplication>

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
