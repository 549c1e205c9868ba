/*
 * Builds the dialog callbacks from real Qt message boxes and the open-file dialog, each box titled
 * with the application's name; `help` stays unset.
 */
#include "ui/intake/user_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace korvanta::ui {

UserDialogs UserDialogs::standard() {
  UserDialogs d;
  d.error = [](QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QApplication::applicationName(), text, QMessageBox::Ok);
  };
  d.warning = [](QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, QApplication::applicationName(), text, QMessageBox::Ok);
  };
  d.beep = [] { QApplication::beep(); };
  d.openFile = [](QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                  int filterIndex) {
    const QStringList filters = filter.split(QStringLiteral(";;"));
    // The index is 1-based, and value() gives an empty string when it is out of range: an index of
    // 0 reads filters.value(-1), so no filter is preselected.
    QString selected = filters.value(filterIndex - 1);
    return QFileDialog::getOpenFileName(parent, title, folder, filter, &selected);
  };
  return d;
}

}  // namespace korvanta::ui
