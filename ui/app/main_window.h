#pragma once
#include <QMainWindow>

class QTabWidget;

namespace korvanta::ui {

// The main window: the page control PageAll and its ten pages.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    QTabWidget* pageAll() const { return pageAll_; }

private:
    QTabWidget* pageAll_ = nullptr;
};

}  // namespace korvanta::ui
