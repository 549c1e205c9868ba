// Frame sync under a drag: one copy steps through its frames with the sync on while
// three other copies follow. The peers are separate processes (forked before Qt
// starts) that load the same log and keep their sync on; a second run puts three
// copies beside the sender that never read, so every send finds a full queue.
// Prints the sender's time per frame step (the frame change and the sends it makes):
// median, mean and 90th percentile, target well within 5 ms; and the frame each
// peer process ended on.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/log_generator.h"
#include "bench/support/step_figures.h"
#include "core/app/frame_sync_channel.h"
#include "core/app/sync_folder.h"
#include "core/intake/normalised_log.h"
#include "tests/ui/common/sample_session.h"
#include "ui/session/frame_sync.h"
#include "ui/session/log_session.h"

namespace {

using namespace korvanta;
using namespace korvanta::ui;
using Clock = std::chrono::steady_clock;

constexpr int kPeers = 3;
constexpr int kSteps = 2000;

const std::string& generatedLog() {
  static const std::string raw = bench::generateLog(bench::me1797Layout(), 3'000'000);
  return raw;
}

int loadGenerated(LogSession& s) {
  ui::testing::loadMe1797(s, intake::normaliseLog(generatedLog()));
  return s.frameCount();
}

struct PeerProcess {
  pid_t pid = -1;
  int control = -1;  // closed by the parent to end the peer
  int report = -1;   // the peer's "ready" and its final frame
};
std::vector<PeerProcess> gPeers;

std::string readLine(int fd) {
  std::string line;
  char c;
  while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

// A copy that follows: it loads the log, presses sync and runs until its control
// pipe closes, then reports the frame it shows and how many frames it followed.
[[noreturn]] void runPeer(int control, int report) {
  int argc = 1;
  char name[] = "peer";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  LogSession session;
  loadGenerated(session);
  FrameSync sync(session);
  sync.setOn(true);
  int followed = 0;
  QObject::connect(&session, &LogSession::frameChanged,
                   [&](int, FrameOrigin o) { followed += o == FrameOrigin::Peer; });
  QSocketNotifier ctl(control, QSocketNotifier::Read);
  QObject::connect(&ctl, &QSocketNotifier::activated, [&] {
    char c;
    if (::read(control, &c, 1) <= 0) QCoreApplication::quit();
  });
  const std::string ready = sync.isAvailable() ? "ready\n" : "unavailable\n";
  (void)!::write(report, ready.data(), ready.size());
  app.exec();
  const std::string out = std::to_string(session.currentFrame()) + " " + std::to_string(followed) + "\n";
  (void)!::write(report, out.data(), out.size());
  std::_Exit(0);
}

void startPeers() {
  generatedLog();
  for (int i = 0; i < kPeers; ++i) {
    int ctl[2], rep[2];
    if (::pipe(ctl) != 0 || ::pipe(rep) != 0) std::exit(1);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(ctl[1]);
      ::close(rep[0]);
      for (const PeerProcess& p : gPeers) ::close(p.control), ::close(p.report);
      runPeer(ctl[0], rep[1]);
    }
    ::close(ctl[0]);
    ::close(rep[1]);
    gPeers.push_back({pid, ctl[1], rep[0]});
  }
  for (const PeerProcess& p : gPeers)
    if (readLine(p.report) != "ready") std::fprintf(stderr, "a peer could not join\n");
}

void stopPeers(int senderFrame) {
  for (PeerProcess& p : gPeers) {
    ::close(p.control);
    const std::string line = readLine(p.report);
    std::printf("peer %d ended on frame %s (sender on %d; second figure: frames followed)\n", p.pid,
                line.c_str(), senderFrame);
    ::close(p.report);
    ::waitpid(p.pid, nullptr, 0);
  }
}

int gSenderFrame = 0;

// One drag: kSteps frame changes as the track bar makes them, the event loop
// running between them (untimed) as it would between mouse moves.
void drag(benchmark::State& state, LogSession& session, const char* what) {
  std::vector<double> steps;
  steps.reserve(static_cast<std::size_t>(kSteps) * 8);
  const int last = session.frameCount() - 1;
  for (auto _ : state) {
    for (int i = 1; i <= kSteps; ++i) {
      const int f = i % (last + 1);
      const auto t0 = Clock::now();
      session.setCurrentFrame(f);
      steps.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      QCoreApplication::processEvents();
    }
  }
  const bench::StepFigures fig = bench::stepFigures(steps);
  state.counters["step_median_ms"] = fig.median;
  state.counters["step_mean_ms"] = fig.mean;
  state.counters["step_p90_ms"] = fig.p90;
  std::printf("%s: %zu steps, per step median %.4f ms, mean %.4f ms, p90 %.4f ms (target <= 5)\n", what,
              steps.size(), fig.median, fig.mean, fig.p90);
}

void BM_DragWithThreeFollowingCopies(benchmark::State& state) {
  LogSession session;
  if (loadGenerated(session) < kSteps) state.SkipWithError("too few frames");
  FrameSync sync(session);
  if (!sync.isAvailable()) state.SkipWithError("sync unavailable");
  sync.setOn(true);
  drag(state, session, "three following copies");
  // Let the last frame reach every copy.
  const auto until = Clock::now() + std::chrono::milliseconds(300);
  while (Clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  gSenderFrame = session.currentFrame();
}
BENCHMARK(BM_DragWithThreeFollowingCopies)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DragWithThreeCopiesThatNeverRead(benchmark::State& state) {
  // A folder of its own, so the following copies are not disturbed.
  const std::filesystem::path folder = app::syncFolderPath().parent_path() / "busy";
  std::filesystem::create_directory(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  std::vector<std::unique_ptr<app::FrameSyncChannel>> busy;
  for (int i = 0; i < kPeers; ++i) busy.push_back(app::FrameSyncChannel::open(folder, nullptr));
  LogSession session;
  loadGenerated(session);
  FrameSync sync(session, folder);
  sync.setOn(true);
  drag(state, session, "three copies that never read");
}
BENCHMARK(BM_DragWithThreeCopiesThatNeverRead)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // A private runtime folder, so the benchmark meets no running program.
  char tmpl[] = "/tmp/korvanta-bench-sync-XXXXXX";
  if (!::mkdtemp(tmpl)) return 1;
  ::setenv("XDG_RUNTIME_DIR", tmpl, 1);
  startPeers();  // before Qt starts any thread
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  stopPeers(gSenderFrame);
  std::error_code ec;
  std::filesystem::remove_all(tmpl, ec);
  return 0;
}
