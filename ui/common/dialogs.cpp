#include "ui/common/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QTreeView>
#include <QWidget>
#include <algorithm>

#include "core/text/text_room.h"
#include "ui/common/fitted_text.h"
#include "ui/common/text_room.h"
#include "ui/common/widgets.h"

namespace korvanta::ui {

namespace {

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

// A file dialog's size from the one kept, or its own, within the screen; the user's new
// size is kept when the dialog closes. A dialog the platform draws itself keeps its own
// size, and nothing is kept for it.
int runSized(QFileDialog& dialog, FileDialogSize& size) {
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

}  // namespace

QString boxText(const QString& text) {
  // A word (a path, a name) is shown whole as far as any screen can show it: a box grows
  // with a word it cannot break, up to the screen.
  const int kBoxWordWidth = widestScreenWidth();
  const QFont font = QApplication::font("QMessageBox");
  // A word of fewer letters than this fits the line in any font; of a longer one only the
  // beginning a line can show is measured.
  const qsizetype fits = kBoxWordWidth / std::max(1, QFontMetrics(font).maxWidth());
  const qsizetype lineLetters = static_cast<qsizetype>(lettersARoomCanShow(font, kBoxWordWidth));
  QString out;
  qsizetype at = 0;
  while (at < text.size() && static_cast<std::size_t>(out.size()) <= text::kLongestWholeText) {
    qsizetype end = at;
    while (end < text.size() && !text.at(end).isSpace()) ++end;
    if (end - at <= fits) {
      out += QStringView(text).mid(at, end - at);
    } else {
      const QString part = text.mid(at, std::min(end - at, lineLetters));
      const QString shown = fittedText(font, part, kBoxWordWidth);
      out += shown == part && part.size() < end - at ? part + ellipsis() : shown;
    }
    at = end;
    while (at < text.size() && text.at(at).isSpace()) out += text.at(at++);
  }
  return boundedWhole(out);
}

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

Dialogs Dialogs::standard() {
  Dialogs d;
  d.beep = [] { QApplication::beep(); };
  d.warn = [](QWidget* p, const QString& t) {
    QMessageBox::warning(p, QApplication::applicationName(), boxText(t));
  };
  d.error = [](QWidget* p, const QString& t) {
    QMessageBox::critical(p, QApplication::applicationName(), boxText(t));
  };
  d.info = [](QWidget* p, const QString& t) {
    QMessageBox::information(p, QApplication::applicationName(), boxText(t));
  };
  d.ask = [](QWidget* p, const QString& t) {
    return QMessageBox::question(p, QApplication::applicationName(), boxText(t),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
  };
  d.confirm = [](QWidget* p, const QString& t) {
    return QMessageBox::question(p, QApplication::applicationName(), boxText(t),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
  };
  d.exec = [](QDialog& dialog) { return dialog.exec(); };
  const std::shared_ptr<FileDialogSize> size = d.fileDialogSize;
  d.openFile = [size](QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                      int filterIndex) {
    QFileDialog dialog(parent, title, folder, filter);
    // The toolkit's own dialog, never the desktop's: that keeps a history of its own.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = filter.split(QStringLiteral(";;"));
    if (filterIndex >= 1 && filterIndex <= filters.size()) dialog.selectNameFilter(filters[filterIndex - 1]);
    if (runSized(dialog, *size) != QDialog::Accepted) return QString();
    return dialog.selectedFiles().value(0);
  };
  d.saveFile = [size](QWidget* parent, const QString& title, const QString& proposed,
                      const QStringList& filters, int& filterIndex) {
    QFileDialog dialog(parent, title, proposed, filters.join(QStringLiteral(";;")));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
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
