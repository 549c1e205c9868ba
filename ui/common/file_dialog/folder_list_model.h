#pragma once
// The entries of one folder as a file dialog lists them: name, size, type and date, the
// folders first in every order. Everything that may wait on the file system or costs more
// than a moment is done beside the window, on a listing thread (file_system_threads.h): the
// folder's judgement (names::FolderNames, waited for there), each entry's size and date,
// the shown and typed forms of every name, the filter and the sort. The window's thread only
// takes a finished, sorted list, whatever the folder's size, and makes no call on the file
// system: a share that stops answering holds nothing of it, and the list then says so.
//
// Names show as the window shows names (a twin raw, the rest as themselves, hidden letters
// marked), judged by the one store. A link is followed for its size and date only where it
// does not lead onto a file system that may wait (a share, FUSE): such a row shows neither.
// The type is told by the name alone, in Russian; no file is opened.
//
// One reading runs for the model at a time: a folder asked for while another is read is
// read once that reading ends (the latest asked wins), or once it has been said not to
// answer. A folder that is judged again (the store's news) is read again, and so is the
// folder shown kRereadMs after each answer, its rows kept where the store's judgement of it
// still holds: a change no news tells of (a share's, a small folder's) shows within that
// while. The rows of the list's persistent indexes (a view's selection and current row)
// follow their entries.
#include <QAbstractTableModel>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/names/folder_names.h"
#include "ui/common/judged_paths.h"

class QTimer;

namespace korvanta::ui {

class FolderListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { NameColumn, SizeColumn, TypeColumn, ModifiedColumn, ColumnCount };
  enum class State {
    Reading,       // nothing answered yet
    Listed,        // the rows are the folder's
    NotAnswering,  // no answer after kNotAnsweringMs: the folder's file system may hang
    Missing,       // nothing by that name, or no folder
    Unlistable,    // the folder is there but may not be listed (no right to read it)
  };
  Q_ENUM(State)

  static constexpr int kPathRole =
      Qt::UserRole + 1;  // QString: the entry's absolute path (pathLetters of its bytes)
  static constexpr int kIsFolderRole = Qt::UserRole + 2;  // bool
  static constexpr int kRawRole =
      Qt::UserRole + 3;  // bool: the name shows raw (a twin, or not judged and outside printable ASCII)
  static constexpr int kTypedRole =
      Qt::UserRole + 4;  // QString: the letters a user types for the name (type-ahead, completion)
  // QString: a twin that stores combining marks is typed by the letters it draws with them
  // too ("Ёл" for "Е" U+0308 "лка", as "Ел" by kTypedRole); empty where that is kTypedRole's.
  static constexpr int kMarkedTypedRole = Qt::UserRole + 5;

  // How long a reading may take before the folder is said not to answer (the rows shown
  // meanwhile, if any, stay), and how long after an answer the folder is read again.
  static constexpr int kNotAnsweringMs = 1000;
  static constexpr int kRereadMs = 2000;

  explicit FolderListModel(QObject* parent = nullptr);
  ~FolderListModel() override;

  // The folder (absolute path letters) whose entries are listed; its reading starts beside
  // the window. The rows are emptied until it answers; the folder shown is read again, its
  // rows kept.
  void setFolder(const QString& folder);
  QString folder() const;
  State state() const;
  // What the list says of its folder, in Russian, where it is not Listed: in place of rows,
  // or beside the rows kept of a folder that stopped answering once listed; empty where Listed.
  QString stateText() const;

  // Wildcard patterns a file's name must match one of ("*.log", "*.txt"), case aside;
  // folders are always listed; empty: every file.
  void setNameFilters(const QStringList& patterns);
  // Names beginning with "." are left out unless shown.
  void setShowHidden(bool show);

  // How a folder is judged, beside the window (tests give one that holds or counts); empty:
  // the store's judgement, waited for there. Takes effect at the next reading.
  void setJudge(FolderJudge judge);
  // How many readings of a folder have been started beside the window (tests count them).
  int readingsStarted() const { return readingsStarted_; }
  // Whether the folder shown is read again kRereadMs after each answer (on unless a test that
  // counts the folder's readings stops it).
  void setRereadWhileShown(bool reread);

  QString pathAt(int row) const;
  bool isFolderAt(int row) const;
  int rowOf(const QString& path) const;  // -1 where not listed

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // Sorted beside the window; the folders first in every column and order.
  void sort(int column, Qt::SortOrder order) override;

  // Shared with the readings beside the window.
  struct Listing;
  struct Arranged;

 signals:
  void stateChanged(korvanta::ui::FolderListModel::State state);
  // A reading of the folder or a new order has been taken in (tests, the dialog's column fit).
  void listed();

 private:
  enum class Reread { Always, WhereChanged };
  void readAgain(Reread when);
  void startReading(std::shared_ptr<const names::FolderJudgement> unlessJudged);
  void arrange();
  void takeReading(std::uint64_t reading, bool unchanged, std::shared_ptr<const Arranged> arranged);
  void swapIn(std::shared_ptr<const Arranged> arranged);
  void setState(State state);
  void notAnswering();

  QString folder_;
  State state_ = State::Reading;
  QStringList filters_;
  bool showHidden_ = false;
  int sortColumn_ = NameColumn;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  FolderJudge judge_;

  std::shared_ptr<const Arranged> arranged_;  // the rows shown: the folder's entries filtered and sorted
  std::shared_ptr<const Listing> pending_;    // a reading taken in, arranged anew before it shows

  // The latest reading and arrangement (filter, order) asked for: an older one's answer is
  // dropped. Shared with those beside the window, which give up once the window moved on.
  std::uint64_t readings_ = 0;
  std::uint64_t arrangements_ = 0;
  std::shared_ptr<std::atomic<std::uint64_t>> latestReading_;
  std::shared_ptr<std::atomic<std::uint64_t>> latestArrangement_;
  std::uint64_t runningReading_ = 0;  // the reading that runs
  bool reading_ = false;              // a reading runs beside the window and has not been given up
  bool readAgain_ = false;            // a reading was asked for while one ran
  int readingsStarted_ = 0;
  bool rereadWhileShown_ = true;
  QTimer* answerTimer_ = nullptr;
  QTimer* rereadTimer_ = nullptr;
  mutable QIcon folderIcon_;
  mutable QIcon fileIcon_;
};

}  // namespace korvanta::ui
