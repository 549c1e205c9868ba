#pragma once
// A light text strip for the chart families (captions, value boxes, read-outs):
// painted in one call and repainted only when its text or look changes, so 72 of them
// cost no layout work per frame. Assistive technology reads it as a static text with
// the text it shows now (name and text interface); its accessible object is made only
// when asked for, and a new text is announced only while a screen reader listens.
#include <QColor>
#include <QImage>
#include <QStaticText>
#include <QString>
#include <QWidget>

#include "ui/common/as_written.h"

namespace korvanta::ui {

class PaintedText : public QWidget, public CutTextHint {
  Q_OBJECT
 public:
  explicit PaintedText(QWidget* parent = nullptr, const QString& name = QString());

  QString text() const { return text_; }
  void setText(const QString& text);
  // The text as a changing lead and a steady tail: the tail is laid out once, so a new
  // lead costs only its own few letters.
  void setTextParts(const QString& lead, const QString& tail);

  QColor backColour() const { return back_; }
  void setBackColour(const QColor& c);
  QColor textColour() const { return fore_; }
  void setTextColour(const QColor& c);
  // A one-pixel ring of this colour around every letter, so that a light text reads
  // on a light ground; invalid: none.
  QColor outlineColour() const { return outline_; }
  void setOutlineColour(const QColor& c);
  // See-through: only the text is drawn over what lies below.
  bool transparent() const { return transparent_; }
  void setTransparent(bool on);
  void setAlignment(Qt::Alignment a);
  // A sunken one-pixel frame around the strip.
  void setSunken(bool on);
  // Width follows the text (the read-outs).
  void setAutoWidth(bool on);
  // The most a width that follows the text grows to (the room a read-out has on its
  // chart); an elided strip shows the beginning of a longer text and "…". Negative: none.
  void setWidthLimit(int px);
  // A text longer than the strip ends in "…" instead of being cut (the chart captions,
  // whose full name is in their hint). Whether it fits is judged by the width the
  // painter draws it at, its last letter's ink included.
  void setElided(bool on);
  bool elided() const { return elide_; }
  // The blanks at the ends of a text are padding: when the whole text does not fit, they
  // go first, and only a text too long without them is elided (the value boxes).
  void setPaddingGivesWay(bool on);
  // The text as the strip paints it at its width now: the whole text, or, elided, the
  // beginning that fits and "…". Assistive technology reads the whole text.
  QString drawnText() const;
  // An elided strip's whole text while it shows only its beginning, for its hint.
  QString cutText() const override;

  QSize sizeHint() const override;
  // Whether a click does anything (someone listens to clicked).
  bool answersClicks() const;

 signals:
  void clicked();
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void changeEvent(QEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  void fitWidth();
  void announceText(const QString& before);
  // Where the text goes: inside the sunken frame, or 2 pixels in from each side.
  QRect textArea() const;
  // The pixels the whole text takes as drawn (measured once per text and font).
  int textWidth() const;
  // The same for "…".
  int markWidth() const;
  // Where the lead's letters put the pen, and how far right its ink reaches: measured
  // when first needed, so a strip out of sight takes new values without measuring them.
  void measureLead() const;
  // Whether the text is painted as a lead on its baseline and a laid-out tail.
  bool paintsLeadAndTail(const QRect& area) const;
  // The text, or where it is elided and wider than `room`, its beginning and "…"; with
  // its drawn width in `width`.
  const QString& wholeOrElided(int room, int* width = nullptr) const;
  const QStaticText& tailFor(int room);
  QString text_;
  QColor back_{192, 192, 192};
  QColor fore_{0, 0, 0};
  QColor outline_;
  bool transparent_ = false;
  bool sunken_ = false;
  bool autoWidth_ = false;
  int widthLimit_ = -1;
  bool elide_ = false;
  bool paddingGivesWay_ = false;
  Qt::Alignment align_ = Qt::AlignLeft | Qt::AlignVCenter;
  // The elided text for the room it was made for, and its drawn width.
  mutable QString elidedText_;
  mutable int elidedRoom_ = -1;
  mutable int elidedTextWidth_ = 0;
  int leadLength_ = -1;        // letters of the lead; -1: the text is one part
  mutable int leadWidth_ = 0;  // the lead's advance in whole pixels: where the tail starts
  mutable int leadInk_ = 0;    // the lead's drawn width
  mutable bool leadMeasured_ = true;
  mutable int textWidth_ = -1;  // the whole text's drawn width; -1: not measured yet
  mutable int markWidth_ = -1;  // the drawn width of "…"; -1: not measured yet
  QImage ground_;               // the sunken strip's ground and frame
  QString tailText_;
  QStaticText tail_;  // the tail as laid out for `tailRoom_` pixels
  int tailRoom_ = -1;
};

}  // namespace korvanta::ui
