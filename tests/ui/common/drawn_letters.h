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

#include "core/intake/drawn_alike.h"

// `text` drawn in `font` (its pixel size `px`) on a picture three `px` wide and two high,
// `dx` of a pixel to the right of the origin (the text engine places letters at quarters of
// a pixel across; down the page it holds them to whole pixels).
inline QImage drawnText(const QFont& font, int px, const QString& text, qreal dx = 0) {
  QImage image(px * 3, px * 2, QImage::Format_Grayscale8);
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

// The largest difference of grey between two pictures of one size, and how many pixels
// differ.
inline std::pair<int, int> differenceOf(const QImage& a, const QImage& b) {
  int most = 0, pixels = 0;
  for (int y = 0; y < a.height(); ++y) {
    const uchar* ra = a.constScanLine(y);
    const uchar* rb = b.constScanLine(y);
    for (int x = 0; x < a.width(); ++x) {
      const int d = std::abs(int(ra[x]) - int(rb[x]));
      most = std::max(most, d);
      pixels += d != 0;
    }
  }
  return {most, pixels};
}

// Two letters draw alike when no pixel of the two is more than a quarter of black (64 of 255
// grey) from the other, as drawn or after the best shift of the second by less than a pixel;
// a pixel that fills a gap of one pixel in a line of the other (dark on its left and right in
// both, as between the two dots of "ё" against the bar of "ē") is not read apart, for the eye
// does not see such a gap at the window's size.
constexpr int kAlikeGrey = 64;

// The shifts tried, in quarters of a pixel: -3 to 3 across and down.
constexpr std::array<int, 7> kQuarterShifts = {0, -1, 1, -2, 2, -3, 3};

// Whether `a` and `b` shifted `down` quarters of a pixel draw alike. The text engine draws
// letters on whole rows, so a fraction of a row is taken by blending each row with the row
// above it (or below, shifting up), as a letter drawn that much lower covers the pixels it
// then covers; outside the picture is white.
inline bool alikeShiftedDown(const QImage& a, const QImage& b, int down) {
  const int part = std::abs(down), from = down > 0 ? -1 : 1;
  std::vector<int> shifted(static_cast<std::size_t>(b.width()));
  for (int y = 0; y < a.height(); ++y) {
    const uchar* ra = a.constScanLine(y);
    const uchar* rb = b.constScanLine(y);
    const int yo = y + from;
    const uchar* ro = part != 0 && yo >= 0 && yo < b.height() ? b.constScanLine(yo) : nullptr;
    for (int x = 0; x < b.width(); ++x)
      shifted[static_cast<std::size_t>(x)] = (int(rb[x]) * (4 - part) + (ro ? ro[x] : 255) * part + 2) / 4;
    const auto dark = [&](int x) {
      return x >= 0 && x < a.width() && ra[x] < 128 && shifted[std::size_t(x)] < 128;
    };
    for (int x = 0; x < a.width(); ++x)
      if (std::abs(int(ra[x]) - shifted[static_cast<std::size_t>(x)]) > kAlikeGrey &&
          !(dark(x - 1) && dark(x + 1)))
        return false;
  }
  return true;
}

// How two texts drew alike: the shift of the second, in quarters of a pixel, that made them
// so; not alike when no shift did.
struct DrawnAlikeAs {
  bool alike = false;
  int right = 0, down = 0;
};

// `b` drawn at each shift across (`drawnB(quarters)`) against `a` as drawn, each tried at
// each shift down: the first that is alike, the shift of none first.
template <class DrawnAt>
DrawnAlikeAs drawnAlikeAs(const QImage& a, const DrawnAt& drawnB) {
  for (const int right : kQuarterShifts) {
    const QImage& b = drawnB(right);
    for (const int down : kQuarterShifts)
      if (alikeShiftedDown(a, b, down)) return {true, right, down};
  }
  return {};
}

// Whether `a` and `b` draw alike in `font` at `px` pixels: either shifted against the other
// (a blended row is a little lighter than the rows it is taken from, so the two ways differ).
inline DrawnAlikeAs drawnAlike(const QFont& font, int px, const QString& a, const QString& b) {
  for (const auto& [first, second] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
    const QImage drawnFirst = drawnText(font, px, *first);
    QImage drawnSecond;
    const DrawnAlikeAs as = drawnAlikeAs(drawnFirst, [&](int right) -> const QImage& {
      drawnSecond = drawnText(font, px, *second, right / 4.0);
      return drawnSecond;
    });
    if (as.alike) return first == &a ? as : DrawnAlikeAs{true, -as.right, -as.down};
  }
  return {};
}

// Whether two letters (or texts) draw alike alone and between two letters x, as in a name,
// where a letter of another width moves the rest.
inline bool drawnAlikeInNames(const QFont& font, int px, const QString& a, const QString& b) {
  const QString x = QStringLiteral("x");
  return drawnAlike(font, px, a, b).alike && drawnAlike(font, px, x + a + x, x + b + x).alike;
}

// The fonts and sizes the twin rule's rows are measured in (core/intake/drawn_alike.h), each
// as the window draws names: the letters the font lacks drawn by the system's fallback.
struct MeasuredIn {
  korvanta::intake::DrawnIn flag;
  const char* family;
  int px;
};
constexpr MeasuredIn kMeasuredIn[] = {
    {korvanta::intake::kLiberationSans12, "Liberation Sans", 12},
    {korvanta::intake::kLiberationSans16, "Liberation Sans", 16},
    {korvanta::intake::kDejaVuSans12, "DejaVu Sans", 12},
    {korvanta::intake::kDejaVuSans16, "DejaVu Sans", 16},
};

inline QFont fontOf(const MeasuredIn& m) {
  QFont font(QString::fromLatin1(m.family));
  font.setPixelSize(m.px);
  return font;
}

// A pair is the twin rule's when it draws alike in the window's font at its own 12 pixels,
// whatever it does at 16, or in DejaVu Sans at 12 and at 16.
inline bool countsForTheRule(unsigned measured) {
  using namespace korvanta::intake;
  return (measured & kLiberationSans12) || ((measured & kDejaVuSans12) && (measured & kDejaVuSans16));
}
