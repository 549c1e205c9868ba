// The list a file dialog shows of a folder: its entries read, judged, filtered and sorted
// beside the window, the folders first; names shown as the window shows them (a twin raw);
// Russian headers, types and units; the folder's state where it lists nothing; one reading
// at a time, the latest folder asked for winning; a folder judged again read again with
// the selection kept; and no call on the file system from the window's thread.
#include <QDeadlineTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>
#include <QtTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "core/names/folder_names.h"
#include "tests/ui/common/held_judge.h"
#include "ui/common/file_dialog/folder_list_model.h"
#include "ui/common/file_system_threads.h"
#include "ui/common/folder_news.h"
#include "ui/common/shown_path.h"

using namespace korvanta;
using namespace korvanta::ui;
using State = FolderListModel::State;

namespace {

bool makeFile(const QString& folder, const QByteArray& nameBytes, int size = 0) {
  const std::string path = pathBytes(folder) + "/" + nameBytes.toStdString();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const std::string content(static_cast<std::size_t>(size), 'x');
  const bool written = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  ::close(fd);
  return written;
}

bool makeFolder(const QString& folder, const QByteArray& nameBytes) {
  return ::mkdir((pathBytes(folder) + "/" + nameBytes.toStdString()).c_str(), 0755) == 0;
}

// Sets the file's modification time, seconds since the epoch.
bool setModified(const QString& folder, const QByteArray& nameBytes, std::int64_t seconds) {
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  return ::utimensat(AT_FDCWD, (pathBytes(folder) + "/" + nameBytes.toStdString()).c_str(), times, 0) == 0;
}

// The model's rows in a column, as shown.
QStringList column(const FolderListModel& model, int column, int role = Qt::DisplayRole) {
  QStringList out;
  for (int r = 0; r < model.rowCount(); ++r) out << model.index(r, column).data(role).toString();
  return out;
}

// Waits until the model has taken in a reading or an order after this point.
struct Listed {
  QSignalSpy spy;
  explicit Listed(FolderListModel& model) : spy(&model, &FolderListModel::listed) {}
  bool wait() { return spy.count() > 0 || spy.wait(10000); }
};

// Sets the model's folder and waits until its reading has been taken in.
bool listedAt(FolderListModel& model, const QString& folder) {
  Listed listed(model);
  model.setFolder(folder);
  return listed.wait();
}

// A model whose folders are judged by a judge that holds each judgement until let go: let
// go, and every reading beside the window ended, before the model and the judge go.
struct HeldModel {
  testing::HeldJudge held;
  FolderListModel model;

  HeldModel() { model.setJudge(held.judge()); }
  ~HeldModel() {
    held.letGo();
    waitForFileSystemThreads();
  }
  HeldModel(const HeldModel&) = delete;
  HeldModel& operator=(const HeldModel&) = delete;
  // Sets the folder and waits until its judgement, the first begun, is held.
  bool heldAt(const QString& folder) {
    model.setFolder(folder);
    return QTest::qWaitFor([this] { return held.begun.load() == 1; });
  }
};

// A bindfs mount of a folder of the test's own: a FUSE file system, every call on which
// waits on its daemon, which the test stops and resumes. Not mounted where bindfs or FUSE
// is missing or not allowed.
struct FuseMount {
  QTemporaryDir source;
  QTemporaryDir point;
  QProcess daemon;
  bool mounted = false;

  FuseMount() {
    daemon.start(QStringLiteral("bindfs"), {QStringLiteral("-f"), source.path(), point.path()});
    if (!daemon.waitForStarted(5000)) return;
    const QDeadlineTimer deadline(10000);
    while (!(mounted = inMountTable()) && !deadline.hasExpired() && daemon.state() == QProcess::Running)
      QThread::msleep(20);
  }
  ~FuseMount() {
    resume();
    if (daemon.state() == QProcess::NotRunning) return;
    if (mounted)
      QProcess::execute(QStringLiteral("fusermount"),
                        {QStringLiteral("-u"), QStringLiteral("-z"), point.path()});
    if (!mounted || !daemon.waitForFinished(5000)) daemon.kill();
    daemon.waitForFinished(5000);
  }
  bool inMountTable() const {
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    return table.open(QIODevice::ReadOnly) && table.readAll().contains(" " + point.path().toUtf8() + " ");
  }
  void stop() { ::kill(static_cast<pid_t>(daemon.processId()), SIGSTOP); }
  void resume() {
    if (daemon.state() != QProcess::NotRunning) ::kill(static_cast<pid_t>(daemon.processId()), SIGCONT);
  }
};

}  // namespace

class FolderListModelTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { waitForFileSystemThreads(); }

  // Files, folders, a hidden file and a Latin/Cyrillic look-alike pair: the folders first,
  // hidden names left out, the twins raw and the rest as themselves, the types by the name.
  void listsAFolderAsTheDialogShowsIt() {
    QTemporaryDir dir;
    const QString folder = dir.path();
    QVERIFY(makeFile(folder, "b.log", 2000));
    QVERIFY(makeFile(folder, "Заезд 12.csv", 3));
    QVERIFY(makeFile(folder, "report_a.csv"));
    QVERIFY(makeFile(folder, QString::fromUtf8("report_\u0430.csv").toUtf8()));  // Cyrillic а
    QVERIFY(makeFile(folder, "README"));
    QVERIFY(makeFile(folder, ".hidden.csv"));
    QVERIFY(makeFolder(folder, "Архив"));
    QVERIFY(makeFolder(folder, "z"));
    FolderListModel model;
    Listed listed(model);
    model.setFolder(folder);
    QCOMPARE(model.state(), State::Reading);
    QVERIFY(listed.wait());
    QCOMPARE(model.state(), State::Listed);
    QVERIFY(model.stateText().isEmpty());
    QCOMPARE(column(model, FolderListModel::NameColumn),
             QStringList({"Архив", "z", "Заезд 12.csv", "b.log", "README", "report_\u2039U+0430\u203A.csv",
                          "report_a.csv"}));
    QCOMPARE(column(model, FolderListModel::TypeColumn),
             QStringList({"Папка", "Папка", "Файл CSV", "Файл LOG", "Файл", "Файл CSV", "Файл CSV"}));
    QCOMPARE(column(model, 0, FolderListModel::kRawRole),
             QStringList({"false", "false", "false", "false", "false", "true", "true"}));
    QCOMPARE(
        column(model, 0, FolderListModel::kTypedRole),
        QStringList({"Архив", "z", "Заезд 12.csv", "b.log", "README", "report_\u0430.csv", "report_a.csv"}));
    const QStringList sizes = column(model, FolderListModel::SizeColumn);
    QCOMPARE(sizes.mid(0, 2), QStringList({"", ""}));
    QVERIFY2(sizes[3].endsWith(QString::fromUtf8(" КиБ")), qPrintable(sizes[3]));
    QVERIFY2(sizes[2] == QString::fromUtf8("3 байта"), qPrintable(sizes[2]));
    for (const QString& date : column(model, FolderListModel::ModifiedColumn)) QVERIFY(!date.isEmpty());
    QStringList headers;
    for (int c = 0; c < FolderListModel::ColumnCount; ++c)
      headers << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(headers, QStringList({"Имя", "Размер", "Тип", "Изменён"}));
    // Paths and rows, both ways.
    const QString archive = folder + QString::fromUtf8("/Архив");
    QCOMPARE(model.pathAt(0), archive);
    QVERIFY(model.isFolderAt(1));
    QVERIFY(!model.isFolderAt(2));
    QCOMPARE(model.rowOf(archive), 0);
    QCOMPARE(model.rowOf(folder + "/.hidden.csv"), -1);
    QCOMPARE(model.rowOf(folder + "/nothing"), -1);
    QCOMPARE(model.index(6, 0).data(FolderListModel::kPathRole).toString(), folder + "/report_a.csv");
  }

  // A file is listed where one of the patterns matches its name, case aside; folders always;
  // a hidden name only where hidden names are shown.
  void filtersFilesByTheirNames_data() {
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("all") << QStringList() << false << QStringList({"sub", "a.csv", "b.LOG", "c.txt"});
    QTest::newRow("star") << QStringList({"*"}) << false << QStringList({"sub", "a.csv", "b.LOG", "c.txt"});
    QTest::newRow("one") << QStringList({"*.csv"}) << false << QStringList({"sub", "a.csv"});
    QTest::newRow("two, case aside") << QStringList({"*.log", "*.txt"}) << false
                                     << QStringList({"sub", "b.LOG", "c.txt"});
    QTest::newRow("hidden shown") << QStringList({"*.csv"}) << true
                                  << QStringList({".hsub", "sub", ".h.csv", "a.csv"});
    QTest::newRow("none matches") << QStringList({"*.xyz"}) << false << QStringList({"sub"});
  }
  void filtersFilesByTheirNames() {
    QFETCH(QStringList, filters);
    QFETCH(bool, hidden);
    QFETCH(QStringList, names);
    QTemporaryDir dir;
    for (const char* name : {"a.csv", "b.LOG", "c.txt", ".h.csv"}) QVERIFY(makeFile(dir.path(), name));
    QVERIFY(makeFolder(dir.path(), "sub"));
    QVERIFY(makeFolder(dir.path(), ".hsub"));
    FolderListModel model;
    QVERIFY(listedAt(model, dir.path()));
    // Set after the reading, and before: the same rows.
    Listed arranged(model);
    model.setNameFilters(filters);
    model.setShowHidden(hidden);
    if (!filters.isEmpty() || hidden) QVERIFY(arranged.wait());
    QTRY_COMPARE(column(model, FolderListModel::NameColumn), names);
    FolderListModel before;
    before.setNameFilters(filters);
    before.setShowHidden(hidden);
    QVERIFY(listedAt(before, dir.path()));
    QCOMPARE(column(before, FolderListModel::NameColumn), names);
  }

  // Every column sorts both ways with the folders first; ties go by name. Descending is
  // ascending turned around, among the folders and among the files.
  void sortsEveryColumnFoldersFirst_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QStringList>("names");
    const struct {
      const char* name;
      int column;
      QStringList folders;  // ascending
      QStringList files;    // ascending
    } columns[] = {
        {"name", 0, {"d1", "D2", "d10"}, {"a.txt", "b.csv", "c.log", "e2.csv", "e10.csv"}},
        {"size", 1, {"d1", "D2", "d10"}, {"a.txt", "e2.csv", "e10.csv", "c.log", "b.csv"}},
        {"type", 2, {"d1", "D2", "d10"}, {"b.csv", "e2.csv", "e10.csv", "c.log", "a.txt"}},
        {"date", 3, {"D2", "d10", "d1"}, {"c.log", "a.txt", "b.csv", "e2.csv", "e10.csv"}},
    };
    const auto reversed = [](QStringList names) {
      std::reverse(names.begin(), names.end());
      return names;
    };
    for (const auto& c : columns) {
      QTest::addRow("%s up", c.name) << c.column << Qt::AscendingOrder << c.folders + c.files;
      QTest::addRow("%s down", c.name)
          << c.column << Qt::DescendingOrder << reversed(c.folders) + reversed(c.files);
    }
  }
  void sortsEveryColumnFoldersFirst() {
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QStringList, names);
    QTemporaryDir dir;
    const QString f = dir.path();
    // name, size, modified
    QVERIFY(makeFile(f, "a.txt", 0) && setModified(f, "a.txt", 2000));
    QVERIFY(makeFile(f, "b.csv", 900) && setModified(f, "b.csv", 3000));
    QVERIFY(makeFile(f, "c.log", 50) && setModified(f, "c.log", 1000));
    QVERIFY(makeFile(f, "e2.csv", 5) && setModified(f, "e2.csv", 4000));
    QVERIFY(makeFile(f, "e10.csv", 5) && setModified(f, "e10.csv", 4000));
    QVERIFY(makeFolder(f, "d1") && setModified(f, "d1", 3000));
    QVERIFY(makeFolder(f, "D2") && setModified(f, "D2", 1000));
    QVERIFY(makeFolder(f, "d10") && setModified(f, "d10", 2000));
    FolderListModel model;
    QVERIFY(listedAt(model, f));
    Listed sorted(model);
    model.sort(column, order);
    if (column != FolderListModel::NameColumn || order != Qt::AscendingOrder) QVERIFY(sorted.wait());
    QCOMPARE(::column(model, FolderListModel::NameColumn), names);
  }

  // A folder that is not there, and one that may not be listed, list nothing and say so.
  void saysWhyAFolderListsNothing() {
    QTemporaryDir dir;
    FolderListModel model;
    QSignalSpy states(&model, &FolderListModel::stateChanged);
    model.setFolder(dir.filePath("gone"));
    QTRY_COMPARE(model.state(), State::Missing);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.stateText().isEmpty());
    QCOMPARE(states.last().at(0).value<State>(), State::Missing);
    QVERIFY(makeFile(dir.path(), "file"));
    model.setFolder(dir.filePath("file"));
    QTRY_COMPARE(model.state(), State::Missing);
    if (::geteuid() == 0) QSKIP("the superuser may list every folder");
    QVERIFY(makeFolder(dir.path(), "closed"));
    QVERIFY(makeFile(dir.filePath("closed"), "inside.csv"));
    QVERIFY(::chmod(pathBytes(dir.filePath("closed")).c_str(), 0300) == 0);
    model.setFolder(dir.filePath("closed"));
    QTRY_COMPARE(model.state(), State::Unlistable);
    QCOMPARE(model.rowCount(), 0);
    ::chmod(pathBytes(dir.filePath("closed")).c_str(), 0755);
  }

  // A folder whose judgement does not come says so after a while, and the window's thread
  // has made no call on it; the answer, once it comes, is listed.
  void aFolderThatDoesNotAnswerSaysSo() {
    QTemporaryDir dir;
    QVERIFY(makeFile(dir.path(), "late.csv"));
    HeldModel h;
    QVERIFY(h.heldAt(dir.path()));
    QTRY_COMPARE_WITH_TIMEOUT(h.model.state(), State::NotAnswering, 10000);
    QCOMPARE(h.model.rowCount(), 0);
    QVERIFY(!h.model.stateText().isEmpty());
    QVERIFY(!h.held.judgedOnWindowThread.load());
    h.held.letGo();
    QTRY_COMPARE(h.model.state(), State::Listed);
    QCOMPARE(column(h.model, 0), QStringList({"late.csv"}));
  }

  // A share whose daemon has stopped: its folder says it does not answer while the
  // window's thread goes on (it would hang in any call there), and lists once it answers.
  void aStoppedShareSaysItDoesNotAnswer() {
    FuseMount share;
    if (!share.mounted) QSKIP("no FUSE mount can be made here");
    QVERIFY(makeFolder(share.source.path(), "logs"));
    QVERIFY(makeFile(share.source.filePath("logs"), "Заезд 12.log"));
    share.stop();
    FolderListModel model;
    model.setFolder(share.point.filePath("logs"));
    QTRY_COMPARE_WITH_TIMEOUT(model.state(), State::NotAnswering, 10000);
    QCOMPARE(model.rowCount(), 0);
    share.resume();
    QTRY_COMPARE_WITH_TIMEOUT(model.state(), State::Listed, 10000);
    QCOMPARE(column(model, 0), QStringList({"Заезд 12.log"}));
  }

  // A link in a local folder onto a share is not followed for its size and date: the row
  // shows neither. A link to a local file shows the file's.
  void aLinkOntoAShareIsNotFollowed() {
    FuseMount share;
    if (!share.mounted) QSKIP("no FUSE mount can be made here");
    QVERIFY(makeFile(share.source.path(), "far.csv", 5));
    QTemporaryDir dir;
    QVERIFY(makeFile(dir.path(), "near.csv", 3));
    QVERIFY(QFile::link(share.point.filePath("far.csv"), dir.filePath("to_far.csv")));
    QVERIFY(QFile::link(dir.filePath("near.csv"), dir.filePath("to_near.csv")));
    FolderListModel model;
    QVERIFY(listedAt(model, dir.path()));
    QCOMPARE(column(model, 0), QStringList({"near.csv", "to_far.csv", "to_near.csv"}));
    QCOMPARE(column(model, FolderListModel::SizeColumn), QStringList({"3 байта", "", "3 байта"}));
    const QStringList dates = column(model, FolderListModel::ModifiedColumn);
    QVERIFY(dates[1].isEmpty());
    QVERIFY(!dates[2].isEmpty());
  }

  // A user walking folders while one reading is held: one reading at a time; the folders
  // passed through are never read, the last one is, and the held one's answer is dropped.
  void theLatestFolderWins() {
    QTemporaryDir dir;
    for (const char* name : {"a", "b", "c", "d"}) {
      QVERIFY(makeFolder(dir.path(), name));
      QVERIFY(makeFile(dir.filePath(name), QByteArray("in_") + name));
    }
    HeldModel h;
    QVERIFY(h.heldAt(dir.filePath("a")));
    h.model.setFolder(dir.filePath("b"));
    h.model.setFolder(dir.filePath("c"));
    // The folders asked for while the first is read wait for it: no reading has started
    // beside it, so none can judge anything.
    QCOMPARE(h.model.readingsStarted(), 1);
    QCOMPARE(h.held.begun.load(), 1);
    h.held.letGo();
    QTRY_COMPARE(h.model.state(), State::Listed);
    QCOMPARE(h.model.folder(), dir.filePath("c"));
    QCOMPARE(column(h.model, 0), QStringList({"in_c"}));
    QCOMPARE(h.held.begunOf(pathBytes(dir.filePath("b"))), 0);
    QCOMPARE(h.held.begunOf(pathBytes(dir.filePath("c"))), 1);
  }

  // A folder walked away from while its reading hangs does not hold the next folder for
  // good: that is read once the hung one's time has run out, and is not said not to answer.
  void aHungReadingHoldsTheNextFolderOnlyAWhile() {
    QTemporaryDir dir;
    QVERIFY(makeFolder(dir.path(), "hung"));
    QVERIFY(makeFolder(dir.path(), "next"));
    QVERIFY(makeFile(dir.filePath("next"), "here.csv"));
    HeldModel h;
    QVERIFY(h.heldAt(dir.filePath("hung")));
    h.model.setJudge({});
    QSignalSpy states(&h.model, &FolderListModel::stateChanged);
    h.model.setFolder(dir.filePath("next"));
    QTRY_COMPARE_WITH_TIMEOUT(h.model.state(), State::Listed, 10000);
    // The hung folder's time running out says nothing of the next one, which answered.
    for (const QList<QVariant>& change : states) QVERIFY(change.at(0).value<State>() != State::NotAnswering);
    QCOMPARE(column(h.model, 0), QStringList({"here.csv"}));
    // The hung folder's answer, when it comes, changes nothing.
    h.held.letGo();
    QTRY_COMPARE(h.held.done.load(), 1);
    waitForFileSystemThreads();
    QCoreApplication::processEvents();
    QCOMPARE(h.model.folder(), dir.filePath("next"));
    QCOMPARE(column(h.model, 0), QStringList({"here.csv"}));
  }

  // A twin copied into a listed folder of many names (judged beside the window): once the
  // store tells the folder was judged again, the list shows both raw, and the row a view
  // had selected stays selected.
  void aFolderJudgedAgainIsListedAgain() {
    QTemporaryDir dir;
    const QString f = dir.path();
    for (int k = 0; k < 3000; ++k) QVERIFY(makeFile(f, QByteArray("n") + QByteArray::number(10000 + k)));
    QVERIFY(makeFile(f, "Отчёт.csv"));
    FolderListModel model;
    QTreeView view;
    view.setModel(&model);
    QVERIFY(listedAt(model, f));
    const int last = model.rowOf(f + "/n12999");
    QVERIFY(last >= 0);
    view.setCurrentIndex(model.index(last, 0));
    QCOMPARE(model.index(model.rowOf(f + "/Отчёт.csv"), 0).data().toString(), QString("Отчёт.csv"));
    Listed again(model);
    QVERIFY(makeFile(f, QString::fromUtf8("Отче\u0308т.csv").toUtf8()));
    QVERIFY(makeFile(f, "a_first"));
    // The title's look at the folder, which does not wait, has it judged beside the window.
    shownPath(f + "/x");
    QTRY_VERIFY(model.rowOf(f + "/a_first") >= 0);
    const QModelIndex twin = model.index(model.rowOf(f + "/Отчёт.csv"), 0);
    QVERIFY(twin.data(FolderListModel::kRawRole).toBool());
    // Typed by the letters it draws, and, for the one that stores its mark, by those too.
    const QModelIndex marked = model.index(model.rowOf(f + QString::fromUtf8("/Отче\u0308т.csv")), 0);
    QCOMPARE(twin.data(FolderListModel::kTypedRole).toString(), QString::fromUtf8("Отчёт.csv"));
    QCOMPARE(twin.data(FolderListModel::kMarkedTypedRole).toString(), QString());
    QCOMPARE(marked.data(FolderListModel::kTypedRole).toString(), QString::fromUtf8("Отчет.csv"));
    QCOMPARE(marked.data(FolderListModel::kMarkedTypedRole).toString(), QString::fromUtf8("Отчёт.csv"));
    QVERIFY(twin.data().toString().startsWith(QString::fromUtf8("\u2039U+041E\u203A")));
    QCOMPARE(view.currentIndex().data(FolderListModel::kPathRole).toString(), f + "/n12999");
    QCOMPARE(view.currentIndex().row(), model.rowOf(f + "/n12999"));
    // The view lays out the rows it was told of, the new ones among them.
    const QModelIndex lastRow = model.index(model.rowCount() - 1, 0);
    view.resize(400, 300);
    view.show();
    view.scrollTo(lastRow);
    QCOMPARE(view.indexAt(view.visualRect(lastRow).center()), lastRow);
  }

  // A small folder, which no news tells of: a file added shows at the next reading; a
  // reading that finds the folder's judgement unchanged leaves the rows as they are.
  void theFolderShownIsReadAgain() {
    QTemporaryDir dir;
    QVERIFY(makeFile(dir.path(), "a.csv"));
    testing::HeldJudge counted;
    counted.letGo();
    FolderListModel model;
    model.setJudge(counted.judge());
    QVERIFY(listedAt(model, dir.path()));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    QTRY_VERIFY_WITH_TIMEOUT(counted.done.load() >= 2, 10000);
    QCoreApplication::processEvents();
    QCOMPARE(resets.count() + layouts.count(), 0);
    QVERIFY(makeFile(dir.path(), "b.csv"));
    QTRY_COMPARE_WITH_TIMEOUT(column(model, 0), QStringList({"a.csv", "b.csv"}), 10000);
    QCOMPARE(resets.count(), 0);
  }

  // Last: the program's end is for good. A reading that answers after it is dropped.
  void anAnswerAfterTheProgramsEndIsDropped() {
    QTemporaryDir dir;
    QVERIFY(makeFile(dir.path(), "a.csv"));
    HeldModel h;
    QVERIFY(h.heldAt(dir.path()));
    FolderNews::programEnds();
    h.held.letGo();
    QTRY_COMPARE(h.held.done.load(), 1);
    waitForFileSystemThreads();
    QCoreApplication::processEvents();
    QCOMPARE(h.model.rowCount(), 0);
    QVERIFY(h.model.state() != State::Listed);
  }
};

QTEST_MAIN(FolderListModelTest)
#include "test_folder_list_model.moc"
