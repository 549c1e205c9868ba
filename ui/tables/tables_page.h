#pragma once
// TabTblTop / TabTblBot: the sector tables of one chart row, three columns (sectors
// 1..3 or 4..6), each with its header, stale mark and table.
#include <QWidget>

#include <array>

class QLabel;

namespace korvanta::ui {

class LogSession;
class SettingsBinding;
class TableBlockView;

class TablesPage : public QWidget {
  Q_OBJECT
 public:
  // `row`: 0 the upper row (sectors 1..3), 1 the lower (4..6).
  TablesPage(int row, LogSession& session, SettingsBinding& settings, QWidget* parent = nullptr);

  // Column c (0..2) of the page.
  TableBlockView* table(int c) const { return tables_.at(c); }
  QLabel* header(int c) const { return headers_.at(c); }
  QWidget* staleMark(int c) const { return stale_.at(c); }

  // The side columns take the width the window's rule gives them.
  void setSideColumnWidth(int width);
  void resetControls();
  void applyHints();

 private:
  void applyStaleHint(int staleFrames);

  std::array<QWidget*, 3> columns_{};   // PanTblTop_L/_C/_R
  std::array<QLabel*, 3> headers_{};    // PScrTbl1_s
  std::array<QWidget*, 3> stale_{};     // PNoIzmTbl1_s
  std::array<TableBlockView*, 3> tables_{};
};

}  // namespace korvanta::ui
