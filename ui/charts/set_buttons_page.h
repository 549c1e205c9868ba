#pragma once
// The page "Наборы" of a chart group: nine set buttons (one pressed at most), the save
// and the discard button. The buttons copy the selection window's set buttons of the
// tab the group shows; the button of the set the sector shows is pressed.
#include <QWidget>

#include <array>

#include "ui/charts/chart_group_link.h"
#include "ui/common/set_button.h"

class QPushButton;
class QScrollArea;

namespace korvanta::ui {

class SetButtonsPage : public QWidget {
  Q_OBJECT
 public:
  // `chooser` names the family: "Gr1Top", "Gr1Bot" or "Gr2" (TabFixGr1Top, BNabGr1Top_1, ...).
  SetButtonsPage(const QString& chooser, QWidget* parent = nullptr);

  SetButton* button(int n) const { return buttons_.at(n - 1); }  // n = 1..9
  const std::array<SetButton*, 9>& buttons() const { return buttons_; }
  QScrollArea* box() const { return box_; }  // ScrollNab<chooser>: the buttons scroll in it
  QPushButton* saveButton() const { return save_; }
  QPushButton* discardButton() const { return discard_; }

  // Caption, hint, change mark and enabled state of every button from `sets`; the
  // pressed state is kept. The save button follows only when `withSave`.
  void copyFrom(const ChartGroupLink::TabSets& sets, bool withSave);
  // Design captions, disabled, no hints, none pressed.
  void reset();
  void release();
  void press(int n);    // 1..9; anything else releases
  int pressed() const;  // 1..9, 0 for none

 signals:
  void setClicked(int n);
  void saveClicked();
  void discardClicked();

 private:
  std::array<SetButton*, 9> buttons_{};
  QScrollArea* box_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* discard_ = nullptr;
};

}  // namespace korvanta::ui
