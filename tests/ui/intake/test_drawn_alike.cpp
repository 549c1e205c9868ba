// The letters and marks the twin rule folds into others (core/intake/drawn_alike.h) still
// draw alike by the criterion the scan that found them used (tests/ui/common/drawn_letters.h),
// in the fonts and sizes each row names, so that the tables cannot rot when a font changes:
// a row a font no longer draws alike fails here.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QtTest>

#include <numeric>
#include <vector>

#include "core/intake/drawn_alike.h"
#include "tests/ui/common/drawn_letters.h"

using namespace korvanta::intake;

class DrawnAlikeTest : public QObject {
  Q_OBJECT
 private slots:
  // Each row draws alike with what it is read as, alone and between two letters x, and
  // something is drawn at all; every row is the rule's (alike at the window's 12 pixels, or
  // in DejaVu Sans at 12 and 16).
  void eachRowDrawsAsItsLetterInItsFonts() {
    for (const DrawnAlike& row : drawnAlikeLetters()) {
      const QString letter = QString::fromUcs4(&row.letter, 1);
      const QString drawsAs = QString::fromUtf8(row.drawsAs);
      QVERIFY2(countsForTheRule(row.fonts), qPrintable(letter));
      for (const MeasuredIn& m : kMeasuredIn) {
        if (!(row.fonts & m.flag)) continue;
        const QFont font = fontOf(m);
        for (const QString& x : {QString(), QStringLiteral("x")}) {
          const QImage a = drawnText(font, m.px, x + letter + x);
          const auto [most, pixels] = differenceOf(a, drawnText(font, m.px, x + drawsAs + x));
          const QString what =
              QStringLiteral("%1U+%2%1 and %1%3%1 in %4 at %5 px: largest difference %6, %7 pixels")
                  .arg(x)
                  .arg(unsigned(row.letter), 4, 16, QLatin1Char('0'))
                  .arg(drawsAs, QString::fromLatin1(m.family))
                  .arg(m.px)
                  .arg(most)
                  .arg(pixels);
          QVERIFY2(drawnAlike(font, m.px, x + letter + x, x + drawsAs + x).alike, qPrintable(what));
          QVERIFY2(differenceOf(a, drawnText(font, m.px, x + x)).second > 0, qPrintable(what));
        }
      }
    }
  }

  // The letters of each class of marks draw alike at the window's 12 pixels, alone and in a
  // name, in a chain that holds them all: each pair drawn alike joins, and the pairs join
  // the whole class.
  void eachClassOfMarksDrawsAlikeAtTheWindowsSize() {
    const MeasuredIn& window = kMeasuredIn[0];
    QCOMPARE(window.flag, kLiberationSans12);
    const QFont font = fontOf(window);
    for (const DrawnAlikeMarks& marks : drawnAlikeMarks()) {
      const QList<uint> letters = QString::fromUtf8(marks.letters).toUcs4();
      QVERIFY2(letters.size() >= 2, marks.letters);
      std::vector<qsizetype> parent(std::size_t(letters.size()));
      std::iota(parent.begin(), parent.end(), qsizetype{0});
      const auto root = [&](qsizetype k) {
        while (parent[std::size_t(k)] != k) k = parent[std::size_t(k)];
        return k;
      };
      for (qsizetype i = 0; i < letters.size(); ++i)
        for (qsizetype j = i + 1; j < letters.size(); ++j)
          if (drawnAlikeInNames(font, window.px,
                                QString::fromUcs4(reinterpret_cast<const char32_t*>(&letters[i]), 1),
                                QString::fromUcs4(reinterpret_cast<const char32_t*>(&letters[j]), 1)))
            parent[std::size_t(root(i))] = root(j);
      for (qsizetype k = 1; k < letters.size(); ++k)
        QVERIFY2(root(k) == root(0),
                 qPrintable(QStringLiteral("%1: %2 draws apart from the rest")
                                .arg(QString::fromUtf8(marks.letters))
                                .arg(QString::fromUcs4(reinterpret_cast<const char32_t*>(&letters[k]), 1))));
    }
  }

  // The criterion tells what it must: the same letter alike, a letter a fraction of a pixel
  // over alike, a mark against no mark and two letters of another shape apart.
  void theCriterionTellsLettersApart() {
    const QFont font = fontOf(kMeasuredIn[0]);
    const QString e = QStringLiteral("e");
    QVERIFY(drawnAlike(font, 12, e, e).alike);
    QVERIFY(drawnAlikeAs(drawnText(font, 12, e), [&](int right) {
              return drawnText(font, 12, e, right / 4.0 + 0.5);
            }).alike);
    QVERIFY(!drawnAlike(font, 12, QStringLiteral("\u0451"), QStringLiteral("\u0435")).alike);
    QVERIFY(!drawnAlike(font, 12, QStringLiteral("\u0439"), QStringLiteral("\u0438")).alike);
    QVERIFY(!drawnAlike(font, 12, QStringLiteral("c"), QStringLiteral("e")).alike);
    QVERIFY(!drawnAlike(font, 12, QStringLiteral("'"), QStringLiteral("\u00B4")).alike);
  }
};

QTEST_MAIN(DrawnAlikeTest)
#include "test_drawn_alike.moc"
