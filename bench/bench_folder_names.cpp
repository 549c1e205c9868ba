// A folder's names judged (read, keys worked out, twins found), and what a keystroke costs
// once the folder is judged: the path shown through it and the completion list's names.
// Folders of 10,000 names: ASCII, ASCII with one name in ten given an NFD twin, and
// costly names (a letter and 122 combining marks in reverse canonical order).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "core/intake/file_names.h"
#include "core/intake/folder_names.h"

namespace {

namespace fs = std::filesystem;
using korvanta::intake::FolderNames;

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
  for (auto _ : state) benchmark::DoNotOptimize(korvanta::intake::shownPathOf(path));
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
  for (auto _ : state) benchmark::DoNotOptimize(korvanta::intake::listedNamesOf(*judgement));
}
BENCHMARK(BM_ListedNames)
    ->Args({kAscii, 10000})
    ->Args({kTwins, 10000})
    ->ArgNames({"kind", "names"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
