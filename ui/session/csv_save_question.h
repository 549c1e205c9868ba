#pragma once
// The question asked before a parameter set is saved while a CSV log is loaded: the
// same on every road to the save (the selection window's save button and a chart
// group's), a plain question with no beep, "Нет" as its default button and Escape
// as "Нет".
#include "ui/common/dialogs.h"

class QWidget;

namespace korvanta::ui {

// True only when the user answers "Да".
bool csvSaveGoesAhead(const Dialogs& dialogs, QWidget* parent);

}  // namespace korvanta::ui
