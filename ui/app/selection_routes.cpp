#include "ui/app/selection_routes.h"

#include <QTabWidget>

#include <optional>
#include <utility>

#include "core/app/layout.h"
#include "core/selection/sector_selection.h"
#include "core/selection/window_rules.h"
#include "core/text/cp1251.h"
#include "ui/charts/chart_look.h"
#include "ui/charts/chart_row_page.h"
#include "ui/charts/multi_chart_page.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/text_room.h"
#include "ui/intake/load_command.h"
#include "ui/sectors/parameters_page.h"
#include "ui/selection/sector_chooser.h"
#include "ui/selection/selection_window.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/session/settings_binding.h"

namespace korvanta::ui {

SelectionRoutes::SelectionRoutes(SettingsBinding& settings, SectorAssignment& sectors,
                                 SelectionWindow& window, ChartGroupLink& link, const Dialogs& dialogs,
                                 Views views, QWidget* parent)
    : QObject(parent),
      settings_(settings),
      sectors_(sectors),
      window_(window),
      model_(window.model()),
      link_(link),
      dialogs_(dialogs),
      views_(views) {
  // Whatever opened the window, a choice accepted there fits the charts of the sector it
  // fills to their column, on the page shown or when their page shows. A window shut any
  // other way leaves both rows as they were. The other row keeps the height the user
  // set; the multi-chart and the chart-tab tables' sectors fit neither row.
  connect(&window_, &SelectionWindow::selectionAccepted, this,
          [this](int s, int tab, int set, const std::vector<bool>& ticks, const std::vector<int>& order) {
            if (selection::isPanelSector(s))
              if (ChartRowPage* row = views_.chartRows[selection::chartRowOfSector(s)])
                row->setResizePending(false);
            sectors_.apply(s, tab, set, ticks, order);
          });
  if (views_.parameters)
    connect(&window_, &QDialog::finished, views_.parameters, &ParametersPage::clearFullName);

  // The window's set buttons, copied by the chart groups; the state in force now too.
  connect(&window_, &SelectionWindow::tabSetsChanged, this,
          [this](int tab, int bySector) { link_.setTabSets(tab, tabSets(model_, tab), bySector); });
  publishAllTabSets();

  connect(&sectors_, &SectorAssignment::choiceRequested, this,
          [this](int s) { prepareAndRun(s, startingSector(s)); });
  connect(&link_, &ChartGroupLink::editHandedBack, &window_, &SelectionWindow::mirrorChoice);
  connect(&link_, &ChartGroupLink::uncheckRequested, this, [this](int sector, int tab) {
    // Nothing ticked on the tab, no set pressed: the user chooses afresh, the sector's
    // views keeping their captions meanwhile.
    if (!sectors_.beginChoice(sector, selection::ChoiceOrigin::UncheckButton)) return;
    window_.prepareFor(sector, tab, 0, {}, {});
    runWindow();
  });
  connect(&link_, &ChartGroupLink::setRequested, this, [this](int sector, int tab, int set) {
    const std::optional<selection::TabChoice> choice = model_.pressSetFor(sector, tab, set);
    if (!choice) return;
    publishAllTabSets();
    applyChoice(*choice);
  });
  connect(&link_, &ChartGroupLink::saveRequested, this, [this](int sector, int tab) {
    const selection::SectorSelection sel = sectors_.sector(sector);
    model_.prepareWindow(sector, tab, sel.set, sel.ticks, sel.order);
    publishAllTabSets();
    window_.saveSet(tab, selection::CsvSaveQuestion::AskedByChartGroup);
    // A saved set is pressed and loaded: the sector shows it under its new button.
    if (model_.activeSet(tab) != 0) applyChoice(model_.choice(tab));
  });
  connect(&link_, &ChartGroupLink::discardRequested, this, [this](int, int tab) {
    model_.cancelChanges(tab);
    publishTabSets(tab);
  });
  connect(&link_, &ChartGroupLink::sectorChooserRequested, this, &SelectionRoutes::openSectorChooser);

  if (views_.load) {
    connect(views_.load, &LoadCommand::pageShownAfterLoad, this, &SelectionRoutes::offerChoiceAfterLoad);
    connect(views_.load, &LoadCommand::logKindSwitched, this, [this] {
      sectors_.reset();
      window_.resetProfile();
    });
  }

  // The chooser's answer is carried out once it has closed, so that the selection
  // window never opens over it.
  chooser_ = new SectorChooser(dialogs_, parent);
  connect(chooser_, &SectorChooser::changeSectorRequested, this, [this](int s) {
    chooserAnswer_ = {ChooserAnswer::Change, s};
  });
  connect(chooser_, &SectorChooser::removeSectorRequested, this, [this](int s) {
    chooserAnswer_ = {ChooserAnswer::Remove, s};
  });
  connect(chooser_, &SectorChooser::sendMultiChartRequested, this, [this](int s) {
    chooserAnswer_ = {ChooserAnswer::Send, s};
  });
}

ChartGroupLink::TabSets SelectionRoutes::tabSets(const selection::SelectionModel& model, int tab) {
  ChartGroupLink::TabSets out;
  const selection::TabSelection& t = model.tab(tab);
  for (int k = 1; k <= selection::kSetCount; ++k) {
    const selection::SetButton& b = t.button(k);
    ChartGroupLink::SetButton& o = out.buttons[static_cast<std::size_t>(k - 1)];
    // The chart groups' buttons show what a button and a hint can show; the sets keep the
    // names whole.
    o.caption = boundedWholeOfCp(b.caption);
    o.hint = wrappedHintOfCp(b.hint);
    o.changed = b.marked;
    o.enabled = b.enabled;
    o.revision = b.revision;
  }
  out.saveEnabled = !t.empty();
  out.discardEnabled = t.cancelEnabled();
  return out;
}

void SelectionRoutes::publishTabSets(int tab) {
  if (tab >= 0 && tab < selection::kTabCount) link_.setTabSets(tab, tabSets(model_, tab));
}

void SelectionRoutes::publishAllTabSets() {
  for (int t = 0; t < selection::kTabCount; ++t) publishTabSets(t);
}

void SelectionRoutes::applyChoice(const selection::TabChoice& choice) {
  sectors_.apply(choice.sector, choice.tab, choice.set, choice.ticks, choice.order);
}

// The window shows the choice `fromSector` last had (its tab, or the tab applied last
// when it never had one) and fills `sector`.
void SelectionRoutes::prepareAndRun(int sector, int fromSector) {
  if (!sectors_.beginChoice(sector, selection::ChoiceOrigin::ChooseControl)) return;
  const selection::SectorSelection& sel = sectors_.sector(fromSector);
  const int tab = sel.tab >= 0 ? sel.tab : sectors_.lastAppliedTab();
  window_.prepareFor(sector, tab, sel.set, sel.ticks, sel.order);
  runWindow();
}

void SelectionRoutes::runWindow() {
  window_.run();
  sectors_.endChoice();
  // Whichever button closed it, the arrow keys step the frames again.
  if (views_.session) views_.session->requestFrameFocus();
}

void SelectionRoutes::offerChoiceAfterLoad(app::WindowPage page) {
  using app::WindowPage;
  if (!settings_.flag(app::SettingId::OfferChoiceWhenEmpty)) return;
  const int sector = SectorAssignment::choiceSectorForPage(page);
  if (sector == 0) return;
  bool nothing = sectors_.pageHasNothingToShow(page);
  if (page == WindowPage::UpperCharts || page == WindowPage::LowerCharts) {
    if (ChartRowPage* row = views_.chartRows[page == WindowPage::UpperCharts ? 0 : 1])
      nothing = row->pageHasNothingToShow();
  } else if (page == WindowPage::MultiChart && views_.multiChart) {
    nothing = views_.multiChart->pageHasNothingToShow();
  }
  if (nothing) sectors_.requestChoice(sector);
}

void SelectionRoutes::openSectorChooser(selection::ChooserOpener opener) {
  std::array<std::string, 6> headers;
  std::array<bool, 6> shows{};
  for (int s = 1; s <= selection::kPanelSectorCount; ++s) {
    const selection::SectorSelection& sel = sectors_.sector(s);
    headers[static_cast<std::size_t>(s - 1)] = sel.empty() ? selection::emptySectorHeader() : sel.caption;
    shows[static_cast<std::size_t>(s - 1)] = !sel.parameters.empty();
  }
  chooser_->setSectors(headers, shows);
  placeSectorChooser(opener);
  chooserAnswer_ = {};
  chooser_->open(opener == selection::ChooserOpener::MultiChart ? SectorChooser::Mode::Send
                                                                : SectorChooser::Mode::Edit);
  const ChooserAnswer answer = std::exchange(chooserAnswer_, {});
  switch (answer.action) {
    case ChooserAnswer::None:
      break;
    case ChooserAnswer::Change:
      showChartPageOf(answer.sector);
      sectors_.requestChoice(answer.sector);
      break;
    case ChooserAnswer::Remove:
      showChartPageOf(answer.sector);
      // As the column's own "Убрать": the charts left are fitted to the row again.
      if (ChartRowPage* row = views_.chartRows[selection::chartRowOfSector(answer.sector)])
        row->removeColumn(answer.sector);
      else
        sectors_.clear(answer.sector, SectorAssignment::NextChoice::TicksAndOrder);
      break;
    case ChooserAnswer::Send:
      sendMultiChartTo(answer.sector);
      break;
  }
}

// The upper chart tab's size strip stands at the right of its header, which spans the
// page: every page of the main window is as wide as the one shown.
void SelectionRoutes::placeSectorChooser(selection::ChooserOpener opener) {
  if (!views_.pageAll || !views_.pageAll->currentWidget()) return;
  const QWidget* main = views_.pageAll->window();
  const int stripLeft = layout::chartSizePanelLeft(views_.pageAll->currentWidget()->width());
  const selection::Point at = selection::sectorChooserPlace(opener, {main->x(), main->y()}, stripLeft);
  chooser_->move(at.x, at.y);
}

void SelectionRoutes::sendMultiChartTo(int sector) {
  sectors_.sendMultiChartToColumn(sector);
  // A click before the pointer reached a sector fills none and shows the lower row.
  showChartPageOf(selection::isPanelSector(sector) ? sector : selection::kPanelSectorCount);
}

void SelectionRoutes::showChartPageOf(int sector) {
  if (views_.session && selection::isPanelSector(sector))
    views_.session->requestPage(app::chartsPageOfRow(selection::chartRowOfSector(sector)));
}

// A sector starts from its own choice. A chart-tab table's free set (sectors 8..10) does
// too once it shows parameters; its first choice starts from what the table's charts
// show (the upper or lower chart group's sector, or the multi-chart).
int SelectionRoutes::startingSector(int s) const {
  if (s < selection::kFirstTableSector || !sectors_.sector(s).parameters.empty()) return s;
  const int table = s - selection::kFirstTableSector;
  if (table == 2) return selection::kMultiChartSector;
  const ChartRowPage* row = views_.chartRows[static_cast<std::size_t>(table)];
  return row && row->boundSector() > 0 ? row->boundSector() : s;
}

}  // namespace korvanta::ui
