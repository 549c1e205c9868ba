#pragma once
// Which of the ten frame tables a table is; every object name of its controls is made
// from it.
#include <QString>

namespace korvanta::ui {

enum class TableKind {
  Sector,    // index 1..6: GTbl1_1 .. GTbl1_6
  ChartTab,  // index 1..3: GTbl01 .. GTbl03 (upper charts, lower charts, multi-chart)
  General,   // index 0: GTbl_All
};

struct TableId {
  TableKind kind = TableKind::General;
  int index = 0;

  // The object name of one control by the pattern of the table's kind, "%1" standing
  // for its number: name("GTbl1_%1", "GTbl0%1", "GTbl_All") is "GTbl1_2" for sector 2.
  QString name(const char* sector, const char* chartTab, const char* general) const {
    switch (kind) {
      case TableKind::Sector:
        return QString::fromLatin1(sector).arg(index);
      case TableKind::ChartTab:
        return QString::fromLatin1(chartTab).arg(index);
      case TableKind::General:
        break;
    }
    return QString::fromLatin1(general);
  }
  // The table's whole panel: its controls and its grid.
  QString panelName() const { return name("PanTbl1_%1", "PanTbl0%1", "PanTbl_All"); }
};

}  // namespace korvanta::ui
