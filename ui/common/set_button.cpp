#include "ui/common/set_button.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

#include "ui/common/as_written.h"
#include "ui/common/fitted_text.h"
#include "ui/common/text_room.h"
#include "ui/common/widgets.h"

namespace korvanta::ui {

namespace {

// The name starts this far from the button's left edge; the mark stands there in front
// of it, with this gap between them.
constexpr int kLeftPadding = 10;
constexpr int kMarkGap = 4;
constexpr int kMarkSize = 16;

}  // namespace

SetButton::SetButton(QWidget* parent) : QPushButton(parent) {
  setCheckable(true);
  // A button gives way to its column: it may be narrower than its name (which is then cut
  // with "…"), never wider than the column that holds it.
  setSizePolicy(QSizePolicy::Expanding, sizePolicy().verticalPolicy());
  setIconSize(QSize(kMarkSize, kMarkSize));
  setProperty("changeMark", false);
}

QString SetButton::changeMarkDescription() { return QStringLiteral("Набор изменён"); }

QIcon SetButton::changeMarkIcon() {
  static const QIcon icon = [] {
    QPixmap pix(kMarkSize, kMarkSize);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xe8, 0x6a, 0x10));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(Qt::white, 1.6));
    for (double a : {0.0, 60.0, 120.0}) {
      p.save();
      p.translate(8, 8);
      p.rotate(a);
      p.drawLine(QPointF(0, -4.5), QPointF(0, 4.5));
      p.restore();
    }
    p.end();
    return QIcon(pix);
  }();
  return icon;
}

void SetButton::showSet(const QString& caption, const QString& parameters, bool marked) {
  caption_ = boundedWhole(caption);
  parameters_ = boundedWhole(parameters);
  marked_ = marked;
  // The text stays the name (what reads it sees it whole, up to the bounded length), its
  // "&" no shortcut's mark; only the painting cuts it.
  setText(captionAsWritten(caption_));
  setAccessibleName(caption_);
  setIcon(marked ? changeMarkIcon() : QIcon());
  setProperty("changeMark", marked);
  updateHint();
  updateGeometry();
  update();
}

QRect SetButton::markRect() const {
  const int shift = isDown() || isChecked() ? 1 : 0;
  return QRect(kLeftPadding + shift, (height() - kMarkSize) / 2 + shift, kMarkSize, kMarkSize);
}

QRect SetButton::captionRoom() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  const int shift = isDown() || isChecked() ? 1 : 0;
  const int left = kLeftPadding + shift + (icon().isNull() ? 0 : kMarkSize + kMarkGap);
  const int right = contents.right() + shift;
  return QRect(left, contents.top() + shift, std::max(0, right + 1 - left), contents.height());
}

void SetButton::updateHint() {
  // A button not shown has no room of its own yet to judge the name by.
  const bool cut = isVisible() && fittedText(font(), caption_, captionRoom().width()) != caption_;
  QString hint = parameters_;
  if (cut) hint = parameters_.isEmpty() ? caption_ : caption_ + QLatin1Char('\n') + parameters_;
  setToolTip(wrappedHint(hint));
  // The change mark is drawn, not written in the name: assistive technology is told it as
  // the button's description, before the hint it would read there otherwise.
  setAccessibleDescription(marked_ ? changeMarkDescription() + (hint.isEmpty() ? QString() : "\n" + hint)
                                   : hint);
}

QSize SetButton::sizeHint() const {
  // The name measured as far as the widest screen could show it, never further.
  const QString part = roomPart(caption_, font(), widestScreenWidth());
  const int text = std::min(drawnWidth(font(), part), widestScreenWidth());
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  option.icon = QIcon();
  const QSize frame =
      style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(0, fontMetrics().height()), this);
  const int mark = icon().isNull() ? 0 : kMarkSize + kMarkGap;
  return QSize(kLeftPadding + mark + text + frame.width(), std::max(frame.height(), kMarkSize + 4));
}

QSize SetButton::minimumSizeHint() const {
  // The mark and a letter or two with "…": the name gives way to the room.
  const QSize whole = sizeHint();
  const int mark = icon().isNull() ? 0 : kMarkSize + kMarkGap;
  return QSize(std::min(whole.width(), kLeftPadding + mark + 3 * fontMetrics().averageCharWidth() + 8),
               whole.height());
}

void SetButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // The style draws the face and the focus; the mark and the name are placed here.
  option.text.clear();
  option.icon = QIcon();
  painter.drawControl(QStyle::CE_PushButton, option);
  if (!icon().isNull())
    icon().paint(&painter, markRect(), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled,
                 isChecked() ? QIcon::On : QIcon::Off);
  const QRect room = captionRoom();
  shown_ = fittedText(font(), caption_, room.width());
  const QPalette::ColorGroup group = !isEnabled()       ? QPalette::Disabled
                                     : isActiveWindow() ? QPalette::Active
                                                        : QPalette::Inactive;
  painter.setPen(palette().color(group, QPalette::ButtonText));
  painter.setFont(font());
  painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown_);
}

void SetButton::resizeEvent(QResizeEvent* event) {
  QPushButton::resizeEvent(event);
  updateHint();
}

void SetButton::showEvent(QShowEvent* event) {
  QPushButton::showEvent(event);
  updateHint();
}

void SetButton::changeEvent(QEvent* event) {
  QPushButton::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) updateHint();
}

}  // namespace korvanta::ui
