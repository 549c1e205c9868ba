#pragma once
// A chart group's "Таблица" page (TabGridGr1Top, TabGridGr1Bot, TabGridGr2): the mode
// box ComboTbl0n over chart-tab table n (1..3) with its frame sync and column width.
#include <QWidget>

class QComboBox;
class QVBoxLayout;

namespace korvanta::ui {

class LogSession;
class SettingsBinding;
class TableBlockView;

class ChartTablePage : public QWidget {
  Q_OBJECT
 public:
  // `table` 1..3; `name` the page's object name.
  ChartTablePage(int table, const QString& name, LogSession& session, SettingsBinding& settings,
                 QWidget* parent = nullptr);

  QComboBox* mode() const { return mode_; }
  TableBlockView* table() const { return table_; }
  QVBoxLayout* column() const { return column_; }

 private:
  QComboBox* mode_ = nullptr;  // ComboTbl0n
  TableBlockView* table_ = nullptr;
  QVBoxLayout* column_ = nullptr;
};

}  // namespace korvanta::ui
