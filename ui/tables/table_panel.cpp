#include "ui/tables/table_panel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

#include "core/app/settings.h"
#include "ui/common/elided_controls.h"
#include "ui/common/focus_wheel.h"
#include "ui/common/scoped_flag.h"
#include "ui/common/widgets.h"
#include "ui/session/log_session.h"
#include "ui/session/settings_binding.h"

namespace korvanta::ui {

TablePanel::TablePanel(TableId id, LogSession& session, SettingsBinding& settings, QWidget* parent)
    : QWidget(parent), id_(id), session_(session), settings_(settings) {
  buildWidgets();
  connect(&session_, &LogSession::cleared, this, [this] { onCleared(); });
  connect(&session_, &LogSession::loaded, this, [this] { onLoaded(); });
  connect(&session_, &LogSession::frameChanged, this,
          [this](int frame, FrameOrigin) { onFrameChanged(frame); });
  auto bold = [this](int on) { grid_->setBoldValues(on != 0); };
  auto hints = [this](int on) { model_.setHintsShown(on != 0); };
  settings_.onChange(app::SettingId::BoldTableValues, this, bold);
  settings_.onChange(app::SettingId::TablePageHints, this, hints);
  settings_.onChange(app::SettingId::StaleFrameCount, this, [this](int) {
    if (currentRow() >= 0) refreshAt(currentRow());
  });
  bold(settings_.flag(app::SettingId::BoldTableValues));
  hints(settings_.flag(app::SettingId::TablePageHints));
}

TablePanel::~TablePanel() = default;

void TablePanel::buildWidgets() {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(1);
  controls_ = new QVBoxLayout;
  controls_->setContentsMargins(0, 0, 0, 0);
  controls_->setSpacing(1);
  v->addLayout(controls_);

  sync_ = new ElidedCheckBox(QStringLiteral("Синхронизация кадра таблица <-> графики"), this);
  sync_->setObjectName(id_.name("CBoxTbl1_%1", "CBox27_%1", "CBoxTbl_All"));
  sync_->setChecked(true);
  widthLabel_ = new QLabel(QStringLiteral("ширина колонок: "), this);
  widthLabel_->setObjectName(id_.name("LTbl1_%1", "LPar28_%1", "LTbl_All"));
  widthBar_ = widthSlider(this, id_.name("TrackTbl1_%1", "TrackPar28_%1", "TrackTbl_All"));
  // Three sector tables share a page, so their controls say their sector to a screen reader.
  const QString ofSector = id_.kind == TableKind::Sector ? utf8(", сектор %1").arg(id_.index) : QString();
  widthBar_->setAccessibleName(utf8("ширина колонок") + ofSector);
  auto* row = new QHBoxLayout;
  if (id_.kind == TableKind::General) {
    // The general table has the page's whole width: its controls share one row.
    row->addWidget(sync_);
    row->addSpacing(20);
    row->addWidget(widthLabel_);
    widthBar_->setFixedWidth(150);
    row->addWidget(widthBar_);
    row->addStretch(1);
  } else {
    // A table in a column: the sync box above the width bar, the bar as wide as the column.
    controls_->addWidget(sync_);
    widthBar_->setMinimumWidth(30);
    row->addWidget(widthLabel_);
    row->addWidget(widthBar_, 1);
  }
  controls_->addLayout(row);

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
    if (i.isValid()) emit columnChosen(i.column());
  });
  connect(grid_, &TableGrid::rowsScrolled, this, &TablePanel::topRowScrolled);
  // Every position the bar passes is applied, so the widths end where the drag ends.
  connect(widthBar_, &QSlider::valueChanged, this, [this] { applyWidths(); });
  connect(grid_->framesRadio(), &QRadioButton::toggled, this, [this](bool on) { model_.setFramesShown(on); });
  // The sync box switched on or off: the current frame is shown again everywhere, so the
  // table takes its row (or lets it go) at once.
  connect(sync_, &QCheckBox::toggled, this, [this] { session_.redrawFrame(); });

  // The grid under the pointer takes the focus, so the keys and the wheel act on it.
  focus_ = new FocusWheel(this);
  FocusMember grid;
  grid.box = grid_;
  grid.target = grid_;
  focus_->add(std::move(grid), {grid_->frameColumn()->viewport(), grid_->titles()->viewport()});
}

void TablePanel::addControl(QWidget* control) { controls_->insertWidget(controls_->count() - 1, control); }

void TablePanel::fillOnLoad(std::function<void()> fill) {
  fill_ = std::move(fill);
  if (session_.hasFrames()) onLoaded();
}

bool TablePanel::syncOn() const { return sync_->isEnabled() && sync_->isChecked(); }

void TablePanel::showColumns(std::vector<tables::TableColumn> columns, const std::vector<bool>& highlights) {
  const int kept = currentRow() >= 0 ? currentRow() : keptRow_;
  {
    // The rows scrolled by the new model are not the user's scroll.
    const QSignalBlocker quiet(grid_);
    model_.setColumns(&session_.log(), std::move(columns));
  }
  const bool filled = model_.parameterCount() > 0;
  table_->setVisible(filled);
  emit columnsReplaced();
  if (!filled) return;
  applyWidths();
  const int rows = model_.rowCount();
  int row = 0;
  if (syncOn()) {
    row = tables::BoundedRow(session_.currentFrame(), rows);
  } else if (kept >= 0 && kept < rows) {
    row = kept;
  }
  selectRow(row, RowPlace::Centred);
  if (highlights.size() == static_cast<std::size_t>(model_.parameterCount())) {
    for (std::size_t k = 0; k < highlights.size(); ++k)
      model_.setHighlighted(static_cast<int>(k), highlights[k], row,
                            settings_.value(app::SettingId::StaleFrameCount));
    grid_->horizontalHeader()->viewport()->update();
  }
  refreshAt(row);
}

void TablePanel::applyWidths() { grid_->setColumnWidths(widthBar_->value(), model_.parameterCount()); }

void TablePanel::selectRow(int row, RowPlace place) {
  row = tables::BoundedRow(row, model_.rowCount());
  if (row < 0) return;
  // Scrolled first, then selected: the view moves its painted rows and paints only the
  // rows that scroll in and the two cells whose selection changed.
  if (place == RowPlace::Centred) {
    const QSignalBlocker quiet(grid_);
    grid_->centreOn(row);
  }
  const int column = std::clamp(grid_->currentIndex().column(), 0, model_.parameterCount() - 1);
  const QModelIndex idx = model_.index(row, column);
  if (grid_->currentIndex() != idx) setCurrentByCode(idx);
}

void TablePanel::setCurrentByCode(const QModelIndex& index) {
  // Neither the cell nor the scroll that brings it into view is the user's.
  const QSignalBlocker quiet(grid_);
  const ScopedFlag byCode(selectingByCode_, true);
  grid_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void TablePanel::alignTo(int row, int top) {
  if (model_.parameterCount() == 0) return;
  selectRow(row, RowPlace::InView);
  alignTop(top);
  refreshAt(tables::BoundedRow(row, model_.rowCount()));
}

void TablePanel::alignTop(int top) {
  if (model_.parameterCount() == 0) return;
  const QSignalBlocker quiet(grid_);
  grid_->scrollToTop(top);
}

void TablePanel::refreshAt(int row) {
  if (row < 0 || model_.parameterCount() == 0) return;
  const int stale = settings_.value(app::SettingId::StaleFrameCount);
  // Only the header cells whose colour changed are painted again.
  for (int c : model_.recolour(row, stale)) grid_->titles()->repaintSection(c);
  emit rowShown(row);
}

void TablePanel::onCleared() {
  keptRow_ = -1;
  model_.setColumns(nullptr, {});
  table_->hide();
  emit columnsReplaced();
}

void TablePanel::onLoaded() {
  model_.setDecimalSeparator(session_.decimalSeparator());
  if (fill_) fill_();
  // A new load starts at the first column.
  grid_->horizontalScrollBar()->setValue(0);
}

void TablePanel::onFrameChanged(int frame) {
  if (model_.parameterCount() == 0 || !syncOn()) return;
  const int row = tables::BoundedRow(frame, model_.rowCount());
  // The table that moved the frame keeps its own scroll position.
  if (!choosing_) selectRow(row, RowPlace::Centred);
  refreshAt(row);
}

void TablePanel::onCurrentChanged(const QModelIndex& current, const QModelIndex& previous) {
  TableHeaderView* frames = grid_->frameColumn();
  if (previous.isValid()) frames->repaintSection(previous.row());
  if (current.isValid()) frames->repaintSection(current.row());
  if (current.isValid()) keptRow_ = current.row();
  if (selectingByCode_ || !current.isValid()) return;
  if (current.row() != previous.row()) {
    const int row = current.row();
    if (syncOn() && model_.rowCount() > 1) {
      const ScopedFlag choosing(choosing_, true);
      session_.setCurrentFrame(row);
    }
    refreshAt(row);
    emit rowChosen(row, topRow());
  }
  // Keys that move across the columns choose the parameter as a click does.
  if (current.column() != previous.column()) emit columnChosen(current.column());
}

void TablePanel::headerClicked(int column) {
  if (column < 0 || column >= model_.parameterCount()) return;  // the spacer has no highlight
  const int row = std::max(0, currentRow());
  const bool on = model_.toggleHighlight(column, row, settings_.value(app::SettingId::StaleFrameCount));
  grid_->titles()->repaintSection(column);
  if (on) setCurrentByCode(model_.index(row, column));
  emit headerToggled(column, on);
}

void TablePanel::setHighlighted(int column, bool on) {
  if (column < 0 || column >= model_.parameterCount()) return;
  model_.setHighlighted(column, on, std::max(0, currentRow()),
                        settings_.value(app::SettingId::StaleFrameCount));
  grid_->titles()->repaintSection(column);
}

}  // namespace korvanta::ui
