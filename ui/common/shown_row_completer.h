#pragma once
// A completer over rows of names: it matches a row by the letters a user types for it (the
// rows' `typedRole`), case aside, in a popup, and puts in the field the text the row shows
// (a twin raw). Every text is told to `beforeMatching` before the rows are matched with it,
// so that the rows can be chosen for it first.
#include <QAbstractItemModel>
#include <QCompleter>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace korvanta::ui {

class ShownRowCompleter : public QCompleter {
 public:
  ShownRowCompleter(QAbstractItemModel* rows, int typedRole,
                    std::function<void(const QString&)> beforeMatching, QObject* parent)
      : QCompleter(rows, parent), beforeMatching_(std::move(beforeMatching)) {
    setCaseSensitivity(Qt::CaseInsensitive);
    setCompletionMode(QCompleter::PopupCompletion);
    setCompletionRole(typedRole);
  }
  QString pathFromIndex(const QModelIndex& index) const override {
    return index.data(Qt::DisplayRole).toString();
  }
  QStringList splitPath(const QString& path) const override {
    beforeMatching_(path);
    return QCompleter::splitPath(path);
  }

 private:
  std::function<void(const QString&)> beforeMatching_;
};

}  // namespace korvanta::ui
