#pragma once
// The general table ("Общая таблица"): one column per parameter of every decoded group
// and one row per frame. Two models read the loaded tables on demand, so a load of tens
// of thousands of frames costs nothing until a cell is painted; the column headers carry
// their group's age colour at the current frame and the user's highlight.
#include <QAbstractTableModel>
#include <QObject>
#include <QPointer>

#include <vector>

#include "core/tables/general_table.h"

class QCheckBox;
class QRadioButton;
class QSlider;
class QTableView;
class QWidget;

namespace korvanta::intake {
struct LoadedLog;
}

namespace korvanta::ui {

// GTbl_All: the value cells and the column headers.
class GeneralTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit GeneralTableModel(QObject* parent = nullptr);

  // The log to show (nullptr or an empty log: no rows, no columns).
  void setLog(const intake::LoadedLog* log);
  const intake::LoadedLog* log() const { return log_; }
  // Frame whose group ages colour the headers.
  void setHeaderFrame(int frame);
  int headerFrame() const { return headerFrame_; }
  void setStaleFrames(int n);
  // A click on header `column`; returns true when it is now highlighted.
  bool toggleHighlight(int column, int selectedRow);
  tables::HeaderColours headerColours(int column) const;
  bool isSpacer(int column) const { return column == columnCount() - 1; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  void recolour(bool force);

  const intake::LoadedLog* log_ = nullptr;
  int rows_ = 0;
  int columns_ = 0;
  int headerFrame_ = 0;
  int staleFrames_ = 20;
  std::vector<tables::HeaderColours> colours_;
  std::vector<bool> highlighted_;
};

// GTblL_All: the frame number (bold) or the frame time of each row.
class FrameColumnModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit FrameColumnModel(QObject* parent = nullptr);
  void setLog(const intake::LoadedLog* log);
  void setByFrame(bool byFrame);
  bool byFrame() const { return byFrame_; }
  void setDecimalSeparator(char sep) { sep_ = sep; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // The column has no title: the radio pair above it says what it shows.
  QVariant headerData(int, Qt::Orientation, int) const override { return {}; }

 private:
  const intake::LoadedLog* log_ = nullptr;
  int rows_ = 0;
  bool byFrame_ = true;
  char sep_ = ',';
};

// The widgets of the general table's page; any may be null.
struct GeneralTableWidgets {
  QWidget* panel = nullptr;       // PTbl_All, hidden while the table is empty
  QTableView* values = nullptr;   // GTbl_All
  QTableView* frames = nullptr;   // GTblL_All
  QSlider* widthBar = nullptr;    // TrackTbl_All (column width)
  QCheckBox* sync = nullptr;      // CBoxTbl_All
  QRadioButton* byFrame = nullptr;  // RBKadr_All
  QRadioButton* byTime = nullptr;   // RBTime_All
};

// Binds the two models to the page's widgets: row selection moves the frame, the
// frame moves the selection, the width bar sets the column widths, the radio pair
// switches the frame column, a header click toggles the highlight.
class GeneralTable : public QObject {
  Q_OBJECT
 public:
  GeneralTable(const GeneralTableWidgets& widgets, QObject* parent = nullptr);

  // GTbl_AllClear: no columns, no rows, highlights gone.
  void clear();
  // FillGeneralTable: shows the loaded log (the models read it on demand).
  void fill(const intake::LoadedLog* log);
  // The frame changed (frame navigation): select and centre the row when the sync box
  // is on, and recolour the headers by the groups' ages at that frame.
  void showFrame(int frame);

  void setStaleFrames(int n) { values_.setStaleFrames(n); }
  void setDecimalSeparator(char sep) { frames_.setDecimalSeparator(sep); }

  GeneralTableModel& valueModel() { return values_; }
  FrameColumnModel& frameModel() { return frames_; }
  const GeneralTableWidgets& widgets() const { return w_; }
  int currentRow() const;

 signals:
  // The user selected a row: the frame to show.
  void frameChosen(int frame);

 private:
  void applyWidths();
  void rowSelected(int row);
  void headerClicked(int column);

  GeneralTableWidgets w_;
  GeneralTableModel values_;
  FrameColumnModel frames_;
  bool moving_ = false;  // selection moved by code, not by the user
};

}  // namespace korvanta::ui
