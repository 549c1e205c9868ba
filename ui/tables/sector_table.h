#pragma once
// A sector table (panel sectors 1..6) of the pages "Таблицы (верх)" and "Таблицы (низ)":
// the sector's title strip (sector_table_title.h) over a frame table (table_panel.h)
// that shows the sector's parameters, with a vertical sync box that pairs it with the
// page's other sector tables. A click on the title, or on the column beside the
// controls, asks for the sector's choice.
#include <QWidget>

#include <vector>

#include "core/tables/table_columns.h"

class QCheckBox;

namespace korvanta::ui {

class FocusWheel;
class LogSession;
class SectorTableTitle;
class SettingsBinding;
class TablePanel;
struct ViewServices;

class SectorTable : public QWidget {
  Q_OBJECT
 public:
  // Its title keeps a reference to the dialogs of `services`, which outlive the table.
  SectorTable(int sector, const ViewServices& services, QWidget* parent = nullptr);
  SectorTable(int sector, ViewServices&& services, QWidget* parent = nullptr) = delete;

  // The sector's parameters in display order (the sector assignment fills them after a
  // choice); an empty list empties the table. Kept across a load of the same profile.
  void setColumns(std::vector<tables::ColumnRef> columns);
  void applyHints();

  TablePanel* panel() const { return panel_; }
  SectorTableTitle* title() const { return title_; }
  QCheckBox* verticalSyncBox() const { return verticalSync_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void showAgeAt(int row);

  LogSession& session_;
  SettingsBinding& settings_;
  SectorTableTitle* title_ = nullptr;
  TablePanel* panel_ = nullptr;
  QCheckBox* verticalSync_ = nullptr;
  FocusWheel* focus_ = nullptr;
  std::vector<tables::ColumnRef> columns_;
};

}  // namespace korvanta::ui
