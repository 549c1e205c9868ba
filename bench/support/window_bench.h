#pragma once
// What the benchmarks of the real window share: an X server of their own when none is
// named, each part run in a fresh process of the benchmark, the window made and shown
// with every question answered, and the window's events handled and its pixels handed
// to the X server before a time is taken.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ui/app/look.h"
#include "ui/app/main_window.h"

extern char** environ;

namespace korvanta::bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The control `name` under `parent`; the benchmark ends when there is none.
template <typename T>
T* namedChild(QObject* parent, const char* name) {
  T* w = parent->findChild<T*>(QString::fromLatin1(name));
  if (!w) {
    std::fprintf(stderr, "no control %s\n", name);
    std::exit(2);
  }
  return w;
}

// Posted events handled (the repaints among them) and the X server caught up with
// what was sent to it, the painted pixels included.
inline void paintAndFlush() {
  QApplication::processEvents();
  QGuiApplication::sync();
}

// The window's start-up for a benchmark: its settings in `dir`, every question answered
// Yes, every warning and error kept in `errors`, the file dialog answering `file`, no help
// and no modal dialog.
inline ui::StartUpOptions benchStartUp(const QTemporaryDir& dir, const QString& file, QStringList& errors) {
  ui::StartUpOptions o;
  o.settingsPath = dir.filePath("Korvanta.ini").toStdString();
  o.programFolder = dir.path().toStdString();
  o.dialogs.ask = [](QWidget*, const QString&) { return true; };
  o.dialogs.warn = o.dialogs.error = [&errors](QWidget*, const QString& t) { errors << t; };
  o.dialogs.info = [](QWidget*, const QString&) {};
  o.dialogs.beep = [] {};
  o.dialogs.openFile = [file](QWidget*, const QString&, const QString&, const QString&, int) { return file; };
  o.dialogs.help = [](const QString&, const QString&) {};
  o.dialogs.exec = [](QDialog&) { return int(QDialog::Rejected); };
  return o;
}

// Shows the window at 1920 x 1040 and waits until the X server shows it, at most ten
// seconds; false (after saying so) where it never does.
inline bool showExposed(ui::MainWindow& w) {
  w.resize(1920, 1040);
  w.show();
  const auto shown = Clock::now();
  while (!(w.windowHandle() && w.windowHandle()->isExposed()) && msSince(shown) < 10000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  if (!w.windowHandle()->isExposed()) {
    std::fprintf(stderr, "the window was never exposed\n");
    return false;
  }
  paintAndFlush();
  return true;
}

// Runs `args` and waits at most `limitSeconds` (0: as long as it takes); its exit
// status, -1 when it could not start, was killed or ran out of time (then it is killed).
inline int runAndWait(std::vector<std::string> args, int limitSeconds = 0) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  const auto t0 = Clock::now();
  while (true) {
    const pid_t done = waitpid(pid, &status, limitSeconds > 0 ? WNOHANG : 0);
    if (done == pid) break;
    if (done < 0) return -1;
    if (msSince(t0) > limitSeconds * 1000.0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An X server of our own: Xvfb on a free display it picks (-displayfd), 1920 x 1080.
struct OwnXServer {
  pid_t pid = 0;
  bool start(const std::string& xvfb) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args{xvfb,           "-displayfd", fd,    "-screen", "0",
                                  "1920x1080x24", "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid, xvfb.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      pid = 0;
      return false;
    }
    std::string display;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') display.push_back(c);
    close(fds[0]);
    if (display.empty()) return false;
    setenv("DISPLAY", (":" + display).c_str(), 1);
    return true;
  }
  ~OwnXServer() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

inline std::string findInPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t b = 0;
  while (b <= dirs.size()) {
    const std::size_t e = std::min(dirs.find(':', b), dirs.size());
    const std::filesystem::path p = std::filesystem::path(dirs.substr(b, e - b)) / program;
    if (access(p.c_str(), X_OK) == 0) return p.string();
    b = e + 1;
  }
  return {};
}

// Makes sure an X server is there for `bench`: the one DISPLAY names, else an Xvfb of
// `server`'s own. False (after saying why) when there is none to be had.
inline bool ensureXServer(OwnXServer& server, const char* bench) {
  const char* display = std::getenv("DISPLAY");
  if (display && *display) {
    std::printf("%s: on DISPLAY %s\n", bench, display);
  } else {
    const std::string xvfb = findInPath("Xvfb");
    if (xvfb.empty()) {
      std::printf("%s: DISPLAY is unset and Xvfb is missing (apt-get install xvfb); skipped\n", bench);
      return false;
    }
    if (!server.start(xvfb)) {
      std::printf("%s: Xvfb did not start; skipped\n", bench);
      return false;
    }
    std::printf("%s: DISPLAY unset, started Xvfb on %s (1920x1080)\n", bench, std::getenv("DISPLAY"));
  }
  std::fflush(stdout);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  return true;
}

// A benchmark of `parts` parts, each run in a fresh process of its own so that each peak
// and each first measure is that part's own. Started with `flag` k, the process runs part
// k (`run(k)`) in the program's own look and ends. Started otherwise, it runs on an X
// server (its own Xvfb where DISPLAY is unset) every part whose name (`nameOf(k)`) holds
// its one argument (every part without one), waiting for each at most `limitSeconds`
// (0: as long as it takes), and says which failed or ran out of time.
inline int runPartsApart(int argc, char** argv, const char* bench, const char* flag, std::size_t parts,
                         const std::function<const char*(std::size_t)>& nameOf,
                         const std::function<int(std::size_t)>& run, int limitSeconds = 0) {
  if (argc == 3 && std::strcmp(argv[1], flag) == 0) {
    const long k = std::strtol(argv[2], nullptr, 10);
    if (k < 0 || static_cast<std::size_t>(k) >= parts) return 2;
    QApplication app(argc, argv);
    ui::applyLook(app);
    return run(static_cast<std::size_t>(k));
  }
  OwnXServer server;
  if (!ensureXServer(server, bench)) return 0;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  int failed = 0;
  for (std::size_t k = 0; k < parts; ++k) {
    if (argc == 2 && std::strstr(nameOf(k), argv[1]) == nullptr) continue;
    const int rc = runAndWait({self, flag, std::to_string(k)}, limitSeconds);
    if (rc != 0) {
      std::printf("== %s: %s\n", nameOf(k),
                  rc == -1 ? "did not finish in time (the part after the last one printed)" : "FAILED");
      ++failed;
    }
    std::fflush(stdout);
  }
  return failed ? 1 : 0;
}

}  // namespace korvanta::bench
