#include "ui/common/text_extent_memo.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ui/common/cp1251_text.h"

namespace korvanta::ui {

namespace {

// Where the ink of `text` laid out ends: the right edge of the laid-out glyphs' bounding
// rectangle (which starts at the pen or left of it). A text of no ink (letters of no width
// alone) has a rectangle of no width that stands nowhere near it: its ink ends at the pen.
qreal inkRight(const QFontMetricsF& m, const QString& text) {
  const QRectF ink = m.boundingRect(text);
  return ink.width() > 0 ? ink.right() : 0;
}

}  // namespace

TextExtent layOutExtent(const QFont& font, const QString& text) {
  if (text.isEmpty()) return {};
  const QFontMetricsF m(font);
  TextExtent e;
  e.advance = m.horizontalAdvance(text);
  // The advance covers trailing blanks, which have no ink. Layout positions are 64ths of
  // a pixel: a width of whole pixels stays as it is.
  e.drawn = static_cast<int>(std::ceil(std::max(e.advance, inkRight(m, text)) - 1.0 / 128));
  return e;
}

namespace {

// What the letters table holds: the letters, and each one's place among them by its code.
struct LetterTable {
  static constexpr char16_t kHighest = 0x2122;  // "™", the highest code of Windows-1251
  QString letters;
  std::array<std::int16_t, kHighest + 1> index{};
  std::array<std::uint8_t, LetterExtents::kLetters> script{};  // 0: common, 1: Latin, 2: Cyrillic

  LetterTable() {
    index.fill(-1);
    std::string all;
    for (int b = 0x20; b < 0x100; ++b) all.push_back(static_cast<char>(b));
    for (const QChar c : fromCp(all)) {
      const char16_t u = c.unicode();
      if (u > kHighest || index[u] >= 0 || c.category() == QChar::Other_Control ||
          c.category() == QChar::Other_NotAssigned || u == 0x00A0 || u == 0x00AD)
        continue;
      std::uint8_t kind = 0;
      if (c.script() == QChar::Script_Latin)
        kind = 1;
      else if (c.script() == QChar::Script_Cyrillic)
        kind = 2;
      else if (c.script() != QChar::Script_Common)
        continue;
      if (static_cast<std::size_t>(letters.size()) == LetterExtents::kLetters) break;
      index[u] = static_cast<std::int16_t>(letters.size());
      script[static_cast<std::size_t>(letters.size())] = kind;
      letters.append(c);
    }
  }
};

const LetterTable& letterTable() {
  static const LetterTable table;
  return table;
}

// `value` in 64ths of a pixel, where it is a whole number of them.
std::optional<std::int32_t> in64ths(qreal value) {
  const qreal scaled = value * 64;
  if (scaled != std::round(scaled) || std::abs(scaled) > 1e8) return std::nullopt;
  return static_cast<std::int32_t>(scaled);
}

// The first whole pixel at or after `pen`, in 64ths of a pixel.
constexpr std::int64_t ceilToPixel(std::int64_t pen) { return ((pen + 63) >> 6) << 6; }

}  // namespace

const QString& LetterExtents::letters() { return letterTable().letters; }

int LetterExtents::indexOf(char16_t c) {
  const LetterTable& t = letterTable();
  return c <= LetterTable::kHighest ? t.index[c] : -1;
}

LetterExtents::Context LetterExtents::contextOf(int index) {
  return static_cast<Context>(letterTable().script[static_cast<std::size_t>(index)]);
}

LetterExtents::LetterExtents(const QFont& font) : font_(font) {}

// The letter laid out alone, as layOutExtent lays a text out: where the pen stands after
// it and where its ink ends. A letter the font has no glyph of is drawn in another font
// and never summed.
bool LetterExtents::measure(int index) {
  const auto i = static_cast<std::size_t>(index);
  if (measured_.test(i)) return !unusable_.test(i);
  measured_.set(i);
  unusable_.set(i);
  if (!rawMade_) {
    raw_ = QRawFont::fromFont(font_);
    rawMade_ = true;
  }
  const QString one(letters().at(index));
  if (!raw_.isValid() || !raw_.supportsCharacter(one.front())) return false;
  const QList<quint32> glyph = raw_.glyphIndexesForString(one);
  const QFontMetricsF m(font_);
  const auto advance = in64ths(m.horizontalAdvance(one));
  const auto right = in64ths(inkRight(m, one));
  if (glyph.size() != 1 || !advance || !right || *advance < 0) return false;
  letter_[i] = {*advance, *right, glyph.front()};
  unusable_.reset(i);
  return true;
}

// The pen after a text's letters and where its ink ends, in 64ths of a pixel.
struct Sum {
  std::int64_t pen = 0;
  std::int64_t ink = 0;
  void add(std::int32_t advance, std::int32_t inkRight) {
    ink = std::max(ink, ceilToPixel(pen) + inkRight);
    pen += advance;
  }
  TextExtent extent() const {
    TextExtent e;
    e.advance = static_cast<qreal>(pen) / 64;
    e.drawn = static_cast<int>(std::ceil(std::max(e.advance, static_cast<qreal>(ink) / 64) - 1.0 / 128));
    return e;
  }
};

bool LetterExtents::pairMeasures(int first, int second, std::int32_t kerning) const {
  const Letter& a = letter_[static_cast<std::size_t>(first)];
  const Letter& b = letter_[static_cast<std::size_t>(second)];
  Sum sum;
  sum.add(a.advance + kerning, a.inkRight);
  sum.add(b.advance, b.inkRight);
  const QString pair = QString(letters().at(first)) + letters().at(second);
  const QFontMetricsF m(font_);
  return in64ths(m.horizontalAdvance(pair)) == sum.pen && in64ths(inkRight(m, pair)) == sum.ink;
}

// Lays the letter out beside itself and beside every letter taken before ("x x a x b x
// … x", after a letter of the context's own where it has one) and keeps the neighbours
// whose glyphs are the letters' own glyphs of the font and stand where their letters'
// own advances put them, or a kerning further where the pair laid out alone measures so.
// A joined pair makes fewer glyphs, another font's glyph is in a run of its own, a glyph
// moved off its pen moves two pairs: such neighbours are laid out.
bool LetterExtents::take(Context context, int index) {
  Taken& t = taken_[context];
  const auto x = static_cast<std::size_t>(index);
  if (t.taken.test(x)) return true;
  if (t.refused.test(x)) return false;
  t.refused.set(x);
  if (!measure(index)) return false;
  const QString& all = letters();
  // Where the letters of a text are shaped with Latin or Cyrillic ones, such a letter
  // leads.
  static const std::array<int, kContexts> kLeads{-1, indexOf(u'n'), indexOf(u'\u043e')};
  const int leader = kLeads[context];
  const bool lead = leader >= 0 && contextOf(index) != context;
  if (lead && !measure(leader)) return false;
  std::vector<int> order;
  order.reserve(2 * t.letters.size() + 3);
  if (lead) order.push_back(leader);
  order.push_back(index);
  order.push_back(index);
  for (const int a : t.letters) {
    order.push_back(a);
    order.push_back(index);
  }
  QString text;
  text.reserve(static_cast<qsizetype>(order.size()));
  for (const int i : order) text.append(all.at(i));
  QTextLayout layout(text, font_);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1e6);
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  if (runs.size() != 1 || runs.front().glyphIndexes().size() != text.size() ||
      runs.front().positions().size() != text.size() || runs.front().rawFont() != raw_)
    return false;
  const QList<quint32> ids = runs.front().glyphIndexes();
  const QList<QPointF> at = runs.front().positions();
  const auto pairAt = [](int a, int b) {
    return static_cast<std::size_t>(a) * kLetters + static_cast<std::size_t>(b);
  };
  std::bitset<kLetters * kLetters> bad;
  QHash<quint32, std::int32_t> kerned;
  const std::size_t first = lead ? 1 : 0;
  for (std::size_t k = first; k + 1 < order.size(); ++k) {
    const int a = order[k], b = order[k + 1];
    const auto q = static_cast<qsizetype>(k);
    const Letter& la = letter_[static_cast<std::size_t>(a)];
    const bool own = ids[q] == la.glyph && ids[q + 1] == letter_[static_cast<std::size_t>(b)].glyph &&
                     at[q + 1].y() == at[q].y();
    const auto step = in64ths(at[q + 1].x() - at[q].x());
    if (own && step == la.advance) continue;
    if (own && step && pairMeasures(a, b, *step - la.advance)) {
      kerned.insert(static_cast<quint32>(pairAt(a, b)), *step - la.advance);
      continue;
    }
    bad.set(pairAt(a, b));
    // A glyph not the letter's own also makes the pair before it.
    if (!own && k > first) bad.set(pairAt(order[k - 1], a));
  }
  for (std::size_t k = first; k + 1 < order.size(); ++k) {
    const std::size_t p = pairAt(order[k], order[k + 1]);
    if (bad.test(p)) continue;
    t.summedPairs.set(p);
    if (const auto kerning = kerned.constFind(static_cast<quint32>(p)); kerning != kerned.cend()) {
      t.kernedPairs.set(p);
      t.kerning.insert(static_cast<quint32>(p), *kerning);
    }
  }
  t.refused.reset(x);
  t.taken.set(x);
  t.letters.push_back(index);
  return true;
}

std::optional<TextExtent> LetterExtents::extent(QStringView text) {
  if (text.isEmpty()) return TextExtent{};
  if (text.size() > kLongestText) return std::nullopt;
  const LetterTable& table = letterTable();
  std::array<std::uint8_t, kLongestText> at;
  static_assert(kLetters <= 256);
  Context context = kCommon;
  std::size_t n = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    const int i = u <= LetterTable::kHighest ? table.index[u] : -1;
    if (i < 0) return std::nullopt;
    at[n++] = static_cast<std::uint8_t>(i);
    const auto own = static_cast<Context>(table.script[static_cast<std::size_t>(i)]);
    if (own == kCommon || own == context) continue;
    if (context != kCommon) return std::nullopt;
    context = own;
  }
  Taken& t = taken_[context];
  Sum sum;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = at[k];
    if (!t.taken.test(i) && !take(context, static_cast<int>(i))) return std::nullopt;
    if (k > 0) {
      const std::size_t pair = at[k - 1] * kLetters + i;
      if (!t.summedPairs.test(pair)) return std::nullopt;
      if (t.kernedPairs.test(pair)) sum.pen += t.kerning.value(static_cast<quint32>(pair));
    }
    const Letter& l = letter_[i];
    sum.add(l.advance, l.inkRight);
  }
  return sum.extent();
}

TextExtent TextExtentMemo::extentOf(const QFont& font, QStringView text, const QString* whole) {
  FontTexts& f = textsOf(font);
  if (!f.letters) f.letters = std::make_unique<LetterExtents>(font);
  if (const auto summed = f.letters->extent(text)) return *summed;
  const QString made = whole ? QString() : text.toString();
  const QString& key = whole ? *whole : made;
  if (const auto known = f.extents.constFind(key); known != f.extents.cend()) return *known;
  keepTextsOf(f);
  if (f.extents.size() >= kTextsPerFont) f.extents.clear();
  return *f.extents.insert(key, layOutExtent(font, key));
}

TextExtent TextExtentMemo::extentOnce(const QFont& font, QStringView text) {
  FontTexts& f = textsOf(font);
  if (!f.letters) f.letters = std::make_unique<LetterExtents>(font);
  if (const auto summed = f.letters->extent(text)) return *summed;
  return layOutExtent(font, text.toString());
}

void TextExtentMemo::keepTextsOf(FontTexts& f) {
  if (!f.extents.isEmpty()) return;
  std::size_t keeping = 0;
  FontTexts* oldest = nullptr;
  for (FontTexts& other : fonts_)
    if (other.used && !other.extents.isEmpty()) {
      ++keeping;
      if (!oldest || other.lastAsked < oldest->lastAsked) oldest = &other;
    }
  if (keeping >= kTextFonts && oldest) oldest->extents = {};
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
  f.letters.reset();
  f.extents.clear();
  f.used = true;
  f.lastAsked = asked_;
  lastFont_ = oldest;
  return f;
}

}  // namespace korvanta::ui
