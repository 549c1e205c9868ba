#pragma once
// TabProfil ("Выбор профиля, лога"): the profile chooser (ScrollProfil) on the left,
// the log panel (PanelLog) on the right, and the load command that works them.
#include <QString>
#include <QWidget>

#include <optional>

#include "core/app/file_safety.h"

class QScrollArea;

namespace korvanta::ui {

class FocusWheel;

class LoadCommand;
class ScrollBox;
struct ViewServices;

class LoadPage : public QWidget {
  Q_OBJECT
 public:
  // `window` is the parent of the load's boxes and of the help window.
  LoadPage(const ViewServices& services, QWidget* window, QWidget* parent = nullptr);

  LoadCommand* command() const { return command_; }
  FocusWheel* focusFamily() const { return focus_; }

  // The log panel as wide as the window's rule gives it.
  void setLogPanelWidth(int width);
  // The log panel's rows placed for its width.
  void fitLogPanel();
  // The hints of the page's own controls.
  void applyHints();

 signals:
  // The save button was pressed: the file the last successful load read is to be
  // exported (LoadCommand::csvExportRequested).
  void csvExportRequested(const QString& logFolder, const QString& logPath,
                          const std::optional<korvanta::app::FileIdentity>& identity);

 private:
  QScrollArea* chooserBox_ = nullptr;  // ScrollProfil
  ScrollBox* logBox_ = nullptr;        // PanelLog
  FocusWheel* focus_ = nullptr;
  LoadCommand* command_ = nullptr;
};

}  // namespace korvanta::ui
