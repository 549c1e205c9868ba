#include "ui/common/file_dialog/file_dialog.h"
#include "ui/common/window_file_calls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "core/names/store/waiting_mounts.h"
#include "ui/common/box_text.h"
#include "ui/common/file_dialog/folder_list_model.h"
#include "ui/common/file_dialog/name_completion.h"
#include "ui/common/file_dialog/places.h"
#include "ui/common/file_dialog/shown_names.h"
#include "ui/common/file_system_threads.h"
#include "ui/common/folder_news.h"
#include "ui/common/shown_path.h"

namespace korvanta::ui {

namespace {

// Whether the window's thread may ask the file system about `path` (letters): it leads onto
// no file system whose calls may wait on a server or a daemon.
bool askableHere(const QString& path) { return !names::store::mayWait(pathBytes(path)); }

// The folder above `folder` (letters), by its text: "/" above the root's first folders.
QString parentOf(const QString& folder) {
  const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
  return slash <= 0 ? QStringLiteral("/") : folder.left(slash);
}

QString lastPartOf(const QString& path) {
  const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  return name.isEmpty() ? path : name;
}

// The patterns of a filter "Логи (*.log *.txt)": those between its last brackets; every
// name where it has none.
QStringList patternsOf(const QString& filter) {
  const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
  const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
  if (open < 0 || close < open) return {QStringLiteral("*")};
  return filter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The list: type-ahead goes to the first row whose letters (as a user types them) begin
// with the keys typed within the keyboard's interval, from the current row on. An empty
// search starts the typing afresh, as the view's own type-ahead does.
class FileList : public QTreeView {
 public:
  using QTreeView::QTreeView;

  void keyboardSearch(const QString& search) override {
    if (search.isEmpty()) {
      typedText_.clear();
      typed_.invalidate();
      return;
    }
    if (!model()) return;
    if (!typed_.isValid() || typed_.elapsed() > QApplication::keyboardInputInterval()) typedText_.clear();
    typed_.start();
    typedText_ += search;
    const int rows = model()->rowCount();
    if (rows == 0) return;
    // One letter typed again and again steps through the rows it begins; more letters
    // narrow the row from the current one on.
    const bool stepping = typedText_.count(typedText_.front()) == typedText_.size();
    const QString sought = stepping ? typedText_.left(1) : typedText_;
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    const int from = stepping ? current + 1 : std::max(current, 0);
    for (int k = 0; k < rows; ++k) {
      const QModelIndex index = model()->index((from + k) % rows, 0);
      if (index.data(FolderListModel::kTypedRole).toString().startsWith(sought, Qt::CaseInsensitive)) {
        setCurrentIndex(index);
        scrollTo(index);
        return;
      }
    }
  }

 private:
  QElapsedTimer typed_;
  QString typedText_;
};

// Fits the size, type and date columns of the list to what they show and gives the name
// the rest of the list's width, each time the list is resized or its rows change: they are
// cut only when the dialog is too narrow for them and a name.
class ColumnFitter : public QObject {
 public:
  explicit ColumnFitter(QTreeView* list) : QObject(list), list_(list) {
    list->viewport()->installEventFilter(this);
    QAbstractItemModel* rows = list->model();
    connect(rows, &QAbstractItemModel::modelReset, this, [this] { fitLater(); });
    connect(rows, &QAbstractItemModel::layoutChanged, this, [this] { fitLater(); });
    connect(rows, &QAbstractItemModel::rowsInserted, this, [this] { fitLater(); });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) fit();
    return QObject::eventFilter(watched, event);
  }

 private:
  void fitLater() {
    if (std::exchange(pending_, true)) return;
    QMetaObject::invokeMethod(
        this, [this] { fit(); }, Qt::QueuedConnection);
  }
  void fit() {
    pending_ = false;
    QHeaderView* header = list_->header();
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
  bool pending_ = false;
};

QStringList& visited() {
  static QStringList folders;
  return folders;
}

// Each control named on the accessibility bus and for the tests.
template <class W>
W* named(W* widget, const char* objectName, const QString& accessible) {
  widget->setObjectName(QLatin1String(objectName));
  widget->setAccessibleName(accessible);
  return widget;
}

constexpr int kFolderRole = Qt::UserRole + 1;

// How long a folder is read before the list says it is being read.
constexpr int kSayReadingAfterMs = 300;

}  // namespace

// What a typed text or a picked row stands for.
struct FileDialog::Named {
  QString path;       // the file or folder
  QStringList alike;  // the names (as paths are shown) it reads as, where several are
  bool judged = true;
  bool folder = false;
  bool exists = false;  // a link to nothing too
  bool leads = false;   // to a file or a folder

  // `back` read back from the text typed as `asTyped`, with the file system asked about
  // the path it names: beside the window, or on the window's thread where that path may
  // not wait.
  static Named of(const QString& asTyped, const ReadBackPath& back, bool onWindow) {
    Named named;
    if (!back.judged) {
      named.judged = false;
      return named;
    }
    if (!back.alike.isEmpty()) {
      named.alike = back.alike;
      return named;
    }
    named.path = back.path.isEmpty() ? asTyped : back.path;
    if (!statOf(named, onWindow)) return notKnown();
    if (!named.exists && named.path != asTyped) {
      named.path = asTyped;
      if (!statOf(named, onWindow)) return notKnown();
    }
    return named;
  }
  // The file system asked about the path named: false where the window's thread may not
  // ask it (it may wait), with no call made.
  static bool statOf(Named& named, bool onWindow) {
    // A link to nothing is there: it is named by the text, and its caller tells what it leads to.
    const std::string bytes = pathBytes(named.path);
    const std::optional<PathEntry> entry = onWindow ? onWindowEntryOf(bytes) : entryOfPath(bytes);
    if (!entry) return false;
    named.exists = entry->exists;
    named.leads = entry->leads;
    named.folder = entry->folder;
    return true;
  }
  static Named notKnown() {
    Named named;
    named.judged = false;
    return named;
  }
};

FileDialog::FileDialog(QWidget* parent, Mode mode, const QString& title, const QString& start,
                       const QStringList& filters, int filterIndex,
                       std::shared_ptr<const FileNameField> names,
                       std::function<void(QWidget*, const QString&)> error)
    : QDialog(parent), mode_(mode), names_(std::move(names)), error_(std::move(error)), filters_(filters) {
  setWindowTitle(title);
  setObjectName(mode == Mode::Open ? QStringLiteral("openFileDialog") : QStringLiteral("saveFileDialog"));
  setAccessibleName(title);
  setSizeGripEnabled(true);
  build();
  if (filters_.isEmpty()) filters_ << QString();
  for (const QString& filter : filters_) typeField_->addItem(filter);
  typeField_->setCurrentIndex(std::clamp(filterIndex, 1, static_cast<int>(filters_.size())) - 1);
  model_->setNameFilters(patternsOf(typeField_->currentText()));
  connect(typeField_, &QComboBox::currentIndexChanged, this, &FileDialog::filterChosen);

  // Where the save dialog's proposal names no folder, its last part is the name proposed.
  // A proposal on a share is taken so with no call on it.
  QString folder = start.isEmpty() ? QDir::homePath() : QDir::cleanPath(start);
  const std::optional<bool> startIsFolder = onWindowIsFolder(pathBytes(folder));
  if (mode == Mode::Save && folder != QLatin1String("/") && !startIsFolder.value_or(false)) {
    nameField_->setText(lastPartOf(folder));
    folder = parentOf(folder);
  }
  start_ = folder;
  addPlaces({});
  readUserMounts(this, [this](const QStringList& mounts) { addPlaces(mounts); });
  showFolder(folder, true);
  nameField_->setFocus(Qt::OtherFocusReason);
  updateButtons();
}

FileDialog::~FileDialog() = default;

void FileDialog::build() {
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  auto* folderLabel =
      named(new QLabel(QStringLiteral("Перейти к:"), this), "folderLabel", QStringLiteral("Перейти к:"));
  folderField_ = named(new QComboBox(this), "folderField", QStringLiteral("Перейти к:"));
  folderField_->setEditable(true);
  folderField_->setInsertPolicy(QComboBox::NoInsert);
  folderField_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  folderField_->setMinimumContentsLength(12);
  folderField_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  folderField_->lineEdit()->setObjectName(QStringLiteral("folderFieldText"));
  folderField_->lineEdit()->setAccessibleName(QStringLiteral("Перейти к:"));
  folderLabel->setBuddy(folderField_);
  top->addWidget(folderLabel);
  top->addWidget(folderField_, 1);
  // The navigation buttons, one family.
  struct Navigation {
    QToolButton** button;
    const char* name;
    const char* caption;
    QStyle::StandardPixmap icon;
    QKeySequence keys;
    void (FileDialog::*act)();
  };
  const Navigation buttons[] = {
      {&back_, "backButton", "Назад", QStyle::SP_ArrowBack, QKeySequence(Qt::ALT | Qt::Key_Left), nullptr},
      {&forward_, "forwardButton", "Вперёд", QStyle::SP_ArrowForward, QKeySequence(Qt::ALT | Qt::Key_Right),
       nullptr},
      {&up_, "upButton", "Вверх", QStyle::SP_FileDialogToParent, QKeySequence(Qt::ALT | Qt::Key_Up),
       &FileDialog::goUp},
      {&newFolder_, "newFolderButton", "Новая папка", QStyle::SP_FileDialogNewFolder, QKeySequence(),
       &FileDialog::newFolder}};
  for (const Navigation& n : buttons) {
    if (n.button == &newFolder_ && mode_ != Mode::Save) continue;
    const QString caption = QString::fromUtf8(n.caption);
    auto* button = named(new QToolButton(this), n.name, caption);
    button->setIcon(style()->standardIcon(n.icon, nullptr, this));
    button->setText(caption);
    button->setToolTip(caption);
    button->setAutoRaise(true);
    if (!n.keys.isEmpty()) button->setShortcut(n.keys);
    *n.button = button;
    top->addWidget(button);
    if (n.act) connect(button, &QToolButton::clicked, this, n.act);
  }
  connect(back_, &QToolButton::clicked, this, [this] { step(-1); });
  connect(forward_, &QToolButton::clicked, this, [this] { step(+1); });
  layout->addLayout(top);

  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setObjectName(QStringLiteral("placesSplitter"));
  split->setChildrenCollapsible(false);
  places_ = named(new QListWidget(split), "placesList", QStringLiteral("Места"));
  places_->setTextElideMode(Qt::ElideMiddle);
  connect(places_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { goTo(item->data(kFolderRole).toString()); });
  connect(places_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { goTo(item->data(kFolderRole).toString()); });

  model_ = new FolderListModel(this);
  model_->setShowHidden(false);
  list_ = named(new FileList(split), "fileList", QStringLiteral("Файлы"));
  list_->setModel(model_);
  list_->setRootIsDecorated(false);
  list_->setItemsExpandable(false);
  list_->setUniformRowHeights(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setTextElideMode(Qt::ElideRight);
  list_->setSortingEnabled(true);
  list_->sortByColumn(FolderListModel::NameColumn, Qt::AscendingOrder);
  list_->header()->setStretchLastSection(false);
  named(list_->header(), "fileListHeader", QStringLiteral("Столбцы"));
  // The model gives each name as the window shows it (a twin raw); it is drawn fitted.
  list_->setItemDelegate(new ShownNameDelegate(list_));
  new ColumnFitter(list_);
  connect(list_, &QAbstractItemView::activated, this, &FileDialog::rowActivated);
  connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) { rowCurrent(index); });
  connect(model_, &FolderListModel::stateChanged, this, [this] { showState(); });
  state_ = named(new QLabel(list_->viewport()), "folderState", QStringLiteral("Состояние папки"));
  state_->setTextFormat(Qt::PlainText);
  state_->setAlignment(Qt::AlignCenter);
  state_->setWordWrap(true);
  state_->hide();
  list_->viewport()->installEventFilter(this);
  split->addWidget(places_);
  split->addWidget(list_);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 4);
  split->setSizes({150, 600});
  layout->addWidget(split, 1);

  auto* bottom = new QGridLayout;
  auto* nameLabel =
      named(new QLabel(QStringLiteral("Имя файла:"), this), "fileNameLabel", QStringLiteral("Имя файла:"));
  nameField_ = named(new QLineEdit(this), "fileNameField", QStringLiteral("Имя файла:"));
  nameLabel->setBuddy(nameField_);
  auto* typeLabel =
      named(new QLabel(QStringLiteral("Тип файлов:"), this), "fileTypeLabel", QStringLiteral("Тип файлов:"));
  typeField_ = named(new QComboBox(this), "fileTypeField", QStringLiteral("Тип файлов:"));
  typeField_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  typeField_->setMinimumContentsLength(12);
  typeLabel->setBuddy(typeField_);
  const QString acceptCaption = mode_ == Mode::Save ? QStringLiteral("Сохранить") : QStringLiteral("Открыть");
  acceptButton_ = named(new QPushButton(acceptCaption, this), "acceptButton", acceptCaption);
  cancelButton_ =
      named(new QPushButton(QStringLiteral("Отмена"), this), "cancelButton", QStringLiteral("Отмена"));
  // Enter is the dialog's own (keyPressEvent): it takes what has the focus, never a button
  // that merely stands as the default.
  for (QPushButton* button : {acceptButton_, cancelButton_}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  connect(acceptButton_, &QPushButton::clicked, this, &FileDialog::press);
  connect(cancelButton_, &QPushButton::clicked, this, &FileDialog::reject);
  bottom->addWidget(nameLabel, 0, 0);
  bottom->addWidget(nameField_, 0, 1);
  bottom->addWidget(acceptButton_, 0, 2);
  bottom->addWidget(typeLabel, 1, 0);
  bottom->addWidget(typeField_, 1, 1);
  bottom->addWidget(cancelButton_, 1, 2);
  bottom->setColumnStretch(1, 1);
  layout->addLayout(bottom);

  completion_ = new NameCompletion(nameField_, [this] { return folder(); });
  nameField_->installEventFilter(this);
  folderField_->lineEdit()->installEventFilter(this);
  connect(nameField_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (lookUp_ && text != lookingUpFor_) leaveLookUp();
    updateButtons();
  });
  connect(folderField_, &QComboBox::activated, this,
          [this](int index) { goTo(folderField_->itemData(index, kFolderRole).toString()); });
  // A folder judged since it was shown may show otherwise now.
  connect(FolderNews::instance(), &FolderNews::judged, this, [this](const QString& judged) {
    for (int k = 0; k < folderField_->count(); ++k) {
      const QString each = folderField_->itemData(k, kFolderRole).toString();
      if (each.startsWith(judged)) folderField_->setItemText(k, shownPath(each));
    }
    list_->viewport()->update();
  });
  QWidget* const order[] = {nameField_, typeField_, acceptButton_, cancelButton_,
                            list_,      places_,    folderField_};
  for (std::size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);
}

void FileDialog::addPlaces(const QStringList& mounts) {
  places_->clear();
  const auto add = [this](const QString& label, const QString& folder, QStyle::StandardPixmap icon) {
    auto* item = new QListWidgetItem(style()->standardIcon(icon, nullptr, this), label, places_);
    item->setData(kFolderRole, folder);
    item->setToolTip(shownPath(folder));
  };
  add(QStringLiteral("Домашняя папка"), QDir::homePath(), QStyle::SP_DirHomeIcon);
  add(QStringLiteral("Файловая система"), QStringLiteral("/"), QStyle::SP_DriveHDIcon);
  add(lastPartOf(shownPath(start_)), start_, QStyle::SP_DirIcon);
  for (const QString& point : mounts) add(lastPartOf(shownPath(point)), point, QStyle::SP_DriveNetIcon);
}

QString FileDialog::folder() const { return model_->folder(); }

int FileDialog::chosenFilter() const { return typeField_->currentIndex() + 1; }

QStringList FileDialog::visitedFolders() { return visited(); }

void FileDialog::goTo(const QString& folder) {
  if (folder.isEmpty() || folder == this->folder()) return;
  showFolder(QDir::cleanPath(folder), true);
}

// Shows `folder`'s entries (read beside the window by the model), `record`ing it in the
// dialog's back and forward steps.
void FileDialog::showFolder(const QString& folder, bool record) {
  leaveLookUp();
  if (record) {
    if (!history_.empty()) history_.resize(at_ + 1);
    history_.push_back(folder);
    at_ = history_.size() - 1;
  }
  QStringList& folders = visited();
  folders.removeAll(folder);
  folders.prepend(folder);
  constexpr qsizetype kVisitedKept = 30;
  if (folders.size() > kVisitedKept) folders.resize(kVisitedKept);
  model_->setFolder(folder);
  delete std::exchange(pendingCurrent_, nullptr);
  selectedPath_.clear();
  selectedText_.clear();
  {
    const QSignalBlocker quiet(folderField_);
    folderField_->clear();
    for (const QString& each : folders) {
      folderField_->addItem(shownPath(each));
      folderField_->setItemData(folderField_->count() - 1, each, kFolderRole);
    }
    folderField_->setCurrentIndex(0);
  }
  completion_->folderChanged();
  updateButtons();
  showState();
}

void FileDialog::step(int by) {
  const std::ptrdiff_t to = static_cast<std::ptrdiff_t>(at_) + by;
  if (to < 0 || to >= std::ssize(history_)) return;
  at_ = static_cast<std::size_t>(to);
  showFolder(history_[at_], false);
}

void FileDialog::goUp() {
  if (folder() == QLatin1String("/")) return;
  const QString from = folder();
  goTo(parentOf(from));
  // The folder come from stays current, as a user looks for it again.
  makeCurrentOnceListed(from);
}

// Makes the row of `path` current once the folder shown lists it (at once where it does),
// unless another folder is shown first.
void FileDialog::makeCurrentOnceListed(const QString& path) {
  delete std::exchange(pendingCurrent_, nullptr);
  const auto mark = [this, path] {
    const int row = model_->rowOf(path);
    if (row < 0) return false;
    list_->setCurrentIndex(model_->index(row, 0));
    list_->scrollTo(list_->currentIndex());
    return true;
  };
  if (mark()) return;
  pendingCurrent_ = new QObject(this);
  connect(model_, &FolderListModel::listed, pendingCurrent_, [this, mark] {
    if (mark()) pendingCurrent_->deleteLater();
  });
}

// «Перейти к:» typed: the folder its text names, read back as the window reads a shown path.
void FileDialog::goToTyped() {
  const QString text = folderField_->currentText().trimmed();
  if (text.isEmpty()) return;
  const int listed = folderField_->findText(text);
  if (listed >= 0) return goTo(folderField_->itemData(listed, kFolderRole).toString());
  const ReadBackPath back = readBackPath(text, names::FolderNames::Wait::No);
  goTo(back.path.isEmpty() ? text : back.path);
}

void FileDialog::updateButtons() {
  back_->setEnabled(at_ > 0);
  forward_->setEnabled(at_ + 1 < history_.size());
  up_->setEnabled(folder() != QLatin1String("/"));
  acceptButton_->setEnabled(!lookUp_ && !nameField_->text().isEmpty());
}

// What the list says of a folder it cannot show: in the list, never a box, so that the
// dialog answers and another folder is a click away.
void FileDialog::showState() {
  QString said;
  switch (model_->state()) {
    case FolderListModel::State::Reading:
      // Said once the reading takes a while: a folder read at once flashes no words.
      QTimer::singleShot(kSayReadingAfterMs, this, [this, reading = folder()] {
        if (model_->state() != FolderListModel::State::Reading || folder() != reading) return;
        state_->setText(QStringLiteral("Папка читается…"));
        state_->show();
      });
      break;
    case FolderListModel::State::NotAnswering:
      said = QStringLiteral("Папка не отвечает.");
      break;
    case FolderListModel::State::Missing:
      said = QStringLiteral("Папки нет.");
      break;
    case FolderListModel::State::Unlistable:
      said = QStringLiteral("Папку нельзя прочитать.");
      break;
    case FolderListModel::State::Listed:
      break;
  }
  state_->setText(said);
  state_->setVisible(!said.isEmpty());
  state_->setGeometry(list_->viewport()->rect().adjusted(8, 8, -8, -8));
}

void FileDialog::rowActivated(const QModelIndex& index) {
  if (!index.isValid()) return;
  const int row = index.row();
  if (model_->isFolderAt(row)) return goTo(model_->pathAt(row));
  rowCurrent(index);
  press();
}

// A file's row made current puts its name, as the list shows it, in «Имя файла:»; the
// press then takes that very file.
void FileDialog::rowCurrent(const QModelIndex& index) {
  if (!index.isValid() || model_->isFolderAt(index.row())) return;
  const QModelIndex name = index.siblingAtColumn(FolderListModel::NameColumn);
  selectedText_ = name.data(Qt::DisplayRole).toString();
  selectedPath_ = model_->pathAt(index.row());
  if (nameField_->text() != selectedText_) nameField_->setText(selectedText_);
}

void FileDialog::filterChosen(int index) { model_->setNameFilters(patternsOf(typeField_->itemText(index))); }

// «Новая папка»: a name asked for, and the folder made beside the window, where the share
// it lies on may wait; once made it is the current row.
void FileDialog::newFolder() {
  bool given = false;
  const QString name =
      QInputDialog::getText(this, QStringLiteral("Новая папка"), QStringLiteral("Имя папки:"),
                            QLineEdit::Normal, QStringLiteral("Новая папка"), &given)
          .trimmed();
  if (!given || name.isEmpty()) return;
  const QString made = folder() == QLatin1String("/") ? folder() + name : folder() + QLatin1Char('/') + name;
  runBesideWindow(FileSystemWait::Lookup, [self = QPointer<FileDialog>(this), made] {
    if (FolderNews::programEnding()) return;
    const int failed = makeFolder(pathBytes(made));
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, made, failed] {
          if (!self || FolderNews::programEnding()) return;
          if (failed) {
            if (self->error_)
              self->error_(self, QStringLiteral("Папка не создана:\n\n") + shownPath(made) +
                                     QStringLiteral(".\n\n") + QString::fromLocal8Bit(std::strerror(failed)));
            return;
          }
          if (self->folder() != parentOf(made)) return;
          // Read again, the new folder current once listed.
          self->model_->setFolder(self->folder());
          self->makeCurrentOnceListed(made);
        },
        Qt::QueuedConnection);
  });
}

QString FileDialog::absolute(const QString& typed) const {
  if (typed.startsWith(QLatin1Char('/'))) return QDir::cleanPath(typed);
  return QDir::cleanPath(folder() + QLatin1Char('/') + typed);
}

void FileDialog::accept() { press(); }

// The press taken: the file the text or the row stands for, looked up beside the window
// where the window's thread may not ask.
void FileDialog::press() {
  // A press while the name is looked up starts nothing: the lookup answers it.
  if (lookUp_) return;
  const QString text = nameField_->text();
  if (text.isEmpty()) return;
  QString exact = completion_->pickedPath();
  if (exact.isEmpty() && text == selectedText_) exact = selectedPath_;
  const QString asTyped = absolute(text);
  if (!askableHere(exact.isEmpty() ? asTyped : exact)) return lookUpBeside(asTyped, exact);
  if (!exact.isEmpty())
    return takeOrLookUp(Named::of(exact, ReadBackPath{exact, {}, true}, true), asTyped, exact);
  const std::optional<PathEntry> typedEntry = onWindowEntryOf(pathBytes(asTyped));
  if (!typedEntry) return lookUpBeside(asTyped, exact);
  if (typedEntry->exists)
    return takeOrLookUp(Named::of(asTyped, ReadBackPath{asTyped, {}, true}, true), asTyped, exact);
  const ReadBackPath back = readBackPath(asTyped, names::FolderNames::Wait::No);
  if (!back.judged || (!back.path.isEmpty() && !askableHere(back.path))) return lookUpBeside(asTyped, exact);
  takeOrLookUp(Named::of(asTyped, back, true), asTyped, exact);
}

void FileDialog::takeOrLookUp(const Named& named, const QString& asTyped, const QString& exact) {
  if (!named.judged) return lookUpBeside(asTyped, exact);
  take(named);
}

void FileDialog::take(const Named& named) {
  if (!named.alike.isEmpty()) {
    // The save dialog writes no file; the open dialog finds none.
    const QString refusal =
        mode_ == Mode::Save ? QStringLiteral("Файл не сохранён.") : QStringLiteral("Файл не найден.");
    if (names_ && names_->beep) names_->beep();
    if (error_) error_(this, refusal + QStringLiteral("\n\n") + severalNamesParagraph(named.alike));
    return;
  }
  if (named.folder) {
    nameField_->clear();
    return goTo(named.path);
  }
  // The open dialog opens a file, never a link that leads nowhere.
  if (mode_ == Mode::Open && !named.leads) {
    if (error_)
      error_(this, QStringLiteral("Файл не найден:\n\n") + shownPath(named.path) + QLatin1Char('.'));
    return;
  }
  chosen_ = named.path;
  QDialog::accept();
}

// A text whose folder is not judged yet, or lies on a share, is looked up beside the
// window, which answers meanwhile; the press is taken once the answer comes, unless the
// wait was left, the dialog has closed, or the program ends.
void FileDialog::lookUpBeside(const QString& asTyped, const QString& exact) {
  const std::uint64_t id = ++lookUps_;
  lookUp_ = id;
  lookingUpFor_ = nameField_->text();
  setCursor(Qt::BusyCursor);
  // The focus the accept button held stays in the name field, never handed to «Отмена»,
  // where the next Enter would close the dialog.
  focusBack_ = acceptButton_->hasFocus() ? acceptButton_ : nullptr;
  if (focusBack_) nameField_->setFocus(Qt::OtherFocusReason);
  acceptButton_->setEnabled(false);
  std::function<ReadBackPath(const QString&)> lookUp = names_ ? names_->lookUp : nullptr;
  runBesideWindow(FileSystemWait::Lookup,
                  [self = QPointer<FileDialog>(this), asTyped, exact, id, lookUp = std::move(lookUp)] {
                    if (FolderNews::programEnding()) return;
                    const ReadBackPath back = !exact.isEmpty() ? ReadBackPath{exact, {}, true}
                                              : lookUp         ? lookUp(asTyped)
                                                       : readBackPath(asTyped, names::FolderNames::Wait::Yes);
                    const Named named = Named::of(exact.isEmpty() ? asTyped : exact, back, false);
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [self, id, named] {
                          if (!self || self->lookUp_ != id) return;
                          self->leaveLookUp();
                          if (!self->isVisible() || FolderNews::programEnding()) return;
                          self->take(named);
                        },
                        Qt::QueuedConnection);
                  });
}

// The wait left or answered: the button as the text makes it, the focus back on it where
// it was taken from it, and the cursor back.
void FileDialog::leaveLookUp() {
  if (!lookUp_) return;
  lookUp_ = 0;
  unsetCursor();
  updateButtons();
  if (const QPointer<QWidget> back = std::exchange(focusBack_, nullptr);
      back && back->isEnabled() && nameField_->hasFocus())
    back->setFocus(Qt::OtherFocusReason);
}

bool FileDialog::eventFilter(QObject* watched, QEvent* event) {
  if (takesEnter(watched, event)) return true;
  if (watched == list_->viewport() && event->type() == QEvent::Resize)
    state_->setGeometry(list_->viewport()->rect().adjusted(8, 8, -8, -8));
  return QDialog::eventFilter(watched, event);
}

// Enter is taken where it is pressed: in the name field a press, in «Перейти к:» the folder
// typed, on a button its click. (The list takes its own: activated.) The fields are heard
// before they pass the key on, so that the dialog never mistakes whose key it is; the
// completion list, while open, takes the key for its row first.
bool FileDialog::takesEnter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
  if (watched == nameField_) {
    press();
    return true;
  }
  if (watched == folderField_->lineEdit()) {
    goToTyped();
    return true;
  }
  return false;
}

void FileDialog::keyPressEvent(QKeyEvent* event) {
  // Esc leaves a lookup, the dialog kept with its name; a second Esc closes it.
  if (lookUp_ && event->matches(QKeySequence::Cancel)) {
    leaveLookUp();
    event->accept();
    return;
  }
  QWidget* focus = QApplication::focusWidget();
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    if (auto* button = qobject_cast<QAbstractButton*>(focus)) button->click();
    return;
  }
  if (event->key() == Qt::Key_Backspace && !qobject_cast<QLineEdit*>(focus)) {
    event->accept();
    return goUp();
  }
  QDialog::keyPressEvent(event);
}

int runSized(FileDialog& dialog, FileDialogSize& size) {
  const QWidget* parent = dialog.parentWidget();
  QScreen* screen = parent ? parent->screen() : QApplication::primaryScreen();
  // Within the screen with the frame the desktop adds.
  const QRect room =
      (screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768)).marginsRemoved(desktopFrame(dialog));
  const std::optional<QSize> kept = size.kept ? size.kept() : std::nullopt;
  const QSize start = (kept ? *kept : builtInFileDialogSize(parent)).boundedTo(room.size());
  dialog.resize(start);
  // Over its parent's window.
  QRect place(QPoint(), start);
  place.moveCenter(parent ? parent->window()->frameGeometry().center() : room.center());
  place.moveLeft(
      std::clamp(place.left(), room.left(), std::max(room.left(), room.right() + 1 - place.width())));
  place.moveTop(
      std::clamp(place.top(), room.top(), std::max(room.top(), room.bottom() + 1 - place.height())));
  dialog.move(place.topLeft());
  const int result = dialog.exec();
  if (dialog.size() != start && size.keep) size.keep(dialog.size());
  return result;
}

}  // namespace korvanta::ui
