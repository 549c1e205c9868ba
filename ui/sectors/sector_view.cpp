/*
 * Builds one sector of the parameter tab from stock widgets inside a ScrollBox: a bold header
 * label that carries the "..." choose button and the stale mark, and twelve panels, each holding a
 * value label and a Gauge with a name label laid over it. Every panel starts hidden. Widget sizes
 * are set only in relayout, which the scroll box calls with its width; it stretches the header and
 * panels to that width and pins the stale mark to the right edge. The hint setters write straight
 * into the widgets' tool tips.
 */
#include "ui/sectors/sector_view.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/app/layout.h"
#include "ui/common/colours.h"
#include "ui/common/scroll_box.h"
#include "ui/common/widgets.h"
#include "ui/views/gauge.h"

namespace korvanta::ui {

SectorView::SectorView(int sector, QWidget* parent) : QWidget(parent), sector_(sector) {
  const QString s = QString::number(sector);
  setObjectName("P1_" + s);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(1, 1, 1, 1);
  scroll_ = named(new ScrollBox(this), "Scroll1_" + s);
  v->addWidget(scroll_);
  QWidget* content = scroll_->content();
  header_ = label(content, "PScroll1_" + s, emptySectorCaption());
  paint(header_, colours::gray, Qt::white);
  QFont hf = header_->font();
  hf.setBold(true);
  header_->setFont(hf);
  // The caption's leading blanks leave room for the "..." button, but blanks of
  // our font are narrower than the button, so a small indent makes up the rest;
  // the right margin keeps the text off the stale mark.
  header_->setContentsMargins(8, 0, 80, 0);
  header_->setWordWrap(true);
  choose_ = named(new QToolButton(header_), "ButScroll1_" + s);
  choose_->setText("...");
  choose_->setGeometry(4, 8, 22, 21);
  stale_ = ui::staleMark(header_, "PNoIzm1_" + s, &staleFrames_, &staleTime_, "LKadr1_" + s, "LTim1_" + s);
  for (int n = 0; n < 12; ++n) {
    ParamSlot& slot = params_[n];
    const QString id = s + "_" + twoDigits(n);
    slot.panel = panel(content, "P1_" + id);
    paint(slot.panel, colours::silver, Qt::black);
    slot.value = label(slot.panel, "LZ1_" + id, "---");
    QFont vf("Liberation Sans");
    vf.setPixelSize(15);
    vf.setBold(true);
    slot.value->setFont(vf);
    slot.value->setAlignment(Qt::AlignCenter);
    slot.value->setGeometry(2, 2, 72, 21);
    slot.gauge = named(new Gauge(slot.panel), "G1_" + id);
    slot.gauge->setForeColour(colours::infoBk);
    slot.name = label(slot.gauge, "LN1_" + id);
    // The name label sits on top of the gauge, so letting mouse events pass through it is what
    // lets clicks reach the gauge underneath.
    slot.name->setAttribute(Qt::WA_TransparentForMouseEvents);
    slot.panel->hide();
  }
  scroll_->setRelayout([this](int w) { relayout(w); });
}

void SectorView::relayout(int w) {
  header_->setGeometry(0, 0, w, layout::kSectorHeaderHeight);
  // The 75-pixel stale mark is kept 2 pixels in from the right edge and from the top and bottom;
  // at w = 400 it starts at x 323 and ends before 398.
  stale_->setGeometry(w - 75 - 2, 2, 75, layout::kSectorHeaderHeight - 4);
  for (int n = 0; n < 12; ++n) {
    ParamSlot& slot = params_[n];
    slot.panel->setGeometry(header_->x(), layout::panelTop(n), header_->width(), 25);
    // The gauge starts at x 83, right of the value box (x 2, width 72), and stops 2 pixels short
    // of the panel's right edge; the max keeps a panel narrower than 85 from getting a negative
    // gauge width.
    slot.gauge->setGeometry(83, 2, std::max(0, slot.panel->width() - 85), 21);
    slot.name->setGeometry(4, 0, slot.gauge->width() - 4, 21);
  }
}

void SectorView::setStaleHint(const QString& hint) { stale_->setToolTip(hint); }

void SectorView::setChooseHint(const QString& hint) { header_->setToolTip(hint); }

}  // namespace korvanta::ui
