#pragma once
// The tab "Мульти - график" (display sector 7): up to twelve parameters of one
// selection tab drawn over each other on the chart Crt2, each in the palette colour of
// its position, on a common scale: a measured parameter spans -500..1000 over its
// logged range, each two-state parameter steps in a band of its own below -900.
// Beside the chart: the tab's parameters with their values at the current frame
// (LVParGr2; a click ticks or unticks one), the chosen ones in chart order (LVListGr2;
// a double click highlights one, a drag moves it), the set buttons and the header with
// the group's frame age. The series draw from the session's shared numeric columns.
#include <QWidget>

#include <array>
#include <set>
#include <utility>
#include <vector>

#include "core/selection/sector_selection.h"
#include "ui/charts/chart_look.h"
#include "ui/common/dialogs.h"
#include "ui/views/chart_view.h"

class QAbstractItemView;
class QLabel;
class QSplitter;
class QTabWidget;

namespace korvanta::ui {

class ChartChooser;
class ChartGroupLink;
class FrameWindowBar;
class GroupStaleMark;
class LogSession;
class PaintedText;
class SectorAssignment;
class SetButtonsPage;
class SettingsBinding;
struct ViewServices;

// The series of the multi-chart, by what they draw: the frame cursor, the values of
// positions 0..11 (ValuesFirst + k) and the mouse line.
enum class MultiSeries { FrameCursor = 0, ValuesFirst = 1, MouseLine = 13 };

class MultiChartPage : public QWidget {
  Q_OBJECT
 public:
  explicit MultiChartPage(const ViewServices& services, ChartGroupLink* link = nullptr,
                          QWidget* parent = nullptr);
  ~MultiChartPage() override;

  ChartGroupLink& link() const { return *link_; }

  ChartView* chart() const { return chart_; }  // Crt2
  // The series of a position, with its numbers (taken now when they wait for the page to show).
  ChartSeries& valueSeries(int position) {
    fillPendingSeries();
    return chart_->series(int(MultiSeries::ValuesFirst) + position);
  }
  ChartSeries& frameCursor() { return chart_->series(int(MultiSeries::FrameCursor)); }
  ChartSeries& mouseLine() { return chart_->series(int(MultiSeries::MouseLine)); }
  QAbstractItemView* parameterList() const;  // LVParGr2
  QAbstractItemView* chosenList() const;     // LVListGr2
  ChartChooser* chartChooser() const { return group_; }
  QTabWidget* chooserPages() const { return pages_; }  // PageParGr2: "Таблица" is added by its owner
  SetButtonsPage* setButtons() const;
  QLabel* caption() const { return caption_; }                                 // LGr2
  FrameWindowBar* widthBar() const { return widthBar_; }                       // TrackGr2W
  QSplitter* split() const { return split_; }                                  // SplitGr2
  PaintedText* frameReadout() const { return frameReadout_; }                  // LG2_kadr
  PaintedText* readout(int position) const { return readouts_.at(position); }  // LG2_00..11

  // Parameters on the chart, their list indices in chart order.
  int shownCount() const { return static_cast<int>(positions_.size()); }
  int listIndexAt(int position) const { return positions_.at(position); }
  // The y the chart draws for parameter `position` at `frame`.
  double plottedValue(int position, int frame);
  // Text of list row `row` (0: value at the current frame, 1: short name).
  QString parameterText(int row, int column) const;
  QString chosenText(int position, int column) const;

  bool highlighted(int position) const;
  void toggleHighlight(int position);  // double click in LVListGr2
  void choose();                       // "..." and a click on the header
  // A click in column `node` of the chart tab's table while it follows the multi-chart.
  void selectOrderNode(int node);
  // The read-out for a pointer at client x of the chart; leaving hides it.
  void pointerMoved(int x);
  void pointerLeft();
  // Hides the read-outs (the pointer went to the lists beside the chart).
  void hideReadouts();
  void applyHints();
  // Grid lines and bottom-axis values from the chart settings.
  void applyLook();
  void applyReadoutLook();
  void recolourMouseLine();
  int cursorFrame() const { return cursorFrame_; }

  // The multi-chart shows nothing (a load with the "offer the choice" setting then
  // opens the choice for it when this page is shown).
  bool pageHasNothingToShow() const { return positions_.empty(); }

 signals:
  void parameterClicked(int listIndex);
  // A double click in LVListGr2 (or a mirrored table header) toggled a highlight.
  void highlightToggled(int position, bool on);
  // The chart and its lists were laid anew from sector 7 (once per load, once per change).
  void refilled();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  // An item of the tab; `shown` is false for one whose column is no number.
  struct Item : selection::SectorParameter {
    bool shown = false;
    double scale = 0;  // a two-state item's: 10 × its rank
    double minimum = 0, maximum = 0;
  };
  // Where the marks of the parameters still shown come from: the list's own edit keeps
  // them, any other change takes them from the highlight memory.
  enum class Marks { FromMemory, KeptByTheList };
  // Whether the log's tables stay: while they are going the chart and the lists show nothing.
  enum class Tables { Kept, Going };
  void rebuild(Marks marks, Tables tables = Tables::Kept);
  void showCaption();
  void fillSeries(int position);
  void fillPendingSeries();
  void showFrame();
  void placeWindow();
  // The marks of the shown parameters from the highlight memory the panels record.
  void marksFromMemory();
  void panelHighlightChanged(int sector, int slot);
  void applyFonts();
  QWidget* buildChooser(const ViewServices& services);
  // The chooser side keeps its room on the right whatever the window's width.
  void keepChooserRoom();
  // The chart takes the page less the size panel's width, leaving the chooser its
  // share (in a narrow page half of it, so that the chart keeps its room too); false
  // while the page has no width yet.
  bool placeStartSplit();

  LogSession& session_;
  SettingsBinding& settings_;
  SectorAssignment& sectors_;
  ChartGroupLink* link_;
  Dialogs dialogs_;

  QSplitter* split_ = nullptr;  // SplitGr2
  QWidget* left_ = nullptr;     // PanGr2_L
  ChartView* chart_ = nullptr;  // Crt2
  PaintedText* frameReadout_ = nullptr;
  std::array<PaintedText*, 12> readouts_{};
  QLabel* caption_ = nullptr;           // LGr2
  GroupStaleMark* stale_ = nullptr;     // PNoIzm1_7 with LKadr1_7 and LTim1_7
  FrameWindowBar* widthBar_ = nullptr;  // TrackGr2W
  QTabWidget* pages_ = nullptr;         // PageParGr2
  ChartChooser* group_ = nullptr;       // TabParGr2 with LVParGr2 and LVListGr2, and TabFixGr2

  std::vector<Item> items_;                   // every item of the sector's tab
  std::vector<int> positions_;                // list index per chart position
  std::set<std::pair<int, int>> highlights_;  // (group, column) of the highlighted shown parameters
  int cursorFrame_ = 0;
  bool redrawPending_ = true;  // the read-out shows its labels again at the next move
  bool userSplit_ = false;     // the user moved the splitter: the chart keeps its width
  // The series take their numbers when the page shows: a load with another page on show
  // builds no number column for them.
  bool seriesPending_ = false;
};

}  // namespace korvanta::ui
