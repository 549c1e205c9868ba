// Pictures of the main window for a person to look at: the first page and
// the settings tab at the default size, at 1280 × 800 and at the smallest size allowed. With
// KORVANTA_SCREENSHOT_DIR set (scripts/screenshot.sh does, under Xvfb) the
// PNGs are saved there; otherwise the pages are only rendered and checked
// for controls cut off by their own page.
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "ui/app/look.h"
#include "ui/app/main_window.h"

using korvanta::ui::MainWindow;
using korvanta::ui::StartUpOptions;

class ScreenshotTest : public QObject {
    Q_OBJECT

    void shoot(MainWindow& w, const QString& tag) {
        const QString dir = qEnvironmentVariable("KORVANTA_SCREENSHOT_DIR");
        const int pages[] = {0, 1, 2, 4, 5, 7, 8, 9};
        for (int page : pages) {
            w.pageAll()->setCurrentIndex(page);
            QApplication::processEvents();
            const QPixmap pix = w.grab();
            QVERIFY(!pix.isNull());
            // Every visible control of the page lies inside the page.
            QWidget* p = w.pageAll()->currentWidget();
            for (QWidget* c : p->findChildren<QWidget*>()) {
                if (!c->isVisible() || c->isWindow() || c->objectName().isEmpty()) continue;
                if (!c->parentWidget() || c->parentWidget() != p) continue;
                const QRect r = c->geometry();
                QVERIFY2(p->rect().contains(r), qPrintable(tag + " " + c->objectName()));
            }
            if (!dir.isEmpty()) {
                QDir().mkpath(dir);
                pix.save(QString("%1/%2-page%3.png").arg(dir, tag).arg(page));
            }
        }
    }

private slots:
    void defaultAndSmallWindow() {
        QTemporaryDir tmp;
        StartUpOptions o;
        o.settingsPath = (tmp.path() + "/Korvanta.ini").toStdString();
        o.programFolder = tmp.path().toStdString();
        MainWindow w(o);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::qWait(50);
        shoot(w, "default");
        w.resize(1280, 800);
        QTest::qWait(50);
        shoot(w, "1280x800");
        // The smallest window the program allows.
        w.resize(w.minimumSize());
        QTest::qWait(50);
        shoot(w, "minimum");
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    korvanta::ui::applyLook(app);
    ScreenshotTest t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_screenshots.moc"
