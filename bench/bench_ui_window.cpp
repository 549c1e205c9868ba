// The real main window on a real X server (the xcb platform): for each of the four
// decoder families a 10 MB log is loaded as a user loads it (the profile's radio, then
// the load button; the file dialog answers the generated log), every view is filled
// (sectors 1..6 with twelve parameters each, the multi-chart, the three chart-tab
// tables on show, the general table), the redraw throttle is off, and 300 frames are
// stepped through the track bar on every page, each step painted and its pixels handed
// to the X server before the next; the multi-chart is stepped once more with its first
// parameter highlighted (drawn twice as wide over the random, jagged values of the
// generated answers). Per family it prints, each with its target:
//   - per page the median, mean and 90th percentile of a step;
//   - the time from the press of the load button to the first frame on screen, for
//     the first load (pressed a second after the profile's radio, as a user would) and
//     for a reload of the same log with every view full;
//   - the page faults and the processor time (the system's part beside it) of the
//     process over the first load, which tell on a busy machine what the wall time
//     also holds waits for a processor;
//   - the peak resident size of the process.
// Beside each page's figures it prints how many widgets a step repaints (paint events
// per step), which tells what a step redraws.
//
// Without DISPLAY the program starts an Xvfb of its own (1920 x 1080) and stops it at
// the end; without Xvfb it says so and ends. Each family runs in a fresh process (this
// program again with --family <n>), so that each peak is that family's own. An argument
// runs only the families whose name holds it ("me1797").
//
// For profiling one part, KORVANTA_PERF_CONTROL=<control fifo>,<ack fifo> of
//   perf record -D -1 --control fifo:<control fifo>,<ack fifo> -g -- bench_ui_window me1797
// enables perf only around the part KORVANTA_PERF_PART names: "first" (the first load),
// "reload", or a page's index in PageAll (1..7; "4h" for the multi-chart with a highlighted
// parameter), whose steps are then the only ones taken. The instructions of the first load
// alone, repeatable on a busy machine, are counted on a running X server with
//   KORVANTA_PERF_PART=first valgrind --tool=callgrind --toggle-collect='*pressToFirstFrame*'
//     --dump-after='(anonymous namespace)::pressToFirstFrame(QPushButton*)'
//     bench_ui_window --family 0
// (the first dump is the first load, the second the reload). The load's progress is
// painted by the clock, so those counts are compared part by part (the read, the load's
// end, the first frame's drawing), not in all.
//
// Under callgrind started with --instr-atstart=no, on a running X server,
//   KORVANTA_STEPS=60 valgrind --tool=callgrind --instr-atstart=no bench_ui_window --family 0
// counts the reload and each page's steps alone, each in a dump of its own named after
// the part ("reload", "1" .. "7", "4h"); KORVANTA_PERF_PART still picks one part. The
// reload's count holds the progress painted by the clock (LoadCommand::progress), which
// is taken off before two counts are compared. KORVANTA_STEPS sets the steps a page takes
// (300 unless told, 1 to 100000).
#include <sys/resource.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KORVANTA_HAS_CALLGRIND 1
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/log_generator.h"
#include "bench/support/step_figures.h"
#include "bench/support/window_bench.h"
#include "core/intake/load_context.h"
#include "ui/app/frame_navigation.h"
#include "ui/app/main_window.h"
#include "ui/charts/chart_row_page.h"
#include "ui/charts/multi_chart_page.h"
#include "ui/intake/load_command.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/tables/chart_tab_table.h"

namespace {

using namespace korvanta;
using namespace korvanta::ui;
using bench::Clock;
using bench::msSince;
using bench::paintAndFlush;

constexpr int kDefaultStepsPerPage = 300;
constexpr double kStepTargetMs = 5;
constexpr double kFirstLoadTargetMs = 60;
constexpr double kReloadTargetMs = 60;
constexpr double kPeakTargetMb = 250;

struct Family {
  const char* name;
  const char* radio;  // the profile's radio on the first page
  bench::LogLayout (*layout)();
};

constexpr std::array<Family, 4> kFamilies{{
    {"vaz_me1797", "RVazEbu_me1797v", bench::me1797Layout},
    {"vaz_kline_m154", "RVazEbu_m154r", bench::m154Layout},
    {"climate_panas", "RVazKlimat_Panas", bench::climatePanasLayout},
    {"gaz_m11e3", "RGazEbu_m11e3et", bench::gazM11e3Layout},
}};

// The pages stepped through, by their index in PageAll; `highlighted`: with the first
// parameter of the multi-chart highlighted.
struct Page {
  int index;
  const char* name;
  bool highlighted = false;
};
constexpr std::array<Page, 8> kPages{{
    {1, "Параметры"},
    {2, "Графики (верх)"},
    {3, "Графики (низ)"},
    {4, "Мульти - график"},
    {4, "Мульти, подсветка", true},
    {5, "Таблицы (верх)"},
    {6, "Таблицы (низ)"},
    {7, "Общая таблица"},
}};

// perf record's control, when the profile is to cover one part only.
class PerfControl {
 public:
  PerfControl() {
    const char* fifos = std::getenv("KORVANTA_PERF_CONTROL");
    const char* part = std::getenv("KORVANTA_PERF_PART");
    if (part) part_ = part;
    if (!fifos) return;
    const std::string both = fifos;
    const std::size_t comma = both.find(',');
    if (comma == std::string::npos) return;
    control_ = std::fopen(both.substr(0, comma).c_str(), "w");
    ack_ = std::fopen(both.substr(comma + 1).c_str(), "r");
  }
  ~PerfControl() {
    if (control_) std::fclose(control_);
    if (ack_) std::fclose(ack_);
  }
  // Whether part `name` is run (every part when none is named).
  bool runs(const std::string& name) const { return part_.empty() || part_ == name; }
  // Whether part `name` is profiled: the one named, or under callgrind every part run.
  bool profiles(const std::string& name) const { return part_ == name || (underCallgrind() && runs(name)); }
  // Starts or ends the profile of part `name`.
  void set(bool on, const std::string& name = {}) {
#ifdef KORVANTA_HAS_CALLGRIND
    if (underCallgrind()) {
      if (on) {
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
      } else {
        CALLGRIND_STOP_INSTRUMENTATION;
        CALLGRIND_DUMP_STATS_AT(name.c_str());
      }
      return;
    }
#endif
    if (!control_ || !ack_) return;
    std::fputs(on ? "enable\n" : "disable\n", control_);
    std::fflush(control_);
    char line[16];
    if (!std::fgets(line, sizeof line, ack_)) std::fprintf(stderr, "perf gave no ack\n");
  }

 private:
  static bool underCallgrind() {
#ifdef KORVANTA_HAS_CALLGRIND
    return RUNNING_ON_VALGRIND != 0;
#else
    return false;
#endif
  }
  std::string part_;
  std::FILE* control_ = nullptr;
  std::FILE* ack_ = nullptr;
};

// This process's page faults and processor time so far (user and system, in ms).
struct ProcessCounts {
  long faults = 0;
  double cpuMs = 0;
  double systemMs = 0;
  static ProcessCounts now() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return {u.ru_minflt, ms(u.ru_utime) + ms(u.ru_stime), ms(u.ru_stime)};
  }
  ProcessCounts since(const ProcessCounts& before) const {
    return {faults - before.faults, cpuMs - before.cpuMs, systemMs - before.systemMs};
  }
};

// Counts the paint events every widget gets.
class PaintCounter : public QObject {
 public:
  long count = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count;
    return false;
  }
};

// Presses the load button and waits until the frame it loads is on screen: the time
// taken, in ms. Never inlined, so that a profiler can be told to count this part alone.
[[gnu::noinline]] double pressToFirstFrame(QPushButton* load) {
  const auto t0 = Clock::now();
  load->click();
  paintAndFlush();
  return msSince(t0);
}

// Twelve parameters (or as many as there are) in every sector 1..6 and the
// multi-chart, from the tabs that hold twelve, in turn.
int fillEverySector(MainWindow& w) {
  const auto& tabs = w.session().tabs();
  std::vector<int> full;
  int largest = 0;
  for (int t = 0; t < static_cast<int>(tabs.size()); ++t) {
    if (tabs[t].size() >= 12) full.push_back(t);
    if (tabs[t].size() > tabs[largest].size()) largest = t;
  }
  if (full.empty()) full.push_back(largest);
  int chosen = 0;
  for (int s = 1; s <= 7; ++s) {
    const int k = (s - 1) % static_cast<int>(full.size());
    const int tab = full[static_cast<std::size_t>(k)];
    const int rows = static_cast<int>(tabs[tab].size());
    // A second round over the same tab takes the next twelve where there are any.
    int first = 12 * ((s - 1) / static_cast<int>(full.size()));
    if (first + 12 > rows) first = 0;
    std::vector<bool> ticks(static_cast<std::size_t>(rows), false);
    std::vector<int> order;
    for (int i = first; i < rows && order.size() < 12; ++i) {
      ticks[static_cast<std::size_t>(i)] = true;
      order.push_back(i);
    }
    w.sectors().apply(s, tab, 0, ticks, order);
    chosen += static_cast<int>(order.size());
  }
  return chosen;
}

int runFamily(const Family& f) {
  PerfControl perf;
  QTemporaryDir dir;
  const QString logPath = dir.filePath(QString::fromLatin1(f.name) + ".log");
  {
    const std::string raw = bench::generateLog(f.layout(), intake::kMaxLogBytes);
    QFile file(logPath);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(raw.data(), qint64(raw.size())) != qint64(raw.size())) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(logPath));
      return 1;
    }
  }
  QStringList errors;
  MainWindow w(bench::benchStartUp(dir, logPath, errors));
  if (!bench::showExposed(w)) return 1;

  // The first load, as a user does it: a user takes a second at least to choose the
  // profile and reach the button, and the window's start-up work off the UI thread (the
  // load's memory made ready) runs meanwhile.
  bench::namedChild<QRadioButton>(&w, f.radio)->click();
  paintAndFlush();
  const auto profileChosen = Clock::now();
  while (msSince(profileChosen) < 1000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  paintAndFlush();
  auto* load = bench::namedChild<QPushButton>(&w, "BZagrLogTime1");
  if (perf.profiles("first")) perf.set(true);
  const ProcessCounts beforeFirst = ProcessCounts::now();
  const double firstMs = pressToFirstFrame(load);
  const ProcessCounts firstCounts = ProcessCounts::now().since(beforeFirst);
  if (perf.profiles("first")) perf.set(false, "first");
  if (!w.session().hasFrames() || !errors.isEmpty()) {
    std::fprintf(stderr, "%s: load failed: %s\n", f.name, qPrintable(errors.join(" | ")));
    return 1;
  }

  // Every view full: the sectors and the multi-chart, the chart-tab tables on show.
  const int chosen = fillEverySector(w);
  w.chartRow(0)->chooserPages()->setCurrentWidget(w.chartTable(1));
  w.chartRow(1)->chooserPages()->setCurrentWidget(w.chartTable(2));
  w.multiChartPage()->chooserPages()->setCurrentWidget(w.chartTable(3));
  w.frameNavigation()->setRedrawIntervalUnits(0);
  // Every page shown once, so that each is laid out and filled before the reload.
  for (const Page& p : kPages) {
    w.pageAll()->setCurrentIndex(p.index);
    paintAndFlush();
  }

  // The reload of the same log with the same profile: every choice is applied again.
  w.pageAll()->setCurrentIndex(0);
  paintAndFlush();
  if (perf.profiles("reload")) perf.set(true);
  const double reloadMs = pressToFirstFrame(load);
  if (perf.profiles("reload")) perf.set(false, "reload");
  if (!w.session().hasFrames() || !errors.isEmpty()) {
    std::fprintf(stderr, "%s: reload failed: %s\n", f.name, qPrintable(errors.join(" | ")));
    return 1;
  }
  w.frameNavigation()->setRedrawIntervalUnits(0);

  const int frames = w.session().frameCount();
  std::printf("== %s: %d frames, %d parameters chosen in sectors 1..7, window %dx%d\n", f.name, frames,
              chosen, w.width(), w.height());
  std::printf("  first load, press to first frame  %7.1f ms  (target <= %.0f)%s\n", firstMs,
              kFirstLoadTargetMs, firstMs <= kFirstLoadTargetMs ? "" : "  MISSED");
  std::printf("  first load: %ld page faults, %.1f ms of processor time (%.1f ms in the system)\n",
              firstCounts.faults, firstCounts.cpuMs, firstCounts.systemMs);
  std::printf("  reload with every view full       %7.1f ms  (target <= %.0f)%s\n", reloadMs, kReloadTargetMs,
              reloadMs <= kReloadTargetMs ? "" : "  MISSED");

  const char* stepsAsked = std::getenv("KORVANTA_STEPS");
  const int stepsPerPage =
      stepsAsked ? static_cast<int>(std::clamp(std::strtol(stepsAsked, nullptr, 10), 1L, 100000L))
                 : kDefaultStepsPerPage;
  auto* track = bench::namedChild<QSlider>(&w, "Track");
  int start = std::min(1000, frames / 4);
  bool allMet = firstMs <= kFirstLoadTargetMs && reloadMs <= kReloadTargetMs;
  PaintCounter paints;
  QApplication::instance()->installEventFilter(&paints);
  std::printf("  %-18s %8s %8s %8s %7s  (target: mean and p90 <= %.0f ms)\n", "page", "median", "mean", "p90",
              "paints", kStepTargetMs);
  for (const Page& p : kPages) {
    const std::string part = std::to_string(p.index) + (p.highlighted ? "h" : "");
    if (!perf.runs(part)) continue;
    MultiChartPage* multi = w.multiChartPage();
    if (multi->highlighted(0) != p.highlighted) multi->toggleHighlight(0);
    w.pageAll()->setCurrentIndex(p.index);
    track->setValue(start);
    paintAndFlush();
    std::vector<double> steps;
    steps.reserve(stepsPerPage);
    if (perf.profiles(part)) perf.set(true);
    paints.count = 0;
    for (int i = 0; i < stepsPerPage; ++i) {
      const int before = w.session().currentFrame();
      const auto s0 = Clock::now();
      // The arrow key on the track bar, as a user steps.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
      QApplication::sendEvent(track, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
      QApplication::sendEvent(track, &release);
      paintAndFlush();
      steps.push_back(msSince(s0));
      if (w.session().currentFrame() == before) {
        std::fprintf(stderr, "%s: the track bar did not step at frame %d\n", f.name, before);
        return 1;
      }
    }
    if (perf.profiles(part)) perf.set(false, part);
    start += stepsPerPage + 50;
    const bench::StepFigures fig = bench::stepFigures(steps);
    const bool met = fig.mean <= kStepTargetMs && fig.p90 <= kStepTargetMs;
    allMet = allMet && met;
    // Cyrillic names take two bytes a letter: padded by their letters.
    const QString name = QString::fromUtf8(p.name);
    std::printf("  %s%*s %8.2f %8.2f %8.2f %7.1f%s\n", p.name,
                std::max(0, 18 - static_cast<int>(name.size())), "", fig.median, fig.mean, fig.p90,
                static_cast<double>(paints.count) / stepsPerPage, met ? "" : "  MISSED");
  }
  const double peakMb = static_cast<double>(bench::peakRssKb()) / 1024.0;
  allMet = allMet && peakMb <= kPeakTargetMb;
  std::printf("  peak resident size %.0f MB  (target <= %.0f)%s\n", peakMb, kPeakTargetMb,
              peakMb <= kPeakTargetMb ? "" : "  MISSED");
  std::printf("  %s\n", allMet ? "every target met" : "some targets missed");
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return bench::runPartsApart(
      argc, argv, "bench_ui_window", "--family", kFamilies.size(),
      [](std::size_t k) { return kFamilies[k].name; }, [](std::size_t k) { return runFamily(kFamilies[k]); });
}
