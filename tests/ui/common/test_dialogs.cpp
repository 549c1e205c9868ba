// The real boxes of the dialogs service: every box has the program's name as its
// title, the icon of its kind, and the questions their own default button, which
// Enter takes; its text is shown as the text it is, every line of it in sight and the
// box within the screen, on screens of several sizes. The file dialogs open wide enough
// for their list's columns and keep the size the user gives them. The boxes the toolkit's
// file dialog opens by itself show a name as written, its lists show names marked as the
// window shows them, and the file chosen is the one returned.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QStyleFactory>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/names/folder_names.h"
#include "tests/ui/common/offscreen_screens.h"
#include "tests/ui/common/shown_hint.h"
#include "ui/common/as_written.h"
#include "ui/common/dialogs.h"
#include "ui/common/file_dialog/file_dialog.h"
#include "ui/common/file_dialog/folder_list_model.h"
#include "ui/common/file_dialog/name_completion.h"
#include "ui/common/file_dialog/places.h"
#include "ui/common/file_system_threads.h"
#include "ui/common/fitted_text.h"
#include "ui/common/shown_path.h"

using korvanta::ui::BoxTextRoom;
using korvanta::ui::Dialogs;
using korvanta::ui::FileDialog;
using korvanta::ui::FolderListModel;

namespace {

// Screens side by side: a narrow one the box may fill, one just wider than that, the
// usual laptop and desktop sizes, and a wide one; the first is the main window's.
const QRect kScreens[] = {{0, 0, 1280, 800},    {1280, 0, 800, 600},   {2080, 0, 1025, 700},
                          {3105, 0, 1600, 900}, {4705, 0, 2560, 1440}, {7265, 0, 1024, 768}};

QScreen* screenAt(const QRect& place) {
  for (QScreen* s : QGuiApplication::screens())
    if (s->geometry() == place) return s;
  return nullptr;
}

// Shows `parent`, a box's parent window, on the screen at `place`.
bool shownOn(QWidget& parent, const QRect& place) {
  parent.setGeometry(QRect(place.topLeft() + QPoint(40, 40), QSize(300, 200)));
  parent.show();
  return QTest::qWaitForWindowExposed(&parent);
}

// What a shown box shows of its text: the box on its screen, its text's label, and
// whether that text, laid out as the label lays it out, lies within the label: no line
// clipped at the box's edge, no line below its bottom.
struct ShownBox {
  QRect frame;
  QRect screen;
  QScreen* on = nullptr;
  QString text;
  Qt::TextFormat format = Qt::AutoText;
  QSize label;
  bool textInSight = false;
};

QLabel* textLabel(QMessageBox* box) {
  for (QLabel* label : box->findChildren<QLabel*>())
    if (label->pixmap().isNull() && label->objectName() != QLatin1String("qt_msgboxex_icon_label"))
      return label;
  return nullptr;
}

// Opens a warning box of `text` over `parent` with the standard dialogs, reads it as it
// is shown and closes it.
ShownBox showWarning(QWidget* parent, const QString& text) {
  ShownBox seen;
  QTimer reader;
  QObject::connect(&reader, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    reader.stop();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QLabel* label = textLabel(box);
    QVERIFY(label);
    seen.frame = box->frameGeometry();
    seen.on = box->screen();
    seen.screen = box->screen()->availableGeometry();
    seen.text = label->text();
    seen.format = label->textFormat();
    seen.label = label->size();
    QTextDocument laidOut;
    laidOut.setDocumentMargin(0);
    laidOut.setDefaultFont(label->font());
    laidOut.setPlainText(label->text());
    laidOut.setTextWidth(label->width());
    seen.textInSight = laidOut.size().width() <= label->width() && laidOut.size().height() <= label->height();
    QTest::keyClick(box, Qt::Key_Return);
  });
  reader.start(10);
  Dialogs::standard().warn(parent, text);
  return seen;
}

// The room a warning box over `parent` gives its text, as the dialogs measure it.
BoxTextRoom warningRoom(QWidget* parent) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("t"), QString(), QMessageBox::Ok, parent);
  box.move(parent->screen()->geometry().topLeft());
  return korvanta::ui::boxTextRoom(box);
}

// What a box showed and what Enter gave back.
struct Seen {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButton byDefault = QMessageBox::NoButton;
  bool answered = false;
};

// Runs `show`, reads the box it opens and closes it with `key` (Enter unless told).
Seen readBox(const std::function<bool()>& show, Qt::Key key = Qt::Key_Return) {
  Seen seen;
  QTimer reader;
  QObject::connect(&reader, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    reader.stop();
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    if (box->defaultButton()) seen.byDefault = box->standardButton(box->defaultButton());
    QTest::keyClick(box, key);
  });
  reader.start(10);
  seen.answered = show();
  return seen;
}

// The lines `text` is laid out in as plain text by a label `width` pixels wide that wraps
// at word boundaries, as a box's label does, and the width of its widest line.
std::pair<int, qreal> laidOut(const QString& text, const QFont& font, int width) {
  QTextDocument doc;
  doc.setDocumentMargin(0);
  doc.setDefaultFont(font);
  QTextOption option = doc.defaultTextOption();
  option.setWrapMode(QTextOption::WordWrap);
  doc.setDefaultTextOption(option);
  doc.setPlainText(text);
  doc.setTextWidth(width);
  const qreal widest = doc.idealWidth();
  int lines = 0;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
    lines += block.layout()->lineCount();
  return {lines, widest};
}

// Whether `line`, laid out as a box lays out a line of unknown direction, ends at its
// right: its last letter after every other.
bool endsAtTheRight(const QString& line, const QFont& font) {
  QTextLayout layout(line, font);
  QTextOption option;
  option.setTextDirection(Qt::LayoutDirectionAuto);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine laid = layout.createLine();
  laid.setLineWidth(1e6);
  layout.endLayout();
  const int last = static_cast<int>(line.size()) - 1;
  for (int i = 0; i < last; ++i)
    if (laid.cursorToX(i) > laid.cursorToX(last) + 0.5) return false;
  return laid.cursorToX(last + 1) > laid.cursorToX(last);
}

// `text` with every whole mark of a hidden letter taken out: what is left holds a "‹" or
// a "›" only where a cut split a mark.
QString withoutMarks(QString text) {
  static const QRegularExpression kMark(QStringLiteral("\u2039(U\\+[0-9A-F]{4,8}|x[0-9A-F]{2})\u203A"));
  return text.remove(kMark);
}

// Whether `popup` is a field's completion list: it opens as the field's text changes, and is
// no window of a step.
bool isCompletionList(const QWidget* popup) {
  const auto* field = qobject_cast<const QLineEdit*>(popup->focusProxy());
  return field && field->completer() && field->completer()->popup() == popup;
}

// Runs `open`, which opens a file dialog, and hands every window that becomes the modal
// one or pops up in turn (the dialog, its menu, a box it opens, the dialog again) to `onModal`, which must
// not wait for a window of its own: what opens another modal window is queued. A field's completion list
// is no such window. A window is handed again only once the dialog closed over it has returned from its
// loop, so that what `onModal` waits for may follow the dialog's answer. Once a step has failed, every
// window is closed as it comes.
void driveModals(const std::function<void()>& open, const std::function<void(QWidget*)>& onModal) {
  QPointer<QWidget> last;
  int lastLoop = 0;  // the event loop depth `last` was handed at: its own loop, for a dialog
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activePopupWidget();
    if (modal && isCompletionList(modal)) modal = nullptr;
    if (!modal) modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == last) return;
    // A dialog closed whose loop has not yet returned (its answer not yet taken) is left to.
    if (qobject_cast<QDialog*>(last.data()) && !last->isVisible() &&
        QThread::currentThread()->loopLevel() >= lastLoop)
      return;
    last = modal;
    lastLoop = QThread::currentThread()->loopLevel();
    if (!QTest::currentTestFailed()) onModal(modal);
    // A step that failed leaves no window waiting.
    if (!QTest::currentTestFailed()) return;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    if (auto* menu = qobject_cast<QMenu*>(modal)) menu->close();
  });
  driver.start(10);
  open();
}

// Opens the program's open dialog on `folder` with `filters` over a parent on the screen,
// hands the dialog to `check` once it is up and closes it after; fails unless `check` ran
// to its end.
void checkOpenDialog(const QString& folder, const QString& filters,
                     const std::function<void(FileDialog*)>& check) {
  QWidget parent;
  parent.show();
  bool ran = false;
  driveModals([&] { Dialogs::standard().openFile(&parent, QStringLiteral("Открыть"), folder, filters, 1); },
              [&](QWidget* modal) {
                auto* dialog = qobject_cast<FileDialog*>(modal);
                if (!dialog) return;
                check(dialog);
                if (QTest::currentTestFailed()) return;
                ran = true;
                QTimer::singleShot(0, dialog, [dialog] { QMetaObject::invokeMethod(dialog, "reject"); });
              });
  QVERIFY(ran);
}

// Opens the program's open dialog on `folder` over a parent on the screen and hands the
// dialog to `drive` once it is up (which ends it, or leaves it to fail); returns the path
// chosen.
QString openDriven(const QString& folder, const std::function<void(FileDialog*)>& drive) {
  QWidget parent;
  parent.show();
  QString returned = QStringLiteral("none");
  driveModals(
      [&] {
        returned = Dialogs::standard().openFile(&parent, QStringLiteral("Открыть"), folder,
                                                QStringLiteral("Логи (*.log)"), 1);
      },
      [&](QWidget* modal) {
        auto* dialog = qobject_cast<FileDialog*>(modal);
        QVERIFY(dialog);
        drive(dialog);
      });
  return returned;
}

// What a box showed: its text, the format its label reads it in, and what the label
// shows of it, as its accessible text tells.
struct BoxShown {
  QString text;
  Qt::TextFormat format = Qt::AutoText;
  QString shown;
};

BoxShown readShownBox(QMessageBox* box) {
  BoxShown seen;
  QLabel* label = textLabel(box);
  if (!label) return seen;
  seen.text = label->text();
  seen.format = label->textFormat();
  if (QAccessibleInterface* read = QAccessible::queryAccessibleInterface(label))
    seen.shown = read->text(QAccessible::Name);
  return seen;
}

// The style of a file dialog's list, recording the text and the cut of each cell it is
// handed to draw, and the room the cell's text is laid out in.
class CellDrawing : public QProxyStyle {
 public:
  struct Cell {
    QString text;
    Qt::TextElideMode cut = Qt::ElideRight;
    int room = 0;
  };
  CellDrawing() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_ItemViewItem)
      if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option)) {
        const int margin = pixelMetric(PM_FocusFrameHMargin, nullptr, widget) + 1;
        cells.insert(item->index, {item->text, item->textElideMode,
                                   subElementRect(SE_ItemViewItemText, item, widget).width() - 2 * margin});
      }
    QProxyStyle::drawControl(element, option, painter, widget);
  }

  // What `view` draws of the cell at `index`, painted now.
  Cell drawn(QAbstractItemView* view, const QModelIndex& index) {
    view->scrollTo(index);
    cells.clear();
    view->viewport()->grab();
    return cells.value(index);
  }

  mutable QHash<QPersistentModelIndex, Cell> cells;
};

// The raw form of a name of Cyrillic letters, digits, "_" and ".": each Cyrillic letter by
// its mark.
QString rawCyrillic(const QString& name) {
  QString raw;
  for (const QChar c : name)
    raw += c.unicode() > 0x7E ? QStringLiteral("\u2039U+%1\u203A")
                                    .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'))
                              : QString(c);
  return raw;
}

// The name of the file a row stands for: of the dialog's list, or of the name field's
// completion list.
QString fileNameOfRow(const QModelIndex& row, int pathRole = korvanta::ui::kNameCompletionPathRole) {
  return QFileInfo(row.data(pathRole).toString()).fileName();
}

// The row of `list` that names `name`, found now: the model sorts its rows when it will.
QModelIndex rowNamed(const QAbstractItemView* list, const QString& name) {
  for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
    const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
    if (fileNameOfRow(index, FolderListModel::kPathRole) == name) return index;
  }
  return {};
}

// Makes an empty file of `nameBytes` (a name as the disk holds it, any bytes) in `folder`.
bool makeFile(const QString& folder, const QByteArray& nameBytes) {
  const QByteArray path = QFile::encodeName(folder) + '/' + nameBytes;
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  return fd >= 0 && ::close(fd) == 0;
}

// Removes the file of `nameBytes` in `folder`, which the toolkit could not name to remove.
void removeFile(const QString& folder, const QByteArray& nameBytes) {
  ::unlink((QFile::encodeName(folder) + '/' + nameBytes).constData());
}

// Sets the modification time of `folder` `seconds` back, so that its judgement is kept.
bool setBack(const QString& folder, int seconds) {
  struct timespec times[2];
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= seconds;
  times[1] = times[0];
  return ::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0) == 0;
}

// The user's Windows-1251 «Отчет.csv».
const QByteArray kCp1251Report("\xCE\xF2\xF7\xE5\xF2.csv");

}  // namespace

// Holds each lookup of a typed name until it is opened, counting them; then reads the
// name back as the dialog does. A lookup held for good stands for a folder on a mount that
// never answers.
struct HeldLookUp {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  std::atomic<int> entered{0};

  korvanta::ui::ReadBackPath pass(const QString& path) {
    ++entered;
    std::unique_lock<std::mutex> lock(mutex);
    opened.wait(lock, [this] { return open; });
    return korvanta::ui::readBackPath(path, korvanta::names::FolderNames::Wait::Yes);
  }
  void release() {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      open = true;
    }
    opened.notify_all();
  }
  ~HeldLookUp() {
    release();
    korvanta::ui::waitForFileSystemThreads();
  }
};

// A folder of its own in `dir` past the names a folder is judged with where it is asked
// for, with `names` in it besides: not judged until something asks for it.
QString largeFolderIn(const QTemporaryDir& dir, std::initializer_list<QByteArray> names) {
  if (!QDir(dir.path()).mkdir(QStringLiteral("big"))) return {};
  const QString big = dir.filePath(QStringLiteral("big"));
  for (int k = 0; k < 3000; ++k)
    if (!makeFile(big, QString::fromUtf8("Журнал ёмкости %1.log").arg(k).toUtf8())) return {};
  for (const QByteArray& name : names)
    if (!makeFile(big, name)) return {};
  return big;
}

// What a file dialog did with «Отчёт.csv» typed into «Имя файла:» and Return pressed, in
// `dir` holding "Отче" U+0308 "т.csv", alone or beside the Windows-1251 «Отчёт.csv»
// (`twin`): the name it returned, each box it opened with its icon, and its beeps.
struct TypedReportName {
  QString returned;
  std::vector<std::pair<BoxShown, QMessageBox::Icon>> boxes;
  int beeps = 0;
};

TypedReportName typeTheReportsName(const QTemporaryDir& dir, bool save, bool twin) {
  TypedReportName seen;
  const QByteArray cp1251("\xCE\xF2\xF7\xB8\xF2.csv");  // «Отчёт.csv» in Windows-1251
  if (!makeFile(dir.path(), QString::fromUtf8("Отче\u0308т.csv").toUtf8()) ||
      (twin && !makeFile(dir.path(), cp1251))) {
    QTest::qFail("the folder's files could not be made", __FILE__, __LINE__);
    return seen;
  }
  const auto gone = qScopeGuard([&] { removeFile(dir.path(), cp1251); });
  Dialogs dialogs = Dialogs::standard();
  dialogs.fileNameField->beep = [&seen] { ++seen.beeps; };
  QWidget parent;
  parent.show();
  bool typed = false;
  const auto onModal = [&](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      QVERIFY(QTest::qWaitForWindowExposed(box));
      seen.boxes.emplace_back(readShownBox(box), box->icon());
      QTimer::singleShot(0, box, [box] { QTest::keyClick(box, Qt::Key_Escape); });
      return;
    }
    auto* dialog = qobject_cast<FileDialog*>(modal);
    QVERIFY(dialog);
    if (typed) {
      // Back after the box: the dialog took nothing.
      QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
      return;
    }
    typed = true;
    auto* list = dialog->findChild<QTreeView*>(QStringLiteral("fileList"));
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameField"));
    QVERIFY(list && field);
    QTRY_VERIFY(list->model()->rowCount(list->rootIndex()) >= 1);
    field->setFocus();
    field->setText(QString::fromUtf8("Отчёт.csv"));
    // The accept button takes the text, though it names nothing as written.
    auto* accept = dialog->findChild<QPushButton*>(QStringLiteral("acceptButton"));
    QVERIFY(accept);
    QCOMPARE(accept->text(), save ? QStringLiteral("Сохранить") : QStringLiteral("Открыть"));
    QVERIFY(accept->isEnabled());
    QTimer::singleShot(0, field, [field] { QTest::keyClick(field, Qt::Key_Return); });
  };
  driveModals(
      [&] {
        if (save) {
          int filter = 1;
          seen.returned =
              dialogs.saveFile(&parent, QStringLiteral("Сохранить"), dir.filePath(QStringLiteral("x")),
                               {QStringLiteral("Таблицы (*.csv)")}, filter);
        } else {
          seen.returned = dialogs.openFile(&parent, QStringLiteral("Открыть"), dir.path(),
                                           QStringLiteral("Таблицы (*.csv)"), 1);
        }
      },
      onModal);
  return seen;
}

class DialogsTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    QApplication::setApplicationName(QStringLiteral("Korvanta test"));
    // The program's rule, as the window installs it.
    new korvanta::ui::AsWrittenRule(this);
  }

  void everyBoxHasTheProgramsNameAndItsKind_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("byDefault");
    QTest::addColumn<bool>("answered");
    QTest::newRow("warn") << "warn" << int(QMessageBox::Warning) << int(QMessageBox::Ok) << false;
    QTest::newRow("error") << "error" << int(QMessageBox::Critical) << int(QMessageBox::Ok) << false;
    QTest::newRow("info") << "info" << int(QMessageBox::Information) << int(QMessageBox::Ok) << false;
    // The plain question keeps No as the safe default; the go-ahead defaults to Yes.
    QTest::newRow("ask") << "ask" << int(QMessageBox::Question) << int(QMessageBox::No) << false;
    QTest::newRow("confirm") << "confirm" << int(QMessageBox::Question) << int(QMessageBox::Yes) << true;
  }

  void everyBoxHasTheProgramsNameAndItsKind() {
    QFETCH(QString, kind);
    QFETCH(int, icon);
    QFETCH(int, byDefault);
    QFETCH(bool, answered);
    const Dialogs d = Dialogs::standard();
    const QString text = QStringLiteral("Текст %1").arg(kind);
    QWidget parent;
    parent.show();
    const std::function<bool()> show = [&] {
      if (kind == "warn") d.warn(&parent, text);
      if (kind == "error") d.error(&parent, text);
      if (kind == "info") d.info(&parent, text);
      if (kind == "ask") return d.ask(&parent, text);
      if (kind == "confirm") return d.confirm(&parent, text);
      return false;
    };
    const Seen seen = readBox(show);
    QCOMPARE(seen.title, QStringLiteral("Korvanta test"));
    QCOMPARE(seen.text, text);
    QCOMPARE(int(seen.icon), icon);
    QCOMPARE(int(seen.byDefault), byDefault);
    QCOMPARE(seen.answered, answered);
    // Escape answers a question "No".
    if (kind == "ask" || kind == "confirm") QCOMPARE(readBox(show, Qt::Key_Escape).answered, false);
  }

  // The room the dialogs reckon with is the one a box gives its text on its screen: a
  // stretch that cannot break makes the box as wide as it grows, a long text of words
  // makes it wrap at its narrowest, and the screen holds as many lines as reckoned, the
  // box within it and room left for its frame.
  void theRoomIsTheOneTheBoxGivesItsText_data() {
    QTest::addColumn<QRect>("place");
    for (const QRect& place : kScreens)
      QTest::newRow(qPrintable(QString("%1x%2").arg(place.width()).arg(place.height()))) << place;
  }

  void theRoomIsTheOneTheBoxGivesItsText() {
    QFETCH(QRect, place);
    if (!screenAt(place)) QSKIP("needs the offscreen platform's screens");
    QWidget parent;
    QVERIFY(shownOn(parent, place));
    QCOMPARE(parent.screen(), screenAt(place));
    const BoxTextRoom room = warningRoom(&parent);

    // The toolkit's own box on that screen, of a text as it stands.
    const auto shown = [&](const QString& text) {
      QMessageBox box(QMessageBox::Warning, QStringLiteral("t"), QString(), QMessageBox::Ok, &parent);
      box.move(place.topLeft());
      box.setTextFormat(Qt::PlainText);
      box.setText(text);
      box.show();
      [&] { QVERIFY(QTest::qWaitForWindowExposed(&box)); }();
      return std::pair(textLabel(&box)->size(), box.frameGeometry());
    };
    // A narrow screen the toolkit's box fills whole: the room leaves the desktop's frame
    // of the box on the screen.
    const int widest = shown(QString(3000, QChar(u'ж'))).first.width();
    if (place.width() > 1024)
      QCOMPARE(room.widest, widest);
    else
      QVERIFY(room.widest < widest && room.widest > widest - 20);
    QCOMPARE(shown(QStringLiteral("слово ").repeated(400)).first.width(), room.narrowest);
    QStringList lines;
    for (int i = 0; i < room.lines; ++i) lines << QString::number(i);
    const auto [label, frame] = shown(lines.join('\n'));
    QVERIFY(label.height() >= room.lines * QFontMetrics(parent.font()).lineSpacing());
    QVERIFY(place.contains(frame));
    QVERIFY(frame.height() + parent.style()->pixelMetric(QStyle::PM_TitleBarHeight) <= place.height());

    // The box of the standard dialogs opens on the parent's screen too.
    QCOMPARE(showWarning(&parent, QStringLiteral("Текст")).on, screenAt(place));
  }

  // A box naming a file shows the file name, whatever the path's length and however many
  // lines it runs to: every line in sight and the box within the screen; a folder name
  // wider than the box is cut and marked, the file name after it whole.
  void aBoxKeepsTheFileNameInSight_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("cut");
    const QString folder300 = QString(300, QChar(u'ф'));
    QTest::newRow("folder of 300 letters, 1280 px")
        << 0 << "/home/user/" + folder300 + "/export.csv" << QStringLiteral("/export.csv.") << true;
    QTest::newRow("folder of 300 letters, 800 px")
        << 1 << "/home/user/" + folder300 + "/export.csv" << QStringLiteral("/export.csv.") << true;
    QTest::newRow("folder of 300 letters, 2560 px")
        << 4 << "/home/user/" + folder300 + "/export.csv" << QStringLiteral("/export.csv.") << true;
    // No break between "/" and a digit: the name is the end of the folder's stretch.
    QTest::newRow("a name starting with a digit")
        << 0 << "/home/" + folder300 + "/2026_export.csv" << QStringLiteral("/2026_export.csv.") << true;
    QTest::newRow("431 letters of folders")
        << 0 << QStringLiteral("/home/user/folder_level_04_abcdef").repeated(13) + "/x.csv"
        << QStringLiteral("/x.csv.") << false;
    QString lines = QStringLiteral("/tmp/");
    for (int i = 0; i < 3000; ++i) lines += QStringLiteral("d%1\n/").arg(i);
    QTest::newRow("3,000 line breaks, 1280 px")
        << 0 << lines + "export.csv" << QStringLiteral("/export.csv.") << true;
    QTest::newRow("3,000 line breaks, 800 px")
        << 1 << lines + "export.csv" << QStringLiteral("/export.csv.") << true;
    QTest::newRow("3,000 line breaks, 768 px high")
        << 5 << lines + "export.csv" << QStringLiteral("/export.csv.") << true;
    QTest::newRow("10 MB of one folder") << 0 << "/" + QString(10'000'000, QChar(u'ж')) + "/export.csv"
                                         << QStringLiteral("/export.csv.") << true;
    QTest::newRow("many short folders") << 0 << QStringLiteral("/a").repeated(5'000) + "/export.csv"
                                        << QStringLiteral("/export.csv.") << true;
    QTest::newRow("3,000 blank lines")
        << 0 << "/tmp/" + QString(3000, QChar(u'\n')) + "export.csv" << QStringLiteral("export.csv.") << true;
    // A name wider than the box itself: its beginning and its extension.
    QTest::newRow("a name of 600 letters") << 0 << "/home/user/" + QString(600, QChar(u'и')) + "_конец.csv"
                                           << QStringLiteral("_конец.csv.") << true;
  }

  void aBoxKeepsTheFileNameInSight() {
    QFETCH(int, screen);
    QFETCH(QString, path);
    QFETCH(QString, fileName);
    QFETCH(bool, cut);
    const QRect place = kScreens[screen];
    if (!screenAt(place)) QSKIP("needs the offscreen platform's screens");
    QWidget parent;
    QVERIFY(shownOn(parent, place));
    const QString closing = QStringLiteral("Разделитель - точка с запятой.");
    const ShownBox seen =
        showWarning(&parent, QStringLiteral("Готово, файл сохранён:\r\n\r\n") + path + ".\r\n\r\n" + closing);
    QVERIFY(seen.text.startsWith(QStringLiteral("Готово, файл сохранён:\r\n\r\n/")));
    QVERIFY2(seen.text.contains(fileName), qPrintable(seen.text.right(300)));
    QVERIFY(seen.text.endsWith(closing));
    QCOMPARE(seen.text.contains(QStringLiteral("…")), cut);
    QVERIFY2(seen.textInSight, qPrintable(QString("%1x%2").arg(seen.label.width()).arg(seen.label.height())));
    QVERIFY2(seen.screen.contains(seen.frame), qPrintable(QString("%1 x %2 on %3 x %4")
                                                              .arg(seen.frame.width())
                                                              .arg(seen.frame.height())
                                                              .arg(seen.screen.width())
                                                              .arg(seen.screen.height())));
    // Only what the box shows is kept.
    QVERIFY(seen.text.size() < 60'000);
  }

  // A path that wraps at its "/" and fits the screen is shown whole, as it is.
  void aPathThatFitsIsShownWhole() {
    QWidget parent;
    parent.show();
    const QString text = QStringLiteral(
        "Файл /home/mechanic/Диагностика/2026/декабрь/ВАЗ-21214/me1797_прогрев_холодный_пуск.log не "
        "найден.\r\nПроверьте путь.");
    const ShownBox seen = showWarning(&parent, text);
    QCOMPARE(seen.text, text);
    QVERIFY(seen.textInSight);
    const QString folders = QStringLiteral("/каталог_%1").repeated(30).arg(7) + "/x.csv";
    QCOMPARE(showWarning(&parent, folders).text, folders);
  }

  // A text is shown as the text it is: markup in it is shown as written and loads nothing.
  void aBoxShowsMarkupAsWritten_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("bold") << QStringLiteral("<b>x</b>");
    QTest::newRow("image of an endless file")
        << QStringLiteral("Файл /tmp/<img src=/dev/zero>/x.csv уже существует.");
    QTest::newRow("quoted image") << QStringLiteral("<img src=\"/dev/zero\">");
    QTest::newRow("entity") << QStringLiteral("a &lt; b");
  }

  void aBoxShowsMarkupAsWritten() {
    QFETCH(QString, text);
    QWidget parent;
    parent.show();
    const ShownBox seen = showWarning(&parent, text);
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.text, text);
  }

  // A path line that begins with a folder named in right-to-left letters keeps the
  // program's order: the line is laid out from the left, its closing "." at the right end.
  void aRightToLeftNameNeverTurnsTheLineAround() {
    const QString path = QStringLiteral("/\u05E9\u05DC\u05D5\u05DD/x.csv.");
    QWidget parent;
    parent.show();
    const ShownBox seen = showWarning(&parent, QStringLiteral("Готово, файл сохранён:\n") + path);
    QVERIFY(seen.text.endsWith(path));
    // The line as the box lays a line of unknown direction out.
    const QString line = seen.text.mid(seen.text.lastIndexOf(QLatin1Char('\n')) + 1);
    QTextLayout layout(line, parent.font());
    QTextOption option;
    option.setTextDirection(Qt::LayoutDirectionAuto);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine laid = layout.createLine();
    laid.setLineWidth(1e6);
    layout.endLayout();
    const int last = static_cast<int>(line.size()) - 1;  // the closing "."
    for (int i = 0; i < last; ++i) QVERIFY(laid.cursorToX(i) <= laid.cursorToX(last) + 0.5);
    QVERIFY(laid.cursorToX(last + 1) > laid.cursorToX(last));
    QCOMPARE(korvanta::ui::leftToRightLines(QStringLiteral("abc\n") + path).count(QChar(0x200E)), 1);
    QCOMPARE(korvanta::ui::leftToRightLines(QStringLiteral("Файл ") + path), QStringLiteral("Файл ") + path);
  }

  // A box cuts a path in a room too narrow for its file name without dropping a folder
  // unmarked, whatever the name begins with (a quotation mark cannot be broken from the
  // folder before it), and never inside the mark of a hidden letter.
  void aCutPathKeepsItsFoldersAndItsMarks_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("kept");
    const QString name = QString(200, QChar(u'ж'));
    const QString folder = QStringLiteral("/home/user/Отчёты/");
    QTest::newRow("«name") << folder + "«" + name + "».csv" << QStringList{folder + "«жж", "жж».csv."};
    QTest::newRow("\"name") << folder + "\"" + name + "\".csv" << QStringList{folder + "\"жж", "жж\".csv."};
    QTest::newRow("a name that begins with a mark")
        << folder + QStringLiteral("\u2039U+200B\u203A") + name + ".csv"
        << QStringList{folder + QStringLiteral("\u2039U+200B\u203Aжж"), "жж.csv."};
    QTest::newRow("«name after a wide folder")
        << "/home/user/" + QString(120, QChar(u'ф')) + "/«" + name + "».csv"
        << QStringList{QStringLiteral("/home/user/ффф"), QStringLiteral("ф…/«жж"),
                       QStringLiteral("жж».csv.")};
    QTest::newRow("a folder of marks")
        << "/home/user/" + QStringLiteral("ab\u2039U+200B\u203A").repeated(60) + "/x.csv"
        << QStringList{QStringLiteral("/home/user/ab"), QStringLiteral("…/x.csv.")};
    QTest::newRow("a name of marks") << "/home/user/" + QStringLiteral("ab\u2039U+200B\u203A").repeated(60) +
                                            ".csv"
                                     << QStringList{QStringLiteral("/home/user/ab"), QStringLiteral(".csv.")};
    QTest::newRow("a name of byte marks")
        << "/home/user/" + QStringLiteral("\u2039xFF\u203Ab").repeated(80) + ".csv"
        << QStringList{QStringLiteral("/home/user/\u2039xFF\u203A"), QStringLiteral("b.csv.")};
    QTest::newRow("a million marks") << "/" + QStringLiteral("\u2039U+200B\u203A").repeated(1'000'000) +
                                            "/x.csv"
                                     << QStringList{QStringLiteral("/\u2039U+200B\u203A"),
                                                    QStringLiteral("\u203A/x.csv.")};
  }

  void aCutPathKeepsItsFoldersAndItsMarks() {
    QFETCH(QString, path);
    QFETCH(QStringList, kept);
    const QFont font = QApplication::font("QMessageBox");
    const BoxTextRoom room{600, 300, 20};
    const QString shown = korvanta::ui::boxText(QStringLiteral("Файл сохранён:\n") + path + ".", font, room);
    QVERIFY2(shown.contains(QStringLiteral("…")), qPrintable(shown));
    for (const QString& part : kept) QVERIFY2(shown.contains(part), qPrintable(part + " in " + shown));
    QVERIFY2(!shown.contains(QStringLiteral("//")), qPrintable(shown));
    const QString unmarked = withoutMarks(shown);
    QVERIFY2(!unmarked.contains(QChar(0x2039)) && !unmarked.contains(QChar(0x203A)), qPrintable(shown));
    const auto [lines, widest] = laidOut(shown, font, room.narrowest);
    QVERIFY(lines <= room.lines);
    QVERIFY(widest <= room.widest);
  }

  // A path line with a folder or a name in right-to-left letters, cut, keeps the
  // program's order: its "…" and closing "." where they stand, the line laid out from
  // the left.
  void aCutRightToLeftFolderKeepsItsOrder_data() {
    QTest::addColumn<QString>("path");
    const QString hebrew = QStringLiteral("\u05E9\u05DC\u05D5\u05DD").repeated(60);
    QTest::newRow("a folder") << "/home/user/" + hebrew + "/x.csv";
    QTest::newRow("the first folder") << "/" + hebrew + "/x.csv";
    QTest::newRow("a name") << "/home/user/" + hebrew + ".csv";
    QTest::newRow("a «name") << "/home/" + hebrew + "/«" + hebrew + "».csv";
  }

  void aCutRightToLeftFolderKeepsItsOrder() {
    QFETCH(QString, path);
    QWidget parent;
    parent.show();
    const ShownBox seen = showWarning(&parent, QStringLiteral("Готово, файл сохранён:\n") + path + ".");
    QVERIFY(seen.text.contains(QStringLiteral("…")));
    QVERIFY(seen.textInSight);
    const QString line = seen.text.mid(seen.text.lastIndexOf(QLatin1Char('\n')) + 1);
    QVERIFY2(endsAtTheRight(line, parent.font()), qPrintable(line));
  }

  // A text of tabs stays in as many lines as the screen shows: the box wraps a line after
  // any tab, and each takes a tab stop's room.
  void aBoxOfTabsStaysOnTheScreen_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("text");
    const QString run = "x" + QString(3000, QChar(u'\t')) + "y";
    QTest::newRow("a run of tabs, 1280 px") << 0 << run;
    QTest::newRow("a run of tabs, 768 px high") << 5 << run;
    QTest::newRow("tabs between words") << 0 << QStringLiteral("слово\tслово ").repeated(2000);
    QTest::newRow("10^5 tabs in a path") << 0 << "/tmp/" + QString(100'000, QChar(u'\t')) + "/export.csv";
  }

  void aBoxOfTabsStaysOnTheScreen() {
    QFETCH(int, screen);
    QFETCH(QString, text);
    const QRect place = kScreens[screen];
    if (!screenAt(place)) QSKIP("needs the offscreen platform's screens");
    QWidget parent;
    QVERIFY(shownOn(parent, place));
    const ShownBox seen = showWarning(&parent, QStringLiteral("Файл:\n") + text + QStringLiteral("\nконец."));
    QVERIFY(seen.text.startsWith(QStringLiteral("Файл:\n")));
    QVERIFY(seen.text.endsWith(QStringLiteral("\nконец.")));
    QVERIFY(seen.textInSight);
    QVERIFY2(seen.screen.contains(seen.frame),
             qPrintable(QString("%1 x %2").arg(seen.frame.width()).arg(seen.frame.height())));
  }

  // A room of one, two or three lines gets a text of more lines in just that many.
  void aSmallRoomGetsItsLines_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("text");
    QStringList shortLines;
    for (int i = 0; i < 50; ++i) shortLines << QStringLiteral("строка %1").arg(i);
    const QStringList texts{shortLines.join('\n'), QStringLiteral("слово ").repeated(300),
                            QStringLiteral("Готово, файл сохранён:\r\n\r\n/home/user/") +
                                QStringLiteral("каталог/").repeated(40) +
                                QStringLiteral("x.csv.\r\n\r\nРазделитель - точка с запятой."),
                            "x" + QString(300, QChar(u'\t')) + "y", QString(30, QChar(u'\n'))};
    const char* const names[] = {"short lines", "words", "a message", "tabs", "line breaks"};
    for (int lines = 1; lines <= 3; ++lines)
      for (int i = 0; i < texts.size(); ++i)
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(names[i]).arg(lines))) << lines << texts[i];
  }

  void aSmallRoomGetsItsLines() {
    QFETCH(int, lines);
    QFETCH(QString, text);
    const QFont font = QApplication::font("QMessageBox");
    const BoxTextRoom room{600, 300, lines};
    const QString shown = korvanta::ui::boxText(text, font, room);
    QVERIFY2(shown.contains(QStringLiteral("…")), qPrintable(shown));
    const auto [laid, widest] = laidOut(shown, font, room.narrowest);
    QVERIFY2(laid == lines, qPrintable(QStringLiteral("%1 lines: %2").arg(laid).arg(shown)));
    QVERIFY(widest <= room.widest);
  }

  // Any text of the letters that make lines and stretches (blanks, tabs, line breaks,
  // "/", quotation marks, marks, right-to-left letters, long words) stays within the lines
  // of any room a screen gives, and no mark is split.
  void anyTextStaysWithinItsRoom() {
    const QFont font = QApplication::font("QMessageBox");
    const QStringList pieces{QStringLiteral("a"),
                             QStringLiteral("ж"),
                             QStringLiteral(" "),
                             QStringLiteral("\t"),
                             QStringLiteral("\n"),
                             QStringLiteral("\r\n"),
                             QStringLiteral("/"),
                             QStringLiteral("«"),
                             QStringLiteral("\""),
                             QStringLiteral("\u2039U+200B\u203A"),
                             QStringLiteral("\u2039xFF\u203A"),
                             QStringLiteral("\u05E9"),
                             QStringLiteral(".csv"),
                             QString(40, QChar(u'ф'))};
    QRandomGenerator random(85);
    for (int i = 0; i < 300; ++i) {
      QString text;
      const int length = random.bounded(1, 400);
      for (int p = 0; p < length; ++p) text += pieces[random.bounded(static_cast<int>(pieces.size()))];
      const int lines = random.bounded(1, 12);
      const int narrowest = random.bounded(200, 430);
      const BoxTextRoom room{narrowest + random.bounded(0, 500), narrowest, lines};
      const QString shown = korvanta::ui::boxText(text, font, room);
      const int laid = laidOut(shown, font, room.narrowest).first;
      QVERIFY2(laid <= lines,
               qPrintable(QStringLiteral("%1 lines in %2: %3").arg(laid).arg(lines).arg(shown)));
      const QString unmarked = withoutMarks(shown);
      QVERIFY2(!unmarked.contains(QChar(0x2039)) && !unmarked.contains(QChar(0x203A)), qPrintable(shown));
    }
  }

  // The dialog's boxes built from a file name show the name as written: tags shown, no
  // markup read. A link to nothing typed is no file to open, nor is a name that names
  // nothing; neither loads anything.
  void theFileDialogsOwnBoxesShowANameAsWritten_data() {
    QTest::addColumn<bool>("link");
    QTest::addColumn<QString>("name");
    QTest::newRow("a link to nothing") << true << QStringLiteral("<b>bold_x.log");
    QTest::newRow("no such file") << false << QStringLiteral("<img src=/dev/zero>x.log");
  }

  void theFileDialogsOwnBoxesShowANameAsWritten() {
    QFETCH(bool, link);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (link) QVERIFY(QFile::link(dir.filePath(QStringLiteral("nothing")), path));
    QWidget parent;
    parent.show();
    std::vector<BoxShown> boxes;
    bool asked = false;
    const auto onModal = [&](QWidget* modal) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        QVERIFY(QTest::qWaitForWindowExposed(box));
        boxes.push_back(readShownBox(box));
        QTest::keyClick(box, Qt::Key_Escape);
        return;
      }
      auto* dialog = qobject_cast<FileDialog*>(modal);
      QVERIFY(dialog);
      if (asked) {
        dialog->reject();
        return;
      }
      asked = true;
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameField"));
      QVERIFY(edit);
      edit->setText(path);
      QTimer::singleShot(0, edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); });
    };
    QString returned = QStringLiteral("none");
    driveModals(
        [&] {
          returned = Dialogs::standard().openFile(&parent, QStringLiteral("Открыть"), dir.path(),
                                                  QStringLiteral("Логи (*.log)"), 1);
        },
        onModal);
    QCOMPARE(boxes.size(), std::size_t{1});
    const BoxShown& box = boxes.front();
    QCOMPARE(box.text,
             QStringLiteral("Файл не найден:\n\n") + korvanta::ui::shownPath(path) + QLatin1Char('.'));
    QVERIFY2(box.shown.contains(name), qPrintable(box.shown));
    QCOMPARE(box.shown, box.text);
    QCOMPARE(box.format, Qt::PlainText);
    QVERIFY(returned.isEmpty());
  }

  // The open dialog's list shows each name as the window shows names, a hidden letter
  // marked where it stands; the file chosen is returned as it is named.
  void theOpenDialogMarksNamesAndReturnsTheOneChosen_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("zero-width space")
        << QStringLiteral("plain\u200B.log") << QStringLiteral("plain\u2039U+200B\u203A.log");
    QTest::newRow("line feed") << QStringLiteral("line\nfeed.log")
                               << QStringLiteral("line\u2039U+000A\u203Afeed.log");
    QTest::newRow("angle mark") << QStringLiteral("\u2039x.log") << QStringLiteral("\u2039U+2039\u203Ax.log");
    QTest::newRow("trailing blank") << QStringLiteral("t.log ")
                                    << korvanta::ui::shownPath(QStringLiteral("t.log "));
    QTest::newRow("plain") << QStringLiteral("t.log") << QStringLiteral("t.log");
  }

  void theOpenDialogMarksNamesAndReturnsTheOneChosen() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    // The name and its look-alike without the hidden letter.
    for (const QString& each : {name, QStringLiteral("t.log")}) {
      QFile file(dir.filePath(each));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QWidget parent;
    parent.show();
    QString drawn;
    const auto onModal = [&](QWidget* modal) {
      auto* dialog = qobject_cast<FileDialog*>(modal);
      QVERIFY(dialog);
      auto* list = dialog->findChild<QTreeView*>(QStringLiteral("fileList"));
      QVERIFY(list);
      const int files = name == QLatin1String("t.log") ? 1 : 2;
      QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), files);
      QModelIndex chosen;
      for (int row = 0; row < files; ++row) {
        const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
        if (fileNameOfRow(index, FolderListModel::kPathRole) == name) chosen = index;
      }
      QVERIFY(chosen.isValid());
      CellDrawing drawing;
      list->setStyle(&drawing);
      drawn = drawing.drawn(list, chosen).text;
      list->setStyle(nullptr);
      list->setCurrentIndex(chosen);
      QTimer::singleShot(0, dialog, [dialog] { QMetaObject::invokeMethod(dialog, "accept"); });
    };
    QString returned;
    driveModals(
        [&] {
          returned = Dialogs::standard().openFile(&parent, QStringLiteral("Открыть"), dir.path(),
                                                  QStringLiteral("Логи (*.log*)"), 1);
        },
        onModal);
    QCOMPARE(drawn, shown);
    QCOMPARE(returned, dir.filePath(name));
  }

  // The open dialog's list judges a name among its folder's names as the disk holds them:
  // beside the user's Windows-1251 «Отчет.csv», a planted UTF-8 «Отчет.csv» is drawn raw,
  // and a name with no twin plain. Only names are marked: under a locale that groups digits
  // with a no-break space, the size of a 1,030,000-byte file is drawn exactly as the model
  // gives it. The model's changes (its layout, a file's data, rows inserted) and the paints
  // after them read no folder: the folder's judgement is kept while the folder stands.
  void theOpenDialogsListJudgesNamesAsTheDiskHoldsThem() {
    QTemporaryDir dir;
    const QString planted = QStringLiteral("Отчет.csv");
    const QString lone = QStringLiteral("Журнал.csv");
    QVERIFY(makeFile(dir.path(), kCp1251Report));
    const auto gone = qScopeGuard([&] { removeFile(dir.path(), kCp1251Report); });
    QVERIFY(makeFile(dir.path(), planted.toUtf8()));
    QVERIFY(makeFile(dir.path(), "notes.txt"));
    {
      QFile big(dir.filePath(lone));
      QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(1'030'000));
    }
    QVERIFY(setBack(dir.path(), 10));
    checkOpenDialog(dir.path(), QStringLiteral("Таблицы (*.csv);;Все (*)"), [&](FileDialog* dialog) {
      dialog->resize(1200, 500);
      auto* list = dialog->findChild<QTreeView*>(QStringLiteral("fileList"));
      QVERIFY(list);
      CellDrawing drawing;
      list->setStyle(&drawing);
      const auto plain = qScopeGuard([list] { list->setStyle(nullptr); });
      const auto at = [list](const QString& name) { return rowNamed(list, name); };
      QTRY_VERIFY(at(planted).isValid() && at(lone).isValid());
      QTRY_COMPARE(drawing.drawn(list, at(planted)).text, rawCyrillic(planted));
      QCOMPARE(drawing.drawn(list, at(lone)).text, lone);
      const auto size = [&] { return at(lone).siblingAtColumn(1); };
      QTRY_VERIFY(size().data().toString().contains(QChar(0x00A0)));
      QCOMPARE(drawing.drawn(list, size()).text, size().data().toString());

      // Counted from here: the folder's own reading again each while it is shown is stopped,
      // and one begun already has asked the store.
      auto* folderModel = qobject_cast<FolderListModel*>(list->model());
      QVERIFY(folderModel);
      folderModel->setRereadWhileShown(false);
      korvanta::ui::waitForFileSystemThreads();
      // The folder's own readings: the folders along its path (a busy /tmp) are read again
      // as they change, while they are shown in «Перейти к:».
      korvanta::names::FolderNames::shared().countReadsOf(korvanta::ui::pathBytes(dir.path()));
      const QAbstractItemModel* model = list->model();
      QSignalSpy laidOut(model, &QAbstractItemModel::layoutChanged);
      list->sortByColumn(1, Qt::DescendingOrder);
      QTRY_VERIFY(laidOut.count() > 0);
      QCOMPARE(drawing.drawn(list, at(planted)).text, rawCyrillic(planted));
      // A file's rights changed: the folder stands as it was.
      QVERIFY(
          QFile::setPermissions(dir.filePath(lone), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
      QCoreApplication::processEvents();
      QCOMPARE(drawing.drawn(list, at(planted)).text, rawCyrillic(planted));
      // Rows shown by another filter.
      auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeField"));
      QVERIFY(types);
      types->setFocus();
      QTest::keyClick(types, Qt::Key_Down);
      QCOMPARE(types->currentText(), QStringLiteral("Все (*)"));
      QTRY_VERIFY(at(QStringLiteral("notes.txt")).isValid());
      QCOMPARE(drawing.drawn(list, at(planted)).text, rawCyrillic(planted));
      list->viewport()->repaint();
      QCOMPARE(korvanta::names::FolderNames::shared().countedReads(), std::uint64_t{0});
    });
  }

  // A name longer than its column is cut at whole letters and marks, never inside a mark,
  // the style handed a text that fits and asked to cut nothing; the row's hint shows the
  // name whole, for as long as every hint stays.
  void aNameCutInTheListKeepsItsMarksWhole() {
    QTemporaryDir dir;
    const QString tail = QStringLiteral("м").repeated(20) + QStringLiteral(".csv");
    const QString composed = QStringLiteral("Отчёт_") + tail;
    const QString combining = QStringLiteral("Отче\u0308т_") + tail;
    for (const QString& name : {composed, combining}) QVERIFY(makeFile(dir.path(), name.toUtf8()));
    QVERIFY(setBack(dir.path(), 10));
    checkOpenDialog(dir.path(), QStringLiteral("Таблицы (*.csv)"), [&](FileDialog* dialog) {
      auto* list = dialog->findChild<QTreeView*>(QStringLiteral("fileList"));
      QVERIFY(list);
      QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 2);
      const auto row = [&] { return rowNamed(list, composed); };
      QVERIFY(row().isValid());
      CellDrawing drawing;
      list->setStyle(&drawing);
      const auto plain = qScopeGuard([list] { list->setStyle(nullptr); });
      const QString whole = rawCyrillic(composed);
      for (const int width : {90, 160, 237, 400}) {
        list->header()->resizeSection(0, width);
        const CellDrawing::Cell cell = drawing.drawn(list, row());
        QVERIFY2(cell.text.contains(QStringLiteral("…")), qPrintable(cell.text));
        const QString unmarked = withoutMarks(cell.text);
        QVERIFY2(!unmarked.contains(QChar(0x2039)) && !unmarked.contains(QChar(0x203A)),
                 qPrintable(cell.text));
        QCOMPARE(cell.cut, Qt::ElideNone);
        QVERIFY(QFontMetrics(list->font()).horizontalAdvance(cell.text) <= cell.room);
        const korvanta::ui::testing::HandedHint hint =
            korvanta::ui::testing::handedHintAt(list->viewport(), list->visualRect(row()).center());
        QCOMPARE(korvanta::ui::testing::shownHintText(hint.text).remove(QLatin1Char('\n')), whole);
        QCOMPARE(hint.shownMs, korvanta::ui::kHintShownMs);
        // Put away before the next, whose time is then its own.
        QTRY_VERIFY(!QToolTip::isVisible());
      }
      // Whole where it fits: no hint of its own.
      list->header()->resizeSection(0, QFontMetrics(list->font()).horizontalAdvance(whole) + 80);
      QCOMPARE(drawing.drawn(list, row()).text, whole);
      QVERIFY(korvanta::ui::testing::hintAt(list->viewport(), list->visualRect(row()).center()).isEmpty());
    });
  }

  // A twin's raw name typed into the «Имя файла:» field exactly as the list shows it names
  // the file it shows: Enter opens it, and in the save dialog it is the file saved to.
  void aRawNameTypedNamesTheFileItShows_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("open") << false;
    QTest::newRow("save") << true;
  }

  void aRawNameTypedNamesTheFileItShows() {
    QFETCH(bool, save);
    QTemporaryDir dir;
    const QString planted = QStringLiteral("Отчет.csv");
    QVERIFY(makeFile(dir.path(), kCp1251Report));
    const auto gone = qScopeGuard([&] { removeFile(dir.path(), kCp1251Report); });
    QVERIFY(makeFile(dir.path(), planted.toUtf8()));
    QVERIFY(makeFile(dir.path(), QByteArray("Журнал.csv")));
    QWidget parent;
    parent.show();
    const auto onModal = [&](QWidget* modal) {
      auto* dialog = qobject_cast<FileDialog*>(modal);
      QVERIFY2(dialog, qPrintable(modal->metaObject()->className()));
      auto* list = dialog->findChild<QTreeView*>(QStringLiteral("fileList"));
      auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameField"));
      QVERIFY(list && field);
      QTRY_VERIFY(list->model()->rowCount(list->rootIndex()) >= 2);
      field->setFocus();
      field->setText(rawCyrillic(planted));
      QTest::keyClick(field, Qt::Key_Return);
      // Taken, where a folder of the path was judged beside the window, once it is.
      QTRY_VERIFY(!dialog->isVisible());
    };
    QString returned;
    driveModals(
        [&] {
          const Dialogs d = Dialogs::standard();
          int filter = 1;
          returned =
              save ? d.saveFile(&parent, QStringLiteral("Сохранить"), dir.filePath(QStringLiteral("экспорт")),
                                {QStringLiteral("CSV (*.csv)")}, filter)
                   : d.openFile(&parent, QStringLiteral("Открыть"), dir.path(),
                                QStringLiteral("Таблицы (*.csv)"), 1);
        },
        onModal);
    QCOMPARE(returned, dir.filePath(planted));
  }

  // Both dialogs open in a folder whose name is Windows-1251 bytes (an old archive's
  // «Отчет»), handed to them as the window carries it: they list that folder's files, name
  // it in «Перейти к:» by its reading, and a file picked there, or the save dialog's name
  // proposed, comes back in that folder byte for byte.
  void theDialogsOpenInAFolderWhoseNameIsNoUtf8_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("pick");
    QTest::newRow("open, a file picked") << false << true;
    QTest::newRow("save, a file picked") << true << true;
    QTest::newRow("save, the name proposed") << true << false;
  }

  void theDialogsOpenInAFolderWhoseNameIsNoUtf8() {
    using korvanta::ui::pathBytes;
    using korvanta::ui::pathLetters;
    QFETCH(bool, save);
    QFETCH(bool, pick);
    QTemporaryDir dir;
    const std::string folder = pathBytes(dir.path()) + "/\xCE\xF2\xF7\xE5\xF2";
    QVERIFY(::mkdir(folder.c_str(), 0700) == 0);
    const auto gone = qScopeGuard([&] { std::filesystem::remove_all(folder); });
    const std::string picked = folder + "/\xCF\xF0\xEE\xE1\xE0.csv";  // «Проба.csv»
    const QString start = pathLetters(folder);
    for (const std::string& file : {folder + "/log.csv", picked}) {
      const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      QVERIFY(fd >= 0 && ::close(fd) == 0);
    }
    QWidget parent;
    parent.show();
    QString openedIn;
    QString folderShown;
    QString proposedName;
    QStringList listed;
    const auto onModal = [&](QWidget* modal) {
      auto* dialog = qobject_cast<FileDialog*>(modal);
      QVERIFY2(dialog, qPrintable(modal->metaObject()->className()));
      auto* list = dialog->findChild<QTreeView*>(QStringLiteral("fileList"));
      auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameField"));
      auto* folderField = dialog->findChild<QComboBox*>(QStringLiteral("folderField"));
      QVERIFY(list && field && folderField);
      openedIn = dialog->folder();
      folderShown = folderField->currentText();
      proposedName = field->text();
      QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 2);
      for (int row = 0; row < 2; ++row)
        listed << list->model()->index(row, 0, list->rootIndex()).data(FolderListModel::kPathRole).toString();
      const QModelIndex row = rowNamed(list, pathLetters("\xCF\xF0\xEE\xE1\xE0.csv"));
      QVERIFY(row.isValid());
      QCOMPARE(row.data().toString(), QString::fromUtf8("Проба.csv"));
      if (pick) list->setCurrentIndex(row);
      QTimer::singleShot(0, dialog, [dialog] { QMetaObject::invokeMethod(dialog, "accept"); });
    };
    QString returned;
    driveModals(
        [&] {
          const Dialogs d = Dialogs::standard();
          int filter = 1;
          returned = save
                         ? d.saveFile(&parent, QStringLiteral("Сохранить"), start + QStringLiteral("/export"),
                                      {QStringLiteral("CSV (*.csv)")}, filter)
                         : d.openFile(&parent, QStringLiteral("Открыть"), start,
                                      QStringLiteral("Таблицы (*.csv)"), 1);
        },
        onModal);
    QCOMPARE(openedIn, start);
    QCOMPARE(folderShown, dir.path() + QString::fromUtf8("/Отчет"));
    QCOMPARE(proposedName, save ? QStringLiteral("export") : QString());
    listed.sort();
    QCOMPARE(listed, (QStringList{pathLetters(folder + "/log.csv"), pathLetters(picked)}));
    QCOMPARE(pathBytes(returned), pick ? picked : folder + "/export");
  }

  // «Имя файла:» reaches a folder's only name that is the typed text in Unicode's canonical
  // sense, as the log field does: "Отчёт.csv" typed as a keyboard types it opens the one
  // "Отче" U+0308 "т.csv". Where several names are that text, none is taken: a box names
  // each, and the dialog stays open.
  void theNameFieldReachesTheOneNameOfTheSameText_data() {
    QTest::addColumn<bool>("several");
    QTest::newRow("one") << false;
    QTest::newRow("several") << true;
  }

  void theNameFieldReachesTheOneNameOfTheSameText() {
    QFETCH(bool, several);
    QTemporaryDir dir;
    const TypedReportName seen = typeTheReportsName(dir, false, several);
    if (QTest::currentTestFailed()) return;
    if (!several) {
      QCOMPARE(seen.returned, dir.filePath(QString::fromUtf8("Отче\u0308т.csv")));
      QVERIFY(seen.boxes.empty());
      return;
    }
    QVERIFY(seen.returned.isEmpty());
    QCOMPARE(seen.boxes.size(), std::size_t{1});
    const QString folder = korvanta::ui::shownPath(dir.path()) + QLatin1Char('/');
    QStringList alike{folder + QString::fromUtf8("‹xCE›‹xF2›‹xF7›‹xB8›‹xF2›.csv"),
                      folder + QString::fromUtf8("‹U+041E›‹U+0442›‹U+0447›‹U+0435›‹U+0308›‹U+0442›.csv")};
    const QString text = seen.boxes.front().first.text;
    QVERIFY2(
        text.startsWith(QString::fromUtf8("Файл не найден.\n\nЭтому имени отвечают несколько файлов:\n\n")),
        qPrintable(text));
    QVERIFY2(text == QString::fromUtf8("Файл не найден.\n\n") + korvanta::ui::severalNamesParagraph(alike) ||
                 text == QString::fromUtf8("Файл не найден.\n\n") +
                             korvanta::ui::severalNamesParagraph({alike[1], alike[0]}),
             qPrintable(text));
    QVERIFY(text.endsWith(QString::fromUtf8("‹U+0442›.csv.")) ||
            text.endsWith(QString::fromUtf8("‹xF2›.csv.")));
  }

  // Two names of one folder that read the same (ё and й composed, and written with
  // combining marks) are drawn raw in the dialog's list, apart from each other, while a
  // name with no twin is drawn as it is.
  void theFileDialogsListDrawsTwinsApart() {
    QTemporaryDir dir;
    const QString composed = QStringLiteral("Отчёт_май.log");
    const QString combining = QStringLiteral("Отче\u0308т_ма\u0438\u0306.log");
    const QString lone = QStringLiteral("Журнал.log");
    for (const QString& name : {composed, combining, lone}) {
      QFile file(dir.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString rawComposed = QStringLiteral(
        "\u2039U+041E\u203A\u2039U+0442\u203A\u2039U+0447\u203A\u2039U+0451\u203A\u2039U+0442\u203A_"
        "\u2039U+043C\u203A\u2039U+0430\u203A\u2039U+0439\u203A.log");
    QWidget parent;
    parent.show();
    QImage drawn[2];
    int widths[3] = {};
    const auto onModal = [&](QWidget* modal) {
      auto* dialog = qobject_cast<FileDialog*>(modal);
      QVERIFY(dialog);
      dialog->resize(900, 400);
      auto* list = dialog->findChild<QTreeView*>(QStringLiteral("fileList"));
      QVERIFY(list);
      QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 3);
      const QString names[] = {composed, combining, lone};
      for (int n = 0; n < 3; ++n) {
        QModelIndex at;
        for (int row = 0; row < 3; ++row) {
          const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
          if (fileNameOfRow(index, FolderListModel::kPathRole) == names[n]) at = index;
        }
        QVERIFY(at.isValid());
        QStyleOptionViewItem option;
        option.initFrom(list);
        widths[n] = list->itemDelegateForIndex(at)->sizeHint(option, at).width();
        if (n < 2) drawn[n] = list->viewport()->grab(list->visualRect(at)).toImage();
      }
      QTimer::singleShot(0, dialog, [dialog] { QMetaObject::invokeMethod(dialog, "reject"); });
    };
    driveModals(
        [&] {
          Dialogs::standard().openFile(&parent, QStringLiteral("Открыть"), dir.path(),
                                       QStringLiteral("Логи (*.log)"), 1);
        },
        onModal);
    QVERIFY(!drawn[0].isNull());
    QVERIFY(drawn[0] != drawn[1]);
    const QFontMetrics metrics(parent.font());
    QVERIFY(widths[0] >= metrics.horizontalAdvance(rawComposed));
    QVERIFY(widths[1] > widths[0]);
    QVERIFY(widths[2] < metrics.horizontalAdvance(lone) +
                            metrics.horizontalAdvance(QStringLiteral("\u2039U+0000\u203A")));
  }

  // The name field's completion list draws the folder's names as the dialog's list does:
  // two names that read the same raw and apart, one with a letter that draws nothing
  // marked; what the field takes of a row is the name itself.
  void theNameFieldsCompletionListDrawsTwinsApart() {
    QTemporaryDir dir;
    const QString composed = QStringLiteral("Отчёт_май.log");
    const QString combining = QStringLiteral("Отче\u0308т_ма\u0438\u0306.log");
    const QString blank = QStringLiteral("Отчет\uFFFC.log");
    for (const QString& name : {composed, combining, blank, QStringLiteral("Отчет.log")}) {
      QFile file(dir.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QWidget parent;
    parent.show();
    QHash<QString, QImage> drawn;
    QHash<QString, int> widths;
    const auto onModal = [&](QWidget* modal) {
      auto* dialog = qobject_cast<FileDialog*>(modal);
      QVERIFY(dialog);
      dialog->resize(900, 400);
      auto* list = dialog->findChild<QTreeView*>(QStringLiteral("fileList"));
      QVERIFY(list);
      QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 4);
      auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameField"));
      QVERIFY(field && field->completer());
      field->setFocus();
      QInputMethodEvent typed;
      typed.setCommitString(QStringLiteral("Отч"));
      QApplication::sendEvent(field, &typed);
      QAbstractItemView* popup = field->completer()->popup();
      QTRY_VERIFY(popup->isVisible());
      QTRY_COMPARE(popup->model()->rowCount(), 4);
      for (int row = 0; row < 4; ++row) {
        const QModelIndex at = popup->model()->index(row, 0);
        QStyleOptionViewItem option;
        option.initFrom(popup);
        const QString name = fileNameOfRow(at);
        widths.insert(name, popup->itemDelegateForIndex(at)->sizeHint(option, at).width());
        drawn.insert(name, popup->viewport()->grab(popup->visualRect(at)).toImage());
      }
      popup->hide();
      QTimer::singleShot(0, dialog, [dialog] { QMetaObject::invokeMethod(dialog, "reject"); });
    };
    driveModals(
        [&] {
          Dialogs::standard().openFile(&parent, QStringLiteral("Открыть"), dir.path(),
                                       QStringLiteral("Логи (*.log)"), 1);
        },
        onModal);
    QCOMPARE(drawn.size(), 4);
    QVERIFY(drawn.value(composed) != drawn.value(combining));
    const QFontMetrics metrics(parent.font());
    const int mark = metrics.horizontalAdvance(QStringLiteral("\u2039U+0000\u203A"));
    // Raw: every letter of the twins by its mark; the letter that draws nothing marked.
    QVERIFY(widths.value(composed) >= 8 * mark);
    QVERIFY(widths.value(combining) > widths.value(composed));
    QVERIFY(widths.value(blank) >= metrics.horizontalAdvance(QStringLiteral("Отчет.log")) + mark);
    QVERIFY(widths.value(QStringLiteral("Отчет.log")) <
            metrics.horizontalAdvance(QStringLiteral("Отчет.log")) + mark);
  }

  // The name field's completion offers a name by the letters a user types for it, as the
  // log field's list does (in either case): a planted twin beside the user's file, a twin
  // that stores combining marks by its letters without them and with them, each file once.
  void theNameFieldOffersTwinsByTheirLetters() {
    QTemporaryDir dir;
    const QStringList names{QStringLiteral("ГРУЗ.csv"),      QStringLiteral("Г\u0304РУЗ.csv"),
                            QStringLiteral("Ёлка.csv"),      QStringLiteral("Е\u0308лка.csv"),
                            QStringLiteral("Отчёт_май.csv"), QStringLiteral("Отче\u0308т_ма\u0438\u0306.csv"),
                            QStringLiteral("отчет.csv")};
    for (const QString& name : names) QVERIFY(makeFile(dir.path(), name.toUtf8()));
    const struct {
      const char* typed;
      std::vector<int> offered;  // of `names`
    } cases[] = {{"ГР", {0, 1}},     {"Ёл", {2, 3}},    {"Ел", {3}},    {"Отчё", {4, 5}}, {"Отче", {5, 6}},
                 {"Отч", {4, 5, 6}}, {"от", {4, 5, 6}}, {"гр", {0, 1}}, {"отчё", {4, 5}}};
    QWidget parent;
    parent.show();
    QHash<QString, QStringList> seen;
    const auto onModal = [&](QWidget* modal) {
      auto* dialog = qobject_cast<FileDialog*>(modal);
      QVERIFY(dialog);
      auto* list = dialog->findChild<QTreeView*>(QStringLiteral("fileList"));
      auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameField"));
      QVERIFY(list && field && field->completer());
      QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), static_cast<int>(names.size()));
      for (const auto& c : cases) {
        field->setFocus();
        field->clear();
        QInputMethodEvent typed;
        typed.setCommitString(QString::fromUtf8(c.typed));
        QApplication::sendEvent(field, &typed);
        QAbstractItemView* popup = field->completer()->popup();
        QStringList expected;
        for (const int k : c.offered) expected << names[k];
        std::sort(expected.begin(), expected.end());
        QTRY_VERIFY2(popup->isVisible(), c.typed);
        QStringList rows;
        for (int row = 0; row < popup->model()->rowCount(); ++row)
          rows << fileNameOfRow(popup->model()->index(row, 0));
        std::sort(rows.begin(), rows.end());
        seen.insert(QString::fromUtf8(c.typed), rows);
        QVERIFY2(rows == expected, qPrintable(QString::fromUtf8(c.typed) + ": " + rows.join(", ")));
        popup->hide();
      }
      QTimer::singleShot(0, dialog, [dialog] { QMetaObject::invokeMethod(dialog, "reject"); });
    };
    driveModals(
        [&] {
          Dialogs::standard().openFile(&parent, QStringLiteral("Открыть"), dir.path(),
                                       QStringLiteral("Таблицы (*.csv)"), 1);
        },
        onModal);
    QCOMPARE(seen.size(), static_cast<qsizetype>(std::size(cases)));
  }

  // The name field's completion list of a large folder, judged beside the window, shows a
  // name with no twin plain once the folder is judged, as the dialog's list does: painted
  // again by itself when the judgement comes, with nothing else done to it.
  void theNameFieldsCompletionListShowsANamePlainOnceJudged() {
    QTemporaryDir dir;
    // Names costly to judge (a ligature that spells a whole phrase, many times over): the
    // folder is judged well after the list and the field have drawn it.
    QByteArray costly;
    for (int k = 0; k < 60; ++k) costly += "\xEF\xB7\xBA";
    for (int k = 0; k < 3000; ++k)
      QVERIFY(makeFile(dir.path(), "n" + QByteArray::number(10000 + k) + costly + ".log"));
    const QString lone = QStringLiteral("Журнал.log");
    QVERIFY(makeFile(dir.path(), lone.toUtf8()));
    QWidget parent;
    parent.show();
    bool ran = false;
    const auto onModal = [&](QWidget* modal) {
      auto* dialog = qobject_cast<FileDialog*>(modal);
      if (!dialog) return;
      auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameField"));
      QVERIFY(field && field->completer());
      auto* list = dialog->findChild<QTreeView*>(QStringLiteral("fileList"));
      QVERIFY(list);
      QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(list->rootIndex()), 3001, 60000);
      QAbstractItemView* popup = field->completer()->popup();
      CellDrawing drawing;
      popup->setStyle(&drawing);
      const auto restore = qScopeGuard([popup] { popup->setStyle(nullptr); });
      field->setFocus();
      QInputMethodEvent typed;
      typed.setCommitString(QStringLiteral("Жур"));
      QApplication::sendEvent(field, &typed);
      QTRY_VERIFY_WITH_TIMEOUT(popup->isVisible(), 30000);
      QTRY_COMPARE_WITH_TIMEOUT(popup->model()->rowCount(), 1, 30000);
      // What the list's own paints draw of its one row, the last of them.
      const auto drawnRow = [&] {
        for (auto it = drawing.cells.cbegin(); it != drawing.cells.cend(); ++it)
          if (it.key().data().toString() == lone) return it.value().text;
        return QString();
      };
      QTRY_COMPARE_WITH_TIMEOUT(drawnRow(), lone, 30000);
      popup->hide();
      ran = true;
      QTimer::singleShot(0, dialog, [dialog] { QMetaObject::invokeMethod(dialog, "reject"); });
    };
    driveModals(
        [&] {
          Dialogs::standard().openFile(&parent, QStringLiteral("Открыть"), dir.path(),
                                       QStringLiteral("Логи (*.log)"), 1);
        },
        onModal);
    QVERIFY(ran);
  }

  // The dialog's «Перейти к:» field and its list show the folder marked: a folder with a
  // zero-width space draws apart from its look-alike, and the list names it marked.
  void theOpenDialogsFolderFieldTellsLookAlikeFoldersApart() {
    QTemporaryDir dir;
    const QString hidden = dir.filePath(QStringLiteral("dir\u200Bx"));
    const QString plain = dir.filePath(QStringLiteral("dirx"));
    QVERIFY(QDir().mkdir(hidden));
    QVERIFY(QDir().mkdir(plain));
    const auto fieldIn = [&](const QString& folder, QString* listed) {
      QImage drawn;
      checkOpenDialog(folder, QStringLiteral("Логи (*.log)"), [&](FileDialog* dialog) {
        dialog->resize(700, 400);
        auto* field = dialog->findChild<QComboBox*>(QStringLiteral("folderField"));
        QVERIFY(field);
        QTRY_VERIFY(field->currentText().endsWith(QStringLiteral("x")));
        drawn = field->grab().toImage();
        *listed = field->itemText(field->currentIndex());
      });
      return drawn;
    };
    QString listedHidden, listedPlain;
    const QImage hiddenField = fieldIn(hidden, &listedHidden);
    const QImage plainField = fieldIn(plain, &listedPlain);
    QVERIFY(!hiddenField.isNull());
    QVERIFY(hiddenField != plainField);
    QCOMPARE(listedHidden, korvanta::ui::shownPath(hidden));
    QVERIFY(listedHidden.contains(QStringLiteral("\u2039U+200B\u203A")));
    QCOMPARE(listedPlain, plain);
  }

  // «Перейти к:» lists the folders visited in this run, the last first, each marked as the
  // window shows paths; a row picked goes there, and a folder typed as the field shows it
  // (its marks) and Enter go to that folder.
  void theFolderFieldListsTheFoldersVisited() {
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("a\u200Bb"));
    const QString second = dir.filePath(QStringLiteral("c"));
    QVERIFY(QDir().mkpath(first));
    QVERIFY(QDir().mkpath(second));
    checkOpenDialog(first, QStringLiteral("Логи (*.log)"), [&](FileDialog* dialog) {
      auto* field = dialog->findChild<QComboBox*>(QStringLiteral("folderField"));
      QVERIFY(field);
      QCOMPARE(field->currentText(), korvanta::ui::shownPath(first));
      dialog->goTo(second);
      QCOMPARE(dialog->folder(), second);
      QCOMPARE(field->itemText(0), korvanta::ui::shownPath(second));
      QCOMPARE(field->itemText(1), korvanta::ui::shownPath(first));
      QCOMPARE(FileDialog::visitedFolders().mid(0, 2), (QStringList{second, first}));
      // A row picked.
      field->setFocus();
      QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
      QAbstractItemView* rows = field->view();
      QTRY_VERIFY(rows->isVisible());
      rows->setCurrentIndex(field->model()->index(1, 0));
      QTest::keyClick(rows, Qt::Key_Return);
      QTRY_COMPARE(dialog->folder(), first);
      // The folder typed as it is shown, marks and all.
      for (const QString& folder : {second, first}) {
        field->lineEdit()->selectAll();
        QInputMethodEvent typed;
        typed.setCommitString(korvanta::ui::shownPath(folder));
        QApplication::sendEvent(field->lineEdit(), &typed);
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        QCOMPARE(dialog->folder(), folder);
      }
      QVERIFY(dialog->isVisible());
    });
  }

  // A name typed into «Имя файла:» in a folder not judged yet is looked up beside the
  // window: the press returns at once with the dialog still open, a second press starts
  // nothing, and the dialog then takes the one name of the same text.
  void aTypedNameInAFolderNotJudgedYetIsLookedUpBesideTheWindow() {
    QTemporaryDir dir;
    // A folder the dialog does not show, so that nothing judges it before the text is typed,
    // past the names a folder is judged with where it is asked for.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("big")));
    const QString big = dir.filePath(QStringLiteral("big"));
    const QString decomposed = QString::fromUtf8("Отче\u0308т.csv");
    QVERIFY(makeFile(big, decomposed.toUtf8()));
    for (int k = 0; k < 3000; ++k)
      QVERIFY(makeFile(big, QString::fromUtf8("Журнал ёмкости %1.log").arg(k).toUtf8()));
    QWidget parent;
    parent.show();
    bool pressed = false;
    bool openAfterPress = false;
    const auto onModal = [&](QWidget* modal) {
      auto* dialog = qobject_cast<FileDialog*>(modal);
      QVERIFY(dialog);
      auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameField"));
      QVERIFY(field);
      field->setFocus();
      field->setText(QString::fromUtf8("big/Отчёт.csv"));
      QTest::keyClick(field, Qt::Key_Return);
      QTest::keyClick(field, Qt::Key_Return);
      pressed = true;
      openAfterPress = dialog->isVisible();
    };
    QString returned;
    driveModals(
        [&] {
          returned = Dialogs::standard().openFile(&parent, QStringLiteral("Открыть"), dir.path(),
                                                  QStringLiteral("Таблицы (*.csv)"), 1);
        },
        onModal);
    QVERIFY(pressed);
    QVERIFY(openAfterPress);
    QCOMPARE(returned, big + QLatin1Char('/') + decomposed);
  }

  // While a typed name is looked up beside the window the dialog shows the wait (its accept
  // button disabled, the wait cursor over it) and a second Enter starts nothing; where the
  // folder never answers, Esc or an edit of the name leaves the wait with the dialog open,
  // and the answer, when it comes, does nothing.
  void aNameLookupThatNeverAnswersIsLeft_data() {
    QTest::addColumn<bool>("byEsc");
    QTest::newRow("Esc") << true;
    QTest::newRow("an edit") << false;
  }
  void aNameLookupThatNeverAnswersIsLeft() {
    QFETCH(bool, byEsc);
    QTemporaryDir dir;
    const QString big = largeFolderIn(dir, {QString::fromUtf8("Отче\u0308т.csv").toUtf8()});
    QVERIFY(!big.isEmpty());
    HeldLookUp held;
    Dialogs dialogs = Dialogs::standard();
    dialogs.fileNameField->lookUp = [&held](const QString& path) { return held.pass(path); };
    QWidget parent;
    parent.show();
    bool checked = false;
    const auto onModal = [&](QWidget* modal) {
      auto* dialog = qobject_cast<FileDialog*>(modal);
      QVERIFY2(dialog, modal->metaObject()->className());
      auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameField"));
      auto* open = dialog->findChild<QPushButton*>(QStringLiteral("acceptButton"));
      QVERIFY(field && open);
      field->setFocus();
      field->setText(QString::fromUtf8("big/Отчёт.csv"));
      QVERIFY(open->isEnabled());
      QTest::keyClick(field, Qt::Key_Return);
      QTRY_COMPARE(held.entered.load(), 1);
      QVERIFY(dialog->isVisible());
      QVERIFY(!open->isEnabled());
      QCOMPARE(dialog->cursor().shape(), Qt::BusyCursor);
      // A second Enter starts nothing.
      QTest::keyClick(field, Qt::Key_Return);
      QCoreApplication::processEvents();
      QCOMPARE(held.entered.load(), 1);
      QVERIFY(dialog->isVisible());
      if (byEsc) {
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(field->text(), QString::fromUtf8("big/Отчёт.csv"));
        QVERIFY(open->isEnabled());
      } else {
        QTest::keyClick(field, Qt::Key_Backspace);
      }
      QVERIFY(dialog->isVisible());
      QCOMPARE(dialog->cursor().shape(), Qt::ArrowCursor);
      QCOMPARE(QApplication::focusWidget(), field);
      // The answer at last: the dialog takes nothing, and opens no box.
      held.release();
      korvanta::ui::waitForFileSystemThreads();
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
      QVERIFY(dialog->isVisible());
      QCOMPARE(QApplication::activeModalWidget(), dialog);
      checked = true;
      QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
    };
    QString returned;
    driveModals(
        [&] {
          returned = dialogs.openFile(&parent, QStringLiteral("Открыть"), dir.path(),
                                      QStringLiteral("Таблицы (*.csv)"), 1);
        },
        onModal);
    QVERIFY(checked);
    QVERIFY(returned.isEmpty());
  }

  // A name that reads as several files is refused in the words of the dialog's action, in
  // an error box with a beep, as the load refuses such a name: the open dialog finds no
  // file, the save dialog writes none.
  void aNameOfSeveralFilesIsRefusedInTheDialogsWords_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("open") << false;
    QTest::newRow("save") << true;
  }
  void aNameOfSeveralFilesIsRefusedInTheDialogsWords() {
    QFETCH(bool, save);
    QTemporaryDir dir;
    const TypedReportName seen = typeTheReportsName(dir, save, true);
    if (QTest::currentTestFailed()) return;
    QVERIFY(seen.returned.isEmpty());
    QCOMPARE(seen.boxes.size(), std::size_t{1});
    const QString words =
        QString::fromUtf8(save ? "Файл не сохранён.\n\nЭтому имени отвечают несколько файлов:\n\n"
                               : "Файл не найден.\n\nЭтому имени отвечают несколько файлов:\n\n");
    const auto& [box, icon] = seen.boxes.front();
    QVERIFY2(box.text.startsWith(words), qPrintable(box.text));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(seen.beeps, 1);
  }

  // Back, forward and up step through the folders as a user walks them: Enter or a double
  // click on a folder's row opens it, Backspace goes up with the folder come from current,
  // and each button is greyed where it has nowhere to go. Type-ahead goes to the row whose
  // letters begin with the keys typed; a double click on a file takes it.
  void theDialogWalksItsFoldersAsAUserDoes() {
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("Архив"));
    const QString inner = archive + QStringLiteral("/2026");
    QVERIFY(QDir().mkpath(inner));
    QVERIFY(makeFile(inner, QByteArray("Журнал.log")));
    QVERIFY(makeFile(inner, QByteArray("заезд.log")));
    QVERIFY(makeFile(inner, QByteArray("Отчёт.log")));
    const QString returned = openDriven(dir.path(), [&](FileDialog* dialog) {
      auto* list = dialog->findChild<QTreeView*>(QStringLiteral("fileList"));
      auto* back = dialog->findChild<QToolButton*>(QStringLiteral("backButton"));
      auto* forward = dialog->findChild<QToolButton*>(QStringLiteral("forwardButton"));
      auto* up = dialog->findChild<QToolButton*>(QStringLiteral("upButton"));
      QVERIFY(list && back && forward && up);
      QVERIFY(!back->isEnabled() && !forward->isEnabled() && up->isEnabled());
      // Enter on a folder's row opens it.
      QTRY_VERIFY(rowNamed(list, QStringLiteral("Архив")).isValid());
      list->setFocus();
      list->setCurrentIndex(rowNamed(list, QStringLiteral("Архив")));
      QTest::keyClick(list, Qt::Key_Return);
      QCOMPARE(dialog->folder(), archive);
      QVERIFY(back->isEnabled() && !forward->isEnabled());
      // A double click on one opens it too.
      QTRY_VERIFY(rowNamed(list, QStringLiteral("2026")).isValid());
      const QRect at = list->visualRect(rowNamed(list, QStringLiteral("2026")));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at.center());
      QCOMPARE(dialog->folder(), inner);
      // Back twice, forward once.
      back->click();
      QCOMPARE(dialog->folder(), archive);
      back->click();
      QCOMPARE(dialog->folder(), dir.path());
      QVERIFY(!back->isEnabled() && forward->isEnabled());
      forward->click();
      QCOMPARE(dialog->folder(), archive);
      forward->click();
      QCOMPARE(dialog->folder(), inner);
      QVERIFY(!forward->isEnabled());
      // Backspace goes up, the folder come from current; up again by the button.
      list->setFocus();
      QTest::keyClick(list, Qt::Key_Backspace);
      QCOMPARE(dialog->folder(), archive);
      QTRY_COMPARE(list->currentIndex().data(FolderListModel::kPathRole).toString(), inner);
      up->click();
      QCOMPARE(dialog->folder(), dir.path());
      // A new step drops the steps forward.
      QVERIFY(!forward->isEnabled());
      dialog->goTo(inner);
      QTRY_COMPARE(list->model()->rowCount(), 3);
      // Type-ahead, in either case: «з» goes to «заезд.log», «Ж» to «Журнал.log».
      list->setFocus();
      const auto type = [list](const QString& letter) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, letter);
        QApplication::sendEvent(list, &press);
      };
      type(QStringLiteral("З"));
      QCOMPARE(fileNameOfRow(list->currentIndex(), FolderListModel::kPathRole), QStringLiteral("заезд.log"));
      // A search begun afresh, as after the keyboard's interval.
      list->keyboardSearch(QString());
      type(QStringLiteral("ж"));
      QCOMPARE(fileNameOfRow(list->currentIndex(), FolderListModel::kPathRole), QStringLiteral("Журнал.log"));
      // A double click on a file takes it.
      const QRect file = list->visualRect(rowNamed(list, QStringLiteral("Отчёт.log")));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, file.center());
      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, file.center());
    });
    QCOMPARE(returned, inner + QStringLiteral("/Отчёт.log"));
  }

  // The save dialog's «Новая папка» asks the folder's name and makes it beside the window;
  // the new folder is the list's current row once listed. A folder that cannot be made is
  // told in a plain box, the dialog kept.
  void theSaveDialogMakesANewFolder_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("made");
    QTest::newRow("made") << QStringLiteral("Новая папка") << true;
    QTest::newRow("already there") << QStringLiteral("<b>есть") << false;
  }
  void theSaveDialogMakesANewFolder() {
    QFETCH(QString, name);
    QFETCH(bool, made);
    QTemporaryDir dir;
    if (!made) QVERIFY(QDir(dir.path()).mkdir(name));
    QWidget parent;
    parent.show();
    std::vector<BoxShown> boxes;
    bool checked = false;
    int visits = 0;  // of the dialog: at its opening, then back from the name asked or a box
    const auto onModal = [&](QWidget* modal) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxes.push_back(readShownBox(box));
        QTimer::singleShot(0, box, [box] { QTest::keyClick(box, Qt::Key_Escape); });
        return;
      }
      if (auto* ask = qobject_cast<QInputDialog*>(modal)) {
        QCOMPARE(ask->textValue(), QStringLiteral("Новая папка"));
        ask->setTextValue(name);
        QTimer::singleShot(0, ask, [ask] { ask->accept(); });
        return;
      }
      auto* dialog = qobject_cast<FileDialog*>(modal);
      QVERIFY(dialog);
      ++visits;
      if (visits == 1) {
        auto* button = dialog->findChild<QToolButton*>(QStringLiteral("newFolderButton"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Новая папка"));
        QCOMPARE(button->accessibleName(), QStringLiteral("Новая папка"));
        QTimer::singleShot(0, button, [button] { button->click(); });
        return;
      }
      // Made, or told: the dialog kept.
      if (!made && boxes.empty()) return;
      const auto close =
          qScopeGuard([dialog] { QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); }); });
      auto* list = dialog->findChild<QTreeView*>(QStringLiteral("fileList"));
      if (made) QTRY_COMPARE(fileNameOfRow(list->currentIndex(), FolderListModel::kPathRole), name);
      checked = true;
    };
    int filter = 1;
    driveModals(
        [&] {
          Dialogs::standard().saveFile(&parent, QStringLiteral("Сохранить"),
                                       dir.filePath(QStringLiteral("x")), {QStringLiteral("CSV (*.csv)")},
                                       filter);
        },
        onModal);
    QVERIFY(checked);
    QVERIFY(QFileInfo(dir.filePath(name)).isDir());
    if (!made) {
      QCOMPARE(boxes.size(), std::size_t{1});
      QVERIFY2(boxes.front().text.startsWith(QStringLiteral("Папка не создана:\n\n") +
                                             korvanta::ui::shownPath(dir.filePath(name)) +
                                             QStringLiteral(".\n\n")),
               qPrintable(boxes.front().text));
      QCOMPARE(boxes.front().format, Qt::PlainText);
      QCOMPARE(boxes.front().shown, boxes.front().text);
    }
  }

  // A folder whose file system stops answering holds nothing: the dialog opens toward it,
  // says in the list that it does not answer, answers the keys meanwhile, and Esc closes it.
  // The window's thread never judged it.
  void aFolderThatDoesNotAnswerIsSaidSoInTheList() {
    QTemporaryDir dir;
    const QString share = dir.filePath(QStringLiteral("share"));
    QVERIFY(QDir().mkdir(share));
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::atomic<int> onWindowsThread{0};
    bool said = false;
    const auto release = [&] {
      {
        const std::lock_guard<std::mutex> lock(mutex);
        open = true;
      }
      opened.notify_all();
    };
    const auto gone = qScopeGuard([&] {
      release();
      korvanta::ui::waitForFileSystemThreads();
    });
    const QString returned = openDriven(dir.path(), [&](FileDialog* dialog) {
      auto* model = dialog->findChild<FolderListModel*>();
      auto* state = dialog->findChild<QLabel*>(QStringLiteral("folderState"));
      auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameField"));
      QVERIFY(model && state && field);
      QThread* window = QThread::currentThread();
      model->setJudge([&, window](const std::string& bytes) {
        if (QThread::currentThread() == window) ++onWindowsThread;
        std::unique_lock<std::mutex> lock(mutex);
        opened.wait(lock, [&] { return open; });
        return korvanta::names::FolderNames::shared().of(bytes, korvanta::names::FolderNames::Wait::Yes);
      });
      dialog->goTo(share);
      QTRY_COMPARE_WITH_TIMEOUT(model->state(), FolderListModel::State::NotAnswering, 10000);
      QVERIFY(state->isVisible());
      QCOMPARE(state->text(), QStringLiteral("Папка не отвечает."));
      QCOMPARE(dialog->folder(), share);
      // The dialog answers: a name typed shows at once.
      field->setFocus();
      QTest::keyClicks(field, QStringLiteral("x"));
      QCOMPARE(field->text(), QStringLiteral("x"));
      said = true;
      QTimer::singleShot(0, field, [field] { QTest::keyClick(field, Qt::Key_Escape); });
    });
    QVERIFY(said);
    QVERIFY(returned.isEmpty());
    QCOMPARE(onWindowsThread.load(), 0);
  }

  // The list's columns are named in Russian and a folder's type is «Папка»; a click on a
  // column sorts by it, the folders first either way; the filter shown decides the files
  // listed, and the save dialog returns the filter chosen.
  void theListsColumnsAndTheFilter() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Архив")));
    for (const auto& [name, size] :
         {std::pair{"a.csv", 30}, std::pair{"b.csv", 10}, std::pair{"c.txt", 20}}) {
      QFile file(dir.filePath(QString::fromUtf8(name)));
      QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(size));
    }
    QWidget parent;
    parent.show();
    QString returned;
    int filter = 1;
    driveModals(
        [&] {
          returned = Dialogs::standard().saveFile(
              &parent, QStringLiteral("Сохранить"), dir.filePath(QStringLiteral("экспорт")),
              {QStringLiteral("CSV (*.csv)"), QStringLiteral("Текст (*.txt)")}, filter);
        },
        [&](QWidget* modal) {
          auto* dialog = qobject_cast<FileDialog*>(modal);
          QVERIFY(dialog);
          auto* list = dialog->findChild<QTreeView*>(QStringLiteral("fileList"));
          auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeField"));
          auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameField"));
          QVERIFY(list && types && field);
          QCOMPARE(field->text(), QStringLiteral("экспорт"));
          const QAbstractItemModel* rows = list->model();
          const auto names = [&] {
            QStringList listed;
            for (int r = 0; r < rows->rowCount(); ++r)
              listed << fileNameOfRow(rows->index(r, 0), FolderListModel::kPathRole);
            return listed;
          };
          QTRY_COMPARE(names(), (QStringList{QStringLiteral("Архив"), "a.csv", "b.csv"}));
          QStringList headers;
          for (int c = 0; c < rows->columnCount(); ++c)
            headers << rows->headerData(c, Qt::Horizontal).toString();
          QCOMPARE(headers, (QStringList{"Имя", "Размер", "Тип", "Изменён"}));
          QCOMPARE(rows->index(0, FolderListModel::TypeColumn).data().toString(), QStringLiteral("Папка"));
          // By size, the folders first either way.
          const int sizeAt = list->header()->sectionViewportPosition(FolderListModel::SizeColumn) + 5;
          QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, QPoint(sizeAt, 5));
          QTRY_COMPARE(names(), (QStringList{QStringLiteral("Архив"), "b.csv", "a.csv"}));
          QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, QPoint(sizeAt, 5));
          QTRY_COMPARE(names(), (QStringList{QStringLiteral("Архив"), "a.csv", "b.csv"}));
          QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, QPoint(sizeAt, 5));
          QTRY_COMPARE(names(), (QStringList{QStringLiteral("Архив"), "b.csv", "a.csv"}));
          // The other filter.
          types->setFocus();
          QTest::keyClick(types, Qt::Key_Down);
          QTRY_COMPARE(names(), (QStringList{QStringLiteral("Архив"), "c.txt"}));
          field->setFocus();
          QTimer::singleShot(0, field, [field] { QTest::keyClick(field, Qt::Key_Return); });
        });
    QCOMPARE(returned, dir.filePath(QStringLiteral("экспорт")));
    QCOMPARE(filter, 2);
  }

  // The places: home, the file system's root, the folder the dialog opened at, and the
  // mounts; a click goes there. Of a mount table, only the mounts that hold a user's files.
  void thePlacesAreTheUsersFolders() {
    const std::string table =
        "22 1 0:21 / /proc rw - proc proc rw\n"
        "25 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
        "26 25 0:22 / /dev rw - devtmpfs udev rw\n"
        "27 25 0:23 / /run rw - tmpfs tmpfs rw\n"
        "28 25 8:2 / /boot rw - ext4 /dev/sda2 rw\n"
        "29 25 8:17 / /media/user/My\\040Card rw - vfat /dev/sdb1 rw\n"
        "30 25 0:40 / /mnt/share rw - cifs //server/logs rw\n"
        "31 25 0:41 / /home/user/phone rw - fuse.sshfs user@phone: rw\n"
        "32 25 8:1 /srv/data /home/user/bound rw - ext4 /dev/sda1 rw\n"
        "33 25 7:3 / /snap/core/1 ro - squashfs /dev/loop3 ro\n"
        "34 25 8:33 / /run/media/user/USB rw shared:5 - exfat /dev/sdc1 rw\n"
        "35 25 0:50 / /mnt/share rw - nfs4 server:/logs rw\n"
        "36 25 0:51 / /tmp rw - tmpfs tmpfs rw\n"
        "broken line\n";
    QCOMPARE(korvanta::ui::userMountPointsOf(table),
             (std::vector<std::string>{"/media/user/My Card", "/home/user/phone", "/run/media/user/USB",
                                       "/mnt/share"}));
    QTemporaryDir dir;
    const QString start = dir.filePath(QStringLiteral("Логи"));
    QVERIFY(QDir().mkdir(start));
    checkOpenDialog(start, QStringLiteral("Логи (*.log)"), [&](FileDialog* dialog) {
      auto* places = dialog->findChild<QListWidget*>(QStringLiteral("placesList"));
      QVERIFY(places);
      QVERIFY(places->count() >= 3);
      QCOMPARE(places->item(0)->text(), QStringLiteral("Домашняя папка"));
      QCOMPARE(places->item(1)->text(), QStringLiteral("Файловая система"));
      QCOMPARE(places->item(2)->text(), QStringLiteral("Логи"));
      places->setFocus();
      const QRect root = places->visualItemRect(places->item(1));
      QTest::mouseClick(places->viewport(), Qt::LeftButton, {}, root.center());
      QCOMPARE(dialog->folder(), QStringLiteral("/"));
      QTest::mouseClick(places->viewport(), Qt::LeftButton, {},
                        places->visualItemRect(places->item(0)).center());
      QCOMPARE(dialog->folder(), QDir::homePath());
      QTest::mouseClick(places->viewport(), Qt::LeftButton, {},
                        places->visualItemRect(places->item(2)).center());
      QCOMPARE(dialog->folder(), start);
    });
  }

  // Every control of both dialogs is named, on the accessibility bus too, and every caption
  // is Russian; the dialog is whole on the smallest screen, its controls within it.
  void everyControlIsNamedAndInSight_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("open") << false;
    QTest::newRow("save") << true;
  }
  void everyControlIsNamedAndInSight() {
    QFETCH(bool, save);
    const QRect small = kScreens[1];
    if (!screenAt(small)) QSKIP("needs the offscreen platform's screens");
    QTemporaryDir dir;
    QWidget parent;
    QVERIFY(shownOn(parent, small));
    parent.resize(600, 570);
    bool ran = false;
    int filter = 1;
    driveModals(
        [&] {
          const Dialogs d = Dialogs::standard();
          if (save)
            d.saveFile(&parent, QStringLiteral("Сохранить"), dir.filePath(QStringLiteral("x")),
                       {QStringLiteral("CSV (*.csv)")}, filter);
          else
            d.openFile(&parent, QStringLiteral("Открыть"), dir.path(), QStringLiteral("Логи (*.log *.txt)"),
                       1);
        },
        [&](QWidget* modal) {
          auto* dialog = qobject_cast<FileDialog*>(modal);
          QVERIFY(dialog);
          QVERIFY(QTest::qWaitForWindowExposed(dialog));
          QVERIFY2(small.contains(dialog->frameGeometry()),
                   qPrintable(QStringLiteral("%1,%2 %3x%4 (at least %5x%6)")
                                  .arg(dialog->frameGeometry().x())
                                  .arg(dialog->frameGeometry().y())
                                  .arg(dialog->frameGeometry().width())
                                  .arg(dialog->frameGeometry().height())
                                  .arg(dialog->minimumSizeHint().width())
                                  .arg(dialog->minimumSizeHint().height())));
          QStringList captions;
          for (QWidget* w : dialog->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                                 qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                                 qobject_cast<QLabel*>(w);
            if (!control || w->window() != dialog || w->objectName().startsWith(QLatin1String("qt_")))
              continue;
            if (qobject_cast<QAbstractItemView*>(w) && w->parentWidget() &&
                qobject_cast<QComboBox*>(w->parentWidget()->parentWidget()))
              continue;
            QVERIFY2(!w->objectName().isEmpty(), w->metaObject()->className());
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
            if (!w->isVisibleTo(dialog)) continue;
            // Whole within the dialog.
            const QRect place(w->mapTo(dialog, QPoint(0, 0)), w->size());
            QVERIFY2(dialog->rect().contains(place), qPrintable(w->objectName()));
            if (auto* button = qobject_cast<QAbstractButton*>(w)) captions << button->text();
            if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty())
              captions << label->text();
          }
          QStringList expected{"Перейти к:", "Назад",       "Вперёд", "Вверх",
                               "Имя файла:", "Тип файлов:", "Отмена", save ? "Сохранить" : "Открыть"};
          if (save) expected << QStringLiteral("Новая папка");
          for (const QString& caption : expected) QVERIFY2(captions.contains(caption), qPrintable(caption));
          ran = true;
          QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
        });
    QVERIFY(ran);
  }

  void fileDialogsOpenWithWholeColumnsAndKeepTheUsersSize() {
    QTemporaryDir dir;
    for (const QString& name : {QStringLiteral("журнал диагностики с длинным именем.log"),
                                QStringLiteral("экспорт прошлой недели.csv")}) {
      QFile file(dir.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("data");
    }
    // A larger text than the offscreen default, as a desktop gives: the list's own
    // column widths no longer fit it.
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSize(before.pointSize() + 4);
    QApplication::setFont(large);
    const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
    Dialogs d = Dialogs::standard();
    std::optional<QSize> kept;
    int keeps = 0;
    d.fileDialogSize->kept = [&] { return kept; };
    d.fileDialogSize->keep = [&](QSize size) {
      kept = size;
      ++keeps;
    };
    QWidget parent;
    parent.show();
    // Opens a dialog, notes its size and whether its list shows every column whole,
    // gives it `resizeTo` (none: leaves it) and cancels it.
    struct Seen {
      QSize opened;
      bool columnsWhole = false;
    };
    auto run = [&](const std::function<void()>& open, std::optional<QSize> resizeTo) {
      Seen seen;
      QTimer reader;
      QObject::connect(&reader, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<FileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        reader.stop();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QApplication::processEvents();
        seen.opened = dialog->size();
        auto* list = dialog->findChild<QTreeView*>(QStringLiteral("fileList"));
        QVERIFY(list && list->isVisible());
        QHeaderView* header = list->header();
        QVERIFY(header->count() >= 4);
        // The folder read, its file listed.
        QTRY_VERIFY(list->model()->rowCount(list->rootIndex()) > 0);
        QApplication::processEvents();
        // Every column lies within the list, and the size, type and date columns are as
        // wide as their title and every text they show.
        seen.columnsWhole = true;
        for (int c = 0; c < header->count(); ++c) {
          if (header->isSectionHidden(c)) continue;
          const int end = header->sectionViewportPosition(c) + header->sectionSize(c);
          if (header->sectionViewportPosition(c) < 0 || end > header->viewport()->width())
            seen.columnsWhole = false;
          if (c > 0 &&
              header->sectionSize(c) < std::max(static_cast<QAbstractItemView*>(list)->sizeHintForColumn(c),
                                                header->sectionSizeHint(c)))
            seen.columnsWhole = false;
        }
        if (resizeTo) dialog->resize(*resizeTo);
        dialog->reject();
      });
      reader.start(10);
      open();
      return seen;
    };
    const auto openDialog = [&] {
      QCOMPARE(d.openFile(&parent, QStringLiteral("Открыть"), dir.path(), QStringLiteral("Логи (*.log)"), 1),
               QString());
    };
    const auto saveDialog = [&] {
      int filter = 1;
      QCOMPARE(d.saveFile(&parent, QStringLiteral("Сохранить"), dir.filePath(QStringLiteral("экспорт")),
                          {QStringLiteral("CSV (*.csv)"), QStringLiteral("Текст (*.txt)")}, filter),
               QString());
    };
    // Nothing kept: the built-in size, with the name, size, type and date whole; the
    // user's new size is kept.
    const QSize builtIn = korvanta::ui::builtInFileDialogSize(&parent);
    Seen seen = run(openDialog, QSize(780, 590));
    QCOMPARE(seen.opened, builtIn);
    QVERIFY(seen.columnsWhole);
    QCOMPARE(kept, std::optional<QSize>(QSize(780, 590)));
    // The save dialog opens at it; left as it is, nothing new is kept.
    seen = run(saveDialog, std::nullopt);
    QCOMPARE(seen.opened, QSize(780, 590));
    QVERIFY(seen.columnsWhole);
    QCOMPARE(keeps, 1);
    seen = run(saveDialog, QSize(720, 500));
    QCOMPARE(kept, std::optional<QSize>(QSize(720, 500)));
    QCOMPARE(run(openDialog, std::nullopt).opened, QSize(720, 500));
  }

  // The toolkit keeps nothing of its file dialogs (history, last folder) on disk: with
  // its settings folder where the toolkit would find it, the open and save dialogs,
  // opened and closed, leave that folder as empty as they found it.
  void fileDialogsKeepNothingOfTheirOwnOnDisk() {
    QTemporaryDir config, logs;
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
      QSettings::setPath(format, QSettings::UserScope, config.path());
    korvanta::ui::keepNoFileDialogState();
    const Dialogs d = Dialogs::standard();
    QWidget parent;
    parent.show();
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
      auto* dialog = qobject_cast<FileDialog*>(QApplication::activeModalWidget());
      if (dialog && dialog->isVisible()) dialog->reject();
    });
    closer.start(10);
    QCOMPARE(d.openFile(&parent, QStringLiteral("Открыть"), logs.path(), QStringLiteral("Логи (*.log)"), 1),
             QString());
    int filter = 1;
    QCOMPARE(d.saveFile(&parent, QStringLiteral("Сохранить"), logs.filePath(QStringLiteral("экспорт")),
                        {QStringLiteral("CSV (*.csv)")}, filter),
             QString());
    QCOMPARE(QDir(config.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
  }
};

int main(int argc, char** argv) {
  // The file dialogs' lists write sizes in the system's locale: a Russian one here, which
  // parts a number's digit groups by a no-break space ("1 005,86 KiB").
  qputenv("LC_ALL", "ru_RU.UTF-8");
  const korvanta::ui::testing::OffscreenScreens screens{kScreens[0], kScreens[1], kScreens[2],
                                                        kScreens[3], kScreens[4], kScreens[5]};
  QApplication app(argc, argv);
  // As the program does: the toolkit's file dialogs keep nothing in the user's settings,
  // so that no run starts from a state another run left there (a list sorted by size).
  korvanta::ui::keepNoFileDialogState();
  DialogsTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "test_dialogs.moc"
