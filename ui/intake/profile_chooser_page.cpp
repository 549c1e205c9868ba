/*
 * Builds a three-level tab tree of countries, makers and units from the unit page table, each unit
 * page a scroll box holding a "No" radio and then the profile radios listed for that page. A radio
 * turned on goes to the chooser model (ClickProfile or ClickNo); sync then rewrites every page's
 * checked radio and No caption from the model without firing handlers, and choiceChanged carries
 * the model's answer on whether to offer the dialog. places_ keeps each unit page's tab indexes so
 * choose can bring a page forward before clicking its radio. A FocusWheel ties the unit scroll
 * boxes and the country and maker tab controls together.
 */
#include "ui/intake/profile_chooser_page.h"

#include <QFont>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <map>

#include "ui/common/cp1251_text.h"
#include "ui/common/focus_wheel.h"

namespace korvanta::ui {

namespace {
// Each byte becomes one letter; the tables' names are used as object names and property values.
QString latin(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

QTabWidget* tabs(QWidget* parent, QTabWidget::TabPosition pos) {
  auto* t = new QTabWidget(parent);
  t->setTabPosition(pos);
  t->setDocumentMode(true);
  QFont f(QStringLiteral("Tahoma"));
  f.setPixelSize(13);
  f.setBold(true);
  t->tabBar()->setFont(f);
  return t;
}
}  // namespace

ProfileChooserPage::ProfileChooserPage(QWidget* parent) : QWidget(parent) {
  setObjectName("ScrollProfil");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  country_ = tabs(this, QTabWidget::North);
  country_->setObjectName("PageStrana");
  outer->addWidget(country_);

  // A country or maker tab is made the first time its name appears; later pages with the same name
  // are added to it.
  const auto& pages = profiles::UnitPages();
  places_.resize(pages.size());
  noRadios_.resize(pages.size());
  std::map<std::string_view, int> countryIndex;
  std::map<std::string_view, std::pair<QTabWidget*, int>> makerIndex;  // maker tab -> unit pages
  std::vector<QWidget*> unitBoxes(pages.size());
  QFont radioFont(QStringLiteral("Tahoma"));
  radioFont.setPixelSize(13);

  for (std::size_t p = 0; p < pages.size(); ++p) {
    const auto& info = pages[p];
    auto c = countryIndex.find(info.countryTabName);
    if (c == countryIndex.end()) {
      QTabWidget* makers = tabs(country_, QTabWidget::North);
      // The object name keeps the tab name from its tenth letter on: "TabStranaFra" gives
      // "PageModelFra".
      makers->setObjectName(QStringLiteral("PageModel") + latin(info.countryTabName).mid(9));
      const int idx = country_->addTab(makers, fromCp(info.countryCaption));
      country_->widget(idx)->setProperty("tabName", latin(info.countryTabName));
      makerTabs_.push_back(makers);
      c = countryIndex.emplace(info.countryTabName, idx).first;
    }
    QTabWidget* makers = makerTabs_[c->second];
    auto m = makerIndex.find(info.makerTabName);
    if (m == makerIndex.end()) {
      QTabWidget* units = tabs(makers, QTabWidget::West);
      units->setObjectName(QStringLiteral("PageBlok") + latin(info.makerTabName).mid(8));
      const int idx = makers->addTab(units, fromCp(info.makerCaption));
      m = makerIndex.emplace(info.makerTabName, std::make_pair(units, idx)).first;
    }
    QTabWidget* units = m->second.first;
    auto* scroll = new QScrollArea(units);
    scroll->setObjectName(latin(info.scrollName));
    scroll->setWidgetResizable(true);
    // No tab stop: the box draws no focus; Tab goes from the unit tabs to the radios.
    // The pointer over it still gives it the focus (its focus family, below), so the
    // wheel scrolls it.
    scroll->setFocusPolicy(Qt::ClickFocus);
    auto* box = new QWidget(scroll);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(10, 8, 8, 8);
    col->setSpacing(6);
    scroll->setWidget(box);
    unitScrolls_.push_back(scroll);
    const int unitIdx = units->addTab(scroll, fromCp(info.unitCaption));
    unitBoxes[p] = box;
    // The country, maker and unit tab indexes and the two tab controls holding them, used by
    // showPageOf.
    places_[p] = {c->second, m->second.second, unitIdx, makers, units};

    auto* no = new QRadioButton(QStringLiteral("Выберите профиль"), box);
    no->setObjectName(latin(info.noRadioName));
    no->setFont(radioFont);
    // Every page starts with its No radio checked, that is with no profile chosen.
    no->setChecked(true);
    col->addWidget(no);
    noRadios_[p] = no;
    // Only the radio turned on reaches the model; the one turned off in the same click is ignored.
    connect(no, &QRadioButton::toggled, this, [this, p](bool on) {
      if (on) noClicked(p);
    });
  }

  const auto& infos = profiles::ProfileRadios();
  radios_.resize(infos.size());
  for (std::size_t r = 0; r < infos.size(); ++r) {
    const auto& info = infos[r];
    // info.page indexes the unit pages; the radio goes under that page's No radio, indented by 20.
    QWidget* box = unitBoxes[info.page];
    auto* radio = new QRadioButton(fromCp(info.caption), box);
    radio->setObjectName(latin(info.name));
    radio->setFont(radioFont);
    radio->setProperty("profileKey", latin(info.hint));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(20, 0, 0, 0);
    row->addWidget(radio);
    row->addStretch(1);
    static_cast<QVBoxLayout*>(box->layout())->addLayout(row);
    // Enabled only when the family's catalogue has a list for the profile.
    const auto served = profiles::RadioServedByCatalog(info.hint);
    // An empty answer leaves the radio enabled as created.
    if (served) radio->setEnabled(*served);
    radio->setVisible(info.visible);
    radios_[r] = radio;
    connect(radio, &QRadioButton::toggled, this, [this, r](bool on) {
      if (on) profileClicked(r);
    });
  }
  // The stretch is added after all radios, so they keep to the top of each page.
  for (QWidget* box : unitBoxes) static_cast<QVBoxLayout*>(box->layout())->addStretch(1);

  // The France page is never offered: its units have no catalogue.
  for (int i = 0; i < country_->count(); ++i)
    if (country_->widget(i)->property("tabName").toString() == QLatin1String("TabStranaFra"))
      country_->setTabVisible(i, false);
  country_->setCurrentIndex(0);
  // Brings the radios in line with the model's state before any click.
  sync();

  // The unit pages scroll by the rule; over the page controls of countries and makers
  // the focus goes to the frame row.
  focus_ = new FocusWheel(this);
  for (QScrollArea* box : unitScrolls_) focus_->addScrollBox(box);
  FocusMember m;
  m.box = country_;
  m.toFrameTrack = true;
  // The country control and every maker control form one focus member that hands the focus to the
  // frame track.
  focus_->add(std::move(m), std::vector<QWidget*>(makerTabs_.begin(), makerTabs_.end()));
}

void ProfileChooserPage::showPageOf(std::size_t page) {
  // at() throws std::out_of_range for a page index past the table.
  const PagePlace& pl = places_.at(page);
  country_->setCurrentIndex(pl.country);
  pl.makerPages->setCurrentIndex(pl.maker);
  pl.unitPages->setCurrentIndex(pl.unit);
}

void ProfileChooserPage::choose(std::size_t radio) {
  showPageOf(profiles::ProfileRadios().at(radio).page);
  // A radio already checked stays checked and emits no toggled, so the model is not told again.
  radios_.at(radio)->click();
}

void ProfileChooserPage::profileClicked(std::size_t radio) {
  const bool offer = chooser_.ClickProfile(radio);
  // The radios are synced before the signal, so its receivers see them as the model holds them.
  sync();
  emit choiceChanged(offer);
}

void ProfileChooserPage::noClicked(std::size_t page) {
  const bool offer = chooser_.ClickNo(page);
  sync();
  emit choiceChanged(offer);
}

// No choiceChanged is emitted for this switch.
void ProfileChooserPage::enterCsvSource() {
  chooser_.EnterCsvSource();
  sync();
}

void ProfileChooserPage::sync() {
  for (std::size_t p = 0; p < noRadios_.size(); ++p) {
    noRadios_[p]->setText(fromCp(chooser_.noRadioCaption(p)));
    const std::size_t checked = chooser_.checkedOnPage(p);
    // kNoRadio stands for the page's No radio; any other value is an index into radios_.
    QRadioButton* radio = checked == profiles::ProfileChooser::kNoRadio ? noRadios_[p] : radios_[checked];
    // The radio shows the chooser's state: it is no click. The radio it unchecks
    // reports "off", which no handler takes.
    const QSignalBlocker quiet(radio);
    radio->setChecked(true);
  }
}

}  // namespace korvanta::ui
