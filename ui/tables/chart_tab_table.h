#pragma once
// The table of a chart tab (upper charts 1, lower charts 2, multi-chart 3), on the
// chart chooser's page "Таблица": its mode box and change button (chart_tab_mode.h)
// over a frame table (table_panel.h).
#include <QWidget>

namespace korvanta::ui {

class ChartTabMode;
class TablePanel;
struct ViewServices;

class ChartTabTable : public QWidget {
  Q_OBJECT
 public:
  // Its mode keeps a reference to the dialogs of `services`, which outlive the table.
  ChartTabTable(int table, const ViewServices& services, QWidget* parent = nullptr);
  ChartTabTable(int table, ViewServices&& services, QWidget* parent = nullptr) = delete;

  TablePanel* panel() const { return panel_; }
  ChartTabMode* mode() const { return mode_; }
  // The start-up state: the mode box on "Параметры - как на графиках", the table not
  // filled until a load.
  void startOnCharts();

 private:
  TablePanel* panel_ = nullptr;
  ChartTabMode* mode_ = nullptr;
};

}  // namespace korvanta::ui
