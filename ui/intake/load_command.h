#pragma once
// The first tab ("Выбор профиля, лога") and its load command: the profile chooser on the
// left, the log panel on the right, and the one road by which a diagnostic log or a CSV
// file becomes the loaded data. The request checks, the decoding and the CSV import are
// core's; this class runs them in order, shows their messages, keeps the button and the
// gauge in step, and reports into the log session (beginLoad, then finishLoad or
// failLoad), whose signals every view follows. The window's caption and the page shown
// after a load are requests through the session, which the window answers; the save
// button's press is a request the window hands to the export.
//
// While a load runs the inputs that could start or disturb another load are disabled;
// the window repaints between stages and the gauge is painted at most every 50 ms.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/file_safety.h"
#include "core/app/settings.h"
#include "core/app/window_pages.h"
#include "core/intake/load_context.h"
#include "core/intake/load_request.h"
#include "core/intake/regular_file.h"
#include "core/profiles/profile_application.h"
#include "ui/common/dialogs.h"
#include "ui/common/shown_path.h"

class QShortcut;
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
    // How a text of the log field is read back beside the window, waiting for the
    // judgements of its folders; called on a pool thread. Default: LogPanel::lookUpLogPath.
    std::function<ReadBackPath(const QString& text)> lookUp;
  };

  // Builds the two halves inside the given parents.
  LoadCommand(Parts parts, QWidget* chooserParent, QWidget* panelParent, Dialogs dialogs,
              QObject* parent = nullptr);

  ProfileChooserPage* chooserPage() const { return chooser_; }
  LogPanel* panel() const { return panel_; }

  // A press of the load button: checks the request, then loads or imports. A text that
  // names nothing in a folder not judged yet is first looked up beside the window: the
  // window answers meanwhile, with the load's inputs disabled as during a load (a second
  // press starts nothing) but for the log field, and the wait cursor over the panel; the
  // load goes on when the answer comes. An edit of the log field, or Esc, leaves the wait
  // (a folder that never answers, a hung mount, holds nothing): the inputs come back and
  // the answer, when it comes, does nothing. The answer is dropped where the window has
  // gone or the program is ending by then. The focus after a wait or a load is where it
  // was before it: the load button keeps it, and a refusal that names no field leaves it
  // there. A path on a share (whose calls may wait) is looked up beside the window in every
  // case, and its file's bytes are read there too before the stages begin, with the same
  // wait, left the same way; the stages then run on the bytes read.
  void loadClicked();
  // A load, or the lookup before it, is under way.
  bool loading() const { return loading_; }

  // Log panel handlers that involve the profile.
  void chooseLogFile();   // the "..." button: the file dialog
  void logKindChanged();  // the log kind switched (diagnostic log or CSV file)
  void logPathChanged();  // the log path edited
  // The load-button rule.
  void applyButtonStates();
  // Whether the window's close has been answered (held for an export, or going): a
  // lookup's late answer then starts no load.
  void setCloseAnswered(std::function<bool()> answered) { closeAnswered_ = std::move(answered); }

 signals:
  // The save button (BSaveCsv) was pressed: the loaded data is to be exported. The file
  // is the one the last successful load read (nothing after a failed load), not the one
  // the log field names now: its folder, its path as the field named it then, and its
  // device and inode, so that an export never writes over it.
  void csvExportRequested(const QString& logFolder, const QString& logPath,
                          const std::optional<korvanta::app::FileIdentity>& identity);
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
  enum class Sound { Silent, Beep };
  enum class LoadEnd { Failed, Succeeded };
  void showMessage(const std::string& cp1251Text, Sound sound);
  void showMessage(const QString& text, Sound sound);
  // What the load's inputs wait for: nothing, the lookup of the typed text beside the
  // window (the log field stays open to leave it), or the load itself.
  enum class Busy { Idle, LookingUp, Loading };
  void setBusy(Busy busy);
  // The lookup awaited is left (an edit of the log field, Esc): its answer is dropped.
  void leaveLookUp();
  void progress(std::int64_t done, std::int64_t total);
  // Reports the end of a load into the session with the profile's lists and the tab
  // captions; a failure leaves no data behind.
  void finishLoad(LoadEnd end, const std::array<std::string, profiles::kTabCount>& tabCaptions);
  bool runDiagnostic(const intake::LoadOptions& base, intake::RegularFile& file, const std::string& path,
                     bool pendingAtStart);
  bool runCsv(const intake::LoadOptions& base, intake::RegularFile& file, const std::string& path);
  void finishStage();
  // The page the settings choose for after a load is shown, or the page stays (a load
  // that failed).
  enum class PageAfterLoad { Show, Stay };
  void ending(PageAfterLoad page);
  // The caption names the profile and the log; once a load of that log has failed it
  // says that the log was not loaded, so that a failure never reads as a load.
  enum class LogInCaption { Named, NotLoaded };
  void setCaption(const QString& profilePart, const QString& logPath, LogInCaption log = LogInCaption::Named);
  // What a load of the log field's text reads: the text read back, and the path it reads
  // back to without the blanks around it, read back too (a null path where there are no
  // blanks to drop or the path as given names something).
  // What the load asks of a path looked up beside the window: found there too, so that
  // the window's thread makes no call on a share whose calls may wait.
  struct Found {
    intake::PathKind kind = intake::PathKind::Missing;
    std::optional<app::FileIdentity> identity;
  };
  using FoundPaths = std::map<std::string, Found, std::less<>>;
  struct TypedPath {
    ReadBackPath typed;
    ReadBackPath trimmed;
    FoundPaths found;  // by the bytes of the typed and the trimmed path
  };
  ReadBackPath trimmedReadBack(const QString& given, names::FolderNames::Wait wait) const;
  void lookUpBeside(TypedPath known);
  // The lookup's answer, handed to the window's thread; taken once no modal box is open, nor
  // one answered in a loop begun since the lookup began (`waitBegan`) that has not returned.
  void lookedUp(std::uint64_t lookUp, const TypedPath& path, int waitBegan);
  void takeLookedUp(std::uint64_t lookUp, const TypedPath& path);
  bool windowGone() const;
  // The load itself, from the path read back.
  void loadTyped(const TypedPath& path);
  // The stages a load past its checks runs, on the file whose bytes are read beside the
  // window first (the path's bytes).
  struct StagesToRun {
    intake::LoadClickNext next = intake::LoadClickNext::LoadLog;
    intake::LoadOptions options;
    std::string path;
  };
  void readBeside(StagesToRun stages);
  void readAheadCame(std::uint64_t id, const StagesToRun& stages,
                     const std::shared_ptr<intake::RegularFile>& file, int waitBegan);
  void takeReadAhead(std::uint64_t id, const StagesToRun& stages,
                     const std::shared_ptr<intake::RegularFile>& file);
  void runStages(const StagesToRun& stages, intake::RegularFile& file);
  // The path a load of the log field's path reads: the path as given where it names
  // something, else the path without the blanks around it where that does.
  QString pathToLoad(const QString& given, const ReadBackPath& trimmed, const FoundPaths& found) const;
  intake::PathKind kindOf(const std::string& bytes, const FoundPaths& found) const;
  // Whether the path names something; a path onto a share whose calls may wait, not found
  // beside the window, is taken as given, with no call on it.
  bool namesSomething(const QString& path, const FoundPaths& found = {}) const;
  void showTabAfterLoading();
  void reportShownPage();
  app::SettingsStore& settings();

  Parts parts_;
  std::function<bool()> closeAnswered_;
  Dialogs dialogs_;
  ProfileChooserPage* chooser_ = nullptr;
  LogPanel* panel_ = nullptr;
  HelpWindow* help_ = nullptr;
  bool loading_ = false;
  // The lookup beside the window whose answer is awaited (0: none), and the field's text
  // and log kind it was begun for: an answer for another is dropped.
  struct AwaitedLookUp {
    std::uint64_t id = 0;
    QString text;
    bool csv = false;
  };
  AwaitedLookUp awaited_;
  // Esc while a lookup is awaited leaves it.
  QShortcut* leaveWait_ = nullptr;
  // The control that had the focus when the inputs began to wait, where their waiting took
  // it away: it takes it back when they come back, unless the user has put it elsewhere.
  QPointer<QWidget> focusBack_;
  std::uint64_t lookUps_ = 0;
  // What the profile applied last gave (or the CSV file imported last): whether it can
  // load a log, and its six tab lists. A later load under the same profile applies
  // nothing and reads them here; a switch of the log kind forgets the lists.
  bool profileCanLoad_ = false;
  profiles::TabDescriptors profileTabs_;
  std::vector<std::string> notices_;          // Windows-1251, shown once the load is over
  std::optional<app::WindowPage> shownPage_;  // the page a finished load showed, until reported
  QElapsedTimer paintClock_;
  // The file the last successful load read: its path as the field named it then, and
  // its device and inode (an export never writes over it, whatever the field says now).
  struct LoadedFile {
    QString path;
    std::optional<app::FileIdentity> identity;
  };
  LoadedFile loadedFile_;
  // The profile and the log the caption names now, and the log as it was shown there.
  QString captionProfile_;
  QString captionLog_;
  LogInCaption captionLogKind_ = LogInCaption::Named;
  QString captionShown_;
};

}  // namespace korvanta::ui
