#pragma once
// The mode of a chart-tab table (ComboTbl0t with its change button BTbl0t): in
// "Параметры - как на графиках" the table shows what its charts show, in
// "Произвольный набор параметров" a free set of its own (display sector 8, 9 or 10),
// chosen in the selection window the first time and by "Изменить" later. Without a
// profile and log the free mode warns and falls back; a cancelled first choice falls
// back silently.
#include <QObject>

#include <functional>
#include <vector>

#include "core/tables/table_columns.h"

class QComboBox;
class QPushButton;
class QWidget;

namespace korvanta::ui {

class LogSession;

class ChartTabMode : public QObject {
  Q_OBJECT
 public:
  struct Hooks {
    // Shows the columns; `highlights` (one per column, or empty) are the chart list's.
    std::function<void(std::vector<tables::TableColumn>, const std::vector<bool>& highlights)> show;
    std::function<void(const QString&)> warn;
    // The free set is wanted: the receiver calls setFreeSet when the user confirms.
    std::function<void(bool editExisting)> askFreeSet;
  };
  // `table` 1..3 names the controls; they are made as children of `parent`.
  ChartTabMode(int table, LogSession& session, Hooks hooks, QWidget* parent);

  void setChartSource(int tab, std::vector<int> listIndices, std::vector<bool> highlighted);
  void setFreeSet(int tab, std::vector<int> listIndices);
  bool hasFreeSet() const { return !freeIndices_.empty(); }
  int mode() const;
  void setModeQuietly(int mode);
  void rebuild();
  // A log of another profile: the free set and the chart source are gone.
  void forgetSets();

  QComboBox* box() const { return box_; }
  QPushButton* changeButton() const { return change_; }

 private:
  void changeSet();

  LogSession& session_;
  Hooks hooks_;
  QComboBox* box_ = nullptr;
  QPushButton* change_ = nullptr;
  int chartTab_ = -1;
  std::vector<int> chartIndices_;
  std::vector<bool> chartHighlights_;
  int freeTab_ = -1;
  std::vector<int> freeIndices_;
  bool quiet_ = false;       // the box is set from code: no rebuild
  bool rebuilding_ = false;  // a set handed in meanwhile is shown by the rebuild itself
};

}  // namespace korvanta::ui
