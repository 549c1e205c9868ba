#pragma once
// The title strip of a sector table ("PScrTbl1_s" with its age panel "PNoIzmTbl1_s"):
// the sector's caption, seven blanks and its tab's caption, and the age and time of the
// sector's group at the table's current row, coloured as the sector's panels are. A
// click on the caption or its "..." button ("ButScrTbl1_s") asks for the sector's
// choice; before a log is loaded it warns
// instead, and while the choice is open the caption reads "       Ожидание выбора
// пользователя".
#include <QWidget>

#include "core/tables/table_columns.h"

class QLabel;
class QToolButton;

namespace korvanta::ui {

struct Dialogs;
class LogSession;
class SectorAssignment;
class SettingsBinding;
struct ViewServices;

class SectorTableTitle : public QWidget {
  Q_OBJECT
 public:
  // The title keeps a reference to the dialogs of `services`, which outlive it.
  SectorTableTitle(int sector, const ViewServices& services, QWidget* parent);
  SectorTableTitle(int sector, ViewServices&& services, QWidget* parent) = delete;

  // The caption as shown ("       Выбор набора отображаемых параметров" when empty),
  // a caption of more than a bounded text's letters cut to them and "…".
  void setCaption(const QString& caption);
  // Shows the age and time of a row and their colours; nothing is painted again when
  // the row shows what is shown.
  void showAge(const tables::SectorTitle& title);
  void clear();
  // Asks the sector assignment for the sector's choice, or warns when no log is loaded.
  void askForChoice();
  void applyHints();

  QLabel* caption() const { return caption_; }
  QToolButton* chooseButton() const { return choose_; }
  QWidget* agePanel() const { return agePanel_; }
  QLabel* ageLabel() const { return ageLabel_; }
  QLabel* timeLabel() const { return timeLabel_; }

 private:
  // While the sector's choice is open, whichever choose control asked for it, the
  // caption reads the waiting text (not while a chart group's "Снять отметки" has the
  // window open); at the end the caption it had comes back unless a choice
  // has set a new one meanwhile.
  void setWaiting(bool waiting);
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The caption's and read-outs' font colour and the age panel's background.
  void paintColours(tables::Rgb font, tables::Rgb panel);

  int sector_;
  LogSession& session_;
  SettingsBinding& settings_;
  SectorAssignment& sectors_;
  const Dialogs& dialogs_;
  QLabel* caption_ = nullptr;
  QToolButton* choose_ = nullptr;
  QWidget* agePanel_ = nullptr;
  QLabel* ageLabel_ = nullptr;
  QLabel* timeLabel_ = nullptr;
  tables::SectorTitle shown_;
  QString beforeWaiting_;  // the caption the waiting text stands in for
  bool waiting_ = false;   // the waiting text is shown
};

}  // namespace korvanta::ui
