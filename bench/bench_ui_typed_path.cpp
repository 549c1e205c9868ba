// A log and a CSV file loaded from a path typed into the log field, offscreen: the path
// typed letter by letter (each letter as a keyboard's input method gives it, so the field
// completes and names the path at every letter), then the load pressed, until the load
// is over. Prints the time of each; run under
//   valgrind --tool=callgrind --instr-atstart=no bench_ui_typed_path
// the instructions counted are those of the typing and the load alone.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>

#include "bench/support/ui_bench.h"
#include "core/intake/log_tables.h"
#include "core/profiles/profile_chooser.h"
#include "tests/ui/intake/load_window.h"
#include "ui/app/frame_navigation.h"
#include "ui/intake/load_command.h"
#include "ui/intake/log_panel.h"
#include "ui/intake/profile_chooser_page.h"
#include "ui/session/log_session.h"

namespace {

using namespace korvanta;
using namespace korvanta::ui;
using Clock = std::chrono::steady_clock;

enum class Kind { Log, Csv };

QString writeCsv(const QString& path, int rows) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return {};
  QByteArray text = "time;rpm;speed;load;throttle;coolant;air;lambda\n";
  for (int r = 0; r < rows; ++r) {
    text += QByteArray::number(r * 0.25) + ";" + QByteArray::number(800 + r % 3000);
    for (int c = 0; c < 6; ++c) text += ";" + QByteArray::number((r * (c + 3)) % 977);
    text += "\n";
  }
  f.write(text);
  return path;
}

void BM_LoadFromTypedPath(benchmark::State& state) {
  const Kind kind = state.range(0) == 0 ? Kind::Log : Kind::Csv;
  QTemporaryDir dir;
  const QString folder = dir.filePath(QString::fromUtf8("Логи диагностики/2026"));
  QDir().mkpath(folder);
  QString path;
  if (kind == Kind::Log) {
    QTemporaryDir generated;
    path = folder + "/b1797 v2.log";
    QFile::rename(bench::writeGeneratedLog(generated, 2'000'000), path);
  } else {
    path = writeCsv(folder + "/b1797 v2.csv", 20'000);
  }
  for (auto _ : state) {
    QWidget window;
    auto* col = new QVBoxLayout(&window);
    FrameRowWidgets row = ui::testing::addFrameRow(&window, col);
    auto* pages = new QTabWidget(&window);
    col->addWidget(pages, 1);
    const ui::testing::ProfilePage first = ui::testing::addProfilePage(pages, "profile");
    LogSession session;
    FrameNavigation nav(session, row);
    Dialogs d;
    d.error = [](QWidget*, const QString& t) { std::fprintf(stderr, "error: %s\n", qPrintable(t)); };
    d.beep = [] {};
    d.openFile = [](QWidget*, const QString&, const QString&, const QString&, int) { return QString(); };
    d.help = [](const QString&, const QString&) {};
    LoadCommand::Parts parts;
    parts.window = &window;
    parts.session = &session;
    LoadCommand cmd(std::move(parts), first.chooser, first.log, d);
    window.resize(1400, 900);
    window.show();
    if (kind == Kind::Log)
      cmd.chooserPage()->choose(*profiles::FindProfileRadio("RVazEbu_me1797v"));
    else
      cmd.panel()->csvKind->setChecked(true);
    QLineEdit* field = cmd.panel()->logPath;
    field->setFocus();
    QApplication::processEvents();

    const auto t0 = Clock::now();
    CALLGRIND_START_INSTRUMENTATION;
    for (const QChar letter : path) {
      QInputMethodEvent typed;
      typed.setCommitString(QString(letter));
      QApplication::sendEvent(field, &typed);
    }
    QApplication::processEvents();
    cmd.panel()->load->click();
    QApplication::processEvents();
    CALLGRIND_STOP_INSTRUMENTATION;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (session.log().rowCount() < 100) state.SkipWithError("load failed");
    state.counters["typed_and_loaded_ms"] = ms;
    std::printf("%s: %d frames, typed and loaded in %.0f ms\n", kind == Kind::Log ? "log" : "csv",
                session.log().rowCount(), ms);
  }
}
BENCHMARK(BM_LoadFromTypedPath)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return korvanta::bench::runUiBenchmarks(argc, argv); }
