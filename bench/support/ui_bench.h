#pragma once
// What the widget benchmarks share: a generated log of a Bosch ME17.9.7 unit written
// to a file or loaded into a session as the load command loads it, and a main that
// runs the benchmarks offscreen (unless QT_QPA_PLATFORM names another platform).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <string>

#include "bench/support/log_generator.h"
#include "bench/support/step_figures.h"
#include "core/intake/normalised_log.h"
#include "tests/ui/common/sample_session.h"
#include "ui/common/dialogs.h"
#include "ui/session/log_session.h"

namespace korvanta::bench {

// Writes `bytes` of generated ME17.9.7 log into `dir`; returns the file's path.
inline QString writeGeneratedLog(const QTemporaryDir& dir, std::size_t bytes) {
  const QString path = dir.filePath("me1797.log");
  const std::string raw = generateLog(me1797Layout(), bytes);
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(raw.data(), static_cast<qint64>(raw.size()));
  return path;
}

// Loads `bytes` of generated ME17.9.7 log into the session; false when it fails.
inline bool loadGeneratedLog(ui::LogSession& session, std::size_t bytes) {
  const std::string raw = generateLog(me1797Layout(), bytes);
  return ui::testing::loadMe1797(session, intake::normaliseLog(raw)).ok;
}

// The figures of `steps`: the ui thread's printed, the wall clock's given and set as the
// benchmark's counters (step_median_ms, step_mean_ms, step_p90_ms).
inline StepFigures countedSteps(benchmark::State& state, const StepTimes& steps) {
  const StepFigures wall = steps.figures();
  state.counters["step_median_ms"] = wall.median;
  state.counters["step_mean_ms"] = wall.mean;
  state.counters["step_p90_ms"] = wall.p90;
  return wall;
}

inline int runUiBenchmarks(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // As the program does: the toolkit's file dialogs keep nothing in the user's settings.
  ui::keepNoFileDialogState();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace korvanta::bench
