// The main road under load, offscreen: a 10 MB log generated for Bosch ME17.9.7
// (b1797v) is loaded through the load command, from the click until frame 0 is shown,
// then 1,000 frames are stepped with the general table visible (each step drawn and
// painted). Prints the load time, the median time per step and the peak resident size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/support/step_figures.h"
#include "bench/support/ui_bench.h"
#include "core/intake/log_tables.h"
#include "core/profiles/profile_chooser.h"
#include "tests/ui/intake/load_window.h"
#include "ui/app/frame_navigation.h"
#include "ui/intake/load_command.h"
#include "ui/intake/log_panel.h"
#include "ui/intake/profile_chooser_page.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/session/settings_binding.h"
#include "ui/session/view_services.h"
#include "ui/tables/tables_page.h"

namespace {

using namespace korvanta;
using namespace korvanta::ui;
using Clock = std::chrono::steady_clock;

// Runs once; the window, session, table page and load command are built inside the loop, while the
// generated 10 MB log is written only once, before it, into a temporary folder that outlives the
// loop.
void BM_LoadAndStep(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = bench::writeGeneratedLog(dir, 10'000'000);
  for (auto _ : state) {
    QWidget window;
    auto* col = new QVBoxLayout(&window);
    FrameRowWidgets row = ui::testing::addFrameRow(&window, col);
    auto* pages = new QTabWidget(&window);
    col->addWidget(pages, 1);
    const ui::testing::ProfilePage first = ui::testing::addProfilePage(pages, "profile");
    LogSession session;
    SettingsBinding settings(nullptr);
    SectorAssignment sectors(session);
    // The page is created without a parent and only joins the tab widget after the click, so it
    // takes no part in the load command's work before the timer starts.
    auto* general = new GeneralTablePage(ViewServices{session, settings, sectors, Dialogs{}});
    const intake::LoadedLog& log = session.log();
    FrameNavigation nav(session, row);
    bool frame0 = false;
    // Once any frameChanged reports frame 0, the flag stays true, so later frame changes cannot
    // clear it; the check after the load relies on this.
    QObject::connect(&session, &LogSession::frameChanged, [&](int f) { frame0 = frame0 || f == 0; });
    Dialogs d;
    d.error = [](QWidget*, const QString& t) { std::fprintf(stderr, "error: %s\n", qPrintable(t)); };
    d.beep = [] {};
    // Ignores its arguments and hands back the generated file, so the load goes ahead with no file
    // dialog on screen.
    d.openFile = [&](QWidget*, const QString&, const QString&, const QString&, int) { return path; };
    d.help = [](const QString&, const QString&) {};
    LoadCommand::Parts parts;
    parts.window = &window;
    parts.session = &session;
    LoadCommand cmd(std::move(parts), first.chooser, first.log, d);
    window.resize(1400, 900);
    window.show();
    // The profile is chosen and its events processed before t0, so choosing it does not count
    // toward the load time.
    cmd.chooserPage()->choose(*profiles::FindProfileRadio("RVazEbu_me1797v"));
    QApplication::processEvents();

    // The load time covers the click, adding and showing the general page, and the pending events
    // processed after it, which lay out and paint the first frame.
    const auto t0 = Clock::now();
    cmd.panel()->load->click();
    pages->addTab(general, "general");  // the general table on show from here on
    pages->setCurrentWidget(general);
    QApplication::processEvents();
    const double loadMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (!frame0 || log.rowCount() < 1000) state.SkipWithError("load failed");

    // Every step drawn: the throttle is measured elsewhere.
    nav.setRedrawIntervalUnits(0);
    std::vector<double> steps;
    steps.reserve(1000);
    // Each step starts timing before setValue and stops after processEvents, so the figure
    // includes navigation, drawing and painting of the visible general table; frames 1 to 1000
    // need the 1000 rows checked above.
    for (int f = 1; f <= 1000; ++f) {
      const auto s0 = Clock::now();
      row.track->setValue(f);
      QApplication::processEvents();
      steps.push_back(std::chrono::duration<double, std::milli>(Clock::now() - s0).count());
    }
    const double median = bench::stepFigures(steps).median;
    const long rss = bench::peakRssKb();
    state.counters["load_ms"] = loadMs;
    state.counters["step_median_ms"] = median;
    // The peak arrives in kB, so 262,144 kB is printed as 256 MB.
    state.counters["peak_rss_mb"] = rss / 1024.0;
    std::printf(
        "frames %d  load %.0f ms (target <= 150)  step median %.2f ms (target <= 5)  peak RSS %.0f MB "
        "(target <= 250)\n",
        log.rowCount(), loadMs, median, rss / 1024.0);
  }
}
BENCHMARK(BM_LoadAndStep)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return korvanta::bench::runUiBenchmarks(argc, argv); }
