#pragma once
// "Сохранить загруженный лог в другом формате" (BSaveCsv): the save dialog with its
// three separators, the export with progress on a long log, and its messages, all
// through the dialogs it is handed.
#include <QObject>
#include <QString>

#include <optional>

#include "core/app/file_safety.h"
#include "ui/common/dialogs.h"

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

 public slots:
  // The button's click.
  void run();
  // The button's click for the file given (setLogLocation, then run).
  void exportLog(const QString& folder, const QString& logPath,
                 const std::optional<korvanta::app::FileIdentity>& loaded);

 signals:
  // The file was written.
  void exported(const QString& path);

 private:
  LogSession& session_;
  QWidget* window_;
  Dialogs dialogs_;
  QString folder_;
  QString logPath_;
  std::optional<app::FileIdentity> loaded_;
};

}  // namespace korvanta::ui
