#pragma once
// TabProfil ("Выбор профиля, лога"): the profile chooser (ScrollProfil) on the left,
// the log panel (PanelLog) on the right, and the load command that works them.
#include <QWidget>

class QScrollArea;

namespace korvanta::ui {

class FocusWheel;

class LoadCommand;
class LogSession;
struct Dialogs;
class ScrollBox;
class SettingsBinding;

class LoadPage : public QWidget {
  Q_OBJECT
 public:
  // `window` is the parent of the load's boxes and of the help window.
  LoadPage(LogSession& session, SettingsBinding& settings, QWidget* window, const Dialogs& dialogs,
           QWidget* parent = nullptr);

  LoadCommand* command() const { return command_; }
  FocusWheel* focusFamily() const { return focus_; }

  // The log panel as wide as the window's rule gives it.
  void setLogPanelWidth(int width);
  // The log panel's rows placed for its width.
  void fitLogPanel();

 private:
  QScrollArea* chooserBox_ = nullptr;  // ScrollProfil
  ScrollBox* logBox_ = nullptr;        // PanelLog
  FocusWheel* focus_ = nullptr;
  LoadCommand* command_ = nullptr;
};

}  // namespace korvanta::ui
