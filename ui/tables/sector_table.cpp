#include "ui/tables/sector_table.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/settings.h"
#include "ui/common/elided_controls.h"
#include "ui/common/focus_wheel.h"
#include "ui/common/widgets.h"
#include "ui/session/log_session.h"
#include "ui/session/settings_binding.h"
#include "ui/session/view_services.h"
#include "ui/tables/sector_table_title.h"
#include "ui/tables/table_panel.h"

namespace korvanta::ui {

SectorTable::SectorTable(int sector, const ViewServices& services, QWidget* parent)
    : QWidget(parent), session_(services.session), settings_(services.settings) {
  const TableId id{TableKind::Sector, sector};
  setObjectName(id.panelName());
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(1);
  title_ = new SectorTableTitle(sector, services, this);
  v->addWidget(title_);
  panel_ = new TablePanel(id, session_, settings_, this);
  v->addWidget(panel_, 1);

  verticalSync_ = new ElidedCheckBox(QStringLiteral("Синхронизация вертикальной прокрутки"), panel_);
  verticalSync_->setObjectName(id.name("CVertTbl1_%1", "", ""));
  verticalSync_->setChecked(true);
  panel_->addControl(verticalSync_);
  // The keys go down the controls as they stand: the frame sync box, the vertical sync
  // box under it, the width bar, then into the grid.
  QWidget::setTabOrder(panel_->syncBox(), verticalSync_);
  // On a narrow window the captions are cut with "…" rather than pushing the page's
  // columns apart.
  for (QWidget* c : {static_cast<QWidget*>(panel_->syncBox()), static_cast<QWidget*>(verticalSync_)})
    c->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  connect(verticalSync_, &QCheckBox::toggled, this, [this] { session_.redrawFrame(); });
  auto showHint = [this](int on) { verticalSync_->setProperty(kShowHint, on != 0); };
  settings_.onChange(app::SettingId::TablePageHints, this, showHint);
  showHint(settings_.flag(app::SettingId::TablePageHints));
  applyHints();

  connect(panel_, &TablePanel::columnsReplaced, title_, &SectorTableTitle::clear);
  connect(panel_, &TablePanel::rowShown, this, &SectorTable::showAgeAt);

  // Over the title and the controls the frame track bar takes the focus, so the wheel
  // there steps frames.
  focus_ = new FocusWheel(this);
  FocusMember controls;
  controls.box = this;
  controls.toFrameTrack = true;
  focus_->add(std::move(controls), {panel_, title_, title_->caption(), title_->chooseButton(),
                                    title_->agePanel(), title_->ageLabel(), title_->timeLabel(),
                                    panel_->syncBox(), verticalSync_, panel_->widthLabel()});

  panel_->fillOnLoad([this] {
    if (!session_.profileUnchanged()) columns_.clear();
    panel_->showColumns(tables::SectorTableColumns(session_.log(), columns_));
  });
}

void SectorTable::applyHints() {
  title_->applyHints();
  verticalSync_->setToolTip(hintForDisplay(utf8(
      "Синхронизация вертикальной прокрутки таблиц на этой\r\nвкладке, у которых выбрана эта настройка.")));
}

void SectorTable::setColumns(std::vector<tables::ColumnRef> columns) {
  columns_ = std::move(columns);
  panel_->showColumns(tables::SectorTableColumns(session_.log(), columns_));
}

void SectorTable::showAgeAt(int row) {
  title_->showAge(tables::SectorTitleAt(session_.log(), row, panel_->model().columns().front().group,
                                        settings_.value(app::SettingId::StaleFrameCount),
                                        session_.decimalSeparator()));
}

// A click on the sector table's column, beside its controls, opens the sector's choice
// as its title does.
void SectorTable::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    title_->askForChoice();
    return;
  }
  QWidget::mouseReleaseEvent(e);
}

}  // namespace korvanta::ui
