#pragma once
// A read-only list model whose rows, texts and swatches are asked from its owner when
// the view paints them, so a frame step costs one change notice, not a text per row.
#include <QAbstractTableModel>

#include <functional>

namespace korvanta::ui {

class CallbackListModel : public QAbstractTableModel {
 public:
  std::function<int()> rows;
  std::function<QVariant(int row, int column, int role)> cell;

  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() || !rows ? 0 : rows();
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
  QVariant data(const QModelIndex& index, int role) const override {
    return cell && index.isValid() ? cell(index.row(), index.column(), role) : QVariant();
  }
  // Rows came or went.
  void reload() {
    beginResetModel();
    endResetModel();
  }
  // The rows' marks changed (their images and letters' weights): nothing else is asked anew.
  void marksChanged() {
    const int n = rowCount();
    if (n > 0)
      emit dataChanged(index(0, 0), index(n - 1, columnCount() - 1), {Qt::DecorationRole, Qt::FontRole});
  }
  // The value column of every row changed (a new frame).
  void valuesChanged() {
    const int n = rowCount();
    if (n > 0) emit dataChanged(index(0, 0), index(n - 1, 0), {Qt::DisplayRole});
  }
};

}  // namespace korvanta::ui
