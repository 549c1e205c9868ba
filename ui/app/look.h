#pragma once
// The program's look, shared by the program and its screenshot runs: the
// UI font (metric-compatible with the original's Arial) and hints that come
// up after 100 ms.
class QApplication;

namespace korvanta::ui {

void applyLook(QApplication& app);

}  // namespace korvanta::ui
