#pragma once
// One chart column: the twelve chart panels of a display sector (1..6) on its chart
// tab. Each panel PG1_s_nn holds its caption SG1_s_nn ("value     <min...max> name",
// in the sector's freshness colour), the value box ST1_s_nn (the value at the current
// frame, purple while the sector is stale), the painted chart Crt1_s_nn and the
// cursor read-out LG1_s_nn on the chart. A click on the caption or the value box asks
// for the parameter's full-name read-out; a double click toggles its highlight. A filled panel's value series
// draws from the session's shared numeric column of its parameter; the frame cursor and the mouse line are
// series of their own.
//
// The column shows what the sector assignment holds for its sector and follows the
// session's frame and frame window. A left click on the column box outside its chart
// slots asks the sector assignment for the sector's choice (once a log is loaded; a
// warning before). Mouse work that spans the columns of a row (the read-outs on every
// chart, the frame under a press) is the row page's: the column reports presses, moves
// and leaves of its charts.
#include <QScrollArea>

#include <array>
#include <optional>
#include <string>

#include "core/selection/sector_texts.h"

#include "ui/common/dialogs.h"
#include "ui/views/chart_view.h"

namespace korvanta::ui {

class LogSession;
class PaintedText;
class SectorAssignment;
class SettingsBinding;
struct ViewServices;

// The series of a column chart, by what they draw.
enum class ColumnSeries { Values = 0, FrameCursor = 1, MouseLine = 2 };

class ChartPanel : public QWidget {
  Q_OBJECT
 public:
  ChartPanel(int sector, int slot, QWidget* parent);

  PaintedText* caption() const { return caption_; }    // SG1_s_nn
  PaintedText* valueBox() const { return valueBox_; }  // ST1_s_nn
  ChartView* chart() const { return chart_; }          // Crt1_s_nn
  PaintedText* readout() const { return readout_; }    // LG1_s_nn
  ChartSeries& series(ColumnSeries role) { return chart_->series(static_cast<int>(role)); }
  // Lays the caption, the value box and the chart out in the panel's size (also while
  // the panel is out of sight, when its resize event waits for the show).
  void placeParts();

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  PaintedText* caption_;
  PaintedText* valueBox_;
  ChartView* chart_;
  PaintedText* readout_;
};

class ChartColumn : public QScrollArea {
  Q_OBJECT
 public:
  ChartColumn(int sector, const ViewServices& services, QWidget* parent = nullptr);

  int sector() const { return sector_; }
  ChartPanel* panel(int slot) const { return panels_.at(slot); }
  // Panels that hold a parameter (the first ones, in the sector's order).
  int usedSlots() const { return used_; }

  // Chart panel height; the panels stand one under the other, 1 pixel apart.
  int chartHeight() const { return chartHeight_; }
  void setChartHeight(int h);

  // Refills every panel from the sector's selection.
  void refill();
  // Value boxes, frame cursor and frame window for the session's current frame.
  void showFrame();
  // Applies the chart look settings (axis values, grids, see-through read-outs).
  void applyLook();
  void recolourMouseLines();

  // Read-outs: the value at `cursorFrame` on one chart, the dotted line through it.
  void showReadout(int slot, int cursorFrame);
  void drawMouseLine(int slot, int cursorFrame);
  // Hides every read-out; with `lines` also removes the dotted lines.
  void hideReadouts(bool lines);
  bool readoutVisible(int slot) const;

  // Left edge of the value area of a slot's chart (after the left-axis labels when
  // they show).
  int valueLeftEdge(int slot) const;

 signals:
  void chartPressed(int sector, int slot, int x, Qt::MouseButton button);
  void chartMoved(int sector, int slot, int x);
  void chartLeft(int sector, int slot);
  // A click on the caption or the value box of a slot.
  void captionClicked(int sector, int slot);
  void menuWanted(int sector, const QPoint& globalPos);
  // The panels were laid anew from the sector's selection (once per load, once per change).
  void refilled();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // Lays the sector's parameters into the panels; without a log every panel is
  // emptied and hidden.
  void layPanels(bool haveLog);
  void placePanels();
  // One left label strip for every chart of the column, as wide as the widest labels of
  // the charts in use need, so that their plots, frame cursors and mouse lines line up.
  void fitLabelStrips();
  // The value series of the panels in use take their numbers.
  void fillSources();
  void showFrameOn(int slot, int frame);
  void applyHighlight(int slot);
  int sector_;
  LogSession& session_;
  SettingsBinding& settings_;
  SectorAssignment& sectors_;
  Dialogs dialogs_;
  QWidget* content_;
  std::array<ChartPanel*, 12> panels_{};
  int used_ = 0;
  // What a slot's caption is built from, and the value text it shows now.
  struct CaptionParts {
    std::optional<selection::ExtremeTexts> extremes;
    text::SharedText shortName;  // shared with the sector's parameter
    std::string value;
    QString tail;  // five blanks, "<min...max> name"
    bool shown = false;
  };
  std::array<CaptionParts, 12> captions_{};
  int chartHeight_ = 137;
  // Where missing values and texts that are no number draw, per slot.
  std::array<double, 12> minimums_{};
  bool sourcesPending_ = false;
};

}  // namespace korvanta::ui
