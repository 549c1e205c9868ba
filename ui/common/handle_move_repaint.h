#pragma once
// A slider or scroll bar over tens of thousands of positions: a step of one seldom moves
// its handle by a pixel. A value change repaints, across the bar, the stretch between
// where the handle was last painted and where it stands now, and nothing when that is
// the same place.
#include <QPaintEvent>
#include <QRect>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <type_traits>

namespace korvanta::ui {

template <class Bar>
class HandleMoveRepaint : public Bar {
 public:
  using Bar::Bar;

 protected:
  void sliderChange(typename Bar::SliderChange change) override {
    if (change != Bar::SliderValueChange) return Bar::sliderChange(change);
    const QRect was = handleAt(paintedPosition_);
    const QRect is = handleAt(this->sliderPosition());
    if (was == is) return;
    const QRect both = was.united(is);
    if (this->orientation() == Qt::Horizontal)
      this->update(QRect(both.left(), 0, both.width(), this->height()));
    else
      this->update(QRect(0, both.top(), this->width(), both.height()));
  }
  void paintEvent(QPaintEvent* e) override {
    Bar::paintEvent(e);
    paintedPosition_ = this->sliderPosition();
  }

 private:
  QRect handleAt(int position) const {
    QStyleOptionSlider opt;
    this->initStyleOption(&opt);
    opt.sliderPosition = position;
    opt.sliderValue = position;
    constexpr bool scrollBar = std::is_base_of_v<QScrollBar, Bar>;
    return this->style()->subControlRect(scrollBar ? QStyle::CC_ScrollBar : QStyle::CC_Slider, &opt,
                                         scrollBar ? QStyle::SC_ScrollBarSlider : QStyle::SC_SliderHandle,
                                         this);
  }

  int paintedPosition_ = 0;
};

}  // namespace korvanta::ui
