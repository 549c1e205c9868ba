/*
 * Lays out the set-saving dialog with fixed geometry and passes every user action to a
 * SaveDialogState, which holds the chosen slot, the name and the parameter order. run has to be
 * called for each showing: it rebinds the list model when a different tab object is passed, opens
 * the state with the offer, labels the slot buttons, reloads the list and selects the offered
 * slot, and only then runs modally. Texts cross between the widgets and the state as Windows-1251
 * through toCp and fromCp. saved_ becomes true only after a save the state confirms, so run
 * reports false for Закрыть, the close box or any other rejection.
 */
#include "ui/selection/save_set_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

#include "core/selection/order_moves.h"
#include "ui/common/as_written.h"
#include "ui/common/click_on_action.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/dialogs.h"
#include "ui/common/elided_controls.h"
#include "ui/common/text_room.h"
#include "ui/views/item_lists.h"

namespace korvanta::ui {

namespace {
// Names of a tab that has none yet (before the first run).
const selection::TabSelection& noTab() {
  // One shared empty selection, so the list model built in the constructor has a tab to refer to
  // until run supplies a real one.
  static const selection::TabSelection t;
  return t;
}
}  // namespace

SaveSetDialog::SaveSetDialog(const Dialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
  setObjectName(QStringLiteral("FSvNab"));
  setWindowTitle(QStringLiteral("Сохранение изменений в фиксированном наборе параметров"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                 Qt::WindowTitleHint);
  setFixedSize(860, 376);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
  setPalette(pal);
  QFont bold = font();
  bold.setBold(true);

  auto* box = new QGroupBox(QStringLiteral(" Выбор фиксированного набора для сохранения параметров "), this);
  box->setObjectName(QStringLiteral("GrBoxNab"));
  box->setGeometry(10, 5, 400, 216);
  for (int k = 1; k <= selection::kSetCount; ++k) {
    // A set's name wider than the box is cut with "…".
    auto* rb = new ElidedRadioButton(QString(), box);
    rb->setObjectName(QStringLiteral("RB%1").arg(k));
    rb->setGeometry(15, 25 + 20 * (k - 1), 380, 17);
    // A click proposes the slot's name: by mouse, by Space, and by the accessibility action alike.
    clickOnAccessibleAction(rb);
    connect(rb, &QRadioButton::clicked, this, [this, k] { chooseSlot(k); });
    slots_[k - 1] = rb;
  }
  slots_[0]->setChecked(true);

  auto* nameLabel = new QLabel(QStringLiteral("Наименование набора (до 40 символов):"), this);
  nameLabel->setObjectName(QStringLiteral("LNameNab"));
  nameLabel->setGeometry(15, 250, 395, 17);
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("ENameNab"));
  nameLabel->setBuddy(name_);
  name_->setGeometry(25, 270, 380, 24);
  name_->setMaxLength(static_cast<int>(selection::kMaxSetNameLength));
  name_->setFont(bold);
  QPalette tip = name_->palette();
  tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
  name_->setPalette(tip);
  // textEdited fires only on user edits, so the setText in chooseSlot does not write back into the
  // state.
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.setName(toCp(t)); });

  auto* save =
      new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Сохранить"), this);
  save->setObjectName(QStringLiteral("ButSave"));
  save->setGeometry(155, 325, 105, 25);
  save->setFont(bold);
  save->setDefault(true);
  save->setAutoDefault(true);
  auto* no =
      new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Закрыть"), this);
  no->setObjectName(QStringLiteral("ButNo"));
  no->setGeometry(295, 325, 95, 25);
  no->setFont(bold);
  no->setAutoDefault(false);
  connect(save, &QPushButton::clicked, this, &SaveSetDialog::saveClicked);
  connect(no, &QPushButton::clicked, this, [this] {
    saved_ = false;
    reject();
  });

  auto* treeBox = new QGroupBox(QStringLiteral(" Список параметров "), this);
  treeBox->setObjectName(QStringLiteral("GrBoxTr"));
  treeBox->setGeometry(420, 5, 430, 345);
  auto* column = new QWidget(treeBox);
  column->setObjectName(QStringLiteral("PButListEbu"));
  column->setGeometry(2, 18, 38, 325);
  auto* up = new QToolButton(column);
  up->setObjectName(QStringLiteral("ButUp"));
  up->setArrowType(Qt::UpArrow);
  up->setAccessibleName(QStringLiteral("Переместить вверх"));
  up->setGeometry(5, 5, 25, 25);
  auto* down = new QToolButton(column);
  down->setObjectName(QStringLiteral("ButDown"));
  down->setArrowType(Qt::DownArrow);
  down->setAccessibleName(QStringLiteral("Переместить вниз"));
  down->setGeometry(5, 40, 25, 25);
  list_ = new OrderListView(treeBox);
  list_->setObjectName(QStringLiteral("TrList"));
  list_->setAccessibleName(QStringLiteral("Порядок отображения выбранных параметров"));
  list_->setGeometry(40, 18, 388, 325);
  list_->setToolTip(
      QStringLiteral("Порядок отображения выбранных параметров.\nПосле клика на параметре перемещайте его "
                     "синими стрелками или мышью."));
  QPalette silver = list_->palette();
  silver.setColor(QPalette::Base, QColor(0xc0, 0xc0, 0xc0));
  list_->setPalette(silver);
  connect(up, &QToolButton::clicked, this, &SaveSetDialog::moveUp);
  connect(down, &QToolButton::clicked, this, &SaveSetDialog::moveDown);
  connect(list_, &OrderListView::nodeDropped, this, &SaveSetDialog::dropNode);
  tab_ = &noTab();
  listModel_ = new OrderListModel(state_.items(), *tab_, this);
  list_->setModel(listModel_);
}

bool SaveSetDialog::run(const selection::TabSelection& tab, const selection::SaveOffer& offer) {
  // The model is tied to a tab by address and is rebuilt only when a different tab object arrives;
  // the old model is deleted only after the view already holds the new one.
  if (tab_ != &tab) {
    tab_ = &tab;
    auto* old = listModel_;
    listModel_ = new OrderListModel(state_.items(), tab, this);
    list_->setModel(listModel_);
    delete old;
  }
  // open has to come first, because the captions, hints and slot read below come from the state it
  // fills.
  state_.open(offer);
  for (int k = 1; k <= selection::kSetCount; ++k) {
    // The names as far as a button and its hint show them; the sets keep them whole.
    slots_[k - 1]->setText(captionAsWritten(boundedWholeOfCp(state_.caption(k))));
    slots_[k - 1]->setToolTip(wrappedHintOfCp(state_.hint(k)));
  }
  refreshList(-1);
  saved_ = false;
  slots_[state_.slot() - 1]->setChecked(true);
  // chooseSlot also loads that slot's name into the edit field and makes that button bold.
  chooseSlot(state_.slot());
  // When dialogs_.exec is set, it runs the dialog in place of the dialog's own exec; either way
  // saved_ is read only after it returns.
  dialogs_.exec ? dialogs_.exec(*this) : exec();
  return saved_;
}

void SaveSetDialog::chooseSlot(int slot) {
  // Slots count from 1 to kSetCount while slots_ is indexed from 0; out-of-range numbers are
  // ignored so they cannot index past the array.
  if (slot < 1 || slot > selection::kSetCount) return;
  slots_[slot - 1]->setChecked(true);
  state_.chooseSlot(slot);
  for (int k = 1; k <= selection::kSetCount; ++k) {
    QFont f = slots_[k - 1]->font();
    // Only the chosen button is bold: choosing slot 3 leaves buttons 1, 2 and 4 onwards in the
    // normal weight.
    f.setBold(k == slot);
    slots_[k - 1]->setFont(f);
  }
  name_->setText(fromCp(state_.name()));
  name_->setFocus();
}

void SaveSetDialog::saveClicked() {
  state_.setName(toCp(name_->text()));
  // confirm returns an empty string when the state accepts the save, and otherwise a Windows-1251
  // warning, which is shown without closing the dialog.
  const std::string warning = state_.confirm();
  if (!warning.empty()) {
    // The beep and warn hooks are each optional; with neither set, a refused save only returns
    // focus to the name field.
    if (dialogs_.beep) dialogs_.beep();
    if (dialogs_.warn) dialogs_.warn(this, fromCp(warning));
    name_->setFocus();
    return;
  }
  saved_ = true;
  accept();
}

void SaveSetDialog::refreshList(int selectRow) {
  listModel_->reload();
  list_->selectRow(selectRow);
}

void SaveSetDialog::moveUp() {
  const int row = list_->selectedRow();
  // The row that moveUp returns is selected again, so repeated clicks keep moving the same
  // parameter; with nothing selected, only the focus returns to the list.
  if (row >= 0) refreshList(selection::moveUp(state_.items(), row));
  list_->setFocus();
}

void SaveSetDialog::moveDown() {
  const int row = list_->selectedRow();
  if (row >= 0) refreshList(selection::moveDown(state_.items(), row));
  list_->setFocus();
}

void SaveSetDialog::dropNode(int dragged, int target) {
  refreshList(selection::dropOnto(state_.items(), dragged, target));
}

}  // namespace korvanta::ui
