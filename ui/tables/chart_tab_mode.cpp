/*
 * Handles the table's two modes. A change of the box and the change button both end in rebuild,
 * which fills the panel from either the chart source or the free set. The setters store their data
 * and rebuild only while their mode is shown and no rebuild is running. So a set handed in from
 * inside requestChoice is drawn once, by the rebuild that asked for it.
 */
#include "ui/tables/chart_tab_mode.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>

#include "core/selection/sector_selection.h"
#include "core/tables/table_columns.h"
#include "ui/common/dialogs.h"
#include "ui/common/scoped_flag.h"
#include "ui/common/widgets.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/session/view_services.h"
#include "ui/tables/table_panel.h"

namespace korvanta::ui {

// The free sector is counted from kFirstTableSector: table 1 takes that sector itself, and table 3
// the second one after it.
ChartTabMode::ChartTabMode(int table, const ViewServices& services, TablePanel& panel, QWidget* parent)
    : QObject(parent),
      freeSector_(selection::kFirstTableSector + table - 1),
      session_(services.session),
      sectors_(services.sectors),
      panel_(panel),
      dialogs_(services.dialogs) {
  box_ = new QComboBox(parent);
  box_->setObjectName(QStringLiteral("ComboTbl0%1").arg(table));
  box_->addItems(
      {QStringLiteral("Параметры - как на графиках"), QStringLiteral("Произвольный набор параметров")});
  change_ = new QPushButton(QStringLiteral("Изменить"), parent);
  change_->setObjectName(QStringLiteral("BTbl0%1").arg(table));
  connect(box_, &QComboBox::currentIndexChanged, this, [this] { rebuild(); });
  connect(change_, &QPushButton::clicked, this, [this] { changeSet(); });
  connect(&panel_, &TablePanel::columnChosen, this, [this](int column) {
    // Column choices from the panel are passed on only in the charts mode; in the free mode they
    // go nowhere.
    if (current() == 0) emit chartColumnChosen(column);
  });
}

int ChartTabMode::current() const { return box_->currentIndex(); }

void ChartTabMode::setCurrentQuietly(int mode) {
  // The blocker keeps currentIndexChanged from firing, so the connected rebuild does not run.
  const QSignalBlocker quiet(box_);
  box_->setCurrentIndex(mode);
}

void ChartTabMode::setChartSource(int tab, std::vector<int> listIndices, std::vector<bool> highlighted) {
  chartTab_ = tab;
  chartIndices_ = std::move(listIndices);
  chartHighlights_ = std::move(highlighted);
  // Inside a rebuild the new source is only stored; that rebuild reads it when it draws.
  if (current() == 0 && !rebuilding_) rebuild();
}

void ChartTabMode::setFreeSet(int tab, std::vector<int> listIndices) {
  freeTab_ = tab;
  freeIndices_ = std::move(listIndices);
  if (current() != 1 || rebuilding_) return;
  // The box drops back to the charts first, so the rebuild below draws the chart columns and asks
  // for no choice.
  if (freeIndices_.empty()) setCurrentQuietly(0);
  rebuild();
}

void ChartTabMode::followChartsQuietly() {
  setCurrentQuietly(0);
  freeTab_ = -1;
  freeIndices_.clear();
  // The sectors are emptied by the same load: no list index of them is kept.
  chartIndices_.clear();
  chartHighlights_.clear();
}

void ChartTabMode::rebuild() {
  // The flag stays set until return, so any setFreeSet or setChartSource call made while
  // requestChoice runs only stores its data.
  const ScopedFlag busy(rebuilding_, true);
  int m = current();
  if (m == 1) {
    // Without a loaded log the free mode is refused: the box goes back to the charts and the panel
    // is left empty.
    if (!requireLoadedLog(session_, dialogs_, box_->window())) {
      setCurrentQuietly(0);
      panel_.showColumns({});
      return;
    }
    // The selection window runs for the free sector: a set confirmed there is handed in
    // through setFreeSet before the request returns.
    if (freeIndices_.empty()) sectors_.requestChoice(freeSector_);
    // The first choice cancelled or empty: the table follows the charts again.
    if (freeIndices_.empty()) {
      setCurrentQuietly(0);
      // m follows the box, so the branch below draws the chart columns.
      m = 0;
    }
  }
  const auto& tabs = session_.tabs();
  if (m == 0) {
    // Only the charts mode passes highlights; the free set is drawn without them.
    panel_.showColumns(tables::ChartTabColumns(tabs, chartTab_, chartIndices_), chartHighlights_);
  } else {
    panel_.showColumns(tables::ChartTabColumns(tabs, freeTab_, freeIndices_));
  }
}

void ChartTabMode::changeSet() {
  setCurrentQuietly(1);
  if (hasFreeSet()) {
    // With a set already chosen, the window is asked here under the flag, and the rebuild below
    // draws the result; without one, rebuild asks itself because freeIndices_ is empty.
    const ScopedFlag busy(rebuilding_, true);
    sectors_.requestChoice(freeSector_);
  }
  rebuild();
}

}  // namespace korvanta::ui
