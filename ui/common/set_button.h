#pragma once
// A parameter set's button, as the selection window's tabs, the chart groups and the
// multi-chart show it: checkable, the change mark in front, the set's name after it from
// the left edge. A name wider than its room shows its beginning and "…" (measured at
// the width it is drawn at), and the hint then starts with the whole name; the name
// stays the button's text and its accessible name. Texts of any length cost what the
// button shows: the text, hint and accessible name are given bounded.
#include <QIcon>
#include <QPushButton>
#include <QString>

namespace korvanta::ui {

class SetButton : public QPushButton {
  Q_OBJECT
 public:
  explicit SetButton(QWidget* parent = nullptr);

  // The set's name, the names of its parameters (lines joined by "\n") and whether its
  // working copy differs from the stored one (the change mark).
  void showSet(const QString& caption, const QString& parameters, bool marked);

  // The name as given (bounded), and what the last paint drew of it.
  const QString& caption() const { return caption_; }
  const QString& shownCaption() const { return shown_; }
  bool marked() const { return marked_; }

  // The change mark: an orange disc with a white star; and what assistive technology is
  // told of it, first in the button's description.
  static QIcon changeMarkIcon();
  static QString changeMarkDescription();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Where the mark and the name are drawn, the button laid out as it stands.
  QRect markRect() const;
  QRect captionRoom() const;
  // The hint: the parameters, after the whole name when the name is cut.
  void updateHint();

  QString caption_;
  QString parameters_;
  QString shown_;
  bool marked_ = false;
};

}  // namespace korvanta::ui
