// A text that shows a path (the window title, a completion row, the file dialog's folder
// field) fitted to its room at every width: never wider than the room, the text's own
// words and the file name kept in sight while the folders give way, a long file name kept
// by its beginning and its end with its extension, and never a cut inside a mark.
#include <QApplication>
#include <QRegularExpression>
#include <QtTest>

#include "ui/common/fitted_path.h"
#include "ui/common/fitted_text.h"

using korvanta::ui::drawnWidth;
using korvanta::ui::fittedKeepingFileName;

namespace {

const QString kCut = QString::fromUtf8("…");
const QString kWords = QString::fromUtf8("Korvanta, v.1.5.4. Профиль: не выбран,   лог: ");

QFont titleFont() {
  QFont bold = QApplication::font();
  bold.setBold(true);
  return bold;
}

// The text with every whole mark taken out: a "‹" or "›" left is a mark cut apart.
QString withoutMarks(QString text) {
  static const QRegularExpression kMark(QStringLiteral("\u2039(U\\+[0-9A-F]{4,6}|x[0-9A-F]{2})\u203A"));
  return text.remove(kMark);
}

}  // namespace

class FittedPathTest : public QObject {
  Q_OBJECT
 private slots:
  // A caption of a 125-letter file name at 400 pixels: the folders go, the name keeps its
  // beginning, "…" and its end with the extension and the caption's ".", and two names
  // alike but at their end read apart.
  void aLongFileNameKeepsItsBeginningAndItsEnd() {
    const QFont font = titleFont();
    const QString stem(118, QChar('n'));
    const QString first = stem + "_01.csv", second = stem + "_02.csv";
    QCOMPARE(first.size(), 125);
    QString shown[2];
    int i = 0;
    for (const QString& name : {first, second}) {
      const QString caption = kWords + "/home/u/logs/" + name + ".";
      const QString title = fittedKeepingFileName(caption, font, 400, kWords.size());
      QVERIFY2(drawnWidth(font, title) <= 400, qPrintable(title));
      QVERIFY2(title.endsWith(".csv."), qPrintable(title));
      const qsizetype slash = title.lastIndexOf('/');
      QVERIFY2(slash > 0 && title.mid(slash - 1, 2) == kCut + "/", qPrintable(title));
      const QString shownName = title.mid(slash + 1);
      QVERIFY2(shownName.startsWith("nnn") && shownName.count(kCut) == 1, qPrintable(title));
      // The end takes more of the name than the beginning.
      const qsizetype cut = shownName.indexOf(kCut);
      QVERIFY2(shownName.size() - cut - 1 >= cut, qPrintable(title));
      // The words are the caption's beginning, cut only at their end.
      const QString before = title.left(slash - 1);
      QVERIFY2(kWords.startsWith(before) || (before.endsWith(kCut) && kWords.startsWith(before.chopped(1))),
               qPrintable(title));
      shown[i++] = title;
    }
    QVERIFY(shown[0] != shown[1]);
  }

  // An ordinary path in a room a little too narrow: the caption's words whole, the folders
  // cut before the file name, the file name whole; narrower, the folders go to "…/" first.
  void theFoldersGiveWayBeforeTheWordsAndTheName() {
    const QFont font = titleFont();
    const QString words = QString::fromUtf8("Korvanta, v.1.5.4. Профиль: ВАЗ Январь 5.1 (me1797),   лог: ");
    const QString name = "/me1797_sample.log.";
    const QString caption = words + "/home/user/korvanta/tests/data/sample" + name;
    const int whole = drawnWidth(font, caption);
    const int least = drawnWidth(font, words + kCut + name);
    QVERIFY(least < whole);
    for (int room = least; room < whole; room += 3) {
      const QString title = fittedKeepingFileName(caption, font, room, words.size());
      QVERIFY2(drawnWidth(font, title) <= room, qPrintable(title));
      QVERIFY2(title.startsWith(words + "/") || title == words + kCut + name, qPrintable(title));
      QVERIFY2(title.endsWith(kCut + name), qPrintable(title));
      QVERIFY(caption.startsWith(title.left(title.size() - name.size() - 1)));
    }
    QCOMPARE(fittedKeepingFileName(caption, font, whole, words.size()), caption);
  }

  // At every room from nothing to the whole text, for texts whose folders, names and
  // extensions hold marks: never wider than the room, never a mark cut apart, the text
  // whole where it fits; and a name of any length costs what the room shows.
  void noRoomCutsAMarkOrIsOverrun_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("pathFrom");
    const QString mark = QString::fromUtf8("‹U+200B›");
    const QString byte = QString::fromUtf8("‹xFF›");
    QString markedFolders = "/tmp";
    for (int i = 0; i < 6; ++i) markedFolders += "/" + mark + mark + "d" + byte;
    QString markedName;
    for (int i = 0; i < 12; ++i) markedName += "a" + mark + byte;
    QTest::newRow("marked folders") << kWords + markedFolders + "/deep.csv." << kWords.size();
    QTest::newRow("marked name") << kWords + "/home/u/" + markedName + ".csv." << kWords.size();
    QTest::newRow("mark in the extension")
        << kWords + "/u/" + QString(40, 'n') + "." + mark + "csv." << kWords.size();
    QTest::newRow("a row") << "/home/u/logs/" + markedName + mark + ".csv" << qsizetype(0);
    QTest::newRow("a folder field") << "/home/u/" + markedName << qsizetype(0);
    QTest::newRow("no folder") << kWords + markedName + "." << kWords.size();
    QTest::newRow("no path") << QString::fromUtf8("Korvanta, v.1.5.4. Выберите профиль.") << qsizetype(-1);
  }
  void noRoomCutsAMarkOrIsOverrun() {
    QFETCH(QString, text);
    QFETCH(qsizetype, pathFrom);
    const QFont font = titleFont();
    const int whole = drawnWidth(font, text);
    for (int room = 0; room <= whole; room += 5) {
      const QString shown = fittedKeepingFileName(text, font, room, pathFrom);
      QVERIFY2(drawnWidth(font, shown) <= room, qPrintable(QString::number(room) + " " + shown));
      const QString bare = withoutMarks(shown);
      QVERIFY2(!bare.contains(QChar(0x2039)) && !bare.contains(QChar(0x203A)),
               qPrintable(QString::number(room) + " " + shown));
    }
    QCOMPARE(fittedKeepingFileName(text, font, whole, pathFrom), text);
  }

  void aNameOfAnyLengthKeepsItsEnd() {
    const QFont font = titleFont();
    const QString name = QString(200'000, QChar(0x0416)) + "_end.csv";
    const QString title = fittedKeepingFileName(kWords + "/a/b/" + name + ".", font, 600, kWords.size());
    QVERIFY2(drawnWidth(font, title) <= 600, qPrintable(title));
    QVERIFY2(title.startsWith(kWords + kCut + "/" + QString(QChar(0x0416))), qPrintable(title));
    QVERIFY2(title.endsWith("_end.csv."), qPrintable(title));
  }
};

QTEST_MAIN(FittedPathTest)
#include "test_fitted_path.moc"
