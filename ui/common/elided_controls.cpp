#include "ui/common/elided_controls.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "ui/common/as_written.h"
#include "ui/common/fitted_text.h"
#include "ui/common/text_room.h"

namespace korvanta::ui {

namespace {

const QString& fewLetters() {
  static const QString text = QStringLiteral("Лог…");
  return text;
}

// The widest room a caption is given: one longer than this room shows is no wider.
constexpr int kWidestRoom = 8192;

// Whether `text` is longer than the widest room shows in `font`.
bool longerThanAnyRoom(const QString& text, const QFont& font) {
  return longerThanRoomShows(text, font, kWidestRoom);
}

// The room of a check, a radio or a push button whose caption is `textWidth` pixels wide:
// its mark or frame and the caption, at the height of one line.
QSize buttonAround(const QAbstractButton& button, QStyle::ContentsType type, QStyleOptionButton option,
                   int textWidth) {
  option.text = fewLetters();
  const QFontMetrics& m = button.fontMetrics();
  return button.style()->sizeFromContents(type, &option, QSize(textWidth, m.height()), &button);
}

// The least room of a check, a radio or a push button: its mark or frame and a few
// letters, at its own height.
QSize fewLettersButton(const QAbstractButton& button, QStyle::ContentsType type,
                       const QStyleOptionButton& option) {
  const QSize few = buttonAround(button, type, option, button.fontMetrics().horizontalAdvance(fewLetters()));
  return QSize(few.width(), button.sizeHint().height());
}

// The style's names for the parts of a check, a radio and a push button.
template <typename Button>
struct ButtonParts;
template <>
struct ButtonParts<QRadioButton> {
  static constexpr QStyle::ContentsType kContents = QStyle::CT_RadioButton;
  static constexpr QStyle::SubElement kCaption = QStyle::SE_RadioButtonContents;
  static constexpr QStyle::ControlElement kControl = QStyle::CE_RadioButton;
};
template <>
struct ButtonParts<QPushButton> {
  static constexpr QStyle::ContentsType kContents = QStyle::CT_PushButton;
  static constexpr QStyle::SubElement kCaption = QStyle::SE_PushButtonContents;
  static constexpr QStyle::ControlElement kControl = QStyle::CE_PushButton;
};
template <>
struct ButtonParts<QCheckBox> {
  static constexpr QStyle::ContentsType kContents = QStyle::CT_CheckBox;
  static constexpr QStyle::SubElement kCaption = QStyle::SE_CheckBoxContents;
  static constexpr QStyle::ControlElement kControl = QStyle::CE_CheckBox;
};

}  // namespace

template <typename Button>
ElidedButton<Button>::ElidedButton(const QString& text, QWidget* parent) : Button(text, parent) {}

template <typename Button>
QSize ElidedButton<Button>::sizeHint() const {
  if (!longerThanAnyRoom(this->text(), this->font())) return Button::sizeHint();
  QStyleOptionButton option;
  this->initStyleOption(&option);
  return buttonAround(*this, ButtonParts<Button>::kContents, option, kWidestRoom + 1);
}

template <typename Button>
QSize ElidedButton<Button>::minimumSizeHint() const {
  QStyleOptionButton option;
  this->initStyleOption(&option);
  return fewLettersButton(*this, ButtonParts<Button>::kContents, option);
}

template <typename Button>
QString ElidedButton<Button>::cutText() const {
  const QString caption = shownCaption(this->text());
  if (caption.isEmpty()) return {};
  QStyleOptionButton option;
  this->initStyleOption(&option);
  const QRect room = this->style()->subElementRect(ButtonParts<Button>::kCaption, &option, this);
  return fittedText(this->font(), caption, room.width()) == caption ? QString() : boundedWhole(caption);
}

template <typename Button>
void ElidedButton<Button>::paintEvent(QPaintEvent*) {
  QStyleOptionButton option;
  this->initStyleOption(&option);
  QStylePainter painter(this);
  const QRect room = this->style()->subElementRect(ButtonParts<Button>::kCaption, &option, this);
  // The letters the caption shows are fitted (cutText tells the same cut); a caption given
  // as written (captionAsWritten) stays so once cut.
  option.text = captionAsWritten(fittedText(this->font(), shownCaption(this->text()), room.width()));
  painter.drawControl(ButtonParts<Button>::kControl, option);
}

template class ElidedButton<QRadioButton>;
template class ElidedButton<QCheckBox>;
template class ElidedButton<QPushButton>;

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
  // Its text is shown as written, never read as markup (the toolkit's size hint and
  // accessible name would read it so).
  setTextFormat(Qt::PlainText);
  setText(text);
}

QSize ElidedLabel::sizeHint() const {
  if (!longerThanAnyRoom(text(), font())) return QLabel::sizeHint();
  const QMargins m = contentsMargins();
  return QSize(kWidestRoom + 1 + m.left() + m.right(), fontMetrics().height() + m.top() + m.bottom());
}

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
  drawFittedText(painter, room, alignment(), text());
}

}  // namespace korvanta::ui
