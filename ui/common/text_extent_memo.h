#pragma once
// The drawn extents of texts measured before, kept per font: a value drawn again (the
// same number on the next frame, a caption repainted) is not laid out again. Laying a
// text out shapes it, which costs more than the rest of drawing a short value.
#include <QFont>
#include <QHash>
#include <QString>

#include <array>
#include <cstddef>

namespace korvanta::ui {

// What measuring a text laid out whole gives: where the pen stands after it, and the
// whole pixels from a whole-pixel pen position to the right end of the text as drawn.
struct TextExtent {
  qreal advance = 0;
  int drawn = 0;
  friend bool operator==(const TextExtent&, const TextExtent&) = default;
};

// Lays `text` out in `font` and measures it: the plain way every answer of the memo is
// made by and compared with.
TextExtent layOutExtent(const QFont& font, const QString& text);

// The extents of the texts of the last few fonts asked for. A font's texts are forgotten
// all at once when there are too many of them, and the font that was asked for longest
// ago gives way to a new one.
class TextExtentMemo {
 public:
  static constexpr std::size_t kFonts = 8;
  static constexpr qsizetype kTextsPerFont = 2048;

  TextExtent extent(const QFont& font, const QString& text);

 private:
  struct FontTexts {
    QFont font;
    QHash<QString, TextExtent> extents;
    unsigned long long lastAsked = 0;
    bool used = false;
  };
  FontTexts& textsOf(const QFont& font);

  std::array<FontTexts, kFonts> fonts_;
  std::size_t lastFont_ = 0;
  unsigned long long asked_ = 0;
};

}  // namespace korvanta::ui
