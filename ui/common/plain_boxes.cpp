#include "ui/common/plain_boxes.h"

#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>

namespace korvanta::ui {

PlainBoxes::PlainBoxes(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

bool PlainBoxes::eventFilter(QObject* watched, QEvent* e) {
  // A box puts its labels in place (its layout made their parent) before it sets their
  // texts, and lays them out first when it is shown, after it is polished.
  if (e->type() == QEvent::ChildAdded) {
    if (!qobject_cast<QMessageBox*>(watched)) return false;
    if (auto* label = qobject_cast<QLabel*>(static_cast<QChildEvent*>(e)->child()))
      label->setTextFormat(Qt::PlainText);
  } else if (e->type() == QEvent::Polish) {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (!box) return false;
    for (QLabel* label : box->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
      label->setTextFormat(Qt::PlainText);
  }
  return false;
}

}  // namespace korvanta::ui
