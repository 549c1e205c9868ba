// File names with letters that show nothing or turn the text's direction, through the
// whole window as a user meets them: beside a user's "plain.csv", another holding a
// zero-width space before the dot, one holding a right-to-left override, and one named by
// the very text of a mark. The window title and the log field tell every one apart, the
// caption's own letters keep their order, and the load opens the file chosen or typed.
#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/ui/common/controls.h"
#include "tests/ui/common/csv_window.h"
#include "ui/app/main_window.h"
#include "ui/common/folder_news.h"
#include "ui/common/shown_path.h"
#include "ui/common/text_room.h"
#include "ui/session/log_session.h"

using namespace korvanta::ui;
using korvanta::ui::testing::child;
using korvanta::ui::testing::csvWindowStartUp;

namespace {

// A CSV file of `rows` frames, so that the frames loaded tell which file was opened.
bool writeCsv(const QString& path, int rows) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  QByteArray text = "a;b\n";
  for (int r = 0; r < rows; ++r) text += QByteArray::number(r) + ";" + QByteArray::number(10 * r) + "\n";
  return f.write(text) == text.size();
}

// Whether a caption, laid out as the toolkit lays out a line of unknown direction, keeps
// its own letters in their written order: its first `ownPrefix` letters from left to right
// and left of all the rest, and its closing letter at the right end.
bool keepsItsOwnLetters(const QString& caption, qsizetype ownPrefix, const QFont& font) {
  QTextLayout layout(caption, font);
  QTextOption option;
  option.setTextDirection(Qt::LayoutDirectionAuto);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1e6);
  layout.endLayout();
  std::vector<qreal> x;
  for (qsizetype i = 0; i <= caption.size(); ++i) x.push_back(line.cursorToX(static_cast<int>(i)));
  const auto at = [&x](qsizetype i) { return x[static_cast<std::size_t>(i)]; };
  for (qsizetype i = 1; i <= ownPrefix; ++i)
    if (at(i) <= at(i - 1)) return false;
  for (qsizetype i = ownPrefix + 1; i <= caption.size(); ++i)
    if (at(i) < at(ownPrefix) - 0.5) return false;
  const qsizetype last = caption.size() - 1;
  for (qsizetype i = 0; i < last; ++i)
    if (at(i) > at(last) + 0.5) return false;
  return at(last + 1) > at(last);
}

// The main window in the CSV kind, loading CSV files as a user does, its file dialog
// answering `offered`.
struct CsvWindow {
  QTemporaryDir settingsDir;
  QStringList told;
  QString offered;
  std::unique_ptr<MainWindow> window;
  QLineEdit* field = nullptr;
  QPushButton* load = nullptr;

  explicit CsvWindow(const QString& first) : offered(first) {
    StartUpOptions options = csvWindowStartUp(settingsDir, QString(), told);
    options.dialogs.openFile = [this](QWidget*, const QString&, const QString&, const QString&, int) {
      return offered;
    };
    window = std::make_unique<MainWindow>(options);
    window->show();
    field = child<QLineEdit>(window.get(), "ELogTime1");
    load = child<QPushButton>(window.get(), "BZagrLogTime1");
  }
  bool exposed() {
    window->activateWindow();
    return QTest::qWaitForWindowActive(window.get());
  }
  void choose(const QString& path) {
    offered = path;
    child<QAbstractButton>(window.get(), "ButLogTime1")->click();
  }
  // Typed as a keyboard's input method gives letters beyond ASCII (a tab, a line end).
  void type(const QString& text) {
    field->setFocus();
    field->selectAll();
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(field, &typed);
    field->completer()->popup()->hide();
  }
  // The completion list's rows for `folder` (a shown path ending in "/"), the list open.
  QAbstractItemView* listFor(const QString& folder) {
    // The list closed last may leave the window inactive; the field takes the keys again.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) return nullptr;
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, folder);
    return field->completer()->popup();
  }
  // Moves through the open completion list with the arrow keys to the row showing
  // `shown`, the field showing each row's text, and takes it with Return.
  bool completeWith(const QString& shown) {
    QAbstractItemView* list = field->completer()->popup();
    for (int step = 0; step < 50 && field->text() != shown; ++step) {
      QTest::keyClick(list, Qt::Key_Down);
      if (list->currentIndex().isValid() && field->text() != list->currentIndex().data().toString())
        return false;
    }
    if (field->text() != shown) return false;
    QTest::keyClick(list, Qt::Key_Return);
    // The field takes the path the row stands for once the list has closed.
    QCoreApplication::sendPostedEvents();
    return true;
  }
  int loadedFrames() {
    told.clear();
    load->click();
    return told.isEmpty() ? window->session().frameCount() : -1;
  }
};

}  // namespace

class ShownFileNamesTest : public QObject {
  Q_OBJECT
 private slots:
  void hiddenAndTurningLettersAreMarkedAndTheRealFileLoads() {
    QTemporaryDir dir;
    struct File {
      QString name;
      QString shown;  // the name as the title and the field show it
      int rows;
    };
    const QString zwsp = QString(QChar(0x200B));
    const QString rlo = QString(QChar(0x202E));
    const File files[] = {
        {"plain.csv", "plain.csv", 3},
        {"plain" + zwsp + ".csv", QString::fromUtf8("plain‹U+200B›.csv"), 4},
        {"plain" + rlo + "vsc.csv", QString::fromUtf8("plain‹U+202E›vsc.csv"), 5},
        {QString::fromUtf8("plain‹U+200B›.csv"), QString::fromUtf8("plain‹U+2039›U+200B›.csv"), 6},
    };
    for (const File& f : files) QVERIFY(writeCsv(dir.filePath(f.name), f.rows));

    QStringList told;
    QString offered;  // what the file dialog answers
    StartUpOptions options = csvWindowStartUp(dir, QString(), told);
    options.dialogs.openFile = [&offered](QWidget*, const QString&, const QString&, const QString&, int) {
      return offered;
    };
    auto window = std::make_unique<MainWindow>(options);
    MainWindow& w = *window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* field = child<QLineEdit>(&w, "ELogTime1");
    auto* load = child<QPushButton>(&w, "BZagrLogTime1");
    offered = dir.filePath(files[0].name);
    child<QRadioButton>(&w, "RCsv")->click();

    const QString captionStart = QString::fromUtf8(",   лог: ");
    QStringList titles, fields;
    for (const File& f : files) {
      offered = dir.filePath(f.name);
      child<QAbstractButton>(&w, "ButLogTime1")->click();
      const QString shownPath = dir.path() + "/" + f.shown;
      QCOMPARE(field->text(), shownPath);
      // Loaded as the field shows it, without an edit: the file chosen.
      load->click();
      QVERIFY2(told.isEmpty(), qPrintable(told.join('\n')));
      QCOMPARE(w.session().frameCount(), f.rows);
      const QString title = w.windowTitle();
      QVERIFY2(title.endsWith(captionStart + shownPath + "."), qPrintable(title));
      QVERIFY(title.contains(QString::fromUtf8("Профиль: не выбран") + captionStart));
      // Neither the caption's letters before the path (its comma) nor its closing "." move.
      QVERIFY2(keepsItsOwnLetters(title, title.indexOf(captionStart) + captionStart.size(), w.font()),
               qPrintable(title));
      titles << title;
      fields << field->text();
    }
    // No two files read alike.
    for (int i = 0; i < titles.size(); ++i)
      for (int j = i + 1; j < titles.size(); ++j) {
        QVERIFY(titles[i] != titles[j]);
        QVERIFY(fields[i] != fields[j]);
      }

    // The override itself would turn the caption's closing "." around: the order the
    // caption keeps is the mark's doing.
    const qsizetype own = titles[2].indexOf(captionStart) + captionStart.size();
    const QString raw = titles[2].left(own) + dir.filePath(files[2].name) + ".";
    QVERIFY(!keepsItsOwnLetters(raw, own, w.font()));

    // A text the user types is read as the field shows paths: the marked text of the
    // zero-width space's file, typed, names that file, and the file named by that very
    // text is typed as it is shown.
    for (const int f : {1, 3}) {
      field->selectAll();
      QInputMethodEvent typed;  // typed as a keyboard's input method gives letters beyond ASCII
      typed.setCommitString(dir.path() + "/" + files[f].shown);
      QApplication::sendEvent(field, &typed);
      QCOMPARE(field->text(), dir.path() + "/" + files[f].shown);
      field->completer()->popup()->hide();
      load->click();
      QVERIFY2(told.isEmpty(), qPrintable(told.join('\n')));
      QCOMPARE(w.session().frameCount(), files[f].rows);
      QVERIFY(w.windowTitle().endsWith(dir.path() + "/" + files[f].shown + "."));
      QCOMPARE(field->text(), dir.path() + "/" + files[f].shown);
    }

    // The zero-width space's file typed by its real name loads that file, and the field
    // then tells it from the plain one.
    field->selectAll();
    QInputMethodEvent typedReal;
    typedReal.setCommitString(dir.filePath(files[1].name));
    QApplication::sendEvent(field, &typedReal);
    field->completer()->popup()->hide();
    load->click();
    QVERIFY2(told.isEmpty(), qPrintable(told.join('\n')));
    QCOMPARE(w.session().frameCount(), files[1].rows);
    QCOMPARE(field->text(), dir.path() + "/" + files[1].shown);
    QVERIFY(field->text() != fields[0]);

    // A completion chosen from the folder's names (each shown marked) is the file itself.
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, dir.path() + "/");
    QCompleter* completer = field->completer();
    QVERIFY(completer->model()
                ->match(completer->model()->index(0, 0), Qt::DisplayRole, dir.path() + "/" + files[1].shown,
                        1, Qt::MatchExactly)
                .size() == 1);
    completer->popup()->hide();
    emit completer->activated(dir.path() + "/" + files[1].shown);
    QTRY_COMPARE(field->text(), dir.path() + "/" + files[1].shown);
    load->click();
    QVERIFY2(told.isEmpty(), qPrintable(told.join('\n')));
    QCOMPARE(w.session().frameCount(), files[1].rows);

    // A name holding right-to-left letters leaves the caption's closing "." at its end.
    const QString hebrew = QString::fromUtf8("שלום.csv");
    QVERIFY(writeCsv(dir.filePath(hebrew), 7));
    offered = dir.filePath(hebrew);
    child<QAbstractButton>(&w, "ButLogTime1")->click();
    QCOMPARE(field->text(), offered);
    load->click();
    QCOMPARE(w.session().frameCount(), 7);
    const QString title = w.windowTitle();
    QVERIFY2(keepsItsOwnLetters(title, title.indexOf(captionStart) + captionStart.size(), w.font()),
             qPrintable(title));

    // A path the system opens whose marks make it longer than the field holds: shown cut at
    // the field's end, it still loads its file.
    QString deep = dir.path();
    for (int level = 0; level < 12; ++level) deep += "/" + QString(85, QChar(0x200B));
    QVERIFY(QDir().mkpath(deep));
    offered = deep + "/x.csv";
    QVERIFY(writeCsv(offered, 8));
    child<QAbstractButton>(&w, "ButLogTime1")->click();
    QCOMPARE(field->text().size(), field->maxLength());
    QVERIFY(field->text().startsWith(dir.path() + QString::fromUtf8("/‹U+200B›‹U+200B›")));
    load->click();
    QVERIFY2(told.isEmpty(), qPrintable(told.join('\n')));
    QCOMPARE(w.session().frameCount(), 8);
  }

  void aNameEndingInALetterOfNoInkIsItsOwnFile_data() {
    QTest::addColumn<QString>("ending");
    QTest::newRow("blank") << QStringLiteral(" ");
    QTest::newRow("tab") << QStringLiteral("\t");
    QTest::newRow("no-break space") << QString(QChar(0x00A0));
    QTest::newRow("line separator") << QString(QChar(0x2028));
    QTest::newRow("carriage return") << QStringLiteral("\r");
  }

  // Beside "t.csv", "t.csv" and a letter that draws no ink: each chosen in the file
  // dialog, typed, or taken from the completion list loads itself, and the title and the
  // field tell the two apart.
  void aNameEndingInALetterOfNoInkIsItsOwnFile() {
    QFETCH(QString, ending);
    QTemporaryDir dir;
    const QString names[] = {"t.csv", "t.csv" + ending};
    const int rows[] = {3, 5};
    for (int f = 0; f < 2; ++f) QVERIFY(writeCsv(dir.filePath(names[f]), rows[f]));
    CsvWindow w(dir.filePath(names[0]));
    QVERIFY(w.exposed());
    child<QRadioButton>(w.window.get(), "RCsv")->click();

    enum Road { Dialog, Typed, Completed };
    for (const Road road : {Dialog, Typed, Completed}) {
      QString titles[2], fields[2];
      for (int f = 0; f < 2; ++f) {
        const QString shown = dir.path() + "/" + shownPath(names[f]);
        switch (road) {
          case Dialog:
            w.choose(dir.filePath(names[f]));
            break;
          case Typed:
            w.type(dir.filePath(names[f]));
            break;
          case Completed:
            w.listFor(dir.path() + "/");
            QVERIFY2(w.completeWith(shown), qPrintable(w.field->text()));
            QTRY_COMPARE(w.field->text(), shown);
            break;
        }
        QCOMPARE(w.loadedFrames(), rows[f]);
        QCOMPARE(w.field->text(), shown);
        QVERIFY2(w.window->windowTitle().endsWith("/" + shownPath(names[f]) + "."),
                 qPrintable(w.window->windowTitle()));
        titles[f] = w.window->windowTitle();
        fields[f] = w.field->text();
      }
      QVERIFY(titles[0] != titles[1]);
      QVERIFY(fields[0] != fields[1]);
      // The letter is shown by its mark. A trailing blank or no-break space draws no ink
      // only once white space ending a name is marked.
      if (shownPath(names[1]) == names[1])
        QEXPECT_FAIL("", "white space ending a name is not marked yet", Continue);
      QVERIFY2(fields[1].endsWith(QString::fromUtf8("›")), qPrintable(fields[1]));
    }

    // Blanks typed after a name that names nothing with them are dropped: the file
    // without them loads, and is the one named.
    w.type(dir.filePath(names[0]) + "   ");
    QCOMPARE(w.loadedFrames(), rows[0]);
    QCOMPARE(w.field->text(), dir.filePath(names[0]));
    QVERIFY(w.window->windowTitle().endsWith(dir.filePath(names[0]) + "."));
  }

  // A folder whose name holds a zero-width space, beside one named without it: taken from
  // the completion list with a file name typed after it, or a chosen path in it edited,
  // the field names a file of that folder, loads it, and never marks a mark again.
  void aMarkedFolderEditedNamesItsOwnFiles() {
    QTemporaryDir dir;
    const QString hidden = dir.filePath("dir" + QString(QChar(0x200B)) + "x");
    const QString plain = dir.filePath("dirx");
    const QString shownFolder = dir.path() + QString::fromUtf8("/dir‹U+200B›x/");
    for (const QString& folder : {hidden, plain}) QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeCsv(hidden + "/f.csv", 4));
    QVERIFY(writeCsv(hidden + "/a.csv", 6));
    QVERIFY(writeCsv(plain + "/f.csv", 2));
    CsvWindow w(hidden + "/a.csv");
    QVERIFY(w.exposed());
    child<QRadioButton>(w.window.get(), "RCsv")->click();

    // The folder from the list, a file name typed after it: the list offers the folder's
    // own files, and the file typed loads.
    w.listFor(dir.path() + "/");
    QVERIFY2(w.completeWith(shownFolder), qPrintable(w.field->text()));
    QTRY_COMPARE(w.field->text(), shownFolder);
    w.field->setFocus();
    w.field->end(false);
    QTest::keyClicks(w.field, "f");
    QCompleter* completer = w.field->completer();
    QCOMPARE(completer->model()
                 ->match(completer->model()->index(0, 0), Qt::DisplayRole, shownFolder + "f.csv", 1,
                         Qt::MatchExactly)
                 .size(),
             1);
    QTest::keyClicks(w.field, ".csv");
    completer->popup()->hide();
    QCOMPARE(w.loadedFrames(), 4);
    QCOMPARE(w.field->text(), shownFolder + "f.csv");
    QVERIFY(w.window->windowTitle().endsWith(shownFolder + "f.csv."));

    // A chosen path whose file name is edited.
    w.choose(hidden + "/f.csv");
    QCOMPARE(w.field->text(), shownFolder + "f.csv");
    w.field->setFocus();
    w.field->end(false);
    for (int i = 0; i < 5; ++i) QTest::keyClick(w.field, Qt::Key_Backspace);
    QTest::keyClicks(w.field, "a.csv");
    completer->popup()->hide();
    QCOMPARE(w.loadedFrames(), 6);
    QCOMPARE(w.field->text(), shownFolder + "a.csv");
    QVERIFY(!w.field->text().contains(QString::fromUtf8("‹U+2039›")));
  }

  // At 600 x 570 the completion list cuts a long path before its file name: two names
  // alike but for a zero-width space and the very text of its mark read apart in their
  // rows, a cut row gives its whole text in its hint, and every row is one line high,
  // a name holding a line feed or a direction isolate too.
  void theCompletionListTellsLookAlikeNamesApart() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("Otchety_po_diagnostike_avtomobiley_parka");
    QVERIFY(QDir().mkpath(folder));
    const QString names[] = {"plain" + QString(QChar(0x200B)) + ".csv",
                             QString::fromUtf8("plain‹U+200B›.csv"), "line\nfeed.csv",
                             "iso" + QString(QChar(0x2066)) + "late.csv"};
    for (const QString& name : names) QVERIFY(writeCsv(folder + "/" + name, 2));
    CsvWindow w(folder + "/" + names[0]);
    QVERIFY(w.exposed());
    w.window->resize(600, 570);
    QTRY_COMPARE(w.window->width(), 600);
    child<QRadioButton>(w.window.get(), "RCsv")->click();

    QAbstractItemView* list = w.listFor(folder + "/");
    QTRY_VERIFY(list->isVisible());
    const QAbstractItemModel* rows = list->model();
    QCOMPARE(rows->rowCount(), 4);
    const auto rowOf = [&](const QString& name) {
      const QModelIndexList found = rows->match(rows->index(0, 0), Qt::DisplayRole,
                                                folder + "/" + shownPath(name), 1, Qt::MatchExactly);
      return found.isEmpty() ? QModelIndex() : found.front();
    };
    const QModelIndex twins[] = {rowOf(names[0]), rowOf(names[1])};
    QImage drawn[2];
    for (int t = 0; t < 2; ++t) {
      QVERIFY(twins[t].isValid());
      const QString text = twins[t].data().toString();
      QVERIFY2(korvanta::ui::longerThanRoomShows(text, list->font(), list->viewport()->width()) ||
                   QFontMetrics(list->font()).horizontalAdvance(text) > list->viewport()->width(),
               "the row is not cut: the window shows it whole");
      QCOMPARE(twins[t].data(Qt::ToolTipRole).toString(), wrappedHint(text));
      list->scrollTo(twins[t]);
      drawn[t] = list->viewport()->grab(list->visualRect(twins[t])).toImage();
    }
    QVERIFY(drawn[0] != drawn[1]);
    const int height = list->visualRect(rows->index(0, 0)).height();
    QVERIFY(height < 2 * QFontMetrics(list->font()).height());
    for (int r = 0; r < rows->rowCount(); ++r) QCOMPARE(list->visualRect(rows->index(r, 0)).height(), height);
    list->hide();
  }

  // Only a row the list draws cut gives a hint: a row drawn whole gives none, which would
  // only cover the rows below it. Two long names alike but at their end read apart in
  // their rows, each cut before its end within the list.
  void onlyACutCompletionRowHints() {
    QTemporaryDir dir(QDir::tempPath() + "/XXXXXX");
    const QString folder = dir.path() + "/f";
    QVERIFY(QDir().mkpath(folder));
    const QString stem(90, QChar('n'));
    const QString names[] = {"a.csv", stem + "_01.csv", stem + "_02.csv"};
    for (const QString& name : names) QVERIFY(writeCsv(folder + "/" + name, 2));
    CsvWindow w(folder + "/" + names[0]);
    QVERIFY(w.exposed());
    w.window->resize(600, 570);
    QTRY_COMPARE(w.window->width(), 600);
    child<QRadioButton>(w.window.get(), "RCsv")->click();
    QAbstractItemView* list = w.listFor(folder + "/");
    QTRY_VERIFY(list->isVisible());
    const QAbstractItemModel* rows = list->model();
    QCOMPARE(rows->rowCount(), 3);
    QImage drawn[2];
    int cutRows = 0;
    for (int r = 0; r < 3; ++r) {
      const QModelIndex row = rows->index(r, 0);
      const QString text = row.data().toString();
      const QString hint = row.data(Qt::ToolTipRole).toString();
      if (text.endsWith("/a.csv")) {
        QVERIFY(QFontMetrics(list->font()).horizontalAdvance(text) < list->viewport()->width() - 20);
        QVERIFY2(hint.isEmpty(), qPrintable(hint));
        continue;
      }
      QCOMPARE(hint, wrappedHint(text));
      drawn[cutRows++] = list->viewport()->grab(list->visualRect(row) & list->viewport()->rect()).toImage();
    }
    QCOMPARE(cutRows, 2);
    QVERIFY(drawn[0] != drawn[1]);
    list->hide();
  }

  // A log in a folder 2,077 letters deep: the title shows its file name at any width of
  // the window, the folder cut before it with "…", never inside a mark.
  void aDeepPathsTitleShowsItsFileName() {
    QTemporaryDir dir;
    QString plainDeep = dir.path();
    while (plainDeep.size() < 2077) plainDeep += "/" + QString(200, QChar('d'));
    QString markedDeep = dir.path();
    for (int level = 0; level < 14; ++level) markedDeep += "/" + QString(80, QChar(0x200B));
    for (const QString& folder : {plainDeep, markedDeep}) {
      QVERIFY(QDir().mkpath(folder));
      QVERIFY(writeCsv(folder + "/deep.csv", 3));
    }
    CsvWindow w(plainDeep + "/deep.csv");
    QVERIFY(w.exposed());
    child<QRadioButton>(w.window.get(), "RCsv")->click();
    for (const QString& folder : {plainDeep, markedDeep}) {
      w.choose(folder + "/deep.csv");
      QCOMPARE(w.loadedFrames(), 3);
      for (const int width : {1280, 900, 600}) {
        w.window->resize(width, 570);
        QTRY_COMPARE(w.window->width(), width);
        const QString title = w.window->windowTitle();
        QVERIFY2(title.endsWith(QString::fromUtf8("…/deep.csv.")), qPrintable(title));
        QVERIFY2(title.startsWith(QString::fromUtf8("Korvanta, v.1.5.4. Профиль: не выбран,   лог: ")),
                 qPrintable(title));
        const QString cutFolder = title.left(title.lastIndexOf(QString::fromUtf8("…")));
        const qsizetype open = cutFolder.lastIndexOf(QString::fromUtf8("‹"));
        QVERIFY2(open < 0 || cutFolder.indexOf(QString::fromUtf8("›"), open) > open, qPrintable(title));
        QVERIFY2(QFontMetrics(w.window->font()).horizontalAdvance(title) <= width,
                 qPrintable(QString::number(width) + " " + title));
      }
    }
  }

  // A twin copied into the large folder of the loaded file (judged beside the window): the
  // store judges the folder again on its change notice, and the title and the log field
  // show the name raw, with no key pressed, nothing asked of the window nor of the store.
  void aTwinArrivingTurnsTheTitleRawWhenTheFolderIsJudged() {
    QTemporaryDir dir;
    const std::string folder = pathBytes(dir.path());
    for (int k = 0; k < 3000; ++k) std::ofstream(folder + "/n" + std::to_string(k) + ".csv");
    const QString log = dir.filePath(QString::fromUtf8("Отчет.csv"));
    QVERIFY(writeCsv(log, 3));
    CsvWindow w(log);
    // The CSV kind asks for its file at once: this one.
    child<QRadioButton>(w.window.get(), "RCsv")->click();
    const QString plain = dir.path() + QString::fromUtf8("/Отчет.csv");
    QTRY_COMPARE(w.field->text(), plain);
    w.load->click();
    QTRY_COMPARE(w.window->session().frameCount(), 3);
    QVERIFY(w.told.isEmpty());
    QTRY_VERIFY2(w.window->windowTitle().endsWith(plain + "."), qPrintable(w.window->windowTitle()));

    // The same letters in Windows-1251. The store hears of it from the kernel and judges the
    // folder of the shown path again by itself: nothing here asks it.
    QSignalSpy judged(korvanta::ui::FolderNews::instance(), &korvanta::ui::FolderNews::judged);
    std::ofstream(folder + "/\xCE\xF2\xF7\xE5\xF2.csv") << "a;b\n";
    const auto heard = [&judged, &dir] {
      return std::any_of(judged.begin(), judged.end(),
                         [&dir](const QList<QVariant>& args) { return args.at(0).toString() == dir.path(); });
    };
    QTRY_VERIFY_WITH_TIMEOUT(heard(), 60000);
    const QString raw = dir.path() + QString::fromUtf8("/‹U+041E›‹U+0442›‹U+0447›‹U+0435›‹U+0442›.csv");
    QTRY_VERIFY2(w.window->windowTitle().endsWith(raw + "."), qPrintable(w.window->windowTitle()));
    QTRY_COMPARE(w.field->text(), raw);
  }
};

QTEST_MAIN(ShownFileNamesTest)
#include "test_shown_file_names.moc"
