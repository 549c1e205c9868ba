// The real boxes of the dialogs service: every box has the program's name as its
// title, the icon of its kind, and the questions their own default button, which
// Enter takes. The file dialogs open wide enough for their list's columns and keep the
// size the user gives them.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <optional>

#include "ui/common/dialogs.h"

using korvanta::ui::Dialogs;

namespace {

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

QTEST_MAIN(DialogsTest)
#include "test_dialogs.moc"
