#pragma once
// The file dialog's «Имя файла:» completion: the names of the folder the text is typed in
// (the dialog's folder, or the one its text names up to its last "/"), each offered as the
// log field's list offers it (names::listedNamesOf: a twin raw, matched by the letters a
// user types for it, a twin that stores combining marks by its letters with them too). A
// folder is listed from the store's judgement of it: at once where that is held and small,
// else beside the window, the list opening once its rows are there; a folder on a share is
// never asked on the window's thread. The field takes the text a row shows (a twin raw), and
// the row picked stands for the file it was listed with.
#include <QObject>
#include <QString>
#include <Qt>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QCompleter;
class QLineEdit;

namespace korvanta::ui {

class NameRows;

// The role of a completion row that holds the path (letters) of the file it stands for.
inline constexpr int kNameCompletionPathRole = Qt::UserRole + 2;

class NameCompletion : public QObject {
 public:
  // `folder` answers the dialog's folder (letters).
  NameCompletion(QLineEdit* field, std::function<QString()> folder);

  // The dialog went to another folder: a text with no "/" completes from there.
  void folderChanged();
  // The path (letters) of the row the field's text was taken from, while it holds that
  // row's text; empty else.
  QString pickedPath() const;
  QCompleter* completer() const { return completer_; }

 private:
  void follow(const QString& text);
  void list(const QString& typedFolder, const QString& folder);
  void complete();

  QLineEdit* field_;
  std::function<QString()> folder_;
  QCompleter* completer_;
  NameRows* rows_;
  QString picked_;                // the path of the row picked
  QString pickedText_;            // the text the field took of it
  std::uint64_t generation_ = 0;  // the listing that is current: an older one is dropped
  // The same, for the listings beside the window.
  std::shared_ptr<std::atomic<std::uint64_t>> current_;
};

}  // namespace korvanta::ui
