// Hostile inputs at full size: every profile's decoder over 10 MB logs of one line
// without a line end, of request lines only and of tiny answers; and the peak memory of
// CSV imports of 10 MB files of the shapes that make the most cells.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "core/decoders/load_log.h"
#include "core/intake/normalised_log.h"
#include "core/profiles/csv_import.h"
#include "core/profiles/profile_codes.h"
#include "core/text/cp1251.h"

// Heap bytes in use and their peak, counted by the program's own allocation routines.
namespace {
std::atomic<std::size_t> gHeapNow{0}, gHeapPeak{0};
void* Counted(void* p) {
  if (!p) throw std::bad_alloc();
  const std::size_t now = gHeapNow += malloc_usable_size(p);
  std::size_t peak = gHeapPeak.load();
  while (now > peak && !gHeapPeak.compare_exchange_weak(peak, now)) {
  }
  return p;
}
// Kept out of line: inlined into a caller of new, the compiler takes this free() for a
// mismatched release of the memory operator new handed out.
[[gnu::noinline]] void Uncounted(void* p) noexcept {
  if (p) gHeapNow -= malloc_usable_size(p);
  std::free(p);
}
}  // namespace

void* operator new(std::size_t n) { return Counted(std::malloc(n ? n : 1)); }
void* operator new[](std::size_t n) { return Counted(std::malloc(n ? n : 1)); }
void operator delete(void* p) noexcept { Uncounted(p); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using namespace korvanta;

constexpr std::size_t kTenMegabytes = intake::kMaxLogBytes;

const char* const kLogShapes[] = {"long line", "requests only", "tiny answers"};

std::string HostileLog(int shape) {
  std::string s;
  s.reserve(kTenMegabytes + 64);
  if (shape == 0) {
    s = text::utf8ToCp1251("Ответ:\t61 01");
    while (s.size() + 3 <= kTenMegabytes) s += " 11";
  } else {
    const std::string line = text::utf8ToCp1251(shape == 1 ? "Запрос:\t21 01\r\n" : "Ответ:\t61\r\n");
    while (s.size() + line.size() <= kTenMegabytes) s += line;
  }
  return s;
}

// One decoder over one shape: normalisation and decoding, as a load does them.
void BM_HostileLog(benchmark::State& state) {
  const int shape = static_cast<int>(state.range(0));
  static std::string logs[3];
  if (logs[shape].empty()) logs[shape] = HostileLog(shape);
  std::vector<const profiles::ModelKeyInfo*> keys;
  for (const auto& k : profiles::ModelKeys())
    if (k.decoder != profiles::DecoderId::None) keys.push_back(&k);
  const auto& key = *keys[static_cast<std::size_t>(state.range(1))];
  state.SetLabel(std::string(kLogShapes[shape]) + " / " + std::string(key.key));
  intake::LoadOptions o;
  o.ProfileCode = profiles::MakeProfileCode(key.key);
  int frames = 0;
  for (auto _ : state) {
    intake::LoadedLog log;
    const intake::NormalisedLog lines = intake::normaliseLog(logs[shape]);
    decoders::DecodeNormalisedLog(lines, o, log);
    frames = log.rowCount();
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_HostileLog)
    ->ArgsProduct({{0, 1, 2}, benchmark::CreateDenseRange(0, 25, 1)})
    ->ArgNames({"shape", "profile"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

const char* const kCsvShapes[] = {
    "999 columns over short rows (refused)", "999 columns over short rows up to the cell cap",
    "100 columns of full rows", "one column over empty rows (refused)", "two columns of 4-byte rows, 10 MB"};

std::string HostileCsv(int shape) {
  std::string s;
  auto header = [&](int columns) {
    s = "c0";
    for (int i = 1; i < columns; ++i) s += ";c" + std::to_string(i);
    s += "\n";
  };
  switch (shape) {
    case 0:
      header(999);
      while (s.size() + 2 <= kTenMegabytes) s += "1\n";
      break;
    case 1: {
      header(999);
      const std::int64_t rows = profiles::kMaxCsvCells / (1001 + profiles::kCsvRowOverheadCells);
      for (std::int64_t r = 0; r < rows; ++r) s += "1\n";
      break;
    }
    case 2: {
      header(100);
      std::string row = "12,5";
      for (int i = 1; i < 100; ++i) row += ";" + std::to_string(i * 7 % 1000) + ",25";
      row += "\n";
      while (s.size() + row.size() <= kTenMegabytes) s += row;
      break;
    }
    case 3:
      s = "a\n";
      while (s.size() < kTenMegabytes) s += "\n";
      break;
    case 4: {
      header(2);
      // A 10 MB file of the narrowest full rows: 2.5 million of them.
      while (s.size() + 4 <= kTenMegabytes) s += "1;2\n";
      break;
    }
  }
  return s;
}

// Peak heap of one import of a 10 MB file (file read included), and the process's peak
// resident size so far.
void BM_CsvImportPeakMemory(benchmark::State& state) {
  const int shape = static_cast<int>(state.range(0));
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("korvanta-bench-" + std::to_string(::getpid()) + ".csv");
  {
    const std::string csv = HostileCsv(shape);
    std::ofstream(path, std::ios::binary) << csv;
    state.counters["file_MB"] = static_cast<double>(csv.size()) / 1e6;
  }
  state.SetLabel(kCsvShapes[shape]);
  std::size_t peak = 0;
  int rows = 0;
  profiles::CsvImportOutcome outcome{};
  for (auto _ : state) {
    intake::LoadedLog log;
    const std::size_t before = gHeapNow.load();
    gHeapPeak = before;
    const profiles::CsvImportResult r = profiles::ImportCsvFile(path, {}, log);
    peak = gHeapPeak.load() - before;
    rows = log.rowCount();
    outcome = r.outcome;
  }
  std::filesystem::remove(path);
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  state.counters["heap_peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["maxrss_MB"] = static_cast<double>(u.ru_maxrss) / 1e3;
  state.counters["rows"] = rows;
  state.counters["imported"] = outcome == profiles::CsvImportOutcome::Imported ? 1 : 0;
}
BENCHMARK(BM_CsvImportPeakMemory)
    ->DenseRange(0, 4)
    ->ArgName("shape")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
