// The settings tab: each control stores its key in "Params" the moment it
// changes (while SettingsUpdating is open) and applies it at once.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/app/main_window.h"
#include "ui/app/scoped_flag.h"
#include "ui/app/scroll_box.h"
#include "ui/views/chart_view.h"

namespace korvanta::ui {

namespace {

// Each Cyrillic caption literal in this file passes through here, so its bytes are always decoded
// explicitly as UTF-8.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Sets the object name and hands back the same pointer with its own type, so a widget can be
// created, named and stored in one expression.
template <typename W>
W* named(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

}  // namespace

// Builds the settings widgets and keeps each control in a member for connectSettingsHandlers and
// applyStoredSettings; no signal is connected here, so the initial setChecked and setValue calls
// reach no handler.
QWidget* MainWindow::buildSettingsPage() {
    QWidget* page = named(new QWidget, "TabNastr");
    auto* h = new QHBoxLayout(page);
    h->setContentsMargins(0, 0, 0, 0);
    // The stretch before the panel pushes the panel to the right edge of the page, leaving the
    // space to its left empty.
    h->addStretch(1);
    settingsPanel_ = named(new QWidget(page), "PNastrR");
    auto* v = new QVBoxLayout(settingsPanel_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* head = named(new QLabel(u("Настройки."), settingsPanel_), "PNastrZag");
    head->setFixedHeight(32);
    head->setContentsMargins(8, 0, 0, 0);
    {
        // A QLabel paints its Window colour only with auto-fill on, so the gray header needs both
        // the palette and setAutoFillBackground.
        QPalette p = head->palette();
        p.setColor(QPalette::Window, colours::gray);
        p.setColor(QPalette::WindowText, Qt::white);
        head->setPalette(p);
        head->setAutoFillBackground(true);
        QFont f = head->font();
        f.setBold(true);
        head->setFont(f);
    }
    v->addWidget(head);
    settingsPages_ = named(new QTabWidget(settingsPanel_), "PageNastr");
    // Stretch factor 1 gives the tab widget all the height left under the 32-pixel header.
    v->addWidget(settingsPages_, 1);
    h->addWidget(settingsPanel_);

    // Each page is a scroll box whose rows are stacked by a layout inside the content.
    const char* titles[3] = {"Общие", "Графики", "Таблицы"};
    // Each page's row layout is kept here; the widget it lays out is recovered below through
    // parentWidget.
    std::array<QVBoxLayout*, 3> rows{};
    for (int i = 0; i < 3; ++i) {
        auto* box = named(new ScrollBox, QString("SNastr%1").arg(i));
        settingsBoxes_[i] = box;
        // The rows widget is a child of the scroll box content but is not placed by any layout
        // there; the relayout callback sizes and places it by hand.
        QWidget* inner = named(new QWidget(box->content()), QString("SNastr%1Rows").arg(i));
        rows[i] = new QVBoxLayout(inner);
        rows[i]->setContentsMargins(8, 8, 8, 8);
        rows[i]->setSpacing(6);
        // Given width w, the rows take w but never less than their minimum hint: w 300 with a hint
        // of 420 gives 420. adjustSize then fits the height, and the move pins the rows to the
        // top-left.
        box->setRelayout([inner](int w) {
            inner->setFixedWidth(std::max(w, inner->minimumSizeHint().width()));
            inner->adjustSize();
            inner->move(0, 0);
        });
        settingsPages_->addTab(box, u(titles[i]));
    }
    // Controls are parented to these rows widgets, so each lives in the page whose layout holds
    // it.
    QWidget* p0 = rows[0]->parentWidget();
    QWidget* p1 = rows[1]->parentWidget();
    QWidget* p2 = rows[2]->parentWidget();

    // The state given here is the default; applyStoredSettings keeps it for any key with no stored
    // value.
    auto check = [](QWidget* parent, const char* name, const char* text, bool on) {
        auto* c = named(new QCheckBox(u(text), parent), name);
        c->setChecked(on);
        return c;
    };
    auto caption = [](QWidget* parent, const char* name, const QString& text) {
        return named(new QLabel(text, parent), name);
    };
    // A track bar row: caption, bar, value read-out.
    auto barRow = [&](QVBoxLayout* to, QWidget* parent, const char* capName, const char* capText,
                      const char* barName, int lo, int hi, int pos, const char* valName, QSlider** bar,
                      QLabel** value) {
        // The bar and read-out are handed back through the two out-pointers, so the caller's
        // members are set. The read-out starts at pos and the bar alone stretches.
        auto* r = new QHBoxLayout;
        QLabel* c = caption(parent, capName, u(capText));
        // All bar captions share this minimum width, so bars in successive rows start at the same
        // x when their captions are shorter.
        c->setMinimumWidth(150);
        *bar = named(new QSlider(Qt::Horizontal, parent), barName);
        (*bar)->setRange(lo, hi);
        (*bar)->setValue(pos);
        (*bar)->setFocusPolicy(Qt::StrongFocus);
        *value = caption(parent, valName, QString::number(pos));
        (*value)->setMinimumWidth(32);
        r->addWidget(c);
        r->addWidget(*bar, 1);
        r->addWidget(*value);
        to->addLayout(r);
    };

    // "Общие"
    cbox02_ = check(p0, "CBox02", "Запоминать путь последнего загруженного лога", false);
    // Rows are stacked in the order they are added here, not in the order of the names' numbers.
    cbox13_ = check(p0, "CBox13", "Запоминать расположение окна программы при завершении работы", false);
    cbox04_ = check(p0, "CBox04", "Спрашивать подтверждение завершения работы с программой", true);
    cbox05_ = check(p0, "CBox05", "Аппроксимировать значения параметров (сглаживать графики) ***", false);
    rows[0]->addWidget(cbox02_);
    rows[0]->addWidget(cbox13_);
    rows[0]->addWidget(cbox04_);
    rows[0]->addWidget(cbox05_);
    // The note row refers to the three asterisks on the CBox05 caption.
    rows[0]->addWidget(caption(p0, "LBox05", u("*** для получения эффекта необходима перезагрузка лога")));
    {
        auto* r = new QHBoxLayout;
        r->addWidget(caption(p0, "LPar08", u("После загрузки лога:        открывать вкладку:")));
        combo08_ = named(new QComboBox(p0), "Combo08");
        // combo08Changed stores the item index itself, so reordering these items changes what
        // every stored value selects.
        combo08_->addItems({u("Параметры"), u("Графики (верх)"), u("Графики (низ)"), u("Мульти - график"),
                            u("Таблицы (верх)"), u("Таблицы (низ)"), u("Общая таблица")});
        combo08_->setCurrentIndex(0);
        r->addWidget(combo08_);
        r->addStretch(1);
        rows[0]->addLayout(r);
    }
    cbox12_ = check(p0, "CBox12", "Сразу предлагать выбор параметров (если вкладка пустая)", false);
    rows[0]->addWidget(cbox12_);
    // The bar runs from 0 to 99 and starts at 40; applyStoredSettings falls back to the same 40
    // when nothing is stored.
    barRow(rows[0], p0, "LPar221", "Поправка для разных ОС:", "TrackPar22", 0, 99, 40, "LPar222", &trackPar22_,
           &lpar222_);
    rows[0]->addWidget(caption(p0, "LPar223", u("для WinXP ... <<        >> ... для Win8")));
    {
        auto* r = new QHBoxLayout;
        r->setSpacing(0);
        QLabel* a = caption(p0, "StPar311", u(" Окрашивать элементы ТАК после"));
        spin31_ = named(new QSpinBox(p0), "Spin31");
        spin31_->setRange(1, 40);
        spin31_->setValue(20);
        // With the text made read-only, the value changes only through the arrows; if findChild
        // finds no line edit, the step is skipped.
        if (auto* e = spin31_->findChild<QLineEdit*>()) e->setReadOnly(true);  // arrows only
        QLabel* b = caption(p0, "StPar312", u(" несоответствующих кадров"));
        for (QLabel* l : {a, b}) {
            QPalette p = l->palette();
            p.setColor(QPalette::Window, colours::purple);
            p.setColor(QPalette::WindowText, Qt::white);
            l->setPalette(p);
            l->setAutoFillBackground(true);
            // Each label is given the spin box's height, so its purple fill lines up with the box.
            l->setMinimumHeight(spin31_->sizeHint().height());
        }
        r->addWidget(a);
        r->addWidget(spin31_);
        r->addWidget(b);
        r->addStretch(1);
        rows[0]->addLayout(r);
    }
    rows[0]->addStretch(1);

    // "Графики"
    barRow(rows[1], p1, "LPar091", "Min ширина графиков:", "TrackPar09", 600, 1200, 600, "LPar092", &trackPar09_,
           &lpar092_);
    // The width read-out shows half the bar value, as trackPar09Changed does: 600 shows 300.
    lpar092_->setText(QString::number(600 / 2));
    barRow(rows[1], p1, "LPar061", "Min высота графиков:", "TrackPar06", 80, 280, 80, "LPar062", &trackPar06_,
           &lpar062_);
    barRow(rows[1], p1, "LPar071", "Max высота графиков:", "TrackPar07", 300, 500, 300, "LPar072", &trackPar07_,
           &lpar072_);
    cbox10_ = check(p1, "CBox10", "Запоминать ширину графиков при завершении работы", false);
    cbox18_ = check(p1, "CBox18", "Показывать вертикальную пунктирную ось под курсором на графиках", true);
    rows[1]->addWidget(cbox10_);
    rows[1]->addWidget(cbox18_);
    {
        auto* r = new QHBoxLayout;
        // CBox19 has no text of its own. Its caption is a separate label, so cbox18Changed and
        // applyStoredSettings can disable the two together. The 20-pixel spacing indents them
        // under CBox18.
        cbox19_ = named(new QCheckBox(p1), "CBox19");
        lparam19_ = caption(p1, "LParam19", u("Показывать значения под пунктирной осью НА ВСЕХ графиках"));
        r->addSpacing(20);
        r->addWidget(cbox19_);
        r->addWidget(lparam19_, 1);
        rows[1]->addLayout(r);
    }
    rows[1]->addWidget(caption(p1, "LPar23", u("Левая ось:")));
    cbox23_ = check(p1, "CBox23", "Значения на левой оси (не для Мульти-графика)", false);
    cbox24_ = check(p1, "CBox24", "Горизонтальные линии сетки", true);
    rows[1]->addWidget(cbox23_);
    rows[1]->addWidget(cbox24_);
    rows[1]->addWidget(caption(p1, "LPar25", u("Нижняя ось:")));
    cbox25_ = check(p1, "CBox25", "Значения на нижней оси", false);
    cbox26_ = check(p1, "CBox26", "Вертикальные линии сетки", true);
    cbox20_ = check(p1, "CBox20", "\"Прозрачные\" значения параметров под курсором мыши на графиках", true);
    cbox21_ = check(p1, "CBox21", "Показывать ВСЕ всплывающие подсказки на вкладках с графиками", true);
    cbox33_ = check(p1, "CBox33", "Фиксированная высота списка отображаемых параметров", false);
    // The remaining boxes follow the bottom-axis caption in this order.
    for (QCheckBox* c : {cbox25_, cbox26_, cbox20_, cbox21_, cbox33_}) rows[1]->addWidget(c);
    rows[1]->addStretch(1);

    // "Таблицы"
    cbox30_ = check(p2, "CBox30", "Таблицы: \"жирный\" шрифт значений параметров", true);
    cbox32_ = check(p2, "CBox32", "Показывать ВСЕ всплывающие подсказки на вкладках с таблицами", true);
    rows[2]->addWidget(cbox30_);
    rows[2]->addWidget(cbox32_);
    rows[2]->addStretch(1);
    return page;
}

// Must run after buildSettingsPage, since every pointer it connects is set there; rows_ and
// multiWidthBar_ must exist by then too. Plain boxes only store their key; Applied boxes store it
// and then call their apply routine.
void MainWindow::connectSettingsHandlers() {
    struct Plain {
        QCheckBox* box;
        app::SettingId key;
    };
    // Each entry is captured by value, and the box's state is read when the toggle happens.
    for (const Plain& p : {Plain{cbox02_, app::SettingId::RememberLogFolder}, Plain{cbox04_, app::SettingId::ConfirmExit}, Plain{cbox05_, app::SettingId::SmoothValues},
                           Plain{cbox12_, app::SettingId::OfferChoiceWhenEmpty}, Plain{cbox13_, app::SettingId::RememberWindowPlace}, Plain{cbox19_, app::SettingId::CursorReadoutsOnAllCharts}}) {
        connect(p.box, &QCheckBox::toggled, this, [this, p] { storeBool(p.key, p.box->isChecked()); });
    }
    struct Applied {
        QCheckBox* box;
        app::SettingId key;
        void (MainWindow::*apply)(bool);
    };
    for (const Applied& a :
         {Applied{cbox20_, app::SettingId::TransparentReadouts, &MainWindow::updParam20}, Applied{cbox21_, app::SettingId::ChartPageHints, &MainWindow::updParam21},
          Applied{cbox23_, app::SettingId::LeftAxisValues, &MainWindow::updParam23}, Applied{cbox24_, app::SettingId::HorizontalGrid, &MainWindow::updParam24},
          Applied{cbox25_, app::SettingId::BottomAxisValues, &MainWindow::updParam25}, Applied{cbox26_, app::SettingId::VerticalGrid, &MainWindow::updParam26},
          Applied{cbox30_, app::SettingId::BoldTableValues, &MainWindow::updParam30}, Applied{cbox32_, app::SettingId::TablePageHints, &MainWindow::updParam32},
          Applied{cbox33_, app::SettingId::FixedSelectionListHeight, &MainWindow::updParam33}}) {
        // The apply routine runs on every toggle, whatever storeBool does with the value.
        connect(a.box, &QCheckBox::toggled, this, [this, a] {
            storeBool(a.key, a.box->isChecked());
            (this->*a.apply)(a.box->isChecked());
        });
    }
    // CBox10 and CBox18 have handlers of their own, because each also touches another key or
    // control.
    connect(cbox10_, &QCheckBox::toggled, this, [this] { cbox10Changed(); });
    connect(cbox18_, &QCheckBox::toggled, this, [this] { cbox18Changed(); });
    // Each slider, combo and spin handler returns at once unless settingsUpdating_ is set, so
    // outside that window neither the read-outs nor the other bars follow.
    connect(trackPar06_, &QSlider::valueChanged, this, [this](int p) { trackPar06Changed(p); });
    connect(trackPar07_, &QSlider::valueChanged, this, [this](int p) { trackPar07Changed(p); });
    connect(trackPar09_, &QSlider::valueChanged, this, [this](int p) { trackPar09Changed(p); });
    connect(trackPar22_, &QSlider::valueChanged, this, [this](int p) { trackPar22Changed(p); });
    connect(combo08_, &QComboBox::currentIndexChanged, this, [this](int i) { combo08Changed(i); });
    connect(spin31_, &QSpinBox::valueChanged, this, [this](int v) { spin31Changed(v); });

    // Two chart rows: a width bar passes its own slider, and a height bar passes its row index.
    // The multi-chart's width bar shares widthBarChanged.
    for (int r = 0; r < 2; ++r) {
        QSlider* w = rows_[r].widthBar;
        connect(w, &QSlider::valueChanged, this, [this, w] { widthBarChanged(w); });
        connect(rows_[r].heightBar, &QSlider::valueChanged, this, [this, r] { heightBarChanged(r); });
    }
    connect(multiWidthBar_, &QSlider::valueChanged, this, [this] { widthBarChanged(multiWidthBar_); });
}

// Turning this on while updating also records the current width at once, written straight through
// settings_. The flag is therefore checked here rather than left to storeInt.
void MainWindow::cbox10Changed() {
    storeBool(app::SettingId::RememberChartWidth, cbox10_->isChecked());
    if (settingsUpdating_ && cbox10_->isEnabled() && cbox10_->isChecked())
        settings_.writeInt(app::SettingId::FrameWindowWidth, frameWindowWidth_);
}

void MainWindow::cbox18Changed() {
    storeBool(app::SettingId::ChartCursorLine, cbox18_->isChecked());
    // Setting CBox19 from here must not store it.
    ScopedFlag quiet(settingsUpdating_, false);
    // With the cursor line on, CBox19 gets back its stored value, or false if none. With it off,
    // CBox19 is disabled and unticked, and its stored value stays, so turning CBox18 on again
    // brings the value back.
    if (cbox18_->isChecked()) {
        cbox19_->setEnabled(true);
        cbox19_->setChecked(settings_.readBool(app::SettingId::CursorReadoutsOnAllCharts).value_or(false));
    } else {
        cbox19_->setEnabled(false);
        cbox19_->setChecked(false);
    }
    // The caption label follows the box's enabled state, so the text greys out along with the
    // captionless box.
    lparam19_->setEnabled(cbox19_->isEnabled());
}

// Raises the height bars' floor. Each row's bar below the new floor is first set to p + 19, and
// QSlider clamps that to the bar's current range: p 150 with a bar at 120 gives 169. The minimum
// is raised only where p does not pass that bar's maximum.
void MainWindow::trackPar06Changed(int p) {
    if (!settingsUpdating_) return;
    trackPar06_->setFocus();
    storeInt(app::SettingId::ChartHeightMin, p);
    lpar062_->setText(QString::number(p));
    for (ChartRow& r : rows_)
        if (p > r.heightBar->value()) r.heightBar->setValue(p + 19);
    for (ChartRow& r : rows_)
        if (p <= r.heightBar->maximum()) r.heightBar->setMinimum(p);
}

// Mirror of trackPar06Changed for the ceiling: p 400 with a bar at 450 gives 381. The maximum is
// lowered only where p is not below that bar's minimum.
void MainWindow::trackPar07Changed(int p) {
    if (!settingsUpdating_) return;
    trackPar07_->setFocus();
    storeInt(app::SettingId::ChartHeightMax, p);
    lpar072_->setText(QString::number(p));
    for (ChartRow& r : rows_)
        if (p < r.heightBar->value()) r.heightBar->setValue(p - 19);
    for (ChartRow& r : rows_)
        if (p >= r.heightBar->minimum()) r.heightBar->setMaximum(p);
}

// Caps the width bars. The read-out shows half the value, so 900 shows 450. Only row 0's value is
// lowered directly; lowering a maximum makes QSlider clamp the other bars' values.
void MainWindow::trackPar09Changed(int p) {
    if (!settingsUpdating_) return;
    trackPar09_->setFocus();
    storeInt(app::SettingId::ChartWidthLimit, p);
    lpar092_->setText(QString::number(p / 2));
    if (p < rows_[0].widthBar->value()) rows_[0].widthBar->setValue(p);
    for (QSlider* b : {rows_[0].widthBar, rows_[1].widthBar, multiWidthBar_})
        if (p >= b->minimum()) b->setMaximum(p);
    // Called directly, so row 0's width is reapplied even when its value did not move and emitted
    // nothing.
    widthBarChanged(rows_[0].widthBar);
}

// The value is both stored and copied into redrawInterval_, which the rest of the window reads.
void MainWindow::trackPar22Changed(int p) {
    if (!settingsUpdating_) return;
    trackPar22_->setFocus();
    storeInt(app::SettingId::RedrawInterval, p);
    lpar222_->setText(QString::number(p));
    redrawInterval_ = p;
}

// The stored value is the combo index, from 0 to 6.
void MainWindow::combo08Changed(int index) {
    if (!settingsUpdating_) return;
    storeInt(app::SettingId::TabAfterLoad, index);
}

// Stores the count, then calls applyStaleHints so the change takes effect.
void MainWindow::spin31Changed(int v) {
    if (!settingsUpdating_) return;
    storeInt(app::SettingId::StaleFrameCount, v);
    applyStaleHints();
    // The frame redraw (which recolours the stale marks) belongs to frame
    // navigation; with no log loaded the track bar is disabled and nothing runs.
}

// Reading the stored settings at start, with SettingsUpdating and
// ChartSizeReady shut: the handlers run but store nothing.
void MainWindow::applyStoredSettings() {
    // The same context goes to every readInt. boolKey leaves a box untouched when its key has no
    // stored value, keeping the default set at build time.
    const app::SettingContext ctx = settingContext();
    auto boolKey = [this](app::SettingId key, QCheckBox* box) {
        if (auto v = settings_.readBool(key)) box->setChecked(*v);
    };
    boolKey(app::SettingId::RememberLogFolder, cbox02_);
    boolKey(app::SettingId::ConfirmExit, cbox04_);
    boolKey(app::SettingId::SmoothValues, cbox05_);

    // Minimum and maximum chart height, and with them the height bars' bounds.
    if (auto v = settings_.readInt(app::SettingId::ChartHeightMin, ctx)) {
        // The slider handler returns early here, so the height bars' minimum is raised directly
        // with the same guard. The bars' values are not pushed up and are only clamped by QSlider.
        trackPar06_->setValue(*v);
        for (ChartRow& r : rows_)
            if (trackPar06_->value() <= r.heightBar->maximum()) r.heightBar->setMinimum(trackPar06_->value());
    } else {
        // With nothing stored, the bar takes row 0's height-bar minimum, clamped to its own
        // 80..280 range.
        trackPar06_->setValue(rows_[0].heightBar->minimum());
    }
    // The read-outs are set by hand, because the handlers skip them while updating is shut.
    lpar062_->setText(QString::number(trackPar06_->value()));
    if (auto v = settings_.readInt(app::SettingId::ChartHeightMax, ctx)) {
        trackPar07_->setValue(*v);
        for (ChartRow& r : rows_)
            if (trackPar07_->value() >= r.heightBar->minimum()) r.heightBar->setMaximum(trackPar07_->value());
    } else {
        trackPar07_->setValue(rows_[0].heightBar->maximum());
    }
    lpar072_->setText(QString::number(trackPar07_->value()));

    // Resetting first makes a missing key select the first tab.
    combo08_->setCurrentIndex(0);
    if (auto v = settings_.readInt(app::SettingId::TabAfterLoad, ctx)) combo08_->setCurrentIndex(*v);

    boolKey(app::SettingId::OfferChoiceWhenEmpty, cbox12_);
    boolKey(app::SettingId::RememberWindowPlace, cbox13_);
    boolKey(app::SettingId::ChartCursorLine, cbox18_);
    // Same rule as cbox18Changed: CBox19 is enabled only with the cursor line on, and only then
    // does it read its stored value.
    cbox19_->setEnabled(cbox18_->isChecked());
    lparam19_->setEnabled(cbox19_->isEnabled());
    if (!cbox19_->isEnabled())
        cbox19_->setChecked(false);
    else
        boolKey(app::SettingId::CursorReadoutsOnAllCharts, cbox19_);

    boolKey(app::SettingId::TransparentReadouts, cbox20_);
    // Each apply routine is called explicitly, since toggled fires only on a change; a stored
    // value equal to the default would otherwise never be applied.
    updParam20(cbox20_->isChecked());
    boolKey(app::SettingId::ChartPageHints, cbox21_);
    updParam21(cbox21_->isChecked());

    // 40 matches the bar's starting value at build time.
    trackPar22_->setValue(settings_.readInt(app::SettingId::RedrawInterval, ctx).value_or(40));
    lpar222_->setText(QString::number(trackPar22_->value()));
    redrawInterval_ = trackPar22_->value();

    struct Applied {
        app::SettingId key;
        QCheckBox* box;
        void (MainWindow::*apply)(bool);
    };
    // CBox24 and CBox26 each end by recolouring the cursor line, so that runs twice here.
    for (const Applied& a : {Applied{app::SettingId::LeftAxisValues, cbox23_, &MainWindow::updParam23},
                             Applied{app::SettingId::HorizontalGrid, cbox24_, &MainWindow::updParam24},
                             Applied{app::SettingId::BottomAxisValues, cbox25_, &MainWindow::updParam25},
                             Applied{app::SettingId::VerticalGrid, cbox26_, &MainWindow::updParam26},
                             Applied{app::SettingId::BoldTableValues, cbox30_, &MainWindow::updParam30}}) {
        boolKey(a.key, a.box);
        (this->*a.apply)(a.box->isChecked());
    }
    // With nothing stored, the spin box keeps its built value of 20.
    if (auto v = settings_.readInt(app::SettingId::StaleFrameCount, ctx)) spin31_->setValue(*v);
    boolKey(app::SettingId::TablePageHints, cbox32_);
    updParam32(cbox32_->isChecked());
    boolKey(app::SettingId::FixedSelectionListHeight, cbox33_);
    updParam33(cbox33_->isChecked());
}

// ---- apply routines ----

void MainWindow::updParam20(bool v) {
    // "Transparent" read-outs: no background of their own over the chart.
    auto set = [v](QLabel* l) {
        // Turning transparency on drops the label's own fill so the chart shows through; update
        // repaints it at once.
        l->setAutoFillBackground(!v);
        l->update();
    };
    // Covers every sector chart's read-out, then the multi-chart's frame read-out and each of its
    // other read-outs.
    for (Sector& s : sectors_)
        for (ChartSlot& c : s.charts) set(c.readout);
    set(multiFrameReadout_);
    for (QLabel* l : multiReadouts_) set(l);
}

void MainWindow::updParam21(bool v) {
    // kShowHint is set as a dynamic property on each widget; this routine itself shows and hides
    // no hints.
    for (Sector& s : sectors_)
        for (ChartSlot& c : s.charts) c.caption->setProperty(kShowHint, v);
    rows_[0].order->setProperty(kShowHint, v);
    rows_[1].order->setProperty(kShowHint, v);
    multiList_->setProperty(kShowHint, v);
}

// Only sector charts are touched; the multi-chart's left axis keeps its labels as they are, unlike
// in the grid and bottom-axis routines.
void MainWindow::updParam23(bool v) {
    for (Sector& s : sectors_)
        for (ChartSlot& c : s.charts) c.chart->leftAxis().setLabelsVisible(v);
}

// The cursor-line colour depends on the grid, so it is recomputed after every change to the
// horizontal grid.
void MainWindow::updParam24(bool v) {
    for (Sector& s : sectors_)
        for (ChartSlot& c : s.charts) c.chart->leftAxis().setGridVisible(v);
    multiChart_->leftAxis().setGridVisible(v);
    updParam23_26();
}

void MainWindow::updParam25(bool v) {
    for (Sector& s : sectors_)
        for (ChartSlot& c : s.charts) c.chart->bottomAxis().setLabelsVisible(v);
    multiChart_->bottomAxis().setLabelsVisible(v);
}

// The vertical grid feeds the same colour rule, so it is recomputed here as well.
void MainWindow::updParam26(bool v) {
    for (Sector& s : sectors_)
        for (ChartSlot& c : s.charts) c.chart->bottomAxis().setGridVisible(v);
    multiChart_->bottomAxis().setGridVisible(v);
    updParam23_26();
}

// The rule is read from the first chart of sector 1 alone, then applied to every chart. No
// horizontal or vertical grid gives black. Only a vertical grid, with left labels shown, gives
// black; without left labels it gives silver. Any horizontal grid gives silver.
void MainWindow::updParam23_26() {
    // The dotted cursor line stands out in black only on a chart without
    // horizontal grid lines; over a grid it is drawn in silver.
    ChartView* first = sector(1).charts[0].chart;
    const bool black = !first->leftAxis().gridVisible() &&
                       (!first->bottomAxis().gridVisible() || first->leftAxis().labelsVisible());
    const QColor c = black ? QColor(0, 0, 0) : colours::silver;
    for (Sector& s : sectors_)
        for (ChartSlot& cs : s.charts) cs.chart->series(2).setColour(c);
    multiChart_->series(13).setColour(c);
}

// Bolds or unbolds the value tables of both chart rows, the multi-chart, every sector and the
// general table, then repaints the window.
void MainWindow::updParam30(bool v) {
    auto bold = [v](QTableView* t) {
        QFont f = t->font();
        f.setBold(v);
        t->setFont(f);
    };
    bold(rows_[0].table.values);
    bold(rows_[1].table.values);
    bold(multiTable_.values);
    for (Sector& s : sectors_) bold(s.table.values);
    bold(generalTable_.values);
    repaint();
}

// Both frame and value tables get the flag; sector tables also flag their vertical-sync widget.
void MainWindow::updParam32(bool v) {
    for (TableBlock* t : {&rows_[0].table, &rows_[1].table, &multiTable_}) {
        t->frames->setProperty(kShowHint, v);
        t->values->setProperty(kShowHint, v);
    }
    for (Sector& s : sectors_) {
        s.table.frames->setProperty(kShowHint, v);
        s.table.values->setProperty(kShowHint, v);
        s.table.verticalSync->setProperty(kShowHint, v);
    }
    generalTable_.frames->setProperty(kShowHint, v);
    generalTable_.values->setProperty(kShowHint, v);
}

// The routine does nothing, yet it is still called on every toggle and when stored settings are
// applied.
void MainWindow::updParam33(bool) {
    // The list panels' heights are the selection window's to size (fixed or
    // following the item count); nothing to do until it exists.
}

}  // namespace korvanta::ui
