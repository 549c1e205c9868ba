// The real boxes of the dialogs service: every box has the program's name as its
// title, the icon of its kind, and the questions their own default button, which
// Enter takes; its text is shown as the text it is, every line of it in sight and the
// box within the screen, on screens of several sizes. The file dialogs open wide enough
// for their list's columns and keep the size the user gives them.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <optional>
#include <utility>

#include "tests/ui/common/offscreen_screens.h"
#include "ui/common/dialogs.h"
#include "ui/common/fitted_text.h"

using korvanta::ui::BoxTextRoom;
using korvanta::ui::Dialogs;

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

}  // namespace

class DialogsTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QApplication::setApplicationName(QStringLiteral("Korvanta test")); }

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
    parent.setGeometry(QRect(place.topLeft() + QPoint(40, 40), QSize(300, 200)));
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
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
    parent.setGeometry(QRect(place.topLeft() + QPoint(40, 40), QSize(300, 200)));
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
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
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        reader.stop();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QApplication::processEvents();
        seen.opened = dialog->size();
        auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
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
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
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
  const korvanta::ui::testing::OffscreenScreens screens{kScreens[0], kScreens[1], kScreens[2],
                                                        kScreens[3], kScreens[4], kScreens[5]};
  QApplication app(argc, argv);
  DialogsTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "test_dialogs.moc"
