#pragma once
// What a widget paints as text, read from the painting itself: the widget is painted onto
// a device that keeps every text the painter hands on (its letters and where they stand)
// and draws nothing. A row's text, cut or whole, and where its letters lie, as the user
// sees them.
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QTextItem>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace korvanta::ui::testing {

// A text as painted: its letters, and the rect they take in the widget's coordinates
// (from the start of the first letter to the end of the last, ascent to descent).
struct TextAsPainted {
  QString text;
  QRectF rect;
};

namespace detail {

class TextKeepingEngine : public QPaintEngine {
 public:
  explicit TextKeepingEngine(std::vector<TextAsPainted>& out) : QPaintEngine(AllFeatures), out_(out) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState& state) override {
    if (state.state() & DirtyTransform) transform_ = state.transform();
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawRects(const QRectF*, int) override {}
  void drawLines(const QLineF*, int) override {}
  void drawEllipse(const QRectF&) override {}
  void drawPoints(const QPointF*, int) override {}
  void drawTextItem(const QPointF& at, const QTextItem& item) override {
    const QRectF letters(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
    out_.push_back({item.text(), transform_.mapRect(letters)});
  }
  Type type() const override { return User; }

 private:
  std::vector<TextAsPainted>& out_;
  QTransform transform_;
};

// A device like `like` (its size and resolution, so that fonts take the same letters'
// widths) that keeps the texts painted on it.
class TextKeepingDevice : public QPaintDevice {
 public:
  explicit TextKeepingDevice(const QWidget& like) : like_(like) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  std::vector<TextAsPainted> texts;

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
        return like_.width();
      case PdmHeight:
        return like_.height();
      case PdmWidthMM:
        return like_.widthMM();
      case PdmHeightMM:
        return like_.heightMM();
      case PdmNumColors:
        return INT_MAX;
      case PdmDepth:
        return 32;
      case PdmDpiX:
        return like_.logicalDpiX();
      case PdmDpiY:
        return like_.logicalDpiY();
      case PdmPhysicalDpiX:
        return like_.physicalDpiX();
      case PdmPhysicalDpiY:
        return like_.physicalDpiY();
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    }
    return 0;
  }

 private:
  const QWidget& like_;
  mutable TextKeepingEngine engine_{texts};
};

}  // namespace detail

// The texts `w` paints now, from the top down and from the left: the runs of one text
// (painted one right after the other on one line) joined.
inline std::vector<TextAsPainted> paintedTexts(QWidget& w) {
  detail::TextKeepingDevice device(w);
  w.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
  std::vector<TextAsPainted> runs = std::move(device.texts);
  std::stable_sort(runs.begin(), runs.end(), [](const TextAsPainted& a, const TextAsPainted& b) {
    return a.rect.bottom() != b.rect.bottom() ? a.rect.bottom() < b.rect.bottom()
                                              : a.rect.left() < b.rect.left();
  });
  std::vector<TextAsPainted> lines;
  for (const TextAsPainted& p : runs) {
    if (!lines.empty() && std::abs(lines.back().rect.bottom() - p.rect.bottom()) < 0.5 &&
        std::abs(lines.back().rect.right() - p.rect.left()) < 1) {
      lines.back().text += p.text;
      lines.back().rect |= p.rect;
    } else {
      lines.push_back(p);
    }
  }
  return lines;
}

}  // namespace korvanta::ui::testing
