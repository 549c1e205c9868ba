#pragma once
// A chart tab: "Графики (верх)" (row 0, sectors 1..3) or "Графики (низ)" (row 1,
// sectors 4..6). It holds the header strip (sector picture, row caption, chart height
// and width bars), the three chart columns and, while the row shows a single column,
// the chart-group chooser beside it: the column's tab items with ticks, their order,
// and the tab's set buttons. Ticks and order edited there are applied to the column's
// sector at once and handed back to the selection window through the ChartGroupLink.
//
// The row is laid out anew, for this row only, whenever one of its sectors changes:
// the columns in use are shown, and with one column (or none: then the first) the
// chooser is bound to it. Mouse moves over a chart show the cursor read-outs of the
// row; a press makes the frame under the pointer the current frame.
#include <QWidget>

#include <array>
#include <vector>

#include "ui/charts/chart_look.h"
#include "ui/common/dialogs.h"

class QAbstractItemView;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QSplitter;
class QTabWidget;
class QTimer;

namespace korvanta::ui {

class ChartChooser;
class ChartColumn;
class ChartGroupLink;
class FrameWindowBar;
class GroupStaleMark;
class LogSession;
class SectorAssignment;
class SectorPicture;
class SetButtonsPage;
class SettingsBinding;
struct ViewServices;

class ChartRowPage : public QWidget {
  Q_OBJECT
 public:
  // `link` may be shared by the chart groups; without one the page makes its own.
  ChartRowPage(int row, const ViewServices& services, ChartGroupLink* link = nullptr,
               QWidget* parent = nullptr);

  int row() const { return row_; }
  int firstSector() const { return row_ * 3 + 1; }
  ChartColumn* column(int c) const { return columns_.at(c); }  // 0 left, 1 centre, 2 right
  ChartColumn* columnOf(int sector) const;
  ChartGroupLink& link() const { return *link_; }
  // The other chart tab, which a picture click on its half of the picture reaches.
  void setPartnerRow(ChartRowPage* other) { partner_ = other; }

  // The chooser's page control (PageParGr1Top/Bot): the chart-tab table's page
  // "Таблица" is added here by its owner.
  QTabWidget* chooserPages() const { return chooserPages_; }
  QWidget* chooserPanel() const { return chooserPanel_; }       // PanGr1Top_Par: header and pages
  ChartChooser* chartChooser() const { return chartChooser_; }  // the tab items, their order, sets
  QAbstractItemView* chooserList() const;                       // ChParGr1Top
  QAbstractItemView* orderTree() const;                         // TrListGr1Top
  SetButtonsPage* setButtons() const;
  QSlider* heightBar() const { return heightBar_; }       // TrackGr1TopH
  FrameWindowBar* widthBar() const { return widthBar_; }  // TrackGr1TopW
  QSplitter* split() const { return split_; }             // SplitGr1Top
  QWidget* sizePanel() const { return sizePanel_; }       // PGr1TopWH

  // The sector the chooser edits (1..6, 0 before the first layout).
  int boundSector() const { return boundSector_; }
  // The row pattern as last laid out: one character per column, "1" in use.
  QString rowCode() const { return rowCode_; }
  // The frame under the pointer, last seen over a chart of this row.
  int cursorFrame() const { return cursorFrame_; }
  // None of the row's sectors shows a parameter (what a load asks before it offers
  // the choice for the first sector of the row).
  bool pageHasNothingToShow() const;

  // Lays the row out from its sectors (which columns show, the chooser).
  void layOutRow();
  // The main window changed size: the row is laid out again, its charts keeping the
  // height the user set unless the fitted one is larger.
  void windowResized();
  // Another page of the window was shown: the row is laid out for the size it has now
  // (a page out of sight takes its size only when shown), its charts' heights fitted
  // as the last change of the row asked.
  void layOutForPageSwitch();
  // The chooser header's stale mark and caption colour for the group of the sector it shows.
  void showChooserGroupAge();
  // Hides the read-outs of the row (and its dotted lines while they are drawn).
  void hideReadouts();
  // Charts of the shown columns to the height that fits the row, within the height
  // bar's bounds; while a resize is pending the bar's height stands unless the fitted
  // one is lower.
  void fitChartHeights();
  void setResizePending(bool pending) { resizePending_ = pending; }
  bool resizePending() const { return resizePending_; }
  // The start-up state, taken again when a profile is applied anew: the chooser's first
  // page shown, the set buttons as designed.
  void reset();
  void applyHints();

  // What a click on a cell of a sector picture does (column 1..3 of row 0 or 1);
  // `chooserPicture`: the chooser's picture, which always opens the choice.
  void pictureCellClicked(int pictureRow, int column, bool chooserPicture, const QPoint& globalPos);
  // The pop-up of a column, prepared as it opens (for a sector of this row).
  QMenu* columnMenu(int sector);

  // A double click on node `node` of the chooser's order tree.
  void toggleNodeHighlight(int node);
  // A parameter clicked on a panel, a chart or a chart caption (panel `slot` of any
  // `sector`): while the chooser is open, the parameter's own node when it is of the
  // chooser's tab, else the first node of its order tree with the same full name, is
  // selected; without one the selection stays.
  void selectParameterInOrder(int sector, int slot);
  // A click in column `node` of the chart tab's table while it follows the charts.
  void selectOrderNode(int node);
  // Removes a column from its row: the sector keeps its ticks and order, no set.
  void removeColumn(int sector);

 signals:
  // A left press on a chart, or a click on a chart's caption or value box: the
  // parameter's full name and range belong in the window's full-name line.
  void parameterClicked(int sector, int slot);

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // What lays the row out: a change of its sectors (the chooser is bound anew), or a
  // change of its size (the chooser keeps what it shows while its sector stays).
  enum class LayoutCause { Sectors, Size };
  void layOut(LayoutCause cause);
  // A page shown at another width than its last layout's, or with a column at another
  // width than when the page was left, is laid out anew, its charts fitted to the columns.
  void layOutIfWidthChanged();
  bool shapeChangedWhileHidden() const;
  // Neighbouring columns show one frame window: their bottom axes take one label
  // step, spaced for the narrowest plot of the row (once the columns have their sizes).
  void shareTickWidthSoon();
  void shareTickWidth();
  QWidget* buildHeader();
  QWidget* buildChooser(const ViewServices& services);
  void minimumHeightChanged(int p);
  void maximumHeightChanged(int p);
  void chartMoved(int sector, int slot, int x);
  void chartPressed(int sector, int slot, int x, Qt::MouseButton b);
  void sendToMultiChart(int sector);
  // The change and remove items of the column of `sector` (names ending in `suffix`),
  // both menus' own: remove is enabled while another column of the row shows, and
  // what is returned says whether it is.
  bool addOwnColumnItems(QMenu* m, int sector, const QString& suffix);
  bool requireLog();
  void rowCaption();
  void sizeColumns();
  void placeChooser();

  int row_;
  LogSession& session_;
  SettingsBinding& settings_;
  SectorAssignment& sectors_;
  ChartGroupLink* link_;
  Dialogs dialogs_;
  ChartRowPage* partner_ = nullptr;

  SectorPicture* rowPicture_ = nullptr;  // ImgGraf1Top
  QLabel* caption_ = nullptr;            // LGraf1Top
  QSlider* heightBar_ = nullptr;         // TrackGr1TopH
  FrameWindowBar* widthBar_ = nullptr;   // TrackGr1TopW
  QWidget* sizePanel_ = nullptr;         // PGr1TopWH
  QSplitter* split_ = nullptr;           // SplitGr1Top
  QWidget* columnsBox_ = nullptr;
  std::array<ChartColumn*, 3> columns_{};    // PanGr1Top_L/_C/_R
  QWidget* chooserPanel_ = nullptr;          // PanGr1Top_Par
  SectorPicture* chooserPicture_ = nullptr;  // ImgGr1Top
  QLabel* chooserHeader_ = nullptr;          // PanImgGr1Top
  GroupStaleMark* chooserStale_ = nullptr;   // PNoIzm1_8 (upper row) or PNoIzm1_9 (lower)
  QTabWidget* chooserPages_ = nullptr;       // PageParGr1Top
  ChartChooser* chartChooser_ = nullptr;     // TabParGr1Top and TabFixGr1Top
  std::array<QMenu*, 3> menus_{};            // PMnGr1Top_L/_C/_R
  QMenu* pictureMenu_ = nullptr;             // PMnImgGraf1
  QTimer* frameAfterShowTimer_ = nullptr;    // Tmr1

  int boundSector_ = 0;
  QString rowCode_;
  int cursorFrame_ = 0;
  int splitLeft_ = 0;                  // the single column's width the user left
  std::array<bool, 3> usedColumns_{};  // the columns of a two- or three-column row
  bool resizePending_ = true;          // the charts keep the height the user set
  int laidOutWidth_ = -1;              // the row's width at its last layout
  // The columns' widths when the page was last left (0: not shown; -1: no record, the
  // page never left or checked since it showed again).
  std::array<int, 3> hiddenWidths_{-1, -1, -1};
  bool tickWidthPending_ = false;
};

}  // namespace korvanta::ui
