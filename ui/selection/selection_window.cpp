#include "ui/selection/selection_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "core/app/layout.h"
#include "core/profiles/profile_codes.h"
#include "core/selection/window_rules.h"
#include "core/text/cp1251.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/shown_path.h"
#include "ui/selection/save_set_dialog.h"
#include "ui/selection/selection_tab_page.h"
#include "ui/session/csv_save_question.h"
#include "ui/session/log_session.h"
#include "ui/session/settings_binding.h"
#include "ui/views/sector_picture.h"

namespace korvanta::ui {

namespace {
// The window is never made lower than this.
constexpr int kLeastHeight = 300;
}  // namespace

SelectionWindow::SelectionWindow(LogSession* session, SettingsBinding* settings, app::IniFile* sets,
                                 Dialogs dialogs, QWidget* parent)
    : QDialog(parent), session_(session), settings_(settings), dialogs_(std::move(dialogs)), model_(sets) {
  setObjectName(QStringLiteral("FEbu"));
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  resize(993, 571);
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageAllEbu"));
  layout->addWidget(pages_);
  const bool fixed = settings_ && settings_->flag(app::SettingId::FixedSelectionListHeight);
  for (int t = 0; t < selection::kTabCount; ++t) {
    auto* page = new SelectionTabPage(model_, t, pages_);
    page->setFixedListHeight(fixed);
    pageList_[t] = page;
    pages_->addTab(page, fromCp(selection::tabDesignCaption(t)));
    connect(page, &SelectionTabPage::okClicked, this, &SelectionWindow::acceptTab);
    connect(page, &SelectionTabPage::closeClicked, this, &QDialog::reject);
    connect(page, &SelectionTabPage::saveClicked, this, [this](int tab) { saveSet(tab); });
    connect(page, &SelectionTabPage::tooManyTicked, this,
            [this] { warn(selection::tooManyChosenMessage()); });
    connect(page, &SelectionTabPage::setsRefreshed, this, [this](int tab) { emit tabSetsChanged(tab, 0); });
    connect(page, &SelectionTabPage::pictureClicked, this, [this, page] {
      if (dialogs_.beep) dialogs_.beep();
      if (dialogs_.info)
        dialogs_.info(this, fromCp(selection::sectorPictureInfo(toCp(page->sectorText()->text()))));
    });
  }
  saveDialog_ = new SaveSetDialog(dialogs_, this);
  // Enter presses "Выбрать" of the tab shown; Esc closes the window.
  const auto defaultButton = [this](int t) {
    if (t >= 0 && t < selection::kTabCount) pageList_[t]->okButton()->setDefault(true);
  };
  connect(pages_, &QTabWidget::currentChanged, this, defaultButton);
  defaultButton(0);

  if (settings_) {
    connect(settings_, &SettingsBinding::changed, this, [this](app::SettingId id, int value) {
      if (id != app::SettingId::FixedSelectionListHeight) return;
      for (SelectionTabPage* p : pageList_) p->setFixedListHeight(value != 0);
    });
  }
  if (session_) connect(session_, &LogSession::loaded, this, &SelectionWindow::applySession);
  // No profile yet: every tab is hidden until one is applied.
  for (int t = 0; t < selection::kTabCount; ++t) pages_->setTabVisible(t, false);
  fitSize(false);
}

SelectionWindow::~SelectionWindow() = default;

void SelectionWindow::applySession() {
  if (!session_) return;
  const std::string code(text::trim1251(session_->profileCode()));
  const bool csv = code == profiles::kCsvProfileCode;
  // A new profile, a CSV file, or lists this window has not shown yet: apply afresh.
  if (csv || !session_->profileUnchanged() || code != appliedCode_ || session_->tabs() != appliedTabs_) {
    model_.applyProfile(session_->tabs(), code);
    appliedCode_ = code;
    appliedTabs_ = session_->tabs();
    for (SelectionTabPage* p : pageList_) {
      p->reloadAll();
      pages_->setTabVisible(p->tab(), !p->selection().empty());
    }
  }
  // Captions at every load, after the decoder has named its tabs.
  const auto& captions = session_->tabCaptions();
  for (int t = 0; t < selection::kTabCount; ++t) {
    const std::string& c = captions[static_cast<std::size_t>(t)];
    pages_->setTabText(t, fromCp(c.empty() ? selection::tabDesignCaption(t) : c));
  }
}

void SelectionWindow::resetProfile() {
  model_.applyProfile({}, "");
  appliedCode_.clear();
  appliedTabs_ = {};
  for (SelectionTabPage* p : pageList_) {
    p->reloadAll();
    pages_->setTabVisible(p->tab(), false);
  }
  for (int t = 0; t < selection::kTabCount; ++t)
    pages_->setTabText(t, fromCp(selection::tabDesignCaption(t)));
}

void SelectionWindow::mirrorChoice(int targetSector, int tab, int set, const std::vector<bool>& ticks,
                                   const std::vector<int>& order) {
  if (tab < 0 || tab >= selection::kTabCount) return;
  model_.mirrorChoice(targetSector, tab, set, ticks, order);
  // Announced once per tab, with the sector whose edit it is: that sector's set stays down.
  for (SelectionTabPage* p : pageList_) {
    const QSignalBlocker quiet(p);
    if (p->tab() == tab)
      p->refreshChoice(model_.tab(tab).tickCount());
    else
      p->refreshSets();
  }
  for (int t = 0; t < selection::kTabCount; ++t) emit tabSetsChanged(t, t == tab ? targetSector : 0);
}

int SelectionWindow::run() { return dialogs_.exec ? dialogs_.exec(*this) : exec(); }

void SelectionWindow::placeOver(const QRect& mainWindow) {
  const layout::Rect r =
      layout::selectionWindowRect({mainWindow.x(), mainWindow.y(), mainWindow.width(), mainWindow.height()});
  setGeometry(r.left, r.top, r.width, r.height);
  fitSize(false);
  layoutReady_ = true;
  formResize();
}

// The page control's frame around a page, read from the page shown; until the window has
// been shown, the last one seen (the window's least width does not hang on it while it
// is under 17 pixels).
int SelectionWindow::frameWidth() {
  const int t = pages_->currentIndex();
  if (isVisible() && t >= 0 && pageList_[static_cast<std::size_t>(t)]->isVisible())
    frame_ = std::max(0, width() - pageList_[static_cast<std::size_t>(t)]->splitter()->width());
  return frame_;
}

// The screen the window stands on, by where it stands now.
QScreen* SelectionWindow::screenUnder() const {
  QScreen* s = QGuiApplication::screenAt(frameGeometry().center());
  return s ? s : screen();
}

// The least size for the screen the window stands on: the width its panels need beside
// each other (selection::selectionWindowWidths) and the height its pages need, 300 at
// least; a window smaller than that grows to it. `opening`: the window is about to be
// shown, and one wider than its screen (moved there from a wider one) takes the screen's
// width. A window that reaches over the screen's right edge moves left until it ends
// there.
void SelectionWindow::fitSize(bool opening) {
  const QScreen* s = screenUnder();
  // The frame the window manager draws around the window: its own once it has been
  // framed, before that the main window's.
  int chrome = frameGeometry().width() - width();
  if (chrome <= 0 && parentWidget())
    chrome = parentWidget()->window()->frameGeometry().width() - parentWidget()->window()->width();
  chrome = std::max(0, chrome);
  const int room = s ? s->availableGeometry().width() - chrome : std::numeric_limits<int>::max();
  const selection::SelectionWidths w = selection::selectionWindowWidths(frameWidth(), room);
  for (SelectionTabPage* p : pageList_) p->setPanelMinima(w.panels);
  setMinimumWidth(w.window);
  fitHeight();
  if (opening && width() > std::max(room, w.window)) resize(std::max(room, w.window), height());
  if (!s) return;
  const QRect area = s->availableGeometry();
  const int outerLeft = frameGeometry().left();
  const int left = std::max(area.left(), std::min(outerLeft, area.right() + 1 - (width() + chrome)));
  if (left != outerLeft) move(pos() + QPoint(left - outerLeft, 0));
}

// The pages' own least height, which grows with the order list's panel.
void SelectionWindow::fitHeight() {
  const int pagesNeed = layout() ? layout()->totalMinimumSize().height() : 0;
  setMinimumHeight(std::max(kLeastHeight, pagesNeed));
}

bool SelectionWindow::event(QEvent* e) {
  const bool done = QDialog::event(e);
  if (e->type() == QEvent::LayoutRequest) fitHeight();
  return done;
}

void SelectionWindow::formResize() {
  if (!layoutReady_) return;
  // The pages are laid out only while the window is shown: a hidden window places its
  // splitters when it is shown next.
  placePending_ = !isVisible();
  if (placePending_) return;
  if (layout()) layout()->activate();
  // Every page stands where the page shown stands: its splitter's width is theirs.
  const SelectionTabPage* shown = pageList_[static_cast<std::size_t>(std::max(0, pages_->currentIndex()))];
  const int splitterWidth = shown->splitter()->width();
  const int listWidth = selection::listPanelWidth(width(), splitterWidth, shown->panelMinima());
  for (SelectionTabPage* p : pageList_) p->placeSplitter(listWidth, splitterWidth);
}

void SelectionWindow::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  formResize();
}

void SelectionWindow::prepareFor(int targetSector, int tab, int set, const std::vector<bool>& ticks,
                                 const std::vector<int>& order) {
  const int t = model_.prepareWindow(targetSector, tab, set, ticks, order);
  pages_->setCurrentIndex(t);
  for (SelectionTabPage* p : pageList_) p->refreshSets();
  SelectionTabPage* p = pageList_[t];
  p->refreshChoice(p->selection().tickCount());
}

void SelectionWindow::prepareFor(int targetSector, int tab, int set) {
  const int t = tab >= 0 && tab < selection::kTabCount ? tab : 0;
  const selection::TabSelection& s = model_.tab(t);
  const std::vector<bool> ticks = s.ticks();
  const std::vector<int> order = s.order();
  prepareFor(targetSector, tab, set, ticks, order);
}

void SelectionWindow::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (e->spontaneous()) return;
  fitSize(true);
  if (placePending_) formResize();
  formShow();
}

void SelectionWindow::formShow() {
  // The tick rules of every tab bring orders, counts, buttons and marks in line
  // with the ticks the opener laid in, and every page shows the model as it stands.
  for (SelectionTabPage* p : pageList_) p->applyTicks(-1);
  showSector();
  emit shownForChoice(model_.targetSector());
}

void SelectionWindow::showSector() {
  const int sector = model_.targetSector();
  if (sector < 1 || sector > selection::kSectorCount) return;
  const QString text = fromCp(selection::sectorPanelText(sector));
  for (SelectionTabPage* p : pageList_) {
    p->sectorPicture()->showSector(sector);
    p->sectorText()->setText(text);
  }
  setWindowTitle(fromCp(selection::selectionWindowCaption(selection::sectorPanelText(sector))));
}

void SelectionWindow::acceptTab(int tab) {
  if (tab < 0 || tab >= selection::kTabCount) return;
  const selection::TabChoice c = model_.choice(tab);
  emit selectionAccepted(c.sector, c.tab, c.set, c.ticks, c.order);
  if (isVisible()) done(QDialog::Accepted);
}

void SelectionWindow::saveSet(int tab, selection::CsvSaveQuestion asker) {
  if (tab < 0 || tab >= selection::kTabCount) return;
  if (!model_.saveQuestion(asker).empty() && !csvSaveGoesAhead(dialogs_, this)) return;
  selection::TabSelection& t = model_.tab(tab);
  if (!saveDialog_->run(t, t.saveOffer())) return;
  const selection::SaveDialogState& d = saveDialog_->state();
  const selection::SaveResult r = model_.saveSet(tab, d.slot(), d.name(), d.items());
  SelectionTabPage* p = pageList_[tab];
  p->refreshChoice(t.tickCount());
  if (!r.message.empty()) {
    if (r.refusal != app::IniWriteRefusal::None)
      emit setNotWritten(r.refusal, pathLetters(r.refusalPlace.native()));
    if (dialogs_.beep) dialogs_.beep();
    if (dialogs_.error) dialogs_.error(this, fromCp(r.message));
  }
}

void SelectionWindow::warn(const std::string& cp1251) {
  if (dialogs_.beep) dialogs_.beep();
  if (dialogs_.warn) dialogs_.warn(this, fromCp(cp1251));
}

std::array<std::string, selection::kTabCount> SelectionWindow::tabCaptions() const {
  std::array<std::string, selection::kTabCount> captions;
  for (int t = 0; t < selection::kTabCount; ++t)
    captions[static_cast<std::size_t>(t)] = toCp(pages_->tabText(t));
  return captions;
}

void SelectionWindow::showStoredSet(std::string_view section, std::string_view key) {
  const int tab = model_.takeStoredSet(section, key);
  if (tab >= 0) pageList_[static_cast<std::size_t>(tab)]->refreshSets();
}

}  // namespace korvanta::ui
