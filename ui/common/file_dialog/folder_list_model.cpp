#include "ui/common/file_dialog/folder_list_model.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

#include "core/intake/folder_names.h"
#include "core/intake/file_names.h"
#include "ui/common/shown_path.h"

namespace korvanta::ui {

FolderListModel::FolderListModel(QObject* parent) : QAbstractTableModel(parent) {}

void FolderListModel::setFolder(const QString& folder) {
  folder_ = folder;
  read();
}
void FolderListModel::setNameFilters(const QStringList& patterns) {
  patterns_ = patterns;
  read();
}
void FolderListModel::setShowHidden(bool show) {
  hidden_ = show;
  read();
}

void FolderListModel::read() {
  beginResetModel();
  entries_.clear();
  const QFileInfo info(folder_);
  if (folder_.isEmpty()) {
    state_ = State::Reading;
  } else if (!info.isDir()) {
    state_ = State::Missing;
  } else {
    state_ = State::Listed;
    QDir dir(folder_);
    const QFileInfoList all = dir.entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | (hidden_ ? QDir::Hidden : QDir::Filters{}));
    for (const QFileInfo& f : all) {
      if (!f.isDir() && !patterns_.isEmpty() && !QDir::match(patterns_, f.fileName())) continue;
      entries_.push_back({f.fileName(), f.isDir(), f.size(), f.lastModified()});
    }
  }
  endResetModel();
  sort(sortColumn_, order_);
  emit stateChanged(state_);
}

QString FolderListModel::pathAt(int row) const {
  if (row < 0 || row >= entries_.size()) return {};
  return folder_ == QLatin1String("/") ? folder_ + entries_[row].name : folder_ + '/' + entries_[row].name;
}
bool FolderListModel::isFolderAt(int row) const { return row >= 0 && row < entries_.size() && entries_[row].folder; }
int FolderListModel::rowOf(const QString& path) const {
  for (int r = 0; r < entries_.size(); ++r)
    if (pathAt(r) == path) return r;
  return -1;
}

void FolderListModel::sort(int column, Qt::SortOrder order) {
  sortColumn_ = column;
  order_ = order;
  emit layoutAboutToBeChanged();
  std::stable_sort(entries_.begin(), entries_.end(), [&](const Entry& a, const Entry& b) {
    if (a.folder != b.folder) return a.folder;
    bool less = false;
    if (column == SizeColumn) less = a.size < b.size;
    else if (column == ModifiedColumn) less = a.modified < b.modified;
    else less = QString::localeAwareCompare(a.name, b.name) < 0;
    bool more = column == SizeColumn       ? b.size < a.size
                : column == ModifiedColumn ? b.modified < a.modified
                                           : QString::localeAwareCompare(b.name, a.name) < 0;
    return order == Qt::AscendingOrder ? less : more;
  });
  emit layoutChanged();
}

int FolderListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(entries_.size()); }
int FolderListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant FolderListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= entries_.size()) return {};
  const Entry& e = entries_[index.row()];
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case NameColumn: return e.name;
        case SizeColumn: return e.folder ? QString() : QLocale().formattedDataSize(e.size);
        case TypeColumn: return e.folder ? QStringLiteral("Папка") : QStringLiteral("Файл");
        case ModifiedColumn: return QLocale().toString(e.modified, QLocale::ShortFormat);
      }
      return {};
    case kPathRole: return pathAt(index.row());
    case kIsFolderRole: return e.folder;
    case kRawRole: {
      const auto judged =
          intake::FolderNames::shared().of(pathBytes(folder_), intake::FolderNames::Wait::No);
      if (judged) return judged->showsRaw(pathBytes(e.name));
      return std::any_of(e.name.begin(), e.name.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() > 0x7E; });
    }
    case kTypedRole: return e.name;
    default: return {};
  }
}

QVariant FolderListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case NameColumn: return QStringLiteral("Имя");
    case SizeColumn: return QStringLiteral("Размер");
    case TypeColumn: return QStringLiteral("Тип");
    case ModifiedColumn: return QStringLiteral("Изменён");
  }
  return {};
}

}  // namespace korvanta::ui
