#pragma once
// FEbu: the window in which the user decides what one display sector shows. Six
// group tabs (PageAllEbu) over the loaded profile's parameters, each with a check
// list of at most twelve ticks, the order of the chosen ones, nine named
// parameter sets and the save and cancel-changes buttons; the set-saving dialog
// FSvNab belongs to it.
//
// It follows the log session: at every loaded() the tab captions are taken from
// the session (the decoder's captions of tabs 4 and 5 included), and when the
// profile changed (or a CSV file was loaded) the profile's lists, tab visibility
// and parameter sets are applied afresh.
//
// For the sector code: prepareFor() lays a sector's last choice into a tab, and run()
// shows the window for that sector; "Выбрать" emits selectionAccepted()
// with the tab's ticks and its order and closes the window. The window also ends
// every showing with finished() (any way of closing).
//
// The pages show the model (model()); code that changes the model while the window is
// hidden (a chart group's set buttons) leaves them as they stand: prepareFor() and the
// showing bring every page in line with the model again.
#include <QDialog>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/ini_file.h"
#include "core/selection/selection_model.h"
#include "ui/common/dialogs.h"

class QScreen;
class QTabWidget;

namespace korvanta::ui {

class LogSession;
class SaveSetDialog;
class SelectionTabPage;
class SettingsBinding;

class SelectionWindow : public QDialog {
  Q_OBJECT
 public:
  // `sets` is the settings file that keeps the parameter sets (null: they live for
  // the run only); `settings` gives the fixed list height. Neither is owned.
  SelectionWindow(LogSession* session, SettingsBinding* settings, app::IniFile* sets, Dialogs dialogs,
                  QWidget* parent = nullptr);
  ~SelectionWindow() override;

  selection::SelectionModel& model() { return model_; }
  QTabWidget* pages() const { return pages_; }
  SelectionTabPage* page(int tab) const { return pageList_.at(static_cast<std::size_t>(tab)); }

  // Start-up: the window sits over the main window (inset 60/90, 130/200 smaller)
  // and its list panels take their widths from then on. It is never narrower than
  // its panels side by side need (selection::selectionWindowWidths) nor lower than its
  // pages need: over a small main window it is larger than asked. Each time it opens
  // it takes the least size of the screen it opens on and lies within that screen's
  // width.
  void placeOver(const QRect& mainWindow);

  // Prepares the window for `targetSector` (1..10) without showing it: every set
  // button released, the page `tab` shown (0 for a tab outside 0..5), and the
  // sector's ticks and order laid into it with set button `set` (1..9) pressed.
  void prepareFor(int targetSector, int tab, int set, const std::vector<bool>& ticks,
                  const std::vector<int>& order);
  // The same keeping the tab's own ticks and order.
  void prepareFor(int targetSector, int tab, int set);
  // The modal run through the dialogs' runner (tests answer it without a modal loop).
  int run();

  // A sector's choice edited elsewhere (a chart group) laid into tab `tab` as it
  // stands there: ticks, order and pressed set, the set's change mark updated. Nothing
  // is applied: the sector already shows it.
  void mirrorChoice(int targetSector, int tab, int set, const std::vector<bool>& ticks,
                    const std::vector<int>& order);
  // No profile: every tab emptied and hidden, every set forgotten, no target sector
  // (the log kind changed; the next load applies its profile afresh).
  void resetProfile();

  // "Выбрать" of a tab: emits selectionAccepted and closes the window when shown.
  void acceptTab(int tab);
  // The save button of a tab: the set-saving dialog, then the set saved in the model and
  // the tab's page shown anew. A chart group asks the CSV question itself.
  void saveSet(int tab, selection::CsvSaveQuestion asker = selection::CsvSaveQuestion::AskHere);

  // The profile's lists, captions and visibility from the session, as at a load.
  void applySession();
  // A key of a parameter set that another running copy wrote first: the set is shown as
  // the settings file keeps it (SelectionModel::takeStoredSet).
  void showStoredSet(std::string_view section, std::string_view key);
  // The captions the tabs show now (Windows-1251), by which a message names a set's tab.
  std::array<std::string, selection::kTabCount> tabCaptions() const;

 signals:
  // The tab's ticked items, in display order, for sector `targetSector`; `set` is
  // the set button pressed on the tab (1..9), 0 for none; `ticks` holds one flag
  // per item of the tab's list.
  void selectionAccepted(int targetSector, int tab, int set, const std::vector<bool>& ticks,
                         const std::vector<int>& orderedItems);
  // The set buttons of tab `tab` changed (captions, hints, marks or the save state);
  // `bySector` is the sector whose chart-group edit was mirrored into them (0: any
  // other change).
  void tabSetsChanged(int tab, int bySector);
  // The window has been shown for a choice of sector `targetSector`: the chart heights
  // of that sector's row fit their columns anew at its next layout, whatever height the
  // user set.
  void shownForChoice(int targetSector);
  // A set could not be written and this window is about to say so in its own message,
  // which is followed by why (`why`, the file or folder `place`): that message tells the
  // user of this refusal of the settings file.
  void setNotWritten(app::IniWriteRefusal why, const QString& place);

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void formShow();
  void formResize();
  void fitSize(bool opening);
  void fitHeight();
  int frameWidth();
  QScreen* screenUnder() const;
  void showSector();
  void warn(const std::string& cp1251);

  LogSession* session_;
  SettingsBinding* settings_;
  Dialogs dialogs_;
  selection::SelectionModel model_;
  QTabWidget* pages_ = nullptr;
  std::array<SelectionTabPage*, selection::kTabCount> pageList_{};
  SaveSetDialog* saveDialog_ = nullptr;
  bool layoutReady_ = false;
  // Resized while hidden: the splitters are placed when the window is shown.
  bool placePending_ = false;
  // How much wider the window is than a page's splitter, as last seen laid out.
  int frame_ = 0;
  std::string appliedCode_;
  profiles::TabDescriptors appliedTabs_;
};

}  // namespace korvanta::ui
