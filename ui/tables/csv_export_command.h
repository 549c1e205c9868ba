#pragma once
// "Сохранить загруженный лог в другом формате" (BSaveCsv): the save dialog with its
// three separators, the export with progress on a long log, and its messages, all
// through the dialogs it is handed.
#include <QObject>
#include <QString>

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

  // Where the dialog opens: the log open dialog's folder and the log last chosen. The
  // loaded file (a log or an imported CSV) is never written over.
  void setLogLocation(const QString& folder, const QString& logPath);
  // Whether there is something to export (a profile and a loaded log with frames).
  bool available() const;

 public slots:
  // The button's click.
  void run();

 signals:
  // The file was written.
  void exported(const QString& path);

 private:
  LogSession& session_;
  QWidget* window_;
  Dialogs dialogs_;
  QString folder_;
  QString logPath_;
};

}  // namespace korvanta::ui
