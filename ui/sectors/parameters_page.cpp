/*
 * Builds the parameters page: three column panels, each holding two scroll boxes with one sector
 * view apiece, and a fixed-height full-name read-out under them. A click on a panel in any view
 * goes to the read-out's showPanel, and the read-out's panelShown is passed on as
 * panelFullNameShown; the public show and clear methods drive the same read-out. The stale-frame
 * hint is given to all six views at construction and again each time the StaleFrameCount setting
 * changes. fitToWindow fixes the side columns' width and the upper boxes' height once the window
 * knows them.
 */
#include "ui/sectors/parameters_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/selection/sector_selection.h"
#include "ui/common/focus_wheel.h"
#include "ui/common/widgets.h"
#include "ui/sectors/full_name_readout.h"
#include "ui/sectors/sector_panels_view.h"
#include "ui/session/log_session.h"
#include "ui/session/settings_binding.h"
#include "ui/session/view_services.h"

namespace korvanta::ui {

ParametersPage::ParametersPage(const ViewServices& services, QWidget* parent)
    : QWidget(parent), session_(services.session) {
  setObjectName("TabPar1");
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(2);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  const char* names[3] = {"P1_L", "P1_C", "P1_R"};
  for (int c = 0; c < 3; ++c) {
    QWidget* col = panel(this, names[c]);
    columns_[c] = col;
    auto* v = new QVBoxLayout(col);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // Column c holds sectors c+1 and c+4: column 0 gets sectors 1 and 4, column 2 gets 3 and 6.
    // boxes_ and views_ are indexed s - 1, so the loop fills all six entries of each exactly once.
    for (int s : {c + 1, c + 4}) {
      auto* scroll = new QScrollArea(col);
      scroll->setObjectName(QString("Scroll1_%1").arg(s));
      // The view takes the box's width; with the horizontal bar off, only vertical scrolling
      // remains.
      scroll->setWidgetResizable(true);
      scroll->setFrameShape(QFrame::Box);
      scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      // No tab stop: the box draws no focus, and the wheel scrolls it under the pointer.
      // The keys reach the sector through its "..." button.
      scroll->setFocusPolicy(Qt::NoFocus);
      auto* view = new SectorPanelsView(s, services);
      // The view is made without a parent; setWidget gives it to the scroll area.
      scroll->setWidget(view);
      boxes_[s - 1] = scroll;
      views_[s - 1] = view;
      v->addWidget(scroll, 1);
    }
    // Alike until the window gives the side columns their width.
    row->addWidget(col, 1);
  }
  page->addLayout(row, 1);

  readout_ = new FullNameReadout(services.session, services.sectors, this);
  // Kept at 20 pixels so the sector row, with stretch 1, takes all the remaining height.
  readout_->setFixedHeight(20);
  page->addWidget(readout_);
  for (SectorPanelsView* view : views_)
    connect(view, &SectorPanelsView::parameterClicked, readout_, &FullNameReadout::showPanel);
  connect(readout_, &FullNameReadout::panelShown, this, &ParametersPage::panelFullNameShown);

  // Each change of the stale-frame count rebuilds the hint text and gives it to every view.
  services.settings.onChange(app::SettingId::StaleFrameCount, this, [this](int n) {
    const QString hint = hintForDisplay(staleHintText(n));
    for (SectorPanelsView* v : views_) v->setStaleHint(hint);
  });
  // The hint is set once now from the current value, so the views have it before any change.
  const QString hint =
      hintForDisplay(staleHintText(services.settings.value(app::SettingId::StaleFrameCount)));
  for (SectorPanelsView* v : views_) v->setStaleHint(hint);
}

QLabel* ParametersPage::fullNameLine() const { return readout_; }

void ParametersPage::showPanelFullName(int s, int slot) { readout_->showPanel(s, slot); }

void ParametersPage::showMultiChartFullName(int listIndex) { readout_->showMultiChartItem(listIndex); }

void ParametersPage::clearFullName() { readout_->clear(); }

SectorPanelsView* ParametersPage::sectorView(int s) const {
  // Returns nullptr for s outside 1..kPanelSectorCount, so callers must check; s = 0 or s = 7
  // gives nullptr.
  return s >= 1 && s <= selection::kPanelSectorCount ? views_[s - 1] : nullptr;
}

void ParametersPage::fitToWindow(int sideColumnWidth, int upperSectorHeight) {
  // Negative widths are clamped to 0; the centre column keeps its stretch and takes the rest.
  columns_[0]->setFixedWidth(std::max(0, sideColumnWidth));
  columns_[2]->setFixedWidth(std::max(0, sideColumnWidth));
  // Only boxes 1..3, the upper row, get a fixed height; the lower boxes share what is left through
  // their stretch of 1.
  for (int s = 1; s <= 3; ++s) boxes_[s - 1]->setFixedHeight(std::max(0, upperSectorHeight));
}

void ParametersPage::applyHints() {
  const QString choose = hintForDisplay(sectorHeaderHint());
  for (SectorPanelsView* v : views_) v->setChooseHint(choose);
}

void ParametersPage::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The frame track bar takes the focus when the page is shown.
  focusOnceShown(this, [this] { session_.requestFrameFocus(); });
}

}  // namespace korvanta::ui
