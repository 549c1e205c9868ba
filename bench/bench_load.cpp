// Load speed and memory per decoder family: LoadLogFile on a 10 MB log of a VAZ unit
// (ME17.9.7, b1797v), a VAZ K-line unit (M1.5.4, b154r), a climate unit (panas) and a
// GAZ unit (M11E3, m11e3), each against the floor of reading the same file and
// splitting it into lines, timed in turn with the loads (one floor after each load, the
// same file), so that both meet the same state of the machine.
//
// A load into memory used before and one into fresh memory differ mostly by the page
// faults of the fresh one, and so does the floor: each load is set against the floor
// in the same state. The warm floor reuses its buffers (allocated once) beside the
// steady load; the fresh floor runs in a fresh process, as the first load does.
//
// BM_Load/<family> prints per family:
//   MB/s        the steady load (median of the iterations, page cache warm)
//   steady_ms   that median time; floor_ms the median warm read-and-split time
//   ratio       steady_ms / floor_ms (ratio_target: at most 8)
//   first_ms    the first load in a fresh process (median of five processes)
//   freshFloor_ms the read and split in a fresh process (median of five)
//   first/steady first_ms / steady_ms (firstRatio_target: at most 1.3)
//   firstFaults the page faults of the first load (median)
//   firstCpu_ms the processor time of the first load (median): on a busy machine the
//               wall times also hold the waits for a processor
//   firstNoHuge_ms, noHugeFaults, noHugeCpu_ms the same with huge pages not asked for,
//               as on a system that has them off
//   peakRSS_MB  the peak resident size of such a process, the load included
//   rssLimit_MB 2.5 x the log's size + 15 MB, the target for peakRSS_MB
//   tablesMB    what the loaded tables hold afterwards
//   readyFirst_ms the first load in a fresh process whose load memory was made ready on
//               another thread as the process started, as the window makes it ready
//               (median of five processes)
//   readyFirst/warm that first load against warm loads of the same process (the median
//               of each process's own ratio; readyRatio_target: at most 1.5)
//   readyPeakRSS_MB the peak resident size of such a process after its first load
// BM_ReadAndSplit/<family> is the warm floor on its own.
// BM_FirstRead/<family> reads every cell of every group once right after a load (value
// cells of scale and integer routines become texts on their first read), as a full
// table view or an export would: read_ms (median), again_ms for a second read of the
// same cells, all texts by then, cells, and tablesMB after the reads.
//
// BM_CsvImport/<shape> imports a CSV file of 10,000,000 bytes (an export of the 10 MB
// ME17.9.7 log, 115 columns; "time;value" with a decimal comma; "1;2" on every line):
// ratio to the same floor (target: at most 10) and the peak resident size of a fresh
// process (target: 10 x the file's size + 15 MB), each printed beside its target.
//
// The fresh processes are this program started again with
//   bench_load --load-once <profile key> <log path> [no-huge-pages]
// which loads once and prints "<ms> <peak resident kB> <page faults of the load>
// <processor ms of the load>", and
//   bench_load --first-and-warm <profile key> <log path> [nothing-ready]
// which makes the load's memory ready as the window does at start (unless told
// nothing-ready), waits as a user does before the first press, loads once, then loads
// the same log again kWarmLoads times into the same tables, and prints "<first ms>
// <warm ms> <first/warm> <peak resident kB after the first load> <page faults of the
// first load> <of a warm load> <processor ms of the first load> <of a warm load> <the
// system's part of the first load's processor ms> <of a warm load's>" (warm: medians)
// (bench_load --import-once <CSV path> for an import, --split-once <log path> for the
// floor). For profiling by hand, bench_load --load-again <profile key> <log path> <n>
// loads the log n times into one log and prints "<ms> <page faults> <processor ms>" for
// each, and
//   bench_load --write-logs <folder>
// writes the four logs there as <family>.log and the CSV files as <shape>.csv.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/support/log_generator.h"
#include "bench/support/step_figures.h"
#include "core/decoders/load_log.h"
#include "core/intake/load_context.h"
#include "core/intake/memory/load_memory_hooks.h"
#include "core/intake/normalised_log.h"
#include "core/profiles/csv_import.h"
#include "core/profiles/profile_application.h"
#include "core/profiles/profile_codes.h"
#include "core/tables/csv_export.h"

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

constexpr double kRatioTarget = 8;         // the steady load against its read-and-split floor
constexpr double kFirstRatioTarget = 1.3;  // the first load against the steady one
// The first load with its memory made ready as the window does, against a warm load.
constexpr double kReadyRatioTarget = 1.5;
// Warm loads after the first in a --first-and-warm process.
constexpr int kWarmLoads = 7;
// What a user takes at least between the window's start and the first press (choosing
// the profile and reaching the button): the memory made ready ahead has that long.
constexpr auto kPauseBeforeFirstLoad = std::chrono::milliseconds(1000);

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

intake::LoadOptions optionsFor(const char* profileKey) {
  intake::LoadOptions o;
  o.ProfileCode = profiles::MakeProfileCode(profileKey);
  o.decimalSeparator = ',';
  return o;
}

// A file of this run in the temporary folder: korvanta_bench_load_<name>_<pid>.
std::filesystem::path benchFile(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("korvanta_bench_load_" + name + "_" + std::to_string(getpid()));
}

// The file `name` holding what `make` gives, written on the first call.
template <typename Make>
const std::filesystem::path& writtenOnce(std::filesystem::path& path, const std::string& name, Make&& make) {
  if (path.empty()) {
    path = benchFile(name);
    const std::string text = make();
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  return path;
}

// The family's 10 MB log, written once per run.
const std::filesystem::path& logPath(std::size_t family) {
  static std::array<std::filesystem::path, kFamilies.size()> paths;
  const Family& f = kFamilies[family];
  return writtenOnce(paths[family], std::string(f.name) + ".log",
                     [&f] { return bench::generateLog(f.layout(), intake::kMaxLogBytes); });
}

// The floor's buffers: kept from one read to the next for the warm floor.
struct SplitBuffers {
  std::string bytes;
  std::vector<std::string_view> lines;
};

// The floor: the whole file read into memory and split into lines (LF, with a CR
// before it dropped), as the plainest reader would do it, into `buffers` (whose room is
// reused).
std::size_t readAndSplit(const std::filesystem::path& path, SplitBuffers& buffers) {
  std::ifstream in(path, std::ios::binary);
  std::string& bytes = buffers.bytes;
  bytes.resize(static_cast<std::size_t>(std::filesystem::file_size(path)));
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  std::vector<std::string_view>& lines = buffers.lines;
  lines.clear();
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

// This program started again with `args`: what it printed, or false when it could not
// start or failed.
bool runSelf(const std::vector<std::string>& args, std::string& out) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> argv{const_cast<char*>(g_self.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, g_self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return false;
  }
  out.clear();
  char buf[256];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// This program started again with `mode` and its arguments: the time it prints and its
// peak resident size.
bool runFreshProcess(const std::vector<std::string>& args, double& ms, double& rssMb, double& faults,
                     double& cpu) {
  std::string out;
  long kb = 0;
  faults = cpu = 0;
  if (!runSelf(args, out) || std::sscanf(out.c_str(), "%lf %ld %lf %lf", &ms, &kb, &faults, &cpu) < 2)
    return false;
  rssMb = static_cast<double>(kb) / 1024.0;
  return true;
}

// This program started again with --first-and-warm: its first load's time, that time
// against its warm loads, and its peak resident size after the first load.
bool runFirstAndWarm(const std::vector<std::string>& args, double& firstMs, double& ratio, double& rssMb) {
  std::string out;
  double warm = 0;
  long kb = 0;
  if (!runSelf(args, out) || std::sscanf(out.c_str(), "%lf %lf %lf %ld", &firstMs, &warm, &ratio, &kb) != 4)
    return false;
  rssMb = static_cast<double>(kb) / 1024.0;
  return true;
}

// `runs` fresh processes: the time each prints, its peak resident size, and the page
// faults and processor time it counted.
bool runFreshProcesses(const std::vector<std::string>& args, int runs, std::vector<double>& ms,
                       std::vector<double>& rssMb, std::vector<double>* faults = nullptr,
                       std::vector<double>* cpuMs = nullptr) {
  for (int i = 0; i < runs; ++i) {
    double m = 0, rss = 0, f = 0, cpu = 0;
    if (!runFreshProcess(args, m, rss, f, cpu)) return false;
    ms.push_back(m);
    rssMb.push_back(rss);
    if (faults) faults->push_back(f);
    if (cpuMs) cpuMs->push_back(cpu);
  }
  return true;
}

// Page faults of this process so far.
long minorFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

double timevalMs(const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; }

// Processor time of this process so far (user and system), in ms: on a busy machine it
// tells the work of a load where its wall time also holds the waits for a processor.
double cpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return timevalMs(u.ru_utime) + timevalMs(u.ru_stime);
}

// The system's part of it (page faults, file reads, mappings), in ms.
double systemMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return timevalMs(u.ru_stime);
}

// Times `run` (which answers whether it succeeded) once per iteration; the median time.
// When `floorOf` is given, its read-and-split floor is timed right after each run, outside
// the timed part, so both see the same state of the machine; its median goes to `floor`.
template <typename Run>
double medianIteration(benchmark::State& state, Run&& run, const char* failure,
                       const std::filesystem::path* floorOf = nullptr, double* floor = nullptr) {
  std::vector<double> times, floors;
  SplitBuffers buffers;
  if (floorOf) readAndSplit(*floorOf, buffers);  // the floor's buffers allocated once
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const bool ok = run();
    const double ms = msSince(t0);
    state.SetIterationTime(ms / 1000.0);
    times.push_back(ms);
    if (!ok) {
      state.SkipWithError(failure);
      break;
    }
    if (floorOf) {
      const auto f0 = Clock::now();
      benchmark::DoNotOptimize(readAndSplit(*floorOf, buffers));
      floors.push_back(msSince(f0));
    }
  }
  if (floor) *floor = floors.empty() ? 0.0 : median(floors);
  return median(times);
}

int loadOnce(const char* profileKey, const char* path, bool hugePages) {
  intake::setHugePagesWanted(hugePages);
  intake::LoadedLog log;
  const long faults0 = minorFaults();
  const double cpu0 = cpuMs();
  const auto t0 = Clock::now();
  const decoders::DecodeOutcome out = decoders::LoadLogFile(path, optionsFor(profileKey), log);
  const double ms = msSince(t0);
  const double cpu = cpuMs() - cpu0;
  const long faults = minorFaults() - faults0;
  if (!out.ok) return 1;
  std::printf("%.3f %ld %ld %.3f\n", ms, bench::peakRssKb(), faults, cpu);
  return 0;
}

// The first load of a fresh process, its memory made ready ahead (when `ready`) on
// another thread as the window does as it starts, and kWarmLoads loads after it into the
// same tables, as in the window a reload follows the first load.
int firstAndWarm(const char* profileKey, const char* path, bool ready) {
  if (ready) std::thread([] { intake::prepareLoadMemoryAhead(); }).detach();
  std::this_thread::sleep_for(kPauseBeforeFirstLoad);
  intake::LoadedLog log;
  long faults0 = minorFaults();
  double cpu0 = cpuMs();
  double sys0 = systemMs();
  auto t0 = Clock::now();
  if (!decoders::LoadLogFile(path, optionsFor(profileKey), log).ok) return 1;
  const double firstMs = msSince(t0);
  const double firstCpu = cpuMs() - cpu0;
  const double firstSys = systemMs() - sys0;
  const long firstFaults = minorFaults() - faults0;
  const long peakKb = bench::peakRssKb();
  std::vector<double> warmMs, warmFaults, warmCpu, warmSys;
  for (int i = 0; i < kWarmLoads; ++i) {
    faults0 = minorFaults();
    cpu0 = cpuMs();
    sys0 = systemMs();
    t0 = Clock::now();
    if (!decoders::LoadLogFile(path, optionsFor(profileKey), log).ok) return 1;
    warmMs.push_back(msSince(t0));
    warmCpu.push_back(cpuMs() - cpu0);
    warmSys.push_back(systemMs() - sys0);
    warmFaults.push_back(static_cast<double>(minorFaults() - faults0));
  }
  const double warm = median(warmMs);
  std::printf("%.3f %.3f %.3f %ld %ld %.0f %.3f %.3f %.3f %.3f\n", firstMs, warm, firstMs / warm, peakKb,
              firstFaults, median(warmFaults), firstCpu, median(warmCpu), firstSys, median(warmSys));
  return 0;
}

// `times` loads of the same log into one LoadedLog, as the steady load runs them; per load
// "<ms> <page faults> <processor ms>", for profiling a warm load by hand.
int loadAgain(const char* profileKey, const char* path, int times) {
  intake::LoadedLog log;
  for (int i = 0; i < times; ++i) {
    const long faults0 = minorFaults();
    const double cpu0 = cpuMs();
    const auto t0 = Clock::now();
    if (!decoders::LoadLogFile(path, optionsFor(profileKey), log).ok) return 1;
    const double ms = msSince(t0);
    std::printf("%.3f %ld %.3f\n", ms, minorFaults() - faults0, cpuMs() - cpu0);
  }
  return 0;
}

// The floor once in this fresh process.
int splitOnce(const char* path) {
  SplitBuffers buffers;
  const long faults0 = minorFaults();
  const auto t0 = Clock::now();
  benchmark::DoNotOptimize(readAndSplit(path, buffers));
  const double ms = msSince(t0);
  std::printf("%.3f %ld %ld\n", ms, bench::peakRssKb(), minorFaults() - faults0);
  return 0;
}

void BM_ReadAndSplit(benchmark::State& state) {
  const std::filesystem::path& path = logPath(static_cast<std::size_t>(state.range(0)));
  const auto bytes = std::filesystem::file_size(path);
  std::size_t lines = 0;
  SplitBuffers buffers;
  for (auto _ : state) lines = readAndSplit(path, buffers);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["lines"] = static_cast<double>(lines);
  state.SetLabel(kFamilies[static_cast<std::size_t>(state.range(0))].name);
}

void BM_Load(benchmark::State& state) {
  const Family& f = kFamilies[static_cast<std::size_t>(state.range(0))];
  const std::filesystem::path& path = logPath(static_cast<std::size_t>(state.range(0)));
  const double bytes = static_cast<double>(std::filesystem::file_size(path));

  std::vector<double> firstMs, firstRss, firstFaults, firstCpu, noHugeMs, noHugeRss, noHugeFaults, noHugeCpu,
      splitMs, splitRss, readyMs, readyRatio, readyRss;
  // In turn, so that each meets the same state of the machine.
  for (int i = 0; i < 5; ++i) {
    double ms = 0, ratio = 0, rss = 0;
    if (!runFirstAndWarm({"--first-and-warm", f.profileKey, path.string()}, ms, ratio, rss)) {
      state.SkipWithError("the fresh-process first and warm loads failed");
      return;
    }
    readyMs.push_back(ms);
    readyRatio.push_back(ratio);
    readyRss.push_back(rss);
    if (!runFreshProcesses({"--load-once", f.profileKey, path.string()}, 1, firstMs, firstRss, &firstFaults,
                           &firstCpu) ||
        !runFreshProcesses({"--load-once", f.profileKey, path.string(), "no-huge-pages"}, 1, noHugeMs,
                           noHugeRss, &noHugeFaults, &noHugeCpu) ||
        !runFreshProcesses({"--split-once", path.string()}, 1, splitMs, splitRss)) {
      state.SkipWithError("the fresh-process load failed");
      return;
    }
  }
  intake::LoadedLog log;
  double floor = 0;
  const double steady = medianIteration(
      state, [&] { return decoders::LoadLogFile(path, optionsFor(f.profileKey), log).ok; }, "load failed",
      &path, &floor);
  state.SetBytesProcessed(static_cast<std::int64_t>(static_cast<double>(state.iterations()) * bytes));
  state.counters["MB/s"] = bytes / 1e6 / (steady / 1000.0);
  state.counters["steady_ms"] = steady;
  state.counters["floor_ms"] = floor;
  state.counters["ratio"] = steady / floor;
  state.counters["ratio_target"] = kRatioTarget;
  state.counters["first_ms"] = median(firstMs);
  state.counters["freshFloor_ms"] = median(splitMs);
  state.counters["first/steady"] = median(firstMs) / steady;
  state.counters["firstRatio_target"] = kFirstRatioTarget;
  state.counters["firstFaults"] = median(firstFaults);
  state.counters["firstCpu_ms"] = median(firstCpu);
  state.counters["firstNoHuge_ms"] = median(noHugeMs);
  state.counters["noHugeCpu_ms"] = median(noHugeCpu);
  state.counters["noHugeFaults"] = median(noHugeFaults);
  state.counters["readyFirst_ms"] = median(readyMs);
  state.counters["readyFirst/warm"] = median(readyRatio);
  state.counters["readyRatio_target"] = kReadyRatioTarget;
  state.counters["readyPeakRSS_MB"] = median(readyRss);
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

// --- CSV import --------------------------------------------------------------------

// The text cut after its last line end within `limit` bytes.
std::string cutToLimit(std::string text, std::size_t limit) {
  if (text.size() > limit) text.resize(text.rfind('\n', limit - 1) + 1);
  return text;
}

// The program's own export (tab separator) of the 10 MB ME17.9.7 log: every parameter of
// the four groups, 115 columns.
std::string exportedLogCsv() {
  intake::LoadedLog log;
  const profiles::TabDescriptors tabs = bench::decodeWithEveryTab(
      "b1797v", bench::generateLog(bench::me1797Layout(), intake::kMaxLogBytes), log);
  return cutToLimit(tables::CsvExportText(log, tabs, '\t'), profiles::kMaxCsvBytes);
}

// "time;value": seconds in tenths and a value of two decimals, both with a decimal comma.
std::string timeValueCsv() {
  std::string text = "time;value\r\n";
  char line[64];
  for (long k = 0; text.size() < profiles::kMaxCsvBytes; ++k) {
    const long v = (k * 7919) % 100000;
    const int n = std::snprintf(line, sizeof line, "%ld,%ld;%ld,%02ld\r\n", k / 10, k % 10, v / 100, v % 100);
    text.append(line, static_cast<std::size_t>(n));
  }
  return cutToLimit(std::move(text), profiles::kMaxCsvBytes);
}

// "1;2" on every line: the most rows a file of the largest size can hold.
std::string onesCsv() {
  std::string text;
  text.reserve(profiles::kMaxCsvBytes);
  while (text.size() + 5 <= profiles::kMaxCsvBytes) text += "1;2\r\n";
  return text;
}

struct CsvShape {
  const char* name;
  std::string (*make)();
};
constexpr std::array<CsvShape, 3> kCsvShapes{{
    {"export_115_columns", exportedLogCsv},
    {"time_value_decimal_comma", timeValueCsv},
    {"ones_1;2", onesCsv},
}};

const std::filesystem::path& csvPath(std::size_t shape) {
  static std::array<std::filesystem::path, kCsvShapes.size()> paths;
  return writtenOnce(paths[shape], std::to_string(shape) + ".csv", kCsvShapes[shape].make);
}

// Removes the files of this run.
void removeBenchFiles() {
  std::error_code ec;
  for (const Family& f : kFamilies) std::filesystem::remove(benchFile(std::string(f.name) + ".log"), ec);
  for (std::size_t i = 0; i < kCsvShapes.size(); ++i)
    std::filesystem::remove(benchFile(std::to_string(i) + ".csv"), ec);
}

int importOnce(const char* path) {
  intake::LoadedLog log;
  const auto t0 = Clock::now();
  const profiles::CsvImportResult r = profiles::ImportCsvFile(path, {}, log);
  const double ms = msSince(t0);
  if (r.outcome != profiles::CsvImportOutcome::Imported) return 1;
  std::printf("%.3f %ld\n", ms, bench::peakRssKb());
  return 0;
}

// BM_CsvImport/<shape> prints per shape:
//   steady_ms   the median import (page cache warm); floor_ms the read-and-split floor
//   ratio       steady_ms / floor_ms, and ratioLimit 10, its target
//   peakRSS_MB  the peak resident size of a fresh process that imports the file once
//   rssLimit_MB 10 x the file's size + 15 MB, the target for peakRSS_MB
//   rows, columns, tablesMB what the import leaves
void BM_CsvImport(benchmark::State& state) {
  const std::size_t shape = static_cast<std::size_t>(state.range(0));
  const std::filesystem::path& path = csvPath(shape);
  const double bytes = static_cast<double>(std::filesystem::file_size(path));
  std::vector<double> firstMs, firstRss;
  if (!runFreshProcesses({"--import-once", path.string()}, 3, firstMs, firstRss)) {
    state.SkipWithError("the fresh-process import failed");
    return;
  }
  intake::LoadedLog log;
  double floor = 0;
  const double steady = medianIteration(
      state,
      [&] { return profiles::ImportCsvFile(path, {}, log).outcome == profiles::CsvImportOutcome::Imported; },
      "import failed", &path, &floor);
  state.counters["steady_ms"] = steady;
  state.counters["floor_ms"] = floor;
  state.counters["ratio"] = steady / floor;
  state.counters["ratioLimit"] = 10;
  state.counters["peakRSS_MB"] = median(firstRss);
  state.counters["rssLimit_MB"] = 10 * bytes / (1024.0 * 1024.0) + 15;
  state.counters["rows"] = static_cast<double>(log.rowCount());
  state.counters["columns"] = static_cast<double>(log.GroupColCount[0] - 2);
  state.counters["tablesMB"] = static_cast<double>(log.memoryBytes()) / (1024.0 * 1024.0);
  state.SetLabel(kCsvShapes[shape].name);
}

void csvShapeArgs(benchmark::internal::Benchmark* b) {
  for (std::size_t i = 0; i < kCsvShapes.size(); ++i) b->Arg(static_cast<int>(i));
}

void familyArgs(benchmark::internal::Benchmark* b) {
  for (std::size_t i = 0; i < kFamilies.size(); ++i) b->Arg(static_cast<int>(i));
}

BENCHMARK(BM_ReadAndSplit)->Apply(familyArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Apply(familyArgs)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstRead)->Apply(familyArgs)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvImport)->Apply(csvShapeArgs)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int writeLogs(const char* folder) {
  for (const Family& f : kFamilies) {
    const std::string raw = bench::generateLog(f.layout(), intake::kMaxLogBytes);
    std::ofstream out(std::filesystem::path(folder) / (std::string(f.name) + ".log"), std::ios::binary);
    out.write(raw.data(), static_cast<std::streamsize>(raw.size()));
    if (!out) return 1;
  }
  for (const CsvShape& shape : kCsvShapes) {
    const std::string text = shape.make();
    std::ofstream out(std::filesystem::path(folder) / (std::string(shape.name) + ".csv"), std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) return 1;
  }
  return 0;
}

int main(int argc, char** argv) {
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--load-once") == 0)
    return loadOnce(argv[2], argv[3], argc == 4 || std::strcmp(argv[4], "no-huge-pages") != 0);
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--first-and-warm") == 0)
    return firstAndWarm(argv[2], argv[3], argc == 4 || std::strcmp(argv[4], "nothing-ready") != 0);
  if (argc == 3 && std::strcmp(argv[1], "--split-once") == 0) return splitOnce(argv[2]);
  if (argc == 5 && std::strcmp(argv[1], "--load-again") == 0)
    return loadAgain(argv[2], argv[3], std::atoi(argv[4]));
  if (argc == 3 && std::strcmp(argv[1], "--write-logs") == 0) return writeLogs(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--import-once") == 0) return importOnce(argv[2]);
  g_self = std::filesystem::read_symlink("/proc/self/exe").string();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  removeBenchFiles();
  return 0;
}
