// Load speed and memory per decoder family: LoadLogFile on a 10 MB log of a VAZ unit
// (ME17.9.7, b1797v), a VAZ K-line unit (M1.5.4, b154r), a climate unit (panas) and a
// GAZ unit (M11E3, m11e3), each against the floor of reading the same file and
// splitting it into lines, timed in turn with the loads (one floor after each load, the
// same file), so that both meet the same state of the machine.
//
// BM_Load/<family> prints per family:
//   MB/s        the steady load (median of the iterations, page cache warm)
//   steady_ms   that median time; floor_ms the median read-and-split time
//   ratio       steady_ms / floor_ms (ratio_target: at most 8)
//   first_ms    the first load in a fresh process (median of five processes)
//   peakRSS_MB  the peak resident size of such a process, the load included
//   rssLimit_MB 2.5 x the log's size + 15 MB, the target for peakRSS_MB
//   tablesMB    what the loaded tables hold afterwards
// BM_ReadAndSplit/<family> is the floor on its own.
// BM_FirstRead/<family> reads every cell of every group once right after a load (value
// cells of scale and integer routines become texts on their first read), as a full
// table view or an export would: read_ms (median), again_ms for a second read of the
// same cells, all texts by then, cells, and tablesMB after the reads.
//
// The fresh processes are this program started again with
//   bench_load --load-once <profile key> <log path>
// which loads once and prints "<ms> <peak resident kB>". For profiling by hand,
//   bench_load --write-logs <folder>
// writes the four logs there as <family>.log.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/log_generator.h"
#include "core/decoders/load_log.h"
#include "core/intake/load_context.h"
#include "core/intake/normalised_log.h"
#include "core/profiles/profile_codes.h"

extern char** environ;

namespace {

using namespace korvanta;
using Clock = std::chrono::steady_clock;

struct Family {
  const char* name;
  const char* profileKey;
  bench::LogLayout (*layout)();
};

constexpr std::array<Family, 4> kFamilies{{
    {"vaz_me1797", "b1797v", bench::me1797Layout},
    {"vaz_kline_m154", "b154r", bench::m154Layout},
    {"climate_panas", "panas", bench::climatePanasLayout},
    {"gaz_m11e3", "m11e3", bench::gazM11e3Layout},
}};

constexpr double kRatioTarget = 8;  // the steady load against its read-and-split floor

std::string g_self;  // this program, for the fresh processes

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

long peakRssKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

intake::LoadOptions optionsFor(const char* profileKey) {
  intake::LoadOptions o;
  o.ProfileCode = profiles::MakeProfileCode(profileKey);
  o.decimalSeparator = ',';
  return o;
}

// The family's 10 MB log, written once per run into the temporary folder.
const std::filesystem::path& logPath(std::size_t family) {
  static std::array<std::filesystem::path, kFamilies.size()> paths;
  std::filesystem::path& p = paths[family];
  if (p.empty()) {
    const Family& f = kFamilies[family];
    p = std::filesystem::temp_directory_path() /
        ("korvanta_bench_load_" + std::string(f.name) + "_" + std::to_string(getpid()) + ".log");
    const std::string raw = bench::generateLog(f.layout(), intake::kMaxLogBytes);
    std::ofstream(p, std::ios::binary).write(raw.data(), static_cast<std::streamsize>(raw.size()));
  }
  return p;
}

void removeLogs() {
  for (std::size_t i = 0; i < kFamilies.size(); ++i) {
    std::error_code ec;
    std::filesystem::remove(
        std::filesystem::temp_directory_path() / ("korvanta_bench_load_" + std::string(kFamilies[i].name) +
                                                  "_" + std::to_string(getpid()) + ".log"),
        ec);
  }
}

// The floor: the whole file read into memory and split into lines (LF, with a CR
// before it dropped), as the plainest reader would do it.
std::size_t readAndSplit(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(std::filesystem::file_size(path)));
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  std::vector<std::string_view> lines;
  lines.reserve(bytes.size() / 24);
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    const char* e = nl ? static_cast<const char*>(nl) : end;
    const char* le = e > p && e[-1] == '\r' ? e - 1 : e;
    lines.emplace_back(p, static_cast<std::size_t>(le - p));
    p = e + 1;
  }
  benchmark::DoNotOptimize(lines.data());
  return lines.size();
}

// A fresh process's first load: its time and the process's peak resident size.
bool loadInFreshProcess(const Family& f, const std::filesystem::path& path, double& ms, double& rssMb) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  const std::string pathText = path.string();
  std::vector<char*> argv{const_cast<char*>(g_self.c_str()), const_cast<char*>("--load-once"),
                          const_cast<char*>(f.profileKey), const_cast<char*>(pathText.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, g_self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return false;
  }
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  long kb = 0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::sscanf(out.c_str(), "%lf %ld", &ms, &kb) != 2)
    return false;
  rssMb = static_cast<double>(kb) / 1024.0;
  return true;
}

int loadOnce(const char* profileKey, const char* path) {
  intake::LoadedLog log;
  const auto t0 = Clock::now();
  const decoders::DecodeOutcome out = decoders::LoadLogFile(path, optionsFor(profileKey), log);
  const double ms = msSince(t0);
  if (!out.ok) return 1;
  std::printf("%.3f %ld\n", ms, peakRssKb());
  return 0;
}

void BM_ReadAndSplit(benchmark::State& state) {
  const std::filesystem::path& path = logPath(static_cast<std::size_t>(state.range(0)));
  const auto bytes = std::filesystem::file_size(path);
  std::size_t lines = 0;
  for (auto _ : state) lines = readAndSplit(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["lines"] = static_cast<double>(lines);
  state.SetLabel(kFamilies[static_cast<std::size_t>(state.range(0))].name);
}

void BM_Load(benchmark::State& state) {
  const Family& f = kFamilies[static_cast<std::size_t>(state.range(0))];
  const std::filesystem::path& path = logPath(static_cast<std::size_t>(state.range(0)));
  const double bytes = static_cast<double>(std::filesystem::file_size(path));

  std::vector<double> firstMs, firstRss;
  for (int i = 0; i < 5; ++i) {
    double ms = 0, rss = 0;
    if (!loadInFreshProcess(f, path, ms, rss)) {
      state.SkipWithError("the fresh-process load failed");
      return;
    }
    firstMs.push_back(ms);
    firstRss.push_back(rss);
  }
  intake::LoadedLog log;
  std::vector<double> times, floors;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const decoders::DecodeOutcome out = decoders::LoadLogFile(path, optionsFor(f.profileKey), log);
    const double ms = msSince(t0);
    state.SetIterationTime(ms / 1000.0);
    times.push_back(ms);
    if (!out.ok) {
      state.SkipWithError("load failed");
      break;
    }
    // The floor right after each load, outside the timed part.
    const auto f0 = Clock::now();
    benchmark::DoNotOptimize(readAndSplit(path));
    floors.push_back(msSince(f0));
  }
  const double steady = median(times);
  const double floor = median(floors);
  state.SetBytesProcessed(static_cast<std::int64_t>(static_cast<double>(state.iterations()) * bytes));
  state.counters["MB/s"] = bytes / 1e6 / (steady / 1000.0);
  state.counters["steady_ms"] = steady;
  state.counters["floor_ms"] = floor;
  state.counters["ratio"] = steady / floor;
  state.counters["ratio_target"] = kRatioTarget;
  state.counters["first_ms"] = median(firstMs);
  state.counters["peakRSS_MB"] = median(firstRss);
  state.counters["rssLimit_MB"] = 2.5 * bytes / (1024.0 * 1024.0) + 15;
  state.counters["frames"] = static_cast<double>(log.rowCount());
  state.counters["tablesMB"] = static_cast<double>(log.memoryBytes()) / (1024.0 * 1024.0);
  state.SetLabel(f.name);
}

void BM_FirstRead(benchmark::State& state) {
  const Family& f = kFamilies[static_cast<std::size_t>(state.range(0))];
  const std::filesystem::path& path = logPath(static_cast<std::size_t>(state.range(0)));
  intake::LoadedLog log;
  std::vector<double> times, again;
  std::size_t cells = 0;
  const auto readAll = [&log, &cells] {
    std::size_t bytes = 0;
    cells = 0;
    for (int g = 0; g < intake::kGroupCount; ++g) {
      if (!log.groupActive(g)) continue;
      const intake::FrameValueTable& t = log.FrameValueTable[g];
      for (int r = 0; r < t.rowCount(); ++r)
        for (int c = 0; c < t.columnCount(); ++c) bytes += t.cell(r, c).size();
      cells += static_cast<std::size_t>(t.rowCount()) * static_cast<std::size_t>(t.columnCount());
    }
    benchmark::DoNotOptimize(bytes);
  };
  for (auto _ : state) {
    if (!decoders::LoadLogFile(path, optionsFor(f.profileKey), log).ok) {
      state.SkipWithError("load failed");
      break;
    }
    auto t0 = Clock::now();
    readAll();
    const double ms = msSince(t0);
    state.SetIterationTime(ms / 1000.0);
    times.push_back(ms);
    t0 = Clock::now();
    readAll();
    again.push_back(msSince(t0));
  }
  state.counters["read_ms"] = median(times);
  state.counters["again_ms"] = median(again);
  state.counters["cells"] = static_cast<double>(cells);
  state.counters["tablesMB"] = static_cast<double>(log.memoryBytes()) / (1024.0 * 1024.0);
  state.SetLabel(f.name);
}

void familyArgs(benchmark::internal::Benchmark* b) {
  for (std::size_t i = 0; i < kFamilies.size(); ++i) b->Arg(static_cast<int>(i));
}

BENCHMARK(BM_ReadAndSplit)->Apply(familyArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Apply(familyArgs)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstRead)->Apply(familyArgs)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int writeLogs(const char* folder) {
  for (const Family& f : kFamilies) {
    const std::string raw = bench::generateLog(f.layout(), intake::kMaxLogBytes);
    std::ofstream out(std::filesystem::path(folder) / (std::string(f.name) + ".log"), std::ios::binary);
    out.write(raw.data(), static_cast<std::streamsize>(raw.size()));
    if (!out) return 1;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--load-once") == 0) return loadOnce(argv[2], argv[3]);
  if (argc == 3 && std::strcmp(argv[1], "--write-logs") == 0) return writeLogs(argv[2]);
  g_self = std::filesystem::read_symlink("/proc/self/exe").string();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  removeLogs();
  return 0;
}
