#pragma once
// The parts of the main window a load command works with, built bare for the load
// command's tests and the load benchmark: the frame row, and a first page with the
// chooser column on the left and the log column on the right. The general table
// page and the session are the program's own classes.
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSize>
#include <QSlider>
#include <QString>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

#include "ui/app/frame_navigation.h"
#include "ui/common/dialogs.h"
#include "ui/intake/load_command.h"
#include "ui/session/log_session.h"

namespace korvanta::ui::testing {

// Track bar, frame and time labels and raw line, placed in `column` one under the
// other, with the hex choice made; the char choice is left to the caller.
inline FrameRowWidgets addFrameRow(QWidget* window, QBoxLayout* column) {
  FrameRowWidgets row;
  row.track = new QSlider(Qt::Horizontal, window);
  row.frameLabel = new QLabel(window);
  row.timeLabel = new QLabel(window);
  row.rawLine = new QLineEdit(window);
  row.rawHex = new QRadioButton("hex", window);
  row.rawHex->setChecked(true);
  for (QWidget* w : std::initializer_list<QWidget*>{row.track, row.frameLabel, row.timeLabel, row.rawLine})
    column->addWidget(w);
  return row;
}

struct ProfilePage {
  QWidget* chooser = nullptr;  // the load command's chooser column
  QWidget* log = nullptr;      // and its log column
};

inline ProfilePage addProfilePage(QTabWidget* pages, const QString& title) {
  auto* first = new QWidget;
  auto* firstRow = new QHBoxLayout(first);
  ProfilePage page;
  page.chooser = new QWidget;
  page.chooser->setLayout(new QVBoxLayout);
  page.log = new QWidget;
  page.log->setLayout(new QVBoxLayout);
  firstRow->addWidget(page.chooser);
  firstRow->addWidget(page.log);
  pages->addTab(first, title);
  return page;
}

// The log tab as the window composes it (its frame row, the profile page, the session and
// the load command), shown at `size`, to type and load in. The command's error and warning
// boxes go to `tell`; it opens no help, and its file dialog is `openFile` (empty: one that
// answers nothing). `lookUp`, where given, looks a typed text up in place of the panel's
// own lookup; `settings`, where given, is the settings file the command reads and writes
// (it must outlive the window).
struct LogTabWindow {
  LogTabWindow(const QSize& size, const std::function<void(const QString&)>& tell,
               std::function<ReadBackPath(const QString&)> lookUp = {}, SettingsBinding* settings = nullptr,
               decltype(Dialogs::openFile) openFile = {}) {
    auto* col = new QVBoxLayout(&window);
    row = addFrameRow(&window, col);
    auto* pages = new QTabWidget(&window);
    col->addWidget(pages, 1);
    const ProfilePage first = addProfilePage(pages, "profile");
    nav = std::make_unique<FrameNavigation>(session, row);
    Dialogs d;
    d.error = d.warn = [tell](QWidget*, const QString& t) { tell(t); };
    d.beep = [] {};
    d.openFile =
        openFile ? std::move(openFile)
                 : [](QWidget*, const QString&, const QString&, const QString&, int) { return QString(); };
    d.help = [](const QString&, const QString&) {};
    LoadCommand::Parts parts;
    parts.window = &window;
    parts.session = &session;
    parts.settings = settings;
    parts.lookUp = std::move(lookUp);
    cmd = std::make_unique<LoadCommand>(std::move(parts), first.chooser, first.log, d);
    window.resize(size);
    window.show();
  }
  LogTabWindow(const LogTabWindow&) = delete;
  LogTabWindow& operator=(const LogTabWindow&) = delete;

  QWidget window;
  FrameRowWidgets row;
  LogSession session;
  std::unique_ptr<FrameNavigation> nav;
  std::unique_ptr<LoadCommand> cmd;
};

}  // namespace korvanta::ui::testing
