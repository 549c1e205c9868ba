/*
 * Builds a scrolling column of nine bold set buttons above a save button and a discard button, all
 * named from `chooser`. A click on set button k presses it alone, then emits setClicked(k). Save
 * and discard only forward their clicks. copyFrom mirrors the states in a TabSets, and reset
 * restores the design sets with none pressed.
 */
#include "ui/charts/set_buttons_page.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/common/widgets.h"

namespace korvanta::ui {

SetButtonsPage::SetButtonsPage(const QString& chooser, QWidget* parent) : QWidget(parent) {
  setObjectName("TabFix" + chooser);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(2, 2, 2, 2);
  QFont bold = font();
  bold.setBold(true);
  // Button k is stored in slot k - 1, so k counts from 1.
  box_ = setButtonColumn(this, "ScrollNab" + chooser, QMargins(), 9, [&](SetButton* b, int k) {
    b->setObjectName(QString("BNab%1_%2").arg(chooser).arg(k));
    b->setFont(bold);
    b->setMinimumHeight(34);
    connect(b, &QPushButton::clicked, this, [this, k] {
      // Pressing before emitting means a listener already reads pressed() as k.
      press(k);
      emit setClicked(k);
    });
    buttons_[k - 1] = b;
  });
  box_->setFrameShape(QFrame::NoFrame);
  v->addWidget(box_, 1);
  auto* h = new QHBoxLayout;
  save_ = new QPushButton(QString::fromUtf8("Сохранить"), this);
  save_->setObjectName("ButSave" + chooser);
  save_->setToolTip(QString::fromUtf8("Сохранить набор параметров"));
  discard_ = new QPushButton(QString::fromUtf8("Отменить изменения"), this);
  discard_->setObjectName("ButNoIzm" + chooser);
  discard_->setToolTip(QString::fromUtf8("Отменить изменения во всех наборах параметров"));
  h->addWidget(save_);
  h->addWidget(discard_);
  v->addLayout(h);
  connect(save_, &QPushButton::clicked, this, &SetButtonsPage::saveClicked);
  connect(discard_, &QPushButton::clicked, this, &SetButtonsPage::discardClicked);
  // reset goes through buttons_, so it must run only after the column has filled every slot.
  reset();
}

void SetButtonsPage::copyFrom(const ChartGroupLink::TabSets& sets, bool withSave) {
  for (int i = 0; i < 9; ++i) {
    const auto& s = sets.buttons[i];
    SetButton* b = buttons_[i];
    b->showSet(s.caption, s.hint, s.changed);
    b->setEnabled(s.enabled);
  }
  discard_->setEnabled(sets.discardEnabled);
  // Without withSave, the save button keeps whatever enabled state it had.
  if (withSave) save_->setEnabled(sets.saveEnabled);
}

void SetButtonsPage::reset() {
  copyFrom(ChartGroupLink::designSets(), true);
  release();
}

void SetButtonsPage::release() {
  for (QPushButton* b : buttons_) b->setChecked(false);
}

void SetButtonsPage::press(int n) {
  // An n outside 1..9 matches no button, so every button is released.
  for (int i = 0; i < 9; ++i) buttons_[i]->setChecked(i + 1 == n);
}

int SetButtonsPage::pressed() const {
  for (int i = 0; i < 9; ++i)
    if (buttons_[i]->isChecked()) return i + 1;
  // If several buttons are checked, the lowest-numbered one is reported.
  return 0;
}

}  // namespace korvanta::ui
