#pragma once
// The pages of the frame tables: "Таблицы (верх)" with sector tables 1-3 and "Таблицы
// (низ)" with sector tables 4-6, side by side, and "Общая таблица" with the general
// table. The three sector tables of a page keep each other aligned: a row chosen or a
// scroll in one moves each sibling for which both tables have vertical sync on, or both
// frame sync on.
#include <QWidget>

#include <array>

namespace korvanta::ui {

class SectorTable;
class TablePanel;
struct ViewServices;

class SectorTablesPage : public QWidget {
  Q_OBJECT
 public:
  // `row` 0: the upper page (sectors 1-3, "TabTblTop"); 1: the lower (4-6, "TabTblBot").
  // Its tables' titles keep a reference to the dialogs of `services`, which outlive the page.
  SectorTablesPage(int row, const ViewServices& services, QWidget* parent = nullptr);
  SectorTablesPage(int row, ViewServices&& services, QWidget* parent = nullptr) = delete;

  // Sector table of column 0..2 (sector row * 3 + column + 1).
  SectorTable* table(int column) const { return tables_[static_cast<std::size_t>(column)]; }
  // The panel of column 0..2 ("PanTblTop_L", "_C", "_R" or "PanTblBot_..").
  QWidget* column(int column) const { return columns_[static_cast<std::size_t>(column)]; }

  // The side columns take the width the window's rule gives them; the centre one the rest.
  void setSideColumnWidth(int width);
  void applyHints();

 private:
  // The sibling tables follow table `from`: to its chosen row and top row, or to its
  // top row alone (it was scrolled).
  enum class Follow { ChosenRow, TopRow };
  void align(int from, int row, int top, Follow follow);

  std::array<SectorTable*, 3> tables_{};
  std::array<QWidget*, 3> columns_{};
};

class GeneralTablePage : public QWidget {
  Q_OBJECT
 public:
  // The general table shows every parameter of the loaded log.
  explicit GeneralTablePage(const ViewServices& services, QWidget* parent = nullptr);
  TablePanel* table() const { return table_; }

 private:
  TablePanel* table_ = nullptr;
};

}  // namespace korvanta::ui
