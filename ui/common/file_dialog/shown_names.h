#pragma once
// How the file dialog draws a name: as the window shows names (a letter that shows
// nothing marked where it stands, a twin raw), cut to its cell at whole letters and marks
// (fittedKeepingFileName), never inside a mark, with the whole name as the row's hint where
// it is cut. Only what is drawn: the dialog's choice is the file itself.
#include <QString>
#include <QStyledItemDelegate>

#include <functional>

namespace korvanta::ui {

// A name (letters) as its folder's judgement shows it: raw where `raw`, else marked.
QString shownFileName(const QString& name, bool raw);

// Draws the first column of a view fitted to its cell, its text made by `shown` from the
// row (the display text where empty); other columns as the style draws them.
class ShownNameDelegate : public QStyledItemDelegate {
 public:
  using Shown = std::function<QString(const QModelIndex& index)>;
  ShownNameDelegate(QObject* parent, Shown shown = {});

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  Shown shown_;
};

}  // namespace korvanta::ui
