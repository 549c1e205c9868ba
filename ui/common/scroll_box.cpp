#include "ui/common/scroll_box.h"

#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace korvanta::ui {

ScrollBox::ScrollBox(QWidget* parent) : QScrollArea(parent), content_(new QWidget) {
  setWidgetResizable(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFrameShape(QFrame::StyledPanel);
  setWidget(content_);
  setFocusPolicy(Qt::ClickFocus);
  // A child's size hint changed (a row of it shown or hidden): the toolkit asks the
  // content, which places nothing itself, to lay out again.
  content_->installEventFilter(this);
}

int ScrollBox::contentWidth() const {
  // Leave room for the vertical bar once it is shown, so nothing slides under it.
  return viewport()->width();
}

void ScrollBox::fitContent() {
  const int w = contentWidth();
  if (relayout_) relayout_(w);
  int bottom = 0;
  int right = w;
  for (QWidget* c : content_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (c->isHidden()) continue;
    bottom = std::max(bottom, c->geometry().bottom() + 1);
    right = std::max(right, c->geometry().right() + 1);
  }
  content_->resize(right, std::max(bottom, 1));
}

void ScrollBox::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  fitContent();
}

void ScrollBox::showEvent(QShowEvent* e) {
  QScrollArea::showEvent(e);
  // While hidden the toolkit tells the content of no child's change.
  fitContent();
}

bool ScrollBox::eventFilter(QObject* watched, QEvent* e) {
  if (watched == content_ && e->type() == QEvent::LayoutRequest) fitContent();
  return QScrollArea::eventFilter(watched, e);
}

}  // namespace korvanta::ui
