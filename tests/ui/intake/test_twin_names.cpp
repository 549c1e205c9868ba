// Names of one folder that read alike, through the window as a user meets them: a name
// with ё and й composed beside the same letters written with combining marks, a ligature
// beside its letters, a Windows-1251 name beside the UTF-8 name of its reading, a stray
// byte beside the letter it reads as. The completion list and the title show each of them
// raw and apart, and each shown or typed text loads its own file.
#include <QAbstractItemView>
#include <QCompleter>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/ui/common/controls.h"
#include "tests/ui/common/csv_window.h"
#include "tests/ui/common/written_csv.h"
#include "ui/app/main_window.h"
#include "ui/common/shown_path.h"
#include "ui/session/log_session.h"

using namespace korvanta::ui;
using korvanta::ui::testing::child;
using korvanta::ui::testing::csvWindowStartUp;
using korvanta::ui::testing::writeCsv;

namespace {

// `count` empty files "n10000.csv", "n10001.csv", … in the folder of `folderBytes`: with
// 3,000, more names than a folder is judged with where it is asked for.
bool fillWith(const std::string& folderBytes, int count) {
  for (int k = 0; k < count; ++k)
    if (!std::ofstream(folderBytes + "/n" + std::to_string(10000 + k) + ".csv")) return false;
  return true;
}

// A folder of the test's own. The toolkit cannot name a file whose name is no UTF-8, so its
// files are removed by their bytes.
struct TwinFolder {
  QTemporaryDir dir;
  ~TwinFolder() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(pathBytes(dir.path()), error))
      std::filesystem::remove_all(entry.path(), error);
  }
  QString path() const { return dir.path(); }
  QString filePath(const QString& name) const { return dir.filePath(name); }
};

struct Twin {
  const char* name;  // the bytes
  const char* shown;
  int rows;
};

// Each pair reads alike; "lone.csv" reads like no other name.
const Twin kTwins[] = {
    {"Отчёт_май.csv", "‹U+041E›‹U+0442›‹U+0447›‹U+0451›‹U+0442›_‹U+043C›‹U+0430›‹U+0439›.csv", 2},
    {"Отче\u0308т_ма\u0438\u0306.csv",
     "‹U+041E›‹U+0442›‹U+0447›‹U+0435›‹U+0308›‹U+0442›_‹U+043C›‹U+0430›‹U+0438›‹U+0306›.csv", 3},
    {"\uFB01le.csv", "‹U+FB01›le.csv", 4},
    {"file.csv", "file.csv", 5},
    {"\xCE\xF2\xF7\xE5\xF2.csv", "‹xCE›‹xF2›‹xF7›‹xE5›‹xF2›.csv", 6},
    {"Отчет.csv", "‹U+041E›‹U+0442›‹U+0447›‹U+0435›‹U+0442›.csv", 7},
    {"plain\xFF.csv", "plain‹xFF›.csv", 8},
    {"plainя.csv", "plain‹U+044F›.csv", 9},
    {"lone.csv", "lone.csv", 10},
};

// The main window in the CSV kind, loading CSV files as a user does.
struct CsvWindow {
  QTemporaryDir settingsDir;
  QStringList told;
  std::unique_ptr<MainWindow> window;
  QLineEdit* field = nullptr;
  QPushButton* load = nullptr;

  explicit CsvWindow(const QString& first) {
    window = std::make_unique<MainWindow>(csvWindowStartUp(settingsDir, first, told));
    window->show();
    field = child<QLineEdit>(window.get(), "ELogTime1");
    load = child<QPushButton>(window.get(), "BZagrLogTime1");
  }
  bool exposed() {
    window->activateWindow();
    return QTest::qWaitForWindowActive(window.get());
  }
  // Shown, active and in the CSV kind, as a user begins to type a CSV file's path.
  bool readyForCsv() {
    if (!exposed()) return false;
    child<QRadioButton>(window.get(), "RCsv")->click();
    return true;
  }
  // The field's text replaced by `text` key by key, the completion list following the keys.
  void keyIn(const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
  }
  // Letters beyond ASCII put in at the cursor, as a keyboard's input method gives them.
  void commit(const QString& letters) {
    QInputMethodEvent typed;
    typed.setCommitString(letters);
    QApplication::sendEvent(field, &typed);
  }
  // The field's text replaced by `text` so typed, the completion list closed.
  void type(const QString& text) {
    field->setFocus();
    field->selectAll();
    commit(text);
    field->completer()->popup()->hide();
  }
  int loadedFrames() {
    told.clear();
    load->click();
    return told.isEmpty() ? window->session().frameCount() : -1;
  }
};

// The rows the completion list offers, once it is open.
QStringList offered(QLineEdit* field) {
  QAbstractItemView* list = field->completer()->popup();
  QStringList rows;
  if (!list->isVisible()) return rows;
  for (int r = 0; r < list->model()->rowCount(); ++r) rows << list->model()->index(r, 0).data().toString();
  return rows;
}

// The rows the completer matches with the field's text, whether its list is open or not.
QStringList matched(QLineEdit* field) {
  const QAbstractItemModel* rows = field->completer()->completionModel();
  QStringList texts;
  for (int r = 0; r < rows->rowCount(); ++r) texts << rows->index(r, 0).data().toString();
  return texts;
}

QStringList sorted(QStringList list) {
  list.sort();
  return list;
}

// A folder of `filler` names besides the user's UTF-8 «Отчет.csv» (7 frames) and
// "lone.csv" (10), and the window over it with «Отч» typed after the folder: the list
// offers «Отчет.csv» alone, plain. Another user's Windows-1251 «Отчет.csv» (6 frames) may
// then be copied in, and both show raw.
struct ReportOffered {
  TwinFolder dir;
  const std::string folderBytes = pathBytes(dir.path());
  std::optional<CsvWindow> w;

  // Fails the test where the list does not come as said.
  void open(int filler) {
    QVERIFY(fillWith(folderBytes, filler));
    QVERIFY(writeCsv(folderBytes + "/Отчет.csv", 7));
    QVERIFY(writeCsv(folderBytes + "/lone.csv", 10));
    w.emplace(dir.filePath("lone.csv"));
    QVERIFY(w->readyForCsv());
    w->keyIn(dir.path() + "/");
    w->commit(QString::fromUtf8("Отч"));
    QTRY_COMPARE(offered(w->field), QStringList{plain()});
  }
  bool copyTwinIn() const { return writeCsv(folderBytes + "/\xCE\xF2\xF7\xE5\xF2.csv", 6); }
  QString plain() const { return dir.filePath(QString::fromUtf8("Отчет.csv")); }
  QStringList raw() const {
    return sorted({dir.path() + QString::fromUtf8("/‹U+041E›‹U+0442›‹U+0447›‹U+0435›‹U+0442›.csv"),
                   dir.path() + QString::fromUtf8("/‹xCE›‹xF2›‹xF7›‹xE5›‹xF2›.csv")});
  }
};

}  // namespace

class TwinNamesTest : public QObject {
  Q_OBJECT

 private slots:
  // The list's rows are the names as core shows them, raw where a name has a twin; each
  // row, taken into the field, loads its own file, and the title then shows that row's name.
  void theCompletionListAndTheTitleShowTwinsApart() {
    TwinFolder dir;
    const QString folder = dir.filePath("twins");
    QVERIFY(QDir().mkpath(folder));
    const std::string folderBytes = pathBytes(folder);
    for (const Twin& t : kTwins) QVERIFY(writeCsv(folderBytes + "/" + t.name, t.rows));
    CsvWindow w(folder + "/lone.csv");
    QVERIFY(w.readyForCsv());

    w.keyIn(folder + "/");
    QAbstractItemView* list = w.field->completer()->popup();
    QTRY_VERIFY(list->isVisible());
    QStringList rows;
    for (int r = 0; r < list->model()->rowCount(); ++r) rows << list->model()->index(r, 0).data().toString();
    QStringList expected;
    for (const Twin& t : kTwins) expected << folder + "/" + QString::fromUtf8(t.shown);
    rows.sort();
    expected.sort();
    QCOMPARE(rows, expected);
    list->hide();

    for (const Twin& t : kTwins) {
      const QString shown = folder + "/" + QString::fromUtf8(t.shown);
      w.type(shown);
      QCOMPARE(w.loadedFrames(), t.rows);
      // The field and the title name the file loaded as the list showed it.
      QCOMPARE(w.field->text(), shown);
      const QString title = w.window->windowTitle();
      QVERIFY2(title.endsWith("/" + QString::fromUtf8(t.shown) + "."), qPrintable(title));
    }
  }

  // A text typed as a name reads, not as the list shows it, names the file of those very
  // letters; the raw text names its twin.
  void aTypedTextNamesExactlyOneTwin() {
    TwinFolder dir;
    const std::string folderBytes = pathBytes(dir.path());
    for (const Twin& t : kTwins) QVERIFY(writeCsv(folderBytes + "/" + t.name, t.rows));
    // A folder whose name is no UTF-8, with a file of its own.
    QVERIFY(std::filesystem::create_directory(folderBytes + "/bad\xFF"
                                                            "dir"));
    QVERIFY(writeCsv(folderBytes + "/bad\xFF"
                                   "dir/log.csv",
                     11));
    CsvWindow w(dir.filePath("lone.csv"));
    QVERIFY(w.readyForCsv());
    const struct {
      const char* typed;
      int rows;
    } typed[] = {
        {"plainя.csv", 9},    {"plain‹xFF›.csv", 8}, {"Отчет.csv", 7},
        {"Отчёт_май.csv", 2}, {"\uFB01le.csv", 4},   {"bad‹xFF›dir/log.csv", 11},
    };
    for (const auto& t : typed) {
      w.type(dir.path() + "/" + QString::fromUtf8(t.typed));
      QCOMPARE(w.loadedFrames(), t.rows);
    }
    // The folder that is no UTF-8 and has no twin shows by its reading, never as U+FFFD.
    QVERIFY2(w.window->windowTitle().endsWith(QString::fromUtf8("/badяdir/log.csv.")),
             qPrintable(w.window->windowTitle()));
  }

  // A completion row stands for the file it was listed for: a UTF-8 «Отчет.csv» planted
  // after the list showed the user's Windows-1251 one, before the pick, is not the one
  // loaded; the field and the title show the picked file as the folder now stands (raw,
  // beside its new twin).
  void aPickedRowLoadsTheFileItWasListedFor() {
    TwinFolder dir;
    const std::string folderBytes = pathBytes(dir.path());
    QVERIFY(writeCsv(folderBytes + "/\xCE\xF2\xF7\xE5\xF2.csv", 6));
    QVERIFY(writeCsv(folderBytes + "/lone.csv", 10));
    CsvWindow w(dir.filePath("lone.csv"));
    QVERIFY(w.readyForCsv());
    w.keyIn(dir.path() + "/");
    QTRY_COMPARE(offered(w.field),
                 (QStringList{dir.filePath("lone.csv"), dir.filePath(QString::fromUtf8("Отчет.csv"))}));

    QVERIFY(writeCsv(folderBytes + "/Отчет.csv", 7));
    QAbstractItemView* list = w.field->completer()->popup();
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    const QString picked = dir.path() + QString::fromUtf8("/‹xCE›‹xF2›‹xF7›‹xE5›‹xF2›.csv");
    QTRY_COMPARE(w.field->text(), picked);
    QVERIFY2(w.window->windowTitle().endsWith(picked + "."), qPrintable(w.window->windowTitle()));
    QCOMPARE(w.loadedFrames(), 6);
  }

  // The field showing its picked file anew, as the folder now stands (a twin planted beside
  // the loaded log), is no edit of the user's: the log stays ready for export, the load
  // button as it was, and the field still loads that file.
  void aPickedPathShownAnewIsNoEdit() {
    TwinFolder dir;
    const std::string log = pathBytes(dir.path()) + "/\xCE\xF2\xF7\xE5\xF2.csv";
    QVERIFY(writeCsv(log, 6));
    CsvWindow w(pathLetters(log));
    QVERIFY(w.readyForCsv());
    QCOMPARE(w.loadedFrames(), 6);
    auto* save = child<QPushButton>(w.window.get(), "BSaveCsv");
    const QString face = w.load->text();
    QVERIFY(save->isEnabled());
    QVERIFY(writeCsv(pathBytes(dir.path()) + "/Отчет.csv", 7));
    QTRY_COMPARE(w.field->text(), dir.path() + QString::fromUtf8("/‹xCE›‹xF2›‹xF7›‹xE5›‹xF2›.csv"));
    QCOMPARE(w.load->text(), face);
    QVERIFY(save->isEnabled());
    QCOMPARE(w.loadedFrames(), 6);
  }

  // Typing the letters of a name offers every file that reads so: twins (composed and
  // written with marks, № beside No) by their raw rows, apart, and a name of other case; a
  // twin written with marks by the letters it draws without them and with them, each file
  // on one row whichever of its readings the letters begin.
  void typingATwinsLettersOffersItsRawRows() {
    TwinFolder dir;
    const char* const names[] = {
        "Отчёт_май.csv",  "Отче\u0308т_ма\u0438\u0306.csv",
        "отчет.csv",      "Ёлка.csv",
        "Е\u0308лка.csv", "Лог №1.csv",
        "Лог No1.csv",    "lone.csv",
        "ГРУЗ.csv",       "Г\u0304РУЗ.csv",
        "ENGINE.csv",     "E\u0304NGINE.csv",
    };
    const std::string folderBytes = pathBytes(dir.path());
    for (const char* name : names) QVERIFY(writeCsv(folderBytes + "/" + name, 1));
    CsvWindow w(dir.filePath("lone.csv"));
    QVERIFY(w.readyForCsv());
    const struct {
      const char* typed;
      std::vector<int> offered;  // of `names`
      std::vector<int> raw;      // of them, the twins
    } cases[] = {
        {"Отч", {0, 1, 2}, {0, 1}}, {"Отчё", {0, 1}, {0, 1}},
        {"Отче", {1, 2}, {1}},      {"отчёт_МАЙ", {0, 1}, {0, 1}},
        {"Ёл", {3, 4}, {3, 4}},     {"ёлк", {3, 4}, {3, 4}},
        {"Ел", {4}, {4}},           {"Лог", {5, 6}, {5, 6}},
        {"лог n", {6}, {6}},        {"ГР", {8, 9}, {8, 9}},
        {"Г\u0304Р", {9}, {9}},     {"E", {10, 11}, {11}},
        {"\u0112N", {11}, {11}},
    };
    for (const auto& c : cases) {
      w.keyIn(dir.path() + "/");
      w.commit(QString::fromUtf8(c.typed));
      QStringList expected;
      for (const int k : c.offered) expected << shownPath(dir.filePath(QString::fromUtf8(names[k])));
      QTRY_COMPARE(sorted(offered(w.field)), sorted(expected));
      for (const int k : c.raw) {
        const QString row = shownPath(dir.filePath(QString::fromUtf8(names[k])));
        QVERIFY2(row.contains(QString::fromUtf8("‹U+")), qPrintable(row));
      }
      w.field->completer()->popup()->hide();
    }
  }

  // A large folder is listed beside the window and the list opens once its rows are
  // there; each time the list opens it opens at its first row, wherever the last one
  // left it.
  void theListOpensAtItsFirstRow() {
    TwinFolder dir;
    const std::string folderBytes = pathBytes(dir.path());
    constexpr int kNames = 3000;  // more than a folder judged where it is asked for
    QVERIFY(fillWith(folderBytes, kNames));
    CsvWindow w(dir.filePath("n10000.csv"));
    QVERIFY(w.readyForCsv());
    QAbstractItemView* list = w.field->completer()->popup();
    w.keyIn(dir.path() + "/");
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->model()->rowCount(), kNames);
    QCOMPARE(list->model()->index(0, 0).data().toString(), dir.filePath("n10000.csv"));
    const qsizetype folderEnd = dir.path().size() + 1;
    for (const char* typed : {"", "n1"}) {
      // The last row highlighted (the field takes its text), the list closed, the name
      // taken out of the field at one stroke.
      list->setCurrentIndex(list->model()->index(kNames - 1, 0));
      list->scrollToBottom();
      QVERIFY(list->indexAt(QPoint(1, 1)).row() > 0);
      QTest::keyClick(list, Qt::Key_Escape);
      QVERIFY(!list->isVisible());
      w.field->setSelection(folderEnd, w.field->text().size() - folderEnd);
      QTest::keyClick(w.field, Qt::Key_Backspace);
      QTest::keyClicks(w.field, typed);
      QTRY_VERIFY(list->isVisible());
      QCOMPARE(list->indexAt(QPoint(1, 1)).row(), 0);
      QVERIFY(list->currentIndex().row() <= 0);
    }
  }

  // A twin copied into the folder while the list offers its plain name: the next key
  // offers both files raw, never the plain row listed before the change, whether the
  // folder is listed where it is reached or, past the names judged there, beside the window.
  void aTwinCopiedInIsOfferedRawAtTheNextKey() {
    for (const int filler : {0, 3000}) {
      ReportOffered report;
      report.open(filler);
      if (QTest::currentTestFailed()) return;
      CsvWindow& w = *report.w;
      QVERIFY(report.copyTwinIn());
      w.commit(QString::fromUtf8("е"));
      QVERIFY(!matched(w.field).contains(report.plain()));
      // The rows the folder is listed with beside the window come into the list; the list
      // itself may have closed while it had none, and on the offscreen platform the window
      // lost its activation with it (under a window manager it keeps both): the window is
      // active again, as on a desktop, for the next key, which finds the list up to date.
      QTRY_COMPARE(sorted(matched(w.field)), report.raw());
      QVERIFY(w.exposed());
      w.commit(QString::fromUtf8("т"));
      QTRY_COMPARE(sorted(offered(w.field)), report.raw());
    }
  }

  // A large folder judged beside the window while the list is open on it brings the list
  // up to date with no key pressed: a twin copied in while the list offers the plain name,
  // and the folder then asked for by another of the window's views (the title, a message),
  // which is told it is not judged as it now stands and shows the name raw; once the
  // folder's judgement comes, the open list offers both files raw.
  void anOpenListTakesTheFoldersJudgementWhenItComes() {
    ReportOffered report;
    report.open(3000);
    if (QTest::currentTestFailed()) return;
    CsvWindow& w = *report.w;
    const QString text = w.field->text();
    QVERIFY(report.copyTwinIn());
    QVERIFY(report.raw().contains(shownPath(report.plain())));
    QTRY_COMPARE(sorted(offered(w.field)), report.raw());
    QCOMPARE(w.field->text(), text);
  }

  // A typed name that reads as several files of its folder loads none of them: the refusal
  // names each as the window shows it, the folder whose name is no UTF-8 as the title names
  // it. A name written with marks alone in its folder is reached by its composed letters.
  void aTypedNameOfSeveralFilesLoadsNone() {
    TwinFolder dir;
    const std::string root = pathBytes(dir.path());
    const std::string folder = root +
                               "/bad\xFF"
                               "dir";
    QVERIFY(std::filesystem::create_directory(folder));
    QVERIFY(writeCsv(folder + "/\xCE\xF2\xF7\xB8\xF2.csv", 3));  // «Отчёт.csv» in Windows-1251
    QVERIFY(writeCsv(folder + "/Отче\u0308т.csv", 4));
    QVERIFY(std::filesystem::create_directory(root + "/one"));
    QVERIFY(writeCsv(root + "/one/Отче\u0308т.csv", 5));
    CsvWindow w(dir.filePath("none.csv"));
    QVERIFY(w.readyForCsv());

    w.type(dir.path() + QString::fromUtf8("/one/Отчёт.csv"));
    QCOMPARE(w.loadedFrames(), 5);

    w.type(dir.path() + QString::fromUtf8("/badяdir/Отчёт.csv"));
    const QString title = w.window->windowTitle();
    w.told.clear();
    w.load->click();
    QCOMPARE(w.told.size(), 1);
    // Paragraphs apart, each path on a line of its own, a full stop after the last.
    QVERIFY(w.told.front().endsWith(QLatin1Char('.')));
    QStringList lines = w.told.front().chopped(1).split('\n');
    QCOMPARE(lines.mid(0, 4),
             (QStringList{QString::fromUtf8("Файл не найден."), QString(),
                          QString::fromUtf8("Этому имени отвечают несколько файлов:"), QString()}));
    const QString shownFolder = dir.path() + QString::fromUtf8("/badяdir/");
    QCOMPARE(sorted(lines.mid(4)), sorted({shownPath(pathLetters(folder + "/\xCE\xF2\xF7\xB8\xF2.csv")),
                                           shownPath(pathLetters(folder + "/Отче\u0308т.csv"))}));
    for (const QString& line : lines.mid(4)) QVERIFY2(line.startsWith(shownFolder), qPrintable(line));
    QVERIFY2(title.contains(shownFolder), qPrintable(title));
    QCOMPARE(w.window->session().frameCount(), 5);  // the load before stands
  }

  // «Запоминать путь» keeps a folder whose name is no UTF-8 byte for byte. The open dialog
  // opens in that very folder: from the path typed, and after a restart from the folder kept.
  void aRememberedFolderKeepsItsBytes() {
    TwinFolder dir;
    const std::string folder = pathBytes(dir.path()) +
                               "/bad\xFF"
                               "dir";
    QVERIFY(std::filesystem::create_directory(folder));
    QVERIFY(writeCsv(folder + "/log.csv", 11));
    QTemporaryDir settingsDir;
    {
      QFile ini(settingsDir.filePath("Korvanta.ini"));
      QVERIFY(ini.open(QIODevice::WriteOnly));
      ini.write("[Params]\r\nParam02=1\r\n");
    }
    QStringList told;
    QString openedIn;
    const auto start = [&] {
      StartUpOptions options = csvWindowStartUp(settingsDir, QString(), told);
      options.dialogs.openFile = [&openedIn](QWidget*, const QString&, const QString& folder, const QString&,
                                             int) {
        openedIn = folder;
        return QString();
      };
      auto window = std::make_unique<MainWindow>(options);
      window->show();
      // The settings file is read as the window is first shown.
      if (!QTest::qWaitForWindowExposed(window.get())) window.reset();
      return window;
    };
    {
      const std::unique_ptr<MainWindow> window = start();
      QVERIFY(window);
      child<QRadioButton>(window.get(), "RCsv")->click();
      auto* field = child<QLineEdit>(window.get(), "ELogTime1");
      field->setFocus();
      QInputMethodEvent typed;
      typed.setCommitString(dir.path() + QString::fromUtf8("/badяdir/log.csv"));
      QApplication::sendEvent(field, &typed);
      field->completer()->popup()->hide();
      child<QPushButton>(window.get(), "BZagrLogTime1")->click();
      QCOMPARE(told, QStringList());
      QCOMPARE(window->session().frameCount(), 11);
      openedIn.clear();
      child<QToolButton>(window.get(), "ButLogTime1")->click();
      QCOMPARE(pathBytes(openedIn), folder);
    }
    QFile ini(settingsDir.filePath("Korvanta.ini"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray kept = ini.readAll();
    QVERIFY2(kept.contains(QByteArray::fromStdString("Param03=" + folder + "/\r\n")), kept.constData());
    ini.close();
    const std::unique_ptr<MainWindow> restarted = start();
    QVERIFY(restarted);
    openedIn.clear();
    child<QRadioButton>(restarted.get(), "RCsv")->click();
    QCOMPARE(pathBytes(openedIn), folder + "/");  // as kept
  }
};

QTEST_MAIN(TwinNamesTest)
#include "test_twin_names.moc"
