#pragma once
// The main window: the page control PageAll with its ten pages, the frame row under
// it, the window's geometry and the close rule. Each page is a class of its own that
// builds its widgets and follows the log session and the settings binding; the
// window only composes them, runs the start-up sequence and lays the pages out.
#include <QMainWindow>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/ini_file.h"
#include "core/app/layout.h"
#include "core/app/paths.h"
#include "core/app/settings.h"
#include "core/app/trace.h"
#include "ui/common/dialogs.h"
#include "ui/session/view_services.h"

class QTabWidget;

namespace korvanta::ui {

class AboutPage;
class ChartGroupLink;
class ChartRowPage;
class CsvExportCommand;
class ChartTabTable;
class FrameNavigation;
class FrameRow;
class FrameSync;
class GeneralTablePage;
class LoadCommand;
class LoadPage;
class LogSession;
class MultiChartPage;
class ParametersPage;
class SectorAssignment;
class SectorTablesPage;
class SelectionRoutes;
class SelectionWindow;
class SettingsBinding;
class SettingsMessages;
class SettingsPage;
class TableRoutes;
class WaitingExport;

// Where the run's settings live and how it talks to the user; tests replace
// the dialogs' members and point the settings at a folder of their own.
struct StartUpOptions {
  std::string settingsPath;  // the settings file; empty: no file at all
  // The settings file's folder, judged and held open at start, which the window takes
  // over (the trace's folder "Bug" is opened in it first); none: the folder of
  // settingsPath is judged and held when the window starts.
  std::shared_ptr<app::UniqueFd> settingsFolder;
  std::string programFolder;  // shown in the warning when the file cannot be made
  // The folder the trace's "Bug" is looked for in, judged and held at start; none: the
  // settings folder is.
  std::shared_ptr<app::UniqueFd> traceFolder;
  std::string traceFolderPath;
  // The settings file beside the program that was set aside (a link not followed); the
  // user is told once at start. Empty when none was.
  std::string setAsideSettings;
  // Whether the settings go to the per-user folder and, when it was refused, why; the
  // user is told at start.
  app::SettingsFolderState settingsFolderState;
  std::vector<std::string> arguments;  // command line after the program name
  // Screens' available areas for placing the window; empty: the real ones.
  std::vector<QRect> screens;
  // What the window system says of the mouse buttons down now; empty: it is asked
  // (windowSystemMouseButtons).
  std::function<std::optional<Qt::MouseButtons>()> windowSystemMouseButtons;
  // The one way every page and the window itself talk to the user.
  Dialogs dialogs = Dialogs::standard();
};

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(StartUpOptions options = {}, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The one session and settings binding every page follows; a view added later
  // takes them from here (or from the page that holds it) and subscribes.
  LogSession& session() const { return *session_; }
  SettingsBinding& settings() const { return *binding_; }
  // What each display sector shows; made before any view.
  SectorAssignment& sectors() const { return *sectors_; }

  QTabWidget* pageAll() const { return pageAll_; }
  FrameRow* frameRow() const { return frameRow_; }
  FrameNavigation* frameNavigation() const { return navigation_; }
  LoadCommand* loadCommand() const;
  ParametersPage* parametersPage() const { return parametersPage_; }
  // Chart row 0 (upper) or 1 (lower).
  ChartRowPage* chartRow(int row) const { return chartRows_.at(row); }
  MultiChartPage* multiChartPage() const { return multiChartPage_; }
  SectorTablesPage* tablesPage(int row) const { return tablesPages_.at(row); }
  // The chart-tab table t (1 upper charts, 2 lower charts, 3 multi-chart).
  ChartTabTable* chartTable(int t) const { return chartTables_.at(t - 1); }
  GeneralTablePage* generalTablePage() const { return generalTablePage_; }
  // Made at start-up, once the settings file (which keeps the parameter sets) is open.
  SelectionWindow* selectionWindow() const { return selectionWindow_; }

  // Start-up runs once, on the first show; tests may run it earlier.
  void startUp();
  bool started() const { return started_; }
  bool settingsOpen() const { return settingsStore_.hasFile(); }

  // Lays the pages out for the window's size.
  void formResize();

  // The session ends (a logout, a shutdown, the terminal gone): the program ends as its
  // close does when the user answers Yes, with no question and no box. Every loop running
  // (a dialog, a box, the close's question) is left as if cancelled, and nothing opens any
  // more; the program's own loop ends too, and whoever runs it then closes the window
  // (SessionEnd::run), which writes the window's place and the kept changes.
  void endSession();
  bool sessionEnding() const { return endingSession_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;

 private:
  void composeFocusFamilies();
  void buildSelectionWindow();
  void removeAbandonedExports();
  void openSettingsFile();
  app::SettingContext settingContext() const;
  void applyHints();
  // Places and sizes the window as remembered or by default; returns the place asked for.
  QRect applyWindowGeometry();
  // Lays the pages out for the size of the page shown, after the window's size changed
  // or another page came up (the chart rows then only fit, without a resize of their own).
  enum class PagesLaidOut { AfterResize, AfterPageSwitch };
  void layOutPages(PagesLaidOut cause);
  void fitFrame();
  void frameAppeared();
  std::vector<layout::Rect> workAreas() const;
  // The outer place the window's last move or resize left it at, unless minimised: the
  // place written at the close.
  void notePlace();
  void storeWindowGeometry();
  // The window title: the caption asked for last, as the title bar of the window's width
  // can show it, the file name it ends in kept in sight.
  void showCaption();
  void placeFrameCorner(const QPoint& corner);
  bool remembersWindowPlace() const;
  QRect screenArea() const;
  // A setting or a parameter set shown as the file keeps it, its kept change having given
  // way to another running copy's.
  void showStoredValue(const app::IniFile::Yield& y);

  StartUpOptions options_;
  std::unique_ptr<app::IniFile> settingsFile_;
  app::SettingsStore settingsStore_;
  SettingsBinding* binding_ = nullptr;
  LogSession* session_ = nullptr;
  app::TraceFile trace_;
  bool started_ = false;
  bool layoutReady_ = false;  // the window's size and place are settled
  QRect wantedFrame_;         // the outer place asked for, until the frame is known
  bool fittingFrame_ = false;
  QRect lastPlace_;  // the outer place the last move or resize left the window at
  SettingsMessages* messages_ = nullptr;
  bool closed_ = false;             // the close went through: nothing opens any more
  bool endingSession_ = false;      // a signal ends the session: nothing opens any more
  QString caption_;                 // the caption asked for last; none before the first
  qsizetype captionPathFrom_ = -1;  // where its path begins; none where negative

  QTabWidget* pageAll_ = nullptr;
  FrameRow* frameRow_ = nullptr;
  FrameNavigation* navigation_ = nullptr;
  SectorAssignment* sectors_ = nullptr;
  // What every page is built over: made once the session, the binding and the sector
  // assignment exist, and kept while the pages live (views keep references into it).
  std::optional<ViewServices> services_;
  ChartGroupLink* chartLink_ = nullptr;
  LoadPage* loadPage_ = nullptr;
  ParametersPage* parametersPage_ = nullptr;
  std::array<ChartRowPage*, 2> chartRows_{};
  MultiChartPage* multiChartPage_ = nullptr;
  std::array<ChartTabTable*, 3> chartTables_{};
  std::array<SectorTablesPage*, 2> tablesPages_{};
  SelectionWindow* selectionWindow_ = nullptr;
  SelectionRoutes* selectionRoutes_ = nullptr;
  TableRoutes* tableRoutes_ = nullptr;
  CsvExportCommand* csvExport_ = nullptr;
  WaitingExport* waitingExport_ = nullptr;  // shows the export's wait, holds the close for it
  FrameSync* frameSync_ = nullptr;
  GeneralTablePage* generalTablePage_ = nullptr;
  SettingsPage* settingsPage_ = nullptr;
  AboutPage* aboutPage_ = nullptr;
};

}  // namespace korvanta::ui
