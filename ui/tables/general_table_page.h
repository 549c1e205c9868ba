#pragma once
// TabTblAll: the general table ("Общая таблица") with its sync box and column
// width bar. It follows the session: emptied on cleared(), filled on loaded(),
// its row selected on frameChanged(); a row the user selects becomes the
// session's current frame.
#include <QWidget>

namespace korvanta::ui {

class GeneralTable;
class LogSession;
class SettingsBinding;
class TableBlockView;

class GeneralTablePage : public QWidget {
  Q_OBJECT
 public:
  GeneralTablePage(LogSession& session, SettingsBinding& settings, QWidget* parent = nullptr);

  GeneralTable& table() const { return *binder_; }
  TableBlockView* block() const { return block_; }

  // GTbl_AllClear: no columns, no rows, highlights gone.
  void clear();
  void resetControls();

 private:
  TableBlockView* block_ = nullptr;
  GeneralTable* binder_ = nullptr;
};

}  // namespace korvanta::ui
