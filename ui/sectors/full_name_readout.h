#pragma once
// The full-name read-out "LFullNameParam": one line with a clicked parameter's
// full name and its smallest and largest value over the loaded log. Emptied at
// every load and whenever a sector is filled anew. A line longer than its place shows
// its beginning and "…"; the whole line stays its text (and its accessible name).
#include <QLabel>

#include "core/selection/sector_selection.h"
#include "ui/common/as_written.h"

namespace korvanta::ui {

class LogSession;
class SectorAssignment;

class FullNameReadout : public QLabel, public CutTextHint {
  Q_OBJECT
 public:
  FullNameReadout(LogSession& session, SectorAssignment& assignment, QWidget* parent = nullptr);

  // The read-out of panel `slot` of panel sector s; nothing for an empty slot.
  void showPanel(int s, int slot);
  // The read-out of any parameter.
  void showParameter(const selection::SectorParameter& p);
  // The read-out of item `listIndex` of the tab the multi-chart shows (its lists).
  void showMultiChartItem(int listIndex);
  // The whole read-out while the line shows only its beginning, for its hint.
  QString cutText() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 signals:
  // A panel's read-out was shown: the chart tabs select the parameter in their order trees.
  void panelShown(int s, int slot);

 private:
  // Whether the whole read-out shows in the line's room.
  bool fits() const;

  LogSession& session_;
  SectorAssignment& assignment_;
};

}  // namespace korvanta::ui
