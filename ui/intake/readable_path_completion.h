#pragma once
// Completion of the log field from the folder its text names, with every file listed
// by the name the user reads: a name that is no UTF-8 (a log from an old archive or
// card, in Windows-1251 bytes) as its Windows-1251 reading, which the load follows back
// to the file. The file dialog of the toolkit leaves such names out.
class QLineEdit;

namespace korvanta::ui {

void completeReadablePaths(QLineEdit* field);

}  // namespace korvanta::ui
