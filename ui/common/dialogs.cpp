#include "ui/common/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <algorithm>

namespace korvanta::ui {

Dialogs Dialogs::standard() {
  Dialogs d;
  d.beep = [] { QApplication::beep(); };
  d.warn = [](QWidget* p, const QString& t) { QMessageBox::warning(p, QApplication::applicationName(), t); };
  d.error = [](QWidget* p, const QString& t) {
    QMessageBox::critical(p, QApplication::applicationName(), t);
  };
  d.info = [](QWidget* p, const QString& t) {
    QMessageBox::information(p, QApplication::applicationName(), t);
  };
  d.ask = [](QWidget* p, const QString& t) {
    return QMessageBox::question(p, QApplication::applicationName(), t, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
  };
  d.confirm = [](QWidget* p, const QString& t) {
    return QMessageBox::question(p, QApplication::applicationName(), t, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
  };
  d.exec = [](QDialog& dialog) { return dialog.exec(); };
  d.openFile = [](QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                  int filterIndex) {
    const QStringList filters = filter.split(QStringLiteral(";;"));
    QString selected = filters.value(filterIndex - 1);
    return QFileDialog::getOpenFileName(parent, title, folder, filter, &selected);
  };
  d.saveFile = [](QWidget* parent, const QString& title, const QString& proposed, const QStringList& filters,
                  int& filterIndex) {
    QString selected = filters.value(filterIndex - 1);
    // The caller asks before replacing, naming the file that is replaced (a link's target).
    const QString path =
        QFileDialog::getSaveFileName(parent, title, proposed, filters.join(QStringLiteral(";;")), &selected,
                                     QFileDialog::DontConfirmOverwrite);
    filterIndex = std::max<int>(1, static_cast<int>(filters.indexOf(selected)) + 1);
    return path;
  };
  return d;
}

}  // namespace korvanta::ui
