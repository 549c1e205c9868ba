// The letters and marks the twin rule folds into others (core/names/drawn_alike.h) still
// draw alike by the criterion the scan that found them used (tests/ui/common/drawn_letters.h),
// in the fonts and sizes each row names, so that the tables cannot rot when a font changes:
// a row a font no longer draws alike fails here.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QtTest>

#include <numeric>
#include <vector>

#include "core/names/drawn_alike.h"
#include "core/names/folder_names.h"
#include "core/names/store/name_keys.h"
#include "tests/core/support/unicode_forms.h"
#include "tests/ui/common/drawn_letters.h"

using namespace korvanta::names;

class DrawnAlikeTest : public QObject {
  Q_OBJECT
 private slots:
  // Each row draws alike with what it is read as, alone and in a name, at the phase that
  // draws them closest (within the bound, or the margin above it that a looked-at row may
  // use), and something is drawn at all; every row is the rule's (alike at the window's 12
  // pixels, or in DejaVu Sans at 12 and 16).
  void eachRowDrawsAsItsLetterInItsFonts() {
    for (const DrawnAlike& row : drawnAlikeLetters()) {
      const QString letter = QString::fromUcs4(&row.letter, 1);
      const QString drawsAs = QString::fromUtf8(row.drawsAs);
      QVERIFY2(countsForTheRule(row.fonts), qPrintable(letter));
      for (const MeasuredIn& m : kMeasuredIn) {
        if (!(row.fonts & m.flag)) continue;
        const QFont font = fontOf(m);
        const DrawnAlikeAs as = drawnAlike(font, m.px, letter, drawsAs, 0);
        const QString what = QStringLiteral("U+%1 and %2 in %3 at %4 px: closest %5")
                                 .arg(unsigned(row.letter), 4, 16, QLatin1Char('0'))
                                 .arg(drawsAs, QString::fromLatin1(m.family))
                                 .arg(m.px)
                                 .arg(as.most);
        QVERIFY2(drawnAlikeInNames(font, m.px, letter, drawsAs, kLookedAtGrey), qPrintable(what));
        QVERIFY2(differenceOf(drawnText(font, m.px, letter), drawnText(font, m.px, QString())).second > 0,
                 qPrintable(what));
      }
    }
  }

  // The table is closed under Unicode's classes: each letter that Unicode's table joins
  // with a row's letter (the same skeleton of its NFKC) is a twin of it where it draws alike
  // with it (the classes are united), and is read as the row reads its letter where it draws
  // alike with what the row reads it as, at 12 pixels in a font the row names: no class-mate
  // of a folded letter draws as the user's letter and shows plain beside it.
  void eachClassMateOfARowFoldsAsItOrDrawsApart() {
    for (const DrawnAlike& row : drawnAlikeLetters()) {
      const std::string letter = utf8Of(row.letter);
      const std::string skeleton = name_rule::skeletonOf(nfkcOf(letter));
      const store::NameKeys rowKeys = store::keysOf(letter), drawsAsKeys = store::keysOf(row.drawsAs);
      const QString rowLetter = QString::fromUcs4(&row.letter, 1), drawsAs = QString::fromUtf8(row.drawsAs);
      for (const LetterRange& r : kScannedRanges)
        for (char32_t cp = r.first; cp <= r.last; ++cp) {
          // The row's letter in Unicode's canonical form (the oxia's spacing acute) is read
          // as that form: a text is read in NFC first.
          if (cp == row.letter || name_rule::skeletonOf(nfkcOf(utf8Of(cp))) != skeleton ||
              name_rule::canonicalOf(utf8Of(cp)) == name_rule::canonicalOf(letter))
            continue;
          const store::NameKeys keys = store::keysOf(utf8Of(cp));
          const bool twin = keys.drawn == rowKeys.drawn || keys.compatible == rowKeys.compatible;
          const bool folded = keys.drawn == drawsAsKeys.drawn;
          const QString mate = QString::fromUcs4(&cp, 1);
          unsigned withLetter = 0, withDrawsAs = 0;
          for (const MeasuredIn& m : kMeasuredIn) {
            if (!(row.fonts & m.flag) || m.px != 12) continue;
            if (drawnAlikeInNames(fontOf(m), m.px, rowLetter, mate)) withLetter |= m.flag;
            if (drawnAlikeInNames(fontOf(m), m.px, drawsAs, mate)) withDrawsAs |= m.flag;
          }
          const QString what = QStringLiteral("U+%1 beside U+%2")
                                   .arg(unsigned(cp), 4, 16, QLatin1Char('0'))
                                   .arg(unsigned(row.letter), 4, 16, QLatin1Char('0'));
          QVERIFY2(twin || withLetter == 0, qPrintable(what));
          QVERIFY2(folded || withDrawsAs == 0, qPrintable(what));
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
          if (drawnAlikeInNames(
                  font, window.px, QString::fromUcs4(reinterpret_cast<const char32_t*>(&letters[i]), 1),
                  QString::fromUcs4(reinterpret_cast<const char32_t*>(&letters[j]), 1), kLookedAtGrey))
            parent[std::size_t(root(i))] = root(j);
      for (qsizetype k = 1; k < letters.size(); ++k)
        QVERIFY2(root(k) == root(0),
                 qPrintable(QStringLiteral("%1: %2 draws apart from the rest")
                                .arg(QString::fromUtf8(marks.letters))
                                .arg(QString::fromUcs4(reinterpret_cast<const char32_t*>(&letters[k]), 1))));
    }
  }

  // The criterion tells what it must: the same letter alike, a letter a fraction of a pixel
  // over alike, a mark against no mark and two letters of another shape apart, a letter
  // moved a whole row apart (down the page both stand on one baseline), and the capital
  // macron and dots alike at the phase a name gives them.
  void theCriterionTellsLettersApart() {
    const QFont font = fontOf(kMeasuredIn[0]);
    const QString e = QStringLiteral("e");
    QVERIFY(drawnAlike(font, 12, e, e).alike);
    QVERIFY(closestAs([&](int quarters) { return drawnText(font, 12, e, quarters / 4.0); },
                      [&](int quarters) { return drawnText(font, 12, e, quarters / 4.0 + 0.5); }, kAlikeGrey)
                .alike);
    QVERIFY(!drawnAlike(font, 12, QStringLiteral("\u0451"), QStringLiteral("\u0435")).alike);
    QVERIFY(!drawnAlike(font, 12, QStringLiteral("\u0439"), QStringLiteral("\u0438")).alike);
    QVERIFY(!drawnAlike(font, 12, QStringLiteral("c"), QStringLiteral("e")).alike);
    QVERIFY(!drawnAlike(font, 12, QStringLiteral("'"), QStringLiteral("\u00B4")).alike);
    QVERIFY(!drawnAlikeInNames(font, 12, QStringLiteral("\u0435"), QStringLiteral("\u0473"), kLookedAtGrey));
    QVERIFY(drawnAlikeInNames(font, 12, QStringLiteral("\u0401"), QStringLiteral("\u0112"), kLookedAtGrey));
  }

  // A base and a mark stored on its own draw as the composed letter they are read as: the
  // Latin e and the diaeresis as "ё", the Cyrillic е and a macron as "ē" and "ё".
  void aStoredMarkDrawsAsTheComposedLetter() {
    const QFont font = fontOf(kMeasuredIn[0]);
    for (const auto& [stored, composed] :
         {std::pair{u"e\u0308", u"\u0451"}, std::pair{u"\u0435\u0304", u"\u0113"},
          std::pair{u"\u0435\u0304", u"\u0451"}, std::pair{u"u\u0304", u"\u00FC"}})
      QVERIFY2(drawnAlikeInNames(font, 12, QString::fromUtf16(stored), QString::fromUtf16(composed),
                                 kLookedAtGrey),
               qPrintable(QString::fromUtf16(stored)));
  }
};

QTEST_MAIN(DrawnAlikeTest)
#include "test_drawn_alike.moc"
