/*
 * Fills every hook with the stock Qt call: the application beep, message boxes titled with the
 * application name, and QDialog::exec.
 */
#include "ui/selection/selection_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

namespace korvanta::ui {

SelectionDialogs SelectionDialogs::standard() {
  SelectionDialogs d;
  d.beep = [] { QApplication::beep(); };
  d.warn = [](QWidget* p, const QString& t) { QMessageBox::warning(p, QApplication::applicationName(), t); };
  d.error = [](QWidget* p, const QString& t) {
    QMessageBox::critical(p, QApplication::applicationName(), t);
  };
  d.info = [](QWidget* p, const QString& t) {
    QMessageBox::information(p, QApplication::applicationName(), t);
  };
  d.ask = [](QWidget* p, const QString& t) {
    // No is the default button, so Enter answers No and ask returns false.
    return QMessageBox::question(p, QApplication::applicationName(), t, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
  };
  d.exec = [](QDialog& dialog) { return dialog.exec(); };
  return d;
}

}  // namespace korvanta::ui
