#pragma once
// Letters drawn as the window draws names, black on white through a text layout at a fixed
// origin, and how two such pictures differ: what tells that two letters draw alike.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <QTextLayout>

#include <algorithm>
#include <cstdlib>
#include <utility>

// `text` drawn in `font` (its pixel size `px`) on a picture three `px` wide and two high.
inline QImage drawnText(const QFont& font, int px, const QString& text) {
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
