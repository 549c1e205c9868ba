#pragma once
// One of the six panel sectors of the "Параметры" tab: the scroll box Scroll1_s with
// its header (caption, choose button, stale mark) and twelve parameter panels, all
// hidden until a selection fills them. Sectors count 1..6.
#include <QString>
#include <QWidget>

#include <array>

class QLabel;
class QToolButton;

namespace korvanta::ui {

class Gauge;
class ScrollBox;

// One parameter panel, with its hidden holders as fields.
struct ParamSlot {
  QWidget* panel = nullptr;  // P1_s_nn
  QLabel* value = nullptr;   // LZ1_s_nn
  Gauge* gauge = nullptr;    // G1_s_nn
  QLabel* name = nullptr;    // LN1_s_nn
  QString column;            // LC1_s_nn
  QString kind = "0";        // LF1_s_nn
};

class SectorView : public QWidget {
  Q_OBJECT
 public:
  SectorView(int sector, QWidget* parent = nullptr);

  int sector() const { return sector_; }
  ScrollBox* scroll() const { return scroll_; }
  QLabel* header() const { return header_; }
  QToolButton* chooseButton() const { return choose_; }
  QWidget* staleMark() const { return stale_; }
  std::array<ParamSlot, 12>& params() { return params_; }
  ParamSlot& param(int n) { return params_.at(n); }

  void setStaleHint(const QString& hint);
  void setChooseHint(const QString& hint);

  // Hidden holders LP1_s (group code), LT1_s (tab), LK1_s (group index), LD1_s (set).
  QString groupCode, tab, groupIndex, setNumber;

 private:
  void relayout(int width);

  int sector_;
  ScrollBox* scroll_ = nullptr;     // Scroll1_s
  QLabel* header_ = nullptr;        // PScroll1_s
  QToolButton* choose_ = nullptr;   // ButScroll1_s
  QWidget* stale_ = nullptr;        // PNoIzm1_s
  QLabel* staleFrames_ = nullptr;   // LKadr1_s
  QLabel* staleTime_ = nullptr;     // LTim1_s
  std::array<ParamSlot, 12> params_;
};

}  // namespace korvanta::ui
