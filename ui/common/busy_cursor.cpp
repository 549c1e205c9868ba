/*
 * Shows the wait cursor while an object lives, takes it down once on restore or destruction, and
 * counts each construction for activations().
 */
#include "ui/common/busy_cursor.h"

#include <QApplication>
#include <QCursor>

namespace korvanta::ui {

namespace {
int activationCount = 0;
}  // namespace

BusyCursor::BusyCursor() {
  ++activationCount;
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor() { restore(); }

void BusyCursor::restore() {
  // After a first call, later ones and the destructor return here, so each object pops Qt's
  // override cursor stack at most once.
  if (!shown_) return;
  shown_ = false;
  QApplication::restoreOverrideCursor();
}

int BusyCursor::activations() { return activationCount; }

}  // namespace korvanta::ui
