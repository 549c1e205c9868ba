// Log intake speed: normalisation plus load stage one over a 10 MB ME17.9.7 log, and
// the formula routines per call.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/log_generator.h"
#include "core/intake/formulas.h"
#include "core/intake/load_context.h"
#include "core/intake/normalised_log.h"

namespace {

using namespace korvanta;

// The ME17.9.7 log of kMaxLogBytes, generated on the first call and kept for the program's life,
// so no benchmark times its generation.
const std::string& tenMegabyteLog() {
  static const std::string raw = bench::generateLog(bench::me1797Layout(), intake::kMaxLogBytes);
  return raw;
}

// kIsIterationInvariantRate multiplies bytes/1e6 by the iteration count and divides by the total
// time: 10,000,000 bytes at 50 ms per iteration gives 200 MB/s.
void setMegabytesPerSecond(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["MB/s"] =
      benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_NormaliseAndStageOne(benchmark::State& state) {
  const std::string& raw = tenMegabyteLog();
  intake::NormalisedLog lines;
  intake::LoadedLog log;
  intake::LoadOptions options;
  // Argument 0 takes times from the log; argument 1 (userTimes) uses the window set below, 0 to
  // 3,600,000 ms, one hour.
  options.TimeFromLog = state.range(0) == 0;
  options.DiagStartMs = 0;
  options.DiagEndMs = 3600000;
  std::int64_t frames = 0;
  // The same lines and log objects serve every iteration, so later iterations run on memory
  // already used.
  for (auto _ : state) {
    intake::normaliseLogInto(raw, intake::probeLogStyle(raw), lines);
    intake::LoadContext ctx(log, lines, options);
    // Set on every iteration, after the context is built and before beginLoad.
    log.GroupColCount = {69, 26, 15, 12};
    ctx.beginLoad();
    // Kept outside the loop so the counter reports the last iteration's frame count.
    frames = ctx.FrameCount;
    benchmark::DoNotOptimize(frames);
  }
  setMegabytesPerSecond(state, raw.size());
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_NormaliseAndStageOne)->Arg(0)->Arg(1)->ArgName("userTimes")->Unit(benchmark::kMillisecond);

void BM_Normalise(benchmark::State& state) {
  const std::string& raw = tenMegabyteLog();
  intake::NormalisedLog lines;
  for (auto _ : state) {
    intake::normaliseLogInto(raw, intake::probeLogStyle(raw), lines);
    // Keeps normalisation from being optimised away.
    benchmark::DoNotOptimize(lines.text.data());
  }
  setMegabytesPerSecond(state, raw.size());
}
BENCHMARK(BM_Normalise)->Unit(benchmark::kMillisecond);

// Every routine over a spread of windows, both byte orders.
void BM_FormulaSweep(benchmark::State& state) {
  // Each window is four hex bytes built from a and b: for v = 0, a = 11 and b = 3, giving "0B 03
  // 30 B0".
  std::vector<std::string> windows;
  const char hex[] = "0123456789ABCDEF";
  for (unsigned v = 0; v < 64; ++v) {
    const unsigned a = (v * 37 + 11) & 255, b = (v * 101 + 3) & 255;
    windows.push_back({hex[a >> 4], hex[a & 15], ' ', hex[b >> 4], hex[b & 15], ' ', hex[b & 15], hex[a >> 4],
                       ' ', hex[a & 15], hex[b >> 4]});
  }
  std::int64_t calls = 0;
  for (auto _ : state) {
    for (int f = 0; f < intake::kFormulaCount; ++f) {
      for (std::size_t w = 0; w < windows.size(); ++w) {
        // Odd window indices pass true for the flag, so each routine runs over both byte orders.
        auto t = intake::applyFormula(static_cast<intake::Formula>(f), windows[w], (w & 1) != 0, ',');
        benchmark::DoNotOptimize(t);
      }
    }
    calls += intake::kFormulaCount * static_cast<std::int64_t>(windows.size());
  }
  // kIsRate divided by kInvert turns calls per second into seconds per call.
  state.counters["ns/call"] = benchmark::Counter(static_cast<double>(calls),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FormulaSweep)->Unit(benchmark::kMillisecond);

// One family at a time: the fixed-point families cost the most.
void BM_FormulaOne(benchmark::State& state) {
  // Holds the Formula value that was cast to int at registration.
  const auto f = static_cast<intake::Formula>(state.range(0));
  const std::string window = "1A 2B 3C 4D";
  for (auto _ : state) {
    auto t = intake::applyFormula(f, window, false, ',');
    benchmark::DoNotOptimize(t);
  }
  state.SetLabel(std::string(intake::formulaName(f)));
}
BENCHMARK(BM_FormulaOne)
    ->Arg(static_cast<int>(intake::Formula::PidU8Scale05))
    ->Arg(static_cast<int>(intake::Formula::PidU16Scale31))
    ->Arg(static_cast<int>(intake::Formula::PidS16Scale01))
    ->Arg(static_cast<int>(intake::Formula::PidInt04))
    ->Arg(static_cast<int>(intake::Formula::PidRecip02))
    ->Arg(static_cast<int>(intake::Formula::PidU32Scale01))
    ->Arg(static_cast<int>(intake::Formula::PidFlag03));

}  // namespace

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
