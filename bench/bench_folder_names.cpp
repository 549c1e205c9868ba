// A folder's names judged (read, keys worked out, twins found), and what a keystroke costs
// once the folder is judged: the path shown through it and the completion list's names.
// Folders of 10,000 names: ASCII, ASCII with one name in ten given an NFD twin, and
// costly names (a letter and 122 combining marks in reverse canonical order).
// When a folder is judged again: a folder whose modification time lies a day ahead, a
// folder gaining a file every half second, a path through 100 folders of costly names, and
// what the kept judgements of 64 folders of 100,000 long names hold. The paths of these are
// shown relative to a folder of the bench's own, so that no other program's change of the
// temporary folder is counted.
// What the store makes the caller wait for: the caller's own CPU time for the first key into
// a folder of 10^6 names (its names cached, as after a listing), the time and the keys until
// one name created there is judged, the time until a twin arriving in a folder of 10^5
// costly names shows raw and until it is judged, and the bytes the store holds against its
// bound while a folder grows; and, with a share mounted, what asking whether a path 100
// folders deep may wait costs, and the path shown through them.
// What one name's keys cost, as a judgement works them out for each of a folder's names:
// ASCII logs, Russian names, names storing their marks on their own (NFD), costly names.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/names/file_names.h"
#include "core/names/folder_names.h"
#include "core/names/store/name_keys.h"
#include "core/names/store/skeleton_table.h"
#include "core/names/store/waiting_mounts.h"
#include "tests/core/support/in_folder.h"

namespace {

namespace fs = std::filesystem;
using korvanta::names::FolderNames;

enum Kind { kAscii = 0, kTwins = 1, kCostly = 2 };

// The name of the k-th file of a folder of `kind`.
std::string nameOf(int kind, int k) {
  if (kind != kCostly) return "log_" + std::to_string(k) + ".csv";
  std::string name = "a";
  for (int m = 0; m < 122; ++m) name += (m % 2) ? "\u0316" : "\u0301";  // below (220) after above (230)
  return name + std::to_string(k);
}

// A folder of `count` names of `kind`, made once per run and removed at its end, its time set
// well back so that its judgement is kept.
const fs::path& folderOf(int kind, int count) {
  struct Folders {
    std::map<std::pair<int, int>, fs::path> made;
    ~Folders() {
      for (const auto& [key, path] : made) {
        std::error_code ec;
        fs::remove_all(path, ec);
      }
    }
  };
  static Folders folders;
  fs::path& path = folders.made[{kind, count}];
  if (!path.empty()) return path;
  std::string tmpl = (fs::temp_directory_path() / "korvanta-bench-names-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) return path;
  path = tmpl;
  for (int k = 0; k < count; ++k) {
    std::ofstream(path / nameOf(kind, k)) << k;
    if (kind == kTwins && k % 10 == 0) std::ofstream(path / ("lo\u0308g_" + std::to_string(k) + ".csv")) << k;
  }
  timespec back{};
  ::clock_gettime(CLOCK_REALTIME, &back);
  back.tv_sec -= 10;
  const timespec times[2] = {back, back};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
  return path;
}

void BM_JudgeFolder(benchmark::State& state) {
  const fs::path& folder = folderOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    FolderNames store(FolderNames::Limits{});
    benchmark::DoNotOptimize(store.of(folder.string(), FolderNames::Wait::Yes));
  }
}
BENCHMARK(BM_JudgeFolder)
    ->Args({kAscii, 10000})
    ->Args({kTwins, 10000})
    ->Args({kCostly, 10000})
    ->ArgNames({"kind", "names"})
    ->Unit(benchmark::kMillisecond);

// A keystroke's title through a judged folder: the path shown, the judgement kept.
void BM_ShownPathThroughJudgedFolder(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const fs::path& folder = folderOf(kind, static_cast<int>(state.range(1)));
  FolderNames::shared().of(folder.string(), FolderNames::Wait::Yes);
  const std::string path = (folder / nameOf(kind, 5000)).string();
  for (auto _ : state) benchmark::DoNotOptimize(korvanta::names::shownPathOf(path));
}
BENCHMARK(BM_ShownPathThroughJudgedFolder)
    ->Args({kAscii, 10000})
    ->Args({kTwins, 10000})
    ->Args({kCostly, 10000})
    ->ArgNames({"kind", "names"})
    ->Unit(benchmark::kMicrosecond);

// The completion list's names of a judged folder.
void BM_ListedNames(benchmark::State& state) {
  const fs::path& folder = folderOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const auto judgement = FolderNames::shared().of(folder.string(), FolderNames::Wait::Yes);
  for (auto _ : state) benchmark::DoNotOptimize(korvanta::names::listedNamesOf(*judgement));
}
BENCHMARK(BM_ListedNames)
    ->Args({kAscii, 10000})
    ->Args({kTwins, 10000})
    ->ArgNames({"kind", "names"})
    ->Unit(benchmark::kMillisecond);

// A folder of its own, made empty, removed at the bench's end.
fs::path freshFolder(const char* what) {
  struct Made {
    std::vector<fs::path> paths;
    ~Made() {
      for (const fs::path& p : paths) {
        std::error_code ec;
        fs::remove_all(p, ec);
      }
    }
  };
  static Made made;
  std::string tmpl =
      (fs::temp_directory_path() / (std::string("korvanta-bench-") + what + "-XXXXXX")).string();
  if (!::mkdtemp(tmpl.data())) return {};
  made.paths.emplace_back(tmpl);
  return made.paths.back();
}

void setModified(const fs::path& folder, long seconds) {
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME, &t);
  t.tv_sec += seconds;
  const timespec times[2] = {t, t};
  ::utimensat(AT_FDCWD, folder.c_str(), times, 0);
}

std::string cyrillicName(int k) { return "Журнал_" + std::to_string(k) + ".csv"; }

// A title shown again and again (a dialog's paint asks once per drawn name) in a folder of
// 2,040 Cyrillic names whose modification time lies a day ahead: reads per 100 asks, and
// the time of an ask.
void BM_AsksInAFutureDatedFolder(benchmark::State& state) {
  static const fs::path folder = [] {
    const fs::path f = freshFolder("ahead");
    for (int k = 0; k < 2040; ++k) std::ofstream(f / cyrillicName(k)) << k;
    setModified(f, 86'400);
    return f;
  }();
  const InFolder here(folder);
  FolderNames& store = FolderNames::shared();
  korvanta::names::shownPathOf(cyrillicName(0));
  store.settle();
  const std::uint64_t reads = store.readsBegun();
  int k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(korvanta::names::shownPathOf(cyrillicName(k++ % 2040)));
  state.counters["reads_per_100_asks"] =
      static_cast<double>(store.readsBegun() - reads) * 100.0 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AsksInAFutureDatedFolder)->Unit(benchmark::kMillisecond);

// A folder of 1,900 names gaining a file every half second (a logger writing), its title
// shown without pause: reads per change, and the time of an ask.
void BM_AsksInABusyFolder(benchmark::State& state) {
  const fs::path folder = freshFolder("busy");
  for (int k = 0; k < 1900; ++k) std::ofstream(folder / cyrillicName(k)) << k;
  const InFolder here(folder);
  FolderNames& store = FolderNames::shared();
  using Clock = std::chrono::steady_clock;
  constexpr int kChanges = 8;
  for (auto _ : state) {
    korvanta::names::shownPathOf(cyrillicName(0));
    store.settle();
    const std::uint64_t reads = store.readsBegun();
    std::uint64_t asks = 0;
    Clock::duration asking{};
    for (int change = 0; change < kChanges; ++change) {
      std::ofstream("added_" + std::to_string(change) + ".csv") << change;
      const Clock::time_point until = Clock::now() + std::chrono::milliseconds(500);
      for (Clock::time_point now = Clock::now(); now < until;) {
        benchmark::DoNotOptimize(korvanta::names::shownPathOf(cyrillicName(static_cast<int>(asks % 1900))));
        const Clock::time_point after = Clock::now();
        asking += after - now;
        now = after;
        ++asks;
      }
    }
    store.settle();
    state.counters["reads_per_change"] = static_cast<double>(store.readsBegun() - reads) / kChanges;
    state.counters["ms_an_ask"] =
        std::chrono::duration<double, std::milli>(asking).count() / static_cast<double>(asks);
  }
}
BENCHMARK(BM_AsksInABusyFolder)->Iterations(1)->Unit(benchmark::kMillisecond);

// A path through 100 folders, each of about 63 KiB of costly names: the first path's hold
// of the caller, then a path shown again (reads per path, and its time).
void BM_ShownPathThroughADeepPath(benchmark::State& state) {
  const fs::path top = freshFolder("deep");
  std::string path;
  fs::path folder = top;
  for (int level = 0; level < 100; ++level) {
    const std::string part = "уровень_" + std::to_string(level);
    folder /= part;
    path += part + "/";
    fs::create_directory(folder);
    std::size_t bytes = 0;
    for (int k = 0; bytes + 260 < 63 * 1024; ++k) {
      const std::string name = nameOf(kCostly, k);
      std::ofstream(folder / name) << k;
      bytes += name.size();
    }
  }
  path += nameOf(kCostly, 7);
  const InFolder here(top);
  FolderNames& store = FolderNames::shared();
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  benchmark::DoNotOptimize(korvanta::names::shownPathOf(path));
  const double firstMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  store.settle();
  korvanta::names::shownPathOf(path);
  store.settle();
  const std::uint64_t reads = store.readsBegun();
  for (auto _ : state) benchmark::DoNotOptimize(korvanta::names::shownPathOf(path));
  state.counters["first_path_ms"] = firstMs;
  state.counters["reads_per_path"] =
      static_cast<double>(store.readsBegun() - reads) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ShownPathThroughADeepPath)->Iterations(3)->Unit(benchmark::kMillisecond);

// The kept judgements of 64 folders of 100,000 names of 255 bytes (one folder reached by
// 64 links, each its own folder to the store): the bytes the store holds, and the peak of
// the process's memory (run alone: the peak is the process's whole life).
void BM_MemoryOfManyLargeFolders(benchmark::State& state) {
  const fs::path top = freshFolder("memory");
  const fs::path names = top / "names";
  fs::create_directory(names);
  for (int k = 0; k < 100'000; ++k) {
    std::string name = std::to_string(k) + "_";
    name.resize(255, 'x');
    std::ofstream(names / name) << "";
  }
  for (int link = 0; link < 64; ++link)
    fs::create_directory_symlink(names, top / ("link" + std::to_string(link)));
  for (auto _ : state) {
    FolderNames store(FolderNames::Limits{});
    for (int link = 0; link < 64; ++link)
      benchmark::DoNotOptimize(
          store.of((top / ("link" + std::to_string(link))).string(), FolderNames::Wait::Yes));
    state.counters["store_MiB"] =
        static_cast<double>(store.bytesKept()) / (1 << 20);  // the store's own count
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024;
  }
}
BENCHMARK(BM_MemoryOfManyLargeFolders)->Iterations(1)->Unit(benchmark::kMillisecond);

// The caller thread's CPU time, in milliseconds.
double threadCpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A folder of 10^6 names, made once per run.
const fs::path& millionNames() {
  static const fs::path folder = [] {
    const fs::path f = freshFolder("million");
    for (int k = 0; k < 1'000'000; ++k) {
      const int fd =
          ::open((f / ("log_" + std::to_string(k) + ".csv")).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
      if (fd >= 0) ::close(fd);
    }
    setModified(f, -10);
    return f;
  }();
  return folder;
}

// The first key typed into a folder of 10^6 names, its names cached (it was just listed):
// the calling thread's CPU time for the path shown through it, by a store that has not
// judged it yet.
void BM_FirstKeyIntoAMillionNames(benchmark::State& state) {
  const fs::path& folder = millionNames();
  std::size_t listed = 0;
  for (const auto& entry : fs::directory_iterator(folder)) listed += entry.path().native().size() > 0;
  benchmark::DoNotOptimize(listed);
  double worst = 0;
  for (auto _ : state) {
    FolderNames store(FolderNames::Limits{});
    const double before = threadCpuMs();
    benchmark::DoNotOptimize(korvanta::names::shownPathOf((folder / "Журнал.csv").string(), store));
    worst = std::max(worst, threadCpuMs() - before);
    state.PauseTiming();
    store.settle();
    state.ResumeTiming();
  }
  state.counters["caller_cpu_ms_worst"] = worst;
}
BENCHMARK(BM_FirstKeyIntoAMillionNames)->Iterations(5)->Unit(benchmark::kMillisecond);

// One name created in a judged folder of 10^6 names, asked for by a caller that does not
// wait until it is judged with the name: the time until then, the keys worked out or placed
// for it (names' keys, each index counted), and the folders read for it.
void BM_NameArrivingAmongAMillion(benchmark::State& state) {
  const fs::path& folder = millionNames();
  FolderNames store(FolderNames::Limits{});
  const std::size_t names = store.of(folder.string(), FolderNames::Wait::Yes)->size();
  store.settle();
  using Clock = std::chrono::steady_clock;
  // Asks until the folder is judged holding `size` names; false past two minutes.
  const auto judgedWith = [&store, &folder](std::size_t size) {
    const Clock::time_point start = Clock::now();
    for (;;) {
      const auto j = store.of(folder.string(), FolderNames::Wait::No);
      if (j && j->size() == size) return true;
      if (Clock::now() - start > std::chrono::minutes(2)) return false;
    }
  };
  double worstMs = 0;
  std::uint64_t keys = 0, reads = 0;
  int k = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path added = folder / ("arrived_" + std::to_string(k++) + ".csv");
    const std::uint64_t keysBefore = store.keysWorked(), readsBefore = store.readsBegun();
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    const int fd = ::open(added.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
    if (!judgedWith(names + 1)) state.SkipWithError("never judged");
    worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    state.PauseTiming();
    keys = std::max(keys, store.keysWorked() - keysBefore);
    reads = std::max(reads, store.readsBegun() - readsBefore);
    fs::remove(added);
    judgedWith(names);
    state.ResumeTiming();
  }
  state.counters["ms_until_judged_worst"] = worstMs;
  state.counters["keys_worked_worst"] = static_cast<double>(keys);
  state.counters["reads_worst"] = static_cast<double>(reads);
}
BENCHMARK(BM_NameArrivingAmongAMillion)->Iterations(5)->Unit(benchmark::kMillisecond);

// A folder of 10^5 costly names judged and shown; then a twin of one of its names arrives
// (another user's UTF-8 "Отчет.csv" stood there; the user's Windows-1251 one is copied in):
// the time until the shown name is raw, until the folder is judged again, and the folders
// read for it.
void BM_TwinArrivingInCostlyNames(benchmark::State& state) {
  static const fs::path folder = [] {
    const fs::path f = freshFolder("arriving");
    for (int k = 0; k < 100'000; ++k) std::ofstream(f / nameOf(kCostly, k)) << "";
    std::ofstream(f / "Отчет.csv") << "";
    setModified(f, -10);
    return f;
  }();
  const std::string twin = "\xCE\xF2\xF7\xE5\xF2.csv";  // "Отчет.csv" in Windows-1251
  const std::string plain = (folder / "Отчет.csv").string();
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    fs::remove(folder / twin, ec);
    FolderNames store(FolderNames::Limits{});
    korvanta::names::shownPathOf(plain, store);
    store.settle();
    const std::string shownPlain = korvanta::names::shownPathOf(plain, store);
    const std::uint64_t reads = store.readsBegun();
    state.ResumeTiming();
    std::ofstream(folder / twin) << "the user's own";
    const Clock::time_point start = Clock::now();
    double rawMs = -1;
    for (;;) {
      const bool raw = korvanta::names::shownPathOf(plain, store) != shownPlain;
      if (raw && rawMs < 0) rawMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      const auto judged = store.of(folder.string(), FolderNames::Wait::No);
      if (judged && judged->showsRaw("Отчет.csv")) break;
      if (Clock::now() - start > std::chrono::seconds(120)) break;
    }
    state.counters["ms_until_raw"] = rawMs;
    state.counters["ms_until_judged"] =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    state.counters["reads"] = static_cast<double>(store.readsBegun() - reads);
  }
  std::error_code ec;
  fs::remove(folder / twin, ec);
}
BENCHMARK(BM_TwinArrivingInCostlyNames)->Iterations(2)->Unit(benchmark::kMillisecond);

// A folder growing by 20,000 names of 255 bytes at a time up to 200,000, asked for after each
// step by a store bound to 16 MiB: the most bytes the store counted, against its bound.
void BM_BytesWhileAFolderGrows(benchmark::State& state) {
  const fs::path folder = freshFolder("growing");
  const fs::path other = freshFolder("other");
  for (int k = 0; k < 100; ++k) std::ofstream(other / ("log_" + std::to_string(k) + ".csv")) << "";
  for (auto _ : state) {
    FolderNames::Limits limits;
    limits.keptBytes = std::size_t{16} << 20;
    FolderNames store(limits);
    std::size_t most = 0;
    for (int step = 0, k = 0; step < 10; ++step) {
      for (int end = k + 20'000; k < end; ++k) {
        std::string name = std::to_string(k) + "_";
        name.resize(255, 'x');
        const int fd = ::open((folder / name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0) ::close(fd);
      }
      store.of(folder.string(), FolderNames::Wait::Yes);
      korvanta::names::shownPathOf((other / "log_1.csv").string(), store);
      store.settle();
      most = std::max(most, store.bytesKept());
    }
    state.counters["most_MiB"] = static_cast<double>(most) / (1 << 20);
    state.counters["bound_MiB"] = static_cast<double>(limits.keptBytes) / (1 << 20);
    state.counters["end_MiB"] = static_cast<double>(store.bytesKept()) / (1 << 20);
  }
}
BENCHMARK(BM_BytesWhileAFolderGrows)->Iterations(1)->Unit(benchmark::kMillisecond);

// The store's file system with a share mounted beside the bench's folder: the mount table is
// given as text, and each path is told from it as the process's own table tells it.
class ShareMountedSystem : public korvanta::names::FolderSystem {
 public:
  explicit ShareMountedSystem(const fs::path& share)
      : points_(korvanta::names::store::waitingMountPointsOf(
            "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n40 22 0:35 / " + share.string() +
            " rw - fuse.sshfs host:/logs rw,user_id=1000\n")) {}
  bool mayWait(const std::string& path) override { return korvanta::names::store::leadsOnto(path, points_); }

 private:
  std::vector<std::string> points_;
};

// A path 100 folders deep with a share mounted elsewhere: the CPU time of one ask whether the
// path may wait, and the calling thread's CPU time for the path shown through its folders
// (each of which is asked, and judged where it is asked for).
void BM_DeepPathWithAShareMounted(benchmark::State& state) {
  const fs::path top = freshFolder("deep-share");
  fs::path deep = top / "local";
  for (int level = 0; level < 100; ++level) deep /= "folder_" + std::to_string(level);
  fs::create_directories(deep);
  fs::create_directories(top / "share");
  const auto system = std::make_shared<ShareMountedSystem>(top / "share");
  const std::string file = (deep / "log.csv").string();
  double askMs = 0;
  double shownMs = 0;
  for (auto _ : state) {
    double before = threadCpuMs();
    benchmark::DoNotOptimize(system->mayWait(file));
    askMs += threadCpuMs() - before;
    state.PauseTiming();
    FolderNames::Limits limits;
    limits.system = system;
    FolderNames store(limits);
    state.ResumeTiming();
    before = threadCpuMs();
    benchmark::DoNotOptimize(korvanta::names::shownPathOf(file, store));
    shownMs += threadCpuMs() - before;
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["ask_cpu_ms"] = askMs / runs;
  state.counters["shown_path_cpu_ms"] = shownMs / runs;
}
BENCHMARK(BM_DeepPathWithAShareMounted)->Iterations(20)->Unit(benchmark::kMillisecond);

// The keys of 10^5 names worked out one by one, as a folder's judgement does for each of its
// names (the time per name): ASCII logs, Russian names of every day, the same stored in NFD
// (each "ё" and "й" a letter and a mark of its own, as some systems write them), and costly
// names.
enum KeyedKind { kKeyedAscii = 0, kKeyedRussian = 1, kKeyedNfd = 2, kKeyedCostly = 3 };

std::vector<std::string> keyedNames(int kind) {
  static const char* const kStems[] = {"Отчёт",  "Пробег", "Журнал",       "Запись",  "Поездка",
                                       "Ошибки", "Датчик", "Приёмистость", "Прогрев", "Трасса"};
  static const char* const kNfdStems[] = {"Отче\u0308т", "Прие\u0308мистость", "Мои\u0306", "Е\u0308лка"};
  std::vector<std::string> out;
  for (int k = 0; k < 100'000; ++k) {
    const std::string n = std::to_string(k);
    switch (kind) {
      case kKeyedAscii:
        out.push_back("log_" + n + ".csv");
        break;
      case kKeyedRussian:
        out.push_back(std::string(kStems[k % 10]) + " " + n + ".csv");
        break;
      case kKeyedNfd:
        out.push_back(std::string(kNfdStems[k % 4]) + " " + n + ".csv");
        break;
      default:
        out.push_back(nameOf(kCostly, k));
    }
  }
  return out;
}

void BM_KeysOfNames(benchmark::State& state) {
  const std::vector<std::string> names = keyedNames(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (const std::string& name : names) benchmark::DoNotOptimize(korvanta::names::store::keysOf(name));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * names.size()));
}
BENCHMARK(BM_KeysOfNames)
    ->Arg(kKeyedAscii)
    ->Arg(kKeyedRussian)
    ->Arg(kKeyedNfd)
    ->Arg(kKeyedCostly)
    ->ArgName("kind")
    ->Unit(benchmark::kMillisecond);

// The skeleton of the same names in NFKD (as keysOf hands them), by ICU's call over the whole
// text (way 0) and letter by letter from the table (way 1).
void BM_SkeletonOfNames(benchmark::State& state) {
  using namespace korvanta::names::store;
  std::vector<std::string> texts;
  for (const std::string& name : keyedNames(static_cast<int>(state.range(0))))
    texts.push_back(normalised(name, Form::Nfkd));
  const bool table = state.range(1) == 1;
  for (auto _ : state)
    for (const std::string& text : texts)
      benchmark::DoNotOptimize(table ? tableSkeletonOf(text) : icuSkeletonOf(text));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}
BENCHMARK(BM_SkeletonOfNames)
    ->ArgsProduct({{kKeyedAscii, kKeyedRussian, kKeyedNfd, kKeyedCostly}, {0, 1}})
    ->ArgNames({"kind", "way"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
