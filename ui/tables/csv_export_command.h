#pragma once
// "Сохранить загруженный лог в другом формате" (BSaveCsv): the save dialog with its
// three separators, the export with progress on a long log, and its messages. The
// dialogs are injectable so that tests answer them.
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace korvanta::ui {

class LogSession;

struct CsvExportDialogs {
  // The save dialog: title, proposed path (folder and name without extension), the
  // filters in order and the filter chosen (1-based, in and out). Returns the chosen
  // path, or an empty text when the user cancels. It asks before replacing a file of
  // the name it gives back.
  std::function<QString(QWidget* parent, const QString& title, const QString& proposed,
                        const QStringList& filters, int& filterIndex)>
      saveFile;
  // A yes/no question; true for yes.
  std::function<bool(QWidget* parent, const QString& text)> question;
  std::function<void(QWidget* parent, const QString& text)> information;
  std::function<void(QWidget* parent, const QString& text)> warning;
  std::function<void(QWidget* parent, const QString& text)> error;
  std::function<void()> beep;
  // Progress of a long export: rows written and in all; false cancels. Empty: a
  // progress dialog with a cancel button, shown when the export takes a while.
  std::function<bool(qint64 done, qint64 total)> progress;
};

// Message boxes, the system's save dialog and beep.
CsvExportDialogs DefaultCsvExportDialogs();

class CsvExportCommand : public QObject {
  Q_OBJECT
 public:
  CsvExportCommand(LogSession& session, QWidget* window, CsvExportDialogs dialogs = DefaultCsvExportDialogs(),
                   QObject* parent = nullptr);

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
  CsvExportDialogs dialogs_;
  QString folder_;
  QString logPath_;
};

}  // namespace korvanta::ui
