#pragma once
// The first tab ("Выбор профиля, лога") and its load command: the profile chooser on the
// left, the log panel on the right, and the one road by which a diagnostic log or a CSV
// file becomes the loaded data. The request checks, the decoding and the CSV import are
// core's; this class runs them in order, shows their messages, keeps the button and the
// gauge in step, and reports into the log session (beginLoad, then finishLoad), whose
// signals every view follows. The window's caption and the page shown after a load are
// requests through the session, which the window answers.
//
// While a load runs the inputs that could start or disturb another load are disabled;
// the window repaints between stages and the gauge is painted at most every 50 ms.
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/app/file_safety.h"
#include "core/app/settings.h"
#include "core/app/window_pages.h"
#include "core/intake/load_context.h"
#include "core/profiles/profile_application.h"
#include "ui/common/dialogs.h"

class QSplitter;
class QWidget;

namespace korvanta::intake {
struct LoadedLog;
}

namespace korvanta::ui {

class HelpWindow;
class LogPanel;
class LogSession;
class ProfileChooserPage;
class SettingsBinding;

class LoadCommand : public QObject {
  Q_OBJECT
 public:
  struct Parts {
    QWidget* window = nullptr;            // the parent of the boxes and the help window
    LogSession* session = nullptr;        // required: holds the loaded log
    SettingsBinding* settings = nullptr;  // null: no settings file
    // Whether the log path names a file (Windows-1251); default: a regular file exists.
    std::function<bool(std::string_view)> fileExists;
  };

  // Builds the two halves inside the given parents.
  LoadCommand(Parts parts, QWidget* chooserParent, QWidget* panelParent, Dialogs dialogs,
              QObject* parent = nullptr);

  ProfileChooserPage* chooserPage() const { return chooser_; }
  LogPanel* panel() const { return panel_; }

  // A press of the load button: checks the request, then loads or imports.
  void loadClicked();
  bool loading() const { return loading_; }

  // Log panel handlers that involve the profile.
  void chooseLogFile();   // the "..." button: the file dialog
  void logKindChanged();  // the log kind switched (diagnostic log or CSV file)
  void logPathChanged();  // the log path edited
  // The load-button rule.
  void applyButtonStates();

  // The file the last successful load read: its path as the field named it then, and
  // its device and inode (an export never writes over it, whatever the field says now).
  struct LoadedFile {
    QString path;
    std::optional<app::FileIdentity> identity;
  };
  const LoadedFile& loadedFile() const { return loadedFile_; }

 signals:
  void loadFinished(bool ok);
  // The load has asked for `page` (the one the settings name); sent after the load has
  // ended and its controls are idle.
  void pageShownAfterLoad(korvanta::app::WindowPage page);
  // The log kind was switched (diagnostic log or CSV file): every view has been
  // emptied and the next load applies its profile afresh; what the user chose for
  // the previous profile (sectors, sets) is forgotten.
  void logKindSwitched();

 private:
  enum class Flow { Ending, End };
  void showMessage(const std::string& cp1251Text, bool beep);
  void setBusy(bool busy);
  void progress(std::int64_t done, std::int64_t total);
  void beginLoad();
  // Reports the end of a load into the session; a failure leaves no data behind.
  void finishLoad(bool ok);
  bool runDiagnostic(const intake::LoadOptions& base, const std::string& path, bool pendingAtStart);
  bool runCsv(const intake::LoadOptions& base, const std::string& path);
  void finishStage();
  void ending(bool fatal);
  void setCaption(const QString& profilePart, const QString& logPath);
  void showTabAfterLoading();
  void reportShownPage();
  app::SettingsStore& settings();

  Parts parts_;
  Dialogs dialogs_;
  ProfileChooserPage* chooser_ = nullptr;
  LogPanel* panel_ = nullptr;
  HelpWindow* help_ = nullptr;
  bool loading_ = false;
  bool logLoaded_ = false;
  profiles::TabDescriptors tabs_;
  std::array<std::string, 6> tabCaptions_;
  bool profileUnchanged_ = false;
  std::vector<std::string> notices_;          // Windows-1251, shown once the load is over
  std::optional<app::WindowPage> shownPage_;  // the page a finished load showed, until reported
  QElapsedTimer paintClock_;
  LoadedFile loadedFile_;
};

}  // namespace korvanta::ui
