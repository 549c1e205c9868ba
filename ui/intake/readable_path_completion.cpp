#include "ui/intake/readable_path_completion.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QItemDelegate>
#include <QLineEdit>
#include <QStringListModel>

#include <memory>
#include <string>

#include "core/intake/file_names.h"
#include "ui/common/shown_path.h"

namespace korvanta::ui {

namespace {

// The list's rows show each path with its hidden and direction letters marked, and the
// row under the keys as the toolkit's completion list marks it; a completion chosen is
// the path itself.
class ShownPathRows : public QItemDelegate {
 public:
  explicit ShownPathRows(QAbstractItemView* view) : QItemDelegate(view), view_(view) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o = option;
    o.showDecorationSelected = true;
    if (view_->currentIndex() == index) o.state |= QStyle::State_HasFocus;
    QItemDelegate::paint(painter, o, index);
  }

 protected:
  void drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                   const QString& text) const override {
    QItemDelegate::drawDisplay(painter, option, rect, shownPath(text));
  }

 private:
  QAbstractItemView* view_;
};

}  // namespace

void completeReadablePaths(QLineEdit* field) {
  auto* names = new QStringListModel(field);
  auto* completer = new QCompleter(names, field);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setCompletionMode(QCompleter::PopupCompletion);
  field->setCompleter(completer);
  completer->popup()->setItemDelegate(new ShownPathRows(completer->popup()));
  // The folder whose names the list holds; refilled when the text reaches another one.
  auto folder = std::make_shared<QString>();
  QObject::connect(field, &QLineEdit::textEdited, field, [names, folder](const QString& text) {
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return;
    const QString now = text.left(slash + 1);
    if (now == *folder) return;
    *folder = now;
    QStringList paths;
    for (const std::string& name : intake::readableNamesIn(now.toStdString()))
      paths << now + QString::fromStdString(name);
    names->setStringList(paths);
  });
}

}  // namespace korvanta::ui
