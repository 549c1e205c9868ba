#include "ui/intake/readable_path_completion.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QCompleter>
#include <QFontMetrics>
#include <QItemDelegate>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "core/intake/file_names.h"
#include "ui/common/fitted_path.h"
#include "ui/common/shown_path.h"
#include "ui/common/text_room.h"

namespace korvanta::ui {

namespace {

// The margin the delegate keeps on each side of a row's text.
int textMargin(const QWidget* w) {
  const QStyle* style = w ? w->style() : QApplication::style();
  return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
}

// The pixels a row's text is drawn in: the row's rect (`rect`, in the list's visible
// area) up to the list's right edge, less the margins. A row the list is too narrow for
// is cut where the list ends, before its file name, never past the edge.
int rowTextRoom(const QAbstractItemView* view, const QRect& rect) {
  const int right = std::min(rect.right(), view->viewport()->width() - 1);
  return right + 1 - rect.left() - 2 * textMargin(view);
}

// What a row shows of `text` in `room`.
QString shownRow(const QString& text, const QFont& font, int room) {
  return fittedKeepingFileName(text, font, room);
}

// The list's rows show each path as the field does (marked), on one line of one height,
// a path longer than the row cut before its file name; the row under the keys as the
// toolkit's completion list marks it.
class ShownPathRows : public QItemDelegate {
 public:
  explicit ShownPathRows(QAbstractItemView* view) : QItemDelegate(view), view_(view) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o = option;
    o.showDecorationSelected = true;
    if (view_->currentIndex() == index) o.state |= QStyle::State_HasFocus;
    QItemDelegate::paint(painter, o, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    // Every row one line of the font high, whatever letters its name holds, and as wide as
    // the list shows: a row is drawn fitted to the list's visible width, so no row is ever
    // measured to lay the list out, however many names the folder holds.
    return {view_->viewport()->width(), QFontMetrics(option.font).height()};
  }

 protected:
  void drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                   const QString& text) const override {
    QItemDelegate::drawDisplay(painter, option, rect, shownRow(text, option.font, rowTextRoom(view_, rect)));
  }

 private:
  QAbstractItemView* view_;
};

// The folder's paths as the list shows them; a row drawn cut gives its whole text as its
// hint, so that two names cut alike can be read apart, and a row drawn whole gives none,
// which would only cover the rows below it.
class ShownPathList : public QStringListModel {
 public:
  using QStringListModel::QStringListModel;
  void setView(QAbstractItemView* view) { view_ = view; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::ToolTipRole) return QStringListModel::data(index, role);
    if (!view_ || !index.isValid()) return {};
    // The list shows the completer's rows, which stand over these: the row drawn is the
    // one this index stands for there.
    QModelIndex row = index;
    if (const auto* rows = qobject_cast<const QAbstractProxyModel*>(view_->model());
        rows && rows->sourceModel() == this)
      row = rows->mapFromSource(index);
    if (!row.isValid() || row.model() != view_->model()) return {};
    const QString text = QStringListModel::data(index, Qt::DisplayRole).toString();
    // Measured as the row is drawn: its rect, the list's edge and the list's font.
    if (shownRow(text, view_->font(), rowTextRoom(view_, view_->visualRect(row))) == text) return {};
    return wrappedHint(text);
  }

 private:
  QAbstractItemView* view_ = nullptr;
};

}  // namespace

void completeReadablePaths(QLineEdit* field) {
  auto* names = new ShownPathList(field);
  auto* completer = new QCompleter(names, field);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setCompletionMode(QCompleter::PopupCompletion);
  field->setCompleter(completer);
  completer->popup()->setItemDelegate(new ShownPathRows(completer->popup()));
  // Rows of one size, each fitted to the visible width: the list asks one row its size and
  // never scrolls sideways.
  if (auto* list = qobject_cast<QListView*>(completer->popup())) list->setUniformItemSizes(true);
  completer->popup()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  names->setView(completer->popup());
  // The folder whose names the list holds; refilled when the text reaches another one.
  // The text is a shown path: the folder listed is the one it reads back to, and each row
  // is the folder's text as typed followed by the name shown, so that the rows complete
  // the text typed and each row reads back to its file.
  auto folder = std::make_shared<QString>();
  QObject::connect(field, &QLineEdit::textEdited, field, [names, folder](const QString& text) {
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return;
    const QString now = text.left(slash + 1);
    if (now == *folder) return;
    *folder = now;
    QStringList paths;
    // The names come shown (twins told apart, marks made): they are not marked again.
    const std::filesystem::path listed = intake::pathFromShown(pathBytes(now));
    for (const std::string& name : intake::readableNamesIn(listed.native()))
      paths << now + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    names->setStringList(paths);
  });
}

}  // namespace korvanta::ui
