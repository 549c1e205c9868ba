#include <QApplication>

#include "core/app/version.h"
#include "ui/app/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(korvanta::kAppTitle);
    korvanta::ui::MainWindow w;
    w.show();
    return app.exec();
}
