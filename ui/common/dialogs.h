#pragma once
// How every page talks to the user: the beep, message boxes, the modal run of a
// dialog, the file dialogs (the program's own: ui/common/file_dialog/file_dialog.h), the
// help window and the progress of a long job. The
// window makes one `Dialogs` from its start-up options and hands it to every page with
// its view services (ui/session/view_services.h); tests replace members to answer
// without a modal loop. Every box has the program's name as its title. The boxes the
// toolkit opens by itself are kept plain by the application's as-written rule
// (AsWrittenRule).
#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "ui/common/box_text.h"
#include "ui/common/shown_path.h"

class QDialog;
class QMessageBox;
class QWidget;

namespace korvanta::ui {

// Where the file dialogs' size is kept between runs.
struct FileDialogSize {
  std::function<std::optional<QSize>()> kept;  // empty, or nothing kept: the built-in size
  std::function<void(QSize)> keep;             // a size the user gave a dialog
};

// How the file dialogs' «Имя файла:» field reaches a typed name in a folder not judged yet,
// and the sound of its refusal of a name that reads as several files.
struct FileNameField {
  // Reads a typed path back beside the window, on a pool thread; empty: readBackPath,
  // waited for there.
  std::function<ReadBackPath(const QString& path)> lookUp;
  // The beep the refusal's box comes with, as the load's refusal of such a name does.
  std::function<void()> beep;
};

// A long action running for as long as it lives (Dialogs::runningAction).
class RunningAction {
 public:
  explicit RunningAction(std::function<void()> ended) : ended_(std::move(ended)) {}
  RunningAction(const RunningAction&) = delete;
  RunningAction& operator=(const RunningAction&) = delete;
  ~RunningAction() {
    if (ended_) ended_();
  }

 private:
  std::function<void()> ended_;
};

struct Dialogs {
  std::function<void()> beep;
  std::function<void(QWidget* parent, const QString& text)> warn;   // warning box, OK
  std::function<void(QWidget* parent, const QString& text)> error;  // error box, OK
  std::function<void(QWidget* parent, const QString& text)> info;   // information box, OK
  // A Yes/No question with No as the default button; true for Yes.
  std::function<bool(QWidget* parent, const QString& text)> ask;
  // A Yes/No question with Yes as the default button: the go-ahead the user gives
  // before a step that may surprise; true for Yes.
  std::function<bool(QWidget* parent, const QString& text)> confirm;
  // Runs a dialog modally and returns its result.
  std::function<int(QDialog& dialog)> exec;
  // The open dialog: title, initial folder, filters joined by ";;", the 1-based filter
  // shown first. Returns the chosen path, or an empty text when the user cancels.
  std::function<QString(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                        int filterIndex)>
      openFile;
  // The save dialog: title, proposed path (folder and name without extension), the
  // filters in order and the filter chosen (1-based, in and out). Returns the chosen
  // path, or an empty text when the user cancels. It does not ask before replacing a
  // file: the caller asks, naming the file that a link leads to.
  std::function<QString(QWidget* parent, const QString& title, const QString& proposed,
                        const QStringList& filters, int& filterIndex)>
      saveFile;
  // The help window, modal: its caption and text.
  std::function<void(const QString& caption, const QString& text)> help;
  // Progress of a long job: steps done and in all; false cancels. Empty: a progress
  // dialog with a cancel button, shown when the job takes a while.
  std::function<bool(qint64 done, qint64 total)> progress;
  // Marks a long action (an export with its dialogs and its progress) as running for as
  // long as the object returned lives: a message of something else that happened
  // meanwhile waits until the action is over, and is told in the action's last box or
  // after it, never over its progress. Empty: nothing waits.
  std::function<std::unique_ptr<RunningAction>()> runningAction;

  // The size the standard file dialogs open at and keep, shared by every copy, so that
  // the window can point it at its settings once they are open.
  std::shared_ptr<FileDialogSize> fileDialogSize = std::make_shared<FileDialogSize>();
  // How the file dialogs' name field reaches a typed name, shared by every copy.
  std::shared_ptr<FileNameField> fileNameField = std::make_shared<FileNameField>();

  // Real boxes and dialogs; `help` and `progress` are left to their owners.
  static Dialogs standard();
};

// Lets the toolkit keep no settings of its own on disk (it would keep a file dialog's
// history there): that file lies outside the folders judged for the program, and a lock
// file another user plants beside it would hold the window for good. Called once, before
// any dialog opens.
void keepNoFileDialogState();

// The size a file dialog opens at when none is kept: wide enough for its name, size, type
// and date columns whole, within the screen of `parent`.
QSize builtInFileDialogSize(const QWidget* parent);

// The paragraph a refusal adds where a typed name reads as several files: the words and
// each of them (as the window shows a path) on a line of its own, after a blank line, the
// last with a full stop, as every message ends a path.
QString severalNamesParagraph(const QStringList& alike);

}  // namespace korvanta::ui
