#pragma once
// The chart-group chooser: the page "Параметры" beside a chart row (ChParGr1Top,
// TrListGr1Top, ...) or beside the multi-chart (LVParGr2, LVListGr2), with its
// "Снять отметки" button and count, and the set buttons of the page "Наборы".
//
// It shows one sector through core's SectorEdit (items are list indexes), so a
// tick, an untick or a move is decided there and handed on at once: the sector
// is applied anew and the selection window gets the same ticks, order and set
// (ChartGroupLink::editHandedBack). The list views of a chart row are the
// selection window's own; the multi-chart's show the values at the current frame,
// asked from its page (itemCell).
#include <QWidget>

#include <functional>

#include "core/selection/sector_edit.h"
#include "ui/charts/chart_look.h"
#include "ui/common/dialogs.h"

class QAbstractItemView;
class QLabel;
class QPushButton;

namespace korvanta::ui {

class CallbackListModel;
class ChartGroupLink;
class CheckListModel;
class FocusWheel;
class LogSession;
class OrderListModel;
class OrderListView;
class SectorAssignment;
class SetButtonsPage;
class SettingsBinding;
struct ViewServices;

class ChartChooser : public QWidget {
  Q_OBJECT
 public:
  enum class Kind { ChartRow, MultiChart };
  // `family`: "Gr1Top", "Gr1Bot" or "Gr2" (the object names' middle part).
  ChartChooser(Kind kind, const QString& family, const ViewServices& services, ChartGroupLink& link,
               QWidget* parent = nullptr);
  ~ChartChooser() override;

  Kind kind() const { return kind_; }
  const selection::SectorEdit& edit() const { return edit_; }
  int sector() const { return edit_.sector(); }

  QAbstractItemView* parameterList() const { return list_; }  // ChParGr1Top / LVParGr2
  QAbstractItemView* orderList() const { return order_; }     // TrListGr1Top / LVListGr2
  // The page "Наборы": its owner adds it to the chooser's page control.
  SetButtonsPage* setButtons() const { return sets_; }

  // The multi-chart's cells: item (list index) and column (0 value, 1 short name).
  std::function<QVariant(int item, int column, int role)> itemCell;
  // The multi-chart's order rows: position and column.
  std::function<QVariant(int position, int column, int role)> orderCell;

  // Shows sector `sector` (0: none) as it stands.
  void bind(int sector);
  // The values at the current frame changed (the multi-chart's lists).
  void valuesChanged();
  // The marks of the order list changed.
  void marksChanged();

  // What an edit handed back changed: the ticks, or only the order.
  enum class Edit { Tick, Move };

  // The user's edits (also reached by the views).
  void toggle(int item);
  void moveSelected(int step);  // -1 up, +1 down
  void drop(int from, int to);  // the node at `from` dropped on the node at `to`
  // Selects `item` in the order list when it is shown there.
  void selectParameter(int item);
  void applyHints(bool on);

 signals:
  // A parameter of the list was clicked (list index).
  void parameterClicked(int item);
  // A node of the order list was double clicked (position).
  void nodeDoubleClicked(int position);
  // The mouse came over the parameter list or the set buttons, which take the focus next.
  void pointerArrived();
  // An edit is about to be applied to the sector and handed back.
  void aboutToHandBack(korvanta::ui::ChartChooser::Edit edit);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void joinFocusFamily();
  void handBack(Edit edit);
  void setsChanged(int tab, int bySector);
  void showCount();
  void sizeOrderPanel();
  void save();
  void discard();
  int pressedRevision() const;

  Kind kind_;
  LogSession& session_;
  SettingsBinding& settings_;
  SectorAssignment& sectors_;
  ChartGroupLink& link_;
  Dialogs dialogs_;
  selection::SectorEdit edit_;

  QAbstractItemView* list_ = nullptr;
  QAbstractItemView* order_ = nullptr;
  QWidget* orderPanel_ = nullptr;
  QPushButton* uncheck_ = nullptr;
  QLabel* count_ = nullptr;
  SetButtonsPage* sets_ = nullptr;
  CheckListModel* checkModel_ = nullptr;
  OrderListModel* orderModel_ = nullptr;
  CallbackListModel* itemModel_ = nullptr;
  CallbackListModel* chosenModel_ = nullptr;
  int dragRow_ = -1;       // the row pressed in the multi-chart's list, -1 for none
  QPoint dragFrom_;        // where it was pressed
  bool dragging_ = false;  // the pointer has gone the drag distance since
  FocusWheel* focus_ = nullptr;
};

}  // namespace korvanta::ui
