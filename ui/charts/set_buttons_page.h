#pragma once
// A chart group's "Наборы" page (TabFixGr1Top, TabFixGr1Bot, TabFixGr2): nine set
// buttons in a scroll box, each one pixel narrower than the box, and the save and
// discard buttons under it.
#include <QWidget>

#include <array>

class QAbstractButton;

namespace korvanta::ui {

class ScrollBox;

class SetButtonsPage : public QWidget {
  Q_OBJECT
 public:
  // `group`: "Gr1Top", "Gr1Bot" or "Gr2", the part of the names that tells the groups apart.
  explicit SetButtonsPage(const QString& group, QWidget* parent = nullptr);

  ScrollBox* box() const { return box_; }
  // Button i, 0..8 (BNab<group>_1 .. _9).
  QAbstractButton* button(int i) const { return buttons_.at(i); }
  const std::array<QAbstractButton*, 9>& buttons() const { return buttons_; }
  // Every button as wide as the box less one pixel.
  void fitButtons();

 private:
  ScrollBox* box_ = nullptr;  // ScrollNab<group>
  std::array<QAbstractButton*, 9> buttons_{};
};

}  // namespace korvanta::ui
