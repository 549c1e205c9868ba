// The settings file with 1,000,000 keys in one section (about 19 MB): one look-up of a
// key after another copy changed the file (the file is read and indexed once), further
// look-ups on the unchanged file, and one write. Target: a look-up on the unchanged file
// in microseconds, not a walk over every line.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/app/ini_file.h"

namespace {

using korvanta::app::IniFile;

constexpr int kKeys = 1000000;

struct BigSettingsFile {
  std::filesystem::path folder;
  std::filesystem::path path;
  BigSettingsFile() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "korvanta-bench-ini-XXXXXX").string();
    folder = ::mkdtemp(tmpl.data());
    path = folder / "Korvanta.ini";
    std::ofstream out(path, std::ios::binary);
    out << "[Params]\r\n";
    for (int i = 0; i < kKeys; ++i) out << "Param" << i << "=" << i << "\r\n";
  }
  ~BigSettingsFile() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

BigSettingsFile& bigFile() {
  static BigSettingsFile f;
  return f;
}

void BM_LookUpOnUnchangedFile(benchmark::State& state) {
  const IniFile ini(bigFile().path);
  ini.readInteger("Params", "Param0", -1);  // read and indexed once
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ini.readInteger("Params", "Param" + std::to_string(i), -1));
    i = (i + 7919) % kKeys;
  }
}
BENCHMARK(BM_LookUpOnUnchangedFile);

void BM_FirstLookUpAfterAChange(benchmark::State& state) {
  for (auto _ : state) {
    const IniFile ini(bigFile().path);
    benchmark::DoNotOptimize(ini.readInteger("Params", "Param999999", -1));
  }
}
BENCHMARK(BM_FirstLookUpAfterAChange)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteOneKey(benchmark::State& state) {
  IniFile ini(bigFile().path);
  int v = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ini.writeInteger("Params", "Param500000", ++v));
}
BENCHMARK(BM_WriteOneKey)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
