/*
 * Keeps the sector tables and the three chart-tab tables in step with the sector assignment and
 * the charts. The constructor wires the assignment's change and highlight signals and each table's
 * header clicks. sectorChanged refills a panel sector's table, hands a table sector's choice to
 * its chart-tab table as the free set, then has every chart-tab table follow its charts through
 * followCharts. shown_ and shownOnce_ keep what each chart-tab table last got, so repeated calls
 * rebuild nothing, and header clicks write back only where the state differs.
 */
#include "ui/app/table_routes.h"

#include "core/selection/sector_selection.h"
#include "core/tables/table_columns.h"
#include "ui/charts/chart_row_page.h"
#include "ui/charts/multi_chart_page.h"
#include "ui/common/cp1251_text.h"
#include "ui/session/sector_assignment.h"
#include "ui/tables/chart_tab_mode.h"
#include "ui/tables/chart_tab_table.h"
#include "ui/tables/sector_table.h"
#include "ui/tables/sector_table_title.h"
#include "ui/tables/table_panel.h"
#include "ui/tables/tables_page.h"

namespace korvanta::ui {

TableRoutes::TableRoutes(SectorAssignment& sectors, Views views, QObject* parent)
    : QObject(parent), sectors_(sectors), views_(views) {
  connect(&sectors_, &SectorAssignment::sectorChanged, this, &TableRoutes::sectorChanged);
  connect(&sectors_, &SectorAssignment::highlightChanged, this, &TableRoutes::highlightChanged);

  for (int s = 1; s <= selection::kPanelSectorCount; ++s) {
    SectorTable* table = sectorTable(s);
    if (!table) continue;
    // toggleHighlight flips the state, so it runs only when the assignment disagrees with the
    // header; a matching state is left alone rather than flipped back.
    connect(table->panel(), &TablePanel::headerToggled, this, [this, s](int column, bool on) {
      if (sectors_.highlighted(s, column) != on) sectors_.toggleHighlight(s, column);
    });
  }
  // Tables 0 and 1 follow the two chart rows and table 2 follows the multi chart, as in
  // selectChartEntry and chartSource.
  for (int t = 0; t < 3; ++t)
    if (ChartTabTable* table = views_.chartTables[t]) {
      connect(table->panel(), &TablePanel::headerToggled, this,
              [this, t](int column, bool on) { chartTableHeaderToggled(t, column, on); });
      // A value cell chosen in the charts mode selects the chart group's entry of its column.
      connect(table->mode(), &ChartTabMode::chartColumnChosen, this,
              [this, t](int column) { selectChartEntry(t, column); });
    }
  if (views_.multiChart)
    connect(views_.multiChart, &MultiChartPage::highlightToggled, this, [this] { followCharts(2); });
}

void TableRoutes::selectChartEntry(int table, int column) {
  if (table < 2) {
    if (ChartRowPage* row = views_.chartRows[static_cast<std::size_t>(table)]) row->selectOrderNode(column);
  } else if (views_.multiChart) {
    views_.multiChart->selectOrderNode(column);
  }
}

SectorTable* TableRoutes::sectorTable(int s) const {
  if (!selection::isPanelSector(s)) return nullptr;
  // Three tables per page: s = 4 gives page (4 - 1) / 3 = 1, table (4 - 1) % 3 = 0; a sector
  // outside the panel gets null.
  SectorTablesPage* page = views_.sectorTables[static_cast<std::size_t>((s - 1) / 3)];
  return page ? page->table((s - 1) % 3) : nullptr;
}

void TableRoutes::sectorChanged(int s) {
  if (selection::isPanelSector(s)) fillSectorTable(s);
  // A table sector maps to chart-tab table s - kFirstTableSector, which keeps the sector's
  // parameters as its free set.
  if (s >= selection::kFirstTableSector && s <= selection::kSectorCount) {
    const int t = s - selection::kFirstTableSector;
    if (ChartTabTable* table = views_.chartTables[static_cast<std::size_t>(t)]) {
      const selection::SectorSelection& sel = sectors_.sector(s);
      std::vector<int> indices;
      for (const selection::SectorParameter& p : sel.parameters) indices.push_back(p.listIndex);
      table->mode()->setFreeSet(sel.tab, std::move(indices));
    }
  }
  // A chart row lays itself out on any change of its sectors, which may bind its
  // chooser (and so its table) to another sector.
  if (s <= selection::kMultiChartSector)
    for (int t = 0; t < 3; ++t) followCharts(t);
}

void TableRoutes::fillSectorTable(int s) {
  SectorTable* table = sectorTable(s);
  if (!table) return;
  const selection::SectorSelection& sel = sectors_.sector(s);
  std::vector<tables::ColumnRef> columns;
  columns.reserve(sel.parameters.size());
  for (const selection::SectorParameter& p : sel.parameters) columns.push_back({p.group, p.column});
  table->setColumns(std::move(columns));
  // An empty selection's caption is built from an empty string, whatever caption it holds.
  table->title()->setCaption(fromCp(tables::SectorTableCaption(sel.empty() ? std::string() : sel.caption)));
  // Slot k is parameter k; only slots the assignment highlights are set here.
  for (int k = 0; k < static_cast<int>(sel.parameters.size()); ++k)
    if (sectors_.highlighted(s, k)) table->panel()->setHighlighted(k, true);
}

void TableRoutes::highlightChanged(int s, int slot) {
  if (SectorTable* table = sectorTable(s))
    table->panel()->setHighlighted(slot, sectors_.highlighted(s, slot));
  // Only the chart rows read the assignment's highlights; the multi chart keeps its own, so table
  // 2 is not asked.
  for (int t = 0; t < 2; ++t) followCharts(t);
}

TableRoutes::ChartSource TableRoutes::chartSource(int table) const {
  ChartSource src;
  if (table < 2) {
    ChartRowPage* row = views_.chartRows[static_cast<std::size_t>(table)];
    const int s = row ? row->boundSector() : 0;
    // No bound sector, or an empty choice, gives the default source: empty lists.
    if (s <= 0) return src;
    const selection::SectorSelection& sel = sectors_.sector(s);
    if (sel.empty()) return src;
    src.tab = sel.tab;
    for (int k = 0; k < static_cast<int>(sel.parameters.size()); ++k) {
      src.listIndices.push_back(sel.parameters[k].listIndex);
      src.highlights.push_back(sectors_.highlighted(s, k));
    }
    return src;
  }
  MultiChartPage* multi = views_.multiChart;
  const selection::SectorSelection& sel = sectors_.sector(selection::kMultiChartSector);
  if (!multi || sel.empty()) return src;
  src.tab = sel.tab;
  // Table 2 lists what the multi chart shows now, with its own highlights, not the sector's
  // parameters.
  for (int k = 0; k < multi->shownCount(); ++k) {
    src.listIndices.push_back(multi->listIndexAt(k));
    src.highlights.push_back(multi->highlighted(k));
  }
  return src;
}

void TableRoutes::followCharts(int table) {
  ChartTabTable* tab = views_.chartTables[static_cast<std::size_t>(table)];
  if (!tab) return;
  ChartSource src = chartSource(table);
  const auto i = static_cast<std::size_t>(table);
  // The first call always pushes, even a default source; after that, an unchanged source rebuilds
  // nothing.
  if (shownOnce_[i] && src == shown_[i]) return;
  shownOnce_[i] = true;
  shown_[i] = src;
  tab->mode()->setChartSource(src.tab, std::move(src.listIndices), std::move(src.highlights));
}

// A header click on a chart-tab table that shows its charts highlights the parameter
// on the charts too; in a free set the highlight stays the table's own.
void TableRoutes::chartTableHeaderToggled(int table, int column, bool on) {
  ChartTabTable* tab = views_.chartTables[static_cast<std::size_t>(table)];
  // Only the charts mode (mode 0) passes the highlight on; in a free set it stays the table's own.
  if (!tab || tab->mode()->current() != 0) return;
  // The table already shows the new state: what follows must not rebuild it.
  ChartSource& shown = shown_[static_cast<std::size_t>(table)];
  // A column past the cached highlights is not written to the cache, but still reaches the chart
  // below.
  if (column >= 0 && column < static_cast<int>(shown.highlights.size())) shown.highlights[column] = on;
  if (table < 2) {
    ChartRowPage* row = views_.chartRows[static_cast<std::size_t>(table)];
    const int s = row ? row->boundSector() : 0;
    if (s > 0 && sectors_.highlighted(s, column) != on) sectors_.toggleHighlight(s, column);
  } else if (MultiChartPage* multi = views_.multiChart) {
    if (multi->highlighted(column) != on) multi->toggleHighlight(column);
  }
  // The column's entry of the chart group ends selected, as a value cell selects it.
  selectChartEntry(table, column);
}

}  // namespace korvanta::ui
