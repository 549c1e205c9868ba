#pragma once
// The profile chooser: country, maker and unit pages with one radio per profile, driven
// by the core chooser model; a radio whose profile has no catalogue list is disabled.
#include <QWidget>

#include <vector>

#include "core/profiles/profile_chooser.h"

class QRadioButton;
class QScrollArea;
class QTabWidget;

namespace korvanta::ui {

class FocusWheel;

class ProfileChooserPage : public QWidget {
  Q_OBJECT
 public:
  explicit ProfileChooserPage(QWidget* parent = nullptr);

  profiles::ProfileChooser& chooser() { return chooser_; }
  const profiles::ProfileChooser& chooser() const { return chooser_; }

  QTabWidget* countryPages() const { return country_; }
  // The maker page controls, one per country (PageModelRus, PageModelUkr, PageModelFra).
  const std::vector<QTabWidget*>& makerPages() const { return makerTabs_; }
  // The scroll boxes of the unit pages (ScrollVazEbu, ScrollGazEbu, ...).
  const std::vector<QScrollArea*>& unitBoxes() const { return unitScrolls_; }
  FocusWheel* focusFamily() const { return focus_; }

  // Shows the unit page of a radio (country, maker and unit tab) and clicks it, as the
  // user would.
  void choose(std::size_t radio);
  // Shows what the model holds: checked radios and No captions.
  void sync();
  // The log panel switched to CSV files (every No radio checked).
  void enterCsvSource();

 signals:
  // The choice changed; `offerDialog`: the log-file dialog is to be offered.
  void choiceChanged(bool offerDialog);

 private:
  void profileClicked(std::size_t radio);
  void noClicked(std::size_t page);
  void showPageOf(std::size_t page);

  profiles::ProfileChooser chooser_;
  QTabWidget* country_ = nullptr;
  std::vector<QTabWidget*> makerTabs_;  // per country
  std::vector<QScrollArea*> unitScrolls_;
  FocusWheel* focus_ = nullptr;
  std::vector<QRadioButton*> radios_;
  std::vector<QRadioButton*> noRadios_;
  struct PagePlace {
    int country = 0, maker = 0, unit = 0;
    QTabWidget* makerPages = nullptr;
    QTabWidget* unitPages = nullptr;
  };
  std::vector<PagePlace> places_;
};

}  // namespace korvanta::ui
