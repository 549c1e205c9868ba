#pragma once
// One group tab of the selection window: the check list with its button bar on
// the left; the sector panel, the nine set buttons and the order list on the
// right. Control names carry the tab's word (tab 0: ChEbu, TrListEbu, BEbu_1 ..).
// The page shows core's TabSelection and forwards every action to it.
#include <QWidget>

#include <array>

#include "core/selection/selection_model.h"
#include "core/selection/window_rules.h"
#include "ui/common/guarded_splitter.h"
#include "ui/common/set_button.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QFrame;

namespace korvanta::ui {

class CheckListModel;
class CheckListView;
class OrderListModel;
class OrderListView;
class SectorPicture;

class SelectionTabPage : public QWidget {
  Q_OBJECT
 public:
  SelectionTabPage(selection::SelectionModel& model, int tab, QWidget* parent = nullptr);

  int tab() const { return tab_; }
  selection::TabSelection& selection() { return model_.tab(tab_); }

  // The controls, for the window and for tests.
  OrderListView* orderList() const { return orderList_; }
  SetButton* setButton(int slot) const { return setButtons_.at(slot - 1); }
  QPushButton* okButton() const { return ok_; }
  GuardedSplitter* splitter() const { return splitter_; }
  QLabel* sectorText() const { return sectorText_; }
  SectorPicture* sectorPicture() const { return picture_; }

  // The tick rules over the ticks as they stand (the window runs them when it is
  // shown); `selected` is the item the user acted on. The list's current row then stands
  // on the item of the order's last node, the one the order selects; while nothing is
  // ticked no row is highlighted and the keys start from the first. Never on a row left
  // from another sector's choice.
  void applyTicks(int selected = -1);
  // The rows changed (a profile was applied): lists, buttons and count anew.
  void reloadAll();
  // The sets changed outside a click (restored, cancelled, saved): buttons anew.
  void refreshSets();
  // Ticks, order and count after code changed them (a set loaded, a sector's choice).
  void refreshChoice(int count);
  // The order panel's height from the node count and the fixed-height setting.
  void resizeOrderPanel();
  void setFixedListHeight(bool on);
  // The least widths of the two panels, as the widgets hold them and as set.
  selection::PanelMinima panelMinima() const;
  void setPanelMinima(selection::PanelMinima least);
  // The list panel `listWidth` wide and the tree panel the rest of a splitter
  // `splitterWidth` wide, whether this page is shown or not.
  void placeSplitter(int listWidth, int splitterWidth);

  // User actions, also reachable by code (chart groups, tests).
  void toggleItem(int item);
  void uncheckAll();
  void moveUp();
  void moveDown();
  void dropNode(int dragged, int target);
  void pressSet(int slot);
  void cancelChanges();

 signals:
  void okClicked(int tab);
  void closeClicked();
  void saveClicked(int tab);
  void pictureClicked();
  // A thirteenth tick was taken back: the window warns.
  void tooManyTicked();
  // The set buttons were drawn anew (captions, hints, marks, the pressed one).
  void setsRefreshed(int tab);

 private:
  void build();
  void joinFocusFamily(QWidget* buttonBar, QWidget* upDownColumn);
  void showTickOutcome(const selection::TickOutcome& o);
  void refreshOrder(int selectRow);
  void placeListCursor();
  void refreshCancelButton();

  selection::SelectionModel& model_;
  int tab_;
  bool fixedListHeight_ = false;
  CheckListModel* checkModel_ = nullptr;
  OrderListModel* orderModel_ = nullptr;
  CheckListView* checkList_ = nullptr;
  OrderListView* orderList_ = nullptr;
  QLabel* countLabel_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* uncheck_ = nullptr;
  QToolButton* save_ = nullptr;
  QToolButton* cancel_ = nullptr;
  QToolButton* up_ = nullptr;
  QToolButton* down_ = nullptr;
  GuardedSplitter* splitter_ = nullptr;
  QWidget* listPanel_ = nullptr;
  QWidget* treePanel_ = nullptr;
  QFrame* sectorPanel_ = nullptr;
  QLabel* sectorText_ = nullptr;
  SectorPicture* picture_ = nullptr;
  QScrollArea* setBox_ = nullptr;
  std::array<SetButton*, selection::kSetCount> setButtons_{};
  QWidget* orderPanel_ = nullptr;
};

}  // namespace korvanta::ui
