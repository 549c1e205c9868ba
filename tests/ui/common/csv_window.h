#pragma once
// The main window of a test that loads a CSV file as a user does: its settings in a
// folder of the test's own, one screen of 1280 x 800, every question answered Yes, every
// warning, error and note kept, and the file dialog answering the test's file.
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "ui/app/main_window.h"

namespace korvanta::ui::testing {

inline StartUpOptions csvWindowStartUp(const QTemporaryDir& dir, const QString& csvPath, QStringList& told) {
  StartUpOptions o;
  o.settingsPath = dir.filePath("Korvanta.ini").toStdString();
  o.programFolder = dir.path().toStdString();
  o.screens = {QRect(0, 0, 1280, 800)};
  o.dialogs.ask = [](QWidget*, const QString&) { return true; };
  o.dialogs.warn = o.dialogs.error = o.dialogs.info = [&told](QWidget*, const QString& t) { told << t; };
  o.dialogs.beep = [] {};
  // Choosing the CSV kind asks for the file at once: this one.
  o.dialogs.openFile = [csvPath](QWidget*, const QString&, const QString&, const QString&, int) {
    return csvPath;
  };
  return o;
}

}  // namespace korvanta::ui::testing
