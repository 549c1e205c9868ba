#pragma once
// The program's open and save dialogs. The folder's entries come from the list's model,
// read beside the window (FolderListModel); every name is drawn as the window shows names
// (a twin raw, a hidden letter marked) and the file chosen is the one the row or the text
// stands for, to its bytes. The window's thread makes no call on a path that may wait on a
// share (names::store::mayWait is asked first): what must be asked there is asked beside
// the window, the dialog and the window answering meanwhile, and a folder that does not
// answer says so in the list.
//
// What the user has: the places (home, the file system's root, the folder the dialog opened
// at, the disks and shares mounted); «Назад», «Вперёд», «Вверх» and «Перейти к:» with the
// folders visited in this run; the list (name, size, type, date; sorted by a click on a
// column, folders first; Enter or a double click opens a folder or takes a file, Backspace
// goes up, letters typed go to the row they begin); «Имя файла:» with the log field's
// completion; «Тип файлов:»; and in the save dialog «Новая папка». Names beginning with "."
// are left out.
//
// «Имя файла:» takes a name as the dialog shows it, as the log field does: where the text
// names nothing, its marks read back (a twin's raw form) or the one name of its folder that
// is the same text (NFC) are taken; a text of several names is refused in an error box with
// one beep («Файл не найден.» / «Файл не сохранён.»). A name whose folder is not judged yet,
// or lies on a share, is looked up beside the window: meanwhile the accept button is greyed
// and the wait cursor over the dialog; an edit, another folder or Esc leaves the wait, and
// the answer then does nothing. The save dialog never asks before replacing a file: its
// caller asks, naming the file a link leads to.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/common/dialogs.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class QTreeView;

namespace korvanta::ui {

class FolderListModel;
class NameCompletion;

class FileDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Mode { Open, Save };
  // `start`: the folder to open at; in the save dialog a path whose last part is the name
  // proposed, unless it is a folder. `filters`: "Логи (*.log *.txt)" and the like, the
  // 1-based `filterIndex` shown first. `error` shows an error box over the dialog.
  FileDialog(QWidget* parent, Mode mode, const QString& title, const QString& start,
             const QStringList& filters, int filterIndex, std::shared_ptr<const FileNameField> names,
             std::function<void(QWidget*, const QString&)> error);
  ~FileDialog() override;

  // The file chosen (letters), once accepted.
  QString chosenPath() const { return chosen_; }
  // The filter shown, 1-based.
  int chosenFilter() const;
  QString folder() const;
  // Goes to `folder` (letters), as a place or «Перейти к:» does.
  void goTo(const QString& folder);

  // The folders visited in this run, the last first («Перейти к:»'s list).
  static QStringList visitedFolders();

  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Named;
  void build();
  void addPlaces(const QStringList& mounts);
  void showFolder(const QString& folder, bool record);
  void step(int by);
  void goUp();
  void makeCurrentOnceListed(const QString& path);
  void goToTyped();
  bool takesEnter(QObject* watched, QEvent* event);
  void updateButtons();
  void showState();
  void rowActivated(const QModelIndex& index);
  void rowCurrent(const QModelIndex& index);
  void filterChosen(int index);
  void newFolder();
  void press();
  void take(const Named& named);
  // Takes the press where the window's thread could ask the file system about it, else looks
  // the name up beside the window.
  void takeOrLookUp(const Named& named, const QString& asTyped, const QString& exact);
  void lookUpBeside(const QString& asTyped, const QString& exact);
  void leaveLookUp();
  QString absolute(const QString& typed) const;

  Mode mode_;
  std::shared_ptr<const FileNameField> names_;
  std::function<void(QWidget*, const QString&)> error_;
  QStringList filters_;
  QString start_;

  FolderListModel* model_ = nullptr;
  NameCompletion* completion_ = nullptr;
  QComboBox* folderField_ = nullptr;
  QToolButton* back_ = nullptr;
  QToolButton* forward_ = nullptr;
  QToolButton* up_ = nullptr;
  QToolButton* newFolder_ = nullptr;
  QListWidget* places_ = nullptr;
  QTreeView* list_ = nullptr;
  QLabel* state_ = nullptr;
  QLineEdit* nameField_ = nullptr;
  QComboBox* typeField_ = nullptr;
  QPushButton* acceptButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;

  std::vector<QString> history_;
  std::size_t at_ = 0;
  QString selectedPath_;  // the file of the row current in the list
  QString selectedText_;  // the text the name field took of it
  QString chosen_;
  std::uint64_t lookUps_ = 0;
  std::uint64_t lookUp_ = 0;  // the lookup beside the window awaited, 0: none
  QString lookingUpFor_;      // the text it reads back
  QPointer<QWidget> focusBack_;
  QPointer<QObject> pendingCurrent_;  // the row to make current once listed, while it waits
};

// A file dialog run: its size the one kept, or builtInFileDialogSize, within the screen of
// its parent, placed over its parent; the user's new size kept when it closes.
int runSized(FileDialog& dialog, FileDialogSize& size);

}  // namespace korvanta::ui
