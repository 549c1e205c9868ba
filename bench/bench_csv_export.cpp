// CSV export of a 10 MB ME17.9.7 log (profile key b1797v, all four groups): the whole
// file written beside its target and renamed, with each separator. Target: 1 s or less.
#include <benchmark/benchmark.h>

#include <unistd.h>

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
  LoadedMe1797() {
    tabs = bench::decodeWithEveryTab("b1797v",
                                     bench::generateLog(bench::me1797Layout(), intake::kMaxLogBytes), log);
  }
};

void BM_ExportCsvMe1797(benchmark::State& state) {
  static const LoadedMe1797 loaded;
  const char separators[] = {';', '\t', ','};
  const char sep = separators[state.range(0)];
  const auto target = std::filesystem::temp_directory_path() /
                      ("korvanta_bench_export_" + std::to_string(::getpid()) + ".csv");
  for (auto _ : state) {
    const auto r = tables::ExportCsvFile(target, loaded.log, loaded.tabs, sep);
    if (r.status != tables::CsvExportStatus::Written) state.SkipWithError("export failed");
  }
  state.counters["frames"] = loaded.log.rowCount();
  state.counters["fileMB"] = static_cast<double>(std::filesystem::file_size(target)) / 1e6;
  std::filesystem::remove(target);
}
BENCHMARK(BM_ExportCsvMe1797)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
