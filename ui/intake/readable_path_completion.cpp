#include "ui/intake/readable_path_completion.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QCompleter>
#include <QFontMetrics>
#include <QItemDelegate>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "core/names/file_names.h"
#include "core/names/folder_names.h"
#include "ui/common/file_system_threads.h"
#include "ui/common/fitted_path.h"
#include "ui/common/folder_news.h"
#include "ui/common/shown_path.h"
#include "ui/common/shown_row_completer.h"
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

// What the completer matches a row by: the folder as typed and the letters a user types
// for the name (its reading); and the bytes of the path the row stands for.
constexpr int kTypedRole = Qt::UserRole + 1;
constexpr int kBytesRole = Qt::UserRole + 2;

// A folder's rows, in the order the completer halves them by: QString's case-insensitive
// order of their readings, which is the order of the texts it matches, since every row
// begins with the same folder.
struct FolderRows {
  std::shared_ptr<const names::FolderJudgement> judgement;  // the judgement they were listed from
  std::vector<names::ListedName> names;
  // A twin that stores combining marks is offered under its reading with them as well
  // (ListedName::markedReading): each such reading, in the rows' order, with its name and
  // the row of `names` it sorts before.
  struct Marked {
    QString reading;
    std::size_t name = 0;
    std::size_t before = 0;
  };
  std::vector<Marked> marked;
};

// QString's case-insensitive order, which the completer halves the rows by.
bool readsBefore(const QString& a, const QString& b) {
  return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// Null where the program's end came meanwhile (FolderNews::programEnding), or `stopped`
// answers true: a listing beside the window gives up then, so that the end never waits for
// it and a listing no key waits for any more takes no further time.
std::shared_ptr<const FolderRows> listedRows(std::shared_ptr<const names::FolderJudgement> judgement,
                                             const std::function<bool()>& stopped = {}) {
  const auto ending = [&stopped] { return FolderNews::programEnding() || (stopped && stopped()); };
  auto rows = std::make_shared<FolderRows>();
  std::vector<names::ListedName> names = names::listedNamesOf(*judgement, ending);
  if (ending()) return nullptr;
  rows->judgement = std::move(judgement);
  std::vector<QString> readings;
  readings.reserve(names.size());
  for (const names::ListedName& name : names) {
    if (readings.size() % names::kNamesBetweenStopAsks == 0 && ending()) return nullptr;
    readings.push_back(QString::fromUtf8(name.reading.data(), static_cast<qsizetype>(name.reading.size())));
  }
  std::vector<std::size_t> order(names.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // The order is dropped whole where the program ends meanwhile.
  const auto byReading = [&readings](std::size_t a, std::size_t b) {
    return readsBefore(readings[a], readings[b]);
  };
  if (!names::sortUnlessStopped(order.begin(), order.end(), byReading, ending, true)) return nullptr;
  rows->names.reserve(names.size());
  std::vector<QString> sorted;
  sorted.reserve(names.size());
  for (const std::size_t k : order) {
    rows->names.push_back(std::move(names[k]));
    sorted.push_back(std::move(readings[k]));
  }
  for (std::size_t k = 0; k < rows->names.size(); ++k) {
    if (k % names::kNamesBetweenStopAsks == 0 && ending()) return nullptr;
    const std::string& marked = rows->names[k].markedReading;
    if (marked.empty()) continue;
    FolderRows::Marked m{QString::fromUtf8(marked.data(), static_cast<qsizetype>(marked.size())), k, 0};
    m.before = static_cast<std::size_t>(
        std::lower_bound(sorted.begin(), sorted.end(), m.reading, readsBefore) - sorted.begin());
    rows->marked.push_back(std::move(m));
  }
  const auto byMarked = [](const FolderRows::Marked& a, const FolderRows::Marked& b) {
    return readsBefore(a.reading, b.reading);
  };
  if (!names::sortUnlessStopped(rows->marked.begin(), rows->marked.end(), byMarked, ending, true))
    return nullptr;
  return rows;
}

QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The folder's paths as the list shows them: each row the folder as typed followed by the
// name shown, its letters as typed, and its path's bytes. The texts are made for the rows
// asked for (the rows in view, the few the completer compares), never for every row of
// the folder. A row drawn cut gives its whole text as its hint, so that two names cut
// alike can be read apart, and a row drawn whole gives none, which would only cover the
// rows below it.
class ShownPathList : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  void setView(QAbstractItemView* view) { view_ = view; }

  // The rows of the folder typed as `typed` (letters, up to its last "/"), whose bytes are
  // `folderBytes`; none where `rows` is null.
  void show(const QString& typed, const std::string& folderBytes, std::shared_ptr<const FolderRows> rows) {
    beginResetModel();
    typed_ = typed;
    folderBytes_ = folderBytes;
    if (!folderBytes_.empty() && folderBytes_.back() != '/') folderBytes_ += '/';
    std::shared_ptr<const FolderRows> left = std::exchange(rows_, std::move(rows));
    offered_.clear();
    offeredFor_.clear();
    endResetModel();
    // Letting go of a large folder's rows frees each of its names: done beside the window.
    if (left && left != rows_ && left->names.size() > names::FolderNames::Limits{}.inlineNames)
      QThreadPool::globalInstance()->start([left = std::move(left)]() mutable { left.reset(); });
  }
  const FolderRows* rows() const { return rows_.get(); }
  std::shared_ptr<const FolderRows> sharedRows() const { return rows_; }
  const QString& typed() const { return typed_; }

  // The text the completer is to match (the field's text): a twin whose reading with its
  // marks begins the typed name while its reading without them does not is offered under
  // the former by a row of its own, placed in the rows' order; a twin both readings offer
  // has one row. Only the marked readings the text begins are looked at.
  void offerFor(const QString& text) {
    if (!rows_ || rows_->marked.empty() || text == offeredFor_) return;
    offeredFor_ = text;
    std::vector<std::size_t> offered;
    if (text.startsWith(typed_)) {
      const QString name = text.mid(typed_.size());
      const std::vector<FolderRows::Marked>& marked = rows_->marked;
      auto it = std::lower_bound(
          marked.begin(), marked.end(), name,
          [](const FolderRows::Marked& m, const QString& n) { return readsBefore(m.reading, n); });
      for (; it != marked.end() && it->reading.startsWith(name, Qt::CaseInsensitive); ++it)
        if (!fromUtf8(rows_->names[it->name].reading).startsWith(name, Qt::CaseInsensitive))
          offered.push_back(static_cast<std::size_t>(it - marked.begin()));
    }
    if (offered == offered_) return;
    beginResetModel();
    offered_ = std::move(offered);
    endResetModel();
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    if (parent.isValid() || !rows_) return 0;
    return static_cast<int>(
        std::min<std::size_t>(rows_->names.size() + offered_.size(), std::numeric_limits<int>::max()));
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || !rows_ || index.row() >= rowCount()) return {};
    const Row row = rowAt(static_cast<std::size_t>(index.row()));
    const names::ListedName& name = rows_->names[row.name];
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
        return typed_ + fromUtf8(name.shown);
      case kTypedRole:
        return typed_ + (row.marked ? row.marked->reading : fromUtf8(name.reading));
      case kBytesRole: {
        std::string path = folderBytes_ + name.bytes;
        if (name.folder) path += '/';
        return QByteArray(path.data(), static_cast<qsizetype>(path.size()));
      }
      case Qt::ToolTipRole:
        return hintOf(index, typed_ + fromUtf8(name.shown));
      default:
        return {};
    }
  }

 private:
  // What a row of the model stands for: a name under its reading, or under its marked one.
  struct Row {
    std::size_t name = 0;
    const FolderRows::Marked* marked = nullptr;
  };
  // The rows offered under a marked reading stand each before the name row it sorts before
  // (the k-th of them at its `before` + k); every other row is the next name's.
  Row rowAt(std::size_t row) const {
    std::size_t ahead = 0;  // the marked rows before `row`
    std::size_t lo = 0, hi = offered_.size();
    while (lo < hi) {
      const std::size_t mid = (lo + hi) / 2;
      const std::size_t at = rows_->marked[offered_[mid]].before + mid;
      if (at == row) return {rows_->marked[offered_[mid]].name, &rows_->marked[offered_[mid]]};
      if (at < row) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    ahead = lo;
    return {row - ahead, nullptr};
  }

  QVariant hintOf(const QModelIndex& index, const QString& text) const {
    if (!view_) return {};
    // The list shows the completer's rows, which stand over these: the row drawn is the
    // one this index stands for there.
    QModelIndex row = index;
    if (const auto* rows = qobject_cast<const QAbstractProxyModel*>(view_->model());
        rows && rows->sourceModel() == this)
      row = rows->mapFromSource(index);
    if (!row.isValid() || row.model() != view_->model()) return {};
    // Measured as the row is drawn: its rect, the list's edge and the list's font.
    if (shownRow(text, view_->font(), rowTextRoom(view_, view_->visualRect(row))) == text) return {};
    return wrappedHint(text);
  }

  QAbstractItemView* view_ = nullptr;
  QString typed_;
  std::string folderBytes_;
  std::shared_ptr<const FolderRows> rows_;
  std::vector<std::size_t> offered_;  // the marked readings offered by rows of their own, in order
  QString offeredFor_;                // the text they were chosen for
};

// A folder that core judges where it is asked for (few names, few bytes) is listed where it
// is reached; a larger one beside the window (its rows' texts are made and sorted there),
// so that no folder holds a key.
bool listedAtOnce(const names::FolderJudgement& folder) {
  const names::FolderNames::Limits limits;
  if (folder.size() > limits.inlineNames) return false;
  std::size_t bytes = 0;
  for (std::size_t k = 0; k < folder.size(); ++k) bytes += folder.name(k).size();
  return bytes <= limits.inlineBytes;
}

// The bytes of a folder as the store is asked for it: no "/" at its end but the root's.
std::string folderBytesOf(const std::filesystem::path& folder) {
  std::string bytes = folder.native();
  while (bytes.size() > 1 && bytes.back() == '/') bytes.pop_back();
  return bytes;
}

// Keeps the list on the folder the field's text names: filled from the folder's judgement
// when the text reaches the folder, where the judgement is held and the folder small; else
// beside the window, where the judgement is waited for, and the list opens once its rows
// are there. Asked again at every key, and filled again only when the folder's judgement is
// another (it has changed); rows listed before the change are offered no more meanwhile.
class FolderFollower : public QObject {
 public:
  FolderFollower(QLineEdit* field, QCompleter* completer, ShownPathList* names)
      : QObject(field), field_(field), completer_(completer), names_(names) {
    connect(field, &QLineEdit::textEdited, this, [this](const QString& text) {
      const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
      if (slash < 0) return;
      // Every key asks again: the folder may have changed since its rows were listed, and
      // where its judgement is the one listed the answer is at once.
      typed_ = text.left(slash + 1);
      reach();
    });
    // A folder judged while the list is open with its rows: they are brought up to date
    // with no key pressed. (Where it shows none, their listing beside the window is on its
    // way already.)
    connect(FolderNews::instance(), &FolderNews::judged, this, [this](const QString& folder) {
      if (completer_->popup()->isVisible() && names_->rows() && !typed_.isEmpty() &&
          folder == pathLetters(folderBytes_))
        reach();
    });
    // The list opens at its first row, whatever row was current when it last closed.
    completer_->popup()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched == completer_->popup()) completer_->popup()->scrollToTop();
    return QObject::eventFilter(watched, event);
  }

 private:
  void reach() {
    using Wait = names::FolderNames::Wait;
    const std::uint64_t generation = ++generation_;
    current_->store(generation);
    const names::ReadBack folder = names::readBack(pathBytes(typed_), Wait::No);
    const std::string bytes = folderBytesOf(folder.path);
    folderBytes_ = bytes;
    std::shared_ptr<const names::FolderJudgement> judgement;
    if (folder.judged) judgement = names::FolderNames::shared().of(bytes, Wait::No);
    std::shared_ptr<const FolderRows> listed = names_->sharedRows();
    if (judgement && listed && listed->judgement == judgement) {
      // The same folder, unchanged: only the text it is typed as may be another.
      if (names_->typed() != typed_) names_->show(typed_, bytes, std::move(listed));
      return;
    }
    if (judgement && listedAtOnce(*judgement)) {
      fill(generation, typed_, bytes, listedRows(std::move(judgement)));
      return;
    }
    // Rows of another folder are no completion of this one, nor rows listed before this
    // folder changed (its judgement is another, or not known as the folder stands): none
    // is offered until the rows of the folder as it stands come.
    if (names_->typed() != typed_ || names_->rows()) names_->show(typed_, bytes, nullptr);
    // Beside the window: the folder is read back and judged there, waited for, then listed,
    // and the rows handed to the window's thread, where this object lives and may have gone.
    // On a share, on pools of their own, one listing of the same text at a time.
    runBesideWindow(
        FileSystemWait::Listing, pathBytes(typed_),
        [self = QPointer<FolderFollower>(this), generation, current = current_, typed = typed_,
         listed = std::move(listed)] {
          // A listing a later key has made of no use gives up, as at the program's end.
          const auto dropped = [&current, generation] {
            return FolderNews::programEnding() || current->load() != generation;
          };
          if (dropped()) return;
          const names::ReadBack folder = names::readBack(pathBytes(typed), Wait::Yes);
          const std::string bytes = folderBytesOf(folder.path);
          std::shared_ptr<const names::FolderJudgement> judgement =
              names::FolderNames::shared().of(bytes, Wait::Yes);
          std::shared_ptr<const FolderRows> rows =
              listed && listed->judgement == judgement ? listed : listedRows(std::move(judgement), dropped);
          // The program ends, or a later key came: nothing is handed back.
          if (!rows) return;
          QMetaObject::invokeMethod(
              QCoreApplication::instance(),
              [self, generation, typed, bytes, rows] {
                if (self) self->fill(generation, typed, bytes, rows);
              },
              Qt::QueuedConnection);
        });
  }

  void fill(std::uint64_t generation, const QString& typed, const std::string& bytes,
            std::shared_ptr<const FolderRows> rows) {
    if (generation != generation_) return;
    const bool waited = names_->typed() == typed && !names_->rows();
    names_->show(typed, bytes, std::move(rows));
    // Rows that came after the key that reached the folder: the list opens as that key
    // would have opened it.
    if (waited && field_->hasFocus() && field_->text().startsWith(typed) &&
        !completer_->popup()->isVisible()) {
      completer_->setCompletionPrefix(field_->text());
      completer_->complete();
    }
  }

  QLineEdit* field_;
  QCompleter* completer_;
  ShownPathList* names_;
  QString typed_;                 // the folder the text names, as typed, up to its last "/"
  std::string folderBytes_;       // the bytes of that folder, as last reached
  std::uint64_t generation_ = 0;  // the filling that is current: an older one is dropped
  // The same, for the listings beside the window.
  std::shared_ptr<std::atomic<std::uint64_t>> current_ = std::make_shared<std::atomic<std::uint64_t>>(0);
};

// A text picked with no row behind it stands for the file it reads back to. Where that
// needs a folder not judged yet, the text is read back beside the window, which answers
// meanwhile, and handed on when the answer comes, unless the field's text has changed by
// then (the user went on typing) or the program is ending.
void pickText(QLineEdit* field, const std::function<void(const QString&)>& picked, const QString& text) {
  using Wait = names::FolderNames::Wait;
  const ReadBackPath now = readBackPath(text, Wait::No);
  if (now.judged) {
    picked(now.path);
    return;
  }
  runBesideWindow(FileSystemWait::Lookup, pathBytes(text),
                  [field = QPointer<QLineEdit>(field), picked, text, held = field->text()] {
                    if (FolderNews::programEnding()) return;
                    const QString path = readBackPath(text, Wait::Yes).path;
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [field, picked, held, path] {
                          if (field && field->text() == held && !FolderNews::programEnding()) picked(path);
                        },
                        Qt::QueuedConnection);
                  });
}

}  // namespace

void completeReadablePaths(QLineEdit* field, std::function<void(const QString& pathLetters)> picked) {
  auto* names = new ShownPathList(field);
  // The rows offered under a twin's marked reading are chosen for each text first.
  auto* completer = new ShownRowCompleter(
      names, kTypedRole, [names](const QString& text) { names->offerFor(text); }, field);
  completer->setModelSorting(QCompleter::CaseInsensitivelySortedModel);
  field->setCompleter(completer);
  completer->popup()->setItemDelegate(new ShownPathRows(completer->popup()));
  // Rows of one size, each fitted to the visible width: the list asks one row its size and
  // never scrolls sideways.
  if (auto* list = qobject_cast<QListView*>(completer->popup())) list->setUniformItemSizes(true);
  completer->popup()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  names->setView(completer->popup());
  new FolderFollower(field, completer, names);
  if (!picked) return;
  // The row picked stands for the bytes it was listed with: handed on once the field has
  // taken the row's text (the field hears of the pick after this).
  // The completer tells the row picked by its index, then by its text: the index is the
  // one taken; a text alone (no row behind it) stands for the file it reads back to.
  auto byRow = std::make_shared<bool>(false);
  // Heard by the completer itself: the field drops every connection of the completer to
  // it each time it loses the focus.
  QObject::connect(completer, qOverload<const QModelIndex&>(&QCompleter::activated), completer,
                   [completer, field, picked, byRow](const QModelIndex& index) {
                     const auto* shown =
                         qobject_cast<const QAbstractProxyModel*>(completer->completionModel());
                     const QModelIndex row = shown ? shown->mapToSource(index) : index;
                     if (!row.isValid()) return;
                     *byRow = true;
                     const QByteArray bytes = row.data(kBytesRole).toByteArray();
                     const QString path = pathLetters(std::string_view(bytes.constData(), bytes.size()));
                     QMetaObject::invokeMethod(
                         field, [picked, path] { picked(path); }, Qt::QueuedConnection);
                   });
  QObject::connect(completer, qOverload<const QString&>(&QCompleter::activated), completer,
                   [field, picked, byRow](const QString& text) {
                     if (std::exchange(*byRow, false)) return;
                     QMetaObject::invokeMethod(
                         field, [field, picked, text] { pickText(field, picked, text); },
                         Qt::QueuedConnection);
                   });
}

}  // namespace korvanta::ui
