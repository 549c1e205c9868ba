#pragma once
// The mode of a chart-tab table (ComboTbl0t with its change button BTbl0t): in
// "Параметры - как на графиках" the table shows what its charts show, in
// "Произвольный набор параметров" a free set of its own (display sector 8, 9 or 10),
// chosen in the selection window the first time and by "Изменить" later: the mode asks
// the sector assignment for its free sector's choice, and the free set comes back
// through setFreeSet. Without a profile and log the user's switch to the free mode warns
// and falls back; a cancelled first choice falls back silently, and so does a load that
// takes the free set away.
#include <QObject>

#include <vector>

class QComboBox;
class QPushButton;
class QWidget;

namespace korvanta::ui {

struct Dialogs;
class LogSession;
class SectorAssignment;
class TablePanel;
struct ViewServices;

class ChartTabMode : public QObject {
  Q_OBJECT
 public:
  // `table` 1..3 names the controls and the free sector (7 + table); they are made as
  // children of `parent`. The mode fills `panel`. It keeps a reference to the dialogs
  // of `services`, which outlive it.
  ChartTabMode(int table, const ViewServices& services, TablePanel& panel, QWidget* parent);
  ChartTabMode(int table, ViewServices&& services, TablePanel& panel, QWidget* parent) = delete;

  // The parameters of the chart sector the table mirrors in the charts mode: a tab and
  // indices into its list, with the chart list's highlights.
  void setChartSource(int tab, std::vector<int> listIndices, std::vector<bool> highlighted = {});
  // The free set of the free mode (empty: none chosen yet). A free set emptied while the
  // table shows it outside its own rebuild (its sector cleared by a load or by the log
  // kind switch) puts the table back on the charts without asking anything.
  void setFreeSet(int tab, std::vector<int> listIndices);
  bool hasFreeSet() const { return !freeIndices_.empty(); }
  // 0 charts mode, 1 free mode.
  int current() const;
  // Sets the box without rebuilding the table.
  void setCurrentQuietly(int mode);
  // Fills the table by the box (its change and a load call it).
  void rebuild();
  // The box on "Параметры - как на графиках" without a rebuild, the free set and the
  // chart source forgotten: a load of another profile or of a CSV file, a load that left
  // no log, and the log kind switch, each of which empties the sectors too. Neither the
  // selection window nor a warning comes of it.
  void followChartsQuietly();

  QComboBox* box() const { return box_; }
  QPushButton* changeButton() const { return change_; }

 signals:
  // A value cell of parameter column `column` chosen while the table follows the charts:
  // the chart group selects that parameter's entry.
  void chartColumnChosen(int column);

 private:
  void changeSet();

  int freeSector_;
  LogSession& session_;
  SectorAssignment& sectors_;
  TablePanel& panel_;
  const Dialogs& dialogs_;
  QComboBox* box_ = nullptr;
  QPushButton* change_ = nullptr;
  int chartTab_ = -1;
  std::vector<int> chartIndices_;
  std::vector<bool> chartHighlights_;
  int freeTab_ = -1;
  std::vector<int> freeIndices_;
  // A rebuild runs: a set handed in meanwhile (the free set the user confirms while the
  // rebuild asks for it) is shown by the rebuild itself, not by a second one inside it.
  bool rebuilding_ = false;
};

}  // namespace korvanta::ui
