// Focus follows the mouse into the window's scroll boxes, and a wheel step
// scrolls a focused box by two of its scroll bar's single steps (a unit of
// one pixel would crawl). Guards keep the focus in an edit being typed into,
// and a settings track bar without the focus leaves the wheel to its page.
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QSpinBox>
#include <QToolTip>
#include <QTreeWidget>
#include <QWheelEvent>

#include "ui/app/main_window.h"
#include "ui/app/scroll_box.h"
#include "ui/views/chart_view.h"

namespace korvanta::ui {

// Each member's index in focusMembers_ is stored in focusWatch_, not a reference, because a later
// push_back may move the vector's elements. The box is watched along with its viewport when it is
// a scroll area, its content when it is a ScrollBox, and every alsoOn widget. Mouse tracking is
// set on each so MouseMove arrives with no button down. Null widgets, such as a name findChild did
// not find, are skipped.
void MainWindow::addFocusMember(FocusMember m, const std::vector<QWidget*>& alsoOn) {
    const int index = static_cast<int>(focusMembers_.size());
    focusMembers_.push_back(std::move(m));
    const FocusMember& fm = focusMembers_.back();
    std::vector<QWidget*> watched = alsoOn;
    watched.push_back(fm.box);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(fm.box)) watched.push_back(area->viewport());
    if (auto* sb = qobject_cast<ScrollBox*>(fm.box)) watched.push_back(sb->content());
    for (QWidget* w : watched) {
        if (!w) continue;
        w->setMouseTracking(true);
        w->installEventFilter(this);
        focusWatch_.emplace_back(w, index);
    }
}

// Walks from the focus widget up through its parents, matching object names, so the focus inside a
// named widget also counts; with no focus widget the answer is false.
bool MainWindow::focusInside(const QStringList& names) const {
    const QWidget* f = QApplication::focusWidget();
    for (; f; f = f->parentWidget())
        if (names.contains(f->objectName())) return true;
    return false;
}

// Row 0 covers sectors 1 to 3 and row 1 covers sectors 4 to 6 (row * 3 + c + 1), while row 2
// stands for the multi-chart. When cbox18_ is checked the read-out series is also emptied, series
// 13 on the multi-chart and series 2 on a sector chart, and the chart is repainted.
void MainWindow::hideChartReadouts(int row) {
    if (row == 2) {
        multiChartRedrawPending = true;
        multiFrameReadout_->hide();
        for (QLabel* l : multiReadouts_) l->hide();
        if (cbox18_->isChecked()) multiChart_->series(13).clear(), multiChart_->update();
        return;
    }
    for (int c = 0; c < 3; ++c)
        for (ChartSlot& cs : sector(row * 3 + c + 1).charts) {
            cs.readout->hide();
            if (cbox18_->isChecked()) {
                cs.chart->series(2).clear();
                cs.chart->update();
            }
        }
}

void MainWindow::installFocusAndWheel() {
    // Filtering the whole application lets eventFilter see every widget's ToolTip event, not just
    // those of the watched widgets.
    qApp->installEventFilter(this);

    // A plain scroll box scrolls itself on the wheel and takes the focus itself, with no skip,
    // fallback or before step.
    auto scrollMember = [this](QAbstractScrollArea* box, std::vector<QWidget*> also = {}) {
        FocusMember m;
        m.box = box;
        m.scroller = box;
        m.target = box;
        addFocusMember(std::move(m), also);
    };
    // Yields null when no child has that name; addFocusMember then skips it.
    auto named = [this](const char* n) { return findChild<QWidget*>(QString::fromLatin1(n)); };

    scrollMember(findChild<QScrollArea*>("SOProg1"), {named("POProg1_zag"), aboutText1_});
    scrollMember(findChild<QScrollArea*>("SOProg4"), {named("POProg4_zag"), aboutText4_});
    {
        FocusMember m;
        m.box = logPanel_;
        m.scroller = logPanel_;
        m.target = logPanel_;
        // While the focus sits in one of these named widgets or inside one, passing over the log
        // panel leaves the focus where it is, so an edit being typed into keeps it.
        m.skip = [this] { return focusInside({"ELogTime1", "MaskDiag1", "MaskDiag2", "EOtv1", "EOtv2"}); };
        addFocusMember(std::move(m), {});
    }
    // Chart groups: leaving the charts for them hides the read-outs first.
    for (int row = 0; row < 2; ++row) {
        // The check list has no scroller, so focusEvent returns false for a wheel over it and the
        // list handles that wheel itself.
        FocusMember list;
        list.box = rows_[row].checks;
        list.target = rows_[row].checks;
        // rawLine_ takes the focus when the list is hidden or disabled and so cannot take it.
        list.fallback = rawLine_;
        list.before = [this, row] { hideChartReadouts(row); };
        addFocusMember(std::move(list), {});
        FocusMember sets;
        sets.box = rows_[row].setBox;
        sets.scroller = rows_[row].setBox;
        sets.target = rows_[row].setBox;
        sets.fallback = rawLine_;
        sets.before = [this, row] { hideChartReadouts(row); };
        std::vector<QWidget*> buttons(rows_[row].setButtons.begin(), rows_[row].setButtons.end());
        addFocusMember(std::move(sets), buttons);
    }
    {
        FocusMember list;
        list.box = multiParams_;
        list.target = multiParams_;
        list.fallback = rawLine_;
        list.before = [this] { hideChartReadouts(2); };
        addFocusMember(std::move(list), {});
        FocusMember sets;
        sets.box = multiSetBox_;
        sets.scroller = multiSetBox_;
        sets.target = multiSetBox_;
        sets.fallback = rawLine_;
        sets.before = [this] { hideChartReadouts(2); };
        std::vector<QWidget*> buttons(multiSetButtons_.begin(), multiSetButtons_.end());
        addFocusMember(std::move(sets), buttons);
    }
    // Settings pages.
    {
        FocusMember m;
        m.box = settingsBoxes_[0];
        m.scroller = settingsBoxes_[0];
        m.target = settingsBoxes_[0];
        m.skip = [this] { return spin31_->hasFocus() || focusInside({"Spin31"}); };
        // While this bar has the focus, a wheel over the page is swallowed: focusEvent returns
        // true before scrolling anything.
        m.wheelBlocked = [this] { return trackPar22_->hasFocus(); };
        addFocusMember(std::move(m), {named("LBox05"), named("LPar08"), named("LPar223"), named("LPar221"),
                                      named("LPar222"), named("StPar311"), named("StPar312")});
    }
    {
        FocusMember m;
        m.box = settingsBoxes_[1];
        m.scroller = settingsBoxes_[1];
        m.target = settingsBoxes_[1];
        m.wheelBlocked = [this] {
            return trackPar09_->hasFocus() || trackPar06_->hasFocus() || trackPar07_->hasFocus();
        };
        addFocusMember(std::move(m), {named("LPar091"), named("LPar092"), named("LPar061"), named("LPar062"),
                                      named("LPar071"), named("LPar072"), lparam19_, named("LPar23"),
                                      named("LPar25")});
    }
    scrollMember(settingsBoxes_[2]);
    {
        FocusMember m;
        m.box = pTrack_;
        m.target = track_;
        // While track_ is disabled, passing over the frame row moves no focus at all, since this
        // member has no fallback.
        m.skip = [this] { return !track_->isEnabled(); };
        addFocusMember(std::move(m), {frameLabel_, timeLabel_});
    }
    // A settings track bar turns with the wheel only while it has the focus.
    settingsBars_ = {trackPar06_, trackPar07_, trackPar09_, trackPar22_};
    // The bars are filtered themselves, so eventFilter sees a wheel on an unfocused bar before the
    // bar can turn.
    for (QSlider* b : settingsBars_) b->installEventFilter(this);
}

// On Enter or MouseMove the steps run in order: skip, then before, then focus to the target, then
// the fallback if the target still lacks focus. before therefore runs on every mouse move over the
// member. The event is never consumed. For a wheel, a turn away from the user (delta > 0) moves up
// two steps. With singleStep 20 and value 100 the bar goes to 60. The event is consumed so the box
// does not scroll again by its own rule. A delta of zero, a purely sideways turn, is passed on.
bool MainWindow::focusEvent(const FocusMember& m, QEvent* e) {
    switch (e->type()) {
        case QEvent::Enter:
        case QEvent::MouseMove: {
            if (m.skip && m.skip()) return false;
            if (m.before) m.before();
            if (m.target->isVisible() && m.target->isEnabled()) m.target->setFocus(Qt::MouseFocusReason);
            if (!m.target->hasFocus() && m.fallback && m.fallback->isVisible())
                m.fallback->setFocus(Qt::MouseFocusReason);
            return false;
        }
        case QEvent::Wheel: {
            if (!m.scroller) return false;
            if (m.wheelBlocked && m.wheelBlocked()) return true;
            auto* w = static_cast<QWheelEvent*>(e);
            const int delta = w->angleDelta().y();
            if (delta == 0) return false;
            QScrollBar* bar = m.scroller->verticalScrollBar();
            const int steps = delta > 0 ? -2 : 2;
            bar->setValue(bar->value() + steps * bar->singleStep());
            return true;
        }
        default:
            return false;
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    // Laying out the multi-chart split on both resize and show also covers a page that was hidden
    // while the window was resized. The event still goes on to the splitter.
    if (watched == static_cast<QObject*>(multiSplit_) && (e->type() == QEvent::Resize || e->type() == QEvent::Show)) {
        fitMultiChartSplit();
        return false;
    }
    if (e->type() == QEvent::ToolTip) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && !w->toolTip().isEmpty()) {
            const QVariant show = w->property(kShowHint);
            // A widget without the kShowHint property shows its hint; only a set false value hides
            // it.
            if (show.isValid() && !show.toBool()) {
                QToolTip::hideText();
                return true;
            }
            // Hints stay up for 15 seconds.
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), w->toolTip(), w, QRect(), 15000);
            return true;
        }
        return false;
    }
    if (e->type() == QEvent::Wheel) {
        for (QSlider* b : settingsBars_) {
            if (watched != b || b->hasFocus()) continue;
            // Not focused: the page under it scrolls instead, by its own rule.
            for (const FocusMember& m : focusMembers_)
                if (m.box->isAncestorOf(b)) return focusEvent(m, e) || true;
            // A bar inside no member's box still swallows the wheel, so an unfocused bar never
            // turns.
            return true;
        }
    }
    if (e->type() == QEvent::Enter || e->type() == QEvent::MouseMove || e->type() == QEvent::Wheel) {
        for (const auto& [object, index] : focusWatch_)
            if (object == watched) return focusEvent(focusMembers_[index], e);
    }
    return QMainWindow::eventFilter(watched, e);
}

}  // namespace korvanta::ui
