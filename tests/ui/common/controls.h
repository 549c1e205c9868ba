#pragma once
// Finding a window's controls by their object names, clicking list rows and dragging
// splitters, as the tests drive the program through what a user sees.
#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QObject>
#include <QSplitter>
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

// Drags the splitter's handle so that it would stand at `to` (its position in the
// splitter, the first side's width), pressed at its middle and released there.
inline void dragHandle(QSplitter* split, int to) {
  QSplitterHandle* handle = split->handle(1);
  const QPoint grab(handle->width() / 2, handle->height() / 2);
  const QPoint from = handle->mapToGlobal(grab);
  const QPoint target = split->mapToGlobal(QPoint(to + grab.x(), handle->y() + grab.y()));
  const auto send = [handle](QEvent::Type type, const QPoint& global, Qt::MouseButton button,
                             Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(handle->mapFromGlobal(global)), QPointF(global), button, held,
                  Qt::NoModifier);
    QApplication::sendEvent(handle, &e);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
}

}  // namespace korvanta::ui::testing
