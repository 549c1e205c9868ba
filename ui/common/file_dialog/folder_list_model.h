#pragma once
// A folder's entries for the file dialog's list (stand-in until the list's model lands).
#include <QAbstractTableModel>
#include <QDateTime>
#include <QStringList>
#include <QVector>

namespace korvanta::ui {

class FolderListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { NameColumn, SizeColumn, TypeColumn, ModifiedColumn, ColumnCount };
  enum class State { Reading, Listed, NotAnswering, Missing, Unlistable };
  static constexpr int kPathRole = Qt::UserRole + 1;
  static constexpr int kIsFolderRole = Qt::UserRole + 2;
  static constexpr int kRawRole = Qt::UserRole + 3;
  static constexpr int kTypedRole = Qt::UserRole + 4;
  explicit FolderListModel(QObject* parent = nullptr);
  void setFolder(const QString& folder);
  QString folder() const { return folder_; }
  State state() const { return state_; }
  void setNameFilters(const QStringList& patterns);
  void setShowHidden(bool show);
  QString pathAt(int row) const;
  bool isFolderAt(int row) const;
  int rowOf(const QString& path) const;
  void sort(int column, Qt::SortOrder order) override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 signals:
  void stateChanged(korvanta::ui::FolderListModel::State state);

 private:
  struct Entry {
    QString name;
    bool folder = false;
    qint64 size = 0;
    QDateTime modified;
  };
  void read();
  QString folder_;
  State state_ = State::Reading;
  QStringList patterns_;
  bool hidden_ = false;
  int sortColumn_ = 0;
  Qt::SortOrder order_ = Qt::AscendingOrder;
  QVector<Entry> entries_;
};

}  // namespace korvanta::ui
