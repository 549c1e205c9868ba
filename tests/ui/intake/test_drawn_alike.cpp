// The letters the twin rule folds into others (core/intake/drawn_alike.h) still draw as
// those letters in the fonts each row names, at the window's 12 pixels and at 16, so that
// the table cannot rot when a font changes: a row a font no longer draws alike fails here.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/intake/drawn_alike.h"

using namespace korvanta::intake;

namespace {

// A text drawn black on white through a text layout at a fixed origin, in `family` with
// the system's fallback for letters it lacks, as the window draws names.
QImage drawn(const QString& family, int px, const QString& text) {
  QFont font(family);
  font.setPixelSize(px);
  QImage image(px * 3, px * 2, QImage::Format_Grayscale8);
  image.fill(Qt::white);
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QPainter p(&image);
  p.setPen(Qt::black);
  layout.draw(&p, QPointF(px / 2.0, px / 4.0));
  return image;
}

// The largest difference of grey between two pictures, and how many pixels differ.
std::pair<int, int> differenceOf(const QImage& a, const QImage& b) {
  int most = 0, pixels = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const int d = std::abs(int(a.constScanLine(y)[x]) - int(b.constScanLine(y)[x]));
      most = std::max(most, d);
      pixels += d != 0;
    }
  return {most, pixels};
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
