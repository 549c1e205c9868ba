// Decoding speed and memory: a 10 MB ME17.9.7 log (profile key b1797v, all four groups
// answering) normalised and decoded into the group tables, as one load does it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/log_generator.h"
#include "core/decoders/load_log.h"
#include "core/intake/load_context.h"
#include "core/intake/normalised_log.h"
#include "core/profiles/profile_codes.h"

namespace {

using namespace korvanta;

const std::string& TenMegabyteLog() {
  static const std::string raw = bench::generateLog(bench::me1797Layout(), intake::kMaxLogBytes);
  return raw;
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in kilobytes
}

intake::LoadOptions Me1797Options() {
  intake::LoadOptions o;
  o.ProfileCode = profiles::MakeProfileCode("b1797v");
  o.decimalSeparator = ',';
  return o;
}

void Report(benchmark::State& state, std::size_t bytes, const intake::LoadedLog& log) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["MB/s"] =
      benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["frames"] = static_cast<double>(log.rowCount());
  state.counters["tablesMB"] = static_cast<double>(log.memoryBytes()) / (1024.0 * 1024.0);
  state.counters["peakRSS_MB"] = PeakResidentMegabytes();
}

// Normalisation and decoding of a log already in memory.
void BM_NormaliseAndDecodeMe1797(benchmark::State& state) {
  const std::string& raw = TenMegabyteLog();
  intake::LoadedLog log;
  for (auto _ : state) {
    const intake::NormalisedLog lines = intake::normaliseLog(raw);
    const decoders::DecodeOutcome out = decoders::DecodeNormalisedLog(lines, Me1797Options(), log);
    if (!out.ok) state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(log.rowCount());
  }
  Report(state, raw.size(), log);
}
BENCHMARK(BM_NormaliseAndDecodeMe1797)->Unit(benchmark::kMillisecond);

// The whole load as the program makes it: read the file, normalise, decode, finish.
void BM_LoadLogFileMe1797(benchmark::State& state) {
  const std::string& raw = TenMegabyteLog();
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "korvanta_bench_me1797.log";
  std::ofstream(path, std::ios::binary).write(raw.data(), static_cast<std::streamsize>(raw.size()));
  intake::LoadedLog log;
  for (auto _ : state) {
    const decoders::DecodeOutcome out = decoders::LoadLogFile(path, Me1797Options(), log);
    if (!out.ok) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(log.rowCount());
  }
  Report(state, raw.size(), log);
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadLogFileMe1797)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
