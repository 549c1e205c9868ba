#include "ui/app/session_end.h"

#include <QApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "ui/app/main_window.h"

namespace korvanta::ui {

namespace {

// The pipe's end the handler writes to; -1 while no session end is installed.
volatile std::sig_atomic_t signalPipe = -1;

// Only what is safe in a signal handler: one write, errno kept. A full pipe drops the
// byte, which changes nothing: one byte waiting is enough to end the session.
void onSessionEndSignal(int signal) {
  const int saved = errno;
  const int fd = signalPipe;
  if (fd >= 0) {
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

SessionEnd::SessionEnd(MainWindow& window, QObject* parent) : QObject(parent), window_(&window) {
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    pipe_[0] = pipe_[1] = -1;
    return;
  }
  notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &SessionEnd::signalled);
  signalPipe = pipe_[1];
  struct sigaction action {};
  action.sa_handler = onSessionEndSignal;
  sigemptyset(&action.sa_mask);
  // A read or a write the signal interrupts goes on.
  action.sa_flags = SA_RESTART;
  for (Caught& caught : caught_) {
    // A signal the program was started with ignored (SIGHUP under nohup) stays ignored.
    struct sigaction inherited {};
    if (::sigaction(caught.signal, nullptr, &inherited) != 0 || inherited.sa_handler == SIG_IGN) continue;
    caught.installed = ::sigaction(caught.signal, &action, &caught.previous) == 0;
  }
}

SessionEnd::~SessionEnd() {
  for (const Caught& caught : caught_)
    if (caught.installed) ::sigaction(caught.signal, &caught.previous, nullptr);
  signalPipe = -1;
  delete notifier_;
  for (const int fd : pipe_)
    if (fd >= 0) ::close(fd);
}

void SessionEnd::signalled() {
  unsigned char bytes[16];
  while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
  }
  if (window_) window_->endSession();
}

int SessionEnd::run() {
  // The window runs its events while it starts: a signal met then has ended the session
  // before the program's loop began, and that loop is not begun.
  const int status = window_ && window_->sessionEnding() ? 0 : QApplication::exec();
  // The session ended: every loop has been left, and the window closes from here, as the
  // close does when the user answers Yes.
  if (window_ && window_->sessionEnding() && window_->isVisible()) window_->close();
  return status;
}

}  // namespace korvanta::ui
