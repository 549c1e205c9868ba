#include "ui/tables/csv_export_command.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

#include <memory>
#include <optional>

#include "core/app/file_safety.h"
#include "core/intake/file_names.h"
#include "core/intake/log_tables.h"
#include "core/tables/csv_export.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/shown_path.h"
#include "ui/session/log_session.h"

namespace korvanta::ui {

CsvExportCommand::CsvExportCommand(LogSession& session, QWidget* window, Dialogs dialogs, QObject* parent)
    : QObject(parent), session_(session), window_(window), dialogs_(std::move(dialogs)) {}

void CsvExportCommand::setLogLocation(const QString& folder, const QString& logPath,
                                      std::optional<app::FileIdentity> loaded) {
  folder_ = folder;
  logPath_ = logPath;
  // Without an identity from the load, the file the name leads to now.
  loaded_ = loaded ? loaded : logPath.isEmpty() ? std::nullopt : app::fileIdentity(pathBytes(logPath));
}

void CsvExportCommand::exportLog(const QString& folder, const QString& logPath,
                                 const std::optional<app::FileIdentity>& loaded) {
  setLogLocation(folder, logPath, loaded);
  run();
}

bool CsvExportCommand::available() const { return session_.logLoaded(); }

void CsvExportCommand::run() {
  if (!session_.logLoaded()) {
    if (dialogs_.beep) dialogs_.beep();
    if (dialogs_.warn) dialogs_.warn(window_, fromCp(tables::CsvExportNoLogMessage()));
    return;
  }
  // From the file dialog to the last box, a message of something else waits: the size the
  // dialog keeps may be refused by the settings file, and that is told after the export.
  const std::unique_ptr<RunningAction> running = dialogs_.runningAction ? dialogs_.runningAction() : nullptr;
  // The dialog proposes the log's name without its extension in the log dialog's folder.
  QString proposed;
  if (!logPath_.isEmpty()) {
    const QFileInfo log(logPath_);
    const QString dir = folder_.isEmpty() ? log.path() : folder_;
    // The toolkit's dialog names a path by UTF-8 alone: a log's name that is no UTF-8 is
    // proposed by its reading, and a folder whose name is no UTF-8 it cannot open at all.
    // The user is told so, and the dialog opens in the nearest folder up the path it can.
    const QString name = pathLetters(intake::readableFileName(pathBytes(log.completeBaseName())));
    if (toolkitNames(dir)) {
      proposed = QDir(dir).filePath(name);
    } else {
      const QString nearest = folderTheToolkitNames(dir);
      if (dialogs_.warn)
        dialogs_.warn(window_,
                      QStringLiteral("Окно выбора файла не может открыть папку лога %1: в её имени есть "
                                     "байты не в кодировке UTF-8. Выберите папку для файла в окне.")
                          .arg(messagePath(dir)));
      proposed = nearest.isEmpty() ? name : QDir(nearest).filePath(name);
    }
  } else {
    proposed = folderTheToolkitNames(folder_);
  }
  QStringList filters;
  for (const auto& type : tables::CsvFileTypes()) filters << fromCp(type.caption);
  int filter = 1;
  const QString chosen =
      dialogs_.saveFile(window_, fromCp(tables::CsvExportDialogTitle()), proposed, filters, filter);
  if (chosen.isEmpty()) return;
  // The target holds its folder open from here to the rename: what the question names is
  // what is written, or nothing is.
  const tables::CsvExportTarget target = tables::CsvExportTargetFor(pathBytes(chosen), filter, loaded_);
  const QString path = pathLetters(target.path.native());
  switch (target.verdict) {
    case tables::CsvTargetVerdict::New:
      break;
    case tables::CsvTargetVerdict::Replace: {
      // The save dialog does not ask: the question names the file that is replaced, also
      // when the name chosen is a link to it.
      const QString replaced = pathLetters(target.writePath.native());
      const std::string question =
          replaced == path ? tables::CsvExportReplaceQuestion(shownPathCp(path))
                           : tables::CsvExportReplaceQuestion(shownPathCp(replaced), shownPathCp(path));
      if (!(dialogs_.ask && dialogs_.ask(window_, fromCp(question)))) return;
      break;
    }
    default:
      if (dialogs_.beep) dialogs_.beep();
      if (dialogs_.error)
        dialogs_.error(window_,
                       fromCp(tables::CsvExportRefusedMessage(shownPathCp(path), target.verdict,
                                                              shownPathCp(target.refusedLink.native()))));
      return;
  }
  const bool existed = target.verdict == tables::CsvTargetVerdict::Replace;

  const tables::CsvSeparatorChoice choice = tables::CsvSeparatorForFilter(filter);
  std::unique_ptr<QProgressDialog> dialog;
  tables::CsvExportProgress progress;
  if (dialogs_.progress) {
    progress = [this](std::int64_t d, std::int64_t t) { return dialogs_.progress(d, t); };
  } else {
    dialog = std::make_unique<QProgressDialog>(QStringLiteral("Сохранение файла..."),
                                               QStringLiteral("Отмена"), 0, 100, window_);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(500);
    progress = [&dialog](std::int64_t d, std::int64_t t) {
      dialog->setValue(t > 0 ? static_cast<int>(d * 100 / t) : 100);
      return !dialog->wasCanceled();
    };
  }
  const tables::CsvExportResult result =
      tables::ExportCsvFile(target, session_.log(), session_.tabs(), choice.separator, progress);
  dialog.reset();
  switch (result.status) {
    case tables::CsvExportStatus::Written:
      if (dialogs_.beep) dialogs_.beep();
      if (dialogs_.info)
        dialogs_.info(window_, fromCp(tables::CsvExportDoneMessage(shownPathCp(path), filter)));
      emit exported(path);
      break;
    case tables::CsvExportStatus::Cancelled:
      break;
    case tables::CsvExportStatus::Changed:
      if (dialogs_.beep) dialogs_.beep();
      if (dialogs_.error)
        dialogs_.error(window_, fromCp(tables::CsvExportChangedMessage(shownPathCp(path), existed)));
      break;
    case tables::CsvExportStatus::Failed:
      if (dialogs_.beep) dialogs_.beep();
      if (dialogs_.error)
        dialogs_.error(window_, fromCp(tables::CsvExportFailedMessage(shownPathCp(path), result.error,
                                                                      result.earlierFileKept)));
      break;
  }
}

}  // namespace korvanta::ui
