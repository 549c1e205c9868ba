#include "ui/tables/chart_tab_table.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "ui/session/log_session.h"
#include "ui/session/view_services.h"
#include "ui/tables/chart_tab_mode.h"
#include "ui/tables/table_panel.h"

namespace korvanta::ui {

ChartTabTable::ChartTabTable(int table, const ViewServices& services, QWidget* parent) : QWidget(parent) {
  LogSession& session = services.session;
  const TableId id{TableKind::ChartTab, table};
  setObjectName(id.panelName());
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(1);
  panel_ = new TablePanel(id, session, services.settings, this);
  mode_ = new ChartTabMode(table, services, *panel_, this);
  auto* modeRow = new QHBoxLayout;
  modeRow->addWidget(mode_->box(), 1);
  modeRow->addWidget(mode_->changeButton());
  v->addLayout(modeRow);
  v->addWidget(panel_, 1);
  // The keys go from the width bar to the mode box and its button, then into the grid.
  QWidget::setTabOrder(panel_->widthBar(), mode_->box());
  QWidget::setTabOrder(mode_->box(), mode_->changeButton());

  // A load of another profile or of a CSV file takes the free set away before the decode:
  // the table follows the charts, and the load's clearing of the free sector asks nothing.
  connect(&session, &LogSession::cleared, this, [this, &session] {
    if (!session.profileUnchanged()) mode_->followChartsQuietly();
  });
  panel_->fillOnLoad([this, &session] {
    // A load that left no log (it failed) empties the free sector as well.
    if (!session.profileUnchanged() || !session.logLoaded()) mode_->followChartsQuietly();
    mode_->rebuild();
  });
}

void ChartTabTable::startOnCharts() { mode_->setCurrentQuietly(0); }

}  // namespace korvanta::ui
