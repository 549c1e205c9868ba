// A log and a CSV file loaded from a path typed into the log field, offscreen: the path
// typed letter by letter (each letter as a keyboard's input method gives it, so the field
// completes and names the path at every letter), then the load pressed, until the load
// is over. Prints the time of each; run under
//   valgrind --tool=callgrind --instr-atstart=no bench_ui_typed_path
// the instructions counted are those of the typing and the load alone. The completion list
// of a large folder, with and without names that read alike, is counted the same way.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <QApplication>
#include <QCompleter>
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
#include "ui/intake/readable_path_completion.h"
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

// The completion list of a folder of 10,000 names, filled as the "/" after the folder is
// typed: names of Cyrillic letters (each read through the twin rule's check), and, with the
// argument 1, one name in ten beside its twin written with a combining mark, shown raw.
void BM_CompletionOfALargeFolder(benchmark::State& state) {
  const bool twins = state.range(0) == 1;
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("Логи"));
  QDir().mkpath(folder);
  constexpr int kNames = 10'000;
  int written = 0;
  for (int k = 0; written < kNames; ++k) {
    QFile(folder + QStringLiteral("/Отчёт поездки %1.csv").arg(k)).open(QIODevice::WriteOnly);
    ++written;
    if (twins && k % 10 == 0 && written < kNames) {
      QFile(folder + QStringLiteral("/Отче\u0308т поездки %1.csv").arg(k)).open(QIODevice::WriteOnly);
      ++written;
    }
  }
  for (auto _ : state) {
    QWidget window;
    auto* col = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    col->addWidget(field);
    completeReadablePaths(field);
    window.resize(900, 600);
    window.show();
    field->setFocus();
    QInputMethodEvent typedFolder;
    typedFolder.setCommitString(folder);
    QApplication::sendEvent(field, &typedFolder);
    QApplication::processEvents();

    const auto t0 = Clock::now();
    CALLGRIND_START_INSTRUMENTATION;
    QInputMethodEvent slash;
    slash.setCommitString(QStringLiteral("/"));
    QApplication::sendEvent(field, &slash);
    QApplication::processEvents();
    CALLGRIND_STOP_INSTRUMENTATION;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    const int rows = field->completer()->model()->rowCount();
    if (rows != kNames) state.SkipWithError("the list does not hold the folder's names");
    state.counters["listed_ms"] = ms;
    std::printf("%s: %d rows listed in %.0f ms\n", twins ? "with twins" : "no twins", rows, ms);
  }
}
BENCHMARK(BM_CompletionOfALargeFolder)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return korvanta::bench::runUiBenchmarks(argc, argv); }
