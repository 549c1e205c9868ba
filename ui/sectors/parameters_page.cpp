#include "ui/sectors/parameters_page.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/selection/sector_selection.h"
#include "ui/sectors/full_name_readout.h"
#include "ui/sectors/sector_panels_view.h"

namespace korvanta::ui {

ParametersPage::ParametersPage(LogSession& session, SettingsBinding& settings, SectorAssignment& assignment,
                               QWidget* parent)
    : QWidget(parent) {
  setObjectName("TabPar1");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(2);
  for (int s = 1; s <= selection::kPanelSectorCount; ++s) {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QString("Scroll1_%1").arg(s));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::Box);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* view = new SectorPanelsView(s, session, settings, assignment);
    scroll->setWidget(view);
    views_[s - 1] = view;
    connect(view, &SectorPanelsView::chooseRequested, this, &ParametersPage::chooseRequested);
    grid->addWidget(scroll, (s - 1) / 3, (s - 1) % 3);
  }
  for (int c = 0; c < 3; ++c) grid->setColumnStretch(c, 1);
  for (int r = 0; r < 2; ++r) grid->setRowStretch(r, 1);
  column->addLayout(grid, 1);

  readout_ = new FullNameReadout(session, assignment, this);
  readout_->setAutoFillBackground(true);
  QPalette pal = readout_->palette();
  pal.setColor(QPalette::Window, QColor(128, 128, 128));
  pal.setColor(QPalette::WindowText, Qt::white);
  readout_->setPalette(pal);
  readout_->setFixedHeight(20);
  column->addWidget(readout_);
  for (SectorPanelsView* view : views_)
    connect(view, &SectorPanelsView::parameterClicked, readout_, &FullNameReadout::showPanel);
}

SectorPanelsView* ParametersPage::sectorView(int s) const {
  return s >= 1 && s <= selection::kPanelSectorCount ? views_[s - 1] : nullptr;
}

}  // namespace korvanta::ui
