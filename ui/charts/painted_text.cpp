#include "ui/charts/painted_text.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "ui/common/fitted_text.h"
#include "ui/common/shown_text_accessible.h"
#include "ui/common/text_room.h"

namespace korvanta::ui {

namespace {

// The widest room a strip is given: a text is measured only as far as this room shows
// it, so a text of any length costs what a screen shows.
constexpr int kWidestRoom = 8192;

// A strip as assistive technology reads it: a static text named by the text it shows
// now, that text also through the text interface, its hint as the description, and a
// Press action doing what a click does on a strip that answers clicks.
class PaintedTextAccessible : public QAccessibleWidget, public ShownTextInterface {
 public:
  explicit PaintedTextAccessible(PaintedText* t) : QAccessibleWidget(t, QAccessible::StaticText) {}

  QString shownText() const override { return strip()->text(); }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return readText();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    if (strip()->answersClicks() && widget()->isEnabled()) names.prepend(pressAction());
    return names;
  }

  void doAction(const QString& name) override {
    if (name == pressAction()) {
      if (strip()->answersClicks() && widget()->isEnabled()) emit strip()->clicked();
      return;
    }
    QAccessibleWidget::doAction(name);
  }

 private:
  PaintedText* strip() const { return static_cast<PaintedText*>(widget()); }
};

QAccessibleInterface* paintedTextFactory(const QString&, QObject* object) {
  if (auto* t = qobject_cast<PaintedText*>(object)) return new PaintedTextAccessible(t);
  return nullptr;
}

}  // namespace

PaintedText::PaintedText(QWidget* parent, const QString& name) : QWidget(parent) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(paintedTextFactory);
    return true;
  }();
  (void)factoryInstalled;
  setObjectName(name);
  setAttribute(Qt::WA_OpaquePaintEvent, true);
}

bool PaintedText::answersClicks() const {
  return isSignalConnected(QMetaMethod::fromSignal(&PaintedText::clicked));
}

// A listening screen reader hears the new text and the new name (they are one).
void PaintedText::announceText(const QString& before) {
  if (!QAccessible::isActive() || before == text_) return;
  sendTextChange(this, -1, before, text_);
  sendNameChange(this, -1);
}

void PaintedText::setText(const QString& text) {
  if (text == text_ && leadLength_ < 0) return;
  const QString before = text_;
  leadWidth_ = 0;
  leadInk_ = 0;
  leadMeasured_ = true;
  leadLength_ = -1;
  tail_ = QStaticText();
  text_ = text;
  textWidth_ = -1;
  tailText_.clear();
  tailRoom_ = -1;
  elidedRoom_ = -1;
  announceText(before);
  if (autoWidth_) fitWidth();
  update();
}

void PaintedText::setTextParts(const QString& lead, const QString& tail) {
  if (leadLength_ == lead.size() && text_.size() == lead.size() + tail.size() && text_.startsWith(lead) &&
      text_.endsWith(tail))
    return;
  const bool sameTail = leadLength_ >= 0 && tailText_ == tail;
  if (!sameTail) {
    tailText_ = tail;
    tailRoom_ = -1;
  }
  const bool wasMeasured = leadMeasured_;
  const int oldLeadWidth = leadWidth_;
  const int oldLeadInk = leadInk_;
  const QString before = text_;
  leadLength_ = static_cast<int>(lead.size());
  text_ = lead + tail;
  leadMeasured_ = false;
  textWidth_ = -1;
  elidedRoom_ = -1;
  announceText(before);
  if (autoWidth_) fitWidth();
  if (!isVisible()) return;
  // A lead as wide as the one before leaves the tail where it stands: only the lead
  // is painted again (digits are equally wide, so most new values cost this little).
  measureLead();
  if (sameTail && wasMeasured && oldLeadWidth == leadWidth_)
    update(QRect(0, 0, textArea().left() + std::max(leadInk_, oldLeadInk) + 1, height()));
  else
    update();
}

void PaintedText::measureLead() const {
  if (leadMeasured_) return;
  leadMeasured_ = true;
  if (longerThanRoomShows(QStringView(text_).left(leadLength_), font(), kWidestRoom)) {
    // Wider than any room: the strip shows the text as one.
    leadWidth_ = leadInk_ = 2 * kWidestRoom;
    return;
  }
  const TextExtent lead = measureText(font(), QStringView(text_).left(leadLength_));
  leadWidth_ = static_cast<int>(std::ceil(lead.advance - 1.0 / 128));
  leadInk_ = lead.drawn;
}

// The tail as it fits the room after the lead (ending in "…" when it does not), laid
// out once for that room.
const QStaticText& PaintedText::tailFor(int room) {
  if (room != tailRoom_) {
    tailRoom_ = room;
    tail_ = QStaticText(elide_ ? fittedText(font(), tailText_, room) : roomPart(tailText_, font(), room));
    tail_.setTextFormat(Qt::PlainText);
    tail_.setPerformanceHint(QStaticText::AggressiveCaching);
    tail_.prepare(QTransform(), font());
  }
  return tail_;
}

int PaintedText::textWidth() const {
  // Measured up to the widest room: a text wider is a pixel wider than it, and one
  // longer than that room shows is not measured.
  if (textWidth_ < 0)
    textWidth_ = longerThanRoomShows(text_, font(), kWidestRoom)
                     ? kWidestRoom + 1
                     : std::min(drawnWidth(font(), text_), kWidestRoom + 1);
  return textWidth_;
}

int PaintedText::markWidth() const {
  if (markWidth_ < 0) markWidth_ = drawnWidth(font(), ellipsis());
  return markWidth_;
}

QRect PaintedText::textArea() const {
  return sunken_ ? rect().adjusted(3, 1, -3, -1) : rect().adjusted(2, 0, -2, 0);
}

void PaintedText::setBackColour(const QColor& c) {
  if (c == back_) return;
  back_ = c;
  update();
}

void PaintedText::setTextColour(const QColor& c) {
  if (c == fore_) return;
  fore_ = c;
  update();
}

void PaintedText::setOutlineColour(const QColor& c) {
  if (c == outline_) return;
  outline_ = c;
  update();
}

void PaintedText::setTransparent(bool on) {
  if (on == transparent_) return;
  transparent_ = on;
  setAttribute(Qt::WA_OpaquePaintEvent, !on);
  setAttribute(Qt::WA_TranslucentBackground, on);
  update();
}

void PaintedText::setAlignment(Qt::Alignment a) {
  align_ = a;
  update();
}

void PaintedText::setSunken(bool on) {
  sunken_ = on;
  update();
}

void PaintedText::setAutoWidth(bool on) {
  autoWidth_ = on;
  if (on) fitWidth();
}

void PaintedText::setElided(bool on) {
  elide_ = on;
  update();
}

void PaintedText::setPaddingGivesWay(bool on) {
  paddingGivesWay_ = on;
  elidedRoom_ = -1;
  update();
}

void PaintedText::setWidthLimit(int px) {
  if (px == widthLimit_) return;
  widthLimit_ = px;
  if (autoWidth_) fitWidth();
}

void PaintedText::fitWidth() {
  QSize s = sizeHint();
  if (widthLimit_ >= 0) s.setWidth(std::min(s.width(), widthLimit_));
  resize(s);
}

QSize PaintedText::sizeHint() const {
  return {textWidth() + (sunken_ ? 8 : 4), QFontMetrics(font()).height() + 2};
}

// A left click (press and release on the strip) and a left double click; a strip that
// nobody listens to lets the mouse pass to what holds it.
void PaintedText::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) &&
      isSignalConnected(QMetaMethod::fromSignal(&PaintedText::clicked))) {
    emit clicked();
    e->accept();
    return;
  }
  QWidget::mouseReleaseEvent(e);
}

void PaintedText::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton &&
      isSignalConnected(QMetaMethod::fromSignal(&PaintedText::doubleClicked))) {
    emit doubleClicked();
    e->accept();
    return;
  }
  QWidget::mouseDoubleClickEvent(e);
}

void PaintedText::changeEvent(QEvent* e) {
  if (e->type() == QEvent::FontChange) {
    elidedRoom_ = -1;
    textWidth_ = -1;
    markWidth_ = -1;
    tailRoom_ = -1;
    leadMeasured_ = leadLength_ < 0;
    if (autoWidth_) fitWidth();
  }
  QWidget::changeEvent(e);
}

// The lead stands whole with room after it for at least "…" of the tail.
bool PaintedText::paintsLeadAndTail(const QRect& area) const {
  if (leadLength_ >= 0) measureLead();
  return leadLength_ >= 0 && !outline_.isValid() && (align_ & Qt::AlignLeft) && leadInk_ <= area.width() &&
         leadWidth_ + markWidth() <= area.width();
}

const QString& PaintedText::wholeOrElided(int room, int* width) const {
  const bool shownWhole = elide_ ? textWidth() <= room : !longerThanRoomShows(text_, font(), room + 4);
  if (shownWhole) {
    if (width) *width = textWidth();
    return text_;
  }
  if (elidedRoom_ != room) {
    if (elide_) {
      const QString bare = paddingGivesWay_ ? text_.trimmed() : text_;
      elidedText_ = fittedText(font(), bare, room);
    } else {
      // A text the strip cuts at its edge: its letters up to past the edge.
      elidedText_ = roomPart(text_, font(), room + 4);
    }
    elidedTextWidth_ = drawnWidth(font(), elidedText_);
    elidedRoom_ = room;
  }
  if (width) *width = elidedTextWidth_;
  return elidedText_;
}

QString PaintedText::drawnText() const {
  const QRect r = textArea();
  if (paintsLeadAndTail(r)) {
    const int tailRoom = r.right() + 1 - (r.left() + leadWidth_);
    return text_.left(leadLength_) +
           (elide_ ? fittedText(font(), tailText_, tailRoom) : roomPart(tailText_, font(), tailRoom));
  }
  return wholeOrElided(r.width());
}

QString PaintedText::cutText() const {
  if (!elide_ || text_.isEmpty()) return {};
  return drawnText() == text_ ? QString() : boundedWhole(text_);
}

void PaintedText::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  if (sunken_) {
    // The ground with its sunken frame is drawn once per size and colour and then
    // copied: one painter call instead of five on every new value.
    if (ground_.size() != size() || ground_.pixelColor(1, 1) != back_) {
      ground_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
      ground_.fill(back_);
      QPainter gp(&ground_);
      const QRect b = ground_.rect();
      gp.setPen(QColor(128, 128, 128));
      gp.drawLine(b.topLeft(), b.topRight());
      gp.drawLine(b.topLeft(), b.bottomLeft());
      gp.setPen(Qt::white);
      gp.drawLine(b.bottomLeft(), b.bottomRight());
      gp.drawLine(b.topRight(), b.bottomRight());
    }
    p.drawImage(e->rect().topLeft(), ground_, e->rect());
  } else if (!transparent_) {
    p.fillRect(e->rect(), back_);
  }
  const QRect r = textArea();
  p.setFont(font());
  const QFontMetrics fm(font());
  const int baseline = r.top() + (r.height() - fm.height()) / 2 + fm.ascent();
  if (paintsLeadAndTail(r)) {
    // The lead on its baseline (no line layout), then the laid-out tail right after it.
    p.setPen(fore_);
    p.drawText(QPoint(r.left(), baseline), text_.left(leadLength_));
    const int tailLeft = r.left() + leadWidth_;
    if (e->rect().right() >= tailLeft)
      p.drawStaticText(tailLeft, baseline - fm.ascent(), tailFor(r.right() + 1 - tailLeft));
    return;
  }
  // The text on its baseline (no line layout for a value of a few letters), placed by
  // the width it is drawn at.
  int width = 0;
  const QString& shown = wholeOrElided(r.width(), &width);
  int x = r.left();
  if (align_ & Qt::AlignRight) x = r.right() + 1 - width;
  if (align_ & Qt::AlignHCenter) x = r.left() + (r.width() - width) / 2;
  if (outline_.isValid()) {
    p.setPen(outline_);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (dx != 0 || dy != 0) p.drawText(QPoint(x + dx, baseline + dy), shown);
  }
  p.setPen(fore_);
  p.drawText(QPoint(x, baseline), shown);
}

}  // namespace korvanta::ui
