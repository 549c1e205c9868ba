#include "ui/common/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>

#include "ui/common/as_written.h"
#include "ui/common/box_text.h"
#include "ui/common/file_dialog/file_dialog.h"

namespace korvanta::ui {

namespace {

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
  const auto error = [](QWidget* p, const QString& t) {
    showBox(p, QMessageBox::Critical, t, QMessageBox::Ok);
  };
  d.openFile = [size, names, error](QWidget* parent, const QString& title, const QString& folder,
                                    const QString& filter, int filterIndex) {
    FileDialog dialog(parent, FileDialog::Mode::Open, title, folder, filter.split(QStringLiteral(";;")),
                      filterIndex, names, error);
    if (runSized(dialog, *size) != QDialog::Accepted) return QString();
    return dialog.chosenPath();
  };
  d.saveFile = [size, names, error](QWidget* parent, const QString& title, const QString& proposed,
                                    const QStringList& filters, int& filterIndex) {
    // The caller asks before replacing, naming the file that is replaced (a link's target).
    FileDialog dialog(parent, FileDialog::Mode::Save, title, proposed, filters, filterIndex, names, error);
    if (runSized(dialog, *size) != QDialog::Accepted) return QString();
    filterIndex = dialog.chosenFilter();
    return dialog.chosenPath();
  };
  return d;
}

}  // namespace korvanta::ui
