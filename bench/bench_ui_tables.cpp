// Frame steps with every frame table full and visible, offscreen: a 10 MB log generated
// for Bosch ME17.9.7 (b1797v) is loaded into a session; the general table, six sector
// tables of twelve columns and three chart-tab tables of twelve columns share one
// window; 1,000 frames are stepped, each drawn and painted. Prints the median, mean and
// 90th percentile per step (target: mean and 90th percentile 5 ms or less).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGridLayout>
#include <QWidget>

#include <cstdio>
#include <numeric>
#include <vector>

#include "bench/support/step_figures.h"
#include "bench/support/ui_bench.h"
#include "core/intake/log_tables.h"
#include "core/intake/normalised_log.h"
#include "ui/common/dialogs.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/session/settings_binding.h"
#include "ui/session/view_services.h"
#include "ui/tables/chart_tab_mode.h"
#include "ui/tables/chart_tab_table.h"
#include "ui/tables/sector_table.h"
#include "ui/tables/table_panel.h"
#include "ui/tables/tables_page.h"

namespace {
using namespace korvanta;
using namespace korvanta::ui;

void BM_FrameStepAllTables(benchmark::State& state) {
  for (auto _ : state) {
    LogSession session;
    SettingsBinding settings(nullptr);
    SectorAssignment sectors(session);
    const ViewServices services{session, settings, sectors, Dialogs::standard()};
    QWidget window;
    auto* grid = new QGridLayout(&window);
    SectorTablesPage upper(0, services);
    SectorTablesPage lower(1, services);
    GeneralTablePage general(services);
    std::vector<ChartTabTable*> charts;
    grid->addWidget(&upper, 0, 0, 1, 3);
    grid->addWidget(&lower, 1, 0, 1, 3);
    for (int t = 1; t <= 3; ++t) {
      charts.push_back(new ChartTabTable(t, services));
      grid->addWidget(charts.back(), 2, t - 1);
    }
    grid->addWidget(&general, 3, 0, 1, 3);
    window.resize(1900, 1400);
    window.show();
    QApplication::processEvents();
    if (!bench::loadGeneratedLog(session, intake::kMaxLogBytes)) {
      state.SkipWithError("load failed");
      return;
    }
    for (int s = 0; s < 6; ++s) {
      std::vector<tables::ColumnRef> refs;
      for (int c = 0; c < 12; ++c) refs.push_back({0, 2 + s * 4 + c});
      (s < 3 ? upper : lower).table(s % 3)->setColumns(refs);
    }
    const int chartTabs[] = {2, 3, 4};
    for (int t = 0; t < 3; ++t) {
      std::vector<int> indices(12);
      std::iota(indices.begin(), indices.end(), 0);
      charts[static_cast<std::size_t>(t)]->mode()->setChartSource(chartTabs[t], indices);
    }
    QApplication::processEvents();

    bench::StepTimes steps;
    const int start = 20'000;
    for (int f = start; f < start + 1000; ++f)
      steps.time([&] {
        session.setCurrentFrame(f);
        QApplication::processEvents();  // the update requests: every changed part painted
      });
    const auto [median, mean, p90] = bench::countedSteps(state, steps);
    state.counters["frames"] = session.frameCount();
    std::printf(
        "frames %d  general table columns %d  step median %.2f ms, mean %.2f ms, 90th percentile %.2f ms "
        "(target: mean and 90th percentile <= 5 ms)\n",
        session.frameCount(), general.table()->model().columnCount(), median, mean, p90);
  }
}
BENCHMARK(BM_FrameStepAllTables)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return korvanta::bench::runUiBenchmarks(argc, argv); }
