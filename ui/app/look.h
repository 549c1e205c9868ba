#pragma once
// The program's look, shared by the program and its screenshot runs: the
// UI font (Liberation Sans, metric-compatible with Arial) and hints that come
// up after 100 ms; and Qt's own texts (dialog buttons, the file dialog) in Russian.
class QApplication;

namespace korvanta::ui {

void applyLook(QApplication& app);
// Installs Qt's Russian translations when they are on the system; returns whether they were found.
bool installRussianTranslations(QApplication& app);

}  // namespace korvanta::ui
