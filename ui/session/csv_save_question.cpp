#include "ui/session/csv_save_question.h"

#include "core/selection/selection_texts.h"
#include "ui/common/cp1251_text.h"

namespace korvanta::ui {

bool csvSaveGoesAhead(const Dialogs& dialogs, QWidget* parent) {
  // A set of a CSV log may name other columns when a later CSV file is loaded: the
  // user goes ahead only by choosing to.
  return dialogs.ask && dialogs.ask(parent, fromCp(selection::csvSaveQuestion()));
}

}  // namespace korvanta::ui
