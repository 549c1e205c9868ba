// Every text the program paints into a fixed room, in each font it paints texts in,
// at every room from nothing to the text's whole width: what is drawn never reaches past
// the room (measured on the pixels drawn, not on the fonts' figures), a text that does
// not fit shows its beginning and "…", and assistive technology reads the whole text.
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <random>

#include "core/text/text_room.h"

#include "ui/charts/painted_text.h"
#include "ui/common/colours.h"
#include "ui/common/elided_controls.h"
#include "ui/common/fitted_text.h"
#include "ui/common/text_room.h"
#include "ui/sectors/full_name_readout.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"

using namespace korvanta::ui;

namespace {

const QString kMark = QString::fromUtf8("…");

QFont pixelFont(const char* family, int px, bool bold = false) {
  QFont f(QString::fromLatin1(family));
  f.setPixelSize(px);
  f.setBold(bold);
  return f;
}

QFont monoFont(int pt, bool bold = false) {
  QFont f("Courier New");
  f.setStyleHint(QFont::Monospace);
  f.setPointSize(pt);
  f.setBold(bold);
  return f;
}

// The fonts the program paints texts in: the chart read-outs, the multi-chart's lines
// (plain and highlighted), the window's font and its bold (captions, labels, the full
// name, value boxes, panel names), the panels' values and their stale marks.
struct NamedFont {
  const char* name;
  QFont font;
};
std::vector<NamedFont> paintedFonts() {
  return {{"read-out", pixelFont("Tahoma", 21, true)},
          {"multi-chart", monoFont(10)},
          {"multi-chart lit", monoFont(11, true)},
          {"window", pixelFont("Liberation Sans", 12)},
          {"window bold", pixelFont("Liberation Sans", 12, true)},
          {"panel value", pixelFont("Liberation Sans", 15, true)},
          {"stale mark", pixelFont("Liberation Sans", 11)}};
}

QStringList longTexts() {
  return {QStringLiteral("9007199254740993"),
          QStringLiteral("-1.7976931348623157E308"),
          QString::fromUtf8("Обороты двигателя (об/мин)"),
          QString::fromUtf8("Температура охлаждающей жидкости, °C"),
          QString::fromUtf8("490277:46:40,0 / 490277:53:19"),
          QStringLiteral("AVAWAY Wy Wf")};
}

// The rightmost column of `image` (from `top` to `bottom`) that is not `ground`; -1: none.
int rightmostInk(const QImage& image, QRgb ground, int top = 0, int bottom = -1, int right = -1) {
  const QImage im = image.convertToFormat(QImage::Format_RGB32);
  if (bottom < 0) bottom = im.height() - 1;
  if (right < 0) right = im.width() - 1;
  for (int x = right; x >= 0; --x)
    for (int y = top; y <= bottom; ++y)
      if ((im.pixel(x, y) | 0xff000000u) != (ground | 0xff000000u)) return x;
  return -1;
}

// The whole text, its beginning and "…", or nothing where not even "…" has room.
bool wholeOrMarked(const QString& shown, const QString& text, const QFont& font, int room) {
  if (shown == text) return true;
  if (shown.isEmpty()) return drawnWidth(font, kMark) > room;
  return shown.endsWith(kMark) && text.startsWith(shown.chopped(1)) && shown.size() <= text.size();
}

bool readWhole(QWidget* w, const QString& text) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  if (!a) return false;
  if (QAccessibleTextInterface* t = a->textInterface())
    if (t->text(0, t->characterCount()) != text) return false;
  return a->text(QAccessible::Name) == text;
}

// A strip set up as one of the program's painted texts, given the room its text has.
struct StripKind {
  const char* name;
  QFont font;
  std::function<void(PaintedText&)> dress;
  // Sets the text and the room (the width of the strip's text area).
  std::function<void(PaintedText&, const QString&, int)> show;
  int outline = 0;  // pixels a ring around the letters adds on each side
};

std::vector<StripKind> stripKinds() {
  const auto autoWidth = [](PaintedText& t, const QString& text, int room) {
    t.setWidthLimit(room + 4);
    t.setText(text);
  };
  std::vector<StripKind> kinds;
  // The cursor read-out of a sector chart: bold, its width following the text up to the
  // chart's room.
  kinds.push_back({"chart read-out", pixelFont("Tahoma", 21, true),
                   [](PaintedText& t) {
                     t.setTextColour(colours::gray);
                     t.setAutoWidth(true);
                     t.setElided(true);
                   },
                   autoWidth});
  // The multi-chart's lines, one with a dark ring around light letters, and a highlighted one.
  for (bool ring : {false, true})
    kinds.push_back({ring ? "multi-chart ringed line" : "multi-chart line", monoFont(10),
                     [ring](PaintedText& t) {
                       t.setBackColour(Qt::white);
                       t.setTextColour(ring ? colours::chartPalette[2] : colours::chartPalette[0]);
                       if (ring) t.setOutlineColour(QColor(64, 64, 64));
                       t.setAutoWidth(true);
                       t.setElided(true);
                     },
                     autoWidth, ring ? 1 : 0});
  kinds.push_back({"multi-chart highlighted line", monoFont(11, true),
                   [](PaintedText& t) {
                     t.setBackColour(Qt::white);
                     t.setAutoWidth(true);
                     t.setElided(true);
                   },
                   autoWidth});
  // The value box: bold, centred, its blanks giving way first.
  kinds.push_back({"value box", pixelFont("Liberation Sans", 12, true),
                   [](PaintedText& t) {
                     t.setBackColour(colours::infoBk);
                     t.setTextColour(colours::navy);
                     t.setAlignment(Qt::AlignCenter);
                     t.setElided(true);
                     t.setPaddingGivesWay(true);
                     t.resize(100, 20);
                   },
                   [](PaintedText& t, const QString& text, int room) {
                     t.resize(room + 4, t.height());
                     t.setText(" " + text + " ");
                   }});
  // The chart caption: the value in front, laid out apart from the steady rest.
  kinds.push_back({"chart caption", pixelFont("Liberation Sans", 12),
                   [](PaintedText& t) {
                     t.setBackColour(colours::gray);
                     t.setSunken(true);
                     t.setElided(true);
                     t.resize(100, 20);
                   },
                   [](PaintedText& t, const QString& text, int room) {
                     t.resize(room + 6, t.height());
                     const qsizetype lead = std::min<qsizetype>(5, text.size());
                     t.setTextParts(text.left(lead), text.mid(lead));
                   }});
  return kinds;
}

}  // namespace

class FittedTextTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QApplication::setFont(pixelFont("Liberation Sans", 12)); }

  // The cut itself, drawn by a painter in each font: never past the room, whole or its
  // beginning and "…".
  void cutTextsStayInsideTheirRoomInEveryFont() {
    for (const NamedFont& f : paintedFonts()) {
      const QFontMetricsF m(f.font);
      for (const QString& text : longTexts()) {
        const int whole = drawnWidth(f.font, text);
        QVERIFY(whole >= m.horizontalAdvance(text));
        QImage image(whole + 40, int(m.height()) + 8, QImage::Format_RGB32);
        for (int room = 0; room <= whole + 1; ++room) {
          const QString shown = fittedText(f.font, text, room);
          const QString where = QString("%1, %2, room %3: %4").arg(f.name, text).arg(room).arg(shown);
          QVERIFY2(wholeOrMarked(shown, text, f.font, room), qPrintable(where));
          QCOMPARE(shown == text, room >= whole);
          image.fill(Qt::white);
          QPainter p(&image);
          p.setFont(f.font);
          p.setPen(Qt::black);
          p.drawText(QPoint(0, 4 + int(m.ascent())), shown);
          p.end();
          QVERIFY2(rightmostInk(image, qRgb(255, 255, 255)) < room, qPrintable(where));
          QVERIFY2(drawnWidth(f.font, shown) <= room, qPrintable(where));
        }
      }
    }
  }

  // The memo of measured texts answers as laying each text out does, whichever fonts
  // take turns (more of them than it keeps, some differing only in weight or size) and
  // however many texts a font draws (more than it keeps).
  void theMemoAnswersAsLayingTheTextOutDoes() {
    std::vector<QFont> fonts;
    for (const NamedFont& f : paintedFonts()) fonts.push_back(f.font);
    fonts.push_back(pixelFont("Liberation Sans", 13));
    fonts.push_back(pixelFont("Tahoma", 21));
    QVERIFY(fonts.size() > TextExtentMemo::kTextFonts);
    QStringList texts = longTexts();
    for (const QString& t : longTexts())
      for (qsizetype n = 1; n < t.size(); ++n) texts << t.left(n) << t.left(n) + kMark;
    TextExtentMemo memo;
    for (int round = 0; round < 2; ++round)
      for (const QString& text : texts)
        for (const QFont& font : fonts)
          QVERIFY2(memo.extent(font, text) == layOutExtent(font, text) &&
                       memo.extentOnce(font, text) == layOutExtent(font, text),
                   qPrintable(QString("%1 %2px bold %3: %4")
                                  .arg(font.family())
                                  .arg(font.pixelSize())
                                  .arg(font.bold())
                                  .arg(text)));
    const QFont& font = fonts.front();
    for (int round = 0; round < 2; ++round)
      for (int n = 0; n < 3 * TextExtentMemo::kTextsPerFont; n += round + 1) {
        // Cyrillic letters are never summed: these texts are laid out and kept.
        const QString text = QString::fromUtf8("Ф") + QString::number(n * 7919);
        QVERIFY2(memo.extent(font, text) == layOutExtent(font, text), qPrintable(text));
      }
    // Each thread keeps a memo of its own, and every thread the program starts (a
    // painting pool's among them) sets its room aside and clears it, drawing or not: the
    // letters of its fonts are held on the heap, made when a font is first measured.
    QVERIFY(sizeof(TextExtentMemo) <= 4096);
  }

  // A text's extent summed from its letters is the one laying the text out gives, in every
  // font the program paints in: every pair of letters, random texts of digits and signs
  // alone, with Latin and with Cyrillic letters, values as the program writes them, and
  // long texts. Values and the frame row's labels are summed, never laid out.
  void summedLettersMeasureAsTheLayoutDoes() {
    std::vector<NamedFont> fonts = paintedFonts();
    QFont chooser = QApplication::font();
    chooser.setPointSize(10);
    fonts.push_back({"chart chooser", chooser});
    const QString& letters = LetterExtents::letters();
    QString signs, latin, cyrillic;
    for (const QChar c : letters)
      (c.script() == QChar::Script_Latin      ? latin
       : c.script() == QChar::Script_Cyrillic ? cyrillic
                                              : signs) += c;
    QVERIFY(signs.contains(kMark) && signs.contains('7') && latin.contains('W') &&
            cyrillic.contains(QString::fromUtf8("ж")));
    const QStringList alphabets{signs, signs + latin, signs + cyrillic};
    const QString valueLetters = QStringLiteral("0123456789 .,:-+/%()") + kMark;
    const QStringList summedAlways{QString::fromUtf8("кадр: 12345 / 45822"),
                                   QString::fromUtf8("01:23:45,6 / 12:00:00,0"),
                                   QStringLiteral("-1.7976931348623157E308")};
    std::mt19937 random(2024);
    const auto pick = [&](const QString& from) {
      return from.at(std::uniform_int_distribution<qsizetype>(0, from.size() - 1)(random));
    };
    for (const NamedFont& f : fonts) {
      LetterExtents sum(f.font);
      const auto same = [&](const QString& text) {
        const std::optional<TextExtent> e = sum.extent(text);
        return !e || *e == layOutExtent(f.font, text);
      };
      const auto where = [&](const QString& text) {
        return qPrintable(QString("%1: \"%2\"").arg(f.name, text));
      };
      for (const QChar a : letters)
        for (const QChar b : letters) QVERIFY2(same(QString(a) + b), where(QString(a) + b));
      for (int n = 0; n < 3000; ++n) {
        const int length = std::uniform_int_distribution<int>(1, n < 2700 ? 24 : 600)(random);
        const QString& alphabet = alphabets[n % alphabets.size()];
        QString text, value;
        for (int k = 0; k < length; ++k) {
          text += pick(alphabet);
          value += pick(valueLetters);
        }
        QVERIFY2(same(text), where(text));
        QVERIFY2(same(value), where(value));
        QVERIFY2(sum.extent(value) || value.size() > LetterExtents::kLongestText, where(value));
      }
      for (const QString& text : summedAlways) {
        QVERIFY2(sum.extent(text), where(text));
        QVERIFY2(same(text), where(text));
      }
      // Letters of two scripts are shaped apart: such a text is laid out.
      QVERIFY(!sum.extent(QString::fromUtf8("Жw")));
    }
  }

  // The painted strips of the charts, as each is set up: the pixels they paint stay in
  // their text area (a ring around the letters one pixel more), what they say they draw
  // is the whole text or its beginning and "…", and a screen reader hears the whole text.
  void paintedStripsNeverCutATextWithoutItsMark() {
    for (const StripKind& kind : stripKinds()) {
      for (const QString& text : longTexts()) {
        PaintedText strip(nullptr, "strip");
        strip.setFont(kind.font);
        kind.dress(strip);
        const QString whole = kind.name == QString("value box") ? " " + text + " " : text;
        const int full = drawnWidth(kind.font, whole);
        for (int room = 0; room <= full + 2; ++room) {
          kind.show(strip, text, room);
          const QString where =
              QString("%1, %2, room %3: %4").arg(kind.name, text).arg(room).arg(strip.drawnText());
          QVERIFY2(strip.width() <= room + 6, qPrintable(where));
          const QString shown = strip.drawnText();
          QVERIFY2(wholeOrMarked(shown, whole, kind.font, room) ||
                       (kind.name == QString("value box") && wholeOrMarked(shown, text, kind.font, room)),
                   qPrintable(where));
          // A caption's rest starts at the whole pixel after its value: a pixel more.
          if (room >= full + (kind.name == QString("chart caption") ? 1 : 0))
            QVERIFY2(shown == whole, qPrintable(where));
          QVERIFY(readWhole(&strip, whole));
          // The text area: 2 pixels in from each side, 3 and a frame of 1 when sunken.
          const bool sunken = kind.name == QString("chart caption");
          const int areaRight = strip.width() - (sunken ? 4 : 3);
          const QImage image = strip.grab().toImage();
          const int ink = rightmostInk(image, strip.backColour().rgb(), sunken ? 1 : 0,
                                       strip.height() - (sunken ? 2 : 1), strip.width() - (sunken ? 2 : 1));
          QVERIFY2(ink <= areaRight + kind.outline,
                   qPrintable(where + QString(" ink at %1 of %2").arg(ink).arg(strip.width())));
        }
      }
    }
  }

  // The labels of the frame row and the full name and range line: their letters stay
  // inside the label, a text too long shows its beginning and "…" as a plain label would
  // show that shorter text, and the whole text stays the label's text and name.
  void labelsNeverCutATextWithoutItsMark() {
    LogSession session;
    SectorAssignment sectors{session};
    std::vector<std::unique_ptr<QLabel>> labels;
    labels.push_back(std::make_unique<ElidedLabel>(QString(), nullptr));
    labels.push_back(std::make_unique<FullNameReadout>(session, sectors));
    for (const auto& label : labels) {
      label->setAutoFillBackground(true);
      QPalette pal = label->palette();
      pal.setColor(QPalette::Window, colours::gray);
      pal.setColor(QPalette::WindowText, Qt::white);
      label->setPalette(pal);
      for (const QString& text : longTexts()) {
        label->setText(text);
        const int full = drawnWidth(label->font(), text);
        for (int room = 1; room <= full + 1; ++room) {
          label->resize(room, 18);
          const QString where =
              QString("%1, %2, room %3").arg(label->metaObject()->className(), text).arg(room);
          const QImage image = label->grab().toImage();
          QVERIFY2(rightmostInk(image, colours::gray.rgb(), 0, -1, room - 1) < room, qPrintable(where));
          QCOMPARE(label->text(), text);
          QVERIFY(readWhole(label.get(), text));
          // What shows is the text or a beginning and "…" as a plain label shows it.
          const QString shown = fittedText(label->font(), text, room);
          QVERIFY2(wholeOrMarked(shown, text, label->font(), room), qPrintable(where));
          QCOMPARE(shown == text, room >= full);
          QLabel plain(shown);
          // A label that fits paints as a plain one; the full name's line keeps its
          // text selectable then.
          if (shown == text) plain.setTextInteractionFlags(label->textInteractionFlags());
          plain.setFont(label->font());
          plain.setPalette(pal);
          plain.setAutoFillBackground(true);
          plain.resize(room + 60, 18);
          const QImage want = plain.grab().toImage().copy(0, 0, room, 18);
          QVERIFY2(image.convertToFormat(QImage::Format_RGB32) == want.convertToFormat(QImage::Format_RGB32),
                   qPrintable(where + ": " + shown));
        }
      }
    }
  }

  // Letters of no width (soft hyphens, zero-width spaces, marks set on the letter before
  // them, and their likes beyond the basic plane) take no room: a text of them and of
  // letters that fit, in a room as wide as it is drawn, is shown whole, never with "…",
  // and they add nothing to its width; a run of ten million of them is read only as far
  // as a room reads beside its letters.
  void lettersOfNoWidthNeverMakeATextThatFitsEndInTheMark() {
    const QString shy(QChar(0xAD)), zwsp(QChar(0x200B)), acute(QChar(0x0301));
    const QString word = QString::fromUtf8("Обороты");
    const auto beyond = [](char32_t c) { return QString::fromUcs4(&c, 1); };
    const QString tag = beyond(0xE0041), selector = beyond(0xE0100);
    QString musical;
    for (char32_t c = 0x1D173; c <= 0x1D17A; ++c) musical += beyond(c);
    const struct {
      const char* what;
      QString text;
      std::optional<QString> visible;  // what it shows, where its width is known
    } cases[] = {
        {"twelve soft hyphens", shy.repeated(12), QString()},
        {"soft hyphens in a word", word.left(2) + shy + word.mid(2, 3) + shy + word.mid(5), word},
        {"as many soft hyphens as a room reads, then a word", shy.repeated(256) + word, word},
        {"a word ending in soft hyphens", word + shy.repeated(40), word},
        {"zero-width spaces", "a" + zwsp.repeated(40) + "b", QString("ab")},
        {"marks on letters", (QString::fromUtf8("е") + acute).repeated(30), std::nullopt},
        // Beyond the basic plane: tags, variation selectors 17 to 256, the musical format
        // letters, each of two halves and of no width.
        {"tags", "abc" + tag.repeated(255) + "def", QString("abcdef")},
        {"variation selectors", "a" + selector.repeated(40) + "b", std::nullopt},
        {"musical format letters", "a" + musical.repeated(30) + "b", QString("ab")},
    };
    for (const QFont& font : {QApplication::font(), pixelFont("DejaVu Sans", 13, true), monoFont(10)}) {
      for (const auto& c : cases) {
        const QString where = QString("%1 in %2").arg(c.what, font.family());
        const int width = drawnWidth(font, c.text);
        if (c.visible) QVERIFY2(width <= drawnWidth(font, *c.visible) + 1, qPrintable(where));
        QVERIFY2(roomPart(c.text, font, width) == c.text, qPrintable(where));
        QVERIFY2(fittedText(font, c.text, width) == c.text, qPrintable(where));
        QVERIFY2(!longerThanRoomShows(c.text, font, width), qPrintable(where));
      }
      // A run of them is read as far as a room reads letters of no width, whichever plane
      // they are of, and cut between two letters, never inside one.
      const std::size_t read =
          std::max(lettersARoomCanShow(font, 300), korvanta::text::kFewestNoWidthLetters);
      for (const QString& one : {shy, tag}) {
        const QString part = roomPart(one.repeated(10'000'000 / one.size()), font, 300);
        QVERIFY(part.endsWith(kMark));
        QCOMPARE(static_cast<std::size_t>(part.size()), read * static_cast<std::size_t>(one.size()) + 1);
      }
    }
  }

  // A caption of 100,000 letters: an elided label, a button and a painted strip ask for no
  // more room than the widest a window gives, draw its beginning and "…", and hint and read
  // it bounded.
  void captionsOfAnyLengthAreMeasuredAsFarAsARoomShows() {
    const QString word = QString::fromUtf8("Длинноеимя").repeated(10'000);
    constexpr qsizetype kMost = 4097;
    const auto bounded = [&](const QString& t) { return t.size() <= kMost && word.startsWith(t.chopped(1)); };
    ElidedLabel label(word, nullptr);
    ElidedPushButton button(word, nullptr);
    PaintedText strip(nullptr, "strip");
    strip.setElided(true);
    strip.setText(word);
    const std::vector<QWidget*> controls{&label, &button, &strip};
    for (QWidget* w : controls) {
      const QString name = w->metaObject()->className();
      QVERIFY2(w->sizeHint().width() <= 8192 + 40,
               qPrintable(name + QString(" %1").arg(w->sizeHint().width())));
      w->resize(300, 24);
      QVERIFY(!w->grab().isNull());
    }
    // The hint, shown while the caption is cut, comes in lines the screen holds, the
    // name's beginning and "…".
    const QString hint = wrappedHint(button.cutText());
    for (const QString& line : hint.split('\n')) QVERIFY(line.size() <= 101);
    QVERIFY(bounded(QString(hint).remove('\n')) && hint.endsWith(kMark));
    QCOMPARE(label.text(), word);
    QVERIFY(strip.drawnText().endsWith(kMark) && word.startsWith(strip.drawnText().chopped(1)));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&strip);
    QVERIFY(bounded(a->text(QAccessible::Name)) && bounded(a->textInterface()->text(0, -1)));
  }
};

QTEST_MAIN(FittedTextTest)
#include "test_fitted_text.moc"
