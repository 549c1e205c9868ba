#pragma once
// Finding a window's controls by their object names and clicking list rows, as the
// tests drive the program through what a user sees.
#include <QAbstractItemView>
#include <QObject>
#include <QString>
#include <QtTest>

namespace korvanta::ui::testing {

// The child control of this name; a missing control ends the test program.
template <typename T>
T* child(QObject* w, const QString& name) {
  T* c = w->findChild<T*>(name);
  if (!c) qFatal("no control %s", qPrintable(name));
  return c;
}

// Scrolls row `row` into view and clicks its first column.
inline void clickRow(QAbstractItemView* view, int row) {
  view->scrollTo(view->model()->index(row, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    view->visualRect(view->model()->index(row, 0)).center());
}

}  // namespace korvanta::ui::testing
