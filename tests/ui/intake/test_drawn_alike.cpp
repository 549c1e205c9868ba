// The letters the twin rule folds into others (core/intake/drawn_alike.h) still draw as
// those letters in the fonts each row names, at the window's 12 pixels and at 16, so that
// the table cannot rot when a font changes: a row a font no longer draws alike fails here.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QtTest>

#include <utility>

#include "core/intake/drawn_alike.h"
#include "tests/ui/common/drawn_letters.h"

using namespace korvanta::intake;

namespace {

// A text drawn in `family` with the system's fallback for letters it lacks, as the window
// draws names.
QImage drawn(const QString& family, int px, const QString& text) {
  QFont font(family);
  font.setPixelSize(px);
  return drawnText(font, px, text);
}

}  // namespace

class DrawnAlikeTest : public QObject {
  Q_OBJECT
 private slots:
  // Alike: every pixel within 8 of 255 grey, or no more than two pixels different (the
  // palochka is an l a pixel shorter); and something drawn at all.
  void eachRowDrawsAsItsLetterInItsFonts() {
    for (const DrawnAlike& row : drawnAlikeLetters()) {
      const QString letter = QString::fromUcs4(&row.letter, 1);
      const QString drawsAs = QString::fromUtf8(row.drawsAs);
      for (const auto& [font, family] : {std::pair{kLiberationSans, QStringLiteral("Liberation Sans")},
                                         std::pair{kDejaVuSans, QStringLiteral("DejaVu Sans")}}) {
        if (!(row.fonts & font)) continue;
        for (const int px : {12, 16}) {
          const QImage a = drawn(family, px, letter);
          const QImage b = drawn(family, px, drawsAs);
          const auto [most, pixels] = differenceOf(a, b);
          const QString what = QStringLiteral("U+%1 and %2 in %3 at %4 px: largest difference %5, %6 pixels")
                                   .arg(unsigned(row.letter), 4, 16, QLatin1Char('0'))
                                   .arg(drawsAs, family)
                                   .arg(px)
                                   .arg(most)
                                   .arg(pixels);
          QVERIFY2(most <= 8 || pixels <= 2, qPrintable(what));
          QVERIFY2(differenceOf(a, drawn(family, px, QString())).second > 0, qPrintable(what));
        }
      }
    }
  }
};

QTEST_MAIN(DrawnAlikeTest)
#include "test_drawn_alike.moc"
