// Sizes that the window's rules decide: column widths and heights, chart
// heights against the height bars, the frame window against the width bars,
// the multi-chart split and the row captions.
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QTabWidget>

#include "core/app/layout.h"
#include "core/text/cp1251.h"
#include "ui/app/main_window.h"
#include "ui/app/scoped_flag.h"
#include "ui/app/scroll_box.h"
#include "ui/views/chart_view.h"

namespace korvanta::ui {

namespace {

// The widest caption of the settings tab sizes its panel.
const char* kSettingsReferenceLine = "Показывать вертикальную пунктирную ось под курсором на графиках";

// layout::rowCaption works on CP1251 byte strings, so captions are converted there and back.
std::string toCp1251(const QString& s) { return text::utf8ToCp1251(s.toUtf8().toStdString()); }
QString fromCp1251(const std::string& s) { return QString::fromUtf8(text::cp1251ToUtf8(s).c_str()); }

}  // namespace

// Does nothing until layoutReady_ is set. Every page shares one size, so the current page's size
// plus the chrome constants gives the W and H that the layout rules expect. The chart rows come
// last, with targetSector 0 and chartResizePending, so both rows are fitted to the new heights.
void MainWindow::formResize() {
    if (!layoutReady_) return;
    QWidget* page = pageAll_->currentWidget();
    // Pages share one size; the rules count the original window's chrome on top.
    const int W = page->width() + layout::kChromeWidth;
    const int H = page->height() + layout::kChromeHeight;

    logPanel_->setFixedWidth(layout::logPanelWidth(W));
    const int c = layout::sideColumnWidth(W);
    paramColumns_[0]->setFixedWidth(c);
    paramColumns_[2]->setFixedWidth(c);
    for (auto& cols : tableColumns_) {
        cols[0]->setFixedWidth(c);
        cols[2]->setFixedWidth(c);
    }
    const int h = layout::upperSectorHeight(H);
    // Only the upper sectors 1 to 3 get the fixed height; the lower row fills the rest.
    for (int s = 1; s <= 3; ++s) sector(s).box->setFixedHeight(h);

    aboutLeft_->setFixedWidth(layout::logPanelWidth(W));
    aboutSection1_->setFixedHeight(h);

    // The panel's width follows the reference line's width in cbox18_'s font, so a larger font
    // widens the panel.
    const QFontMetrics fm(cbox18_->font());
    const int ref = fm.horizontalAdvance(QString::fromUtf8(kSettingsReferenceLine));
    settingsPanel_->setFixedWidth(layout::settingsPanelWidth(W, ref));

    // The 80 matches the left edge that rawLine_ and fullName_ use below. Each std::max(0, ...)
    // keeps a width from going negative on a narrow row. For example, with pTrack_ 300 wide,
    // fullName_ gets 300 - 83 = 217.
    const layout::FrameRow fr = layout::frameRow(pTrack_->width(), 80);
    track_->setGeometry(fr.trackLeft, 26, std::max(0, fr.trackWidth), 22);
    frameLabel_->setGeometry(fr.frameLabelLeft, 24, std::max(0, pTrack_->width() - fr.frameLabelLeft - 2), 16);
    timeLabel_->setGeometry(fr.timeLabelLeft, 38, std::max(0, pTrack_->width() - fr.timeLabelLeft - 2), 16);
    rawLine_->setGeometry(80, 50, std::max(0, layout::frameRow(pTrack_->width(), 80).rawLineWidth), 21);
    fullName_->setGeometry(80, 2, std::max(0, pTrack_->width() - 83), 20);

    resizeParAll();

    fitMultiChartSplit();

    targetSector = 0;
    chartResizePending = true;
    resizeGrafAll();
}

// multiSplitStart_ is a one-shot starting width. It is used once, then reset to -1, and after that
// the splitter's current left size is kept. For example, a width of 805 with a 5-pixel handle
// gives total 800. The rule's result is then clamped to 0 to 800, and the right pane gets the
// rest.
void MainWindow::fitMultiChartSplit() {
    // Read only when the splitter has been laid out at its real width (a
    // hidden page is resized when it is next shown).
    if (!layoutReady_ || !multiSplit_->isVisible()) return;
    const int total = multiSplit_->width() - multiSplit_->handleWidth();
    if (total <= 0) return;
    const int W = multiSplit_->width() + layout::kChromeWidth;
    int left = multiSplit_->sizes().value(0);
    if (multiSplitStart_ >= 0) {
        left = multiSplitStart_;
        multiSplitStart_ = -1;
    }
    left = std::clamp(layout::multiChartSplit(W, left), 0, total);
    multiSplit_->setSizes({left, total - left});
}

void MainWindow::resizeParAll() {
    for (Sector& s : sectors_) s.scroll->fitContent();
}

// targetSector 0 lays out both rows, 1 to 3 only the upper row, 4 to 6 only the lower row, and any
// other value neither. The row captions are rebuilt from the sector headers in every case.
void MainWindow::resizeGrafAll() {
    if (targetSector == 0) {
        layOutChartRowGroup(0);
        layOutChartRowGroup(1);
        resizeGrafHeight(0);
        resizeGrafHeight(1);
    } else if (targetSector >= 1 && targetSector <= 6) {
        const int row = targetSector <= 3 ? 0 : 1;
        layOutChartRowGroup(row);
        resizeGrafHeight(row);
    }
    for (int row = 0; row < 2; ++row) {
        std::array<std::string, 3> captions;
        for (int c = 0; c < 3; ++c) captions[c] = toCp1251(sector(row * 3 + c + 1).header->text());
        const auto prefix = row == 0 ? layout::upperRowPrefix() : layout::lowerRowPrefix();
        rows_[row].caption->setText(fromCp1251(layout::rowCaption(prefix, captions)));
    }
}

// With chartSizeReady_ false, heightBarChanged and widthBarChanged return at once, so the setValue
// calls here do not start them again. n is the largest count of visible charts among the row's
// visible columns; when it is 0 the bar and the panels are left as they were. All 12 panels are
// placed, hidden ones too. Each column's scroll position is kept as a share of its range: a value
// of 150 out of 300 is 0.5, which after a new maximum of 500 becomes 250, rounded to even.
void MainWindow::resizeGrafHeight(int rowIndex) {
    ChartRow& row = rows_[rowIndex];
    ScopedFlag quiet(chartSizeReady_, false);
    int n = 0;
    for (int c = 0; c < 3; ++c) {
        Sector& s = sector(rowIndex * 3 + c + 1);
        if (s.chartColumn->isHidden()) continue;
        int count = 0;
        for (ChartSlot& cs : s.charts)
            if (!cs.panel->isHidden()) ++count;
        n = std::max(n, count);
    }
    if (n == 0) return;
    const int fitted = layout::fittedChartHeight(row.split->height(), n);
    QSlider* bar = row.heightBar;
    const layout::ChartHeight ch =
        layout::chartHeight(fitted, chartResizePending, {bar->minimum(), bar->maximum(), bar->value()});
    bar->setValue(ch.barPosition);
    for (int c = 0; c < 3; ++c) {
        Sector& s = sector(rowIndex * 3 + c + 1);
        ScrollBox* box = s.chartColumn;
        QScrollBar* sb = box->verticalScrollBar();
        const int span = sb->maximum();  // range less the page
        const double ratio = (!box->isHidden() && span > 0) ? double(sb->value()) / span : 0.0;
        sb->setValue(0);
        for (int i = 0; i < 12; ++i)
            s.charts[i].panel->setGeometry(0, layout::chartPanelTop(i, ch.height), box->contentWidth(), ch.height);
        box->fitContent();
        sb->setValue(layout::roundEven(ratio * sb->maximum()));
    }
}

// An inverted range is ignored and the bar keeps its old bounds.
void MainWindow::setBarBounds(QSlider* bar, int lower, int upper) {
    if (lower <= upper) bar->setRange(lower, upper);
}

// Starts from a 200-frame window. When the settings file exists, the stored choice, width and
// limit replace the defaults. The label shows half the limit bar's value. A bar's value counts
// from its maximum, so a maximum of 400 with width 200 gives 200. The window then spans from 1 -
// 100 = -99 to 101.
void MainWindow::izmScaleGr1() {
    frameWindowStart_ = 1;
    ScopedFlag quietSettings(settingsUpdating_, false);
    ScopedFlag quietCharts(chartSizeReady_, false);
    frameWindowWidth_ = 200;
    std::array<QSlider*, 3> bars{rows_[0].widthBar, rows_[1].widthBar, multiWidthBar_};
    const layout::Bounds first = layout::initialWidthBounds(frameWindowWidth_);
    for (QSlider* b : bars) setBarBounds(b, first.lower, first.upper);
    trackPar09_->setValue(rows_[0].widthBar->maximum());
    lpar092_->setText(QString::number(trackPar09_->value() / 2));
    if (settings_.hasFile()) {
        if (auto v = settings_.readBool(app::SettingId::RememberChartWidth)) cbox10_->setChecked(*v);
        if (cbox10_->isChecked())
            if (auto v = settings_.readInt(app::SettingId::FrameWindowWidth)) frameWindowWidth_ = *v;
        if (auto v = settings_.readInt(app::SettingId::ChartWidthLimit, settingContext())) {
            trackPar09_->setValue(*v);
            lpar092_->setText(QString::number(trackPar09_->value() / 2));
        }
        for (QSlider* b : bars)
            setBarBounds(b, layout::storedWidthLowerBound(frameWindowWidth_), trackPar09_->value());
    }
    for (QSlider* b : bars) b->setValue(rows_[1].widthBar->maximum() - frameWindowWidth_);
    frameWindowEnd_ = 1 + frameWindowWidth_ / 2;
    frameWindowStart_ = 1 - frameWindowWidth_ / 2;
}

// The other two bars follow the source while they are quiet, so their own change handlers do not
// call back here. The width is stored only while cbox10_ is checked, and then the charts are
// moved.
void MainWindow::widthBarChanged(QSlider* source) {
    if (!chartSizeReady_) return;
    {
        ScopedFlag quiet(chartSizeReady_, false);
        for (QSlider* b : {rows_[0].widthBar, rows_[1].widthBar, multiWidthBar_})
            if (b != source) b->setValue(source->value());
    }
    frameWindowWidth_ = layout::frameWindowWidth(source->minimum(), source->maximum(), source->value());
    if (cbox10_->isChecked()) settings_.writeInt(app::SettingId::FrameWindowWidth, frameWindowWidth_);
    izmSerSAll();
}

void MainWindow::heightBarChanged(int row) {
    if (!chartSizeReady_) return;
    // Marks the resize as pending so the height rule treats this as a fresh size, then fits only
    // this row.
    chartResizePending = true;
    resizeGrafHeight(row);
}

// Centres the window on currentFrame_ and sets both horizontal axes to it. The cursor is drawn as
// a vertical line: two points at the current frame, at the left axis's minimum and maximum. The
// cursor is series 1 on sector charts and series 0 on the multi-chart. Hidden panels are skipped.
void MainWindow::izmSerSAll() {
    const layout::FrameWindow w = layout::frameWindowAround(currentFrame_, frameWindowWidth_);
    frameWindowStart_ = w.start;
    frameWindowEnd_ = w.end;
    auto place = [&](ChartView* chart, int cursorSeries) {
        ChartSeries& cursor = chart->series(cursorSeries);
        cursor.clear();
        chart->bottomAxis().setMinMax(w.start, w.end);
        chart->topAxis().setMinMax(w.start, w.end);
        const double lo = chart->leftAxis().minimum(), hi = chart->leftAxis().maximum();
        cursor.addXY(currentFrame_, lo, QString(), cursorLineColour_);
        cursor.addXY(currentFrame_, hi, QString(), cursorLineColour_);
        cursor.refresh();
    };
    for (Sector& s : sectors_)
        for (ChartSlot& cs : s.charts)
            if (!cs.panel->isHidden()) place(cs.chart, 1);
    if (!multiChart_->isHidden()) place(multiChart_, 0);
}

}  // namespace korvanta::ui
