#pragma once
// Paint events counted per widget, for tests that check what a step repaints.
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QString>
#include <QWidget>

namespace korvanta::ui::testing {

// Installed on the application, counts the paint events each widget receives while on.
struct PaintCounts : QObject {
  bool on = false;
  QHash<const QWidget*, int> counts;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (on && event->type() == QEvent::Paint && watched->isWidgetType())
      ++counts[static_cast<QWidget*>(watched)];
    return false;
  }
};

// A widget and its parents by class and object name, for a failure message.
inline QString describeWidget(const QWidget* w) {
  QString out;
  for (; w; w = w->parentWidget())
    out += QString("%1(%2) < ").arg(w->metaObject()->className(), w->objectName());
  return out;
}

}  // namespace korvanta::ui::testing
