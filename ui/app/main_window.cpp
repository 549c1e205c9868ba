#include "ui/app/main_window.h"

#include <QTabWidget>

#include "core/app/version.h"

namespace korvanta::ui {

namespace {
struct PageInfo {
    const char* objectName;
    const char* caption;
};
constexpr PageInfo kPages[] = {
    {"TabProfil", "Выбор профиля, лога"},
    {"TabPar1", "Параметры"},
    {"TabGraf1Top", "Графики (верх)"},
    {"TabGraf1Bot", "Графики (низ)"},
    {"TabGraf2", "Мульти - график"},
    {"TabTblTop", "Таблицы (верх)"},
    {"TabTblBot", "Таблицы (низ)"},
    {"TabTblAll", "Общая таблица"},
    {"TabNastr", "Настройки"},
    {"TabAbout", "О программе"},
};
}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("FBoss");
    setWindowTitle(QString::fromStdString(startCaption()));
    pageAll_ = new QTabWidget(this);
    pageAll_->setObjectName("PageAll");
    for (const auto& p : kPages) {
        auto* page = new QWidget(pageAll_);
        page->setObjectName(p.objectName);
        pageAll_->addTab(page, QString::fromUtf8(p.caption));
    }
    setCentralWidget(pageAll_);
    resize(1024, 720);
}

}  // namespace korvanta::ui
