#include "ui/selection/selection_window.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/app/layout.h"
#include "core/profiles/profile_codes.h"
#include "core/selection/window_rules.h"
#include "core/text/cp1251.h"
#include "ui/common/cp1251_text.h"
#include "ui/selection/save_set_dialog.h"
#include "ui/selection/selection_tab_page.h"
#include "ui/session/log_session.h"
#include "ui/session/settings_binding.h"
#include "ui/views/sector_picture.h"

namespace korvanta::ui {

SelectionWindow::SelectionWindow(LogSession* session, SettingsBinding* settings, app::IniFile* sets,
                                 Dialogs dialogs, QWidget* parent)
    : QDialog(parent), session_(session), settings_(settings), dialogs_(std::move(dialogs)), model_(sets) {
  setObjectName(QStringLiteral("FEbu"));
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  setMinimumSize(500, 300);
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
  layoutReady_ = true;
  formResize();
}

void SelectionWindow::formResize() {
  if (!layoutReady_) return;
  const int listWidth = selection::listPanelWidth(width());
  if (layout()) layout()->activate();
  for (SelectionTabPage* p : pageList_) {
    QSplitter* s = p->splitter();
    const int room = s->width() - s->handleWidth();
    s->setSizes({listWidth, std::max(0, room - listWidth)});
  }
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
  if (!e->spontaneous()) formShow();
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
  const std::string question = model_.saveQuestion(asker);
  if (!question.empty()) {
    if (dialogs_.beep) dialogs_.beep();
    if (!dialogs_.ask || !dialogs_.ask(this, fromCp(question))) return;
  }
  selection::TabSelection& t = model_.tab(tab);
  if (!saveDialog_->run(t, t.saveOffer())) return;
  const selection::SaveDialogState& d = saveDialog_->state();
  const selection::SaveResult r = model_.saveSet(tab, d.slot(), d.name(), d.items());
  SelectionTabPage* p = pageList_[tab];
  p->refreshChoice(t.tickCount());
  if (!r.message.empty()) {
    if (r.refusal != app::IniWriteRefusal::None)
      emit setNotWritten(r.refusal, QString::fromStdString(r.refusalPlace.string()));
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
