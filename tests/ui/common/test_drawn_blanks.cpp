// What the user sees decides which letters of a file name are marked: every code point of
// planes 0-2 and 14 (the surrogate halves aside) is laid out as the log field and the lists
// lay out their text, in the window's font and in a large one, in the middle of a name
// ("x", the letter, "x") and at its end ("x", the letter). A letter that puts no ink of its
// own on the screen there (a blank, or nothing) must be shown by its mark, the blank U+0020
// between letters alone excepted. The fonts are whatever the machine has, as for the user.
// Only the letters shown as they are need drawing; of those, a letter that no font of the
// machine holds can only draw the window font's box, so one in 61 of them is drawn to see
// that it does.
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/text/hidden_letters.h"
#include "ui/app/look.h"

namespace {

// Whether the glyphs a font draws put ink on the screen, found once for each glyph.
class InkOfGlyphs {
 public:
  bool hasInk(const QRawFont& font, quint32 glyph) {
    Known* known = nullptr;
    for (Known& k : fonts_) {
      if (k.font == font) {
        known = &k;
        break;
      }
    }
    if (!known) known = &fonts_.emplace_back(Known{font, {}});
    const auto found = known->ink.constFind(glyph);
    if (found != known->ink.constEnd()) return *found;
    const bool ink = !font.pathForGlyph(glyph).isEmpty() || drawsPixels(font, glyph);
    known->ink.insert(glyph, ink);
    return ink;
  }

 private:
  struct Known {
    QRawFont font;
    QHash<quint32, bool> ink;
  };

  // A glyph with no outline may still be a picture (a bitmap or colour glyph): drawn on one
  // scratch image, it is ink where it changes a pixel.
  bool drawsPixels(const QRawFont& font, quint32 glyph) {
    const int side = 8 * std::max(1, static_cast<int>(font.pixelSize()));
    if (scratch_.width() < side) scratch_ = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
    scratch_.fill(Qt::white);
    QGlyphRun one;
    one.setRawFont(font);
    one.setGlyphIndexes({glyph});
    one.setPositions({QPointF(side / 4.0, side / 2.0)});
    {
      QPainter p(&scratch_);
      p.setPen(Qt::black);
      p.drawGlyphRun(QPointF(0, 0), one);
    }
    const QRgb white = qRgb(255, 255, 255);
    for (int y = 0; y < scratch_.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(scratch_.constScanLine(y));
      for (int x = 0; x < scratch_.width(); ++x)
        if (line[x] != white) return true;
    }
    return false;
  }

  std::vector<Known> fonts_;
  QImage scratch_;
};

// Where a letter stands in a name: between letters ("x", the letter, "x") or at its end.
enum class Place { Between, AtEnd };

// Lays out letters in one font as the field does (trailing blanks kept) and tells whether
// each puts ink of its own on the screen. Many letters share one layout, each in a name of
// its own: "x", the letter, "x" one after another, or "x", the letter and a line separator,
// which ends the line as the end of the text ends the field's.
class Probe {
 public:
  explicit Probe(const QFont& font) : font_(font) {
    QTextLayout x(QStringLiteral("x"), font_);
    layOut(x);
    const QList<QGlyphRun> runs = x.glyphRuns();
    if (runs.size() == 1 && runs[0].glyphIndexes().size() == 1) {
      xFont_ = runs[0].rawFont();
      xGlyph_ = runs[0].glyphIndexes()[0];
    }
  }

  bool valid() const { return xGlyph_.has_value(); }

  // For each letter, whether it puts ink on the screen at `place`. The glyphs of a letter are
  // those of its cluster, which holds the "x" before it where the letter is a mark over it:
  // the "x" glyphs there are the name's, and the letter's own glyphs tell, so that a letter
  // that is no glyph at all draws nothing and one drawn as the "x" glyph itself is ink.
  std::vector<bool> inkOf(const QStringList& letters, Place place) {
    const QString x = QStringLiteral("x");
    const QString after = place == Place::Between ? x : QString(QChar(QChar::LineSeparator));
    QString text;
    std::vector<std::pair<int, int>> spans;
    for (const QString& letter : letters) {
      text += x;
      spans.emplace_back(static_cast<int>(text.size()), static_cast<int>(letter.size()));
      text += letter + after;
    }
    QTextLayout layout(text, font_);
    layOut(layout);
    std::vector<bool> ink;
    for (const auto& [from, length] : spans) {
      bool own = false;
      bool any = false;
      bool onlyX = true;
      for (const QGlyphRun& run : layout.lineForTextPosition(from).glyphRuns(from, length)) {
        const QRawFont font = run.rawFont();
        const bool xFont = font == xFont_;
        for (const quint32 glyph : run.glyphIndexes()) {
          any = true;
          if (xFont && glyph == *xGlyph_) continue;
          onlyX = false;
          own = own || ink_.hasInk(font, glyph);
        }
      }
      ink.push_back(own || (any && onlyX));
    }
    return ink;
  }

  ~Probe() = default;
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

 private:
  static void layOut(QTextLayout& layout) {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    // The shaped glyphs are kept for the glyph runs asked for after the layout.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
  }

  QFont font_;
  QRawFont xFont_;
  std::optional<quint32> xGlyph_;
  InkOfGlyphs ink_;
};

// The fonts of the machine, each family in each of its styles. A letter that none of them
// holds can only be drawn as the box of the window's font, for there is no font to fall back
// on: one in 61 of such letters is drawn, the rest need no drawing.
class FontsOfTheMachine {
 public:
  FontsOfTheMachine() {
    for (const QString& family : QFontDatabase::families()) {
      for (const QString& style : QFontDatabase::styles(family)) {
        const QRawFont raw = QRawFont::fromFont(QFontDatabase::font(family, style, 12));
        if (raw.isValid()) fonts_.push_back(raw);
      }
    }
  }

  int count() const { return static_cast<int>(fonts_.size()); }

  // Each font is asked once for a code point: both scans ask for every one.
  bool anyHolds(char32_t cp) {
    if (known_.empty()) known_.assign(0x110000, -1);
    signed char& held = known_[cp];
    if (held < 0)
      held = std::any_of(fonts_.begin(), fonts_.end(),
                         [cp](const QRawFont& f) { return f.supportsCharacter(cp); });
    return held != 0;
  }

 private:
  std::vector<QRawFont> fonts_;
  std::vector<signed char> known_;
};

QString letterText(char32_t cp) {
  if (QChar::requiresSurrogates(cp)) {
    const QChar pair[] = {QChar(QChar::highSurrogate(cp)), QChar(QChar::lowSurrogate(cp))};
    return QString(pair, 2);
  }
  return QString(QChar(static_cast<char16_t>(cp)));
}

bool shownMarked(const QString& name) {
  const std::u16string shown = korvanta::text::shownName(
      {reinterpret_cast<const char16_t*>(name.utf16()), static_cast<std::size_t>(name.size())});
  return shown.find(u'\u2039') != std::u16string::npos;
}

QString hex(char32_t cp) {
  return QStringLiteral("U+%1").arg(static_cast<uint>(cp), 4, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

class DrawnBlanksTest : public QObject {
  Q_OBJECT

 private slots:
  void theProbeTellsInkFromBlanks() {
    Probe probe(QLineEdit().font());
    QVERIFY(probe.valid());
    // A letter, a dot, a mark over the "x" before it, the "x" itself; a blank, a no-break
    // space, a zero-width space.
    const QStringList letters = {QStringLiteral("a"),     QStringLiteral("."), QStringLiteral("\u0307"),
                                 QStringLiteral("x"),     QStringLiteral(" "), QStringLiteral("\u00A0"),
                                 QStringLiteral("\u200B")};
    const std::vector<bool> ink = {true, true, true, true, false, false, false};
    QCOMPARE(probe.inkOf(letters, Place::Between), ink);
    QCOMPARE(probe.inkOf(letters, Place::AtEnd), ink);
    // A letter no font holds (U+0378 is none yet) draws the box of the window's font.
    QVERIFY(!FontsOfTheMachine().anyHolds(0x0378));
    QCOMPARE(probe.inkOf({QStringLiteral("\u0378")}, Place::AtEnd), std::vector<bool>{true});
  }

  void everyLetterThatDrawsNoInkIsMarked_data() {
    QTest::addColumn<QFont>("font");
    // The field and the lists draw in the window's font.
    QTest::newRow("window font") << QLineEdit().font();
    QFont large = QApplication::font();
    large.setPointSize(18);
    QTest::newRow("18 pt") << large;
  }

  void everyLetterThatDrawsNoInkIsMarked() {
    QFETCH(QFont, font);
    Probe probe(font);
    QVERIFY(probe.valid());
    if (!fonts_) fonts_.emplace();
    FontsOfTheMachine& fonts = *fonts_;
    QVERIFY(fonts.count() > 0);
    QStringList unmarked;
    int shownAsTheyAre = 0;
    int boxed = 0;
    int drawnBoxed = 0;
    // The letters shown as they are at a place, drawn a batch at a time.
    struct Batch {
      Place place;
      const char* where;
      QStringList letters;
      std::vector<char32_t> codePoints;
    };
    Batch batches[] = {{Place::Between, "between letters", {}, {}}, {Place::AtEnd, "at the end", {}, {}}};
    const auto draw = [&](Batch& b) {
      const std::vector<bool> ink = probe.inkOf(b.letters, b.place);
      for (std::size_t k = 0; k < ink.size(); ++k)
        if (!ink[k]) unmarked << hex(b.codePoints[k]) + QLatin1Char(' ') + QLatin1String(b.where);
      b.letters.clear();
      b.codePoints.clear();
    };
    const QString x = QStringLiteral("x");
    const std::pair<char32_t, char32_t> planes[] = {{0x0000, 0xD7FF}, {0xE000, 0x2FFFF}, {0xE0000, 0xEFFFF}};
    for (const auto& [first, last] : planes) {
      for (char32_t cp = first; cp <= last; ++cp) {
        const QString letter = letterText(cp);
        bool shown[2];
        for (int place = 0; place < 2; ++place) {
          const QString name = batches[place].place == Place::Between ? x + letter + x : x + letter;
          // The blank between letters shows as the gap it is.
          shown[place] = !(batches[place].place == Place::Between && cp == U' ') && !shownMarked(name);
        }
        if (!shown[0] && !shown[1]) continue;
        ++shownAsTheyAre;
        if (!fonts.anyHolds(cp)) {
          if (boxed++ % 61 != 0) continue;
          ++drawnBoxed;
        }
        for (int place = 0; place < 2; ++place) {
          if (!shown[place]) continue;
          Batch& b = batches[place];
          b.letters << letter;
          b.codePoints.push_back(cp);
          if (b.letters.size() == 32) draw(b);
        }
      }
    }
    for (Batch& b : batches) draw(b);
    QVERIFY2(unmarked.isEmpty(),
             qPrintable(QStringLiteral("draw no ink, unmarked: ") + unmarked.mid(0, 60).join(", ")));
    // Most letters of the planes are shown as they are; those a font holds were drawn, and a
    // sample of the rest.
    qInfo("%d letters shown as they are: %d held by a font, %d by none, %d of which drawn", shownAsTheyAre,
          shownAsTheyAre - boxed, boxed, drawnBoxed);
    QVERIFY(shownAsTheyAre > 200'000);
    QVERIFY(drawnBoxed > 1'000);
  }

 private:
  // The fonts of the machine, as both fonts' scans ask them.
  std::optional<FontsOfTheMachine> fonts_;
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  korvanta::ui::applyLook(app);
  DrawnBlanksTest t;
  return QTest::qExec(&t, argc, argv);
}
#include "test_drawn_blanks.moc"
