#pragma once
// The parts of the main window a load command works with, built bare for the load
// command's tests and the load benchmark: the frame row, and a first page with the
// chooser column on the left and the log column on the right. The general table
// page and the session are the program's own classes.
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QString>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <initializer_list>

#include "ui/app/frame_navigation.h"

namespace korvanta::ui::testing {

// Track bar, frame and time labels and raw line, placed in `column` one under the
// other, with the hex choice made; the char choice is left to the caller.
inline FrameRowWidgets addFrameRow(QWidget* window, QBoxLayout* column) {
  FrameRowWidgets row;
  row.track = new QSlider(Qt::Horizontal, window);
  row.frameLabel = new QLabel(window);
  row.timeLabel = new QLabel(window);
  row.rawLine = new QLineEdit(window);
  row.rawHex = new QRadioButton("hex", window);
  row.rawHex->setChecked(true);
  for (QWidget* w : std::initializer_list<QWidget*>{row.track, row.frameLabel, row.timeLabel, row.rawLine})
    column->addWidget(w);
  return row;
}

struct ProfilePage {
  QWidget* chooser = nullptr;  // the load command's chooser column
  QWidget* log = nullptr;      // and its log column
};

inline ProfilePage addProfilePage(QTabWidget* pages, const QString& title) {
  auto* first = new QWidget;
  auto* firstRow = new QHBoxLayout(first);
  ProfilePage page;
  page.chooser = new QWidget;
  page.chooser->setLayout(new QVBoxLayout);
  page.log = new QWidget;
  page.log->setLayout(new QVBoxLayout);
  firstRow->addWidget(page.chooser);
  firstRow->addWidget(page.log);
  pages->addTab(first, title);
  return page;
}

}  // namespace korvanta::ui::testing
