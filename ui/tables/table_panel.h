#pragma once
// One frame table of the main window, used for all ten: the six sector tables, the three
// chart-tab tables and the general table. The panel holds the table's sync boxes and
// width bar above its grid (table_grid.h) over its model (table_model.h); a sector table
// adds its title strip (sector_table_title.h), a chart-tab table its mode
// (chart_tab_mode.h).
//
// A table follows the session's current frame while its frame sync box is on, and a row
// chosen in it (click, keys, or the wheel over the frame column) becomes the current
// frame of the whole program, which moves every other synced table.
#include <QWidget>

#include <functional>
#include <vector>

#include "core/tables/table_columns.h"
#include "ui/tables/chart_tab_mode.h"
#include "ui/tables/sector_table_title.h"
#include "ui/tables/table_grid.h"
#include "ui/tables/table_id.h"
#include "ui/tables/table_model.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSlider;

namespace korvanta::ui {

class FocusWheel;
class LogSession;
class SettingsBinding;

class TablePanel : public QWidget {
  Q_OBJECT
 public:
  // `index`: 1..6 for a sector table, 1..3 for a chart-tab table, 0 for the general table.
  TablePanel(TableKind kind, int index, LogSession& session, SettingsBinding& settings,
             QWidget* parent = nullptr);
  ~TablePanel() override;

  TableKind kind() const { return id_.kind; }
  int index() const { return id_.index; }

  // --- sector tables ---
  // The sector's parameters in display order (the sector assignment fills them after a
  // choice); an empty list empties the table. Kept across a load of the same profile.
  void setColumns(std::vector<tables::ColumnRef> columns);
  // Caption of the sector's title ("       Выбор набора отображаемых параметров" when empty).
  void setTitle(const QString& caption) {
    if (title_) title_->setCaption(caption);
  }

  // --- chart-tab tables ---
  // The parameters of the chart sector the table mirrors in the mode "Параметры - как на
  // графиках": a tab and indices into its list, with the chart list's highlights.
  void setChartSource(int tab, std::vector<int> listIndices, std::vector<bool> highlighted = {}) {
    if (mode_) mode_->setChartSource(tab, std::move(listIndices), std::move(highlighted));
  }
  // The free set of the mode "Произвольный набор параметров" (empty: none chosen yet).
  void setFreeSet(int tab, std::vector<int> listIndices) {
    if (mode_) mode_->setFreeSet(tab, std::move(listIndices));
  }
  bool hasFreeSet() const { return mode_ && mode_->hasFreeSet(); }
  // 0 charts mode, 1 free mode; the box changed from code does not rebuild.
  int mode() const { return mode_ ? mode_->mode() : 0; }
  void setModeQuietly(int mode) {
    if (mode_) mode_->setModeQuietly(mode);
  }
  // Rebuilds the table from its mode box (the combo's change and the load call it).
  void rebuild() {
    if (mode_) mode_->rebuild();
  }

  // What the table asks of the user; by default a beep and a warning box.
  void setWarning(std::function<void(const QString&)> warn) { warn_ = std::move(warn); }
  void applyHints();

  // --- every table ---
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
  QCheckBox* verticalSyncBox() const { return verticalSync_; }
  QSlider* widthBar() const { return widthBar_; }
  QComboBox* modeBox() const { return mode_ ? mode_->box() : nullptr; }
  SectorTableTitle* title() const { return title_; }
  QLabel* titleLabel() const { return title_ ? title_->caption() : nullptr; }
  QLabel* ageLabel() const { return title_ ? title_->ageLabel() : nullptr; }
  QLabel* timeLabel() const { return title_ ? title_->timeLabel() : nullptr; }
  QWidget* agePanel() const { return title_ ? title_->agePanel() : nullptr; }
  QRadioButton* framesRadio() const { return grid_->framesRadio(); }
  QRadioButton* timeRadio() const { return grid_->timeRadio(); }

 signals:
  // A header cell was clicked and its column is now (un)highlighted; the sector and
  // chart views mirror it in their panels and lists.
  void headerToggled(int column, bool highlighted);
  // The user chose a row in this table (after the frame moved).
  void rowChosen(int row, int topRow);
  // A value cell of parameter column `column` chosen (a click, or keys moving across the
  // columns) while the table follows the charts: the chart group selects that
  // parameter's entry.
  void chartColumnChosen(int column);
  // The user scrolled the table vertically.
  void topRowScrolled(int topRow);
  // A click on a sector table's title or its column: choose the sector's parameters
  // (only once a log is loaded).
  void chooseRequested();
  // A chart-tab table needs a free set (first choice, or "Изменить" on an existing one):
  // the receiver shows the selection window and calls setFreeSet when the user confirms.
  void freeSetRequested(bool editExisting);

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void buildWidgets();
  void onCleared();
  void onLoaded();
  void onFrameChanged(int frame);
  void onCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
  void onSetting(int id);
  void applyWidths();
  void showColumns(std::vector<tables::TableColumn> columns, const std::vector<bool>& highlights = {});
  void selectRow(int row, bool centre);
  void refreshAt(int row);
  void headerClicked(int column);
  void warn(const QString& text);

  TableId id_;
  LogSession& session_;
  SettingsBinding& settings_;
  TableModel model_;
  TableGrid* grid_ = nullptr;
  QWidget* table_ = nullptr;  // hidden while the table is empty
  QCheckBox* sync_ = nullptr;
  QCheckBox* verticalSync_ = nullptr;
  QSlider* widthBar_ = nullptr;
  SectorTableTitle* title_ = nullptr;  // sector tables
  ChartTabMode* mode_ = nullptr;       // chart-tab tables
  FocusWheel* focus_ = nullptr;
  std::function<void(const QString&)> warn_;

  std::vector<tables::ColumnRef> sectorColumns_;
  int keptRow_ = -1;       // the row a rebuild selects again
  bool moving_ = false;    // rows or scroll moved by code: nothing is sent on
  bool choosing_ = false;  // this table moved the frame: it keeps its own scroll
};

}  // namespace korvanta::ui
