#pragma once
// The drawn extents of texts, as laying each text out whole gives them, found at a cost
// that does not shape the text where that is not needed: a text made of letters a font
// lays out one by one (a value's digits, signs and separators) is summed from its
// letters' own extents; any other text measured before in the font (a caption repainted)
// is not laid out again. Laying a text out shapes it, which costs more than the rest of
// drawing a short value.
#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QString>
#include <QStringView>

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace korvanta::ui {

// What measuring a text laid out whole gives: where the pen stands after it, and the
// whole pixels from a whole-pixel pen position to the right end of the text as drawn.
struct TextExtent {
  qreal advance = 0;
  int drawn = 0;
  friend bool operator==(const TextExtent&, const TextExtent&) = default;
};

// Lays `text` out in `font` and measures it: the plain way every other answer here is
// compared with.
TextExtent layOutExtent(const QFont& font, const QString& text);

// The extents of the texts a font lays out letter by letter. A layout places each glyph
// at the pen in 64ths of a pixel and moves the pen by the glyph's advance; a glyph's ink
// starts a whole number of pixels from the whole pixel at or after the pen. So where each
// letter is one glyph of the font itself and no two neighbours are joined, a text's
// advance is the sum of its letters' advances and of its neighbours' kerning, and its ink
// ends where the letter reaching furthest ends.
//
// The letters are those of Windows-1251, in the three contexts a layout shapes them in:
// digits, signs and separators alone, with Latin letters, with Cyrillic ones (a text with
// both is laid out in parts). A letter is taken into a context when a text first holds
// it: it is laid out alone, and beside itself and every letter taken before. Neighbours
// whose glyphs stand where their letters' own advances put them are summed, and a kerned
// pair with its kerning where the pair laid out alone measures so. A text with any other
// letter or neighbour is left to be laid out.
class LetterExtents {
 public:
  explicit LetterExtents(const QFont& font);

  // The extent layOutExtent gives `text`, where every letter and neighbour qualifies;
  // else nothing (the text is to be laid out).
  std::optional<TextExtent> extent(QStringView text);

  // The letters summed: every letter of Windows-1251 but the controls, the no-break space
  // and the soft hyphen, which a layout treats apart.
  static constexpr std::size_t kLetters = 256;
  static const QString& letters();
  // The longest text summed: a longer one is laid out.
  static constexpr qsizetype kLongestText = 512;

 private:
  // Where a letter is shaped: a text's digits, signs and separators go with its letters.
  enum Context : std::uint8_t { kCommon, kLatin, kCyrillic, kContexts };
  struct Letter {
    std::int32_t advance = 0;   // in 64ths of a pixel
    std::int32_t inkRight = 0;  // from a whole-pixel pen, in 64ths of a pixel
    quint32 glyph = 0;          // the font's glyph of the letter
  };
  struct Taken {
    std::vector<int> letters;
    std::bitset<kLetters> taken;
    std::bitset<kLetters> refused;
    // Neighbours summed, by first * kLetters + second; those kerned, and their kerning
    // in 64ths of a pixel.
    std::bitset<kLetters * kLetters> summedPairs;
    std::bitset<kLetters * kLetters> kernedPairs;
    QHash<quint32, std::int32_t> kerning;
  };
  // The letter's place in letters(), or -1.
  static int indexOf(char16_t c);
  // The context the letter brings a text into (kCommon: none of its own).
  static Context contextOf(int index);
  // Measures the letter alone; false where it is not one glyph of the font itself.
  bool measure(int index);
  // Takes the letter into the context; false where it cannot be summed in it.
  bool take(Context c, int index);
  // Whether the pair laid out alone measures as its letters with `kerning` between them.
  bool pairMeasures(int first, int second, std::int32_t kerning) const;

  QFont font_;
  QRawFont raw_;
  bool rawMade_ = false;
  std::array<Letter, kLetters> letter_{};
  std::bitset<kLetters> measured_;
  std::bitset<kLetters> unusable_;
  std::array<Taken, kContexts> taken_;
};

// The extents of texts in the fonts asked for: summed where the letters allow, else
// laid out and kept. The letters of the last kFonts fonts asked for are kept, and the
// texts laid out of the last kTextFonts of them; a font's kept texts are forgotten all at
// once when there are too many of them, and the font asked for longest ago gives way to a
// new one.
class TextExtentMemo {
 public:
  static constexpr std::size_t kFonts = 32;
  static constexpr std::size_t kTextFonts = 8;
  static constexpr qsizetype kTextsPerFont = 2048;

  TextExtent extent(const QFont& font, const QString& text) { return extentOf(font, text, &text); }
  TextExtent extent(const QFont& font, QStringView text) { return extentOf(font, text, nullptr); }
  // The same for a text seldom measured twice: laid out where it is not summed, and not
  // kept.
  TextExtent extentOnce(const QFont& font, QStringView text);

 private:
  struct FontTexts {
    QFont font;
    // Made when the font is first asked for, on the heap: the memo is a thread's own,
    // and what a thread keeps as its own is set aside and cleared in every thread the
    // program starts, whether it draws or not.
    std::unique_ptr<LetterExtents> letters;
    QHash<QString, TextExtent> extents;
    unsigned long long lastAsked = 0;
    bool used = false;
  };
  // `whole`: the text as a string, where the caller has one.
  TextExtent extentOf(const QFont& font, QStringView text, const QString* whole);
  FontTexts& textsOf(const QFont& font);
  // Makes room for the texts of `f`, forgetting those of the font with texts asked for
  // longest ago where kTextFonts fonts keep theirs.
  void keepTextsOf(FontTexts& f);

  std::array<FontTexts, kFonts> fonts_;
  std::size_t lastFont_ = 0;
  unsigned long long asked_ = 0;
};

}  // namespace korvanta::ui
