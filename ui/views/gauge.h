#pragma once
// A horizontal bar gauge: a range, a progress inside it and a bar colour. A new
// progress repaints only the stretch of the bar that changed.
#include <QColor>
#include <QWidget>

namespace korvanta::ui {

class Gauge : public QWidget {
  Q_OBJECT
 public:
  explicit Gauge(QWidget* parent = nullptr);

  int minimum() const { return min_; }
  int maximum() const { return max_; }
  int progress() const { return progress_; }
  // A minimum above the maximum, or a maximum below the minimum, is refused
  // (false) and the range stays; the progress is kept inside the range.
  bool setMinimum(int v);
  bool setMaximum(int v);
  void setProgress(int v);

  void setForeColour(const QColor& c);
  QColor backColour() const { return back_; }
  void setBackColour(const QColor& c);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  // The filled width inside the one-pixel border.
  int barPixels() const;

  int min_ = 0;
  int max_ = 99;
  int progress_ = 0;
  QColor fore_ = QColor(255, 255, 225);
  QColor back_ = Qt::white;
};

}  // namespace korvanta::ui
