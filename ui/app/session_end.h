#pragma once
// A logout, a shutdown or a terminal that goes away ends the program by a signal: SIGTERM,
// or SIGHUP. The program then ends as its close does when the user answers Yes: the
// window's place is written when it is remembered, the kept changes of the settings are
// written with the close's one wait for the lock, no question is asked and no box opens.
// A signal the program was started with ignored (SIGHUP under nohup, SIGTERM alike) stays
// ignored: whoever started it so asked that the signal not end it.
//
// The signal handler only writes the signal's number into a pipe (a write is safe in a
// handler); the window's event loop reads it and ends the session there, on the user-
// interface thread.
#include <QObject>
#include <QPointer>

#include <csignal>

class QSocketNotifier;

namespace korvanta::ui {

class MainWindow;

class SessionEnd : public QObject {
  Q_OBJECT
 public:
  // Catches SIGTERM and SIGHUP from now on for `window`, each unless the process ignores
  // it already; one such object at a time.
  explicit SessionEnd(MainWindow& window, QObject* parent = nullptr);
  // The signals are handled as they were before.
  ~SessionEnd() override;
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

  // Runs the program's event loop until the window has closed, or until a signal ended
  // the session; the window then closes as the close does. The loop's exit status.
  int run();

 private:
  void signalled();

  QPointer<MainWindow> window_;
  QSocketNotifier* notifier_ = nullptr;
  int pipe_[2] = {-1, -1};
  struct Caught {
    int signal;
    struct sigaction previous {};
    bool installed = false;  // the handler is in place, `previous` to be put back
  };
  Caught caught_[2] = {{SIGTERM}, {SIGHUP}};
};

}  // namespace korvanta::ui
