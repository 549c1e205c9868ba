// Frame steps over the parameters page, offscreen: a 10 MB log generated for Bosch
// ME17.9.7 (b1797v) is decoded, all six panel sectors are filled with twelve
// parameters each (72 panels, all visible), and the current frame is stepped 1,000
// times; each step is timed from the frame change until the page is painted.
// Prints the median, the mean and the 90th percentile per step.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/support/step_figures.h"
#include "bench/support/ui_bench.h"
#include "core/intake/normalised_log.h"
#include "ui/common/dialogs.h"
#include "ui/sectors/parameters_page.h"
#include "ui/sectors/sector_panels_view.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/session/settings_binding.h"
#include "ui/session/view_services.h"

namespace {

using namespace korvanta;
using namespace korvanta::ui;
using Clock = std::chrono::steady_clock;

constexpr int kSteps = 1000;

struct FullPage {
  LogSession session;
  SettingsBinding settings{nullptr};
  std::unique_ptr<SectorAssignment> assignment;
  std::unique_ptr<ParametersPage> page;
  int panels = 0;

  FullPage() {
    if (!bench::loadGeneratedLog(session, intake::kMaxLogBytes)) std::fprintf(stderr, "decoding failed\n");

    assignment = std::make_unique<SectorAssignment>(session);
    page = std::make_unique<ParametersPage>(ViewServices{session, settings, *assignment, Dialogs{}});
    page->resize(1600, 1000);
    page->show();
    QApplication::processEvents();

    // Twelve items per sector: tabs with twelve or more items in turn, each sector
    // starting further down its tab's list.
    std::vector<int> fullTabs;
    for (int t = 0; t < 6; ++t)
      if (session.tabs()[t].size() >= 12) fullTabs.push_back(t);
    for (int s = 1; s <= 6 && !fullTabs.empty(); ++s) {
      const int tab = fullTabs[(s - 1) % fullTabs.size()];
      const int size = static_cast<int>(session.tabs()[tab].size());
      const int first = std::min(size - 12, (s - 1) / static_cast<int>(fullTabs.size()) * 12);
      std::vector<int> order;
      std::vector<bool> ticks(size, false);
      for (int i = first; i < first + 12; ++i) {
        order.push_back(i);
        ticks[i] = true;
      }
      assignment->apply(s, tab, 0, ticks, order);
      for (int k = 0; k < 12; ++k) panels += page->sectorView(s)->slotVisible(k) ? 1 : 0;
    }
    session.setCurrentFrame(0, FrameOrigin::Local, LogSession::Announce::Always);
    QApplication::processEvents();
  }
};

void BM_FrameStepSixFullSectors(benchmark::State& state) {
  static FullPage page;
  std::vector<double> ms;
  ms.reserve(kSteps);
  int frame = 0;
  int repaints = 0;
  for (auto _ : state) {
    frame = frame + 1 < page.session.frameCount() ? frame + 1 : 0;
    const auto t0 = Clock::now();
    page.session.setCurrentFrame(frame);
    QApplication::processEvents();  // the repaint of what changed
    const auto t1 = Clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    for (int s = 1; s <= 6; ++s) repaints += page.page->sectorView(s)->lastRefreshRepaints();
  }
  const auto [median, mean, p90] = bench::stepFigures(ms);
  state.counters["median_ms"] = median;
  state.counters["mean_ms"] = mean;
  state.counters["p90_ms"] = p90;
  state.counters["panels"] = page.panels;
  state.counters["frames"] = page.session.frameCount();
  state.counters["repaints_per_step"] = static_cast<double>(repaints) / static_cast<double>(ms.size());
  std::printf("frame step, %d panels, %d frames: median %.3f ms, mean %.3f ms, p90 %.3f ms\n", page.panels,
              page.session.frameCount(), median, mean, p90);
}
BENCHMARK(BM_FrameStepSixFullSectors)->Iterations(kSteps)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return korvanta::bench::runUiBenchmarks(argc, argv); }
