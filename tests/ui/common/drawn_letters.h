#pragma once
// Letters drawn as the window draws names, black on white through a text layout at a fixed
// origin, and when two of them draw alike as the eye reads them at that size: the one
// criterion the scan that finds the twin rule's rows (tools/drawn_alike_scan.cpp) and the test
// that keeps them (tests/ui/intake/test_drawn_alike.cpp) both use.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/names/drawn_alike.h"

// `text` drawn in `font` (its pixel size `px`) on a picture two `px` wider than the text's
// letters and two `px` high, `dx` of a pixel to the right of the origin (the text engine places
// letters at quarters of a pixel across; down the page it holds them to whole rows).
inline QImage drawnText(const QFont& font, int px, const QString& text, qreal dx = 0) {
  QImage image(px * static_cast<int>(text.size() + 2), px * 2, QImage::Format_Grayscale8);
  image.fill(Qt::white);
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QPainter p(&image);
  p.setPen(Qt::black);
  layout.draw(&p, QPointF(px / 2.0 + dx, px / 4.0));
  return image;
}

// The grey of a picture's pixel, white outside it: pictures of texts of different lengths
// are compared as if both were as large as the larger.
inline int greyAt(const QImage& image, int x, int y) {
  return x < image.width() && y < image.height() ? image.constScanLine(y)[x] : 255;
}

// The largest difference of grey between two pictures, and how many pixels differ.
inline std::pair<int, int> differenceOf(const QImage& a, const QImage& b) {
  int most = 0, pixels = 0;
  for (int y = 0; y < std::max(a.height(), b.height()); ++y)
    for (int x = 0; x < std::max(a.width(), b.width()); ++x) {
      const int d = std::abs(greyAt(a, x, y) - greyAt(b, x, y));
      most = std::max(most, d);
      pixels += d != 0;
    }
  return {most, pixels};
}

// Two letters draw alike when no pixel of the two is more than a quarter of black (64 of 255
// grey) from the other, at a phase a name gives them (a letter stands at any quarter of a
// pixel across, after a text of any advance) and after the best shift of one against the
// other by less than a pixel across; a pixel that fills a gap of one pixel in a line of the
// other (dark on its left and right in both, as between the two dots of "ё" against the bar
// of "ē") is not read apart, for the eye does not see such a gap at the window's size. Down
// the page both stand on one baseline, held to whole rows: no letter is shifted down. Only
// marks are: where both carry marks, the rows above their letters' ink (where the marks
// stand) are also tried shifted by less than a pixel down or up, for a mark one row higher
// than another over the same letter reads as the same mark at the window's size.
constexpr int kAlikeGrey = 64;
// Pairs within this much more than the bound are listed by the scan to be looked at rather
// than dropped: a pair one grey level over the bound reads as alike as one under it. A row
// or class of the twin rule is one such pair looked at and taken, or one within the bound.
constexpr int kLookedAtGrey = kAlikeGrey + 32;

// The phases tried, and the shifts of the second text against the first, in quarters of a
// pixel: across, and down for the rows of marks.
constexpr std::array<int, 4> kPhases = {0, 1, 2, 3};
constexpr std::array<int, 7> kQuarterShifts = {0, -1, 1, -2, 2, -3, 3};

// The rows where a text's marks stand: those above the ink of its letters drawn without
// their marks; none for a text with no mark.
inline int markRowsOf(const QFont& font, int px, const QString& text) {
  QString letters;
  bool marked = false;
  for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
    if (c.category() == QChar::Mark_NonSpacing)
      marked = true;
    else
      letters += c;
  }
  if (!marked) return 0;
  const QImage image = drawnText(font, px, letters);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.constScanLine(y)[x] < 128) return y;
  return 0;
}

// The grey of `b` at a row of marks (above `markRows`) shifted `down` quarters of a pixel: the
// text engine draws on whole rows, so a fraction of a row is taken by blending the row with
// the row above it (or below, shifting up), as a mark drawn that much lower covers the pixels
// it then covers; outside the rows of marks is white.
inline int greyShiftedAt(const QImage& b, int x, int y, int markRows, int down) {
  if (down == 0 || y >= markRows) return greyAt(b, x, y);
  const int from = y + (down > 0 ? -1 : 1);
  const int other = from >= 0 && from < markRows ? greyAt(b, x, from) : 255;
  return (greyAt(b, x, y) * (4 - std::abs(down)) + other * std::abs(down) + 2) / 4;
}

// The largest difference of grey between two pictures, leaving out a pixel that fills a
// one-pixel gap in a line of the other, with `b`'s rows of marks shifted `down`.
inline int differenceReadOf(const QImage& a, const QImage& b, int markRows = 0, int down = 0) {
  int most = 0;
  const int width = std::max(a.width(), b.width());
  for (int y = 0; y < std::max(a.height(), b.height()); ++y) {
    const auto dark = [&](int x) {
      return x >= 0 && greyAt(a, x, y) < 128 && greyShiftedAt(b, x, y, markRows, down) < 128;
    };
    for (int x = 0; x < width; ++x) {
      const int d = std::abs(greyAt(a, x, y) - greyShiftedAt(b, x, y, markRows, down));
      if (d > most && !(dark(x - 1) && dark(x + 1))) most = d;
    }
  }
  return most;
}

// How close two texts drew: the least largest difference (differenceReadOf) over the phases
// and shifts, the phase and the shifts of the second that gave it, and whether it is within
// the bound.
struct DrawnAlikeAs {
  bool alike = false;
  int most = 255;
  int phase = 0, right = 0, down = 0;
};

// `a` drawn at each phase (`drawnA(quarters)`) against `b` drawn at that phase shifted
// across (`drawnB(quarters)`, quarters from -3 to 6), and the rows of marks both carry (the
// first `markRows`) shifted down: the closest, stopping at the first within `bound`.
template <class DrawnA, class DrawnB>
DrawnAlikeAs closestAs(const DrawnA& drawnA, const DrawnB& drawnB, int bound, int markRows = 0) {
  DrawnAlikeAs best;
  for (const int phase : kPhases) {
    const QImage& a = drawnA(phase);
    for (const int right : kQuarterShifts) {
      const QImage& b = drawnB(phase + right);
      for (const int down : kQuarterShifts) {
        if (down != 0 && markRows == 0) break;
        const int most = differenceReadOf(a, b, markRows, down);
        if (most < best.most) best = {most <= bound, most, phase, right, down};
        if (best.alike) return best;
      }
    }
  }
  return best;
}

// How close `a` and `b` draw in `font` at `px` pixels, and whether within `bound`.
inline DrawnAlikeAs drawnAlike(const QFont& font, int px, const QString& a, const QString& b,
                               int bound = kAlikeGrey) {
  std::array<QImage, kPhases.size()> drawnA;
  std::array<QImage, kPhases.size() + 9> drawnB;
  return closestAs(
      [&](int quarters) -> const QImage& {
        QImage& slot = drawnA[std::size_t(quarters)];
        if (slot.isNull()) slot = drawnText(font, px, a, quarters / 4.0);
        return slot;
      },
      [&](int quarters) -> const QImage& {
        QImage& slot = drawnB[std::size_t(quarters + 3)];
        if (slot.isNull()) slot = drawnText(font, px, b, quarters / 4.0);
        return slot;
      },
      bound, std::min(markRowsOf(font, px, a), markRowsOf(font, px, b)));
}

// The texts a letter is tried in, as in a name: alone, and after prefixes of different
// advance, which move it and the rest of the name by fractions of a pixel.
struct NameAround {
  const char16_t* before;
  const char16_t* after;
};
constexpr NameAround kNamesAround[] = {
    {u"", u""}, {u"x", u"x"}, {u"\u041E\u0422\u0427", u"\u0422"}, {u"Ab", u"c"}};

inline QString inName(const NameAround& around, const QString& letter) {
  return QString::fromUtf16(around.before) + letter + QString::fromUtf16(around.after);
}

// Whether two letters (or texts) draw alike as in names: alone, and in one name at least
// (a letter of another width moves the rest), each at the phase that draws them closest.
inline bool drawnAlikeInNames(const QFont& font, int px, const QString& a, const QString& b,
                              int bound = kAlikeGrey) {
  if (!drawnAlike(font, px, a, b, bound).alike) return false;
  for (std::size_t k = 1; k < std::size(kNamesAround); ++k)
    if (drawnAlike(font, px, inName(kNamesAround[k], a), inName(kNamesAround[k], b), bound).alike)
      return true;
  return false;
}

// The letters the scan draws: Latin and its extensions, IPA, spacing modifiers, Greek,
// Cyrillic and its extensions, Armenian, the phonetic extensions, the letterlike symbols and
// number forms, Tifinagh, Lisu, and the mathematical letters.
struct LetterRange {
  char32_t first, last;
};
constexpr LetterRange kScannedRanges[] = {
    {0x21, 0x7E},     {0xA1, 0x24F},    {0x250, 0x2FF},   {0x370, 0x3FF},   {0x400, 0x52F},
    {0x530, 0x58F},   {0x660, 0x66D},   {0x10A0, 0x10FF}, {0x1C80, 0x1C8F}, {0x1D00, 0x1DBF},
    {0x1E00, 0x1EFF}, {0x1F00, 0x1FFF}, {0x2010, 0x205E}, {0x2070, 0x209F}, {0x20A0, 0x20C0},
    {0x2100, 0x218F}, {0x2C60, 0x2C7F}, {0x2D30, 0x2D7F}, {0x2DE0, 0x2DFF}, {0xA4D0, 0xA4FF},
    {0xA640, 0xA69F}, {0xA720, 0xA7FF}, {0xAB30, 0xAB6F}, {0xFB00, 0xFB06}, {0x1D400, 0x1D7FF},
};

// The fonts and sizes the twin rule's rows are measured in (core/names/drawn_alike.h), each
// as the window draws names: the letters the font lacks drawn by the system's fallback.
struct MeasuredIn {
  korvanta::names::DrawnIn flag;
  const char* family;
  int px;
};
constexpr MeasuredIn kMeasuredIn[] = {
    {korvanta::names::kLiberationSans12, "Liberation Sans", 12},
    {korvanta::names::kLiberationSans16, "Liberation Sans", 16},
    {korvanta::names::kDejaVuSans12, "DejaVu Sans", 12},
    {korvanta::names::kDejaVuSans16, "DejaVu Sans", 16},
};

inline QFont fontOf(const MeasuredIn& m) {
  QFont font(QString::fromLatin1(m.family));
  font.setPixelSize(m.px);
  return font;
}

// A pair is the twin rule's when it draws alike in the window's font at its own 12 pixels,
// whatever it does at 16, or in DejaVu Sans at 12 and at 16.
inline bool countsForTheRule(unsigned measured) {
  using namespace korvanta::names;
  return (measured & kLiberationSans12) || ((measured & kDejaVuSans12) && (measured & kDejaVuSans16));
}
