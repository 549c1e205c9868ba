// The pages of the main window, each built by one worker; families (sectors,
// panels, chart columns, tables, set buttons) come from loops over the index.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/app/layout.h"
#include "core/app/version.h"
#include "ui/app/main_window.h"
#include "ui/app/scroll_box.h"
#include "ui/views/chart_view.h"
#include "ui/views/gauge.h"

namespace korvanta::ui {

namespace {

// Turns a UTF-8 literal into a QString. Every Cyrillic caption, tooltip and item text in the file
// goes through it, so the bytes are read as UTF-8 whatever the execution charset.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }
QString two(int n) { return QString::asprintf("%02d", n); }

// The caption shared by every empty sector header, chooser header and sector table header.
const QString kEmptySector = u("       Выбор набора отображаемых параметров");

// Sets the object name and returns the same pointer with its own type, so a widget can be created,
// named and stored in one expression.
template <typename W>
W* named(W* w, const QString& name) {
    // Every widget in the file gets an object name, and the naming schemes below encode sector,
    // slot and row numbers.
    w->setObjectName(name);
    return w;
}

// A QLabel built with its parent, its object name and its text; the text defaults to empty.
QLabel* label(QWidget* parent, const QString& name, const QString& text = QString()) {
    return named(new QLabel(text, parent), name);
}

// Sets the same colour pair for both roles: Window/WindowText for labels and plain widgets, and
// Base/Text for line edits and views.
void paint(QWidget* w, const QColor& back, const QColor& fore) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::WindowText, fore);
    p.setColor(QPalette::Base, back);
    p.setColor(QPalette::Text, fore);
    w->setPalette(p);
    // Without auto-fill, a plain QWidget or QLabel does not paint its Window colour, so the
    // background set above would not show.
    w->setAutoFillBackground(true);
}

// A named plain QWidget. Pages are made with a null parent, and QTabWidget::addTab reparents them
// when they are added.
QWidget* panel(QWidget* parent, const QString& name) { return named(new QWidget(parent), name); }

// A width track bar of a table: 30..110, 70 when made, page 10.
QSlider* widthSlider(QWidget* parent, const QString& name) {
    // The caller places it, either in a layout or by setting geometry.
    auto* s = named(new QSlider(Qt::Horizontal, parent), name);
    s->setRange(30, 110);
    s->setValue(70);
    s->setPageStep(10);
    return s;
}

// A read-only, headerless table view with an empty model. The model is parented to the view, so
// the view owns it.
QTableView* grid(QWidget* parent, const QString& name) {
    auto* t = named(new QTableView(parent), name);
    t->setModel(new QStandardItemModel(0, 0, t));
    // Both headers are hidden because buildTable supplies its own widgets for them: a left header
    // panel above the frame column and a scroll strip above the values.
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    // Default cell size is 18 px per row and 55 px per column.
    t->verticalHeader()->setDefaultSectionSize(18);
    t->horizontalHeader()->setDefaultSectionSize(55);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return t;
}

// A grey stale-count mark with its frame and time labels.
QWidget* staleMark(QWidget* parent, const QString& name, QLabel** frames, QLabel** time, const QString& framesName,
                   const QString& timeName) {
    QWidget* m = panel(parent, name);
    paint(m, colours::gray, Qt::white);
    auto* v = new QVBoxLayout(m);
    v->setContentsMargins(3, 1, 3, 1);
    v->setSpacing(0);
    *frames = label(m, framesName);
    *time = label(m, timeName);
    for (QLabel* l : {*frames, *time}) {
        paint(l, colours::gray, Qt::white);
        l->setAlignment(Qt::AlignCenter);
        v->addWidget(l);
    }
    m->setFixedWidth(75);
    return m;
}

}  // namespace

// ---- frame row ----

void MainWindow::buildFrameRow(QWidget* parent) {
    // The panel has no layout. The sync button, the full-name label and the two radio buttons get
    // absolute positions here, and the track bar, frame/time labels and raw line only get their
    // parent and settings.
    pTrack_ = panel(parent, "PTrack");
    pTrack_->setFixedHeight(74);
    syncButton_ = named(new QToolButton(pTrack_), "ButExpImp");
    syncButton_->setCheckable(true);
    syncButton_->setText("<>");
    syncButton_->setGeometry(4, 4, 30, 22);
    fullName_ = label(pTrack_, "LFullNameParam");
    fullName_->setGeometry(80, 2, 600, 20);
    // Both radio buttons share the parent pTrack_, so Qt's auto-exclusivity lets only one of them
    // be checked at a time.
    rawHex_ = named(new QRadioButton("hex", pTrack_), "RStrLogHex");
    rawChar_ = named(new QRadioButton("char", pTrack_), "RStrLogChar");
    // Hex is the format checked at start.
    rawHex_->setChecked(true);
    rawHex_->setGeometry(4, 28, 72, 20);
    rawChar_->setGeometry(4, 50, 72, 20);
    for (QRadioButton* r : {rawHex_, rawChar_}) r->setToolTip(u("Формат отображения строки из лога"));
    track_ = named(new QSlider(Qt::Horizontal, pTrack_), "Track");
    track_->setPageStep(10);
    // An empty 0..0 range, disabled, so the bar cannot be moved while the window is in this state.
    track_->setRange(0, 0);
    track_->setEnabled(false);
    // StrongFocus lets the bar take keyboard focus by both tab and click, so arrow and page keys
    // (a step of 10) can drive it once it is enabled.
    track_->setFocusPolicy(Qt::StrongFocus);
    frameLabel_ = label(pTrack_, "LKadrTrack");
    timeLabel_ = label(pTrack_, "LTimTrack");
    rawLine_ = named(new QLineEdit(pTrack_), "EStrLog");
    rawLine_->setReadOnly(true);
    // Light grey background with black text marks the line as read-only output.
    paint(rawLine_, QColor(212, 212, 212), Qt::black);
    rawLine_->setToolTip(u("Строка из лога, соответствующая кадру"));
}

// ---- profile tab: the chooser and the log panel, filled by the log tab ----

QWidget* MainWindow::buildProfilePage() {
    // Two parts side by side. The chooser scroll area gets stretch 1 and all spare width, while
    // the log panel stays at its own size.
    QWidget* page = panel(nullptr, "TabProfil");
    auto* h = new QHBoxLayout(page);
    h->setContentsMargins(2, 2, 2, 2);
    profileBox_ = named(new QScrollArea(page), "ScrollProfil");
    profileBox_->setWidgetResizable(true);
    // A fresh empty widget as the scroll content; widgetResizable makes it follow the area's size.
    profileBox_->setWidget(new QWidget);
    logPanel_ = named(new ScrollBox(page), "PanelLog");
    h->addWidget(profileBox_, 1);
    h->addWidget(logPanel_);
    return page;
}

// ---- parameters tab: three columns of two sectors ----

QWidget* MainWindow::buildParamsPage() {
    // Three columns with two sectors each, with no margins or spacing between them.
    QWidget* page = panel(nullptr, "TabPar1");
    auto* h = new QHBoxLayout(page);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    // Left, centre and right column names; the pointers are kept in paramColumns_[0..2].
    const char* columns[3] = {"P1_L", "P1_C", "P1_R"};
    for (int c = 0; c < 3; ++c) {
        QWidget* col = panel(page, columns[c]);
        paramColumns_[c] = col;
        auto* v = new QVBoxLayout(col);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        // Column c holds sector c+1 above sector c+4, so column 0 has sectors 1 and 4, column 1
        // has 2 and 5, and column 2 has 3 and 6.
        for (int s : {c + 1, c + 4}) {
            QWidget* box = panel(col, QString("P1_%1").arg(s));
            auto* bv = new QVBoxLayout(box);
            bv->setContentsMargins(1, 1, 1, 1);
            // The box is stored before buildSectorPanels runs. That call creates sec.scroll, so
            // the addWidget on the next line must come after it.
            sector(s).box = box;
            buildSectorPanels(s, box);
            bv->addWidget(sector(s).scroll);
            // The upper sector (s == c+1) gets stretch 0 and the lower gets 1, so spare height
            // goes to the lower sector of each column.
            v->addWidget(box, s == c + 1 ? 0 : 1);
        }
        // Only the centre column (c == 1) stretches, so extra window width widens sectors 2 and 5.
        h->addWidget(col, c == 1 ? 1 : 0);
    }
    return page;
}

// Builds one sector's scroll box, its header with chooser button and stale mark, and 12 hidden
// parameter slots. Nothing inside the scroll content uses a layout; the relayout callback places
// everything from the width it is given.
void MainWindow::buildSectorPanels(int s, QWidget* parent) {
    Sector& sec = sector(s);
    // The scroll box is stored in the Sector so that buildParamsPage can add it to the sector's
    // box.
    sec.scroll = named(new ScrollBox(parent), QString("Scroll1_%1").arg(s));
    QWidget* content = sec.scroll->content();
    // The header sits at the top of the content and uses kEmptySector until a set is chosen.
    sec.header = label(content, QString("PScroll1_%1").arg(s), kEmptySector);
    paint(sec.header, colours::gray, Qt::white);
    QFont hf = sec.header->font();
    hf.setBold(true);
    sec.header->setFont(hf);
    // The caption's leading blanks leave room for the "..." button, but blanks of
    // our font are narrower than the button, so a small indent makes up the rest;
    // the right margin keeps the text off the stale mark.
    sec.header->setContentsMargins(8, 0, 80, 0);
    // Word wrap lets a long set name take a second line within the header height.
    sec.header->setWordWrap(true);
    // The "..." button is a child of the header label, drawn over its left end at x=4, y=8, where
    // the leading blanks of the caption leave room.
    sec.choose = named(new QToolButton(sec.header), QString("ButScroll1_%1").arg(s));
    sec.choose->setText("...");
    sec.choose->setGeometry(4, 8, 22, 21);
    // The stale mark is also a child of the header. Its horizontal place is set in the relayout
    // callback.
    sec.stale = staleMark(sec.header, QString("PNoIzm1_%1").arg(s), &sec.staleFrames, &sec.staleTime,
                          QString("LKadr1_%1").arg(s), QString("LTim1_%1").arg(s));
    // Each sector has 12 slots, indexed 0..11. Slot ids look like "3_07" for sector 3, slot 7,
    // giving names such as "P1_3_07", "LZ1_3_07" and "G1_3_07".
    for (int n = 0; n < 12; ++n) {
        ParamSlot& slot = sec.params[n];
        const QString id = QString("%1_%2").arg(s).arg(two(n));
        slot.panel = panel(content, "P1_" + id);
        paint(slot.panel, colours::silver, Qt::black);
        // Value label at x=2, width 72, showing "---" as its placeholder text.
        slot.value = label(slot.panel, "LZ1_" + id, "---");
        // A fixed 15-pixel bold Liberation Sans font, so value size does not follow the platform
        // default font.
        QFont vf("Liberation Sans");
        vf.setPixelSize(15);
        vf.setBold(true);
        slot.value->setFont(vf);
        slot.value->setAlignment(Qt::AlignCenter);
        slot.value->setGeometry(2, 2, 72, 21);
        // The gauge fills the panel to the right of the value label; its width is set in the
        // relayout.
        slot.gauge = named(new Gauge(slot.panel), "G1_" + id);
        slot.gauge->setForeColour(colours::infoBk);
        // The name label sits on the gauge. It is transparent for mouse events, so clicks on the
        // text land on the gauge beneath it.
        slot.name = label(slot.gauge, "LN1_" + id);
        slot.name->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Slots start hidden; the code that fills a sector is expected to show the ones it uses.
        slot.panel->hide();
    }
    // Captures the sector number, not a reference, and looks the Sector up again on each call.
    sec.scroll->setRelayout([this, s](int w) {
        Sector& sc = sector(s);
        sc.header->setGeometry(0, 0, w, layout::kSectorHeaderHeight);
        // Pins the mark 2 px from the right edge and 2 px from the top. For w = 300 it sits at x =
        // 223, width 75, and its height is 4 px less than the header's.
        sc.stale->setGeometry(w - 75 - 2, 2, 75, layout::kSectorHeaderHeight - 4);
        for (ParamSlot& slot : sc.params) {
            // Reads the slot number back from the last two characters of the panel name, e.g.
            // "P1_3_07" gives 7. That number chooses the panel's top through layout::panelTop.
            const int n = slot.panel->objectName().right(2).toInt();
            // Each panel takes the header's x and width and a fixed height of 25.
            slot.panel->setGeometry(sc.header->x(), layout::panelTop(n), sc.header->width(), 25);
            // The gauge starts at x = 83, after the value label, and ends 2 px before the panel's
            // right edge. A 300-wide panel gives a 215-wide gauge, and std::max keeps a very
            // narrow panel from giving a negative width.
            slot.gauge->setGeometry(83, 2, std::max(0, slot.panel->width() - 85), 21);
            // The name is inset 4 px inside the gauge and spans the rest of its width.
            slot.name->setGeometry(4, 0, slot.gauge->width() - 4, 21);
        }
    });
}

// ---- chart tabs ----

QWidget* MainWindow::buildChartPage(int rowIndex) {
    // rowIndex 0 builds the "Top" page and any other value builds "Bot". The names below all carry
    // that suffix.
    ChartRow& row = rows_[rowIndex];
    const QString tb = rowIndex == 0 ? "Top" : "Bot";
    QWidget* page = panel(nullptr, "TabGraf1" + tb);
    row.page = page;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // A 36-px head strip holding the sector picture, the caption and the 490-px size panel with
    // the height and scale bars.
    QWidget* head = panel(page, "PGraf1" + tb);
    head->setFixedHeight(36);
    auto* hh = new QHBoxLayout(head);
    hh->setContentsMargins(2, 2, 2, 2);
    row.picture = label(head, "ImgGraf1" + tb);
    row.picture->setFixedSize(60, 32);
    row.picture->setFrameShape(QFrame::Box);
    row.picture->setToolTip(u("Выбор одного из шести секторов для отображения параметров"));
    row.caption = label(head, "LGraf1" + tb);
    row.sizePanel = panel(head, "PGr1" + tb + "WH");
    row.sizePanel->setFixedWidth(490);
    auto* sh = new QHBoxLayout(row.sizePanel);
    sh->setContentsMargins(4, 0, 4, 0);
    row.heightBar = named(new QSlider(Qt::Horizontal, row.sizePanel), "TrackGr1" + tb + "H");
    // Height bar range 80..300, starting at 290. The scale bar has range 0..100 and starts at Qt's
    // default value, its minimum of 0.
    row.heightBar->setRange(80, 300);
    row.heightBar->setValue(290);
    row.widthBar = named(new QSlider(Qt::Horizontal, row.sizePanel), "TrackGr1" + tb + "W");
    row.widthBar->setRange(0, 100);
    sh->addWidget(label(row.sizePanel, "LGr1" + tb + "H", u("Высота:")));
    sh->addWidget(row.heightBar, 1);
    sh->addSpacing(8);
    sh->addWidget(label(row.sizePanel, "LGr1" + tb + "W", u("Масштаб:")));
    sh->addWidget(row.widthBar, 1);
    hh->addWidget(row.picture);
    hh->addWidget(row.caption, 1);
    hh->addWidget(row.sizePanel);
    v->addWidget(head);

    // The splitter holds the three chart columns on the left and this row's chooser on the right.
    row.split = named(new QSplitter(Qt::Horizontal, page), "SplitGr1" + tb);
    // With collapsing off, the handle cannot shrink either side to nothing. Each column keeps its
    // 100-px minimum and the chooser keeps its 200-px one.
    row.split->setChildrenCollapsible(false);
    QWidget* cols = panel(row.split, "PanGr1" + tb + "_Cols");
    auto* ch = new QHBoxLayout(cols);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->setSpacing(2);
    const char* sides[3] = {"_L", "_C", "_R"};
    for (int c = 0; c < 3; ++c) {
        // The top row holds sectors 1..3 and the bottom row holds sectors 4..6, e.g. rowIndex 1, c
        // 2 gives sector 6.
        const int s = rowIndex * 3 + c + 1;
        auto* column = named(new ScrollBox(cols), "PanGr1" + tb + sides[c]);
        column->setMinimumWidth(100);
        // The column is stored in its Sector before buildChartColumn fills it.
        sector(s).chartColumn = column;
        buildChartColumn(s, column);
        ch->addWidget(column, 1);
        // Until the selection lays the row out, only its first column shows.
        if (c > 0) column->hide();
    }
    row.split->addWidget(cols);
    // The chooser is built without a parent; adding it to the splitter gives it one.
    row.split->addWidget(buildChooser(rowIndex));
    // Spare width goes to the chart columns, and the chooser keeps its size.
    row.split->setStretchFactor(0, 1);
    v->addWidget(row.split, 1);
    return page;
}

// Builds 12 hidden chart slots for one sector, each with a caption, a value box, a chart and a
// readout label. The relayout callback sizes them to the column width.
void MainWindow::buildChartColumn(int s, ScrollBox* column) {
    Sector& sec = sector(s);
    for (int n = 0; n < 12; ++n) {
        ChartSlot& cs = sec.charts[n];
        // Same id scheme as the parameter slots, giving names such as "PG1_3_07" and "Crt1_3_07".
        const QString id = QString("%1_%2").arg(s).arg(two(n));
        cs.panel = panel(column->content(), "PG1_" + id);
        cs.caption = label(cs.panel, "SG1_" + id);
        // Grey sunken caption on the left and a bold, centred value box on the right, in navy on
        // the info colour.
        paint(cs.caption, colours::gray, Qt::black);
        cs.caption->setFrameShape(QFrame::Panel);
        cs.caption->setFrameShadow(QFrame::Sunken);
        cs.valueBox = label(cs.panel, "ST1_" + id);
        paint(cs.valueBox, colours::infoBk, colours::navy);
        QFont bf = cs.valueBox->font();
        bf.setBold(true);
        cs.valueBox->setFont(bf);
        cs.valueBox->setAlignment(Qt::AlignCenter);
        cs.chart = named(new ChartView(cs.panel), "Crt1_" + id);
        cs.chart->setBackColour(colours::silver);
        // Both horizontal axes have automatic scaling turned off, so their ranges are not taken
        // from the data.
        cs.chart->bottomAxis().setAutomatic(false);
        cs.chart->topAxis().setAutomatic(false);
        // Left axis labels get a fixed size of 28.
        cs.chart->leftAxis().setLabelsSize(28);
        // Three series are added in a fixed order per chart: values, then cursor, then the mouse
        // line. The trailing comments give each one's name.
        ChartSeries& values = cs.chart->addSeries();  // Sr1_s_nnF
        values.setColour(Qt::red);
        ChartSeries& cursor = cs.chart->addSeries();  // Sr1_s_nnS
        cursor.setColour(colours::navy);
        cursor.setPenWidth(2);
        // The cursor series is read against the top and right axes, apart from the value series on
        // the bottom and left.
        cursor.setHorizontalAxis(AxisSide::Top);
        cursor.setVerticalAxis(AxisSide::Right);
        ChartSeries& mouse = cs.chart->addSeries();  // Sr1_s_nnV
        mouse.setColour(Qt::black);
        mouse.setPenStyle(Qt::DotLine);
        // The readout is a child of the chart, so it is drawn over the plot. It starts hidden.
        cs.readout = label(cs.chart, "LG1_" + id);
        cs.readout->hide();
        cs.panel->hide();
    }
    // Only the panel width follows the column; each panel keeps its current height.
    column->setRelayout([this, s](int w) {
        for (ChartSlot& cs : sector(s).charts) {
            cs.panel->resize(w, cs.panel->height());
            const int pw = cs.panel->width();
            // The value box is a fixed 67 px on the right and the caption takes the rest. For pw =
            // 250 the caption covers 0..183 and the value box 183..250, with the chart below from
            // y = 20 to the panel's bottom.
            cs.caption->setGeometry(0, 0, std::max(0, pw - 67), 20);
            cs.valueBox->setGeometry(std::max(0, pw - 67), 0, 67, 20);
            cs.chart->setGeometry(0, 20, pw, std::max(0, cs.panel->height() - 20));
        }
    });
}

// Nine checkable, disabled buttons stacked inside the scroll box content with no layout. The array
// is returned by value and holds the same pointers the relayout lambda keeps.
std::array<QAbstractButton*, 9> MainWindow::buildSetButtons(ScrollBox* box, const QString& prefix) {
    std::array<QAbstractButton*, 9> buttons{};
    for (int i = 0; i < 9; ++i) {
        auto* b = named(new QPushButton(u("Набор параметров ") + QString::number(i + 1), box->content()),
                        prefix + QString::number(i + 1));
        b->setCheckable(true);
        b->setEnabled(false);
        // Rows are 26 px apart and 25 px high, leaving a 1-px gap. Button 9 (i = 8) spans y =
        // 208..233.
        b->setGeometry(0, i * 26, box->contentWidth() - 1, 25);
        buttons[i] = b;
    }
    // Every button one pixel narrower than the box, whatever width was fixed before.
    box->setRelayout([buttons](int w) {
        for (int i = 0; i < 9; ++i) {
            // A fixed width sets both minimum and maximum, so the geometry on the next line
            // sticks. std::max keeps a zero width from going negative.
            buttons[i]->setFixedWidth(std::max(0, w - 1));
            buttons[i]->setGeometry(0, i * 26, std::max(0, w - 1), 25);
        }
    });
    return buttons;
}

// Builds the right-hand side of a chart row: a header, then a tab widget with the parameter, set
// and table pages. It is returned without a parent for the splitter to adopt.
QWidget* MainWindow::buildChooser(int rowIndex) {
    ChartRow& row = rows_[rowIndex];
    const QString tb = rowIndex == 0 ? "Top" : "Bot";
    QWidget* par = panel(nullptr, "PanGr1" + tb + "_Par");
    par->setMinimumWidth(200);
    row.chooser = par;
    auto* v = new QVBoxLayout(par);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // The header: picture, caption (PanImgGr1Top) and the stale mark side by side.
    QWidget* headBox = panel(par, "PanImgGr1" + tb + "Box");
    paint(headBox, colours::gray, Qt::white);
    headBox->setFixedHeight(36);
    auto* hl = new QHBoxLayout(headBox);
    // No left margin, so the picture meets the header's left edge.
    hl->setContentsMargins(0, 2, 2, 2);
    hl->setSpacing(2);
    QLabel* img = label(headBox, "ImgGr1" + tb);
    img->setFixedSize(60, 32);
    row.chooserHeader = label(headBox, "PanImgGr1" + tb, kEmptySector);
    paint(row.chooserHeader, colours::gray, Qt::white);
    row.chooserHeader->setWordWrap(true);
    row.chooserHeader->setMinimumWidth(10);
    // The stale mark's frame and time labels are kept only in these locals; the mark itself is
    // stored in row.stale.
    QLabel *f = nullptr, *t = nullptr;
    // Chooser marks are numbered 8 (top row) and 9 (bottom row). They share the
    // PNoIzm1_/LKadr1_/LTim1_ scheme with sectors 1..6 and the multi-chart's 7.
    const QString n = rowIndex == 0 ? "8" : "9";
    row.stale = staleMark(headBox, "PNoIzm1_" + n, &f, &t, "LKadr1_" + n, "LTim1_" + n);
    hl->addWidget(img);
    hl->addWidget(row.chooserHeader, 1);
    hl->addWidget(row.stale);
    v->addWidget(headBox);

    row.pages = named(new QTabWidget(par), "PageParGr1" + tb);
    // Page "Параметры": the check list and the order tree.
    QWidget* p0 = panel(nullptr, "TabParGr1" + tb);
    auto* v0 = new QVBoxLayout(p0);
    v0->setContentsMargins(2, 2, 2, 2);
    row.checks = named(new QListWidget(p0), "ChParGr1" + tb);
    QWidget* strip = panel(p0, "PButTabParGr1" + tb);
    auto* sh = new QHBoxLayout(strip);
    sh->setContentsMargins(0, 0, 0, 0);
    // The uncheck button starts disabled, and the count label next to it starts empty.
    auto* uncheck = named(new QPushButton(u("Снять отметки"), strip), "ButTabParUnChGr1" + tb);
    uncheck->setEnabled(false);
    QLabel* count = label(strip, "LKolChTabParGr1" + tb);
    sh->addWidget(uncheck);
    sh->addWidget(count, 1);
    // The order tree and its up/down arrow buttons sit side by side; the arrows are stacked at the
    // top by the trailing stretch.
    row.orderPanel = panel(p0, "PTrButListGr1" + tb);
    auto* ov = new QHBoxLayout(row.orderPanel);
    ov->setContentsMargins(0, 0, 0, 0);
    row.order = named(new QTreeWidget(row.orderPanel), "TrListGr1" + tb);
    row.order->setHeaderHidden(true);
    auto* arrows = new QVBoxLayout;
    auto* up = named(new QToolButton(row.orderPanel), "ButUpGr1" + tb);
    up->setArrowType(Qt::UpArrow);
    auto* down = named(new QToolButton(row.orderPanel), "ButDownGr1" + tb);
    down->setArrowType(Qt::DownArrow);
    arrows->addWidget(up);
    arrows->addWidget(down);
    arrows->addStretch(1);
    ov->addWidget(row.order, 1);
    ov->addLayout(arrows);
    // The check list and the order panel split the page height equally, and the button strip
    // between them keeps its size.
    v0->addWidget(row.checks, 1);
    v0->addWidget(strip);
    v0->addWidget(row.orderPanel, 1);
    row.pages->addTab(p0, u("Параметры"));

    // Page "Наборы": nine set buttons and the save / discard pair.
    row.pages->addTab(buildSetsPage("Gr1" + tb, row.setBox, row.setButtons), u("Наборы"));

    // Page "Таблица": the chart-tab table.
    QWidget* p2 = panel(nullptr, "TabGridGr1" + tb);
    // The top row uses chart table "1" and the bottom row table "2". The returned column gets a
    // final zero stretch below the table panel.
    fillChartTablePage(p2, rowIndex == 0 ? "1" : "2", row.tableMode, row.table)->addStretch(0);
    row.pages->addTab(p2, u("Таблица"));
    v->addWidget(row.pages, 1);
    return par;
}

// A chooser's "Наборы" page, its names made with `chooser` ("Gr1Top", "Gr1Bot", "Gr2").
QWidget* MainWindow::buildSetsPage(const QString& chooser, ScrollBox*& box, std::array<QAbstractButton*, 9>& buttons) {
    // `box` and `buttons` are outputs written through the references. For "Gr2" the names are
    // TabFixGr2, ScrollNabGr2, BNabGr2_1..9, ButSaveGr2 and ButNoIzmGr2.
    QWidget* page = panel(nullptr, "TabFix" + chooser);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    box = named(new ScrollBox(page), "ScrollNab" + chooser);
    buttons = buildSetButtons(box, "BNab" + chooser + "_");
    auto* save = named(new QPushButton(u("Сохранить"), page), "ButSave" + chooser);
    auto* discard = named(new QPushButton(u("Отменить изменения"), page), "ButNoIzm" + chooser);
    // Save and discard both start disabled.
    save->setEnabled(false);
    discard->setEnabled(false);
    // The set box takes all spare height, and the two buttons stay below it.
    v->addWidget(box, 1);
    v->addWidget(save);
    v->addWidget(discard);
    return page;
}

// A chooser's "Таблица" page: the mode box above chart-tab table `n` ("1".."3") with its
// frame sync and column width. Returns the page's column for what a caller adds below.
QVBoxLayout* MainWindow::fillChartTablePage(QWidget* page, const QString& n, QComboBox*& mode, TableBlock& table) {
    // The order from top to bottom is: mode box, sync check box, width label and slider row, then
    // the table panel, which takes spare height.
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    mode = named(new QComboBox(page), "ComboTbl0" + n);
    // Two modes are offered: parameters as on the charts, or a free set of parameters.
    mode->addItems({u("Параметры - как на графиках"), u("Произвольный набор параметров")});
    // For n = "1" the names are GTbl01 (values), GTbl01L (frames), PTbl01 (panel), STbl01Zag
    // (header strip), PTbl01ZagL (left header) and radio suffix "01", giving RBKadr01 and
    // RBTime01.
    table = buildTable(page, "GTbl0" + n, "GTbl0" + n + "L", "PTbl0" + n, "STbl0" + n + "Zag", "PTbl0" + n + "ZagL",
                       "0" + n);
    // These are set after buildTable's result is assigned, because buildTable leaves the sync box
    // and width controls empty.
    table.sync = named(new QCheckBox(u("Синхронизация кадра таблица <-> графики"), page), "CBox27_" + n);
    table.widthLabel = label(page, "LPar28_" + n, u("ширина колонок: "));
    table.widthBar = widthSlider(page, "TrackPar28_" + n);
    auto* wh = new QHBoxLayout;
    wh->addWidget(table.widthLabel);
    wh->addWidget(table.widthBar, 1);
    v->addWidget(mode);
    v->addWidget(table.sync);
    v->addLayout(wh);
    v->addWidget(table.panel, 1);
    return v;
}

// ---- multi-chart tab ----

QWidget* MainWindow::buildMultiChartPage() {
    // A single chart with every series on the left of a splitter, and a parameter side on the
    // right built like a row chooser but with two lists.
    QWidget* page = panel(nullptr, "TabGraf2");
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    multiSplit_ = named(new QSplitter(Qt::Horizontal, page), "SplitGr2");
    multiSplit_->setChildrenCollapsible(false);
    multiLeft_ = panel(multiSplit_, "PanGr2_L");
    multiLeft_->setMinimumWidth(100);
    paint(multiLeft_, colours::silver, Qt::black);
    auto* lv = new QVBoxLayout(multiLeft_);
    lv->setContentsMargins(0, 0, 0, 0);
    multiChart_ = named(new ChartView(multiLeft_), "Crt2");
    multiChart_->setBackColour(Qt::white);
    multiChart_->bottomAxis().setAutomatic(false);
    multiChart_->topAxis().setAutomatic(false);
    // The left axis is fixed to -1000..1000.
    multiChart_->leftAxis().setMinMax(-1000, 1000);
    ChartSeries& cursor = multiChart_->addSeries();  // Sr2_S
    cursor.setColour(colours::navy);
    cursor.setPenWidth(2);
    cursor.setHorizontalAxis(AxisSide::Top);
    cursor.setVerticalAxis(AxisSide::Right);
    // Series order: 0 is the cursor, 1..12 are the 12 parameter series, and 13 is the mouse line.
    for (int k = 0; k < 12; ++k) multiChart_->addSeries();  // Sr2_00F..Sr2_11F
    ChartSeries& mouse = multiChart_->addSeries();           // Sr2_V
    mouse.setColour(Qt::black);
    mouse.setPenStyle(Qt::DotLine);
    multiFrameReadout_ = label(multiChart_, "LG2_kadr");
    multiFrameReadout_->setGeometry(4, 2, 200, 16);
    // Twelve readout labels are stacked 14 px apart under the frame readout. Readout k sits at y =
    // 16 + 14k, so k = 0 is at 16 and k = 11 at 170.
    for (int k = 0; k < 12; ++k) {
        multiReadouts_[k] = label(multiChart_, "LG2_" + two(k));
        multiReadouts_[k]->setGeometry(4, 16 + 14 * k, 300, 16);
        multiReadouts_[k]->hide();
    }
    multiFrameReadout_->hide();
    // The chart and all its readouts start hidden.
    multiChart_->hide();
    lv->addWidget(multiChart_);

    QWidget* par = panel(multiSplit_, "PanGr2_Par");
    par->setMinimumWidth(200);
    auto* pv = new QVBoxLayout(par);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->setSpacing(0);
    QWidget* head = panel(par, "PanImgGr2");
    paint(head, colours::gray, Qt::white);
    // The 66-px head holds two lines: the chooser button, caption and stale mark on the first, and
    // the width bar on the second.
    head->setFixedHeight(66);
    auto* hv = new QVBoxLayout(head);
    hv->setContentsMargins(2, 2, 2, 2);
    auto* top = new QHBoxLayout;
    // The chooser button is named as sector 7, matching the stale mark PNoIzm1_7 below.
    auto* choose = named(new QToolButton(head), "ButScroll1_7");
    choose->setText("...");
    multiCaption_ = label(head, "LGr2", u("Выбор набора отображаемых параметров"));
    paint(multiCaption_, colours::gray, Qt::white);
    QFont cf = multiCaption_->font();
    cf.setBold(true);
    multiCaption_->setFont(cf);
    QLabel *f = nullptr, *t = nullptr;
    multiStale_ = staleMark(head, "PNoIzm1_7", &f, &t, "LKadr1_7", "LTim1_7");
    top->addWidget(choose);
    top->addWidget(multiCaption_, 1);
    top->addWidget(multiStale_);
    hv->addLayout(top);
    multiWidthBar_ = named(new QSlider(Qt::Horizontal, head), "TrackGr2W");
    multiWidthBar_->setRange(0, 100);
    hv->addWidget(multiWidthBar_);
    pv->addWidget(head);

    auto* pages = named(new QTabWidget(par), "PageParGr2");
    QWidget* p0 = panel(nullptr, "TabParGr2");
    auto* v0 = new QVBoxLayout(p0);
    v0->setContentsMargins(2, 2, 2, 2);
    // Builds a flat two-column list with no header and no root decoration; it is used for both the
    // parameter list and the chosen list.
    auto makeList = [](QWidget* parent, const QString& name) {
        auto* l = named(new QTreeWidget(parent), name);
        l->setHeaderHidden(true);
        l->setColumnCount(2);
        l->setRootIsDecorated(false);
        return l;
    };
    multiParams_ = makeList(p0, "LVParGr2");
    QWidget* strip = panel(p0, "PButTabParGr2");
    auto* sh = new QHBoxLayout(strip);
    sh->setContentsMargins(0, 0, 0, 0);
    auto* uncheck = named(new QPushButton(u("Снять отметки"), strip), "ButTabParUnChGr2");
    uncheck->setEnabled(false);
    // Unlike the row choosers, this count label starts with text: none of 12 selected.
    QLabel* count = label(strip, "LKolChTabParGr2", u("Выбрано: 0 из 12"));
    QFont bf = count->font();
    bf.setBold(true);
    count->setFont(bf);
    sh->addWidget(uncheck);
    sh->addWidget(count, 1);
    QWidget* listPanel = panel(p0, "PTrButListGr2");
    auto* lpv = new QVBoxLayout(listPanel);
    lpv->setContentsMargins(0, 0, 0, 0);
    multiList_ = makeList(listPanel, "LVListGr2");
    lpv->addWidget(multiList_);
    v0->addWidget(multiParams_, 1);
    v0->addWidget(strip);
    v0->addWidget(listPanel, 1);
    pages->addTab(p0, u("Параметры"));

    // The sets page uses the "Gr2" naming and fills multiSetBox_ and multiSetButtons_.
    pages->addTab(buildSetsPage("Gr2", multiSetBox_, multiSetButtons_), u("Наборы"));

    QWidget* p2 = panel(nullptr, "TabGridGr2");
    // Chart table "3". Unlike the row choosers, no stretch is added below it.
    fillChartTablePage(p2, "3", multiTableMode_, multiTable_);
    pages->addTab(p2, u("Таблица"));
    pv->addWidget(pages, 1);

    multiSplit_->addWidget(multiLeft_);
    multiSplit_->addWidget(par);
    // Spare width goes to the chart side; the parameter side keeps its 200-px minimum or more.
    multiSplit_->setStretchFactor(0, 1);
    v->addWidget(multiSplit_);
    return page;
}

// ---- tables ----

TableBlock MainWindow::buildTable(QWidget* parent, const QString& valuesName, const QString& framesName,
                                  const QString& panelName, const QString& strip, const QString& leftHeader,
                                  const QString& radioSuffix) {
    // A 2x2 grid: radio header top-left, header strip top-right, frame column bottom-left and
    // value grid bottom-right. The left column is a fixed 82 px in both rows. The result holds
    // pointers only.
    TableBlock t;
    t.panel = panel(parent, panelName);
    auto* g = new QGridLayout(t.panel);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(1);
    t.leftHeader = panel(t.panel, leftHeader);
    t.leftHeader->setFixedSize(82, 65);
    auto* lh = new QVBoxLayout(t.leftHeader);
    lh->setContentsMargins(2, 2, 2, 2);
    // The two radio buttons share the left header as parent, so they are mutually exclusive, and
    // frames is checked at start.
    t.byFrame = named(new QRadioButton(u("кадры"), t.leftHeader), "RBKadr" + radioSuffix);
    t.byTime = named(new QRadioButton(u("время"), t.leftHeader), "RBTime" + radioSuffix);
    t.byFrame->setChecked(true);
    lh->addWidget(t.byFrame);
    lh->addWidget(t.byTime);
    // The header strip is 65 px high to match the left header, and both of its scroll bars are
    // always off.
    t.headerStrip = named(new QScrollArea(t.panel), strip);
    t.headerStrip->setFixedHeight(65);
    t.headerStrip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t.headerStrip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t.frames = grid(t.panel, framesName);
    t.frames->setFixedWidth(82);
    // The tooltip tells the user that the mouse wheel picks a frame.
    t.frames->setToolTip(u("Колёсико мышки - выбор кадра."));
    t.values = grid(t.panel, valuesName);
    g->addWidget(t.leftHeader, 0, 0);
    g->addWidget(t.headerStrip, 0, 1);
    g->addWidget(t.frames, 1, 0);
    g->addWidget(t.values, 1, 1);
    // Column 1 and row 1 take all spare space, so the value grid grows while the headers keep
    // their fixed size.
    g->setColumnStretch(1, 1);
    g->setRowStretch(1, 1);
    // An empty table shows nothing until it is filled.
    t.panel->hide();
    return t;
}

// One column per sector of the given row, with the same mapping as the chart row: rowIndex 0 gives
// sectors 1..3 and 1 gives 4..6. Each column holds a header with a stale mark, two sync boxes, a
// width row and the sector's table.
QWidget* MainWindow::buildTablesPage(int rowIndex) {
    const QString tb = rowIndex == 0 ? "Top" : "Bot";
    QWidget* page = panel(nullptr, "TabTbl" + tb);
    auto* h = new QHBoxLayout(page);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    const char* sides[3] = {"_L", "_C", "_R"};
    for (int c = 0; c < 3; ++c) {
        const int s = rowIndex * 3 + c + 1;
        Sector& sec = sector(s);
        QWidget* col = panel(page, "PanTbl" + tb + sides[c]);
        // The column pointers are kept in tableColumns_[rowIndex][c].
        tableColumns_[rowIndex][c] = col;
        auto* v = new QVBoxLayout(col);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(1);
        QWidget* headBox = panel(col, QString("PScrTbl1_%1Box").arg(s));
        paint(headBox, colours::gray, Qt::white);
        headBox->setFixedHeight(37);
        auto* hl = new QHBoxLayout(headBox);
        hl->setContentsMargins(0, 2, 2, 2);
        // The table header starts with the empty-sector caption; the stale mark is laid out to its
        // right.
        sec.tableHeader = label(headBox, QString("PScrTbl1_%1").arg(s), kEmptySector);
        paint(sec.tableHeader, colours::gray, Qt::white);
        QFont hf = sec.tableHeader->font();
        hf.setBold(true);
        sec.tableHeader->setFont(hf);
        sec.tableHeader->setWordWrap(true);
        sec.tableHeader->setMinimumWidth(10);
        sec.tableStale = staleMark(headBox, QString("PNoIzmTbl1_%1").arg(s), &sec.tableStaleFrames,
                                   &sec.tableStaleTime, QString("LKadrTbl1_%1").arg(s),
                                   QString("LTimTbl1_%1").arg(s));
        hl->addWidget(sec.tableHeader, 1);
        hl->addWidget(sec.tableStale);
        v->addWidget(headBox);
        // For sector 5 the names are GTbl1_5, GTblL1_5, PTbl1_5, STblZag1_5 and PTblZagL1_5, with
        // radio suffix "1_5".
        sec.table = buildTable(col, QString("GTbl1_%1").arg(s), QString("GTblL1_%1").arg(s),
                               QString("PTbl1_%1").arg(s), QString("STblZag1_%1").arg(s),
                               QString("PTblZagL1_%1").arg(s), QString("1_%1").arg(s));
        sec.table.sync = named(new QCheckBox(u("Синхронизация кадра таблица <-> графики"), col),
                               QString("CBoxTbl1_%1").arg(s));
        sec.table.verticalSync = named(new QCheckBox(u("Синхронизация вертикальной прокрутки"), col),
                                       QString("CVertTbl1_%1").arg(s));
        sec.table.widthLabel = label(col, QString("LTbl1_%1").arg(s), u("ширина колонок: "));
        sec.table.widthBar = widthSlider(col, QString("TrackTbl1_%1").arg(s));
        // On a narrow window the captions are cut rather than pushing the columns apart.
        for (QWidget* c : {static_cast<QWidget*>(sec.table.sync), static_cast<QWidget*>(sec.table.verticalSync)})
            c->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The slider keeps at least 30 px when the column is narrow.
        sec.table.widthBar->setMinimumWidth(30);
        auto* wh = new QHBoxLayout;
        wh->addWidget(sec.table.widthLabel);
        wh->addWidget(sec.table.widthBar, 1);
        v->addWidget(sec.table.sync);
        v->addWidget(sec.table.verticalSync);
        v->addLayout(wh);
        v->addWidget(sec.table.panel, 1);
        // The table panel takes the spare height through its stretch of 1; the zero stretch after
        // it only ends the column.
        v->addStretch(0);
        // As on the parameters page, only the centre column stretches.
        h->addWidget(col, c == 1 ? 1 : 0);
    }
    return page;
}

QWidget* MainWindow::buildGeneralTablePage() {
    QWidget* page = panel(nullptr, "TabTblAll");
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    // One table with an "_All" suffix on every name.
    generalTable_ = buildTable(page, "GTbl_All", "GTblL_All", "PTbl_All", "STblZag_All", "PTblZagL_All", "_All");
    generalTable_.sync = named(new QCheckBox(u("Синхронизация кадра таблица <-> графики"), page), "CBoxTbl_All");
    generalTable_.widthLabel = label(page, "LTbl_All", u("ширина колонок: "));
    generalTable_.widthBar = widthSlider(page, "TrackTbl_All");
    // A single row with the sync box, a 20-px gap, the label and the slider, pushed to the left by
    // the final stretch.
    auto* row = new QHBoxLayout;
    row->addWidget(generalTable_.sync);
    row->addSpacing(20);
    row->addWidget(generalTable_.widthLabel);
    row->addWidget(generalTable_.widthBar);
    row->addStretch(1);
    v->addLayout(row);
    v->addWidget(generalTable_.panel, 1);
    v->addStretch(0);
    return page;
}

// ---- about tab ----

QWidget* MainWindow::buildAboutPage() {
    QWidget* page = panel(nullptr, "TabOProg");
    auto* h = new QHBoxLayout(page);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    // Builds one titled section: a bold 32-px grey header above a 5-px strip and a scroll area
    // that holds a word-wrapped text label. The header and text labels are returned through the
    // two out-pointers.
    auto section = [this](QWidget* parent, int n, const QString& title, const QString& text, QLabel** header,
                          QLabel** memo) {
        QWidget* sec = panel(parent, QString("POProg%1").arg(n));
        auto* v = new QVBoxLayout(sec);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        *header = label(sec, QString("POProg%1_zag").arg(n), title);
        paint(*header, colours::gray, Qt::white);
        (*header)->setFixedHeight(32);
        (*header)->setContentsMargins(8, 0, 0, 0);
        QFont f = (*header)->font();
        f.setBold(true);
        (*header)->setFont(f);
        v->addWidget(*header);
        auto* body = new QHBoxLayout;
        body->setSpacing(0);
        QWidget* strip = panel(sec, QString("POProgL%1").arg(n));
        strip->setFixedWidth(5);
        auto* box = named(new QScrollArea(sec), QString("SOProg%1").arg(n));
        box->setWidgetResizable(true);
        // The text area takes focus only on click, not through tab.
        box->setFocusPolicy(Qt::ClickFocus);
        *memo = label(nullptr, QString("LMemo%1").arg(n), text);
        (*memo)->setWordWrap(true);
        (*memo)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        (*memo)->setContentsMargins(6, 6, 6, 6);
        box->setWidget(*memo);
        body->addWidget(strip);
        body->addWidget(box, 1);
        v->addLayout(body, 1);
        return sec;
    };
    aboutLeft_ = panel(page, "POProg_L");
    auto* lv = new QVBoxLayout(aboutLeft_);
    lv->setContentsMargins(0, 0, 0, 0);
    QLabel* h4 = nullptr;
    // The section title is the app title followed directly by the version text, with no separator
    // between them.
    aboutSection1_ = section(
        aboutLeft_, 1, QString::fromUtf8(kAppTitle) + QString::fromUtf8(kVersionText),
        u("Анализатор логов обмена программ диагностики автомобилей.\n\n"
          "Программа читает лог обмена с электронным блоком (запросы, ответы в виде шестнадцатеричных байтов "
          "и время обмена) и по профилю выбранного блока раскладывает каждый ответ в кадр именованных "
          "параметров.\n\n"
          "Кадры показываются на панелях параметров, на графиках, на мульти-графике и в таблицах; "
          "текущий кадр выбирается ползунком внизу окна, щелчком на графике или в таблице.\n\n"
          "Вместо лога можно загрузить файл CSV."),
        &aboutHeader1_, &aboutText1_);
    lv->addWidget(aboutSection1_, 1);
    // The equal stretches give the section and the empty space below it half of the left column's
    // height each.
    lv->addStretch(1);
    // The right section is numbered 4, and its header pointer goes to the local h4, so only its
    // text label is stored.
    QWidget* right = section(
        page, 4, u("Разное"),
        u("Настройки программы хранятся в файле Korvanta.ini в папке программы (или, если в неё нельзя "
          "писать, в папке настроек пользователя) и сохраняются сразу при изменении.\n\n"
          "Лог только читается: рядом с ним программа ничего не записывает.\n\n"
          "Если запустить программу с параметрами UseFileBug Yes и рядом с файлом настроек есть папка "
          "Bug, в ней ведётся файл отладки FileBug.log."),
        &h4, &aboutText4_);
    // The left column keeps its own width, and the right section takes the remaining width.
    h->addWidget(aboutLeft_);
    h->addWidget(right, 1);
    return page;
}

}  // namespace korvanta::ui
