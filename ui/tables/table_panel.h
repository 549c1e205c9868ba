#pragma once
// One frame table of the main window, used for all ten: the six sector tables, the three
// chart-tab tables and the general table. A table is one QTableView over a model that
// reads the loaded tables on demand (no cell is copied): the frame or time column is the
// view's row header, so it scrolls with the values as one at any row height and font;
// the parameter titles are the column header, painted by the table itself with their
// colours by group age, the user's highlight and texts wrapped onto the header's lines.
//
// A table follows the session's current frame while its frame sync box is on, and a row
// chosen in it (click, keys, or the wheel over the frame column) becomes the current
// frame of the whole program, which moves every other synced table.
#include <QAbstractTableModel>
#include <QHash>
#include <QHeaderView>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>

#include <functional>
#include <vector>

#include "core/tables/table_columns.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

namespace korvanta::intake {
struct LoadedLog;
}

namespace korvanta::ui {

class LogSession;
class SettingsBinding;

enum class TableKind {
  Sector,    // index 1..6: GTbl1_1 .. GTbl1_6
  ChartTab,  // index 1..3: GTbl01 .. GTbl03 (upper charts, lower charts, multi-chart)
  General,   // index 0: GTbl_All
};

// The values and the frame column of one table.
class TableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TableModel(QObject* parent = nullptr);

  // The columns to show of `log` (nullptr or no columns: an empty table). A filled
  // table has one row per frame and, after the parameter columns, the spacer column.
  void setColumns(const intake::LoadedLog* log, std::vector<tables::TableColumn> columns);
  const std::vector<tables::TableColumn>& columns() const { return columns_; }
  int parameterCount() const { return static_cast<int>(columns_.size()); }
  bool isSpacer(int column) const { return column == parameterCount(); }

  void setFramesShown(bool frames);  // frame numbers (bold) or clock times
  bool framesShown() const { return frames_; }
  void setDecimalSeparator(char sep) { sep_ = sep; }
  void setHintsShown(bool on) { hints_ = on; }

  // Header colours at `row` by the age of each column's group; returns the columns whose
  // colours changed.
  std::vector<int> recolour(int row, int staleFrames);
  // Toggles the highlight of a column (black background); the colour it returns to is
  // that of its group's age at `row`. Returns whether it is highlighted now.
  bool toggleHighlight(int column, int row, int staleFrames);
  void setHighlighted(int column, bool on, int row, int staleFrames);
  bool highlighted(int column) const;
  tables::HeaderColours headerColours(int column) const;

  // The frame column's text of a row.
  QString frameText(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const intake::LoadedLog* log_ = nullptr;
  std::vector<tables::TableColumn> columns_;
  std::vector<tables::HeaderColours> colours_;
  std::vector<char> highlighted_;
  int rows_ = 0;
  bool frames_ = true;
  bool hints_ = true;
  char sep_ = ',';
};

// Column titles and the frame column, painted with their colours and wrapped texts.
class TableHeaderView : public QHeaderView {
  Q_OBJECT
 public:
  TableHeaderView(Qt::Orientation orientation, QWidget* parent);
  // Paints one section again (a header colour or the current row changed).
  void repaintSection(int logicalIndex) { updateSection(logicalIndex); }

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  // A title laid out for its column: its lines, broken at words (inside a word only
  // when the word is wider than the column), in the largest font up to the header's
  // that fits the header's height. Laid out once per text and width.
  struct TitleLayout {
    QString text;
    int width = -1;
    QFont base;  // the header's font it was laid out for
    QFont font;  // the font it is drawn in
    std::vector<QStaticText> lines;
    std::vector<double> lineWidths;
    double lineHeight = 0;
  };
  const TitleLayout& titleLayout(int logicalIndex, const QString& text, int width) const;
  mutable std::vector<TitleLayout> titles_;
};

// Paints the value cells. A plain cell (not selected, not the focused cell, its text
// fitting the cell) is drawn from a laid-out text kept per distinct text and font, since
// the values of a column repeat from frame to frame; every other cell is painted by the
// style as usual.
class CellPainter : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  const QStaticText& laidOut(const QString& text, const QFont& font) const;
  mutable QHash<QString, QStaticText> texts_;
  mutable QFont textFont_;
};

// The view: the wheel over the values scrolls one row per notch and leaves the
// selection; the corner above the frame column holds the frames/time radio pair.
class TableGrid : public QTableView {
  Q_OBJECT
 public:
  explicit TableGrid(QWidget* parent = nullptr);
  TableHeaderView* titles() const { return static_cast<TableHeaderView*>(horizontalHeader()); }
  TableHeaderView* frameColumn() const { return static_cast<TableHeaderView*>(verticalHeader()); }
  void setCornerWidget(QWidget* w);
  int visibleRowCount() const;
  int topRow() const;

 protected:
  void wheelEvent(QWheelEvent* e) override;
  void updateGeometries() override;

 private:
  QWidget* corner_ = nullptr;
  int wheelRest_ = 0;
};

class TablePanel : public QWidget {
  Q_OBJECT
 public:
  // `index`: 1..6 for a sector table, 1..3 for a chart-tab table, 0 for the general table.
  TablePanel(TableKind kind, int index, LogSession& session, SettingsBinding& settings,
             QWidget* parent = nullptr);
  ~TablePanel() override;

  TableKind kind() const { return kind_; }
  int index() const { return index_; }

  // --- sector tables ---
  // The sector's parameters in display order (the sector assignment fills them after a
  // choice); an empty list empties the table. Kept across a load of the same profile.
  void setColumns(std::vector<tables::ColumnRef> columns);
  // Caption of the sector's title ("       Выбор набора отображаемых параметров" when empty).
  void setTitle(const QString& caption);

  // --- chart-tab tables ---
  // The parameters of the chart sector the table mirrors in the mode "Параметры - как на
  // графиках": a tab and indices into its list, with the chart list's highlights.
  void setChartSource(int tab, std::vector<int> listIndices, std::vector<bool> highlighted = {});
  // The free set of the mode "Произвольный набор параметров" (empty: none chosen yet).
  void setFreeSet(int tab, std::vector<int> listIndices);
  bool hasFreeSet() const { return !freeIndices_.empty(); }
  // 0 charts mode, 1 free mode; the box changed from code does not rebuild.
  int mode() const;
  void setModeQuietly(int mode);
  // Rebuilds the table from its mode box (the combo's change and the load call it).
  void rebuild();
  // What the table asks of the user; by default a beep and a warning box.
  void setWarning(std::function<void(const QString&)> warn) { warn_ = std::move(warn); }

  // --- every table ---
  void setHighlighted(int column, bool on);
  bool isHighlighted(int column) const { return model_.highlighted(column); }
  bool syncOn() const;
  int currentRow() const;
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
  QComboBox* modeBox() const { return mode_; }
  QLabel* titleLabel() const { return title_; }
  QLabel* ageLabel() const { return ageLabel_; }
  QLabel* timeLabel() const { return timeLabel_; }
  QWidget* agePanel() const { return agePanel_; }
  QRadioButton* framesRadio() const { return byFrame_; }
  QRadioButton* timeRadio() const { return byTime_; }

 signals:
  // A header cell was clicked and its column is now (un)highlighted; the sector and
  // chart views mirror it in their panels and lists.
  void headerToggled(int column, bool highlighted);
  // The user chose a row in this table (after the frame moved).
  void rowChosen(int row, int topRow);
  // A click on a value cell of parameter column `column` while the table follows the
  // charts: the chart group selects that parameter's entry.
  void chartColumnClicked(int column);
  // The user scrolled the table vertically.
  void topRowScrolled(int topRow);
  // A click on a sector table's title: choose the sector's parameters.
  void chooseRequested();
  // A chart-tab table needs a free set (first choice, or "Изменить" on an existing one):
  // the receiver shows the selection window and calls setFreeSet when the user confirms.
  void freeSetRequested(bool editExisting);

 private:
  void buildWidgets();
  void onCleared();
  void onLoaded();
  void onFrameChanged(int frame);
  void onCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
  void onSetting(int id);
  void applyWidths();
  void showColumns(std::vector<tables::TableColumn> columns);
  void selectRow(int row, bool centre);
  void refreshAt(int row);
  void headerClicked(int column);
  void stepByWheel(int notches);
  void changeButton();
  void warn(const QString& text);
  bool eventFilter(QObject* watched, QEvent* event) override;

  TableKind kind_;
  int index_;
  LogSession& session_;
  SettingsBinding& settings_;
  TableModel model_;
  TableGrid* grid_ = nullptr;
  QWidget* table_ = nullptr;  // hidden while the table is empty
  QCheckBox* sync_ = nullptr;
  QCheckBox* verticalSync_ = nullptr;
  QSlider* widthBar_ = nullptr;
  QRadioButton* byFrame_ = nullptr;
  QRadioButton* byTime_ = nullptr;
  QComboBox* mode_ = nullptr;
  QPushButton* change_ = nullptr;
  QLabel* title_ = nullptr;
  QWidget* agePanel_ = nullptr;
  QLabel* ageLabel_ = nullptr;
  QLabel* timeLabel_ = nullptr;
  std::function<void(const QString&)> warn_;

  std::vector<tables::ColumnRef> sectorColumns_;
  int chartTab_ = -1;
  std::vector<int> chartIndices_;
  std::vector<bool> chartHighlights_;
  int freeTab_ = -1;
  std::vector<int> freeIndices_;
  int keptRow_ = -1;       // the row a rebuild selects again
  bool moving_ = false;    // rows or scroll moved by code: nothing is sent on
  bool choosing_ = false;  // this table moved the frame: it keeps its own scroll
  bool modeQuiet_ = false;
  bool rebuilding_ = false;
  int wheelRest_ = 0;
  tables::SectorTitle shownTitle_;
};

}  // namespace korvanta::ui
