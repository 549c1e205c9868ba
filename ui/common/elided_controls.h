#pragma once
// Controls whose caption, in a column narrower than it, is cut with "…" at the end
// instead of being clipped or wrapped past their height; the whole caption stays their
// text. They can shrink to a few letters. A caption of any length is measured only as far
// as the widest room shows it.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "ui/common/as_written.h"

namespace korvanta::ui {

// A check, a radio or a push button whose caption is cut to the room its style gives the
// caption. A caption that shows an outside text is given through captionAsWritten. While
// the caption is cut, the hint reads it whole (bounded), in front of any hint of the
// button's own; while it shows whole, the hint does not repeat it.
template <typename Button>
class ElidedButton : public Button, public CutTextHint {
 public:
  ElidedButton(const QString& text, QWidget* parent);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // The caption as it reads (without the mark of a shortcut letter) while the button
  // shows it cut, else empty.
  QString cutText() const override;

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
