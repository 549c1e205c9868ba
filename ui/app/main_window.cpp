#include "ui/app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <string_view>
#include <utility>

#include "core/app/ini_file.h"
#include "core/app/layout.h"
#include "core/app/paths.h"
#include "core/app/version.h"
#include "core/app/window_pages.h"
#include "core/intake/memory/load_memory.h"
#include "core/selection/sector_selection.h"
#include "core/tables/csv_export.h"
#include "ui/about/about_page.h"
#include "ui/app/frame_navigation.h"
#include "ui/app/frame_row.h"
#include "ui/app/selection_routes.h"
#include "ui/app/settings_messages.h"
#include "ui/app/table_routes.h"
#include "ui/app/waiting_export.h"
#include "ui/charts/chart_group_link.h"
#include "ui/charts/chart_row_page.h"
#include "ui/charts/frame_window_bar.h"
#include "ui/charts/multi_chart_page.h"
#include "ui/common/as_written.h"
#include "ui/common/file_system_threads.h"
#include "ui/common/fitted_path.h"
#include "ui/common/focus_wheel.h"
#include "ui/common/mouse_buttons.h"
#include "ui/common/scoped_flag.h"
#include "ui/common/scroll_box.h"
#include "ui/common/shown_path.h"
#include "ui/common/text_room.h"
#include "ui/common/widgets.h"
#include "ui/common/window_file_calls.h"
#include "ui/intake/load_command.h"
#include "ui/intake/load_page.h"
#include "ui/intake/log_panel.h"
#include "ui/intake/profile_chooser_page.h"
#include "ui/sectors/parameters_page.h"
#include "ui/sectors/sector_panels_view.h"
#include "ui/selection/selection_window.h"
#include "ui/session/frame_sync.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/session/settings_binding.h"
#include "ui/settings/settings_page.h"
#include "ui/tables/chart_tab_table.h"
#include "ui/tables/csv_export_command.h"
#include "ui/tables/sector_table.h"
#include "ui/tables/sector_table_title.h"
#include "ui/tables/tables_page.h"

namespace korvanta::ui {

using app::SettingId;
using app::WindowPage;

namespace {
// The smallest outer size of the window, 600 × 570: every page is laid out to fit it
// (captions too long for a narrow column are shortened, their whole text in the hint).
constexpr int kMinimumWidth = 600;
constexpr int kMinimumHeight = 570;
// The text of the frame sync's frame field when the run's version line is written: the
// field's first text, which start-up replaces only later.
constexpr std::string_view kSyncFrameFieldFirstText = "54";
}  // namespace

MainWindow::MainWindow(StartUpOptions options, QWidget* parent)
    : QMainWindow(parent), options_(std::move(options)) {
  setObjectName("FBoss");
  setWindowTitle(QString::fromUtf8(startCaption().c_str()));
  setMinimumSize(kMinimumWidth, kMinimumHeight);
  // Before any page takes its copy of the dialogs, whose boxes then take turns.
  SettingsMessages::Sources sources;
  sources.windowGone = [this] { return closed_ || endingSession_; };
  sources.loading = [this] { return loadPage_ && loadCommand()->loading(); };
  if (options_.windowSystemMouseButtons)
    sources.buttonsHeld = [ask = options_.windowSystemMouseButtons] { return mouseButtonsHeld(ask()); };
  sources.setTabCaptions = [this] {
    return selectionWindow_ ? selectionWindow_->tabCaptions() : selection::ShownTabCaptions{};
  };
  sources.showStored = [this](const app::IniFile::Yield& y) { showStoredValue(y); };
  messages_ = new SettingsMessages(options_.dialogs, this, std::move(sources));

  session_ = new LogSession(this);
  const QString point = QLocale().decimalPoint();
  session_->setDecimalSeparator(point.isEmpty() ? ',' : point.at(0).toLatin1());
  binding_ = new SettingsBinding(&settingsStore_, this);
  // The file dialogs open at the size the user last gave one, kept in the settings.
  if (options_.dialogs.fileDialogSize) {
    const QPointer<SettingsBinding> kept(binding_);
    options_.dialogs.fileDialogSize->kept = [kept]() -> std::optional<QSize> {
      return kept ? kept->fileDialogSize() : std::nullopt;
    };
    options_.dialogs.fileDialogSize->keep = [kept](QSize size) {
      if (kept) kept->keepFileDialogSize(size);
    };
  }
  // Every view of a sector follows the assignment: it comes first.
  sectors_ = new SectorAssignment(*session_, this);
  chartLink_ = new ChartGroupLink(this);
  services_.emplace(*session_, *binding_, *sectors_, options_.dialogs);
  const ViewServices& services = *services_;

  auto* central = new QWidget(this);
  auto* v = new QVBoxLayout(central);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  pageAll_ = named(new QTabWidget(central), "PageAll");
  loadPage_ = new LoadPage(services, this);
  parametersPage_ = new ParametersPage(services);
  for (int row = 0; row < 2; ++row) chartRows_[row] = new ChartRowPage(row, services, chartLink_);
  chartRows_[0]->setPartnerRow(chartRows_[1]);
  chartRows_[1]->setPartnerRow(chartRows_[0]);
  multiChartPage_ = new MultiChartPage(services, chartLink_);
  // Each chart tab's chooser has the page "Таблица" with its chart-tab table.
  const std::array<QTabWidget*, 3> chooserPages{chartRows_[0]->chooserPages(), chartRows_[1]->chooserPages(),
                                                multiChartPage_->chooserPages()};
  for (int t = 0; t < 3; ++t) {
    chartTables_[t] = new ChartTabTable(t + 1, services);
    chooserPages[t]->addTab(chartTables_[t], utf8("Таблица"));
  }
  for (int row = 0; row < 2; ++row) tablesPages_[row] = new SectorTablesPage(row, services);
  generalTablePage_ = new GeneralTablePage(services);
  settingsPage_ = new SettingsPage(services);
  aboutPage_ = new AboutPage;
  // The tabs stand in the order of the window's pages.
  auto addPage = [this](WindowPage page, QWidget* widget, const char* caption) {
    [[maybe_unused]] const int at = pageAll_->addTab(widget, utf8(caption));
    Q_ASSERT(at == app::pageIndex(page));
  };
  addPage(WindowPage::LoadLog, loadPage_, "Выбор профиля, лога");
  addPage(WindowPage::Parameters, parametersPage_, "Параметры");
  addPage(WindowPage::UpperCharts, chartRows_[0], "Графики (верх)");
  addPage(WindowPage::LowerCharts, chartRows_[1], "Графики (низ)");
  addPage(WindowPage::MultiChart, multiChartPage_, "Мульти - график");
  addPage(WindowPage::UpperTables, tablesPages_[0], "Таблицы (верх)");
  addPage(WindowPage::LowerTables, tablesPages_[1], "Таблицы (низ)");
  addPage(WindowPage::GeneralTable, generalTablePage_, "Общая таблица");
  addPage(WindowPage::Settings, settingsPage_, "Настройки");
  addPage(WindowPage::About, aboutPage_, "О программе");
  Q_ASSERT(pageAll_->count() == app::kWindowPageCount);
  v->addWidget(pageAll_, 1);
  frameRow_ = new FrameRow(central);
  v->addWidget(frameRow_);
  setCentralWidget(central);
  // The pages ask for the caption and the page shown; the window answers.
  connect(session_, &LogSession::captionRequested, this, [this](const QString& caption, qsizetype pathFrom) {
    caption_ = caption;
    captionPathFrom_ = pathFrom;
    showCaption();
  });
  connect(session_, &LogSession::pageRequested, this,
          [this](WindowPage page) { pageAll_->setCurrentIndex(app::pageIndex(page)); });
  // A page that hands the focus back to the frames asks the session; the track bar takes it.
  connect(session_, &LogSession::frameFocusRequested, this, [this] {
    QWidget* track = frameRow_->track();
    if (track->isEnabled() && track->isVisible()) track->setFocus(Qt::OtherFocusReason);
  });

  // One full-name line under the pages for the panels and every chart.
  frameRow_->setFullName(parametersPage_->fullNameLine());
  for (ChartRowPage* r : chartRows_) {
    connect(r, &ChartRowPage::parameterClicked, parametersPage_, &ParametersPage::showPanelFullName);
    // A panel's read-out selects the parameter in both chart tabs' open order trees.
    connect(parametersPage_, &ParametersPage::panelFullNameShown, r, &ChartRowPage::selectParameterInOrder);
  }
  connect(multiChartPage_, &MultiChartPage::parameterClicked, parametersPage_,
          &ParametersPage::showMultiChartFullName);

  TableRoutes::Views tableViews;
  tableViews.sectorTables = tablesPages_;
  tableViews.chartRows = chartRows_;
  tableViews.multiChart = multiChartPage_;
  tableViews.chartTables = chartTables_;
  tableRoutes_ = new TableRoutes(*sectors_, tableViews, this);

  navigation_ = new FrameNavigation(*session_, frameRow_->widgets(), binding_, this);
  frameSync_ = new FrameSync(*session_, this);
  frameSync_->attachButton(frameRow_->syncButton());
  connect(frameSync_, &FrameSync::stopped, messages_, &SettingsMessages::warn);

  // A refusal of the settings file met while a log or a CSV file loaded is told once it is over.
  connect(loadCommand(), &LoadCommand::loadFinished, messages_, &SettingsMessages::tellWhatWaits);

  csvExport_ = new CsvExportCommand(*session_, this, options_.dialogs, this);
  connect(loadPage_, &LoadPage::csvExportRequested, csvExport_, &CsvExportCommand::exportLog);
  waitingExport_ =
      new WaitingExport({csvExport_, this, loadCommand()->panel()->saveCsv,
                         [this] { loadCommand()->applyButtonStates(); }, [this] { return endingSession_; }},
                        options_.dialogs, this);
  loadCommand()->setCloseAnswered([this] { return waitingExport_->closeAnswered(); });

  composeFocusFamilies();
  // A page out of sight is not resized: the page shown is laid out for its size, which
  // is no resize of the window (the charts' heights are fitted as before).
  connect(pageAll_, &QTabWidget::currentChanged, this,
          [this] { layOutPages(PagesLaidOut::AfterPageSwitch); });
  const layout::Rect r = layout::kBuiltInWindow;
  move(r.left, r.top);
  resize(r.width, r.height);
}

// The selection window keeps its parameter sets in the settings file: it is made once
// the file is open, and every road to it is laid then.
void MainWindow::buildSelectionWindow() {
  selectionWindow_ = new SelectionWindow(session_, binding_, settingsFile_.get(), options_.dialogs, this);
  // A set that could not be written says why in the selection window's own message, which
  // tells that cause of the spell of refusals: the refusal waits for that message.
  connect(selectionWindow_, &SelectionWindow::setNotWritten, messages_,
          [m = messages_](app::IniWriteRefusal why, const QString& place) {
            m->waitToTell(why, pathBytes(place));
          });
  SelectionRoutes::Views views;
  views.pageAll = pageAll_;
  views.load = loadCommand();
  views.parameters = parametersPage_;
  views.chartRows = chartRows_;
  views.multiChart = multiChartPage_;
  views.session = session_;
  selectionRoutes_ = new SelectionRoutes(*binding_, *sectors_, *selectionWindow_, *chartLink_,
                                         options_.dialogs, views, this);
}

MainWindow::~MainWindow() = default;

LoadCommand* MainWindow::loadCommand() const { return loadPage_->command(); }

void MainWindow::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  closed_ = false;
  if (!started_) startUp();
}

void MainWindow::showStoredValue(const app::IniFile::Yield& y) {
  if (closed_) return;
  if (const std::optional<SettingId> id = app::settingOfKey(y.section, y.key))
    settingsPage_->showStoredSetting(*id, settingsStore_, settingContext());
  else if (selectionWindow_)
    selectionWindow_->showStoredSet(y.section, y.key);
}

// ---- start-up ----

// Each step runs once; the caption is the start caption the constructor set.
void MainWindow::startUp() {
  if (started_) return;
  started_ = true;
  // The memory of a load of a 10 MB log (its lines and its tables) is made ready on
  // another thread while the window starts and waits for the user, so that the first
  // load writes into pages it already has, as a reload does.
  QThreadPool::globalInstance()->start([] { intake::prepareLoadMemoryAhead(); });
  // Nothing below may store a setting or lay out the window half-prepared.
  layoutReady_ = false;
  settingsPage_->setStoring(false);

  if (options_.traceFolder)
    trace_.start(options_.arguments, options_.traceFolder->get(), options_.traceFolderPath);
  else if (options_.settingsFolder)
    trace_.start(options_.arguments, options_.settingsFolder->get(), options_.programFolder);
  else
    trace_.start(options_.arguments, options_.programFolder);
  trace_.writeVersionLine(kSyncFrameFieldFirstText);

  openSettingsFile();
  removeAbandonedExports();
  buildSelectionWindow();

  for (ChartTabTable* t : chartTables_) t->startOnCharts();
  // The stored settings are applied over the controls' start state.
  settingsPage_->resetControls();
  if (settingsStore_.hasFile()) settingsPage_->applyStoredSettings(settingsStore_, settingContext());
  settingsPage_->setStoring(true);

  // The pages are laid out for the size of the page on show: the load page.
  pageAll_->setCurrentIndex(app::pageIndex(WindowPage::LoadLog));
  navigation_->setFrameViewActive(false);

  // The window system may report the new place later: the selection window is placed
  // by the place asked for.
  selectionWindow_->placeOver(applyWindowGeometry());
  // One pass over the window system's events, while the pages are not laid out yet:
  // under a window manager the window's frame corner lands where it was asked only
  // once the window has taken its new place (without it the frame lands by the inner
  // corner, its title bar above the place).
  QApplication::processEvents();
  layoutReady_ = true;
  formResize();

  for (ChartRowPage* r : chartRows_) r->reset();
  settingsPage_->showFirstPage();
  frameRow_->reset();
  // Like the load's memory, the raw line's character widths are made ready before the
  // first load, whose first frame would otherwise measure them.
  navigation_->measureRawLineCharacters();
  FrameWindowBar::scaleAtStart(*session_, *binding_, settingsStore_,
                               [this](int id, int value) { settingsPage_->showQuietly(id, value); });

  applyHints();
  aboutPage_->showVersion();
  loadPage_->fitLogPanel();
}

void MainWindow::applyHints() {
  // Every stale mark takes its hint from the count in force.
  binding_->republish(SettingId::StaleFrameCount);
  parametersPage_->applyHints();
  for (ChartRowPage* r : chartRows_) r->applyHints();
  multiChartPage_->applyHints();
  for (SectorTablesPage* t : tablesPages_) t->applyHints();
  settingsPage_->applyHints();
  frameRow_->applyHints();
  loadPage_->applyHints();
}

// ---- settings file ----

void MainWindow::openSettingsFile() {
  settingsFile_.reset();
  settingsStore_ = app::SettingsStore();
  if (options_.settingsPath.empty()) return;
  settingsFile_ = options_.settingsFolder
                      ? app::openSettingsFile(std::move(*options_.settingsFolder), options_.settingsPath)
                      : app::openSettingsFile(options_.settingsPath);
  // One message at most: a file that could not be opened, with why its folder was refused,
  // and a settings link beside the program that was not followed, with the file that keeps
  // the settings instead or with the rest.
  messages_->watch(settingsFile_.get());
  messages_->warnNaming([folder = options_.programFolder, state = options_.settingsFolderState,
                         setAside = options_.setAsideSettings,
                         opened = settingsFile_ != nullptr](const app::PathInMessage& named) {
    return app::startSettingsMessage(folder, state, setAside, opened, named);
  });
  settingsStore_ = app::SettingsStore(settingsFile_.get());
}

// Temporary files that exports killed in an earlier run left in the folders the program
// knows: the settings folder, and the folders the export dialog opens in (the log folder
// the settings remember, the home folder). Files a running export holds stay.
void MainWindow::removeAbandonedExports() {
  std::vector<std::filesystem::path> folders;
  // The settings folder, judged at start, is cleaned through the descriptor held for it.
  if (settingsFile_ && settingsFile_->heldFolder() >= 0 &&
      settingsFile_->path().parent_path() == std::filesystem::path(options_.programFolder))
    tables::removeAbandonedCsvExports(settingsFile_->heldFolder());
  else if (!options_.programFolder.empty())
    folders.emplace_back(options_.programFolder);
  if (const auto stored = settingsStore_.readText(SettingId::LogFolder)) folders.emplace_back(*stored);
  folders.push_back(app::homeFolder());
  // The other folders are walked beside the window: any of them may lie on a share (a
  // remembered log folder, a home folder on NFS), whose walk would hold the start for as
  // long as the share does not answer.
  for (const auto& folder : folders)
    runBesideWindow(FileSystemWait::Lookup, folder.native(),
                    [bytes = folder.native()] { fileCalls().removeAbandonedExports(bytes); });
}

app::SettingContext MainWindow::settingContext() const {
  app::SettingContext ctx;
  // The chart bars' bounds as they stand: the height bars follow the chart height
  // settings, every width bar the session's width scale.
  ctx.heightBarLower = binding_->value(SettingId::ChartHeightMin);
  ctx.heightBarUpper = binding_->value(SettingId::ChartHeightMax);
  ctx.widthBarUpper = session_->widthBarScale().upper();
  const QRect screen = screenArea();
  ctx.screenWidth = screen.width();
  ctx.screenHeight = screen.height();
  return ctx;
}

// ---- layout ----

void MainWindow::formResize() { layOutPages(PagesLaidOut::AfterResize); }

void MainWindow::layOutPages(PagesLaidOut cause) {
  if (!layoutReady_) return;
  QWidget* page = pageAll_->currentWidget();
  // Pages share one size; the rules count the window's chrome on top.
  const int W = page->width() + layout::kChromeWidth;
  const int H = page->height() + layout::kChromeHeight;
  loadPage_->setLogPanelWidth(layout::logPanelWidth(W));
  const int side = layout::sideColumnWidth(W);
  const int upper = layout::upperSectorHeight(H);
  parametersPage_->fitToWindow(side, upper);
  for (SectorTablesPage* t : tablesPages_) t->setSideColumnWidth(side);
  aboutPage_->fitToWindow(layout::logPanelWidth(W), upper);
  settingsPage_->fitToWindow(W);
  for (ChartRowPage* r : chartRows_) {
    if (cause == PagesLaidOut::AfterResize)
      r->windowResized();
    else
      r->layOutForPageSwitch();
  }
}

// A caption naming a log by a path of any length is given as far as the title bar can
// show it, the path as written: the room is the window's width less the bar's icon and
// buttons, measured in the window's font made bold, as title bars draw. What the window
// manager draws is its own; a room derived from the width keeps the file name in sight
// at every width, where a fixed bound on the folder's letters would not on a narrow one.
void MainWindow::showCaption() {
  if (caption_.isNull()) return;
  QFont bold = font();
  bold.setBold(true);
  const int room = std::max(width() - 8 * QFontMetrics(bold).height(), 0);
  const QString title = titleAsWritten(fittedKeepingFileName(caption_, bold, room, captionPathFrom_));
  if (title != windowTitle()) setWindowTitle(title);
}

void MainWindow::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  showCaption();
  frameAppeared();
  notePlace();
  formResize();
}

// ---- hints and focus ----

void MainWindow::composeFocusFamilies() {
  new AsWrittenRule(this);
  // Every page has joined its own controls; those that hand the focus to the frame
  // row learn where it is.
  for (FocusWheel* family : findChildren<FocusWheel*>())
    family->setFrameRow(frameRow_->track(), frameRow_->rawLine());
}

// ---- geometry and close ----

QRect MainWindow::screenArea() const {
  if (!options_.screens.empty()) return options_.screens.front();
  if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry();
  return QRect(0, 0, 1280, 800);
}

bool MainWindow::remembersWindowPlace() const {
  return binding_->flag(SettingId::RememberWindowPlace) && settingsStore_.hasFile();
}

std::vector<layout::Rect> MainWindow::workAreas() const {
  std::vector<layout::Rect> areas;
  if (!options_.screens.empty()) {
    for (const QRect& q : options_.screens) areas.push_back({q.x(), q.y(), q.width(), q.height()});
  } else {
    for (QScreen* sc : QGuiApplication::screens()) {
      const QRect q = sc->availableGeometry();
      areas.push_back({q.x(), q.y(), q.width(), q.height()});
    }
  }
  return areas;
}

// The place and size are those of the outer frame, and the whole frame is kept inside
// the work area of its screen (no panel of the desktop covers a part of the window).
QRect MainWindow::applyWindowGeometry() {
  const QRect screen = screenArea();
  layout::Rect r;
  if (remembersWindowPlace()) {
    const app::SettingContext ctx = settingContext();
    layout::StoredGeometry g;
    g.left = settingsStore_.readInt(SettingId::WindowLeft, ctx);
    g.top = settingsStore_.readInt(SettingId::WindowTop, ctx);
    g.height = settingsStore_.readInt(SettingId::WindowHeight, ctx);
    g.width = settingsStore_.readInt(SettingId::WindowWidth, ctx);
    r = layout::restoredWindowRect(g, screen.width(), screen.height());
  } else {
    r = layout::defaultWindowRect(screen.width(), screen.height());
    r.left += screen.x();
    r.top += screen.y();
  }
  r.width = std::max(r.width, kMinimumWidth);
  r.height = std::max(r.height, kMinimumHeight);
  r = layout::keepInWorkArea(r, workAreas());
  const QRect wanted(r.left, r.top, r.width, r.height);
  wantedFrame_ = wanted;
  fitFrame();
  // A frame known already was counted in: nothing is left to fit.
  if (windowHandle() && !windowHandle()->frameMargins().isNull()) wantedFrame_ = QRect();
  return wanted;
}

// The window's own size is its outer size less the frame the window manager draws. That
// frame is known only once the window has been framed: until then the window is sized
// as if it had none, and sized again when the frame appears (frameAppeared).
void MainWindow::fitFrame() {
  const ScopedFlag fitting(fittingFrame_, true);
  const QRect wanted = wantedFrame_;
  const QMargins m = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  const QSize chrome(m.left() + m.right(), m.top() + m.bottom());
  setMinimumSize(QSize(kMinimumWidth, kMinimumHeight) - chrome);
  resize(wanted.size() - chrome);
  placeFrameCorner(wanted.topLeft());
}

void MainWindow::frameAppeared() {
  if (fittingFrame_ || wantedFrame_.isNull() || !windowHandle() || windowHandle()->frameMargins().isNull())
    return;
  if (frameGeometry() != wantedFrame_) fitFrame();
  wantedFrame_ = QRect();
}

void MainWindow::moveEvent(QMoveEvent* e) {
  QMainWindow::moveEvent(e);
  frameAppeared();
  notePlace();
}

// Left and Top are the outer corner of the window, its frame included. Before the
// window manager has framed the window its frame is not known, and a plain move would
// put the inner corner there (the title bar then lies above the place, or above the
// screen): the native window is asked to keep its frame's corner at the place instead.
void MainWindow::placeFrameCorner(const QPoint& corner) {
  move(corner);
  // Asked after the move, so that the widget and its native window agree on the place
  // when the window is first shown.
  if (QWindow* native = windowHandle()) native->setFramePosition(corner);
}

// The place written at the close is the one the window last stood at, as its moves and
// resizes left it: read while a box closes or the session ends, the window's frame may be
// reported off by itself. A minimised window stands nowhere on the screen.
void MainWindow::notePlace() {
  if (!isMinimized()) lastPlace_ = frameGeometry();
}

void MainWindow::storeWindowGeometry() {
  if (!remembersWindowPlace()) return;
  const QRect frame = lastPlace_.isNull() ? frameGeometry() : lastPlace_;
  // The window's place is the program's own note, no change of the user's: a write the
  // file refuses is dropped without a word, and the writes after it are skipped.
  settingsFile_->setRefusedChanges(app::IniFile::RefusedChange::Dropped);
  const std::pair<SettingId, int> place[] = {{SettingId::WindowLeft, frame.x()},
                                             {SettingId::WindowTop, frame.y()},
                                             {SettingId::WindowHeight, frame.height()},
                                             {SettingId::WindowWidth, frame.width()}};
  for (const auto& [id, value] : place)
    if (!settingsStore_.writeInt(id, value)) break;
  settingsFile_->setRefusedChanges(app::IniFile::RefusedChange::Kept);
}

void MainWindow::endSession() {
  if (closed_ || endingSession_) return;
  endingSession_ = true;
  QCoreApplication::exit(0);
}

void MainWindow::closeEvent(QCloseEvent* e) {
  // The close is one action: when its own writes already waited for a lock another
  // program holds, the last try at the kept changes only looks whether it is free.
  const bool heldBefore = settingsFile_ && settingsFile_->lockFoundHeld();
  storeWindowGeometry();
  const bool lockWaitedFor = !heldBefore && settingsFile_ && settingsFile_->lockFoundHeld();
  // The question, when the user asked for it (the session's end asks nothing: it closes as
  // if the user answered Yes), and an export waiting, which the close waits for.
  if (!waitingExport_->closeMayGo(binding_->flag(SettingId::ConfirmExit))) {
    e->ignore();
    return;
  }
  // The last word is said while the window is still shown; nothing opens after it, so the
  // program ends with its window.
  messages_->writeKeptChanges(lockWaitedFor);
  closed_ = true;
  e->accept();
}

}  // namespace korvanta::ui
