#include "ui/common/dialogs.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QStyleOption>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "core/intake/file_names.h"

#include "ui/common/box_text.h"
#include "ui/common/fitted_path.h"
#include "ui/common/shown_path.h"

namespace korvanta::ui {

namespace {

// Fits the size, type and date columns of a file dialog's list to what they show and
// gives the name the rest of the list's width, each time the list is resized or a folder
// has been read: they are cut only when the dialog is too narrow for them and a name.
class ColumnFitter : public QObject {
 public:
  explicit ColumnFitter(QTreeView* list) : QObject(list), list_(list) {
    list->viewport()->installEventFilter(this);
    if (auto* files = qobject_cast<QFileSystemModel*>(list->model()))
      connect(files, &QFileSystemModel::directoryLoaded, this, [this] { fit(); });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) fit();
    return QObject::eventFilter(watched, event);
  }

 private:
  void fit() {
    QHeaderView* header = list_->header();
    if (header->count() < 2) return;
    int others = 0;
    for (int c = 1; c < header->count(); ++c) {
      if (header->isSectionHidden(c)) continue;
      const int need =
          std::max(static_cast<QAbstractItemView*>(list_)->sizeHintForColumn(c), header->sectionSizeHint(c));
      header->resizeSection(c, need);
      others += need;
    }
    header->resizeSection(0, std::max(header->sectionSizeHint(0), list_->viewport()->width() - others));
  }

  QTreeView* list_;
};

// Draws the names of a file dialog's lists as the window shows names: a letter that shows
// nothing is marked where it stands, and a name that reads like another of its folder is
// shown raw (intake::shownNamesOf), so that a planted look-alike never reads as the user's
// own file. A list of a folder's names (the dialog's file system model) is told apart among
// the rows of each folder; a list of paths (the folder field's) shows each path as the
// window does. What is shown is worked out once for the rows the model holds, and again
// only when they change, never for each paint. Only what is drawn: the dialog's choice is
// the name itself.
class ShownNameDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QString displayText(const QVariant& value, const QLocale& locale) const override {
    // The name as it is: the toolkit's own text of it has its line breaks turned into
    // line separators, which would be marked as another letter.
    if (value.typeId() == QMetaType::QString) return markedName(value.toString());
    return QStyledItemDelegate::displayText(value, locale);
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant value = index.data(Qt::DisplayRole);
    if (!(option->features & QStyleOptionViewItem::HasDisplay) || value.typeId() != QMetaType::QString)
      return;
    // A row of a list over the file system model (the name field's completion list) is the
    // model's row it stands for.
    QModelIndex source = index;
    while (const auto* rows = qobject_cast<const QAbstractProxyModel*>(source.model()))
      source = rows->mapToSource(source);
    if (qobject_cast<const QFileSystemModel*>(source.model())) {
      if (source.column() == 0) option->text = shownAmongSiblings(source, value.toString());
    } else {
      option->text = shownAsPath(index.model(), value.toString());
    }
  }

 private:
  // Forgets what was worked out of `model` whenever its rows change.
  void watch(const QAbstractItemModel* model) const {
    if (watched_.contains(model)) return;
    watched_.insert(model);
    const auto forget = [this] {
      siblings_.clear();
      paths_.clear();
    };
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
      connect(model, signal, this, forget);
    connect(model, &QAbstractItemModel::modelReset, this, forget);
    connect(model, &QAbstractItemModel::layoutChanged, this, forget);
    connect(model, &QAbstractItemModel::dataChanged, this, forget);
    connect(model, &QObject::destroyed, this, [this, model] {
      watched_.remove(model);
      siblings_.clear();
      paths_.clear();
    });
  }

  QString shownAmongSiblings(const QModelIndex& index, const QString& name) const {
    watch(index.model());
    const QPersistentModelIndex parent(index.parent());
    auto folder = siblings_.find(parent);
    if (folder == siblings_.end()) {
      const QAbstractItemModel* model = index.model();
      std::vector<std::string> names;
      QStringList letters;
      for (int row = 0; row < model->rowCount(parent); ++row) {
        letters << model->index(row, 0, parent).data(Qt::DisplayRole).toString();
        names.push_back(pathBytes(letters.back()));
      }
      const std::vector<std::string> shown = intake::shownNamesOf(names);
      QHash<QString, QString> byName;
      for (qsizetype k = 0; k < letters.size(); ++k)
        byName.insert(letters[k],
                      QString::fromUtf8(shown[static_cast<std::size_t>(k)].data(),
                                        static_cast<qsizetype>(shown[static_cast<std::size_t>(k)].size())));
      folder = siblings_.insert(parent, byName);
    }
    const auto it = folder->constFind(name);
    return it == folder->constEnd() ? markedName(name) : *it;
  }

  QString shownAsPath(const QAbstractItemModel* model, const QString& path) const {
    watch(model);
    auto it = paths_.find(path);
    if (it == paths_.end()) it = paths_.insert(path, shownPath(path));
    return *it;
  }

  mutable QSet<const QAbstractItemModel*> watched_;
  mutable QHash<QPersistentModelIndex, QHash<QString, QString>> siblings_;
  mutable QHash<QString, QString> paths_;
};

// The folders of a list as the window shows paths (marked), for the «Перейти к:» field's
// drop-down: the rows of the field's own model, each text marked once, until the model
// changes.
class ShownFolderRows : public QIdentityProxyModel {
 public:
  explicit ShownFolderRows(QObject* parent) : QIdentityProxyModel(parent) {
    connect(this, &QAbstractItemModel::modelReset, this, [this] { shown_.clear(); });
    connect(this, &QAbstractItemModel::layoutChanged, this, [this] { shown_.clear(); });
    connect(this, &QAbstractItemModel::dataChanged, this, [this] { shown_.clear(); });
    connect(this, &QAbstractItemModel::rowsInserted, this, [this] { shown_.clear(); });
    connect(this, &QAbstractItemModel::rowsRemoved, this, [this] { shown_.clear(); });
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const QVariant value = QIdentityProxyModel::data(index, role);
    if (role != Qt::DisplayRole || value.typeId() != QMetaType::QString) return value;
    const QString folder = value.toString();
    auto it = shown_.constFind(folder);
    if (it == shown_.cend()) {
      if (shown_.size() > 256) shown_.clear();
      it = shown_.insert(folder, shownPath(folder));
    }
    return *it;
  }

 private:
  mutable QHash<QString, QString> shown_;
};

// The drop-down of the «Перейти к:» field drawn by the delegate the style gives a combo
// box's list (its row height, its check on the current folder, its look), over the rows
// with each folder marked: the style's delegate is kept and given the marked rows.
class ShownFolderDelegate : public QAbstractItemDelegate {
 public:
  ShownFolderDelegate(QAbstractItemDelegate* styles, QObject* parent)
      : QAbstractItemDelegate(parent), styles_(styles), rows_(new ShownFolderRows(this)) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (styles_) styles_->paint(painter, option, shown(index));
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return styles_ ? styles_->sizeHint(option, shown(index)) : QSize();
  }
  // A click on a row is the style's delegate's to answer, on the field's own row.
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    return styles_ && styles_->editorEvent(event, model, option, index);
  }

 private:
  QModelIndex shown(const QModelIndex& index) const {
    if (!index.isValid()) return index;
    auto* model = const_cast<QAbstractItemModel*>(index.model());
    if (rows_->sourceModel() != model) rows_->setSourceModel(model);
    return rows_->mapFromSource(index);
  }

  QPointer<QAbstractItemDelegate> styles_;
  ShownFolderRows* rows_;
};

// Lets the field's own style option be read: the combo box's, with its state (the list
// open, the arrow under the pointer or pressed), as the toolkit paints the field.
class ComboOption : public QComboBox {
 public:
  static QStyleOptionComboBox of(const QComboBox* field) {
    QStyleOptionComboBox option;
    (field->*(&ComboOption::initStyleOption))(&option);
    return option;
  }
};

// The file dialog's «Перейти к:» field shows its folder as the window shows paths (marked),
// cut before its last name where the field is too narrow, and its list shows each folder
// marked too, so that a look-alike folder never reads as the user's own. Only what is
// drawn: the folder gone to is the folder itself. The field is painted as the toolkit
// paints it (its open state, the arrow under the pointer), with the marked text, which is
// made once each time the folder changes.
class ShownFolderField : public QObject {
 public:
  explicit ShownFolderField(QComboBox* field) : QObject(field), field_(field) {
    if (QAbstractItemDelegate* styles = field->view()->itemDelegate())
      field->view()->setItemDelegate(new ShownFolderDelegate(styles, field));
    // The arrow is drawn under the pointer only where the field follows the pointer.
    field->setAttribute(Qt::WA_Hover, true);
    field->installEventFilter(this);
    connect(field, &QComboBox::currentTextChanged, this,
            [this](const QString& folder) { showFolder(folder); });
    showFolder(field->currentText());
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != field_ || e->type() != QEvent::Paint) return false;
    QStylePainter painter(field_);
    painter.setPen(field_->palette().color(QPalette::Text));
    // What the field's own paint takes of it: its state, frame, folder and icon.
    QStyleOptionComboBox option = ComboOption::of(field_);
    if (option.currentText != folder_) showFolder(option.currentText);
    const QRect edit =
        field_->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, field_);
    const int room = edit.width() - option.iconSize.width() - 4;
    option.currentText = fittedKeepingFileName(shownFolder_, field_->font(), room);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    return true;
  }

 private:
  void showFolder(const QString& folder) {
    folder_ = folder;
    shownFolder_ = shownPath(folder);
  }

  QComboBox* field_;
  QString folder_;       // the folder the field names
  QString shownFolder_;  // as the window shows it
};

// A file dialog run: its names marked, its size from the one kept, or its own, within the
// screen; the user's new size is kept when the dialog closes. A dialog the platform draws
// itself keeps its own size, and nothing is kept for it.
int runSized(QFileDialog& dialog, FileDialogSize& size) {
  dialog.setItemDelegate(new ShownNameDelegate(&dialog));
  // The name field's completion list lists the folder's names too: they are drawn apart as
  // the dialog's list draws them. What the field takes of a row is the name itself.
  if (auto* nameField = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    if (QCompleter* names = nameField->completer())
      names->popup()->setItemDelegate(new ShownNameDelegate(names->popup()));
  if (auto* folder = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo")))
    new ShownFolderField(folder);
  const QScreen* screen =
      dialog.parentWidget() ? dialog.parentWidget()->screen() : QApplication::primaryScreen();
  const QSize room = screen ? screen->availableSize() : QSize(1024, 768);
  const std::optional<QSize> kept = size.kept ? size.kept() : std::nullopt;
  const QSize start = (kept ? *kept : builtInFileDialogSize(dialog.parentWidget())).boundedTo(room);
  dialog.resize(start);
  if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) new ColumnFitter(list);
  const int result = dialog.exec();
  if (dialog.size() != start && size.keep) size.keep(dialog.size());
  return result;
}

// Where the toolkit's own settings of the user go from then on: under a character
// device, where no folder or file can ever be made, by anyone, the superuser included.
// The toolkit then finds that it cannot write there and gives up at once, without a lock.
constexpr const char* kNowhere = "/dev/null";

// A message box on the screen of its parent's window, centred over that window and
// within the screen. The toolkit sizes a box by the screen at its place when it is shown
// (the first screen for a box not yet placed), and only then places it over its parent:
// so the box is first put on its parent's screen, and placed once it has its size.
class PlacedBox : public QMessageBox {
 public:
  PlacedBox(Icon icon, const QString& title, StandardButtons buttons, QWidget* parent)
      : QMessageBox(icon, title, QString(), buttons, parent) {
    const QWidget* over = parent ? parent->window() : nullptr;
    screen_ = over && over->screen() ? over->screen() : QApplication::primaryScreen();
    if (screen_) move(screen_->availableGeometry().topLeft());
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (!screen_) return;
    // Within the screen with the frame the desktop adds; where it is larger, its top left.
    const QRect room = screen_->availableGeometry().marginsRemoved(desktopFrame(*this));
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    QRect place(QPoint(), size());
    place.moveCenter(over ? over->frameGeometry().center() : room.center());
    place.moveLeft(std::max(room.left(), std::min(place.left(), room.right() + 1 - place.width())));
    place.moveTop(std::max(room.top(), std::min(place.top(), room.bottom() + 1 - place.height())));
    move(place.topLeft());
  }

 private:
  QScreen* screen_ = nullptr;
};

// A modal box with the program's name as its title; its text shown as the text it is,
// never read as markup, in what the box's room shows of it (boxText). The button the
// user ends it with, or NoButton.
QMessageBox::StandardButton showBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButton byDefault,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok) {
  PlacedBox box(icon, QApplication::applicationName(), buttons, parent);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(byDefault);
  box.setText(boxText(text, box));
  if (box.exec() == -1) return QMessageBox::NoButton;
  return box.standardButton(box.clickedButton());
}

}  // namespace

void keepNoFileDialogState() {
  // The toolkit reads and writes its file-dialog state through the default format of
  // the user's scope; both formats are pointed at nowhere.
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, QString::fromLatin1(kNowhere));
}

QSize builtInFileDialogSize(const QWidget* parent) {
  // The columns the dialog's list starts with (name, size, type, date) and its side
  // panel of places, at the text size in use.
  const QFontMetrics m(parent ? parent->font() : QApplication::font());
  const int width = std::max(900, m.averageCharWidth() * 120);
  const int height = std::max(560, m.height() * 30);
  const QScreen* screen = parent ? parent->screen() : QApplication::primaryScreen();
  return screen ? QSize(width, height).boundedTo(screen->availableSize()) : QSize(width, height);
}

Dialogs Dialogs::standard() {
  Dialogs d;
  d.beep = [] { QApplication::beep(); };
  d.warn = [](QWidget* p, const QString& t) { showBox(p, QMessageBox::Warning, t, QMessageBox::Ok); };
  d.error = [](QWidget* p, const QString& t) { showBox(p, QMessageBox::Critical, t, QMessageBox::Ok); };
  d.info = [](QWidget* p, const QString& t) { showBox(p, QMessageBox::Information, t, QMessageBox::Ok); };
  d.ask = [](QWidget* p, const QString& t) {
    return showBox(p, QMessageBox::Question, t, QMessageBox::No, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
  };
  d.confirm = [](QWidget* p, const QString& t) {
    return showBox(p, QMessageBox::Question, t, QMessageBox::Yes, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
  };
  d.exec = [](QDialog& dialog) { return dialog.exec(); };
  const std::shared_ptr<FileDialogSize> size = d.fileDialogSize;
  d.openFile = [size](QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                      int filterIndex) {
    QFileDialog dialog(parent, title, folder, filter);
    // The toolkit's own dialog, never the desktop's: that keeps a history of its own.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = filter.split(QStringLiteral(";;"));
    if (filterIndex >= 1 && filterIndex <= filters.size()) dialog.selectNameFilter(filters[filterIndex - 1]);
    if (runSized(dialog, *size) != QDialog::Accepted) return QString();
    return dialog.selectedFiles().value(0);
  };
  d.saveFile = [size](QWidget* parent, const QString& title, const QString& proposed,
                      const QStringList& filters, int& filterIndex) {
    QFileDialog dialog(parent, title, proposed, filters.join(QStringLiteral(";;")));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The caller asks before replacing, naming the file that is replaced (a link's target).
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (filterIndex >= 1 && filterIndex <= filters.size()) dialog.selectNameFilter(filters[filterIndex - 1]);
    if (runSized(dialog, *size) != QDialog::Accepted) return QString();
    filterIndex = std::max<int>(1, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1);
    return dialog.selectedFiles().value(0);
  };
  return d;
}

}  // namespace korvanta::ui
