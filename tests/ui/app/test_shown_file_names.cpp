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
#include <memory>
#include <vector>

#include "tests/ui/common/controls.h"
#include "tests/ui/common/csv_window.h"
#include "ui/app/main_window.h"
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

    // A text the user types is taken as typed: the marked text of the zero-width space's
    // file, typed, is the name of the file named by that very text.
    field->selectAll();
    QInputMethodEvent typed;  // typed as a keyboard's input method gives letters beyond ASCII
    typed.setCommitString(dir.path() + "/" + files[1].shown);
    QApplication::sendEvent(field, &typed);
    QCOMPARE(field->text(), dir.path() + "/" + files[1].shown);
    field->completer()->popup()->hide();
    load->click();
    QVERIFY2(told.isEmpty(), qPrintable(told.join('\n')));
    QCOMPARE(w.session().frameCount(), files[3].rows);
    QVERIFY(w.windowTitle().endsWith(dir.path() + "/" + files[3].shown + "."));
    // From the press on, the field shows the typed path as it shows every path: marked.
    QCOMPARE(field->text(), dir.path() + "/" + files[3].shown);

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

    // A completion chosen from the folder's names is the file itself, shown marked.
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, dir.path() + "/");
    QCompleter* completer = field->completer();
    QVERIFY(completer->model()
                ->match(completer->model()->index(0, 0), Qt::DisplayRole, dir.filePath(files[1].name), 1,
                        Qt::MatchExactly)
                .size() == 1);
    completer->popup()->hide();
    emit completer->activated(dir.filePath(files[1].name));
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
};

QTEST_MAIN(ShownFileNamesTest)
#include "test_shown_file_names.moc"
