#include "ui/tables/csv_export_command.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>

#include <QCoreApplication>
#include <QPointer>

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

#include "core/app/file_safety.h"
#include "core/intake/log_tables.h"
#include "core/names/file_names.h"
#include "core/tables/csv_export.h"
#include "ui/common/beside_window.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/folder_news.h"
#include "ui/common/judged_paths.h"
#include "ui/common/shown_path.h"
#include "ui/session/log_session.h"

namespace korvanta::ui {

// One export from its start to its last box: what it was started with and what it holds.
struct CsvExportCommand::Action {
  explicit Action(CsvExportCommand* command) : command(command) {}
  Action(const Action&) = delete;
  Action& operator=(const Action&) = delete;
  ~Action() {
    // The write beside the window, when one still runs, stops: nothing waits for it.
    stop->store(true);
    delete progressDialog.data();
    if (!command) return;
    command->running_ = false;
    command->setWaiting(false);
    emit command->finished();
  }
  QPointer<CsvExportCommand> command;
  // From the file dialog to the last box, a message of something else waits: the size the
  // dialog keeps may be refused by the settings file, and that is told after the export.
  std::unique_ptr<RunningAction> running;
  std::optional<app::FileIdentity> loaded;
  QString logPath;  // the loaded file's name, for its identity when the load gave none
  int logsSeen = 0;
  bool dropped = false;  // abandoned while it waited: it writes nothing and says nothing
  int filter = 1;
  // The chosen name as checked beside the window (null until then), held by the write too.
  std::shared_ptr<tables::CsvExportTarget> target;
  // Set to stop the write beside the window (cancelled, dropped, over): read there.
  const std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
  QPointer<QProgressDialog> progressDialog;
};

CsvExportCommand::CsvExportCommand(LogSession& session, QWidget* window, Dialogs dialogs, QObject* parent)
    : QObject(parent), session_(session), window_(window), dialogs_(std::move(dialogs)) {
  connect(&session_, &LogSession::cleared, this, [this] { ++logsSeen_; });
  connect(&session_, &LogSession::loaded, this, [this] { ++logsSeen_; });
}

void CsvExportCommand::setLogLocation(const QString& folder, const QString& logPath,
                                      std::optional<app::FileIdentity> loaded) {
  folder_ = folder;
  logPath_ = logPath;
  // Without an identity from the load, the file the name leads to when the chosen name is
  // checked (beside the window).
  loaded_ = loaded;
}

void CsvExportCommand::exportLog(const QString& folder, const QString& logPath,
                                 const std::optional<app::FileIdentity>& loaded) {
  // An export on its way keeps the file it was started for.
  if (running_) return;
  setLogLocation(folder, logPath, loaded);
  run();
}

bool CsvExportCommand::available() const { return session_.logLoaded(); }

void CsvExportCommand::setWaiting(bool waiting) {
  if (!waiting) writing_ = false;
  if (waiting_ == waiting) return;
  waiting_ = waiting;
  emit waitingChanged(waiting);
}

void CsvExportCommand::abandonWait() {
  const std::shared_ptr<Action> action = current_.lock();
  if (!action || !waiting_) return;
  action->dropped = true;
  // Nothing of it is told any more: what waited for its end is told now.
  action->running.reset();
  action->stop->store(true);
  setWaiting(false);
}

void CsvExportCommand::besideWindow(std::function<void()> work, std::function<void()> then) {
  setWaiting(true);
  besideThenOnWindow(this, std::move(work), std::move(then), fileWork_);
}

void CsvExportCommand::afterJudged(const std::shared_ptr<Action>& action, const QStringList& paths,
                                   std::function<void(const HeldJudgements&)> next) {
  const bool atOnce = whenJudged(
      this, paths,
      [this, action, next = std::move(next)](const HeldJudgements& judged) {
        setWaiting(false);
        if (action->dropped) return;
        // The log closed, or another loaded, while the folder was judged: the export it
        // was started for has nothing left to write. A file already chosen is told of.
        if (action->logsSeen != logsSeen_ || !session_.logLoaded()) {
          if (!action->target) return;
          if (dialogs_.beep) dialogs_.beep();
          if (dialogs_.error)
            dialogs_.error(window_, fromCp(tables::CsvExportLogChangedMessage(
                                        judged.shownCp(pathLetters(action->target->path.native())))));
          return;
        }
        next(judged);
      },
      judge_);
  if (!atOnce) setWaiting(true);
}

void CsvExportCommand::run() {
  if (!session_.logLoaded()) {
    if (dialogs_.beep) dialogs_.beep();
    if (dialogs_.warn) dialogs_.warn(window_, fromCp(tables::CsvExportNoLogMessage()));
    return;
  }
  // An export waiting for a folder's judgement keeps its file, its type and its log.
  if (running_) return;
  running_ = true;
  const auto action = std::make_shared<Action>(this);
  current_ = action;
  action->running = dialogs_.runningAction ? dialogs_.runningAction() : nullptr;
  action->loaded = loaded_;
  action->logPath = logPath_;
  action->logsSeen = logsSeen_;
  // The dialog proposes the log's name without its extension in the log dialog's folder,
  // whatever bytes that folder's name holds. A log's name that is no UTF-8 is proposed by
  // its reading, so that the new file is named in letters every program reads.
  QString proposed = folder_;
  if (!logPath_.isEmpty()) {
    const QFileInfo log(logPath_);
    const QString dir = folder_.isEmpty() ? log.path() : folder_;
    const QString name = pathLetters(names::readableFileName(pathBytes(log.completeBaseName())));
    proposed = QDir(dir).filePath(name);
  }
  chooseFile(action, proposed);
}

void CsvExportCommand::chooseFile(const std::shared_ptr<Action>& action, const QString& proposed) {
  QStringList filters;
  for (const auto& type : tables::CsvFileTypes()) filters << fromCp(type.caption);
  int filter = 1;
  const QString chosen =
      dialogs_.saveFile(window_, fromCp(tables::CsvExportDialogTitle()), proposed, filters, filter);
  if (chosen.isEmpty()) return;
  action->filter = filter;
  // The name is checked beside the window: its folder opened part by part and held from
  // here to the rename, so that what the question names is what is written, or nothing is.
  auto checked = std::make_shared<tables::CsvExportTarget>();
  besideWindow(
      [checked, chosen = pathBytes(chosen), filter, loaded = action->loaded,
       logPath = pathBytes(action->logPath)]() mutable {
        if (!loaded && !logPath.empty()) loaded = app::fileIdentity(logPath);
        *checked = tables::CsvExportTargetFor(chosen, filter, loaded);
      },
      [this, action, checked] {
        if (action->dropped) return;
        action->target = checked;
        const tables::CsvExportTarget& target = *checked;
        // Every box from here names the file as its folder is judged now, before the
        // question: the box after the write too, the name written judged among the names
        // the folder held.
        QStringList named{pathLetters(target.path.native())};
        if (target.writePath != target.path) named << pathLetters(target.writePath.native());
        if (!target.refusedLink.empty()) named << pathLetters(target.refusedLink.native());
        afterJudged(action, named,
                    [this, action](const HeldJudgements& judged) { exportTo(action, judged); });
      });
}

void CsvExportCommand::exportTo(const std::shared_ptr<Action>& action, const HeldJudgements& judged) {
  const tables::CsvExportTarget& target = *action->target;
  const int filter = action->filter;
  const QString path = pathLetters(target.path.native());
  const std::string shown = judged.shownCp(path);
  switch (target.verdict) {
    case tables::CsvTargetVerdict::New:
      break;
    case tables::CsvTargetVerdict::Replace: {
      // The save dialog does not ask: the question names the file that is replaced, also
      // when the name chosen is a link to it.
      const QString replaced = pathLetters(target.writePath.native());
      const std::string question = replaced == path
                                       ? tables::CsvExportReplaceQuestion(shown)
                                       : tables::CsvExportReplaceQuestion(judged.shownCp(replaced), shown);
      if (!(dialogs_.ask && dialogs_.ask(window_, fromCp(question)))) return;
      break;
    }
    default:
      if (dialogs_.beep) dialogs_.beep();
      if (dialogs_.error)
        dialogs_.error(window_,
                       fromCp(tables::CsvExportRefusedMessage(
                           shown, target.verdict, judged.shownCpOfBytes(target.refusedLink.native()))));
      return;
  }
  const bool existed = target.verdict == tables::CsvTargetVerdict::Replace;

  // The text is made here, in memory, from the log as it is loaded now; the file is written
  // beside the window, the export waiting meanwhile.
  const auto text = std::make_shared<const std::string>(tables::CsvExportText(
      session_.log(), session_.tabs(), tables::CsvSeparatorForFilter(filter).separator));
  if (!dialogs_.progress) {
    auto* dialog =
        new QProgressDialog(QStringLiteral("Сохранение файла..."), QStringLiteral("Отмена"), 0, 100, window_);
    dialog->setMinimumDuration(500);
    connect(dialog, &QProgressDialog::canceled, this, [stop = action->stop] { stop->store(true); });
    action->progressDialog = dialog;
  }
  auto result = std::make_shared<tables::CsvExportResult>();
  writing_ = true;
  besideWindow(
      [result, text, target = action->target, stop = action->stop, self = QPointer<CsvExportCommand>(this)] {
        *result = tables::WriteCsvText(*target, *text, [&stop, &self](std::int64_t done, std::int64_t total) {
          if (stop->load()) return false;
          if (FolderNews::programEnding()) return true;
          QMetaObject::invokeMethod(
              QCoreApplication::instance(),
              [self, done, total] {
                if (self) self->progressed(done, total);
              },
              Qt::QueuedConnection);
          return true;
        });
      },
      [this, action, result, shown, path, filter, existed] {
        written(action, *result, shown, path, filter, existed);
      });
}

void CsvExportCommand::written(const std::shared_ptr<Action>& action, const tables::CsvExportResult& result,
                               const std::string& shown, const QString& path, int filter, bool existed) {
  // A progress shown now may run the window's events (a modal progress dialog does): the
  // last box waits until it is over, never opening over it.
  if (showingProgress_ > 0) {
    QTimer::singleShot(0, this, [this, action, result, shown, path, filter, existed] {
      written(action, result, shown, path, filter, existed);
    });
    return;
  }
  setWaiting(false);
  delete action->progressDialog.data();
  if (action->dropped) return;
  switch (result.status) {
    case tables::CsvExportStatus::Written:
      if (dialogs_.beep) dialogs_.beep();
      if (dialogs_.info) dialogs_.info(window_, fromCp(tables::CsvExportDoneMessage(shown, filter)));
      emit exported(path);
      break;
    case tables::CsvExportStatus::Cancelled:
      break;
    case tables::CsvExportStatus::Changed:
      if (dialogs_.beep) dialogs_.beep();
      if (dialogs_.error) dialogs_.error(window_, fromCp(tables::CsvExportChangedMessage(shown, existed)));
      break;
    case tables::CsvExportStatus::Failed:
      if (dialogs_.beep) dialogs_.beep();
      if (dialogs_.error)
        dialogs_.error(window_, fromCp(tables::CsvExportFailedMessage(
                                    shown, result.error, result.earlierFileKept, result.anotherUsersFile)));
      break;
  }
}

void CsvExportCommand::progressed(std::int64_t done, std::int64_t total) {
  const std::shared_ptr<Action> action = current_.lock();
  if (!action || action->stop->load()) return;
  if (dialogs_.progress) {
    ++showingProgress_;
    if (!dialogs_.progress(done, total)) action->stop->store(true);
    --showingProgress_;
  } else if (action->progressDialog) {
    action->progressDialog->setValue(total > 0 ? static_cast<int>(done * 100 / total) : 100);
  }
}

}  // namespace korvanta::ui
