// A message box's text fitted to the room of a box on a 7680 x 4320 screen (a box at its
// widest, some 250 lines): what the fitting costs for texts of a million letters of the
// kinds that make many lines or many stretches, against an everyday message. Each costs
// what the box shows, not the text's length.
#include <QApplication>
#include <QString>

#include <benchmark/benchmark.h>

#include "bench/support/ui_bench.h"
#include "ui/common/box_text.h"

namespace {

using korvanta::ui::BoxTextRoom;

// The room of a warning box's text on a 7680 x 4320 screen.
constexpr BoxTextRoom kWideScreenRoom{927, 427, 250};

void fitBoxText(benchmark::State& state, const QString& text) {
  const QFont font = QApplication::font("QMessageBox");
  for (auto _ : state) benchmark::DoNotOptimize(korvanta::ui::boxText(text, font, kWideScreenRoom));
}

void BM_EverydayMessage(benchmark::State& state) {
  fitBoxText(state, QStringLiteral("Готово, файл сохранён:\r\n\r\n/home/user/Отчёты/export.csv.\r\n\r\n"
                                   "Разделитель - точка с запятой."));
}
BENCHMARK(BM_EverydayMessage)->Unit(benchmark::kMillisecond);

void BM_MillionLineBreaks(benchmark::State& state) {
  fitBoxText(state, "/tmp/" + QString(1'000'000, QChar(u'\n')) + "export.csv");
}
BENCHMARK(BM_MillionLineBreaks)->Unit(benchmark::kMillisecond);

void BM_MillionShortLines(benchmark::State& state) {
  fitBoxText(state, QStringLiteral("d\n").repeated(500'000) + "export.csv");
}
BENCHMARK(BM_MillionShortLines)->Unit(benchmark::kMillisecond);

void BM_MillionTabs(benchmark::State& state) {
  fitBoxText(state, "x" + QString(1'000'000, QChar(u'\t')) + "y");
}
BENCHMARK(BM_MillionTabs)->Unit(benchmark::kMillisecond);

void BM_MillionLetterFolder(benchmark::State& state) {
  fitBoxText(state, "/" + QString(1'000'000, QChar(u'ж')) + "/export.csv");
}
BENCHMARK(BM_MillionLetterFolder)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return korvanta::bench::runUiBenchmarks(argc, argv); }
