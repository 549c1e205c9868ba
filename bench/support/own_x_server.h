#pragma once
// What the benchmarks of the real window share: an X server of their own when none is
// named, each part run in a fresh process of the benchmark, and the window's events
// handled and its pixels handed to the X server before a time is taken.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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

}  // namespace korvanta::bench
