#include "ui/common/text_extent_memo.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace korvanta::ui {

TextExtent layOutExtent(const QFont& font, const QString& text) {
  if (text.isEmpty()) return {};
  const QFontMetricsF m(font);
  TextExtent e;
  e.advance = m.horizontalAdvance(text);
  // The bounding rectangle is the laid-out glyphs' ink (it starts at the pen or left of
  // it); the advance covers trailing blanks, which have none. Layout positions are 64ths
  // of a pixel: a width of whole pixels stays as it is.
  e.drawn = static_cast<int>(std::ceil(std::max(e.advance, m.boundingRect(text).right()) - 1.0 / 128));
  return e;
}

TextExtent TextExtentMemo::extent(const QFont& font, const QString& text) {
  FontTexts& f = textsOf(font);
  if (const auto known = f.extents.constFind(text); known != f.extents.cend()) return *known;
  if (f.extents.size() >= kTextsPerFont) f.extents.clear();
  return *f.extents.insert(text, layOutExtent(font, text));
}

TextExtentMemo::FontTexts& TextExtentMemo::textsOf(const QFont& font) {
  ++asked_;
  // Most askers draw many texts in one font in a row.
  if (FontTexts& last = fonts_[lastFont_]; last.used && last.font == font) {
    last.lastAsked = asked_;
    return last;
  }
  std::size_t oldest = 0;
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    FontTexts& f = fonts_[i];
    if (f.used && f.font == font) {
      f.lastAsked = asked_;
      lastFont_ = i;
      return f;
    }
    if (!f.used || (fonts_[oldest].used && f.lastAsked < fonts_[oldest].lastAsked)) oldest = i;
  }
  FontTexts& f = fonts_[oldest];
  f.font = font;
  f.extents.clear();
  f.used = true;
  f.lastAsked = asked_;
  lastFont_ = oldest;
  return f;
}

}  // namespace korvanta::ui
