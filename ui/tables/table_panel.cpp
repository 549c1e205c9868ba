#include "ui/tables/table_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

#include "core/app/settings.h"
#include "ui/common/focus_wheel.h"
#include "ui/common/widgets.h"
#include "ui/session/log_session.h"
#include "ui/session/settings_binding.h"

namespace korvanta::ui {

TablePanel::TablePanel(TableKind kind, int index, LogSession& session, SettingsBinding& settings,
                       QWidget* parent)
    : QWidget(parent), id_{kind, index}, session_(session), settings_(settings) {
  buildWidgets();
  connect(&session_, &LogSession::cleared, this, [this] { onCleared(); });
  connect(&session_, &LogSession::loaded, this, [this] { onLoaded(); });
  connect(&session_, &LogSession::frameChanged, this,
          [this](int frame, FrameOrigin) { onFrameChanged(frame); });
  connect(&settings_, &SettingsBinding::changed, this,
          [this](app::SettingId id, int) { onSetting(static_cast<int>(id)); });
  onSetting(static_cast<int>(app::SettingId::BoldTableValues));
  onSetting(static_cast<int>(app::SettingId::TablePageHints));
  applyHints();
  if (session_.hasFrames()) onLoaded();
}

TablePanel::~TablePanel() = default;

void TablePanel::buildWidgets() {
  setObjectName(id_.name("PanTbl1_%1", "PanTbl0%1", "PanTbl_All"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(1);

  sync_ = new QCheckBox(QStringLiteral("Синхронизация кадра таблица <-> графики"), this);
  sync_->setObjectName(id_.name("CBoxTbl1_%1", "CBox27_%1", "CBoxTbl_All"));
  sync_->setChecked(true);
  auto* widthLabel = new QLabel(QStringLiteral("ширина колонок: "), this);
  widthLabel->setObjectName(id_.name("LTbl1_%1", "LPar28_%1", "LTbl_All"));
  widthBar_ = widthSlider(this, id_.name("TrackTbl1_%1", "TrackPar28_%1", "TrackTbl_All"));
  widthBar_->setMinimumWidth(30);
  // Three sector tables share a page, so their controls say their sector to a screen reader.
  const QString ofSector = id_.kind == TableKind::Sector ? utf8(", сектор %1").arg(id_.index) : QString();
  widthBar_->setAccessibleName(utf8("ширина колонок") + ofSector);
  auto widthRow = [&] {
    auto* wh = new QHBoxLayout;
    wh->addWidget(widthLabel);
    wh->addWidget(widthBar_, 1);
    v->addLayout(wh);
  };

  if (id_.kind == TableKind::Sector) {
    title_ = new SectorTableTitle(id_.index, session_, settings_, this);
    title_->setWarning([this](const QString& t) { warn(t); });
    connect(title_, &SectorTableTitle::chooseRequested, this, &TablePanel::chooseRequested);
    v->addWidget(title_);
    verticalSync_ = new QCheckBox(QStringLiteral("Синхронизация вертикальной прокрутки"), this);
    verticalSync_->setObjectName(id_.name("CVertTbl1_%1", "", ""));
    verticalSync_->setChecked(true);
    // On a narrow window the captions are cut rather than pushing the columns apart.
    for (QWidget* c : {static_cast<QWidget*>(sync_), static_cast<QWidget*>(verticalSync_)})
      c->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    v->addWidget(sync_);
    v->addWidget(verticalSync_);
    widthRow();
  } else if (id_.kind == TableKind::ChartTab) {
    ChartTabMode::Hooks hooks;
    hooks.show = [this](std::vector<tables::TableColumn> columns, const std::vector<bool>& highlights) {
      showColumns(std::move(columns), highlights);
    };
    hooks.warn = [this](const QString& t) { warn(t); };
    hooks.askFreeSet = [this](bool edit) { emit freeSetRequested(edit); };
    mode_ = new ChartTabMode(id_.index, session_, std::move(hooks), this);
    auto* mh = new QHBoxLayout;
    mh->addWidget(mode_->box(), 1);
    mh->addWidget(mode_->changeButton());
    v->addLayout(mh);
    v->addWidget(sync_);
    widthRow();
  } else {
    auto* row = new QHBoxLayout;
    row->addWidget(sync_);
    row->addSpacing(20);
    row->addWidget(widthLabel);
    widthBar_->setFixedWidth(150);
    row->addWidget(widthBar_);
    row->addStretch(1);
    v->addLayout(row);
  }

  table_ = new QWidget(this);
  table_->setObjectName(id_.name("PTbl1_%1", "PTbl0%1", "PTbl_All"));
  auto* tl = new QVBoxLayout(table_);
  tl->setContentsMargins(0, 0, 0, 0);
  grid_ = new TableGrid(id_, table_);
  grid_->setModel(&model_);
  grid_->setAccessibleName(id_.kind == TableKind::General ? utf8("Общая таблица")
                                                          : utf8("Таблица") + ofSector);
  tl->addWidget(grid_);
  v->addWidget(table_, 1);
  v->addStretch(0);
  table_->hide();

  connect(grid_, &TableGrid::titleClicked, this, &TablePanel::headerClicked);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, &TablePanel::onCurrentChanged);
  connect(grid_, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
    if (mode_ && mode() == 0 && i.isValid()) emit chartColumnChosen(i.column());
  });
  connect(grid_, &TableGrid::rowsScrolled, this, [this](int top) {
    if (!moving_) emit topRowScrolled(top);
  });
  // Every position the bar passes is applied, so the widths end where the drag ends.
  connect(widthBar_, &QSlider::valueChanged, this, [this] { applyWidths(); });
  connect(grid_->framesRadio(), &QRadioButton::toggled, this, [this](bool on) { model_.setFramesShown(on); });
  // A sync box switched on or off: the current frame is shown again everywhere, so the
  // table takes its row (or lets it go) at once.
  for (QCheckBox* box : {sync_, verticalSync_})
    if (box) connect(box, &QCheckBox::toggled, this, [this] { session_.redrawFrame(); });

  // The grid under the pointer takes the focus, so the keys and the wheel act on it;
  // over a sector table's title and controls the frame track bar takes it.
  focus_ = new FocusWheel(this);
  FocusMember grid;
  grid.box = grid_;
  grid.target = grid_;
  focus_->add(std::move(grid), {grid_->frameColumn()->viewport(), grid_->titles()->viewport()});
  if (title_) {
    FocusMember panel;
    panel.box = this;
    panel.toFrameTrack = true;
    focus_->add(std::move(panel), {title_, title_->caption(), title_->agePanel(), title_->ageLabel(),
                                   title_->timeLabel(), sync_, verticalSync_, widthLabel});
  }
}

void TablePanel::applyHints() {
  if (title_) title_->applyHints();
  if (verticalSync_)
    verticalSync_->setToolTip(hintForDisplay(utf8(
        "Синхронизация вертикальной прокрутки таблиц на этой\r\nвкладке, у которых выбрана эта настройка.")));
}

bool TablePanel::syncOn() const { return sync_->isEnabled() && sync_->isChecked(); }

void TablePanel::setColumns(std::vector<tables::ColumnRef> columns) {
  sectorColumns_ = std::move(columns);
  showColumns(tables::SectorTableColumns(session_.log(), sectorColumns_));
}

void TablePanel::warn(const QString& text) {
  if (warn_) {
    warn_(text);
    return;
  }
  QApplication::beep();
  QMessageBox::warning(window(), QApplication::applicationName(), text);
}

// `highlights`, one per column, are the chart list's highlights a chart-tab table shows.
void TablePanel::showColumns(std::vector<tables::TableColumn> columns, const std::vector<bool>& highlights) {
  const int kept = currentRow() >= 0 ? currentRow() : keptRow_;
  moving_ = true;
  model_.setColumns(&session_.log(), std::move(columns));
  moving_ = false;
  const bool filled = model_.parameterCount() > 0;
  table_->setVisible(filled);
  if (title_) title_->clear();
  if (!filled) return;
  applyWidths();
  const int rows = model_.rowCount();
  int row = 0;
  if (syncOn()) {
    row = tables::BoundedRow(session_.currentFrame(), rows);
  } else if (kept >= 0 && kept < rows) {
    row = kept;
  }
  selectRow(row, true);
  if (highlights.size() == static_cast<std::size_t>(model_.parameterCount())) {
    for (std::size_t k = 0; k < highlights.size(); ++k)
      model_.setHighlighted(static_cast<int>(k), highlights[k], row,
                            settings_.value(app::SettingId::StaleFrameCount));
    grid_->horizontalHeader()->viewport()->update();
  }
  refreshAt(row);
}

void TablePanel::applyWidths() { grid_->setColumnWidths(widthBar_->value(), model_.parameterCount()); }

void TablePanel::selectRow(int row, bool centre) {
  row = tables::BoundedRow(row, model_.rowCount());
  if (row < 0) return;
  moving_ = true;
  // Scrolled first, then selected: the view moves its painted rows and paints only the
  // rows that scroll in and the two cells whose selection changed.
  if (centre) grid_->centreOn(row);
  const int column = std::clamp(grid_->currentIndex().column(), 0, model_.parameterCount() - 1);
  const QModelIndex idx = model_.index(row, column);
  if (grid_->currentIndex() != idx)
    grid_->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
  moving_ = false;
}

void TablePanel::alignTo(int row, int top) {
  if (model_.parameterCount() == 0) return;
  selectRow(row, false);
  alignTop(top);
  refreshAt(tables::BoundedRow(row, model_.rowCount()));
}

void TablePanel::alignTop(int top) {
  if (model_.parameterCount() == 0) return;
  moving_ = true;
  grid_->scrollToTop(top);
  moving_ = false;
}

void TablePanel::refreshAt(int row) {
  if (row < 0 || model_.parameterCount() == 0) return;
  const int stale = settings_.value(app::SettingId::StaleFrameCount);
  // Only the header cells whose colour changed are painted again.
  for (int c : model_.recolour(row, stale)) grid_->titles()->repaintSection(c);
  if (title_)
    title_->showAge(tables::SectorTitleAt(session_.log(), row, model_.columns().front().group, stale,
                                          session_.decimalSeparator()));
}

void TablePanel::onCleared() {
  keptRow_ = -1;
  model_.setColumns(nullptr, {});
  table_->hide();
  if (title_) title_->clear();
}

void TablePanel::onLoaded() {
  model_.setDecimalSeparator(session_.decimalSeparator());
  const bool sameProfile = session_.profileUnchanged();
  switch (id_.kind) {
    case TableKind::General:
      showColumns(tables::GeneralTableColumnList(session_.log()));
      break;
    case TableKind::Sector:
      if (!sameProfile) sectorColumns_.clear();
      showColumns(tables::SectorTableColumns(session_.log(), sectorColumns_));
      break;
    case TableKind::ChartTab:
      // A log of another profile: the free set is gone and the table follows the charts.
      if (!sameProfile) mode_->forgetSets();
      mode_->rebuild();
      break;
  }
  // A new load starts at the first column.
  grid_->horizontalScrollBar()->setValue(0);
}

void TablePanel::onFrameChanged(int frame) {
  if (model_.parameterCount() == 0 || !syncOn()) return;
  const int row = tables::BoundedRow(frame, model_.rowCount());
  // The table that moved the frame keeps its own scroll position.
  if (!choosing_) selectRow(row, true);
  refreshAt(row);
}

void TablePanel::onCurrentChanged(const QModelIndex& current, const QModelIndex& previous) {
  TableHeaderView* frames = grid_->frameColumn();
  if (previous.isValid()) frames->repaintSection(previous.row());
  if (current.isValid()) frames->repaintSection(current.row());
  if (current.isValid()) keptRow_ = current.row();
  if (moving_ || !current.isValid()) return;
  if (current.row() != previous.row()) {
    const int row = current.row();
    if (syncOn() && model_.rowCount() > 1) {
      choosing_ = true;
      session_.setCurrentFrame(row);
      choosing_ = false;
    }
    refreshAt(row);
    emit rowChosen(row, topRow());
  }
  // Keys that move across the columns choose the parameter as a click does.
  if (mode_ && mode() == 0 && current.column() != previous.column()) emit chartColumnChosen(current.column());
}

void TablePanel::headerClicked(int column) {
  if (column < 0 || column >= model_.parameterCount()) return;  // the spacer has no highlight
  const int row = std::max(0, currentRow());
  const bool on = model_.toggleHighlight(column, row, settings_.value(app::SettingId::StaleFrameCount));
  grid_->titles()->repaintSection(column);
  if (on) {
    moving_ = true;
    grid_->selectionModel()->setCurrentIndex(model_.index(row, column), QItemSelectionModel::ClearAndSelect);
    moving_ = false;
  }
  emit headerToggled(column, on);
}

void TablePanel::setHighlighted(int column, bool on) {
  if (column < 0 || column >= model_.parameterCount()) return;
  model_.setHighlighted(column, on, std::max(0, currentRow()),
                        settings_.value(app::SettingId::StaleFrameCount));
  grid_->titles()->repaintSection(column);
}

void TablePanel::onSetting(int id) {
  switch (static_cast<app::SettingId>(id)) {
    case app::SettingId::BoldTableValues:
      grid_->setBoldValues(settings_.flag(app::SettingId::BoldTableValues));
      break;
    case app::SettingId::TablePageHints:
      model_.setHintsShown(settings_.flag(app::SettingId::TablePageHints));
      if (verticalSync_)
        verticalSync_->setProperty(kShowHint, settings_.flag(app::SettingId::TablePageHints));
      break;
    case app::SettingId::StaleFrameCount:
      if (currentRow() >= 0) refreshAt(currentRow());
      break;
    default:
      break;
  }
}

// A click on the sector table's column, beside its controls, opens the sector's choice
// as its title does.
void TablePanel::mouseReleaseEvent(QMouseEvent* e) {
  if (title_ && e->button() == Qt::LeftButton) {
    title_->askForChoice();
    return;
  }
  QWidget::mouseReleaseEvent(e);
}

}  // namespace korvanta::ui
