/*
 * Serves one frame table's cells, titles and frame column by reading the loaded log on every call,
 * keeping only the column list, per-column header colours and highlight flags. setColumns resets
 * the model and sizes the colour and highlight vectors to the columns, so each per-column accessor
 * checks its index against parameterCount first. recolour and toggleHighlight derive colours from
 * the age of each column's group at a given row, and callers repaint only the columns recolour
 * reports. The last column is the spacer, which has no value, title or highlight and is painted
 * gray.
 */
#include "ui/tables/table_model.h"

#include <QBrush>
#include <QColor>

#include <algorithm>
#include <array>

#include "core/intake/log_tables.h"
#include "core/text/text_room.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/text_room.h"
#include "ui/common/widgets.h"

namespace korvanta::ui {

namespace {
QColor toQt(tables::Rgb c) { return QColor(c.r, c.g, c.b); }
}  // namespace

TableModel::TableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TableModel::setColumns(const intake::LoadedLog* log, std::vector<tables::TableColumn> columns) {
  beginResetModel();
  log_ = log;
  // The table stays empty unless a log and columns are both given and the log has rows; with zero
  // rows the columns are dropped too, so columnCount and rowCount are zero together.
  rows_ = (log && !columns.empty()) ? log->rowCount() : 0;
  columns_ = rows_ > 0 ? std::move(columns) : std::vector<tables::TableColumn>{};
  // Each column starts with default colours and no highlight; its real colours come from the first
  // recolour.
  colours_.assign(columns_.size(), tables::HeaderColours{});
  highlighted_.assign(columns_.size(), 0);
  endResetModel();
}

void TableModel::setFramesShown(bool frames) {
  if (frames == frames_) return;
  frames_ = frames;
  // Only the frame column's texts change, so no dataChanged is sent; an empty table emits nothing,
  // since 0..-1 is no range.
  if (rows_ > 0) emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
}

std::vector<int> TableModel::recolour(int row, int staleFrames) {
  std::vector<int> changed;
  if (!log_ || rows_ == 0) return changed;
  // Ages are taken once per group rather than per column, because many columns share a group.
  std::array<std::int32_t, intake::kGroupCount> age{};
  for (int g = 0; g < intake::kGroupCount; ++g)
    age[static_cast<std::size_t>(g)] = tables::GroupAgeAt(*log_, row, g);
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const int g = columns_[c].group;
    // A column whose group lies outside 0..kGroupCount-1 is coloured as age 0.
    const std::int32_t a = (g >= 0 && g < intake::kGroupCount) ? age[static_cast<std::size_t>(g)] : 0;
    const auto next = tables::HeaderColoursByAge(a, staleFrames, highlighted_[c] != 0);
    // Only changed columns are returned: if three of forty columns change colour, the caller
    // repaints three sections.
    if (next != colours_[c]) {
      colours_[c] = next;
      changed.push_back(static_cast<int>(c));
    }
  }
  return changed;
}

bool TableModel::toggleHighlight(int column, int row, int staleFrames) {
  if (column < 0 || column >= parameterCount()) return false;
  const auto c = static_cast<std::size_t>(column);
  // Without a log the colour returned to is that of age 0.
  const std::int32_t age = log_ ? tables::GroupAgeAt(*log_, row, columns_[c].group) : 0;
  colours_[c] = tables::ToggleHeaderHighlight(colours_[c], age, staleFrames);
  // The highlight is read back from the toggled colours: a black background means highlighted.
  highlighted_[c] = colours_[c].background == tables::kHeaderBlack;
  return highlighted_[c] != 0;
}

void TableModel::setHighlighted(int column, bool on, int row, int staleFrames) {
  if (column < 0 || column >= parameterCount()) return;
  // Toggles only when the state differs, so repeating the same `on` changes nothing.
  if ((highlighted_[static_cast<std::size_t>(column)] != 0) != on) toggleHighlight(column, row, staleFrames);
}

bool TableModel::highlighted(int column) const {
  return column >= 0 && column < parameterCount() && highlighted_[static_cast<std::size_t>(column)] != 0;
}

tables::HeaderColours TableModel::headerColours(int column) const {
  if (column < 0 || column >= parameterCount()) return {};
  return colours_[static_cast<std::size_t>(column)];
}

QString TableModel::frameText(int row) const {
  if (!log_ || row < 0 || row >= rows_) return {};
  // Frame numbers are the zero-based row itself; times come from the log with the separator given
  // to setDecimalSeparator.
  if (frames_) return QString::number(row);
  return fromCp(tables::FrameColumnText(*log_, row, false, sep_));
}

std::string_view TableModel::titleOfCp(int column) const {
  if (column < 0 || column >= parameterCount()) return {};
  return columns_[static_cast<std::size_t>(column)].header;
}

int TableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int TableModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || rows_ == 0 || columns_.empty()) return 0;
  // One column more than the parameters, for the spacer.
  return parameterCount() + 1;
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
  if (!log_ || !index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole: {
      if (isSpacer(index.column())) return {};
      // A two-state column shows the file's own words, which may be of any length.
      const std::string cell =
          tables::TableCellText(*log_, columns_[static_cast<std::size_t>(index.column())], index.row());
      // Texts up to kLongestWholeText bytes are converted whole; longer ones are bounded before Qt
      // sees them.
      return cell.size() <= text::kLongestWholeText ? fromCp(cell) : boundedWholeOfCp(cell);
    }
    case Qt::TextAlignmentRole:
      return int(Qt::AlignCenter);
    case Qt::ToolTipRole:
      if (!hints_) return {};
      return QStringLiteral("Колёсико мышки - прокрутка таблицы.");
    default:
      return {};
  }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    if (section < 0 || section >= rows_) return {};
    switch (role) {
      case Qt::DisplayRole:
        return frameText(section);
      case Qt::ToolTipRole:
        if (!hints_) return {};
        return QStringLiteral("Колёсико мышки - выбор кадра.");
      default:
        return {};
    }
  }
  // Horizontal sections run from 0 through parameterCount inclusive, the last being the spacer.
  if (section < 0 || section > parameterCount() || rows_ == 0) return {};
  const bool spacer = isSpacer(section);
  const auto c = static_cast<std::size_t>(section);
  switch (role) {
    case Qt::DisplayRole:
      // What assistive technology reads: the title bounded. The header lays out the
      // title itself, from titleOfCp.
      return spacer ? QString() : boundedWholeOfCp(columns_[c].header);
    case Qt::ToolTipRole: {
      // A title keeps its hint whatever the tables' hint setting says, shown in lines the
      // screen holds: a long title's beginning, then the click's line.
      if (spacer) return {};
      static const QString kClick = QStringLiteral("\nЛевый клик для подсветки/снятия.");
      return wrappedHintOfCp(columns_[c].header) + kClick;
    }
    case Qt::BackgroundRole:
      return QBrush(toQt(spacer ? tables::kHeaderGray : colours_[c].background));
    case Qt::ForegroundRole:
      return QBrush(toQt(spacer ? tables::kFontWhite : colours_[c].font));
    default:
      return {};
  }
}

}  // namespace korvanta::ui
