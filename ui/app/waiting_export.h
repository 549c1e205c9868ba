#pragma once
// An export that waits beside the window (for the judgement of its file's folder) is shown,
// and is finished or told at the close. From the moment it waits, its button is greyed
// (whatever the load's button states say meanwhile) and the window shows the busy cursor;
// both come back when the wait ends, on every road (the answer, a log change, the close),
// and the focus the greyed button lost goes back to it. Meanwhile that focus rests on the
// button's panel, which acts on no key.
//
// A close while it waits asks the close's question saying so, and is then held, the window
// staying open: the export goes on (its question, its write, its box), and the window
// closes once it is over. A close with no question asked (the user asked for none), and a
// second close while the export still waits, ask whether to end at once without the file;
// No holds the close as Yes to the close's question does. A signal that ends the session
// asks nothing and opens nothing: the export is dropped unwritten.
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "ui/common/dialogs.h"

class QPushButton;
class QWidget;

namespace korvanta::ui {

class CsvExportCommand;

class WaitingExport : public QObject {
  Q_OBJECT
 public:
  struct Parts {
    CsvExportCommand* exporter = nullptr;
    QWidget* window = nullptr;      // the main window: its cursor, its close
    QPushButton* button = nullptr;  // the export's button
    // Sets the button as the load's state allows (after the wait).
    std::function<void()> buttonStates;
    // Whether a signal ends the session.
    std::function<bool()> sessionEnding;
  };
  // `dialogs` asks the close's questions.
  WaitingExport(Parts parts, Dialogs dialogs, QObject* parent = nullptr);

  // The close asks whether it may go, `confirm` when the user asked to be asked: the close's
  // question ("Действительно закончить работу с программой?", with a word of the export
  // waiting), or whether to end without the file; false keeps the window.
  bool closeMayGo(bool confirm);
  bool closeHeld() const { return closeHeld_; }
  // Whether the close has been answered: held for the export, or let go.
  bool closeAnswered() const { return closeHeld_ || closeWent_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void waitingChanged(bool waiting);
  void exportOver();

  Parts parts_;
  Dialogs dialogs_;
  bool closeHeld_ = false;          // a close answered Yes waits for the export to end
  bool closeWent_ = false;          // the close was let go
  bool focusWasOnButton_ = false;   // the button had the focus when the wait began
  QPointer<QWidget> focusMovedTo_;  // where greying the button moved the focus
};

}  // namespace korvanta::ui
