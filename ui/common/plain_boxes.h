#pragma once
// Every message box of the application shows its texts as plain text, the boxes the
// toolkit's own dialogs open included (the file dialog's "file not found", delete,
// overwrite and new-folder boxes, built from a file name): a name is never read as markup,
// so "<b>" in it shows as written, its line breaks stay, and nothing it names (an image of
// an endless file) is ever loaded. A box added later needs nothing of its own.
#include <QObject>

namespace korvanta::ui {

// One for the whole program. Every label a message box holds (its text and its
// informative text) is made plain as it is put into the box, before the box sets its text
// or lays it out, and again when the box is polished for showing, in case a text format
// was set since. The detailed text a box shows is plain already.
class PlainBoxes : public QObject {
  Q_OBJECT
 public:
  // Watches every object of the application until it is destroyed.
  explicit PlainBoxes(QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
};

}  // namespace korvanta::ui
