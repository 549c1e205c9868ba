#include "ui/app/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>

#include "core/app/ini_file.h"
#include "core/app/settings.h"
#include "core/app/layout.h"
#include "core/app/version.h"
#include "ui/app/scoped_flag.h"
#include "ui/app/scroll_box.h"
#include "ui/views/chart_view.h"
#include "ui/views/gauge.h"

namespace korvanta::ui {

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Hints keep their "\r\n" line breaks in the texts; a tool tip wants "\n".
QString hintForDisplay(const QString& s) {
    QString t = s;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t;
}

}  // namespace

QString staleHintText(int staleFrames) {
    return u("Количество кадров и времени, когда в логе нет\r\nинформации о данной группе параметров.\r\n") +
           u("Окрашивается фиолетовым после ") + QString::number(staleFrames) + u(" таких кадров.") + u("\r\n") +
           u("Подсвечивается голубым, если просматриваемый кадр") + u("\r\n") +
           u("соответствует выбранной группе параметров.");
}

MainWindow::MainWindow(StartUpOptions options, QWidget* parent)
    : QMainWindow(parent), options_(std::move(options)) {
    setObjectName("FBoss");
    setWindowTitle(QString::fromUtf8(startCaption().c_str()));
    setMinimumSize(600, 570);

    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    pageAll_ = new QTabWidget(central);
    pageAll_->setObjectName("PageAll");
    pageAll_->addTab(buildProfilePage(), u("Выбор профиля, лога"));
    pageAll_->addTab(buildParamsPage(), u("Параметры"));
    pageAll_->addTab(buildChartPage(0), u("Графики (верх)"));
    pageAll_->addTab(buildChartPage(1), u("Графики (низ)"));
    pageAll_->addTab(buildMultiChartPage(), u("Мульти - график"));
    pageAll_->addTab(buildTablesPage(0), u("Таблицы (верх)"));
    pageAll_->addTab(buildTablesPage(1), u("Таблицы (низ)"));
    pageAll_->addTab(buildGeneralTablePage(), u("Общая таблица"));
    pageAll_->addTab(buildSettingsPage(), u("Настройки"));
    pageAll_->addTab(buildAboutPage(), u("О программе"));
    v->addWidget(pageAll_, 1);
    buildFrameRow(central);
    v->addWidget(pTrack_);
    setCentralWidget(central);
    buildLogTab(options_.logTabDialogs);

    connectSettingsHandlers();
    installFocusAndWheel();
    connect(pageAll_, &QTabWidget::currentChanged, this, [this] {
        if (layoutReady_) formResize();
    });
    const layout::Rect b = layout::kBuiltInWindow;
    move(b.left, b.top);
    resize(b.width, b.height);
}

MainWindow::~MainWindow() = default;

void MainWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!started_) startUp();
}

void MainWindow::warnUser(const QString& text) {
    QApplication::beep();
    if (options_.warn)
        options_.warn(this, text);
    else
        QMessageBox::warning(this, QApplication::applicationName(), text);
}

// ---- start-up ----

void MainWindow::startUp() {
    if (started_) return;
    started_ = true;
    lastRefreshTime_ = QDateTime::currentDateTime().toMSecsSinceEpoch();

    // Guards stay shut until the step that opens them; nothing below may store
    // a setting or lay out the window half-prepared.
    gridSyncGuard_ = true;
    gridWheelGuard_ = true;
    layoutReady_ = false;
    chartListPending_ = true;
    chartGroupSaveMode_ = false;
    multiChartSyncGuard_ = false;
    settingsUpdating_ = false;

    rows_[0].tableMode->setCurrentIndex(0);
    rows_[1].tableMode->setCurrentIndex(0);
    multiTableMode_->setCurrentIndex(0);
    for (ScrollBox* b : settingsBoxes_) b->verticalScrollBar()->setValue(0);

    chartResizePending = true;
    sectorClearGuard_ = false;
    targetSector = 0;

    setWindowTitle(QString::fromUtf8(startCaption().c_str()));

    chartLineColour_ = QColor(255, 0, 0);
    cursorLineColour_ = colours::navy;
    palette_ = {QColor(255, 0, 0),   QColor(0, 128, 0),     QColor(0, 0, 255),   QColor(0, 0, 0),
                QColor(255, 255, 0), QColor(255, 0, 255),   QColor(0, 255, 255), QColor(128, 0, 0),
                QColor(0, 128, 128), QColor(128, 128, 0),   QColor(128, 128, 128), QColor(0, 255, 0),
                QColor(192, 192, 192)};

    // Multi-chart read-outs stacked under the frame read-out.
    {
        QFont f = multiFrameReadout_->font();
        f.setPointSize(10);
        multiFrameReadout_->setFont(f);
        multiFrameReadout_->adjustSize();
        multiFrameReadout_->move(multiFrameReadout_->x(), 2);
        for (int k = 1; k <= 12; ++k) {
            QLabel* l = multiReadouts_[k - 1];
            l->move(l->x(), layout::multiChartReadoutTop(2, multiFrameReadout_->height(), k));
        }
    }
    rawLine_->clear();
    syncButton_->setChecked(false);

    trace_.start(options_.arguments, options_.programFolder);
    trace_.writeVersionLine("0");

    openSettingsFile();

    chartSizeReady_ = false;
    settingsUpdating_ = false;
    for (Sector& s : sectors_) {
        s.table.sync->setChecked(true);
        s.table.verticalSync->setChecked(true);
        s.table.sync->setEnabled(true);
        s.table.verticalSync->setEnabled(true);
        s.table.widthBar->setEnabled(true);
        s.table.widthLabel->setEnabled(true);
    }
    for (TableBlock* t : {&rows_[0].table, &rows_[1].table, &multiTable_, &generalTable_}) {
        t->sync->setChecked(true);
        t->sync->setEnabled(true);
        t->widthBar->setEnabled(true);
        t->widthLabel->setEnabled(true);
    }
    for (QWidget* w : settingsPanel_->findChildren<QWidget*>()) w->setEnabled(true);
    cbox19_->setEnabled(cbox18_->isChecked());
    lparam19_->setEnabled(cbox19_->isEnabled());

    if (settings_.hasFile()) applyStoredSettings();
    settingsUpdating_ = true;
    chartSizeReady_ = true;

    pageAll_->setCurrentIndex(0);
    frameViewActive_ = false;

    applyWindowGeometry();
    QApplication::processEvents();

    placeSelectionWindow(QRect(x() + 60, y() + 90, width() - 130, height() - 200));
    layoutReady_ = true;

    for (int s = 1; s <= 10; ++s) clearSector(s);
    clearGeneralTable();

    // The multi-chart's share at start; applied once the splitter has its size.
    multiSplitStart_ = layout::multiChartStartWidth(width(), rows_[0].sizePanel->width());
    multiSplit_->installEventFilter(this);
    formResize();
    QApplication::processEvents();

    clearSetState();
    for (int g = 0; g < 3; ++g) releaseChartGroupSetButtons(g);

    for (auto* row : {&rows_[0], &rows_[1]}) {
        row->picture->clear();
        for (QAbstractButton* b : row->setButtons) b->setFixedWidth(row->setBox->contentWidth() - 1);
    }
    for (QAbstractButton* b : multiSetButtons_) b->setFixedWidth(multiSetBox_->contentWidth() - 1);

    profileChangePending_ = false;
    pageAll_->setCurrentIndex(0);
    for (ChartRow& r : rows_) r.pages->setCurrentIndex(0);
    settingsPages_->setCurrentIndex(0);
    fullName_->clear();
    frameLabel_->clear();
    timeLabel_->clear();
    track_->setEnabled(false);
    frameViewActive_ = true;
    izmScaleGr1();
    QApplication::processEvents();

    applyHints();
    aboutHeader1_->setText(QString::fromUtf8(kAppTitle) + QString::fromUtf8(kVersionText));
    logTabStarted();
}

// ---- settings file ----

void MainWindow::openSettingsFile() {
    settingsFile_.reset();
    settings_ = app::SettingsStore();
    if (options_.settingsPath.empty()) return;
    settingsFile_ = app::openSettingsFile(options_.settingsPath);
    if (!settingsFile_) warnUser(QString::fromUtf8(app::settingsFileWarning(options_.programFolder).c_str()));
    settings_ = app::SettingsStore(settingsFile_.get());
}

app::SettingContext MainWindow::settingContext() const {
    app::SettingContext ctx;
    ctx.heightBarLower = rows_[0].heightBar->minimum();
    ctx.heightBarUpper = rows_[0].heightBar->maximum();
    ctx.widthBarUpper = rows_[0].widthBar->maximum();
    const QRect screen = screenArea();
    ctx.screenWidth = screen.width();
    ctx.screenHeight = screen.height();
    return ctx;
}

void MainWindow::storeBool(app::SettingId key, bool v) {
    if (settingsUpdating_) settings_.writeBool(key, v);
}

void MainWindow::storeInt(app::SettingId key, int v) {
    if (settingsUpdating_) settings_.writeInt(key, v);
}

// ---- geometry ----

QRect MainWindow::screenArea() const {
    if (!options_.screens.empty()) return options_.screens.front();
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry();
    return QRect(0, 0, 1280, 800);
}

void MainWindow::applyWindowGeometry() {
    const QRect screen = screenArea();
    layout::Rect r;
    if (cbox13_->isEnabled() && cbox13_->isChecked() && settings_.hasFile()) {
        const app::SettingContext ctx = settingContext();
        layout::StoredGeometry g;
        g.left = settings_.readInt(app::SettingId::WindowLeft, ctx);
        g.top = settings_.readInt(app::SettingId::WindowTop, ctx);
        g.height = settings_.readInt(app::SettingId::WindowHeight, ctx);
        g.width = settings_.readInt(app::SettingId::WindowWidth, ctx);
        const layout::Rect now{x(), y(), width(), height()};
        r = layout::restoredWindowRect(g, screen.width(), screen.height(), now);
        std::vector<layout::Rect> screens;
        if (!options_.screens.empty()) {
            for (const QRect& q : options_.screens) screens.push_back({q.x(), q.y(), q.width(), q.height()});
        } else {
            for (QScreen* s : QGuiApplication::screens()) {
                const QRect q = s->geometry();
                screens.push_back({q.x(), q.y(), q.width(), q.height()});
            }
        }
        r = layout::keepOnScreen(r, screens);
    } else {
        r = layout::defaultWindowRect(screen.width(), screen.height());
        r.left += screen.x();
        r.top += screen.y();
    }
    move(r.left, r.top);
    resize(std::max(r.width, minimumWidth()), std::max(r.height, minimumHeight()));
}

void MainWindow::storeWindowGeometry() {
    if (!(cbox13_->isEnabled() && cbox13_->isChecked() && settings_.hasFile())) return;
    // The first failing write ends the sequence; the close goes on regardless.
    if (!settings_.writeInt(app::SettingId::WindowLeft, x())) return;
    if (!settings_.writeInt(app::SettingId::WindowTop, y())) return;
    if (!settings_.writeInt(app::SettingId::WindowHeight, height())) return;
    settings_.writeInt(app::SettingId::WindowWidth, width());
}

void MainWindow::closeEvent(QCloseEvent* e) {
    storeWindowGeometry();
    if (cbox04_->isChecked()) {
        const QString text = u("Действительно закончить работу с программой?");
        QMessageBox::StandardButton answer;
        if (options_.ask)
            answer = options_.ask(this, text);
        else
            answer = QMessageBox::question(this, QApplication::applicationName(), text,
                                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer == QMessageBox::No) {
            e->ignore();
            return;
        }
    }
    e->accept();
}

void MainWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    formResize();
}

// ---- services of later parts: nothing to do yet ----

void MainWindow::clearSector(int) {}
void MainWindow::clearGeneralTable() {}
void MainWindow::clearSetState() {}
void MainWindow::releaseChartGroupSetButtons(int) {}
void MainWindow::placeSelectionWindow(const QRect&) {}
void MainWindow::layOutChartRowGroup(int) {}

// ---- hints ----

void MainWindow::applyStaleHints() {
    staleHint_ = staleHintText(spin31_->value());
    const QString hint = hintForDisplay(staleHint_);
    for (Sector& s : sectors_) {
        s.stale->setToolTip(hint);
        s.tableStale->setToolTip(hintForDisplay(u("Для таблицы (не для графиков).\r\n") + staleHint_));
    }
    const QString charts = hintForDisplay(u("Для графиков (не для таблицы).\r\n") + staleHint_);
    multiStale_->setToolTip(charts);
    rows_[0].stale->setToolTip(charts);
    rows_[1].stale->setToolTip(charts);
}

void MainWindow::applyHints() {
    applyStaleHints();
    const QString choose = hintForDisplay(
        u("Выбор набора отображаемых параметров. Надпись подсвечивается голубым,\r\nесли просматриваемый кадр "
          "соответствует выбранной группе параметров."));
    for (Sector& s : sectors_) {
        s.header->setToolTip(choose);
        s.tableHeader->setToolTip(choose);
        s.table.verticalSync->setToolTip(
            hintForDisplay(u("Синхронизация вертикальной прокрутки таблиц на этой\r\nвкладке, у которых выбрана "
                             "эта настройка.")));
    }
    rows_[0].chooserHeader->setToolTip(choose);
    rows_[1].chooserHeader->setToolTip(choose);
    multiCaption_->setToolTip(choose);
    const QString order = u("Порядок отображения выбранных параметров.\r\nПосле клика на параметре перемещайте его "
                            "синими стрелками или мышью.");
    for (ChartRow& r : rows_)
        r.order->setToolTip(hintForDisplay(order + u("\r\n") + u("Двойной клик для подсветки/снятия.")));
    multiList_->setToolTip(
        hintForDisplay(u("Соответствие цвета графика выбранному параметру.\r\nПорядок чередования цветов не может "
                         "быть изменён,\r\nно можно перемещать параметры мышью.\r\nДвойной клик для изменения "
                         "толщины графика.")));
    syncButton_->setToolTip(
        hintForDisplay(u("Автоматически синхронизировать номер выбранного кадра\r\nво всех запущенных экземплярах "
                         "программы, где эта кнопка нажата.")));
    trackPar22_->setToolTip(hintForDisplay(
        u("Рекомендуемые значения:\r\n - для WinXP = 0 (лучше быстродействие, хуже стабильность),\r\n - для Win8 = "
          "40 (хуже быстродействие, лучше стабильность).")));
    fullName_->setToolTip(
        hintForDisplay(u("Полное наименование, клик на нужном\r\nпараметре или графике (не для таблиц).")));
    if (auto* bug = findChild<QWidget*>("CBoxBug"))
        bug->setToolTip(hintForDisplay(u("При \"Фатальной ошибке загрузки лога\" попробуйте\r\nизменить этот "
                                         "параметр перед загрузкой лога")));
}

}  // namespace korvanta::ui
