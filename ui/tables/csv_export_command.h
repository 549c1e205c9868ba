#pragma once
// "Сохранить загруженный лог в другом формате" (BSaveCsv): the save dialog with its
// three separators, the export with progress on a long log, and its messages, all
// through the dialogs it is handed. A box that names a path names it as the judged
// folder shows it: where a folder is judged beside the window (a large one), the export
// waits for it there, the window answering, right after the save dialog; the box after
// the write is built from that same judgement, never waiting. Every call on the chosen
// file's folder runs beside the window too: the check of the name (its folder opened and
// held), and the write through that folder and the rename, of a text made on the window's
// thread; the export waits for them as for a judgement. An export waiting so keeps what it
// was started with: a second start meanwhile does nothing, a load while its folder is
// checked or judged ends it (a file already chosen is told it was not written), and the
// window is told when it waits (to show it) and when it is over (a close held for it goes
// then).
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/app/file_safety.h"
#include "core/tables/csv_export.h"
#include "ui/common/beside_window.h"
#include "ui/common/dialogs.h"
#include "ui/common/judged_paths.h"

class QWidget;

namespace korvanta::ui {

class LogSession;

class CsvExportCommand : public QObject {
  Q_OBJECT
 public:
  // Without a `progress` in `dialogs`, a long export shows a progress dialog with a
  // cancel button.
  CsvExportCommand(LogSession& session, QWidget* window, Dialogs dialogs, QObject* parent = nullptr);

  // The loaded file (a log or an imported CSV): the dialog opens in its folder with its
  // name, and it is never written over, under any name that reaches it: `loaded` is
  // its device and inode as the load found them (nothing when no file is loaded).
  void setLogLocation(const QString& folder, const QString& logPath,
                      std::optional<app::FileIdentity> loaded = std::nullopt);
  // Whether there is something to export (a profile and a loaded log with frames).
  bool available() const;
  // Judges a folder in full beside the window (on a worker thread) for a box that waits for
  // it; empty, as by default: the store's own judgement, waited for there. Tests replace it
  // to see where and how often it is called, and to hold it back.
  void setFolderJudge(FolderJudge judge) { judge_ = std::move(judge); }
  // Starts the export's work on the file system (the check of the chosen name, the write)
  // on a thread beside the window; empty, as by default: a thread of the lookups' pool.
  // Tests replace it to see where the work runs and to hold it back.
  void setFileWork(BesideRunner run) { fileWork_ = std::move(run); }

  // Whether an export waits beside the window for a folder's judgement, the check of its
  // name or its write (or for a modal box open then to close), and whether one runs at all,
  // from its start to its last box.
  bool waiting() const { return waiting_; }
  // Whether what it waits for is the write of the file (else the check of its folder).
  bool writing() const { return waiting_ && writing_; }
  bool running() const { return running_; }
  // The export waiting is dropped: nothing is written and no box opens for it (the program
  // ends by a signal, or the user chose to end it without the file).
  void abandonWait();

 public slots:
  // The button's click.
  void run();
  // The button's click for the file given (setLogLocation, then run).
  void exportLog(const QString& folder, const QString& logPath,
                 const std::optional<korvanta::app::FileIdentity>& loaded);

 signals:
  // The file was written.
  void exported(const QString& path);
  // An export began, or ended, a wait beside the window.
  void waitingChanged(bool waiting);
  // An export is over, its last box answered (emitted as its last hold is let go: a receiver
  // that opens or closes a window does so later, by a queued call).
  void finished();

 private:
  struct Action;
  // Goes on with `next` once the folders along `paths` are judged, unless the window has
  // gone or the log closed or another loaded meanwhile (a file already chosen is then told
  // it was not written).
  void afterJudged(const std::shared_ptr<Action>& action, const QStringList& paths,
                   std::function<void(const HeldJudgements&)> next);
  void chooseFile(const std::shared_ptr<Action>& action, const QString& proposed);
  void exportTo(const std::shared_ptr<Action>& action, const HeldJudgements& judged);
  void setWaiting(bool waiting);
  // Waits for `work` beside the window, then goes on with `then` on the window's thread
  // (never once this has gone).
  void besideWindow(std::function<void()> work, std::function<void()> then);
  // The write's progress, on the window's thread.
  void progressed(std::int64_t done, std::int64_t total);
  // The write is over: its box, once no progress is being shown.
  void written(const std::shared_ptr<Action>& action, const tables::CsvExportResult& result,
               const std::string& shown, const QString& path, int filter, bool existed);

  LogSession& session_;
  QWidget* window_;
  Dialogs dialogs_;
  QString folder_;
  QString logPath_;
  std::optional<app::FileIdentity> loaded_;
  FolderJudge judge_;
  BesideRunner fileWork_;
  bool running_ = false;           // an export is between its start and its last box
  bool waiting_ = false;           // it waits beside the window
  bool writing_ = false;           // for the write of the file
  std::weak_ptr<Action> current_;  // the export running, while it does
  int logsSeen_ = 0;               // the session's loads and clears so far
  int showingProgress_ = 0;        // progress calls running now
};

}  // namespace korvanta::ui
