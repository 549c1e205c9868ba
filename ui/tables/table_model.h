#pragma once
// The values, the titles and the frame column of one frame table, read from the loaded
// tables on demand (no cell is copied). A filled table has one row per frame and, after
// its parameter columns, the spacer column.
#include <QAbstractTableModel>

#include <string_view>
#include <vector>

#include "core/tables/table_columns.h"

namespace korvanta::intake {
struct LoadedLog;
}

namespace korvanta::ui {

class TableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TableModel(QObject* parent = nullptr);

  // The columns to show of `log` (nullptr or no columns: an empty table).
  void setColumns(const intake::LoadedLog* log, std::vector<tables::TableColumn> columns);
  const std::vector<tables::TableColumn>& columns() const { return columns_; }
  int parameterCount() const { return static_cast<int>(columns_.size()); }
  bool isSpacer(int column) const { return column == parameterCount(); }

  void setFramesShown(bool frames);  // frame numbers (bold) or clock times
  bool framesShown() const { return frames_; }
  void setDecimalSeparator(char sep) { sep_ = sep; }
  // The hints of the values and of the frame column; the titles always show theirs.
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
  // A parameter column's title, whole, as the log holds it (Windows-1251); empty for the
  // spacer. The header lays out from it only what its room shows; Qt is given a bounded
  // text (headerData), for a name from a file may run to millions of letters.
  std::string_view titleOfCp(int column) const;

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

}  // namespace korvanta::ui
