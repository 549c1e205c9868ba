#pragma once
// Controls whose caption, in a column narrower than it, is cut with "…" at the end
// instead of being clipped or wrapped past their height; the whole caption stays their
// text, and their hint holds it bounded. They can shrink to a few letters. A caption of
// any length is measured only as far as the widest room shows it.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace korvanta::ui {

// A check, a radio or a push button whose caption is cut to the room its style gives the
// caption. A caption that shows an outside text is given through captionAsWritten.
template <typename Button>
class ElidedButton : public Button {
 public:
  ElidedButton(const QString& text, QWidget* parent);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

using ElidedRadioButton = ElidedButton<QRadioButton>;
using ElidedCheckBox = ElidedButton<QCheckBox>;
using ElidedPushButton = ElidedButton<QPushButton>;

// One line of plain text, cut with "…" when narrower than the text. Its hint is left to its
// owner.
class ElidedLabel : public QLabel {
 public:
  ElidedLabel(const QString& text, QWidget* parent);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace korvanta::ui
