#include "ui/common/elided_controls.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace korvanta::ui {

namespace {

const QString& fewLetters() {
  static const QString text = QStringLiteral("Лог…");
  return text;
}

// The least room of a check or radio: its mark and a few letters, at its own height.
QSize fewLettersButton(const QAbstractButton& button, QStyle::ContentsType type, QStyleOptionButton option) {
  option.text = fewLetters();
  const QFontMetrics& m = button.fontMetrics();
  const QSize few = button.style()->sizeFromContents(
      type, &option, QSize(m.horizontalAdvance(option.text), m.height()), &button);
  return QSize(few.width(), button.sizeHint().height());
}

// Draws a check or radio with its caption cut to the room its style gives the caption.
template <typename Button>
void paintElided(Button& button, QStyle::SubElement contents, QStyle::ControlElement control,
                 QStyleOptionButton option) {
  QStylePainter painter(&button);
  const QRect room = button.style()->subElementRect(contents, &option, &button);
  option.text = button.fontMetrics().elidedText(button.text(), Qt::ElideRight, room.width());
  painter.drawControl(control, option);
}

}  // namespace

ElidedRadioButton::ElidedRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
  setToolTip(text);
}

QSize ElidedRadioButton::minimumSizeHint() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  return fewLettersButton(*this, QStyle::CT_RadioButton, option);
}

void ElidedRadioButton::paintEvent(QPaintEvent*) {
  QStyleOptionButton option;
  initStyleOption(&option);
  paintElided(*this, QStyle::SE_RadioButtonContents, QStyle::CE_RadioButton, option);
}

ElidedCheckBox::ElidedCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
  setToolTip(text);
}

QSize ElidedCheckBox::minimumSizeHint() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  return fewLettersButton(*this, QStyle::CT_CheckBox, option);
}

void ElidedCheckBox::paintEvent(QPaintEvent*) {
  QStyleOptionButton option;
  initStyleOption(&option);
  paintElided(*this, QStyle::SE_CheckBoxContents, QStyle::CE_CheckBox, option);
}

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

QSize ElidedLabel::minimumSizeHint() const {
  const QMargins m = contentsMargins();
  return QSize(fontMetrics().horizontalAdvance(fewLetters()) + m.left() + m.right(),
               fontMetrics().height() + m.top() + m.bottom());
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect room = contentsRect();
  painter.setPen(palette().color(foregroundRole()));
  painter.setFont(font());
  painter.drawText(room, static_cast<int>(alignment()) | Qt::TextSingleLine,
                   fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
}

}  // namespace korvanta::ui
