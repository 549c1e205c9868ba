#pragma once
// How the selection window, the set-saving dialog and the sector chooser talk to
// the user: a beep, message boxes, and the modal run of a dialog. Tests replace
// them to answer without a modal loop.
#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace korvanta::ui {

struct SelectionDialogs {
  std::function<void()> beep;
  std::function<void(QWidget* parent, const QString& text)> warn;   // warning box, OK
  std::function<void(QWidget* parent, const QString& text)> error;  // error box, OK
  std::function<void(QWidget* parent, const QString& text)> info;   // information box, OK
  std::function<bool(QWidget* parent, const QString& text)> ask;    // Yes / No; true for Yes
  // Runs a dialog modally and returns its result.
  std::function<int(QDialog& dialog)> exec;

  static SelectionDialogs standard();
};

}  // namespace korvanta::ui
