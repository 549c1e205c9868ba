#pragma once
// TabGraf1Top / TabGraf1Bot: one chart row — the head with the row caption and the
// height and width bars, three chart columns (sectors 1..3 or 4..6) and the chart
// group's panel (header, parameter list and order tree, set buttons, chart-tab table).
// Rows count 0 (upper) and 1 (lower).
#include <QWidget>

#include <array>

class QComboBox;
class QLabel;
class QListWidget;
class QSlider;
class QSplitter;
class QTabWidget;
class QTreeWidget;

namespace korvanta::ui {

class ChartColumn;
class ChartTablePage;
class LogSession;
class ParametersPage;
class SetButtonsPage;
class SettingsBinding;

class ChartRowPage : public QWidget {
  Q_OBJECT
 public:
  // The row caption names what the row's sectors on `sectors` hold.
  ChartRowPage(int row, LogSession& session, SettingsBinding& settings, const ParametersPage& sectors,
               QWidget* parent = nullptr);

  int row() const { return row_; }
  // Column c (0..2): sector row * 3 + c + 1.
  ChartColumn* column(int c) const { return columns_.at(c); }
  QSlider* heightBar() const { return heightBar_; }
  QSlider* widthBar() const { return widthBar_; }
  QSplitter* split() const { return split_; }
  QWidget* sizePanel() const { return sizePanel_; }
  QListWidget* checks() const { return checks_; }
  QTreeWidget* order() const { return order_; }
  QTabWidget* groupPages() const { return pages_; }
  SetButtonsPage* sets() const { return sets_; }
  ChartTablePage* tablePage() const { return tablePage_; }

  // The height bars act only once the stored settings are in force.
  void setSizeReady(bool ready) { sizeReady_ = ready; }
  // Set by a window or bar resize: the bar's height stands unless the fitted one is lower.
  void setResizePending(bool pending) { resizePending_ = pending; }
  bool resizePending() const { return resizePending_; }

  // Charts of the shown columns to the height that fits the row, within the bar's bounds.
  void fitChartHeights();
  // The row laid out again: chart heights (a resize pending) and the row caption.
  void relayout();
  // Hides the charts' cursor read-outs (the mouse left the charts).
  void hideReadouts();
  // The start-up state: first pages shown, picture empty, buttons fitted.
  void reset();
  void applyHints();

 private:
  void updateCaption();
  void minimumHeightChanged(int p);
  void maximumHeightChanged(int p);

  int row_;
  const ParametersPage& sectors_;
  SettingsBinding& settings_;
  bool sizeReady_ = false;
  bool resizePending_ = true;
  QLabel* picture_ = nullptr;         // ImgGraf1Top
  QLabel* caption_ = nullptr;         // LGraf1Top
  QWidget* sizePanel_ = nullptr;      // PGr1TopWH
  QSlider* heightBar_ = nullptr;      // TrackGr1TopH
  QSlider* widthBar_ = nullptr;       // TrackGr1TopW
  QSplitter* split_ = nullptr;        // SplitGr1Top
  std::array<ChartColumn*, 3> columns_{};
  QLabel* chooserHeader_ = nullptr;   // PanImgGr1Top
  QWidget* stale_ = nullptr;          // PNoIzm1_8 / PNoIzm1_9
  QTabWidget* pages_ = nullptr;       // PageParGr1Top
  QListWidget* checks_ = nullptr;     // ChParGr1Top
  QTreeWidget* order_ = nullptr;      // TrListGr1Top
  SetButtonsPage* sets_ = nullptr;    // TabFixGr1Top
  ChartTablePage* tablePage_ = nullptr;  // TabGridGr1Top
};

}  // namespace korvanta::ui
