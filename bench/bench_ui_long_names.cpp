// Texts of any length through the real main window (the xcb platform): a CSV file whose
// first column is named by one word with no blank is loaded as a user loads it, and every
// place that lays the name out is timed. Four files, each in a fresh process:
//   - "20 letters": an everyday name, the figures the others are held against;
//   - "60000 letters": each part at most 50 ms;
//   - "10 MB name": a file at the 10,000,000-byte limit whose header is that one name;
//     each part at most a second (the window answers within one);
//   - "10 MB of values": everyday names, and five values, one on each page's steps, of
//     a word each that together fill the file to the limit; each part at most a second.
// The other columns of the first two are ordinary ones, and every data line changes
// every value. The parts, each timed from the action to its pixels handed to the X
// server:
//   - the import (the load button pressed until the first frame is on screen);
//   - the name chosen in sector 1 (panels, its chart column, its sector table), the
//     multi-chart and the chart-tab table of the upper charts;
//   - the first show of each page that shows the name: "Параметры" (the panels and the
//     full-name line), "Графики (верх)" (the chart column, its captions and the chart-tab
//     table), "Мульти - график", "Таблицы (верх)" (the sector table), "Общая таблица";
//   - the selection window opened on the name's tab (its check list and order list);
//   - a resize of the window from 1920 x 1040 to 600 x 570 and back, on each page;
//   - a frame step (the arrow key on the track bar) on each page: median and the
//     slowest of 20.
// A part that takes longer than the benchmark waits for (KORVANTA_LONG_NAME_LIMIT_S
// seconds, 300 by default, per file) is reported as not finished, with the parts done
// before it. Without DISPLAY the program starts an Xvfb of its own (1920 x 1080). An
// argument runs only the files whose label holds it ("60000").
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QString>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/step_figures.h"
#include "bench/support/window_bench.h"
#include "core/intake/load_context.h"
#include "tests/ui/common/long_word.h"
#include "ui/app/frame_navigation.h"
#include "ui/app/main_window.h"
#include "ui/charts/chart_row_page.h"
#include "ui/selection/selection_window.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/tables/chart_tab_table.h"

namespace {

using namespace korvanta;
using namespace korvanta::ui;
using bench::Clock;
using bench::msSince;
using bench::paintAndFlush;
using ui::testing::longWord;

struct NameFile {
  const char* label;
  std::size_t nameLetters;  // 0: the name fills the file up to the byte limit
  double targetMs;
  bool longValues = false;  // ordinary names, and values of a word each filling the file
};
constexpr std::array<NameFile, 4> kFiles{{
    {"20 letters", 20, 50},
    {"60000 letters", 60000, 50},
    {"10 MB name", 0, 1000},
    {"10 MB of values", 20, 1000, true},
}};
// The frames whose first value is one of the long words: one on each page's steps.
constexpr std::array<int, 5> kLongValueFrames{1, 21, 41, 61, 81};
constexpr int kFrames = 400;
constexpr int kSteps = 20;

// The CSV file: the long name first, then ordinary columns; or the long name alone
// filling the file to the byte limit with its data lines; or ordinary names with a few
// values of one word each filling the file.
std::string csvText(const NameFile& f) {
  std::string text;
  if (f.longValues) {
    text = longWord(f.nameLetters) + ";\xCE\xE1\xEE\xF0\xEE\xF2\xFB (\xEE\xE1/\xEC\xE8\xED)\n";
    std::string rows;
    for (int r = 0; r < kFrames; ++r)
      rows += std::to_string(r * 7 % 1000) + ";" + std::to_string(800 + r) + "\n";
    const std::size_t each = (intake::kMaxLogBytes - text.size() - rows.size()) / kLongValueFrames.size();
    for (int r = 0; r < kFrames; ++r) {
      const bool wide =
          std::find(kLongValueFrames.begin(), kLongValueFrames.end(), r) != kLongValueFrames.end();
      text += (wide ? longWord(each + std::to_string(r * 7 % 1000).size()) : std::to_string(r * 7 % 1000)) +
              ";" + std::to_string(800 + r) + "\n";
    }
    return text;
  }
  if (f.nameLetters > 0) {
    text = longWord(f.nameLetters) +
           ";\xCE\xE1\xEE\xF0\xEE\xF2\xFB (\xEE\xE1/\xEC\xE8\xED);\xC4\xE0\xE2\xEB\xE5\xED\xE8\xE5;"
           "\xC2\xF0\xE5\xEC\xFF (\xF1\xE5\xEA)\n";
    for (int r = 0; r < kFrames; ++r)
      text += std::to_string(r * 7 % 1000) + ";" + std::to_string(800 + r * 13 % 5000) + ";" +
              std::to_string(r % 97) + "," + std::to_string(r % 10) + ";" + std::to_string(r) + ",25\n";
    return text;
  }
  std::string rows;
  for (int r = 0; r < kFrames; ++r) rows += std::to_string(r * 7 % 1000) + "\n";
  const std::size_t name = intake::kMaxLogBytes - rows.size() - 1;
  return longWord(name) + "\n" + rows;
}

struct Figures {
  double targetMs;
  bool allMet = true;
  void print(const char* part, double ms) {
    const bool met = ms <= targetMs;
    allMet = allMet && met;
    // Cyrillic letters take two bytes: padded by letters.
    const int letters = static_cast<int>(QString::fromUtf8(part).size());
    std::printf("  %s%*s %9.1f ms  (target <= %.0f)%s\n", part, std::max(0, 48 - letters), "", ms, targetMs,
                met ? "" : "  MISSED");
    std::fflush(stdout);
  }
  template <typename Action>
  void time(const char* part, Action&& action) {
    const auto t0 = Clock::now();
    action();
    paintAndFlush();
    print(part, msSince(t0));
  }
};

int runFile(const NameFile& f) {
  QTemporaryDir dir;
  const QString csvPath = dir.filePath("long_name.csv");
  {
    const std::string raw = csvText(f);
    QFile file(csvPath);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(raw.data(), qint64(raw.size())) != qint64(raw.size())) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(csvPath));
      return 1;
    }
    std::printf("== %s: a CSV file of %zu bytes, %d frames\n", f.label, raw.size(), kFrames);
    std::fflush(stdout);
  }
  QStringList errors;
  MainWindow w(bench::benchStartUp(dir, csvPath, errors));
  if (!bench::showExposed(w)) return 1;
  Figures fig{f.targetMs};

  bench::namedChild<QRadioButton>(&w, "RCsv")->click();
  paintAndFlush();
  auto* load = bench::namedChild<QPushButton>(&w, "BZagrLogTime1");
  fig.time("import, press to first frame", [&] { load->click(); });
  if (!w.session().hasFrames() || !errors.isEmpty()) {
    std::fprintf(stderr, "%s: import failed: %s\n", f.label, qPrintable(errors.join(" | ")));
    return 1;
  }
  w.frameNavigation()->setRedrawIntervalUnits(0);

  // Tab 0 holds the measured columns, the long name first.
  const auto& tab = w.session().tabs()[0];
  const int rows = static_cast<int>(tab.size());
  std::vector<bool> ticks(static_cast<std::size_t>(rows), true);
  std::vector<int> order;
  for (int i = 0; i < rows && i < 12; ++i) order.push_back(i);
  fig.time("sector 1 chosen (panels, charts, sector table)",
           [&] { w.sectors().apply(1, 0, 0, ticks, order); });
  fig.time("multi-chart chosen", [&] { w.sectors().apply(7, 0, 0, ticks, order); });
  fig.time("chart-tab table of the upper charts chosen", [&] { w.sectors().apply(8, 0, 0, ticks, order); });
  w.chartRow(0)->chooserPages()->setCurrentWidget(w.chartTable(1));

  struct Page {
    int index;
    const char* name;
  };
  const std::array<Page, 5> pages{{
      {1, "Параметры"},
      {2, "Графики (верх)"},
      {4, "Мульти - график"},
      {5, "Таблицы (верх)"},
      {7, "Общая таблица"},
  }};
  auto* track = bench::namedChild<QSlider>(&w, "Track");
  for (const Page& p : pages) {
    const std::string first = std::string("first show: ") + p.name;
    fig.time(first.c_str(), [&] { w.pageAll()->setCurrentIndex(p.index); });
    const std::string small = std::string("resize to 600 x 570: ") + p.name;
    fig.time(small.c_str(), [&] { w.resize(600, 570); });
    const std::string large = std::string("resize to 1920 x 1040: ") + p.name;
    fig.time(large.c_str(), [&] { w.resize(1920, 1040); });
    std::vector<double> steps;
    for (int i = 0; i < kSteps; ++i) {
      const auto s0 = Clock::now();
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
      QApplication::sendEvent(track, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
      QApplication::sendEvent(track, &release);
      paintAndFlush();
      steps.push_back(msSince(s0));
    }
    const bench::StepFigures s = bench::stepFigures(steps);
    const std::string median = std::string("frame step, median: ") + p.name;
    fig.print(median.c_str(), s.median);
    const std::string slowest = std::string("frame step, slowest: ") + p.name;
    fig.print(slowest.c_str(), *std::max_element(steps.begin(), steps.end()));
  }

  SelectionWindow* selection = w.selectionWindow();
  fig.time("selection window opened on the name's tab", [&] {
    selection->prepareFor(1, 0, 0, ticks, order);
    selection->show();
  });
  fig.time("selection window resized",
           [&] { selection->resize(selection->width() + 200, selection->height()); });
  selection->hide();
  paintAndFlush();
  std::printf("  %s\n", fig.allMet ? "every target met" : "some targets missed");
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* limitText = std::getenv("KORVANTA_LONG_NAME_LIMIT_S");
  const int limit = limitText ? std::max(1, std::atoi(limitText)) : 300;
  return bench::runPartsApart(
      argc, argv, "bench_ui_long_names", "--file", kFiles.size(),
      [](std::size_t k) { return kFiles[k].label; }, [](std::size_t k) { return runFile(kFiles[k]); }, limit);
}
