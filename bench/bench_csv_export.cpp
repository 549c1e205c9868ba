// CSV export of a 10 MB ME17.9.7 log (profile key b1797v, all four groups): the whole
// file written beside its target and renamed, with each separator. Every export timed
// is the first after a fresh load of the log, as a user exports right after loading:
// the value cells that hold their routine's input become texts on that first read.
// Target: 1 s or less.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "bench/support/log_generator.h"
#include "core/decoders/load_log.h"
#include "core/intake/log_tables.h"
#include "core/intake/normalised_log.h"
#include "core/profiles/profile_application.h"
#include "core/profiles/profile_codes.h"
#include "core/tables/csv_export.h"

namespace {

using namespace korvanta;

struct LoadedMe1797 {
  intake::LoadedLog log;
  profiles::TabDescriptors tabs;
  intake::LoadOptions options;
  intake::NormalisedLog normalised;
  LoadedMe1797() {
    options = bench::optionsWithEveryTab("b1797v", tabs);
    const std::string raw = bench::generateLog(bench::me1797Layout(), intake::kMaxLogBytes);
    normalised = intake::normaliseLog(raw);
  }
  // A fresh load: every table made anew from the log.
  bool load() { return decoders::DecodeNormalisedLog(normalised, options, log).ok; }
};

void BM_ExportCsvMe1797(benchmark::State& state) {
  static LoadedMe1797 loaded;
  const char separators[] = {';', '\t', ','};
  const char sep = separators[state.range(0)];
  const auto target = std::filesystem::temp_directory_path() /
                      ("korvanta_bench_export_" + std::to_string(::getpid()) + ".csv");
  for (auto _ : state) {
    if (!loaded.load()) {
      state.SkipWithError("load failed");
      break;
    }
    const auto t0 = std::chrono::steady_clock::now();
    const auto r = tables::ExportCsvFile(target, loaded.log, loaded.tabs, sep);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    if (r.status != tables::CsvExportStatus::Written) state.SkipWithError("export failed");
  }
  state.counters["frames"] = loaded.log.rowCount();
  state.counters["fileMB"] = static_cast<double>(std::filesystem::file_size(target)) / 1e6;
  std::filesystem::remove(target);
}
BENCHMARK(BM_ExportCsvMe1797)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
