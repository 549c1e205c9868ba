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
#include <QEventLoop>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "bench/support/ui_bench.h"
#include "core/intake/log_tables.h"
#include "core/names/folder_names.h"
#include "core/profiles/profile_chooser.h"
#include "tests/ui/intake/load_window.h"
#include "ui/app/frame_navigation.h"
#include "ui/common/file_system_threads.h"
#include "ui/common/folder_news.h"
#include "ui/common/shown_path.h"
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

// What the application's aboutToQuit does for the folders' work beside the window.
void endTheProgram() { FolderNews::programEnds(); }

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

// What a keyboard's input method hands the focused `field`: `text`, committed at once.
void commitText(QWidget* field, const QString& text) {
  QInputMethodEvent typed;
  typed.setCommitString(text);
  QApplication::sendEvent(field, &typed);
}

// A window of one path field completing readable paths, shown at 900 x 600, the field
// focused and `folder` typed into it.
struct FolderTypedInAField {
  explicit FolderTypedInAField(const QString& folder) {
    auto* col = new QVBoxLayout(&window);
    field = new QLineEdit(&window);
    col->addWidget(field);
    completeReadablePaths(field);
    window.resize(900, 600);
    window.show();
    field->setFocus();
    commitText(field, folder);
  }
  QWidget window;
  QLineEdit* field = nullptr;
};

// The log tab as the window composes it, shown at 1400 x 900, for a bench to type and load
// in. Errors go to the standard error stream.
struct LogTab : ui::testing::LogTabWindow {
  LogTab()
      : ui::testing::LogTabWindow(
            QSize(1400, 900), [](const QString& t) { std::fprintf(stderr, "error: %s\n", qPrintable(t)); }) {}
};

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
    LogTab tab;
    LogSession& session = tab.session;
    LoadCommand& cmd = *tab.cmd;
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
      commitText(field, QString(letter));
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
    const FolderTypedInAField typed(folder);
    QLineEdit* field = typed.field;
    QApplication::processEvents();

    const auto t0 = Clock::now();
    CALLGRIND_START_INSTRUMENTATION;
    commitText(field, QStringLiteral("/"));
    const double keyMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    // A folder of this size is read and listed beside the window: its rows come back later.
    QAbstractItemModel* rowsModel = field->completer()->model();
    if (rowsModel->rowCount() != kNames) {
      QEventLoop listed;
      const auto check = [&] {
        if (rowsModel->rowCount() == kNames) listed.quit();
      };
      QObject::connect(rowsModel, &QAbstractItemModel::modelReset, &listed, check);
      QObject::connect(rowsModel, &QAbstractItemModel::rowsInserted, &listed, check);
      QObject::connect(rowsModel, &QAbstractItemModel::layoutChanged, &listed, check);
      QTimer::singleShot(60'000, &listed, &QEventLoop::quit);
      listed.exec();
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    const int rows = rowsModel->rowCount();
    if (rows != kNames) state.SkipWithError("the list does not hold the folder's names");
    // The title's road: a path through the folder, now judged, as the window shows it.
    const QString onePath = folder + QStringLiteral("/Отчёт поездки 7.csv");
    const auto t1 = Clock::now();
    CALLGRIND_START_INSTRUMENTATION;
    const QString shown = shownPath(onePath);
    CALLGRIND_STOP_INSTRUMENTATION;
    const double titleMs = std::chrono::duration<double, std::milli>(Clock::now() - t1).count();
    if (shown.isEmpty()) state.SkipWithError("no shown path");
    state.counters["key_ms"] = keyMs;
    state.counters["listed_ms"] = ms;
    state.counters["title_ms"] = titleMs;
    std::printf("%s: %d rows listed in %.0f ms (the key %.1f ms); the title's path shown in %.3f ms\n",
                twins ? "with twins" : "no twins", rows, ms, keyMs, titleMs);
  }
}
BENCHMARK(BM_CompletionOfALargeFolder)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// A folder of `names` names on the path to a CSV file ("<folder>/logs/run.csv"), made once
// and kept under /tmp across runs (a million files take a while to make): ASCII names, or
// names that are costly to normalise, each a letter and 122 combining marks in reverse
// canonical order (251 bytes; the marks above, U+0300 or U+0301 by the name's bits, each
// before a mark below, U+0316, which NFC puts first).
std::string namesFixture(int names, bool costly) {
  const std::string folder =
      "/tmp/korvanta-bench-names/" + std::string(costly ? "costly-" : "ascii-") + std::to_string(names);
  const std::string done = folder + "/logs/.made";
  if (std::filesystem::exists(done)) return folder;
  std::filesystem::create_directories(folder + "/logs");
  for (int k = 0; k < names; ++k) {
    std::string name;
    if (costly) {
      name = "a";
      for (int m = 0; m < 61; ++m) {
        name += (k >> (m % 20)) & 1 ? "\xCC\x81" : "\xCC\x80";
        name += "\xCC\x96";
      }
      name += ".csv";
    } else {
      name = "log_" + std::to_string(1'000'000 + k) + ".csv";
    }
    const int fd = ::open((folder + "/" + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  }
  writeCsv(QString::fromStdString(folder + "/logs/run.csv"), 20'000);
  QFile(QString::fromStdString(done)).open(QIODevice::WriteOnly);
  // Modified well before it is judged: its judgement holds once made.
  const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 10, 0}};
  ::utimensat(AT_FDCWD, folder.c_str(), times, 0);
  return folder;
}

// The longest the window's thread is held while `ms` of wall time go by: every event that
// came (a worker's rows, a folder judged) handled as it comes.
double longestHoldFor(double ms) {
  double longest = 0;
  const auto until = Clock::now() + std::chrono::duration<double, std::milli>(ms);
  do {
    const auto t0 = Clock::now();
    QApplication::processEvents();
    longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (Clock::now() < until);
  return longest;
}

// A path typed into the log field letter by letter, as a brisk typist types (a letter every
// 80 ms), through a folder of 10^4, 10^5 or 10^6 ASCII names or 10^5 costly ones, the CSV
// kind chosen; then the load pressed. Reported: the longest hold of the window's thread
// while the key into the large folder ("/") is handled and what it set going comes back,
// the longest hold of each key after it, and the load from its press to its end.
void BM_KeystrokesThroughALargeFolder(benchmark::State& state) {
  const int names = static_cast<int>(state.range(0));
  const bool costly = state.range(1) == 1;
  const std::string folder = namesFixture(names, costly);
  for (auto _ : state) {
    LogTab tab;
    LogSession& session = tab.session;
    LoadCommand& cmd = *tab.cmd;
    cmd.panel()->csvKind->setChecked(true);
    QLineEdit* field = cmd.panel()->logPath;
    field->clear();
    field->setFocus();
    QApplication::processEvents();
    const auto type = [field](QChar letter) {
      const auto t0 = Clock::now();
      commitText(field, QString(letter));
      const double key = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      return std::max(key, longestHoldFor(80));
    };
    const QString into = QString::fromStdString(folder);
    for (const QChar letter : into) type(letter);
    const double firstKey = type(QLatin1Char('/'));
    double afterFirst = 0;
    for (const QChar letter : QStringLiteral("logs")) afterFirst = std::max(afterFirst, type(letter));
    // What the first key set going has come back (the folder judged, its rows listed and
    // the list open on them), the text still in the folder.
    names::FolderNames::shared().settle();
    waitForFileSystemThreads();
    QThreadPool::globalInstance()->waitForDone();
    const double settled = longestHoldFor(100);
    const int listed = field->completer()->model()->rowCount();
    if (listed < names) state.SkipWithError("the list does not hold the folder's names");
    for (const QChar letter : QStringLiteral("/run.csv")) afterFirst = std::max(afterFirst, type(letter));
    const auto t0 = Clock::now();
    cmd.panel()->load->click();
    const double loadMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (session.log().rowCount() < 100) state.SkipWithError("load failed");
    const double longest = std::max({firstKey, afterFirst, settled});
    state.counters["longest_hold_ms"] = longest;
    state.counters["first_key_ms"] = firstKey;
    state.counters["later_key_ms"] = afterFirst;
    state.counters["load_ms"] = loadMs;
    std::printf(
        "%s %d names: longest hold %.1f ms (the key into the folder %.1f, each later key at most %.1f, "
        "rows back %.1f); load %.0f ms\n",
        costly ? "costly" : "ascii", names, longest, firstKey, afterFirst, settled, loadMs);
  }
}
BENCHMARK(BM_KeystrokesThroughALargeFolder)
    ->Args({10'000, 0})
    ->Args({100'000, 0})
    ->Args({1'000'000, 0})
    ->Args({100'000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A load pressed with the path put in the field whole (pasted), through a folder of 10^5
// costly names or of 10^5 ASCII ones that no road has judged yet in this run: the load
// opens the file by its bytes, waiting for no judgement. Run each alone
// (--benchmark_filter) for a store that has judged neither.
void BM_LoadThroughALargeFolder(benchmark::State& state) {
  const bool costly = state.range(0) == 1;
  const std::string folder = namesFixture(100'000, costly);
  for (auto _ : state) {
    LogTab tab;
    LogSession& session = tab.session;
    LoadCommand& cmd = *tab.cmd;
    cmd.panel()->csvKind->setChecked(true);
    QApplication::processEvents();
    const auto t0 = Clock::now();
    cmd.panel()->logPath->setText(QString::fromStdString(folder + "/logs/run.csv"));
    cmd.panel()->load->click();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (session.log().rowCount() < 100) state.SkipWithError("load failed");
    state.counters["load_ms"] = ms;
    std::printf("%s 100000 names: pasted and loaded in %.0f ms\n", costly ? "costly" : "ascii", ms);
    names::FolderNames::shared().settle();
  }
}
BENCHMARK(BM_LoadThroughALargeFolder)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// A load pressed with a text that names nothing ("Отчет2.csv") in a folder of 10^5 costly
// names or 10^6 ASCII ones that no road has judged yet in this run: the text is looked up
// among the folder's names by its canonical form, which needs the folder judged. Reported:
// the longest hold of the window's thread from the press until the load's message has
// been shown (the press itself counted), and the time to that message. Run each alone
// (--benchmark_filter) for a store that has judged neither.
void BM_TypedMissInALargeFolder(benchmark::State& state) {
  const int names = static_cast<int>(state.range(0));
  const bool costly = state.range(1) == 1;
  const std::string folder = namesFixture(names, costly);
  for (auto _ : state) {
    LogTab tab;
    LoadCommand& cmd = *tab.cmd;
    cmd.panel()->csvKind->setChecked(true);
    QApplication::processEvents();
    cmd.panel()->logPath->setText(QString::fromStdString(folder) + QString::fromUtf8("/Отчет2.csv"));
    const auto t0 = Clock::now();
    cmd.panel()->load->click();
    const double press = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    double longest = press;
    // The message goes to the standard error stream; the load is over once the command is
    // idle again.
    while (cmd.loading() && Clock::now() - t0 < std::chrono::minutes(5))
      longest = std::max(longest, longestHoldFor(5));
    const double toMessage = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    state.counters["longest_hold_ms"] = longest;
    state.counters["press_ms"] = press;
    state.counters["message_ms"] = toMessage;
    std::printf(
        "%s %d names, a typed miss: longest hold of the window's thread %.1f ms (the press %.1f); "
        "message after %.0f ms\n",
        costly ? "costly" : "ascii", names, longest, press, toMessage);
    names::FolderNames::shared().settle();
  }
}
BENCHMARK(BM_TypedMissInALargeFolder)
    ->Args({100'000, 1})
    ->Args({1'000'000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The program's end while the completion list of a folder of 10^6 ASCII names is being
// listed beside the window: the folder's judgement waited for, the listing let run 300 ms,
// then what the application's end does: the store stopped (aboutToQuit), the global pool
// waited for, then the file system's threads (the application object's end). Reported: from
// the stop to the pools' end. Run alone, last: the store stays stopped.
void BM_ProgramEndDuringAListing(benchmark::State& state) {
  const std::string folder = namesFixture(1'000'000, false);
  for (auto _ : state) {
    const FolderTypedInAField typed(QString::fromStdString(folder));
    commitText(typed.field, QStringLiteral("/"));
    names::FolderNames::shared().settle();
    longestHoldFor(300);
    const auto t0 = Clock::now();
    endTheProgram();
    QThreadPool::globalInstance()->waitForDone();
    waitForFileSystemThreads();
    QApplication::processEvents();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    state.counters["end_ms"] = ms;
    std::printf("the program's end during a listing of 10^6 names: %.0f ms\n", ms);
  }
}
BENCHMARK(BM_ProgramEndDuringAListing)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return korvanta::bench::runUiBenchmarks(argc, argv); }
