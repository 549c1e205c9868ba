#pragma once
// The roads between the views and the selection window (FEbu): every request for a
// sector's choice (asked of the sector assignment by a choose button, a chart
// column, a chart group, a sector table's title, a chart-tab table's free set, the
// sector chooser (FVibNab), a load that shows an empty page) prepares the window from
// what the assignment holds for the sector (a first free set: for the sector its
// table's charts show) and runs it between the assignment's beginChoice() and
// endChoice(); the window's OK is applied to the sector through the assignment, which
// every view follows. When the window closes, by any button, the frame track bar takes
// the keyboard focus back.
//
// Chart groups: their own edits are mirrored into the window's tab, their set
// buttons copy the window's (ChartGroupLink::setTabSets). Their set and discard
// buttons act on the selection model and their save button runs the window's
// set-saving dialog over it, the window never shown; a set pressed or saved is then
// applied to the sector. Their uncheck button opens the window.
#include <QObject>

#include <array>
#include <vector>

#include "core/app/window_pages.h"
#include "core/selection/sector_choice.h"
#include "core/selection/selection_model.h"
#include "ui/charts/chart_group_link.h"
#include "ui/common/dialogs.h"

class QTabWidget;
class QWidget;

namespace korvanta::ui {

class ChartRowPage;
class LoadCommand;
class LogSession;
class MultiChartPage;
class ParametersPage;
class SectorAssignment;
class SectorChooser;
class SelectionWindow;
class SettingsBinding;

class SelectionRoutes : public QObject {
  Q_OBJECT
 public:
  struct Views {
    QTabWidget* pageAll = nullptr;  // read for where the sector chooser stands
    LoadCommand* load = nullptr;
    ParametersPage* parameters = nullptr;  // its full-name read-out is emptied as the window closes
    std::array<ChartRowPage*, 2> chartRows{};
    MultiChartPage* multiChart = nullptr;
    LogSession* session = nullptr;  // asks for pages and the frames' focus
  };

  SelectionRoutes(SettingsBinding& settings, SectorAssignment& sectors, SelectionWindow& window,
                  ChartGroupLink& link, const Dialogs& dialogs, Views views, QWidget* parent);

  // The selection window's set buttons of `tab` as the chart groups copy them.
  static ChartGroupLink::TabSets tabSets(const selection::SelectionModel& model, int tab);

 private:
  // The model's set buttons of one tab (of every tab) handed to the chart groups.
  void publishTabSets(int tab);
  void publishAllTabSets();
  void applyChoice(const selection::TabChoice& choice);
  void prepareAndRun(int sector, int fromSector);
  // The sector whose choice the window starts from when sector s is chosen.
  int startingSector(int s) const;
  void runWindow();
  void offerChoiceAfterLoad(app::WindowPage page);
  void openSectorChooser(selection::ChooserOpener opener);
  void placeSectorChooser(selection::ChooserOpener opener);
  void sendMultiChartTo(int sector);
  void showChartPageOf(int sector);

  SettingsBinding& settings_;
  SectorAssignment& sectors_;
  SelectionWindow& window_;
  selection::SelectionModel& model_;  // the window's
  ChartGroupLink& link_;
  Dialogs dialogs_;
  Views views_;
  SectorChooser* chooser_ = nullptr;
  // What the sector chooser was asked to do while it was shown.
  struct ChooserAnswer {
    enum Action { None, Change, Remove, Send } action = None;
    int sector = 0;
  };
  ChooserAnswer chooserAnswer_;
};

}  // namespace korvanta::ui
