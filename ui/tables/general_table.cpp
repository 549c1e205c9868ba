/*
 * Shows a loaded log as a grid of parameter values beside a frame column, both read on demand
 * through two Qt models, and ties them to the page's widgets. GeneralTableModel serves the cells
 * and the coloured column headers, keeping one colour and one highlight flag per column; its last
 * column is an uncoloured spacer. FrameColumnModel serves frame numbers or frame times for the
 * same rows. GeneralTable keeps the two grids on the same row and scroll position, turns a user's
 * row choice into frameChosen and an incoming frame into a selected, centred row, and uses moving_
 * so that a selection set by code is not sent back as a choice.
 */
#include "ui/tables/general_table.h"

#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyleFactory>
#include <QTableView>
#include <QVBoxLayout>

#include "core/intake/log_tables.h"
#include "ui/common/cp1251_text.h"

namespace korvanta::ui {

namespace {
// Converts a core colour to a QColor for the header brushes.
QColor toQt(tables::Rgb c) { return QColor(c.r, c.g, c.b); }
// Width in pixels of the trailing spacer column, which has no title or colour of its own.
constexpr int kSpacerWidth = 17;
}  // namespace

// --- GeneralTableModel ---------------------------------------------------------------

GeneralTableModel::GeneralTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void GeneralTableModel::setLog(const intake::LoadedLog* log) {
  beginResetModel();
  log_ = log;
  rows_ = log ? log->rowCount() : 0;
  // Columns are counted only when there are rows, so a log without frames gives an empty model,
  // and fill() then hides the panel.
  columns_ = (log && rows_ > 0) ? log->generalColumns.columnCount() : 0;
  // Highlights and colours restart with every log; the colours start as default values, so the
  // first recolour sets each column.
  highlighted_.assign(static_cast<std::size_t>(columns_), false);
  colours_.assign(static_cast<std::size_t>(columns_), tables::HeaderColours{});
  headerFrame_ = 0;
  // Forced, so no headerDataChanged is sent inside the reset; the reset itself repaints the
  // headers.
  recolour(true);
  endResetModel();
}

void GeneralTableModel::setStaleFrames(int n) {
  staleFrames_ = n;
  recolour(false);
}

// Each change of the frame here, or of the stale count above, recomputes every header and signals
// only if at least one of them changed.
void GeneralTableModel::setHeaderFrame(int frame) {
  headerFrame_ = frame;
  recolour(false);
}

void GeneralTableModel::recolour(bool force) {
  // With fewer than two columns there is only the spacer, or nothing, to colour.
  if (!log_ || columns_ < 2) return;
  bool changed = false;
  // The loop stops before the spacer: with 5 columns it colours 0 to 3 and signals the range 0 to
  // 3, that is up to columns_ - 2.
  for (int c = 0; c + 1 < columns_; ++c) {
    // The age of the column's group at headerFrame_; the column's highlight flag goes in with it
    // and the stale count.
    const auto age = tables::GroupAgeAt(*log_, headerFrame_, log_->generalColumns.GridColGroup[c]);
    const auto next = tables::HeaderColoursByAge(age, staleFrames_, highlighted_[c]);
    if (next != colours_[c]) {
      colours_[c] = next;
      changed = true;
    }
  }
  if (changed && !force) emit headerDataChanged(Qt::Horizontal, 0, columns_ - 2);
}

bool GeneralTableModel::toggleHighlight(int column, int selectedRow) {
  // The spacer and columns out of range are refused: false, with nothing changed.
  if (!log_ || column < 0 || column + 1 >= columns_) return false;
  // Unlike recolour, the age is taken at the row the caller gives, not at headerFrame_.
  const auto age = tables::GroupAgeAt(*log_, selectedRow, log_->generalColumns.GridColGroup[column]);
  colours_[column] = tables::ToggleHeaderHighlight(colours_[column], age, staleFrames_);
  // The flag is read back from the result, a black background meaning highlighted, so later
  // recolours pass it on.
  highlighted_[column] = colours_[column].background == tables::kHeaderBlack;
  emit headerDataChanged(Qt::Horizontal, column, column);
  return highlighted_[column];
}

tables::HeaderColours GeneralTableModel::headerColours(int column) const {
  // Out of range gives default colours instead of indexing past the vectors.
  if (column < 0 || column >= columns_) return {};
  return colours_[column];
}

int GeneralTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int GeneralTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant GeneralTableModel::data(const QModelIndex& index, int role) const {
  if (!log_ || !index.isValid()) return {};
  // Cell text comes from the core as CP1251 bytes and is converted on every paint; nothing is
  // cached here.
  if (role == Qt::DisplayRole) return fromCp(tables::GeneralCellText(*log_, index.row(), index.column()));
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  return {};
}

QVariant GeneralTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Vertical headers and sections outside the columns give nothing.
  if (orientation != Qt::Horizontal || !log_ || section < 0 || section >= columns_) return {};
  const bool spacer = section + 1 == columns_;
  switch (role) {
    case Qt::DisplayRole:
      // The spacer has no title or tooltip and is painted gray with white text, whatever colours_
      // holds for it.
      return spacer ? QString() : fromCp(log_->generalColumns.GridColHeaders[section]);
    case Qt::ToolTipRole:
      if (spacer) return {};
      return fromCp(log_->generalColumns.GridColHeaders[section]) +
             QStringLiteral("\nЛевый клик для подсветки/снятия.");
    case Qt::BackgroundRole:
      return QBrush(toQt(spacer ? tables::kHeaderGray : colours_[section].background));
    case Qt::ForegroundRole:
      return QBrush(toQt(spacer ? tables::kFontWhite : colours_[section].font));
    case Qt::TextAlignmentRole:
      return int(Qt::AlignCenter);
    default:
      return {};
  }
}

// --- FrameColumnModel ----------------------------------------------------------------

FrameColumnModel::FrameColumnModel(QObject* parent) : QAbstractTableModel(parent) {}

void FrameColumnModel::setLog(const intake::LoadedLog* log) {
  beginResetModel();
  log_ = log;
  // Same row count as the values model, so a row index means the same frame in both grids.
  rows_ = log ? log->rowCount() : 0;
  endResetModel();
}

void FrameColumnModel::setByFrame(bool byFrame) {
  // An unchanged mode sends nothing; a change repaints the whole single column when it has rows.
  if (byFrame == byFrame_) return;
  byFrame_ = byFrame;
  if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, 0));
}

int FrameColumnModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int FrameColumnModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant FrameColumnModel::data(const QModelIndex& index, int role) const {
  if (!log_ || !index.isValid()) return {};
  if (role == Qt::DisplayRole) return fromCp(tables::FrameColumnText(*log_, index.row(), byFrame_, sep_));
  // Bold only in frame-number mode; both modes use a navy foreground.
  if (role == Qt::FontRole && byFrame_) {
    QFont f;
    f.setBold(true);
    return f;
  }
  if (role == Qt::ForegroundRole) return QBrush(QColor(0, 0, 128));
  return {};
}

// --- GeneralTable ------------------------------------------------------------------------

GeneralTable::GeneralTable(const GeneralTableWidgets& widgets, QObject* parent)
    : QObject(parent), w_(widgets) {
  // Both grids get the same row behaviour (one whole row selected, no editing, hidden fixed
  // 18-pixel row headers), so their rows line up.
  for (QTableView* v : {w_.values, w_.frames}) {
    if (!v) continue;
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->hide();
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setDefaultSectionSize(18);
    v->setWordWrap(false);
  }
  if (w_.frames) {
    w_.frames->setModel(&frames_);
    w_.frames->horizontalHeader()->setStretchLastSection(true);
    // The frame column has no scrollbar of its own; it scrolls only through the link to the values
    // grid below.
    w_.frames->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    w_.frames->setToolTip(QStringLiteral("Колёсико мышки - выбор кадра."));
    w_.frames->horizontalHeader()->setFixedHeight(65);
    w_.frames->horizontalHeader()->setVisible(true);
    w_.frames->setModel(&frames_);
  }
  if (w_.values) {
    w_.values->setModel(&values_);
    QHeaderView* h = w_.values->horizontalHeader();
    // The header cells carry their own colours; a style that paints them is needed.
    if (QStyle* fusion = QStyleFactory::create("Fusion")) {
      // Parented to the header, so the style is freed with it.
      fusion->setParent(h);
      h->setStyle(fusion);
    }
    h->setSectionsClickable(true);
    h->setHighlightSections(false);
    h->setSectionResizeMode(QHeaderView::Fixed);
    h->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter) | Qt::Alignment(int(Qt::TextWordWrap)));
    h->setFixedHeight(65);
    h->setVisible(true);  // the header cells are this header's sections
    connect(h, &QHeaderView::sectionClicked, this, &GeneralTable::headerClicked);
    // Connected after setModel, since setting a model gives the view a new selection model and an
    // earlier connection would stay on the old one.
    connect(w_.values->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) { rowSelected(cur.row()); });
  }
  if (w_.frames && w_.values) {
    connect(w_.frames->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) { rowSelected(cur.row()); });
    // The frame column scrolls with the values.
    connect(w_.values->verticalScrollBar(), &QScrollBar::valueChanged, w_.frames->verticalScrollBar(),
            &QScrollBar::setValue);
    // The link runs both ways without looping, because QScrollBar::setValue with the value it
    // already has emits nothing.
    connect(w_.frames->verticalScrollBar(), &QScrollBar::valueChanged, w_.values->verticalScrollBar(),
            &QScrollBar::setValue);
  }
  if (w_.widthBar) connect(w_.widthBar, &QSlider::valueChanged, this, [this] { applyWidths(); });
  // Only byFrame is watched: its toggled(false) switches the column to times.
  if (w_.byFrame)
    connect(w_.byFrame, &QRadioButton::toggled, this, [this](bool on) { frames_.setByFrame(on); });
}

void GeneralTable::clear() {
  // Both models drop the log; the panel stays hidden until a fill gives columns.
  values_.setLog(nullptr);
  frames_.setLog(nullptr);
  if (w_.panel) w_.panel->hide();
}

void GeneralTable::fill(const intake::LoadedLog* log) {
  // The mode is read from the radio before the models are reset, so the first paint uses it; with
  // no radio the column shows frame numbers.
  frames_.setByFrame(!w_.byFrame || w_.byFrame->isChecked());
  values_.setLog(log);
  frames_.setLog(log);
  applyWidths();
  // A log without rows gives no columns, so the panel stays hidden.
  if (w_.panel) w_.panel->setVisible(values_.columnCount() > 0);
}

void GeneralTable::applyWidths() {
  if (!w_.values || values_.columnCount() == 0) return;
  // 70 pixels when there is no width bar.
  const int w = w_.widthBar ? w_.widthBar->value() : 70;
  QHeaderView* h = w_.values->horizontalHeader();
  h->setDefaultSectionSize(w);
  const int n = values_.columnCount();
  // Every column but the last gets the bar's width; the spacer keeps kSpacerWidth.
  for (int c = 0; c + 1 < n; ++c) h->resizeSection(c, w);
  h->resizeSection(n - 1, kSpacerWidth);
  // Keeps the current row in view after the resize; with no current row (-1) it scrolls to row 0.
  w_.values->scrollTo(w_.values->model()->index(std::max(0, currentRow()), 0));
}

int GeneralTable::currentRow() const {
  if (!w_.values) return -1;
  return w_.values->currentIndex().row();
}

void GeneralTable::showFrame(int frame) {
  if (values_.rowCount() == 0) return;
  // Clamped into the rows: frame 500 in a 300-row log gives row 299, and -3 gives row 0.
  const int row = std::clamp(frame, 0, values_.rowCount() - 1);
  // A sync box that is off or disabled leaves both the selection and the header colours as they
  // are; without a sync box the frame is always followed.
  if (w_.sync && !(w_.sync->isEnabled() && w_.sync->isChecked())) return;
  values_.setHeaderFrame(row);
  if (!w_.values) return;
  // moving_ keeps the currentRowChanged this causes from reaching rowSelected and being sent back
  // as frameChosen.
  moving_ = true;
  // Keeps the current column, or column 0 when there is none.
  const int column = std::max(0, w_.values->currentIndex().column());
  const QModelIndex idx = values_.index(row, column);
  w_.values->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
  w_.values->scrollTo(idx, QAbstractItemView::PositionAtCenter);
  if (w_.frames) {
    w_.frames->selectionModel()->setCurrentIndex(frames_.index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                            QItemSelectionModel::Rows);
  }
  moving_ = false;
}

void GeneralTable::rowSelected(int row) {
  // Selections set by code, and a cleared selection (row -1), are not taken as a user's choice.
  if (moving_ || row < 0) return;
  moving_ = true;
  // The other grid follows the selected row.
  if (w_.values && w_.values->currentIndex().row() != row)
    w_.values->selectionModel()->setCurrentIndex(values_.index(row, std::max(0, w_.values->currentIndex().column())),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (w_.frames && w_.frames->currentIndex().row() != row)
    w_.frames->selectionModel()->setCurrentIndex(frames_.index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                            QItemSelectionModel::Rows);
  moving_ = false;
  // The header colours follow the selected row even with the sync box off; only frameChosen
  // depends on it.
  values_.setHeaderFrame(row);
  // A log of a single row is never sent as a choice.
  if (w_.sync && w_.sync->isEnabled() && w_.sync->isChecked() && values_.rowCount() > 1) emit frameChosen(row);
}

void GeneralTable::headerClicked(int column) {
  // A click on the spacer does nothing.
  if (values_.isSpacer(column)) return;
  // The age is taken at the frame column's current row when that grid exists, else at the values
  // grid's; no current row counts as row 0.
  const int selected = w_.frames ? w_.frames->currentIndex().row() : currentRow();
  // Only when the column has become highlighted does the values grid's current cell move to it, in
  // the current row; under moving_ this sends no frameChosen.
  if (values_.toggleHighlight(column, std::max(0, selected)) && w_.values) {
    const int row = std::max(0, currentRow());
    moving_ = true;
    w_.values->selectionModel()->setCurrentIndex(values_.index(row, column), QItemSelectionModel::ClearAndSelect |
                                                                                QItemSelectionModel::Rows);
    moving_ = false;
  }
}

}  // namespace korvanta::ui
