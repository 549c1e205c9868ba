// The main window's first tab, frame row and general table, wired to the load command:
// kept apart from the window's own construction so each side builds on its own.
#include <QLayout>
#include <QLocale>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/intake/log_tables.h"
#include "ui/app/frame_navigation.h"
#include "ui/app/main_window.h"
#include "ui/app/scroll_box.h"
#include "ui/intake/load_command.h"
#include "ui/intake/log_panel.h"
#include "ui/tables/general_table.h"

namespace korvanta::ui {

namespace {
// Gives the widget a vertical layout with no margins only when it has none yet; a layout it
// already has is kept as it is, so the load command always gets a host with a layout to place the
// chooser in.
QWidget* withLayout(QWidget* w) {
  if (!w->layout()) {
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
  }
  return w;
}
}  // namespace

// Creates the shared loaded log and builds the frame navigation and the general table over it
// before the load command, because the command's parts point at both; the command's service hooks
// are then filled with this window's own methods.
void MainWindow::buildLogTab(UserDialogs dialogs) {
  loadedLog_ = std::make_shared<intake::LoadedLog>();
  const QString point = QLocale().decimalPoint();
  // The first character of the locale's decimal point, or ',' where the locale gives none: ","
  // gives ',' and "." gives '.'.
  const char sep = point.isEmpty() ? ',' : point.at(0).toLatin1();

  FrameRowWidgets row{track_, frameLabel_, timeLabel_, rawLine_, rawHex_, rawChar_};
  frameNavigation_ = new FrameNavigation(row, this);
  frameNavigation_->setLog(loadedLog_.get());
  frameNavigation_->setDecimalSeparator(sep);

  GeneralTableWidgets gt;
  gt.panel = generalTable_.panel;
  gt.values = generalTable_.values;
  gt.frames = generalTable_.frames;
  gt.widthBar = generalTable_.widthBar;
  gt.sync = generalTable_.sync;
  gt.byFrame = generalTable_.byFrame;
  gt.byTime = generalTable_.byTime;
  generalTableView_ = new GeneralTable(gt, this);
  // The value grid's own header carries the header cells here.
  if (generalTable_.headerStrip) generalTable_.headerStrip->hide();
  generalTableView_->setDecimalSeparator(sep);

  // Each frame the navigation moves to is recorded as currentFrame_, izmSerSAll runs, and the
  // general table then shows the same frame.
  frameNavigation_->addView([this](int frame) {
    currentFrame_ = frame;
    izmSerSAll();
    generalTableView_->showFrame(frame);
  });
  // A frame chosen in the general table is set as the frame track's value.
  connect(generalTableView_, &GeneralTable::frameChosen, track_, &QSlider::setValue);

  LoadCommand::Parts parts;
  parts.window = this;
  parts.pageAll = pageAll_;
  parts.log = loadedLog_.get();
  parts.navigation = frameNavigation_;
  parts.generalTable = generalTableView_;
  parts.settings = &settings_;
  parts.decimalSeparator = sep;
  // A dialog set with no error handler is replaced whole by the standard set, not only its error
  // entry.
  if (!dialogs.error) dialogs = UserDialogs::standard();
  QWidget* chooserHost = profileBox_->widget();
  loadCommand_ = new LoadCommand(std::move(parts), withLayout(chooserHost), logPanel_->content(),
                                 std::move(dialogs), this);
  // The scroll box fits its content to the children it places itself.
  LogPanel* panel = loadCommand_->panel();
  // The panel is placed at the top left at the given width, at the larger of its size hint and
  // minimum size hint heights, so it is never laid out shorter than its minimum.
  logPanel_->setRelayout([panel](int width) {
    panel->setGeometry(0, 0, width, std::max(panel->sizeHint().height(), panel->minimumSizeHint().height()));
  });

  LoadServices& s = loadCommand_->services();
  s.clearAllViews = [this] {
    // Clears sectors 1 through 10 in turn.
    for (int sector = 1; sector <= 10; ++sector) clearSector(sector);
  };
  s.clearSetState = [this] { clearSetState(); };
  s.resizeLayout = [this] {
    resizeParAll();
    chartResizePending = true;
    resizeGrafAll();
  };
}

void MainWindow::logTabStarted() {
  // Nothing is wired when buildLogTab has not run yet; the navigation and table first take the
  // controls' current values, then follow their changes.
  if (!frameNavigation_) return;
  frameNavigation_->setRedrawIntervalUnits(redrawInterval_);
  connect(trackPar22_, &QSlider::valueChanged, frameNavigation_,
          [this](int v) { frameNavigation_->setRedrawIntervalUnits(v); });
  generalTableView_->setStaleFrames(spin31_->value());
  connect(spin31_, &QSpinBox::valueChanged, generalTableView_, [this](int v) { generalTableView_->setStaleFrames(v); });
  logPanel_->fitContent();
}

}  // namespace korvanta::ui
