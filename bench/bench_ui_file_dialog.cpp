// The open dialog on a folder of 100,000 names, offscreen: the wall time from the call
// until the dialog's list holds every name of the folder, its model has said the folder
// is loaded, and the list has been painted. Argument 0 runs the toolkit's own dialog with
// the same options and nothing of the program's (no delegate, no field of its own, no
// column fitting); argument 1 the program's (Dialogs::standard().openFile). Names of ASCII
// letters (0x) or of Cyrillic letters (1x, each judged by the twin rule).
//
// The window thread's share of listing a large folder: its CPU time (the thread's own
// clock) from the call until the list holds every name and is painted, and the longest
// stretch of it spent in one event (the longest the window could not answer). The toolkit's
// dialog (argument x0), opened on the folder, against the program's folder list in a view
// already shown, asked for the folder (the first paint of its rows, where a view lays out
// its rows, told apart): a tree view (x1), which lays out every row, or a table view (x2), on
// 100,000 ASCII names (0x), 100,000 Cyrillic names (1x) and 20,000 costly names (2x: long,
// every second one a look-alike of the one before it). Beside them, what the store's inline
// budget costs the window's thread (BM_InlineBudgetOnTheWindowThread).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "bench/support/ui_bench.h"
#include "core/names/folder_names.h"
#include "ui/common/dialogs.h"
#include "ui/common/file_dialog/file_dialog.h"
#include "ui/common/file_dialog/folder_list_model.h"
#include "ui/common/file_system_threads.h"

namespace {

using namespace korvanta;
using Clock = std::chrono::steady_clock;

constexpr int kNames = 100'000;

// A folder of `count` empty files named by `nameOf(k)`, its modification time set back a
// minute so that the folder's judgement, once made, is kept.
QString fillFolderWith(const QTemporaryDir& dir, const QString& name, int count,
                       const std::function<std::string(int)>& nameOf) {
  const QString folder = dir.filePath(name);
  const std::string base = QFile::encodeName(folder).toStdString();
  ::mkdir(base.c_str(), 0755);
  for (int k = 0; k < count; ++k) {
    const int fd = ::open((base + "/" + nameOf(k)).c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0) return {};
    ::close(fd);
  }
  struct timespec times[2];
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 60;
  times[1] = times[0];
  ::utimensat(AT_FDCWD, base.c_str(), times, 0);
  return folder;
}

// A folder of kNames empty files whose names end in ".csv".
QString fillFolder(const QTemporaryDir& dir, bool cyrillic) {
  return fillFolderWith(dir, cyrillic ? QStringLiteral("cyrillic") : QStringLiteral("ascii"), kNames,
                        [cyrillic](int k) {
                          return (cyrillic ? std::string("Отчёт поездки ") : std::string("trip_log_")) +
                                 std::to_string(k) + ".csv";
                        });
}

// Runs `open`, which opens a file dialog on `folder` modally, and returns the milliseconds
// until its list holds every name, the model has loaded the folder and the list is painted.
// `count` names where given; `opened` is called as the dialog is first seen and `done` once
// it is listed and painted.
double msUntilListed(const std::function<void()>& open, int count = kNames,
                     const std::function<void()>& opened = nullptr,
                     const std::function<void()>& done = nullptr) {
  if (opened) opened();
  const auto t0 = Clock::now();
  double ms = -1;
  QPointer<QFileDialog> seen;
  bool loaded = false;
  QTimer driver;
  const auto listed = [&](QDialog* dialog, QTreeView* list) {
    list->viewport()->repaint();
    ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (done) done();
    driver.stop();
    dialog->reject();
  };
  QObject::connect(&driver, &QTimer::timeout, [&] {
    // The program's dialog: its list's model has listed the folder.
    if (auto* own = qobject_cast<ui::FileDialog*>(QApplication::activeModalWidget())) {
      auto* list = own->findChild<QTreeView*>(QStringLiteral("fileList"));
      auto* rows = own->findChild<ui::FolderListModel*>();
      if (own->isVisible() && list && rows && rows->state() == ui::FolderListModel::State::Listed &&
          rows->rowCount() >= count)
        listed(own, list);
      return;
    }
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
    if (list->model()->rowCount(list->rootIndex()) < count) return;
    if (!loaded && files->canFetchMore(files->index(dialog->directory().absolutePath()))) return;
    listed(dialog, list);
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
  if (folder.isEmpty()) return state.SkipWithError("the folder's files could not be made");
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

constexpr int kCostlyNames = 20'000;

// Long Cyrillic names, every second one the one before it with a Latin "p" for its
// Cyrillic "р": 10,000 pairs of look-alikes, each judged by the twin rule.
std::string costlyName(int k) {
  std::string name =
      "Протокол обмена с блоком управления двигателем, поездка по трассе М-11 Москва — "
      "Санкт-Петербург, участок ";
  name += std::to_string(k / 2) + " из 10000";
  if (k % 2 == 1) name.replace(0, std::string("Пр").size(), "Пp");  // Latin "p" for "р"
  return name + ".csv";
}

double threadCpuMs() {
  struct timespec t {};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The window thread's CPU from now on, and its longest stretch between the starts of two
// events it handles (an event's own work and the event loop's turn after it; an event sent
// from within another counts apart): the longest the window could not answer.
class WindowThreadCpu : public QObject {
 public:
  WindowThreadCpu() { QCoreApplication::instance()->installEventFilter(this); }
  ~WindowThreadCpu() override { QCoreApplication::instance()->removeEventFilter(this); }
  double spent() {
    stretch(nullptr, nullptr);
    return last_ - start_;
  }
  double longest() const { return longest_; }
  // What the longest stretch began with: the event's type and its receiver's class.
  const std::string& longestWhat() const { return what_; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (QThread::currentThread() == thread()) stretch(watched, event);
    return false;
  }

 private:
  void stretch(QObject* watched, QEvent* event) {
    const double now = threadCpuMs();
    if (now - last_ > longest_) {
      longest_ = now - last_;
      what_ = lastWhat_;
    }
    last_ = now;
    if (event)
      lastWhat_ =
          std::to_string(static_cast<int>(event->type())) + " to " + watched->metaObject()->className();
  }
  double start_ = threadCpuMs();
  double last_ = start_;
  double longest_ = 0;
  std::string what_;
  std::string lastWhat_ = "the call";
};

void BM_WindowThreadListingALargeFolder(benchmark::State& state) {
  const bool program = state.range(0) % 10 != 0;
  const bool table = state.range(0) % 10 == 2;
  const int kind = static_cast<int>(state.range(0) / 10);
  QTemporaryDir dir;
  const int count = kind == 2 ? kCostlyNames : kNames;
  const QString folder = kind == 2 ? fillFolderWith(dir, QStringLiteral("costly"), count, costlyName)
                                   : fillFolder(dir, kind == 1);
  const char* names[] = {"ASCII", "Cyrillic", "costly"};
  if (folder.isEmpty()) return state.SkipWithError("the folder's files could not be made");
  QWidget parent;
  parent.resize(400, 300);
  parent.show();
  for (auto _ : state) {
    double cpu = -1;
    double longest = 0;
    std::string what;
    double paint = -1;  // the program's list: the first paint of its rows, apart
    QElapsedTimer wall;
    wall.start();
    if (program) {
      // The dialog is open, its list empty, when the folder is asked for.
      QTreeView tree;
      QTableView rows;
      tree.setUniformRowHeights(true);
      tree.setRootIsDecorated(false);
      rows.verticalHeader()->hide();
      rows.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
      QAbstractItemView& list = table ? static_cast<QAbstractItemView&>(rows) : tree;
      list.setParent(&parent);
      list.resize(ui::builtInFileDialogSize(&parent));
      ui::FolderListModel model;
      bool listed = false;
      QObject::connect(&model, &ui::FolderListModel::listed, [&] { listed = true; });
      list.setModel(&model);
      tree.setSortingEnabled(true);
      rows.setSortingEnabled(true);
      tree.sortByColumn(ui::FolderListModel::NameColumn, Qt::AscendingOrder);
      rows.sortByColumn(ui::FolderListModel::NameColumn, Qt::AscendingOrder);
      list.show();
      list.viewport()->repaint();
      QCoreApplication::processEvents();
      wall.start();
      WindowThreadCpu window;
      model.setFolder(folder);
      while (!listed || model.rowCount() < count)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      cpu = window.spent();
      longest = window.longest();
      what = window.longestWhat();
      const double painting = threadCpuMs();
      list.viewport()->repaint();
      paint = threadCpuMs() - painting;
      cpu += paint;
    } else {
      std::optional<WindowThreadCpu> window;
      msUntilListed(
          [&] {
            QFileDialog dialog(&parent, QStringLiteral("Открыть"), folder, QStringLiteral("Все файлы (*)"));
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
            dialog.resize(ui::builtInFileDialogSize(&parent));
            dialog.exec();
          },
          count, [&] { window.emplace(); },
          [&] {
            cpu = window->spent();
            longest = window->longest();
            what = window->longestWhat();
          });
    }
    const double ms = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    if (cpu < 0) state.SkipWithError("the list never held the folder's names");
    state.counters["window_cpu_ms"] = cpu;
    state.counters["longest_stretch_cpu_ms"] = longest;
    state.counters["listed_ms"] = ms;
    std::printf("%s, %s names: %d listed and painted in %.0f ms; the window's thread spent %.1f ms of CPU, ",
                !program ? "toolkit's dialog"
                : table  ? "program's folder list in a table view"
                         : "program's folder list in a tree view",
                names[kind], count, ms, cpu);
    if (paint >= 0) {
      state.counters["first_paint_cpu_ms"] = paint;
      std::printf("%.1f ms of it in the first paint of the rows, and until then ", paint);
    }
    std::printf("at most %.1f ms in one event (%s)\n", longest, what.c_str());
  }
  ui::waitForFileSystemThreads();
  names::FolderNames::shared().settle();
}
// What the store may read where it is asked for, on the window's thread, in one call (its
// inline budget: 2048 names, 64 KiB of them): the thread's CPU to judge a folder that just
// fits it, of ASCII names (argument 0: 2048 of them) or of the costly names above (1: as
// many as 64 KiB holds), with a store of its own.
void BM_InlineBudgetOnTheWindowThread(benchmark::State& state) {
  const bool costly = state.range(0) == 1;
  const names::FolderNames::Limits limits;
  // Within the budget, as the store counts it ("." and ".." among the names read).
  int count = static_cast<int>(limits.inlineNames) - 2;
  if (costly) count = static_cast<int>(limits.inlineBytes / (costlyName(9999).size() + 1));
  QTemporaryDir dir;
  const QString folder = fillFolderWith(dir, QStringLiteral("budget"), count, [costly](int k) {
    return costly ? costlyName(k) : "trip_log_" + std::to_string(k) + ".csv";
  });
  if (folder.isEmpty()) return state.SkipWithError("the folder's files could not be made");
  for (auto _ : state) {
    names::FolderNames store(limits);
    const double before = threadCpuMs();
    const auto judged = store.of(QFile::encodeName(folder).toStdString(), names::FolderNames::Wait::No);
    const double cpu = threadCpuMs() - before;
    if (!judged) return state.SkipWithError("the folder was not judged where it was asked for");
    state.counters["window_cpu_ms"] = cpu;
    std::printf("the store's inline budget, %d %s names judged where asked: %.1f ms of the thread's CPU\n",
                count, costly ? "costly" : "ASCII", cpu);
  }
}
BENCHMARK(BM_InlineBudgetOnTheWindowThread)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_WindowThreadListingALargeFolder)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(10)
    ->Arg(11)
    ->Arg(12)
    ->Arg(20)
    ->Arg(21)
    ->Arg(22)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return korvanta::bench::runUiBenchmarks(argc, argv); }
