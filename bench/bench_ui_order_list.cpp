// An order list of 10,000 rows (what a CSV of 10,000 columns, all chosen, puts in it),
// offscreen: names of everyday lengths with a long one every hundred rows; the list is
// shown, then resized step by step (its width and height both change, as a window's
// edge dragged does), each step laid out and painted. Prints the median, mean and 90th
// percentile per step (target: 16 ms or less, a frame), and the same of the processor
// time of the ui thread.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/step_figures.h"
#include "bench/support/ui_bench.h"
#include "core/profiles/profile_application.h"
#include "core/selection/tab_selection.h"
#include "ui/views/item_lists.h"

namespace {
using namespace korvanta;
using namespace korvanta::ui;

constexpr int kRows = 10'000;
constexpr int kSteps = 200;
constexpr double kTargetMs = 16;

// "Параметр N" in the log's code page, a hundred letters longer every hundredth row.
std::vector<profiles::TabRow> csvColumns() {
  std::vector<profiles::TabRow> rows;
  rows.reserve(kRows);
  for (int r = 0; r < kRows; ++r) {
    std::string name = "\xCF\xE0\xF0\xE0\xEC\xE5\xF2\xF0 " + std::to_string(r + 1);
    if (r % 100 == 0) name += " " + std::string(100, static_cast<char>('A' + r / 100 % 26));
    std::string id = "c";
    id += std::to_string(r);
    rows.push_back({std::move(id), std::move(name)});
  }
  return rows;
}

void BM_ResizeOrderList(benchmark::State& state) {
  for (auto _ : state) {
    selection::TabSelection tab;
    tab.setRows(csvColumns());
    std::vector<int> items(kRows);
    for (int r = 0; r < kRows; ++r) items[static_cast<std::size_t>(r)] = r;
    OrderListModel model(items, tab);
    OrderListView view;
    view.setModel(&model);
    view.resize(300, 400);
    view.show();
    QApplication::processEvents();

    bench::StepTimes steps;
    for (int s = 0; s < kSteps; ++s)
      steps.time([&] {
        view.resize(300 + (s % 50) * 6, 400 + (s % 20) * 10);
        QApplication::processEvents();  // the relayout and the repaint
      });
    const auto [median, mean, p90] = bench::countedSteps(state, steps);
    state.counters["rows"] = model.rowCount();
    std::printf(
        "rows %d  resize step median %.2f ms, mean %.2f ms, 90th percentile %.2f ms "
        "(target: mean and 90th percentile <= %.0f ms)%s\n",
        model.rowCount(), median, mean, p90, kTargetMs,
        mean <= kTargetMs && p90 <= kTargetMs ? "" : "  MISSED");
  }
}
BENCHMARK(BM_ResizeOrderList)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return korvanta::bench::runUiBenchmarks(argc, argv); }
