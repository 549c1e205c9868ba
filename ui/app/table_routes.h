#pragma once
// The roads from the sector assignment to the tables, and the highlights kept alike
// everywhere:
//  - a panel sector's choice fills its sector table (columns and title); a chart-tab
//    table's free choice (sectors 8..10) becomes that table's free set;
//  - each chart-tab table in "Параметры - как на графиках" shows what its charts
//    show: the upper or lower chart group's sector, or the multi-chart;
//  - a highlight toggled on a panel, a chart group's order tree, a sector table's
//    header, a chart-tab table's header or the multi-chart's list shows on all of
//    them that show the same parameter.
#include <QObject>

#include <array>
#include <vector>

namespace korvanta::ui {

class ChartRowPage;
class MultiChartPage;
class ChartTabTable;
class SectorAssignment;
class SectorTable;
class SectorTablesPage;

class TableRoutes : public QObject {
  Q_OBJECT
 public:
  struct Views {
    std::array<SectorTablesPage*, 2> sectorTables{};
    std::array<ChartRowPage*, 2> chartRows{};
    MultiChartPage* multiChart = nullptr;
    std::array<ChartTabTable*, 3> chartTables{};
  };

  TableRoutes(SectorAssignment& sectors, Views views, QObject* parent = nullptr);

  // The sector table of panel sector s (1..6).
  SectorTable* sectorTable(int s) const;

 private:
  // What a chart-tab table shows in its charts mode, to rebuild it only on a change.
  struct ChartSource {
    int tab = -1;
    std::vector<int> listIndices;
    std::vector<bool> highlights;
    friend bool operator==(const ChartSource&, const ChartSource&) = default;
  };

  void sectorChanged(int s);
  void fillSectorTable(int s);
  void highlightChanged(int s, int slot);
  void followCharts(int table);
  ChartSource chartSource(int table) const;
  void chartTableHeaderToggled(int table, int column, bool on);
  // Selects the entry of parameter column `column` in chart-tab table `table`'s chart group.
  void selectChartEntry(int table, int column);

  SectorAssignment& sectors_;
  Views views_;
  std::array<ChartSource, 3> shown_;
  std::array<bool, 3> shownOnce_{};
};

}  // namespace korvanta::ui
