#pragma once
// TabGraf2 ("Мульти - график"): the multi-chart Crt2 with its read-outs on the left,
// and on the right its group panel: the header with the choose button, caption,
// stale mark and width bar, then the pages "Параметры", "Наборы" and "Таблица".
#include <QWidget>

#include <array>

class QLabel;
class QSlider;
class QSplitter;
class QTreeWidget;

namespace korvanta::ui {

class ChartTablePage;
class ChartView;
class LogSession;
class SetButtonsPage;
class SettingsBinding;

class MultiChartPage : public QWidget {
  Q_OBJECT
 public:
  MultiChartPage(LogSession& session, SettingsBinding& settings, QWidget* parent = nullptr);

  ChartView* chart() const { return chart_; }
  QSlider* widthBar() const { return widthBar_; }
  QSplitter* split() const { return split_; }
  QTreeWidget* params() const { return params_; }
  QTreeWidget* list() const { return list_; }
  SetButtonsPage* sets() const { return sets_; }
  ChartTablePage* tablePage() const { return tablePage_; }
  bool redrawPending() const { return redrawPending_; }

  // The chart's share of the splitter at start, applied once the splitter has its size.
  void setStartWidth(int leftWidth);
  // The splitter keeps the group panel its room on the right.
  void fitSplit();
  // Hides the read-outs (the mouse left the chart).
  void hideReadouts();
  // The start-up state: read-outs stacked under the frame read-out, first page shown.
  void reset();
  void applyHints();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void moveToFrameWindow();

  LogSession& session_;
  SettingsBinding& settings_;
  bool redrawPending_ = false;
  int startWidth_ = -1;               // PanGr2_L's width at start, until applied
  QSplitter* split_ = nullptr;        // SplitGr2
  ChartView* chart_ = nullptr;        // Crt2
  QLabel* frameReadout_ = nullptr;    // LG2_kadr
  std::array<QLabel*, 12> readouts_{};  // LG2_00..11
  QLabel* caption_ = nullptr;         // LGr2
  QSlider* widthBar_ = nullptr;       // TrackGr2W
  QWidget* stale_ = nullptr;          // PNoIzm1_7
  QTreeWidget* params_ = nullptr;     // LVParGr2
  QTreeWidget* list_ = nullptr;       // LVListGr2
  SetButtonsPage* sets_ = nullptr;    // TabFixGr2
  ChartTablePage* tablePage_ = nullptr;  // TabGridGr2
};

}  // namespace korvanta::ui
