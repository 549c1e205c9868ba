#include "ui/common/dialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIdentityProxyModel>
#include <QKeyEvent>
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
#include <cstdint>
#include <string>
#include <vector>

#include "core/names/file_names.h"
#include "core/names/folder_names.h"
#include "core/text/hidden_letters.h"

#include "ui/common/as_written.h"
#include "ui/common/box_text.h"
#include "ui/common/file_system_threads.h"
#include "ui/common/fitted_path.h"
#include "ui/common/folder_news.h"
#include "ui/common/shown_path.h"
#include "ui/common/text_room.h"

namespace korvanta::ui {

namespace {

std::u16string_view lettersOf(const QString& s) {
  return {reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())};
}

// A name (letters) in its raw form: every letter outside printable ASCII by its mark.
QString rawShownName(const QString& name) {
  const std::u16string raw = text::rawShownName(lettersOf(name));
  return QString::fromUtf16(raw.data(), static_cast<qsizetype>(raw.size()));
}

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
// nothing is marked where it stands, and a name that reads like another of its folder, as
// the disk holds the folder's names (those that are no UTF-8 among them), is shown raw, so
// that a planted look-alike never reads as the user's own file. The judgement of the
// folder is core's (names::FolderNames), made once for each change of the folder and
// never waited for: while a large folder is judged beside the window, a name of it holding
// a letter outside printable ASCII shows raw, and the lists are drawn again once it is
// judged. A paint reads no folder and walks no row but its own. A list of paths (not a
// folder's names) shows each path as the window does. Only names are marked: the size,
// type and date columns are the toolkit's words as it writes them. A name longer than its
// cell is cut at whole letters and marks (fittedKeepingFileName), never inside a mark, and
// the row's hint then shows it whole. Only what is drawn: the dialog's choice is the name
// itself.
class ShownNameDelegate : public QStyledItemDelegate {
 public:
  explicit ShownNameDelegate(QObject* parent) : QStyledItemDelegate(parent) {
    // Every folder a name was drawn of, judged then or not: the store may have answered
    // with a judgement it was making again, and the one it tells of may show otherwise.
    connect(FolderNews::instance(), &FolderNews::judged, this, [this](const QString& folder) {
      const bool drawn = drawnFolders_.contains(folder);
      if (!paths_.isEmpty()) {
        paths_.clear();
      } else if (!drawn) {
        return;
      }
      for (const QPointer<QAbstractItemView>& view : views_)
        if (view) view->viewport()->update();
    });
  }

  // `view` draws its rows with this delegate: it is drawn again when a folder it shows is
  // judged.
  void drawsIn(QAbstractItemView* view) { views_.append(view); }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    if (isName(index)) fitName(&cell);
    const QWidget* widget = cell.widget;
    (widget ? widget->style() : QApplication::style())
        ->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
  }

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    if (event && view && event->type() == QEvent::ToolTip && isName(index)) {
      QStyleOptionViewItem cell = option;
      initStyleOption(&cell, index);
      const QString whole = cell.text;
      fitName(&cell);
      if (cell.text != whole) {
        showHint(event->globalPos(), wrappedHint(whole), view->viewport(), view->visualRect(index));
        return true;
      }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant value = index.data(Qt::DisplayRole);
    if (!(option->features & QStyleOptionViewItem::HasDisplay) || value.typeId() != QMetaType::QString)
      return;
    const QModelIndex source = sourceOf(index);
    if (const auto* files = qobject_cast<const QFileSystemModel*>(source.model())) {
      if (source.column() == 0) option->text = shownName(*files, source);
    } else {
      option->text = shownAsPath(value.toString());
    }
  }

 private:
  // A row of a list over the file system model (the name field's completion list) is the
  // model's row it stands for.
  static QModelIndex sourceOf(const QModelIndex& index) {
    QModelIndex source = index;
    while (const auto* rows = qobject_cast<const QAbstractProxyModel*>(source.model()))
      source = rows->mapToSource(source);
    return source;
  }

  static bool isName(const QModelIndex& index) {
    const QModelIndex source = sourceOf(index);
    return source.column() == 0 && qobject_cast<const QFileSystemModel*>(source.model());
  }

  // The name cut to the text's room in its cell, where it is wider: the style is handed a
  // text that fits, and cuts nothing of its own.
  static void fitName(QStyleOptionViewItem* cell) {
    const QWidget* widget = cell->widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The room the style lays the text out in: the text's rectangle within its margins.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const int room = style->subElementRect(QStyle::SE_ItemViewItemText, cell, widget).width() - 2 * margin;
    cell->text = fittedKeepingFileName(cell->text, cell->font, room);
    cell->textElideMode = Qt::ElideNone;
  }

  QString shownName(const QFileSystemModel& files, const QModelIndex& index) const {
    const QString name = files.fileName(index);
    const QString folder = files.filePath(index.parent());
    const std::string bytes = pathBytes(name);
    const std::shared_ptr<const names::FolderJudgement> judgement =
        names::FolderNames::shared().of(pathBytes(folder), names::FolderNames::Wait::No);
    if (drawnFolders_.size() > 256) drawnFolders_.clear();
    drawnFolders_.insert(folder);
    bool raw = false;
    if (judgement) {
      raw = judgement->showsRaw(bytes);
    } else {
      // Not judged yet: nothing says the name has no twin.
      raw = std::any_of(name.begin(), name.end(),
                        [](QChar c) { return c.unicode() < 0x20 || c.unicode() > 0x7E; });
    }
    return raw ? rawShownName(name) : markedName(name);
  }

  // Each path once, until a folder is judged.
  QString shownAsPath(const QString& path) const {
    auto it = paths_.constFind(path);
    if (it == paths_.cend()) {
      if (paths_.size() > 256) paths_.clear();
      it = paths_.insert(path, shownPath(path));
    }
    return *it;
  }

  QList<QPointer<QAbstractItemView>> views_;
  mutable QSet<QString> drawnFolders_;  // the folders names were drawn of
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
    // A folder shown before it was judged may show otherwise now.
    connect(FolderNews::instance(), &FolderNews::judged, this, [this] { shown_.clear(); });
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
    // The dialog sets the field's folder again on many of its model's changes: the shown
    // folder is made again only when the folder is another.
    connect(field, &QComboBox::currentTextChanged, this, [this](const QString& folder) {
      if (folder != folder_) showFolder(folder);
    });
    // A folder on the path judged since it was shown may show otherwise now.
    connect(FolderNews::instance(), &FolderNews::judged, this, [this](const QString& judged) {
      if (!liesOn(folder_, judged)) return;
      showFolder(folder_);
      field_->update();
    });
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

  // Whether the folder `folder` is on `path`: `path` is it, or lies under it.
  static bool liesOn(const QString& path, const QString& folder) {
    if (!path.startsWith(folder)) return false;
    return path.size() == folder.size() || folder.endsWith(QLatin1Char('/')) ||
           path.at(folder.size()) == QLatin1Char('/');
  }

  QComboBox* field_;
  QString folder_;       // the folder the field names
  QString shownFolder_;  // as the window shows it
};

QMessageBox::StandardButton showBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButton byDefault,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// A file dialog whose «Имя файла:» field takes a name as the dialog shows it, as the log
// field does (names::readBack): where the text typed names nothing in the dialog's folder,
// but its marks read back (as the window reads back a shown name) to a name that is there,
// or it is the same text (NFC) as one name of the folder, the dialog takes that name, so
// that a name typed as the list draws it (a twin's raw form, a marked letter) or as a
// keyboard types it names the file it shows. The open button stays enabled for such a
// text. Where the text is that of several names, none is taken: an error box with a beep
// names each of them, as the load's refusal of such a name does, in an open's words or a
// save's. A name that is no UTF-8 is none the toolkit can name, and is left to it.
//
// A name whose folder is not judged yet is looked up beside the window: meanwhile the
// accept button is disabled, the wait cursor over the dialog, and a second press starts
// nothing; an edit of the name, another folder or Esc leaves the wait (a folder that never
// answers, a hung mount, holds nothing), and the answer, when it comes, does nothing then.
class ShownNameFileDialog : public QFileDialog {
 public:
  ShownNameFileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                      std::shared_ptr<const FileNameField> names)
      : QFileDialog(parent, title, folder, filter), names_(std::move(names)) {
    // The toolkit's own dialog, never the desktop's: that keeps a history of its own.
    setOption(QFileDialog::DontUseNativeDialog);
    field_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // A button the toolkit left disabled for an empty field changes no state as the text
    // is typed: each text is weighed after the toolkit's own look at it.
    if (field_)
      connect(field_, &QLineEdit::textChanged, this, [this] {
        if (lookUp_ && directory().absoluteFilePath(field_->text()) != lookingUpFor_) leaveLookUp();
        enableForReadBack(acceptButton());
      });
    connect(this, &QFileDialog::directoryEntered, this, [this] { leaveLookUp(); });
  }

  void accept() override {
    if (!field_) return QFileDialog::accept();
    // A press while the name is looked up starts nothing: the lookup answers it.
    if (lookUp_) return;
    const Named named = nameReadBack(field_->text(), names::FolderNames::Wait::No);
    if (!named.judged) return lookUpBeside(field_->text());
    takeOrTell(named);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::EnabledChange && watched == acceptButton()) {
      auto* button = qobject_cast<QAbstractButton*>(watched);
      // During a lookup the button stays disabled, whatever the toolkit makes of the
      // text; the toolkit weighs it again when the wait ends.
      if (lookUp_) {
        if (button->isEnabled()) button->setEnabled(false);
        return QFileDialog::eventFilter(watched, event);
      }
      // The toolkit disables the button for a text that names nothing as written. A text
      // whose folder is not judged yet is let through: the press judges it.
      enableForReadBack(button);
    }
    return QFileDialog::eventFilter(watched, event);
  }

  void keyPressEvent(QKeyEvent* event) override {
    // Esc leaves a lookup, the dialog kept with its name; a second Esc closes it.
    if (lookUp_ && event->matches(QKeySequence::Cancel)) {
      leaveLookUp();
      event->accept();
      return;
    }
    QFileDialog::keyPressEvent(event);
  }

  // The toolkit makes its buttons anew when the dialog's mode is set: the accept button is
  // watched as the dialog shows.
  void showEvent(QShowEvent* event) override {
    if (QAbstractButton* button = acceptButton()) button->installEventFilter(this);
    QFileDialog::showEvent(event);
    if (field_) enableForReadBack(acceptButton());
  }

 private:
  struct Named {
    QString path;       // the file `typed` stands for, where it is not `typed` itself
    QStringList alike;  // the names (as paths are shown) it reads as, where several are
    bool judged = true;
  };
  // What `typed` (letters) stands for, where it names nothing in the dialog's folder: the
  // file its marks read back to, or the one name of its folder that is the same text, where
  // the toolkit can name it; or the several names it reads as.
  Named nameReadBack(const QString& typed, names::FolderNames::Wait wait) const {
    if (typed.isEmpty()) return {};
    const QString asTyped = directory().absoluteFilePath(typed);
    // The window's thread makes no call on a share whose calls may wait: the name is
    // looked up beside it.
    if (wait == names::FolderNames::Wait::No && names::FolderNames::shared().mayWait(pathBytes(asTyped)))
      return {{}, {}, false};
    if (thereIs(asTyped)) return {};
    return namedBy(asTyped, readBackPath(asTyped, wait));
  }
  static Named namedBy(const QString& asTyped, const ReadBackPath& back) {
    if (!back.judged) return {{}, {}, false};
    if (!back.alike.isEmpty()) return {{}, back.alike, true};
    if (back.path == asTyped || !toolkitNames(back.path) || !thereIs(back.path)) return {};
    return {back.path, {}, true};
  }

  // The press taken: the name `named` stands for selected, or a box naming the several
  // names the text reads as, the dialog kept open.
  void takeOrTell(const Named& named) {
    if (!named.alike.isEmpty()) {
      // The save dialog writes no file; the open dialog finds none.
      const QString refusal = acceptMode() == QFileDialog::AcceptSave ? QString::fromUtf8("Файл не сохранён.")
                                                                      : QString::fromUtf8("Файл не найден.");
      if (names_ && names_->beep) names_->beep();
      showBox(this, QMessageBox::Critical,
              refusal + QStringLiteral("\n\n") + severalNamesParagraph(named.alike), QMessageBox::Ok);
      return;
    }
    if (!named.path.isEmpty()) {
      selectFile(named.path);
      const QString name = directory().relativeFilePath(named.path);
      if (field_->text() != name) field_->setText(name);
    }
    QFileDialog::accept();
  }

  // A typed name whose folder is not judged yet is looked up beside the window, which
  // answers meanwhile; the press is taken once the answer comes, unless the wait was left,
  // the dialog has closed, its folder or the text has changed, or the program ends.
  void lookUpBeside(const QString& typed) {
    const QString asTyped = directory().absoluteFilePath(typed);
    const std::uint64_t id = ++lookUps_;
    showWaiting(id, asTyped);
    std::function<ReadBackPath(const QString&)> lookUp = names_ ? names_->lookUp : nullptr;
    runBesideWindow(FileSystemWait::Lookup,
                    [self = QPointer<ShownNameFileDialog>(this), asTyped, id, lookUp = std::move(lookUp)] {
                      if (FolderNews::programEnding()) return;
                      const ReadBackPath back =
                          lookUp ? lookUp(asTyped) : readBackPath(asTyped, names::FolderNames::Wait::Yes);
                      QMetaObject::invokeMethod(
                          QCoreApplication::instance(),
                          [self, asTyped, id, back] {
                            if (!self || self->lookUp_ != id) return;
                            self->leaveLookUp();
                            if (!self->isVisible() || FolderNews::programEnding() ||
                                self->directory().absoluteFilePath(self->field_->text()) != asTyped)
                              return;
                            self->takeOrTell(namedBy(asTyped, back));
                          },
                          Qt::QueuedConnection);
                    });
  }

  // The wait shown: the accept button disabled (the focus it held kept in the name field,
  // never handed to «Отмена», where the next Enter would close the dialog) and the wait
  // cursor over the dialog.
  void showWaiting(std::uint64_t id, const QString& asTyped) {
    lookUp_ = id;
    lookingUpFor_ = asTyped;
    setCursor(Qt::BusyCursor);
    QAbstractButton* button = acceptButton();
    if (!button) return;
    focusBack_ = button->hasFocus() ? button : nullptr;
    if (focusBack_) field_->setFocus(Qt::OtherFocusReason);
    button->setEnabled(false);
  }

  // The wait left or answered: the button as the toolkit and the read-back make it of the
  // text now (the text announced to them again: the toolkit weighs its button as the text
  // changes), the focus back on it where it was taken from it, and the cursor back.
  void leaveLookUp() {
    if (!lookUp_) return;
    lookUp_ = 0;
    unsetCursor();
    QAbstractButton* button = acceptButton();
    if (!button) return;
    emit field_->textChanged(field_->text());
    if (const QPointer<QAbstractButton> back = std::exchange(focusBack_, nullptr);
        back && back->isEnabled() && field_->hasFocus())
      back->setFocus(Qt::OtherFocusReason);
  }

  static bool thereIs(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
  }

  QAbstractButton* acceptButton() const {
    if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
      for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) return button;
    return nullptr;
  }

  void enableForReadBack(QAbstractButton* button) const {
    if (!button || button->isEnabled() || !field_ || lookUp_) return;
    const Named named = nameReadBack(field_->text(), names::FolderNames::Wait::No);
    if (!named.path.isEmpty() || !named.alike.isEmpty() || !named.judged) button->setEnabled(true);
  }

  std::shared_ptr<const FileNameField> names_;
  QLineEdit* field_ = nullptr;
  std::uint64_t lookUps_ = 0;
  std::uint64_t lookUp_ = 0;  // the lookup beside the window awaited, 0: none
  QString lookingUpFor_;      // the path it reads back
  QPointer<QAbstractButton> focusBack_;
};

// The rows the name field's completion matches the name typed with (the text after its last
// "/"): the names of the folder it is typed in, each by the letters a user types for it, as
// the log field's list offers them (names::listedNamesOf): a name by its reading in NFC, a
// twin by its letters without the combining marks it stores and, where the typed name begins
// only that, with them, so that «ГР» offers a planted "Г" U+0304 "РУЗ.csv" beside "ГРУЗ.csv"
// and «Ёл» the "Е" U+0308 "лка.csv" «Ел» offers. The folder's letters are listed once per
// judgement of it, a large folder beside the window, and a row is matched by a look-up of its
// name: until they are there, and in the folders of the path before it, a name is matched by
// itself, as the toolkit matches it.
class TypedNameRows : public QIdentityProxyModel {
 public:
  static constexpr int kTypedRole = Qt::UserRole + 0x4B0;

  TypedNameRows(QFileDialog* dialog, QLineEdit* field, QCompleter* completion)
      : QIdentityProxyModel(completion), dialog_(dialog), field_(field), completion_(completion) {
    setSourceModel(completion->model());
    connect(dialog, &QFileDialog::directoryEntered, this, [this] { prefix_.reset(); });
    // The folder changed: its letters are listed again from its new judgement.
    connect(FolderNews::instance(), &FolderNews::judged, this, [this](const QString& folder) {
      if (folder == folder_) list();
    });
    // The toolkit's completion opens its list again once a folder typed into is read; over
    // these rows it is told so here.
    if (auto* files = qobject_cast<QFileSystemModel*>(sourceModel()))
      connect(files, &QFileSystemModel::directoryLoaded, this, [this] { completeAgain(); });
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (role != kTypedRole) return QIdentityProxyModel::data(index, role);
    // The rows are matched with the completion's text, set before they are: the toolkit
    // sets it on its own as the field's text changes, before anything else hears of it.
    if (const QString prefix = completion_->completionPrefix(); prefix != prefix_) follow(prefix);
    const QModelIndex source = mapToSource(index);
    if (!letters_ || listedFolder_ != folder_ || index.column() != 0 || source.parent() != folderIndex_)
      return QIdentityProxyModel::data(index, Qt::EditRole);
    const auto* files = static_cast<const QFileSystemModel*>(sourceModel());
    const auto it = letters_->constFind(files->fileName(source));
    if (it == letters_->cend()) return QIdentityProxyModel::data(index, Qt::EditRole);
    const Qt::CaseSensitivity cs = completion_->caseSensitivity();
    if (!it->marked.isEmpty() && it->marked.startsWith(typedName_, cs) &&
        !it->reading.startsWith(typedName_, cs))
      return it->marked;
    return it->reading;
  }

 private:
  struct Letters {
    QString reading;
    QString marked;
  };
  using FolderLetters = QHash<QString, Letters>;

  // The folder the completion's text names a name in, and the name typed there.
  void follow(const QString& text) const {
    prefix_ = text;
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    typedName_ = text.mid(slash + 1);
    QString folder = slash < 0 ? dialog_->directory().absolutePath()
                               : QDir::cleanPath(dialog_->directory().absoluteFilePath(text.left(slash + 1)));
    if (folder == folder_) return;
    folder_ = std::move(folder);
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    folderIndex_ = files ? QPersistentModelIndex(files->index(folder_)) : QPersistentModelIndex();
    // Listed once the rows are matched no more (never from within a match).
    QMetaObject::invokeMethod(
        const_cast<TypedNameRows*>(this),
        [self = QPointer<const TypedNameRows>(this)] {
          if (self) const_cast<TypedNameRows*>(self.data())->list();
        },
        Qt::QueuedConnection);
  }

  // The letters of the names of `folder_`, from its judgement: at once where it is held and
  // small, else beside the window, where it is waited for.
  void list() {
    if (letters_) {
      emit layoutAboutToBeChanged();
      letters_.reset();
      emit layoutChanged();
    }
    listedFolder_ = folder_;
    const std::uint64_t listing = ++listings_;
    const std::string bytes = pathBytes(folder_);
    std::shared_ptr<const names::FolderJudgement> judgement =
        names::FolderNames::shared().of(bytes, names::FolderNames::Wait::No);
    if (judgement && judgement->size() <= names::FolderNames::Limits{}.inlineNames) {
      take(listing, lettersOf(*judgement));
      return;
    }
    runBesideWindow(FileSystemWait::Listing, [self = QPointer<TypedNameRows>(this), listing, bytes] {
      if (FolderNews::programEnding()) return;
      const std::shared_ptr<const names::FolderJudgement> judged =
          names::FolderNames::shared().of(bytes, names::FolderNames::Wait::Yes);
      if (!judged || FolderNews::programEnding()) return;
      std::shared_ptr<const FolderLetters> letters = lettersOf(*judged);
      if (!letters) return;
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [self, listing, letters = std::move(letters)]() mutable {
            if (self) self->take(listing, std::move(letters));
          },
          Qt::QueuedConnection);
    });
  }

  // Null where the program's end came meanwhile.
  static std::shared_ptr<const FolderLetters> lettersOf(const names::FolderJudgement& judgement) {
    const auto ending = [] { return FolderNews::programEnding(); };
    auto letters = std::make_shared<FolderLetters>();
    const std::vector<names::ListedName> names = names::listedNamesOf(judgement, ending);
    if (ending()) return nullptr;
    letters->reserve(static_cast<qsizetype>(names.size()));
    for (const names::ListedName& name : names) {
      // As the toolkit names a folder's row: no "/" after it.
      QString reading = QString::fromUtf8(name.reading.data(), static_cast<qsizetype>(name.reading.size()));
      QString marked =
          QString::fromUtf8(name.markedReading.data(), static_cast<qsizetype>(name.markedReading.size()));
      if (name.folder) {
        reading.chop(1);
        if (!marked.isEmpty()) marked.chop(1);
      }
      letters->insert(pathLetters(name.bytes), {std::move(reading), std::move(marked)});
    }
    return letters;
  }

  void take(std::uint64_t listing, std::shared_ptr<const FolderLetters> letters) {
    if (listing != listings_) return;
    // The completion keeps what it matched: it matches again once told the rows read anew.
    emit layoutAboutToBeChanged();
    letters_ = std::move(letters);
    emit layoutChanged();
    completeAgain();
  }

  // The rows matched again with the field's text, and the list opened where they offer some.
  void completeAgain() {
    if (!field_->hasFocus() || field_->text().isEmpty()) return;
    const bool shown = completion_->popup()->isVisible();
    completion_->setCompletionPrefix(field_->text());
    if (shown || completion_->completionCount() > 0) completion_->complete();
  }

  QFileDialog* dialog_;
  QLineEdit* field_;
  QCompleter* completion_;
  mutable std::optional<QString> prefix_;  // the completion's text they follow
  mutable QString folder_;
  mutable QPersistentModelIndex folderIndex_;
  mutable QString typedName_;
  std::shared_ptr<const FolderLetters> letters_;  // of the names of `listedFolder_`, once listed
  QString listedFolder_;
  std::uint64_t listings_ = 0;  // the listing that is current: an older one is dropped
};

// A file dialog run: its names marked, its size from the one kept, or its own, within the
// screen; the user's new size is kept when the dialog closes. A dialog the platform draws
// itself keeps its own size, and nothing is kept for it.
int runSized(QFileDialog& dialog, FileDialogSize& size) {
  auto* names = new ShownNameDelegate(&dialog);
  dialog.setItemDelegate(names);
  // The name field's completion list lists the folder's names too: they are drawn apart as
  // the dialog's list draws them. What the field takes of a row is the name itself.
  if (auto* nameField = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    if (QCompleter* completion = nameField->completer()) {
      // Matched by the letters a user types for a name, as the log field's list is (first:
      // the completion's list takes its model, and its delegate, anew with it).
      completion->setModel(new TypedNameRows(&dialog, nameField, completion));
      completion->setCompletionRole(TypedNameRows::kTypedRole);
      auto* rows = new ShownNameDelegate(completion->popup());
      completion->popup()->setItemDelegate(rows);
      rows->drawsIn(completion->popup());
    }
  for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>())
    if (view->itemDelegate() == names) names->drawsIn(view);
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
                                    QMessageBox::StandardButtons buttons) {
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

QString severalNamesParagraph(const QStringList& alike) {
  return QString::fromUtf8("Этому имени отвечают несколько файлов:\n\n") + alike.join(QLatin1Char('\n')) +
         QLatin1Char('.');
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
  d.fileNameField->beep = [] { QApplication::beep(); };
  const std::shared_ptr<const FileNameField> names = d.fileNameField;
  d.openFile = [size, names](QWidget* parent, const QString& title, const QString& folder,
                             const QString& filter, int filterIndex) {
    ShownNameFileDialog dialog(parent, title, folder, filter, names);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = filter.split(QStringLiteral(";;"));
    if (filterIndex >= 1 && filterIndex <= filters.size()) dialog.selectNameFilter(filters[filterIndex - 1]);
    if (runSized(dialog, *size) != QDialog::Accepted) return QString();
    return dialog.selectedFiles().value(0);
  };
  d.saveFile = [size, names](QWidget* parent, const QString& title, const QString& proposed,
                             const QStringList& filters, int& filterIndex) {
    ShownNameFileDialog dialog(parent, title, proposed, filters.join(QStringLiteral(";;")), names);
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
