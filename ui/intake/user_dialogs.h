#pragma once
// How the log tab talks to the user: error boxes, the beep, the file dialog and the
// help window. Tests replace them to answer without a modal loop.
#include <QString>

#include <functional>

class QWidget;

namespace korvanta::ui {

struct UserDialogs {
  // A modal error box with one OK button.
  std::function<void(QWidget* parent, const QString& text)> error;
  // A modal warning box with one OK button: what a finished load has to tell.
  std::function<void(QWidget* parent, const QString& text)> warning;
  std::function<void()> beep;
  // The open dialog: title, initial folder, filter, 1-based filter index; "" = cancelled.
  std::function<QString(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                        int filterIndex)>
      openFile;
  // The help window, modal.
  std::function<void(const QString& caption, const QString& text)> help;

  // Real message boxes and dialogs; `help` is left for the owner of the help window.
  static UserDialogs standard();
};

}  // namespace korvanta::ui
