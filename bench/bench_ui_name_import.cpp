// The import of a CSV file whose header is one name of 10 MB, against an everyday CSV
// file's, through the real main window (the xcb platform). Both files are written first,
// by this process; each figure is then taken in a fresh process of its own that only
// reads its file, as a user's program does:
//   - the import, from the load button pressed until the first frame is on screen;
//   - the peak resident size of the process after the import, and after the file's first
//     column is chosen in sector 1 and its page ("Параметры") shown.
// The rounds alternate the two files (KORVANTA_NAME_IMPORT_ROUNDS, 7 by default); each
// figure is printed as the median, mean and 90th percentile over the rounds, and the
// 10 MB name's beside its target: its import at most 0.5 s more than the everyday file's,
// its peak at most 30 MB more. Without DISPLAY the program starts an Xvfb of its own
// (1920 x 1080).
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/step_figures.h"
#include "bench/support/window_bench.h"
#include "core/intake/load_context.h"
#include "tests/ui/common/long_word.h"
#include "ui/app/look.h"
#include "ui/app/main_window.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"

namespace {

using namespace korvanta;
using namespace korvanta::ui;
using bench::Clock;
using bench::msSince;
using bench::paintAndFlush;

constexpr double kImportTargetMs = 500;  // more than the everyday file's
constexpr double kPeakTargetMb = 30;     // more than the everyday file's

// An everyday file as the program's export writes it: twenty named columns and a time
// column, 2,000 frames.
std::string everydayCsv() {
  std::string text;
  for (int c = 0; c < 20; ++c)
    text += "\xCF\xE0\xF0\xE0\xEC\xE5\xF2\xF0 " + std::to_string(c + 1) + " (\xEE\xE1/\xEC\xE8\xED);";
  text += "\xC2\xF0\xE5\xEC\xFF (\xF1\xE5\xEA)\n";
  for (int r = 0; r < 2000; ++r) {
    for (int c = 0; c < 20; ++c)
      text += std::to_string((r * 7 + c * 13) % 1000) + "," + std::to_string(c) + ";";
    text += std::to_string(r / 4) + "," + std::to_string(r % 4 * 25) + "\n";
  }
  return text;
}

// A file at the byte limit whose header is one name: 400 frames of one value.
std::string tenMegabyteNameCsv() {
  std::string rows;
  for (int r = 0; r < 400; ++r) rows += std::to_string(r * 7 % 1000) + "\n";
  return ui::testing::longWord(intake::kMaxLogBytes - rows.size() - 1) + "\n" + rows;
}

struct File {
  const char* label;
  std::string (*make)();
  std::string path;
  std::vector<double> importMs, peakImportMb, peakShownMb;
};

// In the fresh process: imports `csvPath` through the window and writes the import's
// milliseconds and the two peaks in kB to `resultPath`.
int importOnce(const char* csvPath, const char* resultPath) {
  QTemporaryDir dir;
  QStringList errors;
  MainWindow w(bench::benchStartUp(dir, QString::fromLocal8Bit(csvPath), errors));
  if (!bench::showExposed(w)) return 1;
  bench::namedChild<QRadioButton>(&w, "RCsv")->click();
  paintAndFlush();
  auto* load = bench::namedChild<QPushButton>(&w, "BZagrLogTime1");
  const auto t0 = Clock::now();
  load->click();
  paintAndFlush();
  const double ms = msSince(t0);
  if (!w.session().hasFrames() || !errors.isEmpty()) {
    std::fprintf(stderr, "%s: import failed: %s\n", csvPath, qPrintable(errors.join(" | ")));
    return 1;
  }
  const long peakImport = bench::peakRssKb();
  const auto& tab = w.session().tabs()[0];
  std::vector<bool> ticks(tab.size(), true);
  std::vector<int> order{0};
  w.sectors().apply(1, 0, 0, ticks, order);
  w.pageAll()->setCurrentIndex(1);
  paintAndFlush();
  const long peakShown = bench::peakRssKb();
  std::ofstream out(resultPath);
  out << ms << ' ' << peakImport << ' ' << peakShown << '\n';
  return out ? 0 : 1;
}

void printFigures(const char* what, const std::vector<double>& values, const char* unit) {
  const bench::StepFigures f = bench::stepFigures(values);
  std::printf("  %-34s median %8.1f  mean %8.1f  p90 %8.1f %s\n", what, f.median, f.mean, f.p90, unit);
}

void printAgainst(const char* what, const std::vector<double>& named, const std::vector<double>& everyday,
                  double target, const char* unit) {
  const double more = bench::stepFigures(named).median - bench::stepFigures(everyday).median;
  std::printf("  %-34s %+8.1f %s more (median)   target <= %.0f%s\n", what, more, unit, target,
              more <= target ? "" : "  MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--import") == 0) {
    QApplication app(argc, argv);
    applyLook(app);
    return importOnce(argv[2], argv[3]);
  }
  bench::OwnXServer server;
  if (!bench::ensureXServer(server, "bench_ui_name_import")) return 0;
  const char* roundsText = std::getenv("KORVANTA_NAME_IMPORT_ROUNDS");
  const int rounds = roundsText ? std::max(1, std::atoi(roundsText)) : 7;

  QTemporaryDir dir;
  File files[] = {{"everyday CSV", everydayCsv, {}, {}, {}, {}},
                  {"10 MB single-name CSV", tenMegabyteNameCsv, {}, {}, {}, {}}};
  for (File& f : files) {
    f.path = dir.filePath(QString::fromLatin1(f.label).replace(' ', '_') + ".csv").toStdString();
    const std::string text = f.make();
    std::ofstream(f.path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    std::printf("%s: %zu bytes\n", f.label, text.size());
  }
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string result = dir.filePath("result.txt").toStdString();
  for (int r = 0; r < rounds; ++r)
    for (File& f : files) {
      std::filesystem::remove(result);
      double ms = 0;
      long peakImport = 0, peakShown = 0;
      std::ifstream in;
      if (bench::runAndWait({self, "--import", f.path, result}, 300) != 0 ||
          !(in.open(result), in >> ms >> peakImport >> peakShown)) {
        std::printf("%s: round %d FAILED\n", f.label, r + 1);
        return 1;
      }
      f.importMs.push_back(ms);
      f.peakImportMb.push_back(peakImport / 1024.0);
      f.peakShownMb.push_back(peakShown / 1024.0);
    }
  std::printf("%d rounds, each figure in a fresh process that did not make its file\n", rounds);
  for (const File& f : files) {
    std::printf("== %s\n", f.label);
    printFigures("import, press to first frame", f.importMs, "ms");
    printFigures("peak RSS after the import", f.peakImportMb, "MB");
    printFigures("peak RSS, name shown in sector 1", f.peakShownMb, "MB");
  }
  std::printf("== 10 MB single-name CSV against the everyday CSV\n");
  printAgainst("import", files[1].importMs, files[0].importMs, kImportTargetMs, "ms");
  printAgainst("peak RSS after the import", files[1].peakImportMb, files[0].peakImportMb, kPeakTargetMb,
               "MB");
  printAgainst("peak RSS, name shown in sector 1", files[1].peakShownMb, files[0].peakShownMb, kPeakTargetMb,
               "MB");
  return 0;
}
