#pragma once
// One table of the window (sector tables, chart-tab tables, the general table): the
// panel with the frame grid, the value grid, the header strip and the frame/time
// choice, and the controls the page places around it — the frame sync box, the
// column width bar and its label, and for the sector tables the vertical sync box.
// The panel stays hidden while the table is empty.
#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QRadioButton;
class QScrollArea;
class QSlider;
class QTableView;

namespace korvanta::ui {

class LogSession;
class SettingsBinding;

// The object names of one table's controls; an empty name: no such control.
struct TableNames {
  QString panel;        // PTbl..
  QString values;       // GTbl..
  QString frames;       // GTblL.. / GTbl0nL
  QString headerStrip;  // STblZag..
  QString leftHeader;   // PTblZagL..
  QString radioSuffix;  // RBKadr<suffix>, RBTime<suffix>
  QString sync;         // CBoxTbl.. / CBox27_n
  QString widthLabel;   // LTbl.. / LPar28_n
  QString widthBar;     // TrackTbl.. / TrackPar28_n
  QString verticalSync; // CVertTbl1_s
};

class TableBlockView : public QWidget {
  Q_OBJECT
 public:
  // The panel is a child of `parent`; the sync, width and vertical sync controls
  // are children of `controlsHost`, where the page lays them out.
  TableBlockView(const TableNames& names, QWidget* controlsHost, LogSession& session, SettingsBinding& settings,
                 QWidget* parent);

  QTableView* values() const { return values_; }
  QTableView* frames() const { return frames_; }
  QScrollArea* headerStrip() const { return headerStrip_; }
  QRadioButton* byFrame() const { return byFrame_; }
  QRadioButton* byTime() const { return byTime_; }
  QCheckBox* sync() const { return sync_; }
  QCheckBox* verticalSync() const { return verticalSync_; }
  QSlider* widthBar() const { return widthBar_; }
  QLabel* widthLabel() const { return widthLabel_; }

  // The start-up state: the sync boxes ticked, they and the width controls enabled.
  void resetControls();

 private:
  void setValuesBold(bool bold);
  void setHintsShown(bool shown);

  QTableView* values_ = nullptr;
  QTableView* frames_ = nullptr;
  QScrollArea* headerStrip_ = nullptr;
  QWidget* leftHeader_ = nullptr;
  QRadioButton* byFrame_ = nullptr;
  QRadioButton* byTime_ = nullptr;
  QCheckBox* sync_ = nullptr;
  QCheckBox* verticalSync_ = nullptr;
  QSlider* widthBar_ = nullptr;
  QLabel* widthLabel_ = nullptr;
};

}  // namespace korvanta::ui
