#include "ui/common/guarded_splitter.h"

#include <QMouseEvent>
#include <QSplitterHandle>

namespace korvanta::ui {

namespace {

class GuardedHandle : public QSplitterHandle {
 public:
  GuardedHandle(Qt::Orientation orientation, GuardedSplitter* owner)
      : QSplitterHandle(orientation, owner), owner_(owner) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) grabOffset_ = along(e->position().toPoint());
    QSplitterHandle::mousePressEvent(e);
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    if (e->buttons() & Qt::LeftButton) {
      const int proposed = along(parentWidget()->mapFromGlobal(e->globalPosition().toPoint())) - grabOffset_;
      if (!owner_->accepts(proposed)) return;
    }
    QSplitterHandle::mouseMoveEvent(e);
  }

 private:
  int along(const QPoint& p) const { return orientation() == Qt::Horizontal ? p.x() : p.y(); }

  GuardedSplitter* owner_;
  int grabOffset_ = 0;
};

}  // namespace

GuardedSplitter::GuardedSplitter(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent) {
  // The handle follows the pointer while it is dragged, so a refused step leaves it in
  // place; a rubber band would move it only at the release.
  setOpaqueResize(true);
}

QSplitterHandle* GuardedSplitter::createHandle() { return new GuardedHandle(orientation(), this); }

}  // namespace korvanta::ui
