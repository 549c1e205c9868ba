#include "ui/intake/load_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/common/focus_wheel.h"
#include "ui/common/scroll_box.h"
#include "ui/common/widgets.h"
#include "ui/intake/load_command.h"
#include "ui/intake/log_panel.h"
#include "ui/session/view_services.h"

namespace korvanta::ui {

LoadPage::LoadPage(const ViewServices& services, QWidget* window, QWidget* parent) : QWidget(parent) {
  setObjectName("TabProfil");
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(2, 2, 2, 2);
  chooserBox_ = named(new QScrollArea(this), "ScrollProfil");
  chooserBox_->setWidgetResizable(true);
  // No tab stop: the box draws no focus; Tab goes straight to the profile pages' tabs.
  chooserBox_->setFocusPolicy(Qt::ClickFocus);
  auto* chooserHost = new QWidget;
  auto* chooserColumn = new QVBoxLayout(chooserHost);
  chooserColumn->setContentsMargins(0, 0, 0, 0);
  chooserBox_->setWidget(chooserHost);
  logBox_ = named(new ScrollBox(this), "PanelLog");
  h->addWidget(chooserBox_, 1);
  h->addWidget(logBox_);

  LoadCommand::Parts parts;
  parts.window = window;
  parts.session = &services.session;
  parts.settings = &services.settings;
  command_ = new LoadCommand(std::move(parts), chooserHost, logBox_->content(), services.dialogs, this);
  connect(command_, &LoadCommand::csvExportRequested, this, &LoadPage::csvExportRequested);
  // The scroll box fits its content to the children it places itself.
  LogPanel* panel = command_->panel();
  logBox_->setRelayout([panel](int width) {
    panel->setGeometry(0, 0, width, std::max(panel->sizeHint().height(), panel->minimumSizeHint().height()));
  });
  // The time fields come and go with the time source: the panel takes its new
  // height at once instead of squeezing its rows into the old one.
  connect(panel->timeFromLog, &QRadioButton::toggled, this, [this] { logBox_->fitContent(); });

  // The log panel takes the focus and the wheel under the mouse, unless one of its
  // edits is being typed into.
  focus_ = new FocusWheel(this);
  FocusMember m;
  m.box = logBox_;
  m.scroller = logBox_;
  m.target = logBox_;
  m.skip = [panel] {
    for (QWidget* e : std::initializer_list<QWidget*>{panel->logPath, panel->startTime, panel->endTime,
                                                      panel->firstFrame, panel->lastFrame})
      if (e->hasFocus()) return true;
    return false;
  };
  // Over the panel's own surface, the time-source group, the time panel and every
  // caption, as over the box itself.
  std::vector<QWidget*> surfaces{panel, panel->findChild<QWidget*>(QStringLiteral("GrLogTime1")),
                                 panel->timePanel};
  for (QLabel* caption : panel->findChildren<QLabel*>()) surfaces.push_back(caption);
  focus_->add(std::move(m), surfaces);
}

void LoadPage::setLogPanelWidth(int width) { logBox_->setFixedWidth(width); }

void LoadPage::fitLogPanel() { logBox_->fitContent(); }

void LoadPage::applyHints() {
  command_->panel()->skipBad->setToolTip(hintForDisplay(utf8(
      "При \"Фатальной ошибке загрузки лога\" попробуйте\r\nизменить этот параметр перед загрузкой лога")));
}

}  // namespace korvanta::ui
