#include "ui/common/file_dialog/folder_list_model.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCollator>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileIconProvider>
#include <QHash>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/names/file_names.h"
#include "core/names/folder_names.h"
#include "core/names/store/waiting_mounts.h"
#include "core/text/hidden_letters.h"
#include "ui/common/file_system_threads.h"
#include "ui/common/folder_news.h"
#include "ui/common/shown_path.h"

namespace korvanta::ui {

namespace {

constexpr std::int64_t kNoTime = std::numeric_limits<std::int64_t>::min();

QString fromUtf8(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString fromUtf16(const std::u16string& s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

// The locale sizes and dates are written in: the user's, or Russian where the user's is
// the bare C locale, whose words are English.
QLocale shownLocale() {
  const QLocale user;
  return user.language() == QLocale::C ? QLocale(QLocale::Russian, QLocale::Russia) : user;
}

// A size in bytes as the list shows it, in Russian units: "512 байт", "1,5 КиБ".
QString shownSize(std::int64_t bytes, const QLocale& locale) {
  if (bytes < 1024) {
    const std::int64_t last = bytes % 10;
    const std::int64_t lastTwo = bytes % 100;
    const char* word = (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) ? " байта" : " байт";
    return locale.toString(static_cast<qlonglong>(bytes)) + QString::fromUtf8(word);
  }
  static const char* const kUnits[] = {" КиБ", " МиБ", " ГиБ", " ТиБ", " ПиБ", " ЭиБ"};
  double value = static_cast<double>(bytes) / 1024.0;
  std::size_t unit = 0;
  while (value >= 1024.0 && unit + 1 < std::size(kUnits)) {
    value /= 1024.0;
    ++unit;
  }
  return locale.toString(value, 'f', 1) + QString::fromUtf8(kUnits[unit]);
}

// The type of an entry by its shown name alone: «Папка», or «Файл» and the name's extension
// in capitals («Файл CSV»), a name with no extension (or only a leading dot) «Файл».
QString shownType(const QString& shown, bool folder) {
  if (folder) return QString::fromUtf8("Папка");
  const qsizetype dot = shown.lastIndexOf(QLatin1Char('.'));
  if (dot <= 0 || dot + 1 >= shown.size()) return QString::fromUtf8("Файл");
  return QString::fromUtf8("Файл ") + shown.mid(dot + 1).toUpper();
}

}  // namespace

// One entry of the folder, everything the list shows of it worked out beside the window.
struct FolderEntry {
  QString name;         // path letters of its bytes
  QString shown;        // as the list shows it
  QString typed;        // the letters a user types for it
  QString markedTyped;  // and those of a twin with its stored marks, where they differ
  QString type;
  QString size;  // empty for a folder or where not read
  QString modified;
  std::int64_t bytes = -1;
  std::int64_t modifiedNs = kNoTime;
  bool folder = false;
  bool raw = false;
  bool hidden = false;
};

struct FolderListModel::Listing {
  QString folder;
  std::shared_ptr<const names::FolderJudgement> judged;
  State state = State::Reading;
  std::vector<FolderEntry> entries;
  std::vector<QCollatorSortKey> nameKeys;  // by entry, for the name order
  QHash<QString, int> byName;              // an entry by its name's letters
};

namespace {

struct Arrangement {
  QStringList filters;
  bool showHidden = false;
  int column = FolderListModel::NameColumn;
  Qt::SortOrder order = Qt::AscendingOrder;
  bool operator==(const Arrangement&) const = default;
};

}  // namespace

struct FolderListModel::Arranged {
  std::shared_ptr<const Listing> listing;
  Arrangement arrangement;
  std::vector<int> rows;        // the entry of each row
  std::vector<int> rowOfEntry;  // the row of each entry, -1 where left out
};

namespace {

using Listing = FolderListModel::Listing;
using Arranged = FolderListModel::Arranged;
using Stopped = std::function<bool()>;

struct Read {
  std::shared_ptr<Listing> listing;  // null where stopped or unchanged
  bool unchanged = false;            // judged as `unlessJudged` was
};

// The entries of the folder whose letters are `folder`, judged by `judge` or by the store
// (waited for) and read beside the window; nothing where `stopped` answered true meanwhile,
// or where the folder's judgement is `unlessJudged` (the store's kept one: the folder has not
// changed since it was listed).
Read readFolder(const QString& folder, const FolderJudge& judge,
                const std::shared_ptr<const names::FolderJudgement>& unlessJudged, const Stopped& stopped) {
  auto listing = std::make_shared<Listing>();
  listing->folder = folder;
  const std::string folderBytes = pathBytes(folder);
  listing->judged = judge ? judge(folderBytes)
                          : names::FolderNames::shared().of(folderBytes, names::FolderNames::Wait::Yes);
  const names::FolderJudgement* judged = listing->judged.get();
  if (!judged || stopped()) return {};
  if (listing->judged == unlessJudged) return {nullptr, true};
  switch (judged->listing()) {
    case names::FolderJudgement::Listing::Missing:
      listing->state = FolderListModel::State::Missing;
      return {listing};
    case names::FolderJudgement::Listing::Unlistable:
      listing->state = FolderListModel::State::Unlistable;
      return {listing};
    case names::FolderJudgement::Listing::Listed:
      listing->state = FolderListModel::State::Listed;
      break;
  }
  const int fd = ::open(folderBytes.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const std::string prefix = folderBytes.back() == '/' ? folderBytes : folderBytes + '/';
  const QLocale locale = shownLocale();
  QCollator collator(locale);
  collator.setNumericMode(true);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  listing->entries.reserve(judged->size());
  listing->nameKeys.reserve(judged->size());
  listing->byName.reserve(static_cast<qsizetype>(judged->size()));
  for (std::size_t k = 0; k < judged->size(); ++k) {
    if (k % names::kNamesBetweenStopAsks == 0 && stopped()) {
      if (fd >= 0) ::close(fd);
      return {};
    }
    const std::string_view name = judged->name(k);
    FolderEntry e;
    e.name = pathLetters(name);
    e.folder = judged->isFolder(k);
    e.raw = judged->isTwin(k);
    e.hidden = !name.empty() && name.front() == '.';
    e.shown = e.raw ? fromUtf16(text::rawShownName(text::pathLettersFromBytes(name)))
                    : fromUtf8(text::shownNameUtf8(names::readableFileName(name)));
    const names::TypedReadings typed = names::typedReadingsOf(name, e.raw);
    e.typed = fromUtf8(typed.reading);
    e.markedTyped = fromUtf8(typed.markedReading);
    e.type = shownType(e.shown, e.folder);
    struct stat st {};
    const std::string nameBytes(name);
    bool known = fd >= 0 && ::fstatat(fd, nameBytes.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (known && S_ISLNK(st.st_mode)) {
      // A link is followed only where its target lies on no file system that may wait; a
      // link that leads nowhere shows its own.
      struct stat target {};
      if (names::store::mayWait(prefix + nameBytes))
        known = false;
      else if (::fstatat(fd, nameBytes.c_str(), &target, 0) == 0)
        st = target;
    }
    if (known) {
      e.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
      e.modified =
          locale.toString(QDateTime::fromMSecsSinceEpoch(e.modifiedNs / 1'000'000), QLocale::ShortFormat);
      if (!e.folder) {
        e.bytes = static_cast<std::int64_t>(st.st_size);
        e.size = shownSize(e.bytes, locale);
      }
    }
    listing->byName.insert(e.name, static_cast<int>(listing->entries.size()));
    listing->nameKeys.push_back(collator.sortKey(e.typed));
    listing->entries.push_back(std::move(e));
  }
  if (fd >= 0) ::close(fd);
  return {listing};
}

// The rows of `listing` under `arrangement`: its entries filtered and sorted, the folders
// first; null where `stopped` answered true meanwhile.
std::shared_ptr<Arranged> arrangeListing(std::shared_ptr<const Listing> listing,
                                         const Arrangement& arrangement, const Stopped& stopped) {
  auto arranged = std::make_shared<Arranged>();
  arranged->arrangement = arrangement;
  const std::vector<FolderEntry>& entries = listing->entries;
  std::vector<QRegularExpression> patterns;
  for (const QString& filter : arrangement.filters) {
    const QString pattern = filter.trimmed();
    if (pattern.isEmpty()) continue;
    patterns.emplace_back(QRegularExpression::wildcardToRegularExpression(pattern),
                          QRegularExpression::CaseInsensitiveOption);
  }
  const bool everyFile =
      patterns.empty() || std::any_of(arrangement.filters.begin(), arrangement.filters.end(),
                                      [](const QString& f) { return f.trimmed() == QLatin1String("*"); });
  arranged->rowOfEntry.assign(entries.size(), -1);
  arranged->rows.reserve(entries.size());
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (k % names::kNamesBetweenStopAsks == 0 && stopped()) return nullptr;
    const FolderEntry& e = entries[k];
    if (e.hidden && !arrangement.showHidden) continue;
    if (!e.folder && !everyFile) {
      const QString reading = e.raw ? e.typed : e.shown;
      const bool matches = std::any_of(patterns.begin(), patterns.end(), [&](const QRegularExpression& p) {
        return p.match(e.name).hasMatch() || p.match(reading).hasMatch();
      });
      if (!matches) continue;
    }
    arranged->rows.push_back(static_cast<int>(k));
  }
  const std::vector<QCollatorSortKey>& keys = listing->nameKeys;
  const auto byName = [&](int a, int b) {
    const int c = keys[static_cast<std::size_t>(a)].compare(keys[static_cast<std::size_t>(b)]);
    if (c != 0) return c < 0;
    return entries[static_cast<std::size_t>(a)].name < entries[static_cast<std::size_t>(b)].name;
  };
  // Within the folders and within the files: the column's order, ties by name.
  const auto inColumn = [&](int a, int b) {
    const FolderEntry& x = entries[static_cast<std::size_t>(a)];
    const FolderEntry& y = entries[static_cast<std::size_t>(b)];
    switch (arrangement.column) {
      case FolderListModel::SizeColumn:
        if (x.bytes != y.bytes) return x.bytes < y.bytes;
        break;
      case FolderListModel::TypeColumn:
        if (const int c = QString::compare(x.type, y.type, Qt::CaseInsensitive); c != 0) return c < 0;
        break;
      case FolderListModel::ModifiedColumn:
        if (x.modifiedNs != y.modifiedNs) return x.modifiedNs < y.modifiedNs;
        break;
      default:
        break;
    }
    return byName(a, b);
  };
  const bool descending = arrangement.order == Qt::DescendingOrder;
  const auto less = [&](int a, int b) {
    const bool fa = entries[static_cast<std::size_t>(a)].folder;
    const bool fb = entries[static_cast<std::size_t>(b)].folder;
    if (fa != fb) return fa;
    return descending ? inColumn(b, a) : inColumn(a, b);
  };
  if (!names::sortUnlessStopped(arranged->rows.begin(), arranged->rows.end(), less, stopped)) return nullptr;
  for (std::size_t row = 0; row < arranged->rows.size(); ++row)
    arranged->rowOfEntry[static_cast<std::size_t>(arranged->rows[row])] = static_cast<int>(row);
  arranged->listing = std::move(listing);
  return arranged;
}

// Lets go of what the list showed beside the window: a list of 10^5 entries takes a while
// to free.
template <class T>
void releaseBeside(std::shared_ptr<T> old) {
  if (!old || old.use_count() > 1) return;
  runBesideWindow(FileSystemWait::Listing, [old = std::move(old)]() mutable { old.reset(); });
}

// The entry shown at `row` of the arranged list, or null where the row is not shown.
const FolderEntry* entryAt(const Arranged* arranged, int row) {
  if (!arranged || row < 0 || static_cast<std::size_t>(row) >= arranged->rows.size()) return nullptr;
  return &arranged->listing->entries[static_cast<std::size_t>(arranged->rows[static_cast<std::size_t>(row)])];
}

}  // namespace

FolderListModel::FolderListModel(QObject* parent)
    : QAbstractTableModel(parent),
      latestReading_(std::make_shared<std::atomic<std::uint64_t>>(0)),
      latestArrangement_(std::make_shared<std::atomic<std::uint64_t>>(0)) {
  answerTimer_ = new QTimer(this);
  answerTimer_->setSingleShot(true);
  answerTimer_->setInterval(kNotAnsweringMs);
  connect(answerTimer_, &QTimer::timeout, this, &FolderListModel::notAnswering);
  rereadTimer_ = new QTimer(this);
  rereadTimer_->setSingleShot(true);
  rereadTimer_->setInterval(kRereadMs);
  connect(rereadTimer_, &QTimer::timeout, this, [this] { readAgain(Reread::WhereChanged); });
  // The folder judged again: read again, the rows kept until the new reading comes.
  connect(FolderNews::instance(), &FolderNews::judged, this, [this](const QString& folder) {
    if (!folder_.isEmpty() && folder == folder_) readAgain(Reread::Always);
  });
}

FolderListModel::~FolderListModel() {
  // A reading or an arrangement still running gives up at its next look.
  latestReading_->store(std::numeric_limits<std::uint64_t>::max());
  latestArrangement_->store(std::numeric_limits<std::uint64_t>::max());
  releaseBeside(std::move(arranged_));
}

void FolderListModel::setFolder(const QString& folder) {
  const QString clean = QDir::cleanPath(folder);
  if (clean == folder_ && arranged_) return readAgain(Reread::Always);
  beginResetModel();
  folder_ = clean;
  std::shared_ptr<const Arranged> old = std::exchange(arranged_, nullptr);
  endResetModel();
  releaseBeside(std::move(old));
  pending_.reset();
  latestArrangement_->store(++arrangements_);
  rereadTimer_->stop();
  setState(State::Reading);
  latestReading_->store(++readings_);
  startReading(nullptr);
}

void FolderListModel::setJudge(FolderJudge judge) { judge_ = std::move(judge); }

void FolderListModel::setRereadWhileShown(bool reread) {
  rereadWhileShown_ = reread;
  if (!reread) rereadTimer_->stop();
}

QString FolderListModel::folder() const { return folder_; }

FolderListModel::State FolderListModel::state() const { return state_; }

QString FolderListModel::stateText() const {
  switch (state_) {
    case State::Reading:
      return QString::fromUtf8("Папка читается…");
    case State::NotAnswering:
      return QString::fromUtf8("Папка не отвечает");
    case State::Missing:
      return QString::fromUtf8("Папки нет");
    case State::Unlistable:
      return QString::fromUtf8("Папку нельзя прочитать");
    case State::Listed:
      break;
  }
  return {};
}

void FolderListModel::setNameFilters(const QStringList& patterns) {
  if (patterns == filters_) return;
  filters_ = patterns;
  arrange();
}

void FolderListModel::setShowHidden(bool show) {
  if (show == showHidden_) return;
  showHidden_ = show;
  arrange();
}

void FolderListModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= ColumnCount) return;
  if (column == sortColumn_ && order == sortOrder_) return;
  sortColumn_ = column;
  sortOrder_ = order;
  arrange();
}

void FolderListModel::readAgain(Reread when) {
  if (folder_.isEmpty()) return;
  if (when == Reread::WhereChanged && reading_) return;
  rereadTimer_->stop();
  latestReading_->store(++readings_);
  // A folder read again where its judgement still holds is left as listed.
  const std::shared_ptr<const Listing> shown =
      pending_ ? pending_ : (arranged_ ? arranged_->listing : nullptr);
  startReading(when == Reread::WhereChanged && shown ? shown->judged : nullptr);
}

void FolderListModel::startReading(std::shared_ptr<const names::FolderJudgement> unlessJudged) {
  if (reading_) {
    readAgain_ = true;
    return;
  }
  // Timed from its start: a folder asked for while another is read waits for that one's
  // answer or its time, never longer.
  answerTimer_->start();
  reading_ = true;
  readAgain_ = false;
  ++readingsStarted_;
  const std::uint64_t reading = readings_;
  runningReading_ = reading;
  const Arrangement arrangement{filters_, showHidden_, sortColumn_, sortOrder_};
  runBesideWindow(FileSystemWait::Listing,
                  [self = QPointer<FolderListModel>(this), latest = latestReading_, reading, folder = folder_,
                   arrangement, judge = judge_, unlessJudged = std::move(unlessJudged)]() mutable {
                    const Stopped stopped = [&latest, reading] {
                      return FolderNews::programEnding() || latest->load() != reading;
                    };
                    std::shared_ptr<Arranged> arranged;
                    bool unchanged = false;
                    if (!stopped()) {
                      Read read = readFolder(folder, judge, unlessJudged, stopped);
                      unchanged = read.unchanged;
                      if (read.listing)
                        arranged = arrangeListing(std::move(read.listing), arrangement, stopped);
                    }
                    unlessJudged.reset();
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [self, reading, unchanged, arranged = std::move(arranged)]() mutable {
                          if (self)
                            self->takeReading(reading, unchanged, std::move(arranged));
                          else
                            releaseBeside(std::move(arranged));
                        },
                        Qt::QueuedConnection);
                  });
}

void FolderListModel::notAnswering() {
  // The reading is given up: the next may start. Its answer is still taken where it comes
  // for the folder shown; the rows shown meanwhile stay.
  reading_ = false;
  // A folder asked for meanwhile has a reading of its own, which tells of it.
  if (readAgain_) return startReading(nullptr);
  if (state_ != State::Missing && state_ != State::Unlistable) setState(State::NotAnswering);
}

void FolderListModel::takeReading(std::uint64_t reading, bool unchanged,
                                  std::shared_ptr<const Arranged> arranged) {
  if (reading == runningReading_ && reading_) {
    reading_ = false;
    answerTimer_->stop();
    if (readAgain_) startReading(nullptr);
  }
  if (reading != readings_ || FolderNews::programEnding()) return releaseBeside(std::move(arranged));
  // The folder is read again a while after each answer, for as long as it is shown: a
  // change that no news tells of (a share's, a small folder's) shows within that while.
  if (rereadWhileShown_) rereadTimer_->start();
  if (unchanged) {
    if (state_ == State::NotAnswering) setState(arranged_ ? arranged_->listing->state : State::Listed);
    return;
  }
  if (!arranged) return;
  if (arranged->arrangement != Arrangement{filters_, showHidden_, sortColumn_, sortOrder_}) {
    // Filtered or sorted otherwise meanwhile: arranged anew before it shows.
    pending_ = arranged->listing;
    releaseBeside(std::move(arranged));
    arrange();
    return;
  }
  pending_.reset();
  latestArrangement_->store(++arrangements_);
  swapIn(std::move(arranged));
}

void FolderListModel::arrange() {
  const std::shared_ptr<const Listing> listing =
      pending_ ? pending_ : (arranged_ ? arranged_->listing : nullptr);
  if (!listing) return;
  const std::uint64_t arrangement = ++arrangements_;
  latestArrangement_->store(arrangement);
  runBesideWindow(
      FileSystemWait::Listing,
      [self = QPointer<FolderListModel>(this), latest = latestArrangement_, arrangement, listing,
       settings = Arrangement{filters_, showHidden_, sortColumn_, sortOrder_}]() mutable {
        const Stopped stopped = [&latest, arrangement] {
          return FolderNews::programEnding() || latest->load() != arrangement;
        };
        std::shared_ptr<Arranged> arranged = arrangeListing(std::move(listing), settings, stopped);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, arrangement, arranged = std::move(arranged)]() mutable {
              if (self && self->arrangements_ == arrangement && arranged && !FolderNews::programEnding()) {
                self->pending_.reset();
                self->swapIn(std::move(arranged));
              } else {
                releaseBeside(std::move(arranged));
              }
            },
            Qt::QueuedConnection);
      });
}

void FolderListModel::swapIn(std::shared_ptr<const Arranged> arranged) {
  std::shared_ptr<const Arranged> old = std::exchange(arranged_, nullptr);
  if (!old || old->rows.empty()) {
    beginResetModel();
    arranged_ = std::move(arranged);
    endResetModel();
  } else {
    // The same folder read again or arranged anew: the rows a view holds (its selection,
    // its current row) follow their entries by name.
    arranged_ = old;
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    const Listing& was = *old->listing;
    const Listing& now = *arranged->listing;
    for (const QModelIndex& index : before) {
      const int entry = old->rows[static_cast<std::size_t>(index.row())];
      const int moved = now.byName.value(was.entries[static_cast<std::size_t>(entry)].name, -1);
      const int row = moved < 0 ? -1 : arranged->rowOfEntry[static_cast<std::size_t>(moved)];
      after.append(row < 0 ? QModelIndex() : createIndex(row, index.column()));
    }
    changePersistentIndexList(before, after);
    arranged_ = std::move(arranged);
    emit layoutChanged();
  }
  releaseBeside(std::move(old));
  setState(arranged_->listing->state);
  emit listed();
}

void FolderListModel::setState(State state) {
  if (state == state_) return;
  state_ = state;
  emit stateChanged(state);
}

QString FolderListModel::pathAt(int row) const {
  const FolderEntry* e = entryAt(arranged_.get(), row);
  if (!e) return {};
  return folder_.endsWith(QLatin1Char('/')) ? folder_ + e->name : folder_ + QLatin1Char('/') + e->name;
}

bool FolderListModel::isFolderAt(int row) const {
  const FolderEntry* e = entryAt(arranged_.get(), row);
  return e && e->folder;
}

int FolderListModel::rowOf(const QString& path) const {
  if (!arranged_) return -1;
  const QString clean = QDir::cleanPath(path);
  const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return -1;
  const QString folder = slash == 0 ? QStringLiteral("/") : clean.left(slash);
  if (folder != folder_) return -1;
  const int entry = arranged_->listing->byName.value(clean.mid(slash + 1), -1);
  return entry < 0 ? -1 : arranged_->rowOfEntry[static_cast<std::size_t>(entry)];
}

int FolderListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !arranged_) return 0;
  return static_cast<int>(arranged_->rows.size());
}

int FolderListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant FolderListModel::data(const QModelIndex& index, int role) const {
  const FolderEntry* entry = index.isValid() ? entryAt(arranged_.get(), index.row()) : nullptr;
  if (!entry) return {};
  const FolderEntry& e = *entry;
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case NameColumn:
          return e.shown;
        case SizeColumn:
          return e.size;
        case TypeColumn:
          return e.type;
        case ModifiedColumn:
          return e.modified;
        default:
          return {};
      }
    case Qt::TextAlignmentRole:
      if (index.column() == SizeColumn) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    case Qt::DecorationRole:
      if (index.column() != NameColumn) return {};
      if (folderIcon_.isNull()) {
        const QFileIconProvider icons;
        folderIcon_ = icons.icon(QFileIconProvider::Folder);
        fileIcon_ = icons.icon(QFileIconProvider::File);
      }
      return e.folder ? folderIcon_ : fileIcon_;
    case kPathRole:
      return pathAt(index.row());
    case kIsFolderRole:
      return e.folder;
    case kRawRole:
      return e.raw;
    case kTypedRole:
      return e.typed;
    case kMarkedTypedRole:
      return e.markedTyped;
    default:
      return {};
  }
}

QVariant FolderListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  switch (section) {
    case NameColumn:
      return QString::fromUtf8("Имя");
    case SizeColumn:
      return QString::fromUtf8("Размер");
    case TypeColumn:
      return QString::fromUtf8("Тип");
    case ModifiedColumn:
      return QString::fromUtf8("Изменён");
    default:
      return {};
  }
}

}  // namespace korvanta::ui
