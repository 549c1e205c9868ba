#pragma once
// One frame table of the main window, the same for all ten: the general table is one,
// and each sector table (sector_table.h) and chart-tab table (chart_tab_table.h) owns
// one. The panel holds the table's frame sync box and width bar above its grid
// (table_grid.h) over its model (table_model.h).
//
// A table follows the session's current frame while its frame sync box is on, and a row
// chosen in it (click, keys, or the wheel over the frame column) becomes the current
// frame of the whole program, which moves every other synced table.
#include <QWidget>

#include <functional>
#include <vector>

#include "core/tables/table_columns.h"
#include "ui/tables/table_grid.h"
#include "ui/tables/table_id.h"
#include "ui/tables/table_model.h"

class QCheckBox;
class QLabel;
class QRadioButton;
class QSlider;
class QVBoxLayout;

namespace korvanta::ui {

class FocusWheel;
class LogSession;
class SettingsBinding;

class TablePanel : public QWidget {
  Q_OBJECT
 public:
  TablePanel(TableId id, LogSession& session, SettingsBinding& settings, QWidget* parent = nullptr);
  ~TablePanel() override;

  const TableId& id() const { return id_; }

  // What fills the table after each load (by showColumns); run now as well when a log
  // is loaded already. A load starts the table at its first column.
  void fillOnLoad(std::function<void()> fill);
  // Shows `columns` over the loaded log, keeping or taking the row as the frame sync
  // says; `highlights` (one per column, or empty) are highlights handed in with them.
  void showColumns(std::vector<tables::TableColumn> columns, const std::vector<bool>& highlights = {});
  // A control of the owner's, stacked under the frame sync box.
  void addControl(QWidget* control);

  void setHighlighted(int column, bool on);
  bool isHighlighted(int column) const { return model_.highlighted(column); }
  bool syncOn() const;
  int currentRow() const { return grid_->currentIndex().row(); }
  int topRow() const { return grid_->topRow(); }
  int visibleRowCount() const { return grid_->visibleRowCount(); }
  // Selects `row` and makes `top` the first visible row, as a sibling table asks;
  // nothing is sent on.
  void alignTo(int row, int top);
  void alignTop(int top);

  TableModel& model() { return model_; }
  TableGrid* grid() const { return grid_; }
  QCheckBox* syncBox() const { return sync_; }
  QLabel* widthLabel() const { return widthLabel_; }
  QSlider* widthBar() const { return widthBar_; }
  QRadioButton* framesRadio() const { return grid_->framesRadio(); }
  QRadioButton* timeRadio() const { return grid_->timeRadio(); }

 signals:
  // A header cell was clicked and its column is now (un)highlighted; the sector and
  // chart views mirror it in their panels and lists.
  void headerToggled(int column, bool highlighted);
  // The user chose a row in this table (after the frame moved).
  void rowChosen(int row, int topRow);
  // The user chose a value cell of parameter column `column`: a click, or keys moving
  // across the columns.
  void columnChosen(int column);
  // The user scrolled the table vertically.
  void topRowScrolled(int topRow);
  // The columns were replaced or emptied.
  void columnsReplaced();
  // Row `row` is current and its header colours are those of its frame.
  void rowShown(int row);

 private:
  void buildWidgets();
  void onCleared();
  void onLoaded();
  void onFrameChanged(int frame);
  void onCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
  void applyWidths();
  // Whether a selected row is scrolled to the middle of the grid or only into view.
  enum class RowPlace { Centred, InView };
  void selectRow(int row, RowPlace place);
  void setCurrentByCode(const QModelIndex& index);
  void refreshAt(int row);
  void headerClicked(int column);

  TableId id_;
  LogSession& session_;
  SettingsBinding& settings_;
  TableModel model_;
  TableGrid* grid_ = nullptr;
  QWidget* table_ = nullptr;  // hidden while the table is empty
  QVBoxLayout* controls_ = nullptr;
  QCheckBox* sync_ = nullptr;
  QLabel* widthLabel_ = nullptr;
  QSlider* widthBar_ = nullptr;
  FocusWheel* focus_ = nullptr;
  std::function<void()> fill_;

  int keptRow_ = -1;  // the row a rebuild selects again
  // The current cell is set by code: the table does not take it as the user's choice.
  // The selection model's signal itself must go on, for the view paints by it.
  bool selectingByCode_ = false;
  // This table moved the frame: it keeps its own scroll when the frame comes back.
  bool choosing_ = false;
};

}  // namespace korvanta::ui
