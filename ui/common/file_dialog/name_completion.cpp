#include "ui/common/file_dialog/name_completion.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QAbstractProxyModel>
#include <QCompleter>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "core/names/file_names.h"
#include "core/names/folder_names.h"
#include "ui/common/file_dialog/shown_names.h"
#include "ui/common/file_system_threads.h"
#include "ui/common/folder_news.h"
#include "ui/common/shown_path.h"
#include "ui/common/shown_row_completer.h"

namespace korvanta::ui {

namespace {

constexpr int kTypedRole = Qt::UserRole + 1;
constexpr int kPathRole = kNameCompletionPathRole;

QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The bytes of a folder as the store is asked for it: no "/" at its end but the root's.
std::string folderBytesOf(std::string bytes) {
  while (bytes.size() > 1 && bytes.back() == '/') bytes.pop_back();
  return bytes;
}

// A folder's names as listed from one judgement of it.
struct Listing {
  std::shared_ptr<const names::FolderJudgement> judgement;
  std::vector<names::ListedName> names;
};

// Null where the program's end or `stopped` came meanwhile.
std::shared_ptr<const Listing> listingOf(std::shared_ptr<const names::FolderJudgement> judgement,
                                         const std::function<bool()>& stopped = {}) {
  const auto ending = [&stopped] { return FolderNews::programEnding() || (stopped && stopped()); };
  auto listing = std::make_shared<Listing>();
  listing->names = names::listedNamesOf(*judgement, ending);
  if (ending()) return nullptr;
  listing->judgement = std::move(judgement);
  return listing;
}

}  // namespace

// The rows of the folder the text is typed in: each the folder as typed and the name as
// shown; matched by the folder as typed and the letters a user types for the name: a twin
// that stores combining marks by its reading with them where the typed name begins only
// that, so that each file is offered once.
class NameRows : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  void show(const QString& typedFolder, const std::string& folderBytes,
            std::shared_ptr<const Listing> listing) {
    beginResetModel();
    typedFolder_ = typedFolder;
    folderBytes_ = folderBytes;
    listing_ = std::move(listing);
    endResetModel();
  }
  const QString& typedFolder() const { return typedFolder_; }
  const std::string& folderBytes() const { return folderBytes_; }
  const Listing* listing() const { return listing_.get(); }
  std::shared_ptr<const Listing> sharedListing() const { return listing_; }

  // The text the rows are matched with next.
  void matching(const QString& text) {
    typedName_ = text.startsWith(typedFolder_) ? text.mid(typedFolder_.size()) : text;
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() || !listing_ ? 0 : static_cast<int>(listing_->names.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || !listing_ || index.row() >= rowCount()) return {};
    const names::ListedName& name = listing_->names[static_cast<std::size_t>(index.row())];
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
        return typedFolder_ + fromUtf8(name.shown);
      case kTypedRole: {
        const QString reading = fromUtf8(name.reading);
        if (!name.markedReading.empty() && !reading.startsWith(typedName_, Qt::CaseInsensitive)) {
          const QString marked = fromUtf8(name.markedReading);
          if (marked.startsWith(typedName_, Qt::CaseInsensitive)) return typedFolder_ + marked;
        }
        return typedFolder_ + reading;
      }
      case kPathRole: {
        std::string path = folderBytes_ == "/" ? folderBytes_ : folderBytes_ + '/';
        path += name.bytes;
        return pathLetters(path);
      }
      default:
        return {};
    }
  }

 private:
  QString typedFolder_;
  std::string folderBytes_;
  std::shared_ptr<const Listing> listing_;
  QString typedName_;
};

NameCompletion::NameCompletion(QLineEdit* field, std::function<QString()> folder)
    : QObject(field),
      field_(field),
      folder_(std::move(folder)),
      rows_(new NameRows(this)),
      current_(std::make_shared<std::atomic<std::uint64_t>>(0)) {
  // Every text is told to the rows before they are matched with it.
  completer_ = new ShownRowCompleter(
      rows_, kTypedRole, [rows = rows_](const QString& text) { rows->matching(text); }, this);
  completer_->setModelSorting(QCompleter::UnsortedModel);
  field->setCompleter(completer_);
  completer_->popup()->setItemDelegate(new ShownNameDelegate(completer_->popup()));
  connect(field, &QLineEdit::textEdited, this, &NameCompletion::follow);
  // The field hears of a pick after this: the row's path is kept with the text taken.
  connect(completer_, qOverload<const QModelIndex&>(&QCompleter::activated), this,
          [this](const QModelIndex& index) {
            const auto* shown = qobject_cast<const QAbstractProxyModel*>(completer_->completionModel());
            const QModelIndex row = shown ? shown->mapToSource(index) : index;
            picked_ = row.data(kPathRole).toString();
            pickedText_ = row.data(Qt::DisplayRole).toString();
            // A folder picked: its names are offered next.
            QMetaObject::invokeMethod(
                this, [this] { follow(field_->text()); }, Qt::QueuedConnection);
          });
  // A folder listed is judged anew: its rows follow.
  connect(FolderNews::instance(), &FolderNews::judged, this, [this](const QString& judged) {
    if (rows_->listing() && judged == pathLetters(rows_->folderBytes())) follow(field_->text());
  });
}

void NameCompletion::folderChanged() {
  rows_->show({}, {}, nullptr);
  if (!field_->text().contains(QLatin1Char('/'))) follow(field_->text());
}

QString NameCompletion::pickedPath() const { return field_->text() == pickedText_ ? picked_ : QString(); }

void NameCompletion::follow(const QString& text) {
  const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
  const QString typedFolder = text.left(slash + 1);
  const QString here = folder_();
  QString folder = typedFolder.startsWith(QLatin1Char('/')) ? typedFolder
                   : typedFolder.isEmpty()                  ? here
                                                            : here + QLatin1Char('/') + typedFolder;
  list(typedFolder, folder);
}

void NameCompletion::list(const QString& typedFolder, const QString& folder) {
  using Wait = names::FolderNames::Wait;
  const std::uint64_t generation = ++generation_;
  current_->store(generation);
  // The folder as typed read back to the folder it names; a share's never here.
  const names::ReadBack back = names::readBack(pathBytes(folder), Wait::No);
  std::shared_ptr<const names::FolderJudgement> judgement;
  const std::string bytes = folderBytesOf(back.path.native());
  if (back.judged) judgement = names::FolderNames::shared().of(bytes, Wait::No);
  if (judgement && rows_->listing() && rows_->listing()->judgement == judgement &&
      rows_->folderBytes() == bytes) {
    if (rows_->typedFolder() != typedFolder) rows_->show(typedFolder, bytes, rows_->sharedListing());
    return;
  }
  if (judgement && judgement->size() <= names::FolderNames::Limits{}.inlineNames) {
    rows_->show(typedFolder, bytes, listingOf(std::move(judgement)));
    complete();
    return;
  }
  // Rows of another folder, or of this one before it changed, are offered no more.
  rows_->show(typedFolder, bytes, nullptr);
  runBesideWindow(FileSystemWait::Listing, [self = QPointer<NameCompletion>(this), current = current_,
                                            generation, typedFolder, folder] {
    // A listing a later key has made of no use gives up, as at the program's end.
    const auto dropped = [&current, generation] {
      return FolderNews::programEnding() || current->load() != generation;
    };
    if (dropped()) return;
    const names::ReadBack back = names::readBack(pathBytes(folder), Wait::Yes);
    const std::string bytes = folderBytesOf(back.path.native());
    std::shared_ptr<const Listing> listing =
        listingOf(names::FolderNames::shared().of(bytes, Wait::Yes), dropped);
    if (!listing) return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, generation, typedFolder, bytes, listing] {
          if (!self || self->generation_ != generation) return;
          self->rows_->show(typedFolder, bytes, listing);
          self->complete();
        },
        Qt::QueuedConnection);
  });
}

// The rows matched again with the field's text, and the list opened where they offer some.
void NameCompletion::complete() {
  if (!field_->hasFocus() || field_->text().isEmpty()) return;
  const bool shown = completer_->popup()->isVisible();
  completer_->setCompletionPrefix(field_->text());
  if (shown || completer_->completionCount() > 0) completer_->complete();
}

}  // namespace korvanta::ui
