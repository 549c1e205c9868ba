#pragma once
// FSvNab: the dialog in which a tab's choice is saved as a named set. The user
// picks one of nine slots (RB1 .. RB9; a slot proposes its caption as the name),
// types the name (ENameNab, at most 40 characters) and may reorder the
// parameters (TrList with ButUp / ButDown and dragging). "Сохранить" refuses a
// blank name; "Закрыть" and the close box save nothing.
#include <QDialog>

#include <array>

#include "core/selection/save_dialog.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace korvanta::ui {

class OrderListModel;
class OrderListView;
struct Dialogs;

class SaveSetDialog : public QDialog {
  Q_OBJECT
 public:
  SaveSetDialog(const Dialogs& dialogs, QWidget* parent = nullptr);

  // Fills the dialog from the tab's offer and runs it modally (through the
  // dialogs' exec). True when the user saved; the chosen slot, name and order are
  // then in state().
  bool run(const selection::TabSelection& tab, const selection::SaveOffer& offer);
  const selection::SaveDialogState& state() const { return state_; }

  // The dialog's handlers, public for chart groups and tests.
  void chooseSlot(int slot);
  void saveClicked();
  void moveUp();
  void moveDown();
  void dropNode(int dragged, int target);

 private:
  void refreshList(int selectRow);

  const Dialogs& dialogs_;
  selection::SaveDialogState state_;
  bool saved_ = false;
  std::array<QRadioButton*, selection::kSetCount> slots_{};
  QLineEdit* name_ = nullptr;
  OrderListView* list_ = nullptr;
  OrderListModel* listModel_ = nullptr;
  const selection::TabSelection* tab_ = nullptr;
};

}  // namespace korvanta::ui
