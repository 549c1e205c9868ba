// The open dialog on a folder of 100,000 names, offscreen: the wall time from the call
// until the dialog's list holds every name of the folder, its model has said the folder
// is loaded, and the list has been painted. Argument 0 runs the toolkit's own dialog with
// the same options and nothing of the program's (no delegate, no field of its own, no
// column fitting); argument 1 the program's (Dialogs::standard().openFile). Names of ASCII
// letters (0x) or of Cyrillic letters (1x, each judged by the twin rule).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/support/ui_bench.h"
#include "core/names/folder_names.h"
#include "ui/common/dialogs.h"

namespace {

using namespace korvanta;
using Clock = std::chrono::steady_clock;

constexpr int kNames = 100'000;

// A folder of kNames empty files whose names end in ".csv", its modification time set
// back a minute so that the folder's judgement, once made, is kept.
QString fillFolder(const QTemporaryDir& dir, bool cyrillic) {
  const QString folder = dir.filePath(cyrillic ? QStringLiteral("cyrillic") : QStringLiteral("ascii"));
  const std::string base = QFile::encodeName(folder).toStdString();
  ::mkdir(base.c_str(), 0755);
  for (int k = 0; k < kNames; ++k) {
    const std::string name =
        (cyrillic ? std::string("Отчёт поездки ") : std::string("trip_log_")) + std::to_string(k) + ".csv";
    const int fd = ::open((base + "/" + name).c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd >= 0) ::close(fd);
  }
  struct timespec times[2];
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 60;
  times[1] = times[0];
  ::utimensat(AT_FDCWD, base.c_str(), times, 0);
  return folder;
}

// Runs `open`, which opens a file dialog on `folder` modally, and returns the milliseconds
// until its list holds every name, the model has loaded the folder and the list is painted.
double msUntilListed(const std::function<void()>& open) {
  const auto t0 = Clock::now();
  double ms = -1;
  QPointer<QFileDialog> seen;
  bool loaded = false;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* files = dialog->findChild<QFileSystemModel*>();
    if (!list || !files) return;
    if (seen != dialog) {
      seen = dialog;
      // The folder may be loaded before the dialog is first seen: its rows then say so.
      QObject::connect(files, &QFileSystemModel::directoryLoaded, dialog, [&] { loaded = true; });
    }
    if (list->model()->rowCount(list->rootIndex()) < kNames) return;
    if (!loaded && files->canFetchMore(files->index(dialog->directory().absolutePath()))) return;
    list->viewport()->repaint();
    ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    driver.stop();
    dialog->reject();
  });
  driver.start(5);
  open();
  return ms;
}

void BM_OpenDialogOnALargeFolder(benchmark::State& state) {
  const bool program = state.range(0) % 10 == 1;
  const bool cyrillic = state.range(0) / 10 == 1;
  QTemporaryDir dir;
  const QString folder = fillFolder(dir, cyrillic);
  const QString filter = QStringLiteral("Таблицы (*.csv);;Все файлы (*)");
  QWidget parent;
  parent.resize(400, 300);
  parent.show();
  for (auto _ : state) {
    const double ms = msUntilListed([&] {
      if (program) {
        ui::Dialogs::standard().openFile(&parent, QStringLiteral("Открыть"), folder, filter, 1);
      } else {
        QFileDialog dialog(&parent, QStringLiteral("Открыть"), folder, filter);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.resize(ui::builtInFileDialogSize(&parent));
        dialog.exec();
      }
    });
    if (ms < 0) state.SkipWithError("the list never held the folder's names");
    state.counters["listed_ms"] = ms;
    std::printf("%s dialog, %s names: %d listed and painted in %.0f ms\n",
                program ? "program's" : "toolkit's", cyrillic ? "Cyrillic" : "ASCII", kNames, ms);
  }
  // Nothing of the worker outlives the folder.
  names::FolderNames::shared().settle();
}
BENCHMARK(BM_OpenDialogOnALargeFolder)
    ->Arg(0)
    ->Arg(1)
    ->Arg(10)
    ->Arg(11)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return korvanta::bench::runUiBenchmarks(argc, argv); }
