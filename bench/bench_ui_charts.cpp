// Frame-window moves over the 72 column charts: every chart holds a whole log
// of 50,000 points, the window (200 frames) moves to a new frame, and every
// chart repaints into an off-screen image, as the frame track bar does. The
// reported time is per move (all 72 charts); the median is printed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "core/app/layout.h"
#include "ui/views/chart_view.h"

namespace {

using korvanta::ui::AxisSide;
using korvanta::ui::ChartView;

constexpr int kCharts = 72;
constexpr int kPoints = 50000;
constexpr int kWindow = 200;
constexpr int kMoves = 1000;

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
            auto& cursor = v->addSeries();
            cursor.setColour(QColor(0, 0, 128));
            cursor.setPenWidth(2);
            cursor.setHorizontalAxis(AxisSide::Top);
            cursor.setVerticalAxis(AxisSide::Right);
            auto& mouse = v->addSeries();
            mouse.setColour(Qt::black);
            mouse.setPenStyle(Qt::DotLine);
            views.push_back(std::move(v));
        }
    }

    // What moving the current frame does to every chart, then its repaint.
    void move(int frame) {
        const auto w = korvanta::layout::frameWindowAround(frame, kWindow);
        for (auto& v : views) {
            v->series(1).clear();
            v->bottomAxis().setMinMax(w.start, w.end);
            v->topAxis().setMinMax(w.start, w.end);
            const double lo = v->leftAxis().minimum(), hi = v->leftAxis().maximum();
            v->series(1).addXY(frame, lo, QString(), QColor(0, 0, 128));
            v->series(1).addXY(frame, hi, QString(), QColor(0, 0, 128));
            QPainter p(&image);
            v->paintChart(p);
        }
    }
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
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
}

void BM_MoveFrameWindow72Charts(benchmark::State& state) {
    static Charts charts;
    timeMoves(state, [](int frame) { charts.move(frame); });
}
BENCHMARK(BM_MoveFrameWindow72Charts)
    ->Iterations(kMoves)
    ->Unit(benchmark::kMillisecond);

// The same through the widget's own paint path (render() sends a paint event).
void BM_MoveFrameWindow72ChartsRender(benchmark::State& state) {
    static Charts charts;
    timeMoves(state, [](int frame) {
        const auto w = korvanta::layout::frameWindowAround(frame, kWindow);
        for (auto& v : charts.views) {
            v->bottomAxis().setMinMax(w.start, w.end);
            v->topAxis().setMinMax(w.start, w.end);
            v->render(&charts.image);
        }
    });
}
BENCHMARK(BM_MoveFrameWindow72ChartsRender)
    ->Iterations(kMoves)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
