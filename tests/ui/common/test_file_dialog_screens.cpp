// Pictures of the open and save dialogs over the main window at 600 × 570, each on the
// screen the program runs on (under Xvfb with a window manager, the frames drawn): the
// dialog within its screen, its controls within it. With KORVANTA_SCREENSHOT_DIR set the
// pictures are saved there.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include "tests/ui/common/settled.h"
#include "ui/app/main_window.h"
#include "ui/common/dialogs.h"
#include "ui/common/file_dialog/file_dialog.h"

using korvanta::ui::Dialogs;
using korvanta::ui::FileDialog;
using korvanta::ui::MainWindow;
using korvanta::ui::StartUpOptions;

class FileDialogScreens : public QObject {
  Q_OBJECT

  // Opens a dialog with `open` over `w`, checks it is whole, pictures the screen's part
  // that holds the window and the dialog as `name`, and closes it.
  static void picture(MainWindow& w, const QString& name, const std::function<void()>& open) {
    bool seen = false;
    QTimer reader;
    connect(&reader, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<FileDialog*>(QApplication::activeModalWidget());
      if (!dialog || !QTest::qWaitForWindowExposed(dialog)) return;
      reader.stop();
      const auto close = qScopeGuard([dialog] { dialog->reject(); });
      auto* list = dialog->findChild<QTreeView*>(QStringLiteral("fileList"));
      QTRY_VERIFY(list && list->model()->rowCount() >= 1);
      korvanta::ui::testing::waitUntilSettled();
      const QRect screen = dialog->screen()->availableGeometry();
      QVERIFY2(screen.contains(dialog->frameGeometry()), qPrintable(name));
      for (QWidget* c : dialog->findChildren<QWidget*>()) {
        if (!c->isVisible() || c->isWindow() || c->parentWidget() != dialog) continue;
        QVERIFY2(dialog->rect().contains(c->geometry()), qPrintable(name + " " + c->objectName()));
      }
      seen = true;
      const QString dir = qEnvironmentVariable("KORVANTA_SCREENSHOT_DIR");
      if (dir.isEmpty()) return;
      const QRect both = (w.frameGeometry() | dialog->frameGeometry()) & dialog->screen()->geometry();
      QDir().mkpath(dir);
      dialog->screen()
          ->grabWindow(0, both.x(), both.y(), both.width(), both.height())
          .save(dir + "/" + name + ".png");
    });
    reader.start(20);
    open();
    QVERIFY2(seen, qPrintable(name));
  }

 private slots:
  void theDialogsOverTheSmallestWindow() {
    QTemporaryDir tmp;
    const QString logs = tmp.filePath(QStringLiteral("Диагностика"));
    QVERIFY(QDir().mkpath(logs + QStringLiteral("/Архив 2026")));
    for (const QString& name :
         {QStringLiteral("Заезд 12 прогрев холодный пуск.log"), QStringLiteral("Отчёт.txt"),
          QStringLiteral("Отче\u0308т.txt"), QStringLiteral("me1797_sample.log")}) {
      QFile file(logs + QLatin1Char('/') + name);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("data");
    }
    StartUpOptions o;
    o.settingsPath = (tmp.path() + "/Korvanta.ini").toStdString();
    o.programFolder = tmp.path().toStdString();
    MainWindow w(o);
    w.resize(600, 570);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(korvanta::ui::testing::waitUntilSettled());
    const Dialogs d = Dialogs::standard();
    picture(w, QStringLiteral("open-dialog"), [&] {
      d.openFile(&w, QStringLiteral("Выбор файла лога"), logs,
                 QStringLiteral("Логи (*.log *.txt);;Таблицы (*.csv *.txt);;Все файлы (*)"), 1);
    });
    picture(w, QStringLiteral("save-dialog"), [&] {
      int filter = 1;
      d.saveFile(&w, QStringLiteral("Сохранить"), logs + QStringLiteral("/Заезд 12"),
                 {QStringLiteral("CSV, точка с запятой (*.csv)"), QStringLiteral("Текст (*.txt)")}, filter);
    });
  }
};

QTEST_MAIN(FileDialogScreens)
#include "test_file_dialog_screens.moc"
