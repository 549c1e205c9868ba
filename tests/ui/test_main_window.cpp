/*
 * Constructs the main window and checks that its tab control named "PageAll" holds ten pages and
 * that the window starts with the expected caption.
 */
#include <QTabWidget>
#include <QtTest>

#include "ui/app/main_window.h"

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void hasTenPagesAndStartCaption() {
        korvanta::ui::MainWindow w;
        auto* pages = w.findChild<QTabWidget*>("PageAll");
        // findChild returns null when no child has that name, so this check must come before
        // count() is called.
        QVERIFY(pages);
        QCOMPARE(pages->count(), 10);
        QCOMPARE(w.windowTitle(), QString::fromUtf8("Korvanta, v.1.5.4. Выберите профиль."));
    }
};

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
