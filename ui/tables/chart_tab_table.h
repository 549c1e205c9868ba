#pragma once
// The table of a chart tab (upper charts 1, lower charts 2, multi-chart 3), on the
// chart chooser's page "Таблица": its mode box and change button (chart_tab_mode.h)
// over a frame table (table_panel.h).
#include <QWidget>

namespace korvanta::ui {

class ChartTabMode;
struct Dialogs;
class LogSession;
class SectorAssignment;
class SettingsBinding;
class TablePanel;

class ChartTabTable : public QWidget {
  Q_OBJECT
 public:
  ChartTabTable(int table, LogSession& session, SettingsBinding& settings, SectorAssignment& sectors,
                const Dialogs& dialogs, QWidget* parent = nullptr);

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
