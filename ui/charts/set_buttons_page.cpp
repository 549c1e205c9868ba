#include "ui/charts/set_buttons_page.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/common/scroll_box.h"
#include "ui/common/widgets.h"

namespace korvanta::ui {

SetButtonsPage::SetButtonsPage(const QString& group, QWidget* parent) : QWidget(parent) {
  setObjectName("TabFix" + group);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(2, 2, 2, 2);
  box_ = named(new ScrollBox(this), "ScrollNab" + group);
  for (int i = 0; i < 9; ++i) {
    auto* b = named(new QPushButton(utf8("Набор параметров ") + QString::number(i + 1), box_->content()),
                    "BNab" + group + "_" + QString::number(i + 1));
    b->setCheckable(true);
    b->setEnabled(false);
    b->setGeometry(0, i * 26, box_->contentWidth() - 1, 25);
    buttons_[i] = b;
  }
  // Every button one pixel narrower than the box, whatever width was fixed before.
  box_->setRelayout([this](int w) {
    for (int i = 0; i < 9; ++i) {
      buttons_[i]->setFixedWidth(std::max(0, w - 1));
      buttons_[i]->setGeometry(0, i * 26, std::max(0, w - 1), 25);
    }
  });
  auto* save = named(new QPushButton(utf8("Сохранить"), this), "ButSave" + group);
  auto* discard = named(new QPushButton(utf8("Отменить изменения"), this), "ButNoIzm" + group);
  save->setEnabled(false);
  discard->setEnabled(false);
  v->addWidget(box_, 1);
  v->addWidget(save);
  v->addWidget(discard);
}

void SetButtonsPage::fitButtons() {
  for (QAbstractButton* b : buttons_) b->setFixedWidth(box_->contentWidth() - 1);
}

}  // namespace korvanta::ui
