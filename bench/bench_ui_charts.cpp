// Frame-window moves over the 72 column charts: every chart holds a whole log
// of 50,000 points, the window (200 frames) moves to a new frame, and every
// chart repaints into an off-screen image, as the frame track bar does. The
// reported time is per move (all 72 charts); the median is printed.
//
// Then the chart pages themselves: the 10 MB log of a Bosch ME17.9.7 unit loaded,
// all six sectors full (72 charts) and the multi-chart full (12 series), both chart
// tabs and the multi-chart on show in one window, stepped through 1,000 frames with
// every step painted; the median, mean and 90th percentile per step and the peak
// resident size are printed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <QHBoxLayout>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

#include "bench/support/step_figures.h"
#include "bench/support/ui_bench.h"
#include "core/app/layout.h"
#include "core/intake/log_tables.h"
#include "ui/charts/chart_column.h"
#include "ui/charts/chart_row_page.h"
#include "ui/charts/multi_chart_page.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/session/settings_binding.h"
#include "ui/session/view_services.h"
#include "ui/views/chart_view.h"

namespace {

namespace bench = korvanta::bench;
using korvanta::ui::AxisSide;
using korvanta::ui::ChartView;

constexpr int kCharts = 72;
constexpr int kPoints = 50000;
constexpr int kWindow = 200;
constexpr int kMoves = 1000;

const QColor kCursorColour(0, 0, 128);

// The frame cursor series: a thick navy line on the top and right axes, drawn over
// the kept picture as the chart pages draw it.
void addFrameCursor(ChartView& v) {
  auto& cursor = v.addSeries();
  cursor.setColour(kCursorColour);
  cursor.setPenWidth(2);
  cursor.setHorizontalAxis(AxisSide::Top);
  cursor.setVerticalAxis(AxisSide::Right);
}

// What moving the current frame does to every chart (series 1 is its cursor, drawn in
// `pointColour` when that is valid), then its repaint.
void moveCharts(std::vector<std::unique_ptr<ChartView>>& views, QImage& image, int frame,
                const QColor& pointColour) {
  const auto w = korvanta::layout::frameWindowAround(frame, kWindow);
  for (auto& v : views) {
    v->series(1).clear();
    v->bottomAxis().setMinMax(w.start, w.end);
    v->topAxis().setMinMax(w.start, w.end);
    v->series(1).addXY(frame, v->leftAxis().minimum(), QString(), pointColour);
    v->series(1).addXY(frame, v->leftAxis().maximum(), QString(), pointColour);
    QPainter p(&image);
    v->paintChart(p);
  }
}

struct Charts {
  std::vector<std::unique_ptr<ChartView>> views;
  QImage image{300, 137, QImage::Format_ARGB32_Premultiplied};

  Charts() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> noise(-5.0, 5.0);
    for (int c = 0; c < kCharts; ++c) {
      auto v = std::make_unique<ChartView>();
      v->resize(image.size());
      v->setBackColour(QColor(192, 192, 192));
      v->bottomAxis().setAutomatic(false);
      v->topAxis().setAutomatic(false);
      v->leftAxis().setGridVisible(true);
      v->bottomAxis().setGridVisible(true);
      auto& values = v->addSeries();
      values.setColour(Qt::red);
      values.reserve(kPoints);
      for (int i = 0; i < kPoints; ++i)
        values.addXY(i, 100.0 * std::sin(i / (50.0 + c)) + noise(rng), QString(), Qt::red);
      addFrameCursor(*v);
      auto& mouse = v->addSeries();
      mouse.setColour(Qt::black);
      mouse.setPenStyle(Qt::DotLine);
      views.push_back(std::move(v));
    }
  }

  void move(int frame) { moveCharts(views, image, frame, kCursorColour); }
};

// Times each move on its own and reports the median and the 90th percentile
// of the moves as counters (in milliseconds).
template <typename Move>
void timeMoves(benchmark::State& state, Move move) {
  std::vector<double> ms;
  ms.reserve(kMoves);
  int frame = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    move(frame);
    const auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    frame = (frame + 37) % kPoints;
  }
  const bench::StepFigures fig = bench::stepFigures(ms);
  state.counters["median_ms"] = fig.median;
  state.counters["mean_ms"] = fig.mean;
  state.counters["p90_ms"] = fig.p90;
}

void BM_MoveFrameWindow72Charts(benchmark::State& state) {
  Charts charts;  // freed after the benchmark: the peak below is that of the chart pages alone
  timeMoves(state, [&](int frame) { charts.move(frame); });
}
BENCHMARK(BM_MoveFrameWindow72Charts)->Iterations(kMoves)->Unit(benchmark::kMillisecond);

// The same through the widget's own paint path (render() sends a paint event).
void BM_MoveFrameWindow72ChartsRender(benchmark::State& state) {
  Charts charts;
  timeMoves(state, [&](int frame) {
    const auto w = korvanta::layout::frameWindowAround(frame, kWindow);
    for (auto& v : charts.views) {
      v->bottomAxis().setMinMax(w.start, w.end);
      v->topAxis().setMinMax(w.start, w.end);
      v->render(&charts.image);
    }
  });
}
BENCHMARK(BM_MoveFrameWindow72ChartsRender)->Iterations(kMoves)->Unit(benchmark::kMillisecond);

// The same moves with every chart drawing from a shared column of 50,000 numbers
// (one per chart), as the chart columns do, with their frame cursor.
struct SharedCharts {
  std::vector<std::vector<float>> columns;
  std::vector<std::unique_ptr<ChartView>> views;
  QImage image{300, 137, QImage::Format_ARGB32_Premultiplied};

  SharedCharts() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> noise(-5.0f, 5.0f);
    columns.resize(kCharts);
    for (int c = 0; c < kCharts; ++c) {
      columns[c].resize(kPoints);
      for (int i = 0; i < kPoints; ++i) columns[c][i] = float(100.0 * std::sin(i / (50.0 + c))) + noise(rng);
      auto v = std::make_unique<ChartView>();
      v->resize(image.size());
      v->bottomAxis().setAutomatic(false);
      v->topAxis().setAutomatic(false);
      v->leftAxis().setGridVisible(true);
      v->bottomAxis().setGridVisible(true);
      korvanta::ui::SeriesSource src;
      src.values = columns[c];
      v->addSeries().setSource(src);
      addFrameCursor(*v);
      v->addSeries();
      views.push_back(std::move(v));
    }
  }
  void move(int frame) { moveCharts(views, image, frame, QColor()); }
};

void BM_MoveFrameWindow72SharedCharts(benchmark::State& state) {
  SharedCharts charts;
  timeMoves(state, [&](int frame) { charts.move(frame); });
}
BENCHMARK(BM_MoveFrameWindow72SharedCharts)->Iterations(kMoves)->Unit(benchmark::kMillisecond);

void BM_FrameStepAllChartPages(benchmark::State& state) {
  using namespace korvanta;
  QTemporaryDir dir;
  const QString path = bench::writeGeneratedLog(dir, 10'000'000);
  for (auto _ : state) {
    ui::LogSession session;
    ui::SettingsBinding settings(nullptr);
    ui::SectorAssignment sectors(session);
    const auto out = ui::testing::loadMe1797(session, path.toStdString());
    if (!out.ok || session.frameCount() < 2000) {
      state.SkipWithError("load failed");
      return;
    }
    QWidget window;
    auto* h = new QHBoxLayout(&window);
    const ui::ViewServices services{session, settings, sectors, ui::Dialogs{}};
    auto* upper = new ui::ChartRowPage(0, services);
    auto* lower = new ui::ChartRowPage(1, services);
    auto* multi = new ui::MultiChartPage(services);
    h->addWidget(upper);
    h->addWidget(lower);
    h->addWidget(multi);
    window.resize(3000, 1000);
    window.show();
    QApplication::processEvents();
    // Six sectors of twelve and the multi-chart of twelve (72 column charts), each from a
    // tab that holds twelve, in turn; a second round over a tab takes its next twelve.
    std::vector<int> fullTabs;
    for (int t = 0; t < int(session.tabs().size()); ++t)
      if (session.tabs()[t].size() >= 12) fullTabs.push_back(t);
    if (fullTabs.empty()) {
      state.SkipWithError("no tab of twelve parameters");
      return;
    }
    for (int s = 1; s <= 7; ++s) {
      const int round = (s - 1) / int(fullTabs.size());
      const int tab = fullTabs[(s - 1) % fullTabs.size()];
      const auto& rows = session.tabs()[tab];
      const int first = 12 * (round + 1) <= int(rows.size()) ? 12 * round : 0;
      std::vector<bool> ticks(rows.size(), false);
      std::vector<int> order;
      for (int i = first; i < first + 12; ++i) {
        ticks[i] = true;
        order.push_back(i);
      }
      sectors.apply(s, tab, 0, ticks, order);
    }
    QApplication::processEvents();
    int charts = 0;
    for (auto* row : {upper, lower})
      for (int c = 0; c < 3; ++c) charts += row->column(c)->usedSlots();
    if (charts != 72) {
      state.SkipWithError("not every column chart is filled");
      return;
    }

    std::vector<double> steps;
    steps.reserve(1000);
    for (int f = 1; f <= 1000; ++f) {
      const auto s0 = std::chrono::steady_clock::now();
      session.setCurrentFrame(f);
      QApplication::processEvents();
      steps.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s0).count());
    }
    const auto [median, mean, p90] = bench::stepFigures(steps);
    const long rss = bench::peakRssKb();
    state.counters["step_median_ms"] = median;
    state.counters["step_mean_ms"] = mean;
    state.counters["step_p90_ms"] = p90;
    state.counters["peak_rss_mb"] = rss / 1024.0;
    std::printf(
        "frames %d  column charts %d of 72 + multi-chart %d series  step median %.2f ms  mean %.2f ms  "
        "p90 %.2f ms (target <= 5)  numeric columns %.1f MB  peak RSS %.0f MB (target <= 250)\n",
        session.frameCount(), charts, multi->shownCount(), median, mean, p90,
        session.numericColumns().memoryBytes() / 1048576.0, rss / 1024.0);
  }
}
BENCHMARK(BM_FrameStepAllChartPages)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return korvanta::bench::runUiBenchmarks(argc, argv); }
